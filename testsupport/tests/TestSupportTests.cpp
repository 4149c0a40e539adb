// The helpers every test program leans on: scratch folders that go away whatever a test
// did to them, child processes that report how they ended, and PDF files whose
// cross-reference tables are exact.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/ChildProcess.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPdfWriter.h"

namespace
{
namespace fs = std::filesystem;
using testsupport::ChildProcess;
using testsupport::ChildResult;
using testsupport::ScratchFolder;

// Sets an environment variable for one scope and puts the old value back.
class EnvironmentOverride
{
public:
    // Records whether the variable was set and its old text, then sets it, or removes it for a
    // null value. Only the pointer to name is kept, so it must outlive the object.
    EnvironmentOverride(const char* name, const char* value) : name_(name)
    {
        const char* old = std::getenv(name);
        hadValue_ = old != nullptr;
        old_ = old ? old : "";
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // Puts back the exact prior state: a variable that was unset before is removed rather than set
    // to empty.
    ~EnvironmentOverride() { hadValue_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    bool hadValue_ = false;
    std::string old_;
};

// Run as an unprivileged user (permissions do not stop root): 0 when a folder that a test
// locked up in every way went, and the targets of the links inside it stayed.
int lockedFolderGoes()
{
    // Root ignores permission bits, so the process drops to group and user 65534 first. The group
    // goes first because after setuid the process may no longer change it.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
        return 2;
    }
    // An inherited TW_KEEP_TEST_FILES would make the destructor keep the folder, and the check
    // below would then return 4.
    unsetenv("TW_KEEP_TEST_FILES");
    ScratchFolder outside("outside");
    testsupport::writeFile(outside.file("target"), "stays");
    std::string path;
    {
        ScratchFolder folder("locked");
        path = folder.path();
        // rfind at position 0 is a prefix test: the name must start with "tw-locked-", and the new
        // folder must be empty.
        if (fs::path(path).filename().string().rfind("tw-locked-", 0) != 0 ||
            !testsupport::listFolder(path).empty()) {
            return 3;
        }
        testsupport::writeFile(folder.file("read-only/inside"), "x");
        testsupport::writeFile(folder.file("unlistable/deeper/inside"), "x");
        // Links to a file and to a folder outside: removal must delete the links, never what they
        // point to.
        fs::create_symlink(outside.file("target"), folder.file("link"));
        fs::create_directory_symlink(outside.path(), folder.file("folder-link"));
        // Without write permission, the file in read-only cannot be unlinked. Write only means
        // unlistable's entries cannot be read. Last of all, the root folder loses its own write
        // permission.
        fs::permissions(folder.file("read-only"), fs::perms::owner_read | fs::perms::owner_exec);
        fs::permissions(folder.file("unlistable"), fs::perms::owner_write);
        fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    }
    if (testsupport::exists(path)) {
        return 4;
    }
    return testsupport::readFile(outside.file("target")) == "stays" ? 0 : 5;
}

TEST(ScratchFolderTest, GoesWithEverythingInItEvenWhatATestLockedUp)
{
    // The death-test child takes the user change and the permission changes, so the rest of the
    // test program keeps its identity.
    EXPECT_EXIT(std::exit(lockedFolderGoes()), testing::ExitedWithCode(0), "");
}

TEST(ScratchFolderTest, IsKeptOnlyWhenTheEnvironmentAsks)
{
    struct Case
    {
        const char* value;
        bool kept;
    };
    // Mirrors keepRequested: unset, empty and "0" mean remove; any other value keeps the folder.
    const Case cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const Case& c : cases) {
        std::string path;
        {
            EnvironmentOverride keep("TW_KEEP_TEST_FILES", c.value);
            ScratchFolder folder("keep");
            path = folder.path();
            testsupport::writeFile(folder.file("file"), "x");
        }
        EXPECT_EQ(testsupport::exists(path), c.kept) << (c.value ? c.value : "(unset)");
        std::error_code ignored;
        // Kept folders are removed by hand so the test leaves nothing behind.
        fs::remove_all(path, ignored);
    }
}

TEST(ScratchFolderTest, FollowsTMPDIRAndGivesEachObjectItsOwnFolder)
{
    ScratchFolder base("base");
    // temp_directory_path reads TMPDIR, so the folders made after this land inside base.
    EnvironmentOverride tmp("TMPDIR", base.path().c_str());
    ScratchFolder first("same");
    ScratchFolder second("same");
    // mkdtemp fills XXXXXX differently for each call, so the same label still gives two folders.
    EXPECT_NE(first.path(), second.path());
    EXPECT_EQ(fs::path(first.path()).parent_path().string(), base.path());
    EXPECT_EQ(first / "a/b", first.path() + "/a/b");
}

// A child of fork() that ends through exit() runs destructors of the parent's objects: the
// folder stays with the parent.
TEST(ScratchFolderTest, AForkedChildLeavesTheParentsFolderAlone)
{
    // Heap-allocated so the child can run the destructor on its copy. There getpid differs from
    // owner_, so the destructor returns without removing anything.
    auto* folder = new ScratchFolder("parent");
    const std::string path = folder->path();
    const pid_t pid = fork();
    if (pid == 0) {
        delete folder;
        // _exit skips the child's remaining destructors and exit handlers.
        _exit(0);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The folder survived the child's delete; only the parent's delete removes it.
    EXPECT_TRUE(testsupport::exists(path));
    delete folder;
    EXPECT_FALSE(testsupport::exists(path));
}

TEST(ChildProcessTest, ReportsStatusOutputAndErrors)
{
    struct Case
    {
        std::string script;
        int status;
        std::string out;
        std::string err;
    };
    // Exit codes pass through unchanged; death by a signal shows as 128 plus the signal number, as
    // a shell reports it.
    const std::vector<Case> cases = {
        {"echo out; echo err >&2; exit 3", 3, "out\n", "err\n"},
        {"kill -TERM $$", 128 + SIGTERM, "", ""},
        // Standard input is closed: cat ends at once.
        {"cat; echo done", 0, "done\n", ""},
        // More than a pipe holds on both streams at once: neither blocks the other.
        {"head -c 300000 /dev/zero | tr '\\0' o; head -c 300000 /dev/zero | tr '\\0' e >&2", 0,
         std::string(300000, 'o'), std::string(300000, 'e')},
    };
    for (const Case& c : cases) {
        const ChildResult run = ChildProcess::run("/bin/sh", {"-c", c.script}, 60);
        EXPECT_EQ(run.status, c.status) << c.script;
        EXPECT_EQ(run.out, c.out) << c.script;
        EXPECT_EQ(run.err, c.err) << c.script;
        EXPECT_FALSE(run.killed) << c.script;
        // Every finished child must report a peak memory figure.
        EXPECT_GT(run.maxResidentKilobytes, 0) << c.script;
    }
    // A program that cannot be started reports 127, the shell's code for command not found.
    EXPECT_EQ(ChildProcess::run("/nonexistent/program", {}).status, 127);
}

TEST(ChildProcessTest, IsKilledWhenItRunsTooLong)
{
    // Also when it has closed its output and keeps running.
    for (const char* script : {"sleep 30", "exec >/dev/null 2>&1; exec sleep 30"}) {
        // The second script closes both pipes before sleeping, so the end of output cannot be
        // mistaken for the end of the child; only the time limit ends it, giving 128 + SIGKILL.
        const ChildResult run = ChildProcess::run("/bin/sh", {"-c", script}, 0.3);
        EXPECT_TRUE(run.killed) << script;
        EXPECT_EQ(run.status, 128 + SIGKILL) << script;
    }
}

TEST(ChildProcessTest, WaitsForOutputTakesASignalAndKillsWhatIsLeftRunning)
{
    {
        ChildProcess child("/bin/sh", {"-c", "echo ready; exec sleep 30"});
        ASSERT_TRUE(child.waitForOutput("ready", 20));
        // Text that never appears makes waitForOutput give up with false once its time runs out.
        EXPECT_FALSE(child.waitForOutput("never", 0.1));
        child.signal(SIGTERM);
        // SIGTERM ends the sleep before any limit, so finish reports the signal and killed stays
        // false.
        const ChildResult run = child.finish(20);
        EXPECT_EQ(run.status, 128 + SIGTERM);
        EXPECT_EQ(run.out, "ready\n");
        EXPECT_FALSE(run.killed);
    }
    // The destructor kills the child instead of waiting for its end.
    const auto start = std::chrono::steady_clock::now();
    {
        // Destroyed at once; sleep 30 would outlast the 20-second bound checked below unless the
        // destructor kills it.
        ChildProcess child("/bin/sleep", {"30"});
    }
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20);
}

// 15 bytes of header, then "1 0 obj\n<< /Type /Catalog >>\nendobj\n" (36 bytes), then the
// stream object (53 bytes): the table starts at 104.
TEST(TestPdfWriterTest, WritesAnExactCrossReferenceTable)
{
    testsupport::TestPdfWriter pdf;
    const int catalog = pdf.reserve();
    // The reserved catalog already holds number 1, so the stream gets 2.
    EXPECT_EQ(pdf.addStream("", "abc"), 2);
    pdf.set(catalog, "<< /Type /Catalog >>");
    // extraTrailer is placed after /Root, giving "/Root 1 0 R /Info 2 0 R".
    EXPECT_EQ(pdf.build(catalog, "/Info 2 0 R"), "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n"
                                                 "1 0 obj\n<< /Type /Catalog >>\nendobj\n"
                                                 "2 0 obj\n<<  /Length 3 >>\nstream\nabc\n"
                                                 "endstream\nendobj\n"
                                                 "xref\n0 3\n"
                                                 "0000000000 65535 f \n"
                                                 "0000000015 00000 n \n"
                                                 "0000000051 00000 n \n"
                                                 "trailer\n<< /Size 3 /Root 1 0 R /Info 2 0 R >>\n"
                                                 "startxref\n104\n%%EOF\n");
}

TEST(TestPdfWriterTest, TextPagesHaveTheirStreamsExtraObjectsAndFont)
{
    // Each pageEntries call adds one object, so page n's stream, extra and page take 3n+1, 3n+2
    // and 3n+3: 4, 5, 6 and then 7, 8, 9.
    const std::string bytes = testsupport::textPagesPdf(
        2, [](int n) { return "BT /F1 10 Tf (" + std::to_string(n) + ") Tj ET"; },
        [](testsupport::TestPdfWriter& pdf, int n) {
            return " /Extra " + std::to_string(pdf.add("(extra " + std::to_string(n) + ")")) +
                   " 0 R";
        });
    // Page n: its stream, the object its entries added, the page.
    for (const char* part :
         {"1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>",
          "2 0 obj\n<< /Type /Pages /Kids [6 0 R 9 0 R ] /Count 2 >>",
          "3 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
          "/WinAnsiEncoding >>",
          "4 0 obj\n<<  /Length 22 >>\nstream\nBT /F1 10 Tf (1) Tj ET\nendstream",
          "5 0 obj\n(extra 1)",
          "6 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << "
          "/F1 3 0 R >> >> /Contents 4 0 R /Extra 5 0 R >>",
          "9 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << "
          "/F1 3 0 R >> >> /Contents 7 0 R /Extra 8 0 R >>"}) {
        EXPECT_NE(bytes.find(part), std::string::npos) << part;
    }
    // Each entry of the table points at its object.
    const size_t table = bytes.find("xref\n0 10\n");
    ASSERT_NE(table, std::string::npos);
    for (int n = 1; n <= 9; ++n) {
        // "xref\n0 10\n" is 10 bytes, and each entry is 20, so entry n starts at table + 10 + 20n;
        // entry 0 is the free one, and for n = 1 that is table + 30.
        const size_t offset = std::stoul(bytes.substr(table + 10 + 20 * n, 10));
        // Compares the digits of n plus " 0 obj" (6 bytes) at the recorded offset.
        EXPECT_EQ(bytes.compare(offset, std::to_string(n).size() + 6, std::to_string(n) + " 0 obj"),
                  0)
            << n;
    }
}

TEST(TestFilesTest, WriteMakesFoldersAndListingSortsEveryName)
{
    ScratchFolder folder("files");
    // The NUL and 0xFF bytes show that writing and reading are binary and do not stop at NUL.
    const std::string bytes("a\0b\xFF", 4);
    EXPECT_EQ(testsupport::writeFile(folder.file("new/deeper/file"), bytes),
              folder.file("new/deeper/file"));
    EXPECT_EQ(testsupport::readFile(folder.file("new/deeper/file")), bytes);
    EXPECT_EQ(testsupport::readFile(folder.file("missing")), "");
    testsupport::writeFile(folder.file("b"), "");
    testsupport::writeFile(folder.file(".hidden"), "");
    // The dangling link counts as existing because exists() does not follow links, while its
    // target does not exist.
    fs::create_symlink(folder.file("nowhere"), folder.file("dangling"));
    EXPECT_TRUE(testsupport::exists(folder.file("dangling")));
    EXPECT_FALSE(testsupport::exists(folder.file("nowhere")));
    // Sorting is by bytes, so ".hidden" comes before letters; the nested folder "new" appears by
    // its name only.
    EXPECT_EQ(testsupport::listFolder(folder.path()),
              (std::vector<std::string>{".hidden", "b", "dangling", "new"}));
    EXPECT_TRUE(testsupport::listFolder(folder.file("missing")).empty());

    EnvironmentOverride source("TW_SOURCE_DIR", "/src");
    // sourcePath joins TW_SOURCE_DIR and the relative path with exactly one slash.
    EXPECT_EQ(testsupport::sourcePath("app/tests/data/a.pdf"), "/src/app/tests/data/a.pdf");
}

} // namespace
