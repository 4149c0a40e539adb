#include "KSInstalledFontsCache.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// File layout, one record a line, each line ended by "\n":
//   tablewright installed-fonts <version>
//   env <NAME>=<value>        or  env <NAME> unset      (the variables of kWatchedVariables)
//   path <stamp> <path>       (stamp: no spaces; the path is the rest of the line)
//   family <name>             (in enumeration order, duplicates kept)
//   end
// The closing "end" tells a complete file from a truncated one.

namespace
{

// Bump whenever the layout or the meaning of the list changes.
const char* const kHeader = "tablewright installed-fonts 1";

// What fontconfig reads from the environment to find its configuration and fonts.
const char* const kWatchedVariables[] = {"FONTCONFIG_FILE",    "FONTCONFIG_PATH",
                                         "FONTCONFIG_SYSROOT", "HOME",
                                         "XDG_DATA_HOME",      "XDG_CONFIG_HOME"};

bool isStorable(std::string_view text)
{
    return text.find('\n') == std::string_view::npos && text.find('\0') == std::string_view::npos;
}

std::string envLine(const char* name)
{
    const char* value = std::getenv(name);
    std::string line = "env ";
    line += name;
    if (value) {
        line += '=';
        line += value;
    } else {
        line += " unset";
    }
    return line;
}

// The absolute folder named by an XDG variable, or `fallback` below HOME, or empty.
std::string xdgFolder(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') {
        return value;
    }
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') {
        return std::string(home) + "/" + fallback;
    }
    return std::string();
}

// What a path is now. Type, device and inode catch a replaced file or folder, size and the
// nanosecond modification time catch one changed in place.
std::string stampOf(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        return (errno == ENOENT || errno == ENOTDIR) ? "absent" : "unreadable";
    }
    char type = S_ISDIR(info.st_mode) ? 'd' : S_ISREG(info.st_mode) ? 'f' : 'o';
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%c:%llu:%llu:%lld:%lld.%09ld", type,
                  static_cast<unsigned long long>(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino),
                  static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
                  static_cast<long>(info.st_mtim.tv_nsec));
    return buffer;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// Reads the whole file, refusing anything but a regular file of at most `limit` bytes.
bool readSmallFile(const std::string& path, size_t limit, std::string& contents)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<unsigned long long>(info.st_size) <= limit;
    if (ok) {
        contents.clear();
        contents.reserve(static_cast<size_t>(info.st_size));
        char buffer[65536];
        for (;;) {
            ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                ok = false;
                break;
            }
            if (got == 0) {
                break;
            }
            contents.append(buffer, static_cast<size_t>(got));
            // The file may grow after fstat.
            if (contents.size() > limit) {
                ok = false;
                break;
            }
        }
    }
    ::close(fd);
    return ok;
}

bool writeAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        ssize_t wrote = ::write(fd, data.data() + done, data.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

bool ensureFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) == 0) {
        return true;
    }
    struct stat info;
    return errno == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string KSInstalledFontsCache::defaultPath()
{
    std::string folder = xdgFolder("XDG_CACHE_HOME", ".cache");
    return folder.empty() ? folder : folder + "/tablewright/installed-fonts";
}

std::vector<std::string> KSInstalledFontsCache::userPaths()
{
    std::vector<std::string> paths;
    std::string data = xdgFolder("XDG_DATA_HOME", ".local/share");
    if (!data.empty()) {
        paths.push_back(data + "/fonts");
    }
    std::string config = xdgFolder("XDG_CONFIG_HOME", ".config");
    if (!config.empty()) {
        // A user configuration that did not exist when the list was made was never read, so
        // only its appearance tells that the list may have changed.
        paths.push_back(config + "/fontconfig");
        paths.push_back(config + "/fontconfig/fonts.conf");
        paths.push_back(config + "/fontconfig/conf.d");
    }
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') {
        paths.push_back(std::string(home) + "/.fonts");
        paths.push_back(std::string(home) + "/.fonts.conf");
        paths.push_back(std::string(home) + "/.fonts.conf.d");
    }
    return paths;
}

bool KSInstalledFontsCache::read(const std::string& path, std::vector<std::string>& families)
{
    std::string contents;
    if (path.empty() || !readSmallFile(path, kMaxFileSize, contents)) {
        return false;
    }
    if (contents.empty() || contents.back() != '\n' || contents.find('\0') != std::string::npos) {
        return false;
    }

    std::vector<std::string_view> lines;
    std::string_view rest(contents);
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }

    size_t index = 0;
    if (lines.empty() || lines[index++] != kHeader) {
        return false;
    }
    for (const char* variable : kWatchedVariables) {
        if (index >= lines.size() || lines[index++] != envLine(variable)) {
            return false;
        }
    }
    for (; index < lines.size() && startsWith(lines[index], "path "); ++index) {
        std::string_view record = lines[index].substr(5);
        size_t space = record.find(' ');
        if (space == std::string_view::npos || space + 1 >= record.size() ||
            record[space + 1] != '/') {
            return false;
        }
        std::string watched(record.substr(space + 1));
        if (record.substr(0, space) != stampOf(watched)) {
            return false;
        }
    }
    std::vector<std::string> names;
    for (; index < lines.size() && startsWith(lines[index], "family "); ++index) {
        names.emplace_back(lines[index].substr(7));
    }
    // Exactly one closing line, and nothing after it.
    if (index + 1 != lines.size() || lines[index] != "end") {
        return false;
    }
    families = std::move(names);
    return true;
}

bool KSInstalledFontsCache::write(const std::string& path,
                                  const std::vector<std::string>& watchedPaths,
                                  const std::vector<std::string>& families)
{
    size_t slash = path.rfind('/');
    if (path.empty() || path[0] != '/' || slash == 0 || slash == std::string::npos) {
        return false;
    }
    std::string contents = kHeader;
    contents += '\n';
    for (const char* variable : kWatchedVariables) {
        std::string line = envLine(variable);
        if (!isStorable(line)) {
            return false;
        }
        contents += line;
        contents += '\n';
    }
    std::unordered_set<std::string> seen;
    for (const std::string& watched : watchedPaths) {
        if (watched.empty() || watched[0] != '/' || !isStorable(watched)) {
            return false;
        }
        if (!seen.insert(watched).second) {
            continue;
        }
        contents += "path ";
        contents += stampOf(watched);
        contents += ' ';
        contents += watched;
        contents += '\n';
    }
    for (const std::string& name : families) {
        if (!isStorable(name)) {
            return false;
        }
        contents += "family ";
        contents += name;
        contents += '\n';
    }
    contents += "end\n";
    if (contents.size() > kMaxFileSize) {
        return false;
    }

    // The cache folder and, when missing too, the folder holding it (e.g. a fresh ~/.cache).
    std::string folder = path.substr(0, slash);
    size_t parentSlash = folder.rfind('/');
    if (parentSlash != std::string::npos && parentSlash > 0) {
        ensureFolder(folder.substr(0, parentSlash));
    }
    if (!ensureFolder(folder)) {
        return false;
    }
    // mkstemp creates the file exclusively, so a link planted at the temporary name is never
    // followed; rename replaces whatever is at the cache path atomically, so two processes
    // writing at once leave one complete file.
    std::string temporary = path + ".XXXXXX";
    int fd = ::mkstemp(&temporary[0]);
    if (fd < 0) {
        return false;
    }
    bool ok = writeAll(fd, contents);
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
    }
    return ok;
}
