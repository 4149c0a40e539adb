/*
 * Small file helpers for tests that swallow every filesystem error. Reads and writes are
 * whole-file and binary, and missing paths give empty results instead of exceptions. sourcePath
 * resolves data files against TW_SOURCE_DIR or the current folder.
 */
#include "testsupport/TestFiles.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace testsupport
{

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // If the file cannot be opened, the stream is failed and the iterator pair is empty, so a
    // missing file reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string writeFile(const std::string& path, const std::string& bytes)
{
    std::error_code ignored;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        // Errors are ignored here; the path is returned whether or not the write below succeeded.
        fs::create_directories(parent, ignored);
    }
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

bool exists(const std::string& path)
{
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling link counts as existing. On error the
    // status is not-found, so the result is false.
    return fs::exists(fs::symlink_status(path, ignored));
}

std::vector<std::string> listFolder(const std::string& path)
{
    std::vector<std::string> names;
    std::error_code error;
    // A missing or unreadable folder sets error in the constructor, which ends the loop at once
    // and gives an empty list.
    for (fs::directory_iterator entry(path, error), end; !error && entry != end;
         entry.increment(error)) {
        names.push_back(entry->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string sourcePath(const std::string& relative)
{
    const char* source = std::getenv("TW_SOURCE_DIR");
    // An unset or empty TW_SOURCE_DIR falls back to ".", so "data/a.pdf" becomes "./data/a.pdf".
    return std::string(source && *source ? source : ".") + "/" + relative;
}

} // namespace testsupport
