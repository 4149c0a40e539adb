/*
 * Implements the KSSecureFile calls on POSIX open, mkdir and lstat and on Linux renameat2. Every
 * failure goes through setError, which keeps only the first message written to *error, so a later
 * failure never hides the one that caused it. File opens share openWithFlags, which adds the
 * write, create and no-follow flags. Results are moved with renameat2 in no-replace or exchange
 * mode.
 */
#include "KSSecureFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "KSFoundation/KSFileUtils.h"

namespace
{
void setError(std::string* error, const std::string& text)
{
    if (error && error->empty()) {
        *error = text;
    }
}

FILE* openWithFlags(const char* path, int flags, std::string* error)
{
    // A null or empty path is rejected before open, with its own message instead of an errno text.
    if (!path || !*path) {
        setError(error, "Could not open a file without a name");
        return nullptr;
    }
    // O_NOFOLLOW makes the open fail when the last component is a symbolic link. With O_EXCL from
    // createNew, the open also fails on anything that already exists.
    int fd = ::open(path, flags | O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        setError(error, KSSecureFile::describe("create", path, errno));
        return nullptr;
    }
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        // errno is saved before close, which may change it, so the message names the fdopen
        // failure.
        int saved = errno;
        ::close(fd);
        setError(error, KSSecureFile::describe("open", path, saved));
    }
    return file;
}
} // namespace

bool KSSecureFile::createPrivateFolder(const char* path, std::string* error)
{
    if (!path || !*path) {
        setError(error, "Could not create a folder without a name");
        return false;
    }
    // mkdir fails with EEXIST when anything, a link included, stands at the path; the umask can
    // narrow mode 0700 further.
    if (::mkdir(path, 0700) != 0) {
        setError(error, describe("create the folder", path, errno));
        return false;
    }
    return true;
}

FILE* KSSecureFile::openForWriting(const char* path, std::string* error)
{
    return openWithFlags(path, O_TRUNC, error);
}

FILE* KSSecureFile::createNew(const char* path, std::string* error)
{
    return openWithFlags(path, O_EXCL, error);
}

bool KSSecureFile::closeChecked(FILE* file, const char* path, std::string* error)
{
    // A null stream returns false without touching *error.
    if (!file) {
        return false;
    }
    bool ok = ::ferror(file) == 0;
    // errno is read right after ferror. When it holds 0, EIO is used in the message so the message
    // still carries a reason.
    int saved = errno;
    if (::fclose(file) != 0) {
        saved = errno;
        ok = false;
    }
    if (!ok) {
        setError(error, describe("write", path, saved ? saved : EIO));
    }
    return ok;
}

bool KSSecureFile::renamePath(const char* from, const char* to, std::string* error)
{
    // The output name was free when the job chose it; whatever appeared there since (a
    // user's file, a link) is kept, and the job fails instead of replacing it.
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) != 0) {
        setError(error, describe("move the result to", to, errno));
        return false;
    }
    return true;
}

bool KSSecureFile::placeResult(const char* from, const char* to, bool replace,
                               std::string* placedAt, std::string* error)
{
    if (!from || !to || !*to) {
        setError(error, "Could not move the result: no output path given");
        return false;
    }
    if (replace) {
        struct stat result;
        struct stat existing;
        // Replacing applies only when something stands at to. When lstat finds nothing there, the
        // numbered loop below places the result.
        if (::lstat(to, &existing) == 0) {
            // lstat does not follow links, so a link at to is seen as a link and refused. A folder
            // in place of a file, or a file in place of a folder, is refused too.
            if (::lstat(from, &result) != 0 ||
                S_ISDIR(result.st_mode) != S_ISDIR(existing.st_mode) ||
                S_ISLNK(existing.st_mode)) {
                setError(error, std::string("Could not replace \"") + to + "\": " +
                                    (S_ISDIR(existing.st_mode) ? "it is a folder"
                                     : S_ISLNK(existing.st_mode) ? "it is a link"
                                                                 : "it is a file") +
                                    ", not a result of this kind");
                return false;
            }
            // One atomic swap: the old result is never missing, then it goes.
            if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) != 0) {
                setError(error, describe("replace", to, errno));
                return false;
            }
            // After the exchange, from names the old result, which is then removed.
            removePath(from);
            if (placedAt) {
                *placedAt = to;
            }
            return true;
        }
    }
    // The first free name at the moment of the move: a name another process took since
    // this job chose its own is passed over, never replaced.
    for (int32_t n = 1; n <= 99999999; ++n) {
        const std::string candidate = numberedOutputPath(to, n);
        if (::renameat2(AT_FDCWD, from, AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
            if (placedAt) {
                *placedAt = candidate;
            }
            return true;
        }
        // Any other error stops the search at once and is reported for that candidate.
        if (errno != EEXIST) {
            setError(error, describe("move the result to", candidate.c_str(), errno));
            return false;
        }
    }
    // Reached only when all 99999999 names are taken; the EEXIST reason is reported against the
    // plain output path.
    setError(error, describe("move the result to", to, EEXIST));
    return false;
}

std::string KSSecureFile::describe(const char* what, const char* path, int errorNumber)
{
    std::string text = "Could not ";
    text += what;
    text += " \"";
    text += path ? path : "";
    text += "\"";
    // A zero errorNumber leaves the reason out, so describe("write", "a.xml", 0) gives Could not
    // write "a.xml".
    if (errorNumber != 0) {
        text += ": ";
        text += std::strerror(errorNumber);
    }
    return text;
}
