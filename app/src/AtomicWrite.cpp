/*
 * Writes a file through a temporary sibling that is flushed and then renamed over the target, and
 * reads a file back whole. writeAll loops over partial writes. folderOf names the folder whose
 * flush makes the rename durable. resolvedTarget redirects a symbolic link to the file it points
 * at before any temporary name is chosen.
 */
#include "AtomicWrite_private.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "KSFoundation/KSFileUtils.h"

namespace
{
// Keeps calling write until every byte is out. A short count advances `done`, EINTR retries the
// same slice, and any other error gives false. An empty string writes nothing and succeeds.
bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Returns the part before the last slash: "/a/b" gives "/a", "/a" gives "/", and a bare "b" gives
// ".".
std::string folderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The path to replace: the target of a symbolic link, so that the link itself survives.
std::string resolvedTarget(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return path;
    }
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) {
        return path;
    }
    return resolved;
}
} // namespace

bool writeFileAtomically(const std::string& path, const std::string& bytes)
{
    if (path.empty()) {
        return false;
    }
    const std::string target = resolvedTarget(path);
    std::string temporary;
    int fd = -1;
    // O_EXCL makes open fail rather than reuse an existing name, so EEXIST draws a new suffix, up
    // to 16 tries. Any other error ends the write at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[9];
        randomText(suffix, 8);
        temporary = target + ".tmp-" + suffix;
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    struct stat old;
    bool ok = true;
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    }
    ok = ok && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close runs even after a failed write, so the descriptor is released either way; its own
    // failure only adds to the result.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself is durable only once the folder is flushed; failing that is no
    // reason to report the write as failed, the content is complete either way.
    int folder = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

// `exists` comes from lstat, independent of whether the open below succeeds.
bool readWholeFile(const std::string& path, std::string& bytes, bool* exists)
{
    bytes.clear();
    struct stat info;
    if (exists) {
        *exists = ::lstat(path.c_str(), &info) == 0;
    }
    FILE* file = openFileUTF8(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, n);
    }
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}
