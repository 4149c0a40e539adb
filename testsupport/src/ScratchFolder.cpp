#include "testsupport/ScratchFolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport
{
namespace
{
// Tests take the owner's permissions away on purpose (read-only folders, folders that
// cannot be listed); without them back, remove_all() stops at the first such folder.
void makeRemovable(const fs::path& path)
{
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(path, error))) {
        return;
    }
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
    for (fs::directory_iterator entry(path, error), end; !error && entry != end;
         entry.increment(error)) {
        makeRemovable(entry->path());
    }
}
} // namespace

ScratchFolder::ScratchFolder(const std::string& label) : owner_(static_cast<long>(::getpid()))
{
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error) {
        base = "/tmp";
    }
    std::string pattern = (base / ("tw-" + label + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a scratch folder " + pattern + ": " +
                                 std::strerror(errno));
    }
    path_ = pattern;
}

ScratchFolder::~ScratchFolder()
{
    // A child of fork() that calls exit() runs the destructors of its copy of the parent's
    // static objects: the folder still belongs to the parent.
    if (static_cast<long>(::getpid()) != owner_) {
        return;
    }
    if (keepRequested()) {
        std::fprintf(stderr, "test files kept in %s\n", path_.c_str());
        return;
    }
    makeRemovable(path_);
    std::error_code error;
    fs::remove_all(path_, error);
    if (error) {
        std::fprintf(stderr, "could not remove the scratch folder %s: %s\n", path_.c_str(),
                     error.message().c_str());
    }
}

bool ScratchFolder::keepRequested()
{
    const char* keep = std::getenv("TW_KEEP_TEST_FILES");
    return keep && *keep && std::strcmp(keep, "0") != 0;
}

} // namespace testsupport
