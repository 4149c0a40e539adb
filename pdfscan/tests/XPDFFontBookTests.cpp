#include "pdfscan/XPDFFontBook.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

KSRef<KSString> text(const char* bytes)
{
    return KSRef<KSString>::adopt(new KSString(bytes, -1));
}

std::string standardName(const char* name)
{
    KSRef<KSString> wanted = name ? text(name) : nullptr;
    KSRef<KSString> found = FontBook_FindReplaceNameByFontName(wanted.get());
    return found ? found->stdString() : std::string("<none>");
}

std::string substitute(const char* name)
{
    KSRef<KSString> wanted = name ? text(name) : nullptr;
    KSRef<KSString> found = FontBookReplace_FindReplaceNameByFontName(wanted.get());
    return found ? found->stdString() : std::string("<none>");
}

TEST(FontBook, compiledInCatalogueHasTheFamiliesDocumentsUse)
{
    const auto& catalogue = XPDFFontBook::catalogue();
    ASSERT_GT(catalogue.size(), 300u);
    size_t faces = 0;
    std::set<std::string> names;
    for (size_t i = 0; i < catalogue.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(catalogue[i - 1].name, catalogue[i].name);
        }
        for (const auto& face : catalogue[i].faces) {
            EXPECT_FALSE(face.fullName.empty()) << catalogue[i].name;
            EXPECT_FALSE(face.wordName.empty()) << catalogue[i].name;
            EXPECT_FALSE(face.postScriptName.empty()) << catalogue[i].name;
            ++faces;
        }
        names.insert(catalogue[i].name);
    }
    EXPECT_GT(faces, 700u);
    for (const char* family :
         {"Arial", "Times New Roman", "Courier New", "Calibri", "Cambria", "Helvetica", "Times",
          "Courier", "Symbol", "SimSun", "MS Gothic", "Malgun Gothic", "Minion Pro", "Myriad Pro",
          "CMR10", "DejaVu Sans", "Liberation Sans", "Noto Sans"}) {
        EXPECT_EQ(names.count(family), 1u) << family;
    }
    EXPECT_EQ(XPDFFontBook::substitutes().size(), 8u);
}

struct StandardCase
{
    const char* name;
    const char* expected;
};

class FontBookStandardNameTest : public ::testing::TestWithParam<StandardCase>
{
};

TEST_P(FontBookStandardNameTest, findsTheFullNameByAnyOfTheThreeNames)
{
    EXPECT_EQ(standardName(GetParam().name), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, FontBookStandardNameTest,
    ::testing::Values(
        // PostScript names.
        StandardCase{"TimesNewRomanPSMT", "Times New Roman"},
        StandardCase{"Arial-BoldMT", "Arial Bold"},
        StandardCase{"Helvetica-BoldOblique", "Helvetica Bold Oblique"},
        StandardCase{"Times-Roman", "Times Roman"},
        // Full names.
        StandardCase{"Arial Bold", "Arial Bold"}, StandardCase{"Arial", "Arial"},
        // Word names ("Family,Style" as word processors write unembedded fonts).
        StandardCase{"TimesNewRoman,Bold", "Times New Roman Bold"},
        // A PostScript name whose "-" became a space matches nothing.
        StandardCase{"Arial BoldMT", "<none>"},
        // The standard "Courier" is found as itself.
        StandardCase{"Courier", "Courier"},
        // Case-sensitive, whole names only.
        StandardCase{"arial", "<none>"}, StandardCase{"Aria", "<none>"},
        // Too short, missing, or "null" in any case.
        StandardCase{"A", "<none>"}, StandardCase{nullptr, "<none>"},
        StandardCase{"NULLFont", "<none>"}));

class FontBookSubstituteTest : public ::testing::TestWithParam<StandardCase>
{
};

TEST_P(FontBookSubstituteTest, findsTheSubstituteFamily)
{
    EXPECT_EQ(substitute(GetParam().name), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, FontBookSubstituteTest,
    ::testing::Values(
        // Style words trimmed: "Frutiger-Roman" is looked for as "frutiger".
        StandardCase{"Frutiger-Roman", "Microsoft YaHei"}, StandardCase{"CMR10", "Century"},
        StandardCase{"CMR12", "Century"}, StandardCase{"CMBX12", "Bookman Old Style"},
        // Separators in table entries become spaces before comparing.
        StandardCase{"FZHTK--GBK1-0", "SimHei"},
        // Containment either way: "futura" holds in "futura medium".
        StandardCase{"Futura Medium", "Arial Narrow"}, StandardCase{"STSong", "SimSun"},
        StandardCase{"DFKai-SB", "KaiTi"}, StandardCase{"Arial", "<none>"},
        // An empty family part occurs in every entry: the first family answers.
        StandardCase{"-Bold", "Arial Narrow"},
        // "null" (case-sensitive here) and empty names are never looked up.
        StandardCase{"nullfont", "<none>"}, StandardCase{"", "<none>"},
        StandardCase{nullptr, "<none>"}));

TEST(FontBook, unreadableTablesCountAsEmpty)
{
    const char garbage[] = "<plist><dict><key>x</key>";
    EXPECT_TRUE(XPDFFontBook::parseCatalogue(garbage, sizeof garbage - 1).empty());
    EXPECT_TRUE(XPDFFontBook::parseSubstitutes(garbage, sizeof garbage - 1).empty());
    EXPECT_TRUE(XPDFFontBook::parseCatalogue(nullptr, 0).empty());
    // Well-formed but of the wrong shape: an array at the root.
    const char array[] = "<plist version=\"1.0\"><array><string>Arial</string></array></plist>";
    EXPECT_TRUE(XPDFFontBook::parseCatalogue(array, sizeof array - 1).empty());

    KSRef<KSString> arial = text("ArialMT");
    EXPECT_FALSE(XPDFFontBook::findStandardName({}, arial.get()));
    EXPECT_FALSE(XPDFFontBook::findSubstitute({}, arial.get()));
}

TEST(FontBook, walksFamiliesAndFacesInByteOrder)
{
    // Two faces answer "Shared": the first family by byte order ("A...") and, in it, the
    // face whose key sorts first.
    const char plist[] =
        "<plist version=\"1.0\"><dict>"
        "<key>Beta</key><dict><key>B-1</key><dict><key>Full name</key><string>Beta One</string>"
        "<key>Word name</key><string>Shared</string><key>PostScript name</key>"
        "<string>B-1</string></dict></dict>"
        "<key>Alpha</key><dict>"
        "<key>Z-face</key><dict><key>Full name</key><string>Alpha Z</string>"
        "<key>PostScript name</key><string>Shared</string></dict>"
        "<key>A-face</key><dict><key>Full name</key><string>Alpha A</string>"
        "<key>Word name</key><string>Shared</string></dict>"
        "</dict></dict></plist>";
    auto catalogue = XPDFFontBook::parseCatalogue(plist, sizeof plist - 1);
    ASSERT_EQ(catalogue.size(), 2u);
    KSRef<KSString> shared = text("Shared");
    KSRef<KSString> found = XPDFFontBook::findStandardName(catalogue, shared.get());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->stdString(), "Alpha A");
}

} // namespace
