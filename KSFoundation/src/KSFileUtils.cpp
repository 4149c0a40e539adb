#include "KSFoundation/KSFileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "KSFileUtilsInternal.h"
#include "KSFoundation/KSString.h"

namespace
{
// Anything at the path, a dangling symbolic link included.
bool somethingExistsAt(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

bool makeFolder(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
        return true;
    }
    // Another thread or process may create the same folder between the test and here.
    return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

bool removeEntryAt(int parentFd, const char* name);

// Removes everything inside the open folder `folderFd` (which this call closes).
bool removeFolderContents(int folderFd)
{
    DIR* folder = fdopendir(folderFd);
    if (!folder) {
        close(folderFd);
        return false;
    }
    // Names are collected first, so removing entries cannot disturb the listing.
    std::vector<std::string> names;
    while (dirent* entry = readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.emplace_back(entry->d_name);
        }
    }
    bool ok = true;
    for (const std::string& name : names) {
        ok = removeEntryAt(dirfd(folder), name.c_str()) && ok;
    }
    closedir(folder);
    return ok;
}

// Removes the entry `name` of the folder `parentFd` without ever following a symbolic link:
// every step works relative to an open folder descriptor and opens sub-folders with
// O_NOFOLLOW, so a folder swapped for a link halfway through cannot redirect the removal.
bool removeEntryAt(int parentFd, const char* name)
{
    struct stat info;
    if (fstatat(parentFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT;
    }
    if (!S_ISDIR(info.st_mode)) {
        return unlinkat(parentFd, name, 0) == 0 || errno == ENOENT;
    }
    const int folderFd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0) {
        if (errno == ELOOP || errno == ENOTDIR) {
            // Replaced by a link or a file since the test: remove that instead.
            return unlinkat(parentFd, name, 0) == 0 || errno == ENOENT;
        }
        return errno == ENOENT;
    }
    bool ok = removeFolderContents(folderFd);
    if (unlinkat(parentFd, name, AT_REMOVEDIR) != 0 && errno != ENOENT) {
        ok = false;
    }
    return ok;
}

// An absolute path from an environment variable; relative values are ignored, as the
// XDG base-directory rules ask.
bool absoluteFromEnvironment(const char* name, std::string& out)
{
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') {
        return false;
    }
    out = value;
    return true;
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file: lines of the form
// XDG_DOCUMENTS_DIR="$HOME/Documents" or with an absolute path; the last one counts.
bool documentsFolderFromUserDirs(const std::string& file, const std::string& home, std::string& out)
{
    std::ifstream input(file);
    if (!input) {
        return false;
    }
    static const char kKey[] = "XDG_DOCUMENTS_DIR=";
    bool found = false;
    std::string line;
    while (std::getline(input, line)) {
        size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line.compare(at, sizeof(kKey) - 1, kKey) != 0) {
            continue;
        }
        at += sizeof(kKey) - 1;
        std::string value;
        if (at < line.size() && line[at] == '"') {
            // Shell double quotes: a backslash takes the next character literally.
            bool closed = false;
            for (size_t i = at + 1; i < line.size(); ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    value += line[++i];
                } else if (line[i] == '"') {
                    closed = true;
                    break;
                } else {
                    value += line[i];
                }
            }
            if (!closed) {
                continue;
            }
        } else {
            value = line.substr(at);
            const size_t end = value.find_last_not_of(" \t\r");
            value.erase(end == std::string::npos ? 0 : end + 1);
        }
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
            out = home + value.substr(5);
            found = true;
        } else if (!value.empty() && value[0] == '/') {
            out = value;
            found = true;
        }
    }
    return found;
}

KSString* autoreleasedString(const std::string& text)
{
    return KSString::stringWithBytes(text.data(), static_cast<int32_t>(text.size()));
}
} // namespace

FILE* openFileUTF8(const char* path, const char* mode)
{
    if (!path || !path[0] || !mode) {
        return nullptr;
    }
    return std::fopen(path, mode);
}

bool fileExists(const char* path, bool* isFolder)
{
    if (!path || !path[0]) {
        return false;
    }
    struct stat info;
    if (stat(path, &info) != 0) {
        return false;
    }
    if (isFolder) {
        *isFolder = S_ISDIR(info.st_mode);
    }
    return true;
}

bool fileExists(const KSString* path, bool* isFolder)
{
    return path && fileExists(path->cString(), isFolder);
}

