// WindowResources: the main window's own texts and resource paths (the controls' images are
// in SkinImages.h).
#pragma once

namespace WindowResources
{

// The product's name, as the caption bar, the about box and the message boxes show it.
inline constexpr char kProductName[] = "Tablewright";
// The version the about box and --version show: the build's (CMake's project version).
const char* productVersion();

// The desktop entry's name (tablewright.desktop), which is also the window's application id.
inline constexpr char kDesktopFileName[] = "tablewright";

// The application icon (256 x 256 design pixels), drawn with the interface images and
// installed as the desktop entry's icon.
inline constexpr char kAppIcon[] = "Resources.bundle/Images/AppIcon/tablewright.png";

// The user manual, relative to the application folder, opened with the desktop's browser.
inline constexpr char kManual[] = "Resources.bundle/Images/Operation manual/index.html";

// The PDF core's configuration file, relative to the application folder; start-up checks
// that it can be read.
inline constexpr char kCoreConfigFile[] = "Resources.bundle/KSPDFParser.bundle/PDFCMap/cmapfile";

// The name of the single-instance guard: its lock file and its activation socket are made
// from it in the user's runtime folder.
inline constexpr char kInstanceName[] = "Kestrune Tablewright Register";

} // namespace WindowResources
