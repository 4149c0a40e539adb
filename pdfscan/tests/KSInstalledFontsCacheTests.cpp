/*
 * Checks the on-disk cache that KSInstalledFonts::enumerateFontconfigFamilies keeps of
 * fontconfig's family list. The fixture gives each test a scratch home: it points the XDG and
 * fontconfig variables into that home and restores them afterwards. plantList overwrites the list
 * that the first enumeration wrote. A later result equal to the planted names therefore shows the
 * cache was read, and one equal to the fresh list shows it was rejected and rebuilt. Each
 * parameterised case changes one input or damages the file between those two reads.
 */
#include "pdfscan/KSInstalledFonts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Every variable SetUp sets or unsets; their values are saved first so that TearDown can put the
// environment back as it found it.
const char* const kVariables[] = {"HOME",
                                  "XDG_CACHE_HOME",
                                  "XDG_DATA_HOME",
                                  "XDG_CONFIG_HOME",
                                  "FONTCONFIG_FILE",
                                  "FONTCONFIG_PATH",
                                  "FONTCONFIG_SYSROOT"};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

void writeFile(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

bool exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Sets a path's modification time to a fixed moment unlike any a test run produces.
void setOldTime(const std::string& path)
{
    // Both entries are set: times[0] is the access time and times[1] the modification time; flags
    // 0 follows symbolic links.
    struct timespec times[2] = {{1000000000, 123}, {1000000000, 123}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Keeps the cache's stamp and replaces its list by `familyLines`: names fontconfig never
// reports, so a result holding them can only have come from the cache.
void plantList(const std::string& cacheFile, const std::string& familyLines)
{
    std::string contents = readFile(cacheFile);
    // Everything up to and including the newline before the first family line is kept: "hdr\npath
    // x\nfamily A\nend\n" becomes "hdr\npath x\n" + familyLines + "end\n".
    size_t families = contents.find("\nfamily ");
    ASSERT_NE(families, std::string::npos);
    writeFile(cacheFile, contents.substr(0, families + 1) + familyLines + "end\n");
}

// The scratch places of one test.
struct Scratch
{
    std::string root;
    std::string configFile;
    std::string cacheFile;
};

// Each test runs in a scratch home of its own: its own cache, data and configuration
// folders, and a fontconfig configuration that adds a scratch font folder to the system's, so
// the test can change what fontconfig reads without touching the machine.
class InstalledFontsCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            if (value) {
                saved_[name] = value;
            }
        }
        // mkdtemp rewrites the XXXXXX in place, which is why the pattern is a writable array
        // rather than a literal pointer.
        char pattern[] = "/tmp/tw-fontcache-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        for (const char* folder : {"/home", "/cache", "/data", "/config", "/fontdir"}) {
            ASSERT_EQ(::mkdir((root_ + folder).c_str(), 0700), 0);
        }
        configFile_ = root_ + "/fonts.conf";
        // The system configuration is included with ignore_missing so machines without it still
        // load; the extra dir makes the scratch font folder an input the cache must watch.
        writeFile(configFile_, "<?xml version=\"1.0\"?>\n"
                               "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                               "<fontconfig>\n"
                               "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                               "  <dir>" +
                                   root_ + "/fontdir</dir>\n</fontconfig>\n");
        ::setenv("HOME", (root_ + "/home").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root_ + "/cache").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
        ::setenv("FONTCONFIG_FILE", configFile_.c_str(), 1);
        ::unsetenv("FONTCONFIG_PATH");
        ::unsetenv("FONTCONFIG_SYSROOT");
        // The place the tests expect the cache at, under XDG_CACHE_HOME; nothing creates it here,
        // so the first enumeration must.
        cacheFile_ = root_ + "/cache/tablewright/installed-fonts";
    }

    void TearDown() override
    {
        for (const char* name : kVariables) {
            auto found = saved_.find(name);
            // Variables that were unset before the test, such as FONTCONFIG_PATH after its case
            // sets it, are unset again.
            if (found != saved_.end()) {
                ::setenv(name, found->second.c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
        // root_ comes from mkdtemp and holds no quote, so the single quotes keep it one shell
        // argument.
        std::string command = "rm -rf '" + root_ + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    std::map<std::string, std::string> saved_;
    std::string root_;
    std::string configFile_;
    std::string cacheFile_;

    // Copies the paths into a plain struct because the case lambdas are not fixture members and
    // cannot reach root_ or cacheFile_.
    Scratch scratch() const { return Scratch{root_, configFile_, cacheFile_}; }
};

// Must list the names of kPlantedLines in the same order, since results are compared as ordered
// vectors.
const std::vector<std::string> kPlanted = {"Planted One", "Planted Two"};
const char* const kPlantedLines = "family Planted One\nfamily Planted Two\n";

TEST_F(InstalledFontsCacheTest, firstEnumerationWritesThePrivateCacheAndLaterOnesUseIt)
{
    ASSERT_FALSE(exists(cacheFile_));
    std::vector<std::string> fresh = KSInstalledFonts::enumerateFontconfigFamilies();
    ASSERT_FALSE(fresh.empty()) << "this machine has no fonts for fontconfig to list";
    ASSERT_TRUE(exists(cacheFile_));

    struct stat folder, file;
    ASSERT_EQ(::stat((root_ + "/cache/tablewright").c_str(), &folder), 0);
    ASSERT_EQ(::stat(cacheFile_.c_str(), &file), 0);
    // The cache folder must be private to its owner (0700) and the file readable and writable only
    // by it (0600).
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(file.st_mode & 0777, 0600u);

    // Read back unchanged: same names, same order, duplicates kept.
    EXPECT_EQ(KSInstalledFonts::enumerateFontconfigFamilies(), fresh);
    plantList(cacheFile_, kPlantedLines);
    EXPECT_EQ(KSInstalledFonts::enumerateFontconfigFamilies(), kPlanted);
}

// One way to invalidate the cache: a label for messages and test names, and the change made to the
// scratch places.
struct InvalidationCase
{
    const char* what;
    std::function<void(const Scratch&)> change;
};

// Lets googletest print a case by its label in failure messages instead of dumping the struct's
// bytes.
void PrintTo(const InvalidationCase& invalidation, std::ostream* out)
{
    *out << invalidation.what;
}

class InstalledFontsCacheInvalidationTest : public InstalledFontsCacheTest,
                                            public ::testing::WithParamInterface<InvalidationCase>
{
};

TEST_P(InstalledFontsCacheInvalidationTest, changedInputsOrADamagedFileEnumerateAgain)
{
    // Builds the cache, then plants names in it, so that only a cache rejected after the change
    // yields the fresh list again.
    std::vector<std::string> fresh = KSInstalledFonts::enumerateFontconfigFamilies();
    ASSERT_FALSE(fresh.empty());
    plantList(cacheFile_, kPlantedLines);

    GetParam().change(scratch());

    EXPECT_EQ(KSInstalledFonts::enumerateFontconfigFamilies(), fresh) << GetParam().what;
    // The rebuilt cache is valid again and holds the fresh list.
    EXPECT_EQ(KSInstalledFonts::enumerateFontconfigFamilies(), fresh) << GetParam().what;
    plantList(cacheFile_, kPlantedLines);
    EXPECT_EQ(KSInstalledFonts::enumerateFontconfigFamilies(), kPlanted) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstalledFontsCacheInvalidationTest,
    ::testing::Values(
        InvalidationCase{"configuration file touched",
                         [](const Scratch& t) { setOldTime(t.configFile); }},
        InvalidationCase{"configuration folder touched",
                         [](const Scratch& t) { setOldTime(t.root); }},
        InvalidationCase{"font folder touched",
                         [](const Scratch& t) { setOldTime(t.root + "/fontdir"); }},
        InvalidationCase{"font folder replaced by a file",
                         [](const Scratch& t) {
                             // The folder is empty, so rmdir succeeds; a file of the same name
                             // then takes its place.
                             ASSERT_EQ(::rmdir((t.root + "/fontdir").c_str()), 0);
                             writeFile(t.root + "/fontdir", "");
                         }},
        InvalidationCase{"user font folder created",
                         [](const Scratch& t) {
                             ASSERT_EQ(::mkdir((t.root + "/data/fonts").c_str(), 0700), 0);
                         }},
        InvalidationCase{"legacy user font folder created",
                         [](const Scratch& t) {
                             ASSERT_EQ(::mkdir((t.root + "/home/.fonts").c_str(), 0700), 0);
                         }},
        InvalidationCase{"user configuration created",
                         [](const Scratch& t) {
                             ASSERT_EQ(::mkdir((t.root + "/config/fontconfig").c_str(), 0700), 0);
                         }},
        InvalidationCase{
            "XDG_CONFIG_HOME changed",
            [](const Scratch& t) { ::setenv("XDG_CONFIG_HOME", (t.root + "/home").c_str(), 1); }},
        InvalidationCase{"FONTCONFIG_PATH set",
                         [](const Scratch&) { ::setenv("FONTCONFIG_PATH", "/etc/fonts", 1); }},
        InvalidationCase{"a stamp damaged",
                         [](const Scratch& t) {
                             std::string contents = readFile(t.cacheFile);
                             size_t path = contents.find("\npath ");
                             ASSERT_NE(path, std::string::npos);
                             // Index path + 8 is the third character after "\npath "; swapping '1'
                             // and '2', and turning anything else into '1', always changes one
                             // byte without changing the length.
                             contents[path + 8] = contents[path + 8] == '1' ? '2' : '1';
                             writeFile(t.cacheFile, contents);
                         }},
        InvalidationCase{
            "an unknown line",
            [](const Scratch& t) { plantList(t.cacheFile, "family Planted One\nbogus\n"); }},
        InvalidationCase{"format version changed",
                         [](const Scratch& t) {
                             std::string contents = readFile(t.cacheFile);
                             // Replaces the whole first line, up to but not including its newline,
                             // with a header carrying format number 0.
                             contents.replace(0, contents.find('\n'),
                                              "tablewright installed-fonts 0");
                             writeFile(t.cacheFile, contents);
                         }},
        InvalidationCase{"truncated",
                         [](const Scratch& t) {
                             std::string contents = readFile(t.cacheFile);
                             // Cutting the last 12 bytes removes the closing "end\n" line and part
                             // of the line before it.
                             writeFile(t.cacheFile, contents.substr(0, contents.size() - 12));
                         }},
        InvalidationCase{"newline inside a name",
                         [](const Scratch& t) {
                             // The newline splits one name, leaving "One" as a line that starts
                             // with no known keyword.
                             plantList(t.cacheFile, "family Planted\nOne\nfamily Planted Two\n");
                         }},
        InvalidationCase{"NUL inside a name",
                         [](const Scratch& t) {
                             // The explicit length 19 is needed; without it the literal would stop
                             // at the embedded NUL, after "family Planted".
                             plantList(t.cacheFile, std::string("family Planted\0One\n", 19) +
                                                        "family Planted Two\n");
                         }},
        InvalidationCase{"oversized",
                         [](const Scratch& t) {
                             // A single name of 17 * 1024 * 1024 = 17,825,792 bytes; the test
                             // expects a file this large to be rejected and rebuilt.
                             plantList(t.cacheFile,
                                       "family " + std::string(17 * 1024 * 1024, 'x') + "\n");
                         }},
        InvalidationCase{"removed", [](const Scratch& t) { ::unlink(t.cacheFile.c_str()); }}),
    [](const ::testing::TestParamInfo<InvalidationCase>& info) {
        // googletest allows only letters, digits and underscores in test names, so "a stamp
        // damaged" becomes "a_stamp_damaged".
        std::string name;
        for (const char* c = info.param.what; *c; ++c) {
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

// Enumeration must still return the right list when no cache can be written, and it must create
// nothing in the wrong place.
TEST_F(InstalledFontsCacheTest, withoutAUsableCacheFolderTheListIsStillRight)
{
    std::vector<std::string> fresh = KSInstalledFonts::enumerateFontconfigFamilies();
    ASSERT_FALSE(fresh.empty());

    // The cache folder's parent is a file; then no absolute folder at all.
    writeFile(root_ + "/blocker", "");
    ::setenv("XDG_CACHE_HOME", (root_ + "/blocker").c_str(), 1);
    // The blocker is a file, so no folder can be made beneath it; the list must still be fresh and
    // the file left alone.
    EXPECT_EQ(KSInstalledFonts::enumerateFontconfigFamilies(), fresh);
    EXPECT_FALSE(exists(root_ + "/blocker/tablewright"));

    ::setenv("XDG_CACHE_HOME", "relative/cache", 1);
    ::unsetenv("HOME");
    // A relative XDG_CACHE_HOME is not used and HOME is unset, so no fallback exists; nothing may
    // be created relative to the working folder.
    EXPECT_EQ(KSInstalledFonts::enumerateFontconfigFamilies(), fresh);
    EXPECT_FALSE(exists("relative/cache"));
}

} // namespace