bool createDirectories(const char* path)
{
    if (!path || !path[0]) {
        return false;
    }
    std::string prefix;
    for (const char* p = path; *p; ++p) {
        // Each prefix that ends before a separator names a folder (a leading '/' is the
        // root, which exists).
        if (*p == '/' && !prefix.empty() && !makeFolder(prefix)) {
            return false;
        }
        prefix += *p;
    }
    if (!makeFolder(prefix)) {
        return false;
    }
    bool isFolder = false;
    return fileExists(path, &isFolder) && isFolder;
}

bool ensureDirectory(const char* path)
{
    bool isFolder = false;
    if (fileExists(path, &isFolder) && isFolder) {
        return true;
    }
    return createDirectories(path);
}

bool ensureDirectory(const KSString* path)
{
    return path && ensureDirectory(path->cString());
}

bool removePath(const char* path)
{
    if (!path || !path[0]) {
        return false;
    }
    // "link/" would make the system resolve the link; the entry itself is what goes.
    std::string entry = path;
    while (entry.size() > 1 && entry.back() == '/') {
        entry.pop_back();
    }
    return removeEntryAt(AT_FDCWD, entry.c_str());
}

KSString* uniqueOutputPath(const KSString* path)
{
    if (!path) {
        return nullptr;
    }
    return uniqueOutputPath(path->cString() ? path->cString() : "");
}

KSString* uniqueOutputPath(const char* path)
{
    if (!path) {
        return nullptr;
    }
    const std::string original = path;
    if (!somethingExistsAt(original)) {
        return autoreleasedString(original);
    }
    std::string candidate;
    for (int32_t n = 2; n <= 99999999; ++n) {
        candidate = numberedOutputPath(original, n);
        if (!somethingExistsAt(candidate)) {
            break;
        }
    }
    return autoreleasedString(candidate);
}

std::string numberedOutputPath(const std::string& path, int32_t n)
{
    if (n <= 1) {
        return path;
    }
    // The extension is the text after the last '.' of the file name; a '.' in a folder
    // name is not one (numbering "my.folder/a" as "my (2).folder/a" names a missing folder).
    std::string base = path;
    std::string extension;
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        base = path.substr(0, dot);
        extension = path.substr(dot + 1);
    }
    if (extension.empty()) {
        return base + std::to_string(n);
    }
    return base + " (" + std::to_string(n) + ")." + extension;
}

KSString* pathNextToExecutable(const char* relative)
{
    if (!relative) {
        return nullptr;
    }
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            return nullptr;
        }
        if (static_cast<size_t>(length) < buffer.size()) {
            std::string folder(buffer.data(), static_cast<size_t>(length));
            const size_t slash = folder.rfind('/');
            folder.erase(slash == std::string::npos ? 0 : slash);
            return autoreleasedString(folder + relative);
        }
        // Possibly cut: try again with more room.
        buffer.resize(buffer.size() * 2);
    }
}

void randomText(char* buffer, int32_t length)
{
    if (!buffer || length < 1) {
        return;
    }
    static const char kCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, 35);
    for (int32_t i = 0; i < length; ++i) {
        buffer[i] = kCharacters[pick(generator)];
    }
    buffer[length] = '\0';
}

std::string ksHomeFolderPath()
{
    const char* home = std::getenv("HOME");
    if (home && home[0]) {
        return home;
    }
    std::vector<char> storage(16384);
    struct passwd entry;
    struct passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, storage.data(), storage.size(), &result) == 0 && result &&
        result->pw_dir && result->pw_dir[0]) {
        return result->pw_dir;
    }
    return "/";
}

std::string ksConfigFolderPath()
{
    std::string folder;
    if (absoluteFromEnvironment("XDG_CONFIG_HOME", folder)) {
        return folder;
    }
    folder = ksHomeFolderPath();
    if (folder.back() != '/') {
        folder += '/';
    }
    return folder + ".config";
}

std::string ksDocumentsFolderPath()
{
    std::string folder;
    if (absoluteFromEnvironment("XDG_DOCUMENTS_DIR", folder)) {
        return folder;
    }
    std::string home = ksHomeFolderPath();
    if (documentsFolderFromUserDirs(ksConfigFolderPath() + "/user-dirs.dirs", home, folder)) {
        return folder;
    }
    if (home.back() != '/') {
        home += '/';
    }
    return home + "Documents";
}

KSString* documentsFolder()
{
    return autoreleasedString(ksDocumentsFolderPath());
}

KSString* configFolder()
{
    return autoreleasedString(ksConfigFolderPath());
}
