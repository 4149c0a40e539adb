/*
 * Exercises ProfileStore on a profile.ini inside a scratch folder. The tests cover defaults when
 * the file is missing, the exact INI lines written for the three named settings, round trips of
 * arbitrary text under any section and key, preservation of unrelated lines, and whole-file
 * replacement. The fixture helpers read and write the file as raw bytes and count leftover entries
 * beside it, so each test checks the on-disk form as well as what the store reports back. The last
 * test points XDG_CONFIG_HOME at the scratch folder to check where a default-constructed store
 * puts its file.
 */
#include "app/ProfileStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testsupport/ScratchFolder.h"

namespace
{
namespace fs = std::filesystem;

class ProfileStoreTest : public testing::Test
{
protected:
    // The company and application subfolders do not exist at first, so a setter writing here must
    // create them itself.
    std::string profilePath() const { return folder_.file("Kestrune/Tablewright/profile.ini"); }
    std::string readProfile() const
    {
        // Binary mode keeps line ends as stored, so tests can see the store writing \n where the
        // input had \r\n.
        std::ifstream in(profilePath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void writeProfile(const std::string& text) const
    {
        fs::create_directories(fs::path(profilePath()).parent_path());
        std::ofstream(profilePath(), std::ios::binary) << text;
    }
    // Names in the profile's folder other than the profile itself: leftovers of a write.
    int strayFiles() const
    {
        int count = 0;
        // The bool adds 0 or 1, so each entry other than profile.ini, whether a file or a folder,
        // counts once.
        for (const auto& entry : fs::directory_iterator(fs::path(profilePath()).parent_path())) {
            count += entry.path().filename() != "profile.ini";
        }
        return count;
    }

    testsupport::ScratchFolder folder_{"profile"};
};
} // namespace

TEST_F(ProfileStoreTest, MissingValuesGiveTheDefaults)
{
    ProfileStore store = ProfileStore::atPath(profilePath());
    EXPECT_EQ(store.outputDir(), "");
    EXPECT_EQ(store.outputFormat(), "xlsx");
    EXPECT_TRUE(store.applyToAll());
    EXPECT_EQ(store.readString("section", "other", "fallback"), "fallback");
    // After four reads there is still no file: reading never creates it.
    EXPECT_FALSE(fs::exists(profilePath()));
}

TEST_F(ProfileStoreTest, TheThreeValuesAreStoredAsPlainIniLines)
{
    ProfileStore store = ProfileStore::atPath(profilePath());
    // Each setter writes through to disk at once. Keys appear in the order they were first
    // written, and false is stored as 0.
    ASSERT_TRUE(store.setOutputDir("/home/ann/My Sheets/"));
    ASSERT_TRUE(store.setOutputFormat("csv"));
    ASSERT_TRUE(store.setApplyToAll(false));
    EXPECT_EQ(readProfile(), "[section]\n"
                             "outputDir=/home/ann/My Sheets/\n"
                             "outputFormat=csv\n"
                             "applyToAll=0\n");
    EXPECT_EQ(store.outputDir(), "/home/ann/My Sheets/");
    EXPECT_EQ(store.outputFormat(), "csv");
    EXPECT_FALSE(store.applyToAll());

    ASSERT_TRUE(store.setApplyToAll(true));
    EXPECT_TRUE(store.applyToAll());
}

TEST_F(ProfileStoreTest, ApplyToAllIsTickedOnlyForExactlyOne)
{
    // Only a value of exactly 1 ticks the box, with blanks allowed around key and value. "true",
    // "01" and an empty value do not.
    const std::pair<const char*, bool> cases[] = {
        {"applyToAll=1\n", true},     {"applyToAll = 1 \n", true}, {"applyToAll=0\n", false},
        {"applyToAll=true\n", false}, {"applyToAll=01\n", false},  {"applyToAll=\n", false},
    };
    for (const auto& [line, ticked] : cases) {
        writeProfile(std::string("[section]\n") + line);
        EXPECT_EQ(ProfileStore::atPath(profilePath()).applyToAll(), ticked) << line;
    }
}

TEST_F(ProfileStoreTest, AnyTextRoundTripsUnderAnySectionAndKey)
{
    struct Case
    {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"section", "outputDir", "C:\\Users\\ann\\Documents\\"},
        {"section", "spaces", "  padded value  "},
        {"section", "lines", "first\nsecond\r\nthird\tend"},
        {"section", "equals", "a=b=c"},
        {"section", "looks like a section", "[section]"},
        {"section", "looks like a comment", "; not a comment"},
        {"section", "empty", ""},
        {"section", "unicode", "\xE6\x96\x87\xE4\xBB\xB6 caf\xC3\xA9"},
        {"section", "odd = key [x] ;#", "value"},
        {"other]section", "outputDir", "kept apart"},
        {" spaced ", "\\x41", "\\x41 is not an escape of ours"},
    };
    ProfileStore store = ProfileStore::atPath(profilePath());
    for (const Case& c : cases) {
        ASSERT_TRUE(store.writeString(c.section, c.key, c.value)) << c.key;
    }
    for (const Case& c : cases) {
        EXPECT_EQ(store.readString(c.section, c.key, "missing"), c.value) << c.key;
    }
    // Every value sits on one line of its own.
    std::string text = readProfile();
    // Eleven entries plus three section headers, one for each distinct section in the cases; a raw
    // line break inside a value would add more lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11 + 3);
}

TEST_F(ProfileStoreTest, AWriteKeepsEverythingElseInTheFile)
{
    writeProfile("; written by hand\r\n"
                 "[window]\r\n"
                 "width=800\r\n"
                 "\r\n"
                 "[section]\r\n"
                 "outputFormat = csv\r\n"
                 "# a comment\r\n"
                 "not an entry\r\n"
                 "[later]\r\n"
                 "x=1\r\n");
    ProfileStore store = ProfileStore::atPath(profilePath());
    EXPECT_EQ(store.outputFormat(), "csv");
    ASSERT_TRUE(store.setOutputFormat("xlsx"));
    ASSERT_TRUE(store.setOutputDir("/out"));
    ASSERT_TRUE(store.writeString("new", "k", "v"));
    // Line ends become \n, and the existing entry is rewritten in place without the blanks around
    // '='. The new key goes right after the section's last entry line, ahead of the comment and
    // the non-entry line. The unknown section is appended at the end of the file.
    EXPECT_EQ(readProfile(), "; written by hand\n"
                             "[window]\n"
                             "width=800\n"
                             "\n"
                             "[section]\n"
                             "outputFormat=xlsx\n"
                             "outputDir=/out\n"
                             "# a comment\n"
                             "not an entry\n"
                             "[later]\n"
                             "x=1\n"
                             "[new]\n"
                             "k=v\n");
    EXPECT_EQ(store.readString("window", "width", ""), "800");
}

TEST_F(ProfileStoreTest, AWriteReplacesTheFileWholeOrNotAtAll)
{
    ProfileStore store = ProfileStore::atPath(profilePath());
    ASSERT_TRUE(store.setOutputDir("/old"));

    // A reader that has the old file open keeps reading the old content whole: the new
    // content arrives as a new file renamed over the old one, never written into it.
    int reader = ::open(profilePath().c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(store.setOutputDir("/new/and/longer/than/before"));
    char buffer[256] = {};
    ssize_t n = ::read(reader, buffer, sizeof buffer - 1);
    ::close(reader);
    // read returns -1 on error, so n is clamped to 0 before the string is built.
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0),
              "[section]\noutputDir=/old\n");
    EXPECT_EQ(store.outputDir(), "/new/and/longer/than/before");
    EXPECT_EQ(strayFiles(), 0);

    // Something at the path that cannot be read as the profile (here a folder) is never
    // replaced: nothing is stored and no temporary file is left behind.
    fs::remove(profilePath());
    fs::create_directory(profilePath());
    // With a folder at the profile's path, the write fails and the folder stays as it was.
    EXPECT_FALSE(store.setOutputFormat("csv"));
    EXPECT_TRUE(fs::is_directory(profilePath()));
    EXPECT_EQ(strayFiles(), 0);
}

TEST_F(ProfileStoreTest, TheUsersProfileLivesUnderCompanyAndApplication)
{
    // The old value is copied because getenv's pointer may not survive setenv. Null is kept apart
    // from empty so that an unset variable is unset again afterwards.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
    EXPECT_EQ(ProfileStore().filePath(), profilePath());
    EXPECT_EQ(ProfileStore("Acme", "Tool").filePath(), folder_.file("Acme/Tool/profile.ini"));
    // Separate default stores share one file: a fresh store reads what another one wrote.
    ASSERT_TRUE(ProfileStore().setOutputFormat("csv"));
    EXPECT_EQ(ProfileStore().outputFormat(), "csv");
    if (old) {
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}
