/*
 * Packages a folder tree into a ZIP archive whose entries are all stored without compression.
 * zipFolder first lists the regular files under the folder with listFiles and sorts their relative
 * names. It then writes each file through addFileToZip into a hidden temporary archive beside the
 * output. That archive is opened through openArchiveExclusive, so it must be created new. Only
 * after every entry and the archive's close succeed does KSSecureFile::placeResult move the
 * temporary into place; any failure unlinks it. Errors pass through setError, which keeps the
 * first message, so the caller sees the earliest cause rather than a later consequence.
 */
#include "excel/KSZipPackager.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <zip.h>

#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSString.h"
#include "KSSecureFile.h"

namespace
{
// Copy buffer size of one read.
constexpr size_t kChunkSize = 16384;
// "Version made by" of every entry: 4.5 (ZIP64 capable) on an NTFS host.
constexpr uLong kVersionMadeBy = 0x0A2D;
// Entries at or above this size need ZIP64 extensions.
constexpr uint64_t kZip64Threshold = 0xFFFFFFFFull;

// Writes only into an empty string, so the first failure in a chain is kept. For example, the
// close after a failed entry write cannot overwrite the read error that caused it. A null pointer
// drops the text, and a caller that passes a non-empty string receives nothing.
void setError(std::string* error, const std::string& text)
{
    if (error && error->empty()) {
        *error = text;
    }
}

// Collects the relative names of every regular file below `folder`, depth first.
// Symbolic links are neither followed nor archived: the work folder holds only what we
// wrote, and a link in it can only be someone else's.
bool listFiles(const std::string& folder, const std::string& prefix,
               std::vector<std::string>& names, std::string* error)
{
    // Recurses depth first into each subfolder, appending names in readdir's order. That order
    // depends on the disk, which is why zipFolder sorts the list afterwards.
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        setError(error, KSSecureFile::describe("read the folder", folder.c_str(), errno));
        return false;
    }
    bool ok = true;
    while (struct dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
            continue;
        }
        std::string path = folder + "/" + name;
        // At the top level the prefix is empty. A file "workbook.xml" inside subfolder "xl"
        // becomes "xl/workbook.xml", the exact name the entry takes in the archive.
        std::string relative = prefix.empty() ? std::string(name) : prefix + "/" + name;
        struct stat info;
        // lstat reports a link as a link, so neither branch below takes it. FIFOs, sockets and
        // devices are skipped the same way without any error.
        if (::lstat(path.c_str(), &info) != 0) {
            setError(error, KSSecureFile::describe("read", path.c_str(), errno));
            ok = false;
            break;
        }
        if (S_ISDIR(info.st_mode)) {
            // A failure anywhere below stops the whole listing. The break still reaches closedir
            // for this level, and each level above closes its own handle as it unwinds.
            if (!listFiles(path, relative, names, error)) {
                ok = false;
                break;
            }
        } else if (S_ISREG(info.st_mode)) {
            names.push_back(relative);
        }
    }
    ::closedir(dir);
    return ok;
}

// minizip opens the archive through this, so the temporary archive is created new and a
// link planted at its name is refused.
voidpf ZCALLBACK openArchiveExclusive(voidpf, const void* filename, int mode)
{
    // Only a create request is served. An open for reading or appending returns null, so
    // zipOpen2_64 fails instead of touching an existing file.
    if (!(mode & ZLIB_FILEFUNC_MODE_CREATE)) {
        return nullptr;
    }
    return KSSecureFile::createNew(static_cast<const char*>(filename), nullptr);
}

// The temporary archive's name: hidden, beside the output, unique.
std::string temporaryArchivePath(const std::string& output)
{
    // For "/out/report.xlsx" the folder is "/out/" and the name is "report.xlsx", giving
    // "/out/.report.xlsx.<random>.part". A bare "report.xlsx" has no slash, so the folder part is
    // empty and the temporary lands in the current folder.
    size_t slash = output.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : output.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
    char random[9];
    randomText(random, 8);
    return folder + "." + name + "." + random + ".part";
}
} // namespace

// A null KSString becomes a null pointer, which the full overload rejects with a message.
bool KSZipPackager::zipFolder(const KSString* folder, const KSString* outputFile,
                              std::string* error)
{
    return zipFolder(folder ? folder->cString() : nullptr,
                     outputFile ? outputFile->cString() : nullptr, error);
}

bool KSZipPackager::zipFolder(const char* folder, const char* outputFile, std::string* error)
{
    // Neither replaces an existing output nor reports where the result was placed.
    return zipFolder(folder, outputFile, false, nullptr, error);
}

