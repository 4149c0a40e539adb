/*
 * Tests the file helpers from KSFileUtils.h against real files, links and folders: opening UTF-8
 * names, existence checks, recursive creation and removal, unique output names, paths beside the
 * running executable, random text, and the XDG user folders. Each KSFileUtilsTest owns a
 * ScratchFolder, and path() builds every name inside it. Tests that change the environment go
 * through EnvironmentOverride, which puts each touched variable back when it is destroyed. The
 * permission test runs in a death-test child process, so dropping privileges there leaves the rest
 * of the run unchanged.
 */
#include "KSFoundation/KSFileUtils.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "testsupport/ScratchFolder.h"

namespace fs = std::filesystem;

namespace
{
// Fixture that gives each test a scratch folder and small helpers to build paths, write files and
// print possibly-null strings.
class KSFileUtilsTest : public testing::Test
{
protected:
    // Joins with a single '/', so a name that already holds slashes (such as "a/b") goes down into
    // subfolders of the scratch folder.
    std::string path(const std::string& name) const { return folder_ + "/" + name; }

    static void makeFile(const std::string& file, const char* text = "x")
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the next call looks at the file.
        std::ofstream(file) << text;
    }

    static std::string text(const KSString* string)
    {
        // Turns a null string, or one with no C string, into "(null)", so EXPECT_EQ can compare
        // and print it without dereferencing null.
        return string && string->cString() ? string->cString() : "(null)";
    }

    testsupport::ScratchFolder scratch_{"fileutils"};
    // Must stay declared after scratch_: members are initialised in declaration order, and this
    // one reads scratch_.path().
    const std::string folder_ = scratch_.path();
};

