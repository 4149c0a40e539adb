// Reading and writing the files of a test, and finding the source tree's fixtures.
#pragma once

#include <string>
#include <vector>

namespace testsupport
{

// The bytes of the file at `path`; empty when it cannot be read.
std::string readFile(const std::string& path);
// Writes `bytes` to `path`, making missing parent folders first; returns `path`. A failure
// is not reported here: the test finds the file missing or different.
std::string writeFile(const std::string& path, const std::string& bytes);
// True when anything is at `path`, a dangling symbolic link included.
bool exists(const std::string& path);
// The names in a folder (hidden ones included, not "." or ".."), sorted; empty when it
// cannot be read.
std::vector<std::string> listFolder(const std::string& path);
// `relative` below the source tree that CTest names in TW_SOURCE_DIR ("." without it).
std::string sourcePath(const std::string& relative);

} // namespace testsupport
