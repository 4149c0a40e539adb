#include "pdfscan/KSFontNameTests.h"

#include <gtest/gtest.h>

#include "KSFoundation/KSAutoReleasePool.h"

namespace
{

enum NameTest
{
    AllCaps,
    ExtraBold,
    Bold,
    Monospace,
    Italic,
    Condensed,
    Serif
};

struct NameCase
{
    NameTest test;
    const char* name;
    bool expected;
};

bool run(NameTest test, const KSString* name)
{
    switch (test) {
    case AllCaps:
        return isAllCapsFontName(name);
    case ExtraBold:
        return isExtraBoldFontName(name);
    case Bold:
        return isBoldFontName(name);
    case Monospace:
        return isMonospaceFontName(name);
    case Italic:
        return isItalicFontName(name);
    case Condensed:
        return isCondensedFontName(name);
    case Serif:
        return isSerifFontName(name);
    }
    return false;
}

class FontNameTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(FontNameTest, readsStyleFromName)
{
    const NameCase& c = GetParam();
    KSRef<KSString> name = KSRef<KSString>::adopt(new KSString(c.name, -1));
    EXPECT_EQ(run(c.test, name.get()), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Keywords, FontNameTest,
    ::testing::Values(
        // Bold: words, abbreviations after a separator, weights, and the ".b" suffix.
        NameCase{Bold, "Arial-BoldMT", true}, NameCase{Bold, "Helvetica", false},
        NameCase{Bold, "FZHTK--GBK1-0", false}, NameCase{Bold, "CMBX10", true},
        NameCase{Bold, "Futura-Md", true}, NameCase{Bold, "HiraKakuProN-W6", false},
        NameCase{Bold, "HiraginoSans-W7", true}, NameCase{Bold, "Arial Black", true},
        NameCase{Bold, "font.bin", true}, NameCase{Bold, "Helvetica-Narrow", false},
        // Italic: words, TeX names, endings after "-", the ".i" suffix and the Chinese word.
        NameCase{Italic, "Helvetica-Oblique", true}, NameCase{Italic, "TimesNewRoman,Italic", true},
        NameCase{Italic, "CMTI10", true}, NameCase{Italic, "MinionPro-BoldIt", true},
        NameCase{Italic, "name.ix", true}, NameCase{Italic, "Arial", false},
        NameCase{Italic, "华文斜体", true}, NameCase{Italic, "Palatino-Roman", false},
        // Serif: roman, TeX families, song.
        NameCase{Serif, "CMR10", true}, NameCase{Serif, "TimesNewRomanPSMT", true},
        NameCase{Serif, "STSong", true}, NameCase{Serif, "SimSun", false},
        NameCase{Serif, "Arial", false}, NameCase{Serif, "MinionPro-Regular", true},
        // Monospace.
        NameCase{Monospace, "CourierNewPSMT", true}, NameCase{Monospace, "Consolas", true},
        NameCase{Monospace, "SourceSansPro-Regular", true}, NameCase{Monospace, "Arial", false},
        NameCase{Monospace, "DejaVuSansMono", true},
        // All capitals.
        NameCase{AllCaps, "CMCSC10", true}, NameCase{AllCaps, "Engravers-Capitals", true},
        NameCase{AllCaps, "Castellar", false},
        // Extra bold.
        NameCase{ExtraBold, "Impact", true}, NameCase{ExtraBold, "OpenSans-ExtraBold", true},
        NameCase{ExtraBold, "Arial-Black", false}, NameCase{ExtraBold, "HiraginoSans-W8", true},
        NameCase{ExtraBold, "方正粗黑", true},
        // Condensed.
        NameCase{Condensed, "ArialNarrow", true}, NameCase{Condensed, "HelveticaNeue-Cond", true},
        NameCase{Condensed, "Arial", false},
        // Upper-case letters are lowered before the keywords are looked for.
        NameCase{Bold, "ARIAL-BOLD", true}, NameCase{Serif, "TIMES", true}));

TEST(FontNameTests, missingOrEmptyNamesAreNeverStyled)
{
    KSRef<KSString> empty = ksMake<KSString>();
    for (NameTest test : {AllCaps, ExtraBold, Bold, Monospace, Italic, Condensed, Serif}) {
        EXPECT_FALSE(run(test, nullptr));
        EXPECT_FALSE(run(test, empty.get()));
    }
}

struct TrimCase
{
    const char* name;
    const char* expected;
};

class TrimFontNameStyleTest : public ::testing::TestWithParam<TrimCase>
{
};

TEST_P(TrimFontNameStyleTest, leavesTheFamilyPart)
{
    const TrimCase& c = GetParam();
    EXPECT_EQ(TrimFontNameStyle(std::string(c.name)), c.expected) << c.name;
    KSRef<KSString> name = KSRef<KSString>::adopt(new KSString(c.name, -1));
    KSRef<KSString> trimmed = TrimFontNameStyle(name.get());
    EXPECT_EQ(trimmed->stdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Names, TrimFontNameStyleTest,
                         ::testing::Values(
                             // "MT" keeps no space before it once " Bold" is gone.
                             TrimCase{"Arial-BoldMT", "ArialMT"},
                             // The words go in list order: " New", then " Roman", then " Bold".
                             TrimCase{"Times New Roman,Bold", "Times"},
                             TrimCase{"Times-Roman", "Times"}, TrimCase{"Arial-Bold", "Arial"},
                             TrimCase{"Courier New", "Courier"},
                             // Nothing but separators and style words leaves nothing.
                             TrimCase{"-Bold", ""},
                             // " Semibold" goes before " Semi"; then " UI".
                             TrimCase{"Segoe UI Semibold", "Segoe"},
                             // " Condensed" is removed before " Sans" and " MT".
                             TrimCase{"Gill Sans MT Condensed", "Gill"},
                             // Case-sensitive: a lower-case style word stays.
                             TrimCase{"Arial bold", "Arial bold"},
                             // Separators of every kind, and white space trimmed at both ends.
                             TrimCase{"_Foo@Bar+Baz,Qux_", "Foo Bar Baz Qux"},
                             // Chinese style words need no separator.
                             TrimCase{"微软雅黑 粗体", "微软雅黑"},
                             TrimCase{"宋体常规体", "宋体"}));

TEST(FontNameTests, trimsUTF16NamesLikeUTF8Ones)
{
    EXPECT_EQ(TrimFontNameStyle(std::u16string(u"Arial-BoldMT")), u"ArialMT");
    EXPECT_EQ(TrimFontNameStyle(std::u16string(u"微软雅黑-粗体")), u"微软雅黑");
    KSRef<KSString> trimmed = TrimFontNameStyle(static_cast<const KSString*>(nullptr));
    EXPECT_EQ(trimmed->length(), 0);
}

} // namespace
