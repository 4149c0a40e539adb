/*
 * String helpers for output paths and messages. They treat '/' as the only separator and change
 * case for ASCII letters only.
 */
#include "OutputPaths.h"

std::string lowercase(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::string extensionOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder name, so "dir.v2/report" has no extension.
    // "archive.tar.gz" gives "gz", "name." gives "", and ".bashrc" gives "bashrc".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return std::string();
    }
    return path.substr(dot + 1);
}

std::string parentFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return std::string();
    }
    // "/a" gives "/", "a/b/c" gives "a/b", and "a/" gives "a".
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool isOutputFormat(const std::string& extension)
{
    // Case-sensitive comparison: "XLSX" is not accepted unless it is lowercased first.
    return extension == "xlsx" || extension == "csv" || extension == "txt";
}

std::string pageRangeMessage(const std::string& range, int32_t pageCount)
{
    const std::string count = std::to_string(pageCount);
    return "the page range \"" + range + "\" does not fit this document of " + count +
           (pageCount == 1 ? " page" : " pages") + " (e.g. 1,5,3-12; the last page is " + count +
           ")";
}