// Sets environment variables for one test and puts the old values back afterwards.
class EnvironmentOverride
{
public:
    void set(const char* name, const char* value)
    {
        // Only the first set() of a name records its value, so setting the same variable twice
        // still restores the value from before the test.
        if (saved_.find(name) == saved_.end()) {
            const char* old = getenv(name);
            // The bool says whether the variable existed; an unset variable is restored by
            // unsetting it rather than by setting it to an empty string.
            saved_[name] =
                old ? std::make_pair(true, std::string(old)) : std::make_pair(false, std::string());
        }
        // A null value removes the variable instead of setting it.
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvironmentOverride()
    {
        for (const auto& [name, old] : saved_) {
            old.first ? setenv(name.c_str(), old.second.c_str(), 1) : unsetenv(name.c_str());
        }
    }

private:
    // Maps each variable name to whether it was set and what it held.
    std::map<std::string, std::pair<bool, std::string>> saved_;
};

TEST_F(KSFileUtilsTest, OpensUTF8NamesWithBackslashesAsOneName)
{
    // '\' is an ordinary character here: the file lands in this folder under that name.
    const std::string name = "r\xC3\xA9sum\xC3\xA9 a\\b.txt";
    // The name holds UTF-8 bytes and a backslash; the directory listing below must show exactly
    // one entry with that name, so the backslash did not become a separator.
    FILE* file = openFileUTF8(path(name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("hello", file);
    std::fclose(file);
    int entries = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
        EXPECT_EQ(entry.path().filename().string(), name);
        ++entries;
    }
    EXPECT_EQ(entries, 1);

    // A null name, an empty name, a null mode and a missing file opened for reading each give
    // nullptr.
    EXPECT_EQ(openFileUTF8(nullptr, "rb"), nullptr);
    EXPECT_EQ(openFileUTF8("", "rb"), nullptr);
    EXPECT_EQ(openFileUTF8(path(name).c_str(), nullptr), nullptr);
    EXPECT_EQ(openFileUTF8(path("missing").c_str(), "rb"), nullptr);
}

TEST_F(KSFileUtilsTest, FileExistsTellsFilesFromFolders)
{
    makeFile(path("file"));
    fs::create_directory(path("folder"));
    fs::create_symlink(path("nowhere"), path("dangling"));
    fs::create_symlink(path("folder"), path("folder-link"));
    struct Case
    {
        const char* path;
        bool exists;
        bool isFolder;
    };
    const std::string file = path("file"), folder = path("folder"), missing = path("missing"),
                      dangling = path("dangling"), link = path("folder-link");
    const Case cases[] = {
        {nullptr, false, false},         {"", false, false},
        {missing.c_str(), false, false}, {dangling.c_str(), false, false},
        {file.c_str(), true, false},     {folder.c_str(), true, true},
        {link.c_str(), true, true},
    };
    for (const Case& sample : cases) {
        // Starts as the opposite of the expected answer, so the check below fails if fileExists
        // leaves the out-parameter unwritten.
        bool isFolder = !sample.isFolder;
        const char* shown = sample.path ? sample.path : "(null)";
        // The dangling link counts as missing and the link to a folder counts as a folder, so the
        // test expects links to be followed to their targets.
        EXPECT_EQ(fileExists(sample.path, &isFolder), sample.exists) << shown;
        if (sample.exists) {
            EXPECT_EQ(isFolder, sample.isFolder) << shown;
        }
        // The overload without an out-parameter must give the same answer.
        EXPECT_EQ(fileExists(sample.path), sample.exists) << shown;
    }
    // Gives the KSString made by stringWithBytes a pool to live in until the scope ends.
    KSAutoReleasePoolScope pool;
    EXPECT_TRUE(fileExists(KSString::stringWithBytes(file.c_str(), -1)));
    EXPECT_FALSE(fileExists(static_cast<const KSString*>(nullptr)));
}

TEST_F(KSFileUtilsTest, CreateDirectoriesMakesEveryMissingParent)
{
    // The shape of ~/.config/Kestrune/Tablewright on a fresh account.
    const std::string deep = path("config/Kestrune/Tablewright");
    ASSERT_TRUE(createDirectories(deep.c_str()));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(createDirectories(deep.c_str())) << "an existing folder is fine";
    // A doubled slash and a trailing slash are both accepted; the result is the plain
    // "slash/double".
    EXPECT_TRUE(createDirectories((path("slash//double") + "/").c_str()));
    EXPECT_TRUE(fs::is_directory(path("slash/double")));
    EXPECT_TRUE(createDirectories(path("a\\b").c_str()));
    EXPECT_TRUE(fs::is_directory(path("a\\b"))) << "a backslash is part of the name";

    makeFile(path("file"));
    EXPECT_FALSE(createDirectories(path("file").c_str())) << "a file is not a folder";
    // Fails when a parent on the way is a file, as well as when the target itself is.
    EXPECT_FALSE(createDirectories(path("file/below").c_str()));
    EXPECT_FALSE(createDirectories(nullptr));
    EXPECT_FALSE(createDirectories(""));

    // ensureDirectory gives the same answers as createDirectories, and its KSString overload also
    // creates missing parents ("x" for "x/y").
    EXPECT_FALSE(ensureDirectory(path("file").c_str()));
    EXPECT_TRUE(ensureDirectory(deep.c_str()));
    KSAutoReleasePoolScope pool;
    EXPECT_TRUE(ensureDirectory(KSString::stringWithBytes(path("x/y").c_str(), -1)));
    EXPECT_TRUE(fs::is_directory(path("x/y")));
    EXPECT_FALSE(ensureDirectory(static_cast<const KSString*>(nullptr)));
}

TEST_F(KSFileUtilsTest, CreateDirectoriesFromManyThreadsAtOnce)
{
    const std::string target = path("p/q/r/s");
    std::vector<std::thread> threads;
    bool results[4] = {};
    for (bool& result : results) {
        // Each thread writes only its own element of results, so no two threads share a write; all
        // four race to create the same chain and each must report success even if another made a
        // folder first.
        threads.emplace_back([&target, &result] { result = createDirectories(target.c_str()); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (bool result : results) {
        EXPECT_TRUE(result);
    }
}

TEST_F(KSFileUtilsTest, RemovePathDeletesTreesButNeverFollowsLinks)
{
    // Someone else's folder, reachable through links in the tree we remove.
    const std::string outside = path("outside");
    // The outside folder is reached from the tree only through links; its contents surviving
    // proves removePath deleted the links without descending into them.
    fs::create_directories(outside + "/keep");
    makeFile(outside + "/precious.txt");

    const std::string tree = path("tree");
    fs::create_directories(tree + "/a/b/c");
    makeFile(tree + "/a/file.txt");
    makeFile(tree + "/a/b/c/deep.txt");
    fs::create_symlink(outside, tree + "/a/link-to-folder");
    fs::create_symlink(outside + "/precious.txt", tree + "/link-to-file");
    fs::create_symlink(path("nowhere"), tree + "/a/b/dangling");

    EXPECT_TRUE(removePath(tree.c_str()));
    // symlink_status does not follow links, so a leftover link in place of the tree would still
    // count as existing here.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_TRUE(fs::exists(outside + "/precious.txt"));
    EXPECT_TRUE(fs::is_directory(outside + "/keep"));

    // The path itself a link, with and without a trailing slash: the link goes.
    for (const std::string& name : {std::string("link"), std::string("link/")}) {
        fs::create_symlink(outside, path("link"));
        // On POSIX, "link/" refers to the linked folder, yet removePath is expected to remove the
        // link itself and leave the folder's contents.
        EXPECT_TRUE(removePath(path(name).c_str())) << name;
        EXPECT_FALSE(fs::exists(fs::symlink_status(path("link")))) << name;
        EXPECT_TRUE(fs::exists(outside + "/precious.txt")) << name;
    }

    fs::create_symlink(path("nowhere"), path("dangling"));
    EXPECT_TRUE(removePath(path("dangling").c_str()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(path("dangling"))));

    makeFile(path("plain"));
    EXPECT_TRUE(removePath(path("plain").c_str()));
    EXPECT_FALSE(fs::exists(path("plain")));

    // A path that does not exist counts as success; only null and empty paths fail among these
    // cases.
    EXPECT_TRUE(removePath(path("never-existed").c_str()));
    EXPECT_FALSE(removePath(nullptr));
    EXPECT_FALSE(removePath(""));
}

// Runs in a child process as an unprivileged user: permissions do not stop root.
int removeFromLockedFolder()
{
    // Root ignores folder permissions, so a root child drops to another user and group first; exit
    // code 2 means that failed and 3 means no temporary folder could be made.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
        return 2;
    }
    char pattern[] = "/tmp/tw-locked-XXXXXX";
    if (!mkdtemp(pattern)) {
        return 3;
    }
    const std::string locked = std::string(pattern) + "/locked";
    fs::create_directories(locked);
    std::ofstream(locked + "/inside") << "x";
    // Read and search but no write: the file inside can be listed but not unlinked, so removal
    // must fail partway.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const bool removed = removePath(pattern);
    // Write access goes back before checking and cleanup, otherwise remove_all could not empty the
    // folder either.
    fs::permissions(locked, fs::perms::owner_all);
    const bool kept = fs::exists(locked + "/inside");
    fs::remove_all(pattern);
    // Exit code 0 only when removePath reported failure and the blocked file is still there; any
    // other mix gives 1.
    return !removed && kept ? 0 : 1;
}

TEST(KSFileUtilsRemovePath, ReportsWhatItCouldNotRemove)
{
    // EXPECT_EXIT runs the body in a child process, so the privilege drop and exit do not reach
    // the test runner.
    EXPECT_EXIT(std::exit(removeFromLockedFolder()), testing::ExitedWithCode(0), "");
}

TEST_F(KSFileUtilsTest, UniqueOutputPathCountsUpFromTwo)
{
    KSAutoReleasePoolScope pool;
    auto unique = [](const std::string& wanted) {
        // Returns the chosen path as text, or "(null)" when uniqueOutputPath gives nothing.
        return text(uniqueOutputPath(KSString::stringWithBytes(wanted.c_str(), -1)));
    };
    const std::string xlsx = path("a.xlsx");
    EXPECT_EQ(unique(xlsx), xlsx) << "a free path is kept";
    makeFile(xlsx);
    // With an extension the counter goes before it as " (n)", starting at 2: a.xlsx, then a
    // (2).xlsx, then a (3).xlsx.
    EXPECT_EQ(unique(xlsx), path("a (2).xlsx"));
    makeFile(path("a (2).xlsx"));
    EXPECT_EQ(unique(xlsx), path("a (3).xlsx"));
    // A dangling link is taken too: writing there would create the link's target.
    fs::create_symlink(path("elsewhere"), path("a (3).xlsx"));
    EXPECT_EQ(unique(xlsx), path("a (4).xlsx"));

    makeFile(path("a"));
    // Without an extension the number is appended directly, with no space or parentheses: "a"
    // becomes "a2".
    EXPECT_EQ(unique(path("a")), path("a2"));
    // A dot in a folder name is not an extension.
    fs::create_directories(path("my.folder"));
    makeFile(path("my.folder/report"));
    EXPECT_EQ(unique(path("my.folder/report")), path("my.folder/report2"));
    // Folders count as taken as well (CSV output is a folder).
    fs::create_directories(path("out.csv"));
    // The char* overload follows the same rules; a folder named out.csv is taken, so the result is
    // out (2).csv.
    EXPECT_EQ(text(uniqueOutputPath(path("out.csv").c_str())), path("out (2).csv"));

    EXPECT_EQ(uniqueOutputPath(static_cast<const KSString*>(nullptr)), nullptr);
    EXPECT_EQ(uniqueOutputPath(static_cast<const char*>(nullptr)), nullptr);
}

TEST_F(KSFileUtilsTest, PathNextToExecutableIsInTheProgramsFolder)
{
    KSAutoReleasePoolScope pool;
    // The name this test program was started by (GNU libc's short invocation name).
    KSString* self =
        pathNextToExecutable((std::string("/") + program_invocation_short_name).c_str());
    ASSERT_NE(self, nullptr);
    bool isFolder = true;
    EXPECT_TRUE(fileExists(self, &isFolder)) << text(self);
    EXPECT_FALSE(isFolder);
    // The resource need not exist; the check is only that it is placed in the same folder as the
    // binary.
    KSString* resource = pathNextToExecutable("/Resources.bundle/KSDUD2Erizu.bundle/theme1.xml");
    ASSERT_NE(resource, nullptr);
    EXPECT_TRUE(resource->hasSuffix("/Resources.bundle/KSDUD2Erizu.bundle/theme1.xml"));
    // Stripping the three components added to the resource must leave the same folder as stripping
    // the binary's own name.
    EXPECT_EQ(text(resource->stringByDeletingLastPathComponent()
                       ->stringByDeletingLastPathComponent()
                       ->stringByDeletingLastPathComponent()),
              text(self->stringByDeletingLastPathComponent()));
    EXPECT_EQ(pathNextToExecutable(nullptr), nullptr);
}

TEST(KSFileUtilsRandomText, DrawsFromThirtySixCharactersUniformly)
{
    const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Ten bytes for eight drawn characters, the terminator and one spare; "unchanged" shows that
    // randomText wrote the terminator at index 8.
    char buffer[10] = "unchanged";
    randomText(buffer, 8);
    EXPECT_EQ(std::strlen(buffer), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_NE(alphabet.find(buffer[i]), std::string::npos) << buffer;
    }

    char untouched[] = "keep";
    // A zero or negative length and a null buffer must each leave memory untouched.
    randomText(untouched, 0);
    randomText(untouched, -3);
    randomText(nullptr, 4);
    EXPECT_STREQ(untouched, "keep");

    // 360,000 draws: each character is expected 10,000 times (standard deviation about
    // 98); 600 either way would be a six-sigma event for a uniform generator.
    std::vector<char> many(360000 + 1);
    randomText(many.data(), 360000);
    std::map<char, int> counts;
    for (int i = 0; i < 360000; ++i) {
        ++counts[many[static_cast<size_t>(i)]];
    }
    // All 36 characters must appear before each count is checked against 10,000.
    ASSERT_EQ(counts.size(), 36u);
    for (const auto& [character, count] : counts) {
        EXPECT_NEAR(count, 10000, 600) << character;
    }
}

TEST(KSFileUtilsRandomText, ThreadsDrawDifferentSequences)
{
    // 32 characters plus the terminator in each buffer.
    char first[33];
    char second[33];
    std::thread one([&first] { randomText(first, 32); });
    std::thread two([&second] { randomText(second, 32); });
    one.join();
    two.join();
    // Equal results would mean both threads drew from generators in the same state.
    EXPECT_STRNE(first, second);
}

TEST_F(KSFileUtilsTest, UserFoldersFollowTheXDGSettings)
{
    KSAutoReleasePoolScope pool;
    EnvironmentOverride environment;
    const std::string home = path("home");
    const std::string config = path("config");
    fs::create_directories(config);
    // HOME points inside the scratch folder, and both XDG variables start unset, so the fallbacks
    // are what the first checks see.
    environment.set("HOME", home.c_str());
    environment.set("XDG_DOCUMENTS_DIR", nullptr);
    environment.set("XDG_CONFIG_HOME", nullptr);

    EXPECT_EQ(text(configFolder()), home + "/.config");
    EXPECT_EQ(text(documentsFolder()), home + "/Documents") << "no user-dirs.dirs";
    // A relative XDG_CONFIG_HOME is ignored and the HOME-based default is used.
    environment.set("XDG_CONFIG_HOME", "relative/ignored");
    EXPECT_EQ(text(configFolder()), home + "/.config");
    environment.set("XDG_CONFIG_HOME", config.c_str());
    EXPECT_EQ(text(configFolder()), config);

    struct Case
    {
        const char* userDirs;
        std::string documents;
    };
    const Case cases[] = {
        {"# written by xdg-user-dirs-update\n"
         "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
         home + "/Dokumente"},
        {"XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/srv/docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", home + "/My \"Docs\""},
        {"# XDG_DOCUMENTS_DIR=\"$HOME/commented\"\n", home + "/Documents"},
        {"XDG_DOCUMENTS_DIR=\"relative\"\n", home + "/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/first\"\nXDG_DOCUMENTS_DIR=\"$HOME/second\"\n",
         home + "/second"},
    };
    for (const Case& sample : cases) {
        // user-dirs.dirs is read from the config folder, which is config at this point; each case
        // overwrites the file.
        makeFile(config + "/user-dirs.dirs", sample.userDirs);
        // The cases show $HOME being expanded, escaped quotes kept, comment lines and relative
        // paths ignored, and the last assignment winning.
        EXPECT_EQ(text(documentsFolder()), sample.documents) << sample.userDirs;
    }
    environment.set("XDG_DOCUMENTS_DIR", "/from/environment");
    // An absolute XDG_DOCUMENTS_DIR in the environment takes precedence over the file.
    EXPECT_EQ(text(documentsFolder()), "/from/environment");
    environment.set("XDG_DOCUMENTS_DIR", "not/absolute");
    // A relative variable is ignored; the file left by the last case still says $HOME/second.
    EXPECT_EQ(text(documentsFolder()), home + "/second");
}

} // namespace
