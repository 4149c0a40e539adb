// A scratch folder for the files one test (or one test program) writes.
#pragma once

#include <string>

namespace testsupport
{

// A fresh, empty folder below the system's temporary folder ($TMPDIR, else /tmp), named
// "tw-LABEL-XXXXXX", removed with everything in it when the object goes: at the end of the
// scope that holds it, whether the test passed or failed, or at the program's end for a
// static one. Permissions that a test took away inside the folder are given back first, so
// read-only folders go too; symbolic links are removed, never followed.
//
// With TW_KEEP_TEST_FILES set (to anything but "" or "0") the folder is kept, and its path
// is written to the standard error stream so that the files can be looked at.
//
// A process made by fork() that ends through exit() leaves the folder alone: only the
// process that made it removes it.
//
// @code
//     testsupport::ScratchFolder folder("queue");
//     writeFile(folder.file("in/a.pdf"), bytes); // removed with the folder
// @endcode
class ScratchFolder
{
public:
    // Makes the folder; throws std::runtime_error (a failure of the running test) when it
    // cannot be made.
    explicit ScratchFolder(const std::string& label = "test");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder's absolute path, without a trailing '/'.
    const std::string& path() const { return path_; }
    // The path of `relative` inside the folder; nothing is created.
    std::string file(const std::string& relative) const { return path_ + "/" + relative; }
    std::string operator/(const std::string& relative) const { return file(relative); }

    // True when TW_KEEP_TEST_FILES asks to keep the files of test runs.
    static bool keepRequested();

private:
    std::string path_;
    long owner_ = 0;
};

} // namespace testsupport
