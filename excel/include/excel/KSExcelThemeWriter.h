// KSExcelThemeWriter: writes xl/theme/theme1.xml, the workbook's DrawingML theme (colour,
// font and format schemes).
//
// The theme is data of the installation: "Resources.bundle/KSDUD2Erizu.bundle/theme1.xml"
// next to the executable, copied unchanged. The same theme is compiled into the program,
// so a missing or empty resource file still gives a complete workbook.
#pragma once

#include <cstddef>
#include <string>

class KSString;

class KSExcelThemeWriter
{
public:
    // Path of the theme resource next to the running executable (autoreleased; null when
    // the executable's folder cannot be found).
    static KSString* resourcePath();

    // Copies the theme at `sourcePath` (null: resourcePath()) to
    // workFolder/xl/theme/theme1.xml, creating the folders; when the source cannot be read
    // or is empty, writes the compiled-in theme instead. False, with *error naming the file
    // when error is given and empty, when the part could not be written completely.
    static bool writeToFolder(const KSString* workFolder, const char* sourcePath = nullptr,
                              std::string* error = nullptr);

    // The compiled-in theme.
    static const unsigned char* builtInTheme();
    static size_t builtInThemeSize();
};
