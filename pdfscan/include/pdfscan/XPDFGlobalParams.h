// One-time set-up of the PDF core (Poppler) for the whole process.
//
// The core needs, once, its global parameters: where its character maps (CMaps),
// character-collection-to-Unicode tables and Unicode maps are. They come from the
// configuration file "Resources.bundle/KSPDFParser.bundle/PDFCMap/cmapfile" next to the
// executable, which names a data folder in Poppler's layout (cMap/, cidToUnicode/,
// nameToUnicode/, unicodeMap/). Without that data, simple fonts still work but composite
// fonts that rely on a predefined CMap (e.g. UniGB-UCS2-H) yield no glyphs.
#pragma once

#include <string>

class KSString;

// Creates the core's global parameters from the configuration file at `configPath`
// (UTF-8). The body runs at most once per process, whatever the number of calls and
// threads; later calls return at once. When the file cannot be read, or names no folder
// that exists, the core keeps its built-in data folder. A null path writes
// "error, strMapFile == NULL.\n" to standard error and initialises nothing (a later call
// with a path may still do it). Also installs one silent, process-wide error callback so
// that the core's messages about damaged files go to the diagnostic log only.
void _XPDFInitializeGlobalParams(const char* configPath);

// The configuration file's path next to the running executable, autoreleased; null when
// the executable's path cannot be read.
KSString* XPDFDefaultConfigPath();

// The data folder named by the configuration file at `configPath`, or an empty string when
// the file cannot be read or names nothing. Exposed for tests.
std::string XPDFDataFolderFromConfigFile(const char* configPath);

// True once the global parameters exist.
bool XPDFGlobalParamsAreInitialized();
