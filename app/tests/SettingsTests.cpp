/*
 * Tests AppSettings, which keeps two groups of settings in one XML file: the five preferences and
 * the Excel options. It also tests the helpers that turn stored indexes into conversion options.
 * The fixture points each store at a Settings.xml below folders that do not exist yet and reads
 * the bytes back raw, so the tests pin down exact element order, CRLF line ends, the declaration,
 * and how an existing file's content and encoding survive a save. Loading is lenient about missing
 * elements, atoi-like numbers and the root's name, while a malformed file gives defaults and is
 * never overwritten.
 */
#include "app/AppSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/AppPaths.h"
#include "app/ConversionSettings.h"
#include "testsupport/ScratchFolder.h"

namespace
{
namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class SettingsTest : public testing::Test
{
protected:
    // Below folders that do not exist yet, as on a fresh system.
    std::string settingsPath() const { return folder_.file("Kestrune/Tablewright/Settings.xml"); }
    // Writes raw bytes so that malformed or non-UTF-8 content reaches the store exactly as given.
    // Returns the path, ready to pass to the AppSettings constructor.
    std::string writeSettings(const std::string& bytes) const
    {
        fs::create_directories(fs::path(settingsPath()).parent_path());
        std::ofstream(settingsPath(), std::ios::binary) << bytes;
        return settingsPath();
    }
    std::string readSettings() const
    {
        std::ifstream in(settingsPath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testsupport::ScratchFolder folder_{"settings"};
};

// Every saved file starts with this declaration, with a space before '?>' and a CRLF, even when
// the input's declaration had neither.
const char* const kDeclaration = "<?xml version=\"1.0\" ?>\r\n";

// threadMax 7, DPI 2 and quality 4 differ from the defaults 3, 5 and 3, and
// openFileAfterConversion is false against a default of true. parseAnnotations stays true, the
// same as its default.
Preferences somePreferences()
{
    Preferences preferences;
    preferences.openFileAfterConversion = false;
    preferences.parseAnnotations = true;
    preferences.threadMaxIndex = 7;
    preferences.imageDPIIndex = 2;
    preferences.imageQualityIndex = 4;
    return preferences;
}

// All four Excel indexes are non-zero, unlike the default zeros. Separator index 4 maps to an
// apostrophe in the separator table further down.
ExcelSettings someExcelSettings()
{
    ExcelSettings settings;
    settings.openFileAfterConversion = true;
    settings.formatStyle = 1;
    settings.thousandSeparator = 4;
    settings.overlapText = 2;
    settings.createSheets = 1;
    return settings;
}

// On disk the elements have their own names, such as isParserAnnots for parseAnnotations. This is
// the order in which a fresh preferences save writes them.
const char* const kSomePreferencesLines =
    "<isOpenFileAfterConversion>0</isOpenFileAfterConversion>\r\n"
    "<isParserAnnots>1</isParserAnnots>\r\n"
    "<threadMax_Index>7</threadMax_Index>\r\n"
    "<imageDPI_Index>2</imageDPI_Index>\r\n"
    "<imageQuality_Index>4</imageQuality_Index>\r\n";

// The Excel group is a nested Options-Excel element; its openFileAfterConversion is not inside it
// but shares the root-level element with the preferences.
const char* const kSomeExcelLines = "<Options-Excel>\r\n"
                                    "<m_formatStyle>1</m_formatStyle>\r\n"
                                    "<m_thousandSeparator>4</m_thousandSeparator>\r\n"
                                    "<m_overlapText>2</m_overlapText>\r\n"
                                    "<m_creatSheets>1</m_creatSheets>\r\n"
                                    "</Options-Excel>\r\n";

// Compares field by field so that a failure names the field that differs.
void expectPreferences(const Preferences& actual, const Preferences& expected)
{
    EXPECT_EQ(actual.openFileAfterConversion, expected.openFileAfterConversion);
    EXPECT_EQ(actual.parseAnnotations, expected.parseAnnotations);
    EXPECT_EQ(actual.threadMaxIndex, expected.threadMaxIndex);
    EXPECT_EQ(actual.imageDPIIndex, expected.imageDPIIndex);
    EXPECT_EQ(actual.imageQualityIndex, expected.imageQualityIndex);
}

void expectExcelSettings(const ExcelSettings& actual, const ExcelSettings& expected)
{
    EXPECT_EQ(actual.openFileAfterConversion, expected.openFileAfterConversion);
    EXPECT_EQ(actual.formatStyle, expected.formatStyle);
    EXPECT_EQ(actual.thousandSeparator, expected.thousandSeparator);
    EXPECT_EQ(actual.overlapText, expected.overlapText);
    EXPECT_EQ(actual.createSheets, expected.createSheets);
}
} // namespace

TEST_F(SettingsTest, MissingFileGivesTheDefaultsAndLoadingCreatesNothing)
{
    AppSettings settings(settingsPath());
    Preferences preferences = settings.loadPreferences();
    // A missing file loads as true, true, 3, 5, 3 for the preferences and all zeros for the Excel
    // indexes.
    expectPreferences(preferences, Preferences{true, true, 3, 5, 3});
    expectExcelSettings(settings.loadExcelSettings(), ExcelSettings{true, 0, 0, 0, 0});
    EXPECT_FALSE(fs::exists(settingsPath()));

    // The preferences dialog's defaults: 4 threads, 144 dpi, 92 %.
    ConversionOptions options = conversionOptionsFromPreferences(preferences);
    EXPECT_TRUE(options.parseAnnotations);
    // Index 3 gives 4 threads, DPI index 5 gives 144 and quality index 3 gives 0.92, matching the
    // table in the out-of-range test.
    EXPECT_EQ(options.threadCount, 4);
    EXPECT_EQ(options.imageResolution, 144);
    EXPECT_FLOAT_EQ(options.imageQuality, 0.92f);
    // Building options from the preferences alone leaves the Excel options empty.
    EXPECT_FALSE(options.excelOptions.has_value());
}

TEST_F(SettingsTest, SavingPreferencesOnAFreshSystemWritesTheFiveElementsInOrder)
{
    AppSettings settings(settingsPath());
    // A fresh save creates the missing folders and writes the root with the five elements in a
    // fixed order.
    ASSERT_TRUE(settings.savePreferences(somePreferences()));
    EXPECT_EQ(readSettings(), std::string(kDeclaration) + "<Settings>\r\n" + kSomePreferencesLines +
                                  "</Settings>\r\n");
    expectPreferences(settings.loadPreferences(), somePreferences());

    // Saving again edits the same elements: nothing is added twice.
    ASSERT_TRUE(settings.savePreferences(somePreferences()));
    EXPECT_EQ(readSettings(), std::string(kDeclaration) + "<Settings>\r\n" + kSomePreferencesLines +
                                  "</Settings>\r\n");
}

TEST_F(SettingsTest, ExcelSettingsAfterPreferencesGoAfterTheFivePreferenceElements)
{
    AppSettings settings(settingsPath());
    ASSERT_TRUE(settings.savePreferences(somePreferences()));
    // Saved after the preferences, the Options-Excel block lands after the fifth preference
    // element, and the shared element changes in place from 0 to 1.
    ASSERT_TRUE(settings.saveExcelSettings(someExcelSettings()));
    // The Excel save sets the shared "isOpenFileAfterConversion" to its own value.
    std::string expected = std::string(kDeclaration) + "<Settings>\r\n" + kSomePreferencesLines +
                           kSomeExcelLines + "</Settings>\r\n";
    // The expected text is the plain concatenation with only the shared element's value swapped.
    expected.replace(expected.find("<isOpenFileAfterConversion>0"),
                     std::string("<isOpenFileAfterConversion>0").size(),
                     "<isOpenFileAfterConversion>1");
    EXPECT_EQ(readSettings(), expected);

    Preferences preferences = somePreferences();
    // Reading back, the preferences see the Excel save's value of the shared flag.
    preferences.openFileAfterConversion = true;
    expectPreferences(settings.loadPreferences(), preferences);
    expectExcelSettings(settings.loadExcelSettings(), someExcelSettings());
}

TEST_F(SettingsTest, PreferencesAfterExcelSettingsFollowTheSharedElement)
{
    AppSettings settings(settingsPath());
    ASSERT_TRUE(settings.saveExcelSettings(someExcelSettings()));
    // On a fresh file, the Excel save writes only the shared element and its own block, none of
    // the other four preferences.
    EXPECT_EQ(readSettings(), std::string(kDeclaration) + "<Settings>\r\n" +
                                  "<isOpenFileAfterConversion>1</isOpenFileAfterConversion>\r\n" +
                                  kSomeExcelLines + "</Settings>\r\n");

    // The four missing preferences are added right after the one found, so the order of a
    // file written by this program holds whichever dialog saved first.
    ASSERT_TRUE(settings.savePreferences(somePreferences()));
    // The other four preferences land between the shared element and Options-Excel, giving the
    // same order as saving the preferences first.
    EXPECT_EQ(readSettings(), std::string(kDeclaration) + "<Settings>\r\n" + kSomePreferencesLines +
                                  kSomeExcelLines + "</Settings>\r\n");
}

TEST_F(SettingsTest, ReadingSearchesForwardAndReadsIntegersLikeAtoi)
{
    struct Case
    {
        const char* body; // children of the root
        Preferences expected;
    };
    // In the last case, a non-zero 2 reads as true, an empty element reads as 0 (false), and an
    // overflowing number clamps to 2147483647.
    const Case cases[] = {
        // Each search starts after the previous find: "isParserAnnots" before
        // "isOpenFileAfterConversion" is not seen.
        {"<isParserAnnots>0</isParserAnnots><isOpenFileAfterConversion>0"
         "</isOpenFileAfterConversion>",
         {false, true, 3, 5, 3}},
        // A missing element does not move the search; a find does, so "imageQuality_Index"
        // before "threadMax_Index" is not seen.
        {"<isOpenFileAfterConversion>1</isOpenFileAfterConversion><other/>"
         "<imageQuality_Index>1</imageQuality_Index><threadMax_Index>2</threadMax_Index>",
         {true, true, 2, 5, 3}},
        // Elements inside another element are not the root's.
        {"<group><threadMax_Index>1</threadMax_Index></group>", {true, true, 3, 5, 3}},
        // Leading blanks, a sign, trailing junk; no digits at all reads 0.
        {"<isParserAnnots> 0</isParserAnnots><threadMax_Index>+8x</threadMax_Index>"
         "<imageDPI_Index>-1</imageDPI_Index><imageQuality_Index>abc</imageQuality_Index>",
         {true, false, 8, -1, 0}},
        {"<isOpenFileAfterConversion>2</isOpenFileAfterConversion><isParserAnnots/>"
         "<threadMax_Index>99999999999</threadMax_Index>",
         {true, false, 2147483647, 5, 3}},
    };
    // Each case rewrites the same file and builds a new store, so nothing carries over between
    // cases.
    for (const Case& c : cases) {
        AppSettings settings(
            writeSettings(std::string(kDeclaration) + "<Settings>" + c.body + "</Settings>"));
        SCOPED_TRACE(c.body);
        expectPreferences(settings.loadPreferences(), c.expected);
    }

    // The root's name does not matter.
    AppSettings renamed(writeSettings(
        "<Preferences><threadMax_Index>0</threadMax_Index><Options-Excel><m_creatSheets>2"
        "</m_creatSheets></Options-Excel></Preferences>"));
    // Options-Excel is found under any root as well. A stored 0 comes back as 0 rather than the
    // default 3, so the element was read.
    EXPECT_EQ(renamed.loadPreferences().threadMaxIndex, 0);
    EXPECT_EQ(renamed.loadExcelSettings().createSheets, 2);
}

TEST_F(SettingsTest, OutOfRangeIndexesGiveTheDefaultsOfTheBuiltOptions)
{
    // Three indexes outside the tables: 12 is past the thread and DPI tables, -1 is below all of
    // them, and 5 is past the quality table.
    AppSettings settings(writeSettings(
        "<Settings><threadMax_Index>12</threadMax_Index><imageDPI_Index>-1</imageDPI_Index>"
        "<imageQuality_Index>5</imageQuality_Index></Settings>"));
    ConversionOptions options = conversionOptionsFromPreferences(settings.loadPreferences());
    // Out-of-range indexes fall back to 0 threads, 300 dpi and quality 0.92.
    EXPECT_EQ(options.threadCount, 0);
    EXPECT_EQ(options.imageResolution, 300);
    EXPECT_FLOAT_EQ(options.imageQuality, 0.92f);

    struct Case
    {
        int32_t index;
        int32_t threads;
        int32_t dpi;
        float quality;
    };
    // Reading the table: threads are index plus 1 for 0..9 and 0 otherwise. Resolutions are listed
    // for 0..8 and fall back to 300. Qualities are listed for 0..4 and fall back to 0.92. Index 7
    // gives 300 both as a listed value and as the fallback, and index 3 gives 0.92 both ways too.
    const Case cases[] = {
        {-1, 0, 300, 0.92f},        {0, 1, 36, 0.30f},          {1, 2, 48, 0.60f},
        {2, 3, 72, 0.83f},          {3, 4, 96, 0.92f},          {4, 5, 120, 1.0f},
        {5, 6, 144, 0.92f},         {6, 7, 216, 0.92f},         {7, 8, 300, 0.92f},
        {8, 9, 600, 0.92f},         {9, 10, 300, 0.92f},        {10, 0, 300, 0.92f},
        {INT32_MIN, 0, 300, 0.92f}, {INT32_MAX, 0, 300, 0.92f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(threadCountForIndex(c.index), c.threads);
        EXPECT_EQ(imageResolutionForIndex(c.index), c.dpi);
        EXPECT_FLOAT_EQ(imageQualityForIndex(c.index), c.quality);
    }
}

TEST_F(SettingsTest, ExcelSettingsBuildTheOptionsAndTheSeparatorText)
{
    struct Case
    {
        int32_t createSheets;
        bool merge;
        bool byRow;
    };
    // createSheets 0 keeps separate sheets, 1 merges by row, and 2 merges without byRow. The other
    // indexes pass straight through, and in every case here numbers are recognised and both colour
    // flags are off.
    for (const Case& c : {Case{0, false, false}, Case{1, true, true}, Case{2, true, false}}) {
        ExcelSettings settings = someExcelSettings();
        settings.createSheets = c.createSheets;
        ExcelOptions options = excelOptionsFromSettings(settings);
        EXPECT_EQ(options.mergeIntoOneSheet, c.merge) << c.createSheets;
        EXPECT_EQ(options.mergeByRow, c.byRow) << c.createSheets;
        EXPECT_EQ(options.formatStyle, 1);
        EXPECT_EQ(options.thousandSeparatorIndex, 4);
        EXPECT_EQ(options.overlapTextMode, 2);
        EXPECT_TRUE(options.recogniseNumbers);
        EXPECT_FALSE(options.keepColor1 || options.keepColor2);
    }

    // Index 0 means no separator. Index 5 and any unlisted index such as -1 give a comma, the same
    // as index 1.
    const std::pair<int32_t, const char*> separators[] = {{0, ""},  {1, ","}, {2, "."}, {3, " "},
                                                          {4, "'"}, {5, ","}, {-1, ","}};
    for (const auto& [index, text] : separators) {
        EXPECT_STREQ(thousandSeparatorText(index), text) << index;
    }

    ExcelSettings settings = someExcelSettings();
    settings.thousandSeparator = 3;
    // thousandSeparatorOf uses the index carried in the built options, so index 3 gives a space.
    EXPECT_STREQ(thousandSeparatorOf(excelOptionsFromSettings(settings)), " ");
}

TEST_F(SettingsTest, AMalformedFileGivesDefaultsAndIsNeverChanged)
{
    // An unclosed root, a mismatched end tag, a second root, a declaration alone, an empty file
    // and non-XML bytes: each must fail to parse.
    const char* const malformed[] = {
        "<?xml version=\"1.0\" ?>\r\n<Settings>\r\n<isParserAnnots>0</isParserAnnots>\r\n",
        "<?xml version=\"1.0\" ?>\r\n<Settings><isParserAnnots>0</isParser></Settings>\r\n",
        "<Settings><isParserAnnots>0</isParserAnnots></Settings><Settings/>",
        "<?xml version=\"1.0\" ?>\r\n",
        "",
        "\x89PNG\r\n\x1A\n garbage",
    };
    for (const char* bytes : malformed) {
        SCOPED_TRACE(bytes);
        AppSettings settings(writeSettings(bytes));
        expectPreferences(settings.loadPreferences(), Preferences{});
        expectExcelSettings(settings.loadExcelSettings(), ExcelSettings{});
        // Both saves fail on these files, and the next check shows the bytes left exactly as
        // written, so a file that cannot be parsed is not replaced by a fresh one.
        EXPECT_FALSE(settings.savePreferences(somePreferences()));
        EXPECT_FALSE(settings.saveExcelSettings(someExcelSettings()));
        EXPECT_EQ(readSettings(), bytes);
    }
}

TEST_F(SettingsTest, AnExistingFileIsEditedNotRebuilt)
{
    // Hand-edited: LF line ends, indentation, a comment, an element this program does not
    // know whose text and attribute hold XML's special characters, and an empty element.
    AppSettings settings(
        writeSettings("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!-- kept by hand -->\n"
                      "<Settings>\n"
                      "    <isParserAnnots></isParserAnnots>\n"
                      "    <threadMax_Index>1</threadMax_Index>\n"
                      "    <note by=\"A &amp; &quot;B&quot;\">a &lt; b &amp;&amp; c &gt; d</note>\n"
                      "    <extra><![CDATA[x < y]]></extra>\n"
                      "</Settings>\n"));
    Preferences loaded = settings.loadPreferences();
    // An empty element reads as 0, so parseAnnotations is false.
    EXPECT_FALSE(loaded.parseAnnotations);
    EXPECT_EQ(loaded.threadMaxIndex, 1);
    // The forward search starts after the appended isOpenFileAfterConversion, so the old
    // isParserAnnots and threadMax_Index keep their values and new copies follow. Indentation is
    // dropped, the empty element is written self-closing with a space before '/>', and the
    // comment, escapes and CDATA are kept.
    ASSERT_TRUE(settings.savePreferences(somePreferences()));
    // "isOpenFileAfterConversion" is missing, so it goes to the end of the root; the search
    // for the next one starts after it and finds nothing, so the rest follow it in order.
    EXPECT_EQ(readSettings(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
              "<!-- kept by hand -->\r\n"
              "<Settings>\r\n"
              "<isParserAnnots />\r\n"
              "<threadMax_Index>1</threadMax_Index>\r\n"
              "<note by=\"A &amp; &quot;B&quot;\">a &lt; b &amp;&amp; c &gt; d</note>\r\n"
              "<extra><![CDATA[x < y]]></extra>\r\n"
              "<isOpenFileAfterConversion>0</isOpenFileAfterConversion>\r\n"
              "<isParserAnnots>1</isParserAnnots>\r\n"
              "<threadMax_Index>7</threadMax_Index>\r\n"
              "<imageDPI_Index>2</imageDPI_Index>\r\n"
              "<imageQuality_Index>4</imageQuality_Index>\r\n"
              "</Settings>\r\n");
    // Loading uses the same forward search, so it picks up the appended copies and returns the
    // saved values despite the older elements earlier in the root.
    expectPreferences(settings.loadPreferences(), somePreferences());
}

TEST_F(SettingsTest, AFileInAnotherEncodingIsWrittenBackInIt)
{
    // Latin-1 bytes pass through untouched, the declaration keeps its encoding.
    AppSettings latin1(writeSettings("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                     "<Settings><owner>Ren\xE9</owner></Settings>\n"));
    // The Excel save adds the shared element and the Options-Excel block after the existing owner
    // element, and writes owner's byte above 0x7F back unchanged.
    ASSERT_TRUE(latin1.saveExcelSettings(ExcelSettings{}));
    EXPECT_EQ(readSettings(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n"
                              "<Settings>\r\n"
                              "<owner>Ren\xE9</owner>\r\n"
                              "<isOpenFileAfterConversion>1</isOpenFileAfterConversion>\r\n"
                              "<Options-Excel>\r\n"
                              "<m_formatStyle>0</m_formatStyle>\r\n"
                              "<m_thousandSeparator>0</m_thousandSeparator>\r\n"
                              "<m_overlapText>0</m_overlapText>\r\n"
                              "<m_creatSheets>0</m_creatSheets>\r\n"
                              "</Options-Excel>\r\n"
                              "</Settings>\r\n");

    // UTF-16 little-endian with its byte-order mark stays UTF-16.
    auto utf16 = [](const std::string& ascii) {
        // A byte-order mark, then each byte followed by a zero byte: the little-endian 16-bit form
        // of every byte value below 0x100.
        std::string out = "\xFF\xFE";
        for (char c : ascii) {
            out += c;
            out += '\0';
        }
        return out;
    };
    AppSettings wide(writeSettings(utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
                                         "<Settings><isOpenFileAfterConversion>0"
                                         "</isOpenFileAfterConversion><threadMax_Index>2"
                                         "</threadMax_Index><owner>Ren\xE9</owner></Settings>")));
    // The value 2 is read from the wide text, so the store accepts UTF-16 input.
    EXPECT_EQ(wide.loadPreferences().threadMaxIndex, 2);
    Preferences preferences;
    preferences.threadMaxIndex = 6;
    // Only threadMaxIndex differs from the defaults, so the save writes default values for the
    // rest and sets the shared element to 1.
    ASSERT_TRUE(wide.savePreferences(preferences));
    // The missing isParserAnnots goes right after the shared element, and the missing image
    // indexes right after threadMax_Index, all ahead of owner.
    EXPECT_EQ(readSettings(), utf16("<?xml version=\"1.0\" encoding=\"UTF-16\" ?>\r\n"
                                    "<Settings>\r\n"
                                    "<isOpenFileAfterConversion>1</isOpenFileAfterConversion>\r\n"
                                    "<isParserAnnots>1</isParserAnnots>\r\n"
                                    "<threadMax_Index>6</threadMax_Index>\r\n"
                                    "<imageDPI_Index>5</imageDPI_Index>\r\n"
                                    "<imageQuality_Index>3</imageQuality_Index>\r\n"
                                    "<owner>Ren\xE9</owner>\r\n"
                                    "</Settings>\r\n"));
}

TEST_F(SettingsTest, TheUsersFileLivesInTheConfigurationFolder)
{
    // The old value is copied before setenv, and null is kept apart from empty so that an unset
    // variable is unset again afterwards.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
    // The default constructor resolves to the configuration folder, then the company and
    // application subfolders, then Settings.xml.
    EXPECT_EQ(AppSettings().filePath(), settingsPath());
    // applicationConfigFolder gives the same folder without the file name.
    EXPECT_EQ(applicationConfigFolder(), folder_.file("Kestrune/Tablewright"));
    if (old) {
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}
