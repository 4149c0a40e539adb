/*
 * Writes the workbook's theme part, xl/theme/theme1.xml under the work folder. The bytes come from
 * the given source file, or else from theme1.xml in the resource bundle next to the executable.
 * When that file is missing, unreadable or empty, the theme built into the program is written
 * instead. The target is opened through KSSecureFile, so a link at its path makes the write fail.
 */
#include "excel/KSExcelThemeWriter.h"

#include <cstdio>
#include <vector>

#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSString.h"
#include "KSSecureFile.h"

// Generated at build time from the resource file.
extern const unsigned char kBuiltInTheme[];
extern const size_t kBuiltInThemeSize;

namespace
{
// Reads the whole file; false when it cannot be opened or read.
bool readFile(const char* path, std::vector<unsigned char>& bytes)
{
    FILE* file = openFileUTF8(path, "rb");
    if (!file) {
        return false;
    }
    unsigned char buffer[16384];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    // A read error and end of file both stop the loop, and ferror tells them apart; bytes may hold
    // a partial read when false is returned.
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}
} // namespace

KSString* KSExcelThemeWriter::resourcePath()
{
    return pathNextToExecutable("/Resources.bundle/KSDUD2Erizu.bundle/theme1.xml");
}

const unsigned char* KSExcelThemeWriter::builtInTheme()
{
    return kBuiltInTheme;
}

size_t KSExcelThemeWriter::builtInThemeSize()
{
    return kBuiltInThemeSize;
}

bool KSExcelThemeWriter::writeToFolder(const KSString* workFolder, const char* sourcePath,
                                       std::string* error)
{
    KSAutoReleasePoolScope pool;
    std::string source;
    if (sourcePath) {
        source = sourcePath;
    } else if (KSString* path = resourcePath()) {
        source = path->stdString();
    }
    std::vector<unsigned char> bytes;
    const unsigned char* data = kBuiltInTheme;
    size_t size = kBuiltInThemeSize;
    // Bytes from a failed or empty read are ignored, and the built-in theme is written instead.
    if (!source.empty() && readFile(source.c_str(), bytes) && !bytes.empty()) {
        data = bytes.data();
        size = bytes.size();
    }

    std::string folder = workFolder && workFolder->cString() ? workFolder->cString() : "";
    folder += "/xl/theme";
    std::string target = folder + "/theme1.xml";
    if (!createDirectories(folder.c_str())) {
        // Any error already recorded is kept, so the first cause reaches the caller.
        if (error && error->empty()) {
            *error = "Could not write \"" + target + "\"";
        }
        return false;
    }
    FILE* file = KSSecureFile::openForWriting(target.c_str(), error);
    if (!file) {
        return false;
    }
    // The fwrite result is not checked here. A short write sets the stream's error flag, which
    // closeChecked reports.
    std::fwrite(data, 1, size, file);
    return KSSecureFile::closeChecked(file, target.c_str(), error);
}
