// Helpers shared by the fuzz targets: a memory file that the readers can open by path, and
// a scratch folder on tmpfs that is removed when the run ends. Nothing reaches the disk.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "KSFoundation/KSFileUtils.h"

namespace twfuzz
{

// The bytes in an anonymous memory file, reachable as "/proc/self/fd/N" for as long as the
// object lives. path() is empty when the file could not be made.
class MemoryFile
{
public:
    MemoryFile(const uint8_t* data, size_t size)
    {
        fd_ = ::memfd_create("tw-fuzz-input", MFD_CLOEXEC);
        if (fd_ < 0) {
            return;
        }
        size_t written = 0;
        while (written < size) {
            ssize_t n = ::write(fd_, data + written, size - written);
            if (n <= 0) {
                return;
            }
            written += static_cast<size_t>(n);
        }
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~MemoryFile()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const std::string& path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

// A fresh folder under /dev/shm (the system's temporary folder when there is no tmpfs),
// removed with everything in it when the object goes. path() is empty when none could be
// made.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        for (const char* root : {"/dev/shm", tmp ? tmp : "/tmp"}) {
            std::string pattern = std::string(root) + "/tw-fuzz-XXXXXX";
            if (::mkdtemp(pattern.data())) {
                path_ = pattern;
                return;
            }
        }
    }
    ~ScratchFolder()
    {
        if (!path_.empty()) {
            removePath(path_.c_str());
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace twfuzz