bool KSZipPackager::zipFolder(const char* folder, const char* outputFile, bool replace,
                              std::string* placedAt, std::string* error)
{
    // A null or empty folder or output path fails before anything is read or created.
    if (!folder || !*folder || !outputFile || !*outputFile) {
        setError(error, "Could not write the workbook: no folder or output path given");
        return false;
    }
    std::string root(folder);
    // Trailing slashes are stripped so that joining with "/" never doubles one: "/tmp/work//"
    // becomes "/tmp/work". The size check keeps a lone "/" intact.
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    std::vector<std::string> names;
    if (!listFiles(root, std::string(), names, error)) {
        return false;
    }
    // An empty tree is reported as an error rather than producing an archive with no entries.
    if (names.empty()) {
        setError(error, std::string("Could not write \"") + outputFile +
                            "\": there are no parts to package");
        return false;
    }
    // Byte order of the names, not the order the file system lists them in, so the archive
    // does not depend on the disk.
    std::sort(names.begin(), names.end());

    std::string temporary = temporaryArchivePath(outputFile);
    zlib_filefunc64_def functions;
    // fill_fopen64_filefunc supplies the standard stdio callbacks, and only the open is replaced.
    // Reads, writes, seeks and close therefore still act on whatever handle the replacement open
    // returned.
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = openArchiveExclusive;
    zipFile archive = zipOpen2_64(temporary.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (!archive) {
        // The message names the user's output, not the hidden temporary, and uses errno from the
        // failed open.
        setError(error, KSSecureFile::describe("create", outputFile, errno));
        return false;
    }

    bool ok = true;
    for (const std::string& name : names) {
        std::string path = root + "/" + name;
        if (!addFileToZip(archive, path.c_str(), name.c_str(), error)) {
            ok = false;
            break;
        }
    }
    // zipClose is called even after a failed entry so the handle is released. It writes the
    // archive's central directory, so a full disk can surface here; its error is only recorded
    // when every entry succeeded.
    if (zipClose(archive, nullptr) != ZIP_OK && ok) {
        setError(error, KSSecureFile::describe("write", outputFile, errno));
        ok = false;
    }
    if (ok) {
        // placedAt is handed on to placeResult. The result may therefore be placed at a path other
        // than outputFile, and placedAt is how the caller learns it.
        ok = KSSecureFile::placeResult(temporary.c_str(), outputFile, replace, placedAt, error);
    }
    // Whether packaging or placing failed, the temporary is removed, so no partial archive stays
    // beside the output.
    if (!ok) {
        ::unlink(temporary.c_str());
    }
    return ok;
}

bool KSZipPackager::addFileToZip(void* archive, const char* filePath, const char* nameInZip,
                                 std::string* error)
{
    // A null argument fails without writing a message.
    if (!archive || !filePath || !nameInZip) {
        return false;
    }
    // O_NOFOLLOW refuses a link that replaced the listed file after listFiles ran. fstat then
    // checks the descriptor actually opened, not the path.
    int fd = ::open(filePath, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        setError(error, KSSecureFile::describe("read", filePath, errno));
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        setError(error, KSSecureFile::describe("read", filePath, errno));
        ::close(fd);
        return false;
    }

    zip_fileinfo entryInfo;
    // Zeroing first leaves the date and attributes at zero if localtime_r fails.
    std::memset(&entryInfo, 0, sizeof entryInfo);
    struct tm local;
    time_t modified = info.st_mtime;
    // The entry's time is the file's modification time in local time. The month stays zero-based
    // as tm_zip takes it, while years since 1900 become the full year minizip expects.
    if (::localtime_r(&modified, &local)) {
        entryInfo.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
        entryInfo.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
        entryInfo.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
        entryInfo.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
        entryInfo.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
        entryInfo.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    }
    // Decided per entry: a 5,000,000,000-byte file reaches the threshold and gets ZIP64 fields,
    // while a 1,000-byte part is written without them.
    int zip64 = static_cast<uint64_t>(info.st_size) >= kZip64Threshold ? 1 : 0;

    // Method 0 stores the bytes unchanged. The raw-deflate window bits, memory level and strategy
    // are passed but have no effect on a stored entry; no password or CRC is given.
    int status = zipOpenNewFileInZip4_64(archive, nameInZip, &entryInfo, nullptr, 0, nullptr, 0,
                                         nullptr, 0 /* stored */, 0, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                         Z_DEFAULT_STRATEGY, nullptr, 0, kVersionMadeBy, 0, zip64);
    if (status != ZIP_OK) {
        setError(error, std::string("Could not add \"") + filePath + "\" to the workbook");
        ::close(fd);
        return false;
    }

    bool ok = true;
    // On the stack: one workbook adds a thousand parts and more, each through this buffer.
    char buffer[kChunkSize];
    for (;;) {
        // Each read fills at most kChunkSize bytes. An interrupted read is retried rather than
        // treated as failure.
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            setError(error, KSSecureFile::describe("read", filePath, errno));
            ok = false;
            break;
        }
        if (got == 0) {
            break;
        }
        // got is at most kChunkSize here, so the cast to unsigned cannot truncate.
        if (zipWriteInFileInZip(archive, buffer, static_cast<unsigned>(got)) != ZIP_OK) {
            setError(error, std::string("Could not write \"") + filePath + "\" into the workbook");
            ok = false;
            break;
        }
    }
    ::close(fd);
    // The entry is always closed, even after a failed read or write, so the archive stays
    // consistent for zipClose. Its error is only recorded if nothing failed before.
    if (zipCloseFileInZip(archive) != ZIP_OK && ok) {
        setError(error, std::string("Could not write \"") + filePath + "\" into the workbook");
        ok = false;
    }
    return ok;
}
