// The output-path rules the command line and the Python module share: extensions, parent
// folders, the output formats and the page-range message.
#pragma once

#include <cstdint>
#include <string>

// The text in lower case (ASCII letters only).
std::string lowercase(std::string text);
// The extension of the last path component ("" when it has none).
std::string extensionOf(const std::string& path);
// The folder part of the path ("" for a bare name, "/" for a file at the root).
std::string parentFolderOf(const std::string& path);
// True for the extensions of the output formats: "xlsx", "csv", "txt".
bool isOutputFormat(const std::string& extension);
// What a range that does not fit a document of `pageCount` pages is told.
std::string pageRangeMessage(const std::string& range, int32_t pageCount);
