#include "pdfscan/KSInstalledFonts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "KSFoundation/KSAutoReleasePool.h"

namespace
{

KSRef<KSString> text(const char* bytes)
{
    return KSRef<KSString>::adopt(new KSString(bytes, -1));
}

std::string lookup(const char* name, bool exactOnly)
{
    KSRef<KSString> wanted = text(name);
    KSRef<KSString> face = SystemFont_FindFullNameForFontName(wanted.get(), exactOnly);
    return face ? face->stdString() : std::string("<none>");
}

// The machine's fonts differ from one computer to the next: every test here works on a
// list of its own, in the order a font enumeration would report it.
class InstalledFontsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KSInstalledFonts::setEnumeratedFamiliesForTesting(
            {"Arial", "Courier", "Courier New", "@MS Gothic", "Times New Roman", "微软雅黑",
             "Segoe_UI", "Arial", "Wingdings"});
    }
    void TearDown() override { KSInstalledFonts::resetForTesting(); }
};

TEST_F(InstalledFontsTest, listSkipsVerticalFacesCourierAndDuplicatesAndAddsEnglishNames)
{
    std::vector<std::string> expected = {"Arial",    "Courier New",     "Times New Roman",
                                         "微软雅黑", "Microsoft YaHei", "Segoe_UI",
                                         "Wingdings"};
    EXPECT_EQ(KSInstalledFonts::faceNames(), expected);
}

struct LookupCase
{
    const char* name;
    bool exactOnly;
    const char* expected;
};

class InstalledFontsLookupTest : public InstalledFontsTest,
                                 public ::testing::WithParamInterface<LookupCase>
{
};

TEST_P(InstalledFontsLookupTest, findsTheFaceOfTheFirstMatchingLevel)
{
    const LookupCase& c = GetParam();
    EXPECT_EQ(lookup(c.name, c.exactOnly), c.expected) << c.name << " exactOnly " << c.exactOnly;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, InstalledFontsLookupTest,
    ::testing::Values(
        // Too short to ask.
        LookupCase{"A", false, "<none>"},
        // Exact only: only equality counts.
        LookupCase{"Arial", true, "Arial"}, LookupCase{"Arial Black", true, "<none>"},
        // Level 2: "Arial Black" trims to "Arial".
        LookupCase{"Arial Black", false, "Arial"},
        // Level 4: "Times" is contained in the first face that holds it.
        LookupCase{"Times-Roman", false, "Times New Roman"},
        // "ArialMT" contains the face "Arial".
        LookupCase{"Arial-BoldMT", false, "Arial"},
        // The skipped "Courier" never answers; "Courier New" does.
        LookupCase{"Courier", true, "<none>"}, LookupCase{"Courier", false, "Courier New"},
        // A localised face is found by either of its names.
        LookupCase{"微软雅黑", true, "微软雅黑"},
        LookupCase{"Microsoft YaHei", true, "Microsoft YaHei"},
        // Level 3: the face without separators equals the name; the answer is the face as
        // enumerated.
        LookupCase{"SegoeUI", false, "Segoe_UI"},
        // A name that trims to nothing matches the first face at level 4.
        LookupCase{"-Bold", false, "Arial"},
        // Vertical-writing faces are never answered.
        LookupCase{"@MS Gothic", true, "<none>"}, LookupCase{"Unknown Face", false, "<none>"},
        // Not UTF-8: compares as empty text, which nothing equals exactly.
        LookupCase{"Caf\xE9", true, "<none>"}));

TEST_F(InstalledFontsTest, answersAreRememberedPerNameAndExactness)
{
    size_t before = KSInstalledFonts::cachedAnswerCount();
    EXPECT_EQ(lookup("Arial", true), "Arial");
    EXPECT_EQ(lookup("Arial", false), "Arial");
    EXPECT_EQ(lookup("Nothing Like It", false), "<none>");
    EXPECT_EQ(KSInstalledFonts::cachedAnswerCount(), before + 3);
    // Asked again: answered from memory, nothing new stored, same answers.
    EXPECT_EQ(lookup("Arial", true), "Arial");
    EXPECT_EQ(lookup("Nothing Like It", false), "<none>");
    EXPECT_EQ(KSInstalledFonts::cachedAnswerCount(), before + 3);
    // A one-character name never reaches the cache.
    EXPECT_EQ(lookup("X", false), "<none>");
    EXPECT_EQ(KSInstalledFonts::cachedAnswerCount(), before + 3);
}

TEST_F(InstalledFontsTest, cacheKeepsEveryAnswerPastFiftyQuestions)
{
    // More distinct questions than a small self-emptying cache would hold, then the first
    // ones again: all still right and all still remembered.
    for (int i = 0; i < 120; ++i) {
        std::string name = "Missing" + std::to_string(i);
        EXPECT_EQ(lookup(name.c_str(), true), "<none>");
    }
    EXPECT_EQ(lookup("Times New Roman", true), "Times New Roman");
    EXPECT_EQ(KSInstalledFonts::cachedAnswerCount(), 121u);
    EXPECT_EQ(lookup("Missing0", true), "<none>");
    EXPECT_EQ(KSInstalledFonts::cachedAnswerCount(), 121u);
}

TEST_F(InstalledFontsTest, replacingTheListForgetsOldAnswers)
{
    EXPECT_EQ(lookup("Wingdings", true), "Wingdings");
    KSInstalledFonts::setEnumeratedFamiliesForTesting({"Arial"});
    EXPECT_EQ(lookup("Wingdings", true), "<none>");
    KSInstalledFonts::setEnumeratedFamiliesForTesting({});
    EXPECT_EQ(lookup("Arial", false), "<none>");
    EXPECT_TRUE(KSInstalledFonts::faceNames().empty());
}

TEST_F(InstalledFontsTest, concurrentLookupsAgree)
{
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&wrong, t] {
            for (int i = 0; i < 300; ++i) {
                std::string name = "Times-Roman";
                const char* expected = "Times New Roman";
                if ((i + t) % 3 == 1) {
                    name = "Nope" + std::to_string(i % 40);
                    expected = "<none>";
                } else if ((i + t) % 3 == 2) {
                    name = "SegoeUI";
                    expected = "Segoe_UI";
                }
                if (lookup(name.c_str(), false) != expected) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

TEST(InstalledFontsAliases, englishNamesOfLocalisedFaces)
{
    EXPECT_EQ(KSInstalledFonts::englishFaceAlias("宋体"), "SimSun");
    EXPECT_EQ(KSInstalledFonts::englishFaceAlias("方正书宋简体"), "FZShuSong-Z01S");
    EXPECT_EQ(KSInstalledFonts::englishFaceAlias("標楷體"), "BiauKai");
    EXPECT_EQ(KSInstalledFonts::englishFaceAlias("等线"), "DengXian");
    EXPECT_EQ(KSInstalledFonts::englishFaceAlias("Arial"), "");
}

TEST(InstalledFontsMachine, fontconfigListIsSortedAndUsable)
{
    KSInstalledFonts::resetForTesting();
    std::vector<std::string> families = KSInstalledFonts::enumerateFontconfigFamilies();
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
    // Whatever the machine has: each listed face answers an exact question with itself.
    std::vector<std::string> faces = KSInstalledFonts::faceNames();
    for (size_t i = 0; i < faces.size() && i < 5; ++i) {
        if (faces[i].size() >= 2) {
            EXPECT_EQ(lookup(faces[i].c_str(), true), faces[i]);
        }
    }
}

} // namespace
