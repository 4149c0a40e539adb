// Settings.xml bytes through the settings reader (preferences and Excel options), and
// through a save into a copy of the file: a save edits the file it finds, whatever it
// holds, and must either write it back or leave it exactly as it was.
// Contract: never a crash; a malformed file gives the defaults.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzSupport.h"
#include "app/AppSettings.h"

namespace
{
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    twfuzz::MemoryFile input(data, size);
    if (!input.path().empty()) {
        AppSettings settings(input.path());
        settings.loadPreferences();
        settings.loadExcelSettings();
    }

    // The save replaces the file, so it works on a real copy in a scratch folder.
    twfuzz::ScratchFolder scratch;
    if (scratch.path().empty()) {
        return 0;
    }
    const std::string path = scratch.path() + "/Settings.xml";
    const std::string original(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(original.data(), static_cast<std::streamsize>(original.size()));
    }
    AppSettings settings(path);
    Preferences preferences = settings.loadPreferences();
    if (!settings.savePreferences(preferences) && readAll(path) != original) {
        std::abort(); // a refused save changed the file
    }
    ExcelSettings excel = settings.loadExcelSettings();
    settings.saveExcelSettings(excel);
    return 0;
}
