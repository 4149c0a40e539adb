/*
 * Sets up the PDF core's process-wide GlobalParams once, using a data folder named in a small
 * config file, and routes the core's error reports to the diagnostic log. std::call_once turns
 * later initialisation calls into no-ops. The atomic flag lets any thread ask whether setup has
 * finished.
 */
#include "pdfscan/XPDFGlobalParams.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include <Error.h>
#include <GlobalParams.h>

#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSLog.h"
#include "KSFoundation/KSString.h"

namespace
{
std::once_flag initOnce;
// Set only after globalParams exists, so reading true means the parameters are ready.
std::atomic<bool> initialized{false};

// The core reports syntax errors of damaged files through this one process-wide function,
// from any thread. Nothing is shown to the user; developers see it in the diagnostic log.
void silentErrorCallback(ErrorCategory category, Goffset pos, const char* message)
{
    if (isLoggingEnabled()) {
        logPrint("PDF core error %d at %lld: %s", static_cast<int>(category),
                 static_cast<long long>(pos), message ? message : "");
    }
}

std::string trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) {
        return std::string();
    }
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}
} // namespace

// Returns the first line that is neither blank nor a '#' comment, trimmed. A relative folder is
// resolved against the config file's own directory. Example: config /opt/app/cmapfile with line
// data gives /opt/app/data, and a bare cmapfile gives ./data. An unreadable file gives an empty
// string.
std::string XPDFDataFolderFromConfigFile(const char* configPath)
{
    if (!configPath) {
        return std::string();
    }
    FILE* file = openFileUTF8(configPath, "rb");
    if (!file) {
        return std::string();
    }
    std::string folder;
    char line[4096];
    // fgets reads at most 4095 bytes per call, so only the first piece of a longer line is used.
    while (std::fgets(line, sizeof line, file)) {
        std::string text = trim(line);
        if (text.empty() || text[0] == '#') {
            continue;
        }
        folder = text;
        break;
    }
    std::fclose(file);
    if (!folder.empty() && folder[0] != '/') {
        std::string base(configPath);
        size_t slash = base.rfind('/');
        folder =
            (slash == std::string::npos ? std::string(".") : base.substr(0, slash)) + "/" + folder;
    }
    return folder;
}

void _XPDFInitializeGlobalParams(const char* configPath)
{
    // Returning before call_once leaves the once-flag unused, so a later call with a path can
    // still initialise.
    if (!configPath) {
        std::fputs("error, strMapFile == NULL.\n", stderr);
        return;
    }
    std::call_once(initOnce, [configPath] {
        setErrorCallback(silentErrorCallback);
        std::string folder = XPDFDataFolderFromConfigFile(configPath);
        bool isFolder = false;
        // A missing or non-directory folder falls back to the core's default constructor instead
        // of failing.
        if (folder.empty() || !fileExists(folder.c_str(), &isFolder) || !isFolder) {
            globalParams = std::make_unique<GlobalParams>();
        } else {
            globalParams = std::make_unique<GlobalParams>(folder.c_str());
        }
        globalParams->setErrQuiet(true);
        initialized = true;
    });
}

KSString* XPDFDefaultConfigPath()
{
    return pathNextToExecutable("/Resources.bundle/KSPDFParser.bundle/PDFCMap/cmapfile");
}

bool XPDFGlobalParamsAreInitialized()
{
    return initialized.load();
}
