// Font identification: from the names a PDF gives its fonts to a standard name, an installed
// family and style flags. The installed fonts are a list of each test's own, since every
// machine has different fonts.
#include "pdfscan/XPDFFontIdentifier.h"

#include <gtest/gtest.h>

#include <map>

#include <poppler/GfxFont.h>
#include <poppler/PDFDoc.h>
#include <poppler/Page.h>
#include <poppler/goo/GooString.h>

#include "TestPdf.h"
#include "pdfscan/KSInstalledFonts.h"
#include "pdfscan/XPDFFontInfo.h"

namespace
{

KSRef<KSString> text(const char* bytes)
{
    return KSRef<KSString>::adopt(new KSString(bytes, -1));
}

std::string textOf(const KSString* s)
{
    return s ? s->stdString() : std::string("<none>");
}

constexpr int32_t kBold = XPDFFontInfo::kForceBold;
constexpr int32_t kItalic = XPDFFontInfo::kItalic;
constexpr int32_t kFixed = XPDFFontInfo::kFixedPitch;
constexpr int32_t kSerif = XPDFFontInfo::kSerif;
constexpr int32_t kNonSymbolic = 32;

class FontIdentificationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KSInstalledFonts::setEnumeratedFamiliesForTesting({"Arial", "Arial Narrow",
                                                           "Times New Roman", "Courier New",
                                                           "SimSun", "Microsoft YaHei"});
    }
    void TearDown() override { KSInstalledFonts::resetForTesting(); }
};

struct NameCase
{
    const char* what;
    const char* baseFont;     // null: none
    const char* embeddedName; // null: none
    int32_t flags;
    const char* name;
    const char* replaceName;
    int32_t identifiedFlags;
};

class FontNameIdentificationTest : public FontIdentificationTest,
                                   public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(FontNameIdentificationTest, writesNameReplacementAndFlags)
{
    const NameCase& c = GetParam();
    XPDFFontInfo font("F1", c.baseFont, c.embeddedName, c.flags);
    XPDFFontIdentifier::identifyFont(&font);
    EXPECT_EQ(textOf(font.name()), c.name) << c.what;
    EXPECT_EQ(textOf(font.replaceName()), c.replaceName) << c.what;
    EXPECT_EQ(font.flags(), c.identifiedFlags) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FontNameIdentificationTest,
    ::testing::Values(
        // The subset tag goes; the catalogue knows the PostScript name; installed.
        NameCase{"subset tag", "ABCDEF+TimesNewRomanPSMT", nullptr, kNonSymbolic, "Times New Roman",
                 "Times New Roman", kNonSymbolic},
        // "Arial Bold" is a full name of the catalogue; installed lookup trims it to Arial.
        NameCase{"full name", "Arial-Bold", nullptr, 0, "Arial Bold", "Arial", 0},
        // "Arial BoldMT" is no catalogue name; "ArialMT" contains the installed "Arial".
        NameCase{"PostScript name with space", "Arial-BoldMT", nullptr, 0, "Arial BoldMT", "Arial",
                 0},
        // The catalogue's "Courier" becomes "Courier New".
        NameCase{"Courier", "Courier", nullptr, kFixed, "Courier New", "Courier New", kFixed},
        // A digits-only ending is cut.
        NameCase{"numbered", "Arial-2", nullptr, 0, "Arial", "Arial", 0},
        // The descriptor's name replaces the BaseFont before anything else.
        NameCase{"descriptor wins", "Foo", "ABCDEF+Arial-BoldMT", 0, "Arial BoldMT", "Arial", 0},
        // Without a BaseFont the descriptor name is used.
        NameCase{"descriptor only", nullptr, "Arial-2", 0, "Arial", "Arial", 0},
        // Not installed, but the substitute table knows Frutiger.
        NameCase{"substitute", "Frutiger-Roman", nullptr, 0, "Frutiger Roman", "Microsoft YaHei",
                 0},
        // Nothing known: style from the name, then a generic family by style.
        NameCase{"generic sans", "Zyx-BoldItalic", nullptr, kNonSymbolic, "Zyx BoldItalic", "Arial",
                 kNonSymbolic | kBold | kItalic},
        NameCase{"generic serif", "Zyx-Roman", nullptr, 0, "Zyx Roman", "Times New Roman", kSerif},
        NameCase{"generic mono", "Qwerty-Mono", nullptr, kSerif, "Qwerty Mono", "Courier New",
                 kSerif | kFixed},
        NameCase{"generic fixed sans", "Qwerty-Code", nullptr, 0, "Qwerty Code", "Consolas",
                 kFixed},
        // The serif bit is wrong for Helvetica; narrow picks the installed "Arial Narrow".
        NameCase{"narrow", "Helvetica-Narrow", nullptr, kSerif, "Helvetica Narrow", "Arial Narrow",
                 0},
        // Extra bold, but "Arial Black" is not installed exactly: plain Arial.
        NameCase{"extra bold", "Qwerty-ExtraBold", nullptr, 0, "Qwerty ExtraBold", "Arial", kBold},
        // "*" is removed; the all-capitals keyword sets its bit.
        NameCase{"star and caps", "Zyx*Caps", nullptr, 0, "ZyxCaps", "Arial",
                 XPDFFontInfo::kAllCaps},
        // Symbol fonts get no stand-in (and so are identified again next time).
        NameCase{"symbol", "Webdings-Extra", nullptr, 4, "Webdings Extra", "<none>", 4},
        // No name at all: "Null" is never looked up; the flags choose the family.
        NameCase{"no name", nullptr, nullptr, 0, "Null", "Arial", 0},
        // Not UTF-8: read in Windows-1252.
        NameCase{"code page", "Caf\xE9-Bold", nullptr, 0, "Caf\xC3\xA9 Bold", "Arial", kBold}));

TEST_F(FontIdentificationTest, identifiedFontIsLeftAlone)
{
    XPDFFontInfo font("F1", "Zyx-Bold", nullptr, 0);
    XPDFFontIdentifier::identifyFont(&font);
    ASSERT_EQ(textOf(font.replaceName()), "Arial");
    font.setFlags(0);
    XPDFFontIdentifier::identifyFont(&font);
    EXPECT_EQ(font.flags(), 0);
    EXPECT_EQ(textOf(font.name()), "Zyx Bold");
}

TEST_F(FontIdentificationTest, extraBoldAndCondensedNeedTheExactFamilyInstalled)
{
    KSInstalledFonts::setEnumeratedFamiliesForTesting({"Arial", "Arial Black"});
    XPDFFontInfo heavy("F1", "Qwerty-ExtraBold", nullptr, 0);
    XPDFFontIdentifier::identifyFont(&heavy);
    EXPECT_EQ(textOf(heavy.replaceName()), "Arial Black");

    XPDFFontInfo narrow("F2", "Helvetica-Narrow", nullptr, kSerif);
    XPDFFontIdentifier::identifyFont(&narrow);
    EXPECT_EQ(textOf(narrow.replaceName()), "Arial");
}

TEST_F(FontIdentificationTest, symbolFontsKeepNoReplacementAndAreNotGeneric)
{
    bool bold = false, italic = false, fixed = false, serif = false, caps = false;
    bool generic = false;
    KSRef<KSString> name = text("Wingdings");
    KSRef<KSString> family = FontBookReplace_FindReplaceNameByFont(
        name.get(), name.get(), bold, italic, fixed, serif, caps, name.get(), nullptr, generic);
    EXPECT_FALSE(family);
    EXPECT_FALSE(generic);

    KSRef<KSString> math = text("Cambria Math");
    family = FontBookReplace_FindReplaceNameByFont(math.get(), math.get(), bold, italic, fixed,
                                                   serif, caps, math.get(), nullptr, generic);
    EXPECT_FALSE(family);
}

TEST_F(FontIdentificationTest, familyFoundInstalledTakesStyleFromThePdfName)
{
    // The font name is unknown, the family name is installed: bold and italic come from the
    // PDF's own name.
    bool bold = false, italic = false, fixed = false, serif = false, caps = false;
    bool generic = false;
    KSRef<KSString> fontName = text("Nothing Like It");
    KSRef<KSString> familyName = text("Times New Roman");
    KSRef<KSString> pdfName = text("TimesNewRoman,BoldItalic");
    KSRef<KSString> family =
        FontBookReplace_FindReplaceNameByFont(fontName.get(), familyName.get(), bold, italic, fixed,
                                              serif, caps, pdfName.get(), nullptr, generic);
    EXPECT_EQ(textOf(family.get()), "Times New Roman");
    EXPECT_TRUE(bold);
    EXPECT_TRUE(italic);
    EXPECT_FALSE(generic);
}

TEST_F(FontIdentificationTest, localizedFamilyPicksTheFirstInstalledCandidateOfTheScript)
{
    KSInstalledFonts::setEnumeratedFamiliesForTesting({"Arial", "DengXian", "SimHei", "FangSong"});
    struct Case
    {
        int32_t language;
        const char* family;
        const char* expected;
    } cases[] = {
        {14, "Arial", "DengXian"},
        {14, "Arial Black", "DengXian"},
        {14, "Times New Roman", "FangSong"},
        {14, "Consolas", "SimHei"},
        // A name of no group gets the first family added (the fixed-pitch group's).
        {14, "Comic Sans MS", "SimHei"},
        // No Traditional Chinese candidate is installed.
        {15, "Arial", "Microsoft JhengHei"},
        {16, "Arial", "Microsoft JhengHei"},
    };
    for (const Case& c : cases) {
        KSRef<KSString> family = text(c.family);
        EXPECT_EQ(textOf(localizedFamily(c.language, family.get()).get()), c.expected)
            << c.language << " " << c.family;
    }
    // The map follows a new font list.
    KSInstalledFonts::setEnumeratedFamiliesForTesting({"Microsoft YaHei"});
    KSRef<KSString> arial = text("Arial");
    EXPECT_EQ(textOf(localizedFamily(14, arial.get()).get()), "Microsoft YaHei");
}

TEST(FontNameText, utf8OrCodePage)
{
    EXPECT_FALSE(KSStringFromGString(nullptr, 0));
    EXPECT_FALSE(KSStringFromGString("x", 0));
    KSRef<KSString> valid = KSStringFromGString("\xE5\xAE\x8B", 3);
    EXPECT_EQ(textOf(valid.get()), "\xE5\xAE\x8B");
    KSRef<KSString> invalid = KSStringFromGString("\xCB\xCE\xCC\xE5", 4);
    ASSERT_TRUE(invalid);
    EXPECT_EQ(invalid->length(), 0);
    // 0x80 is the euro sign, 0x81 undefined (kept as U+0081), 0xE9 e acute.
    EXPECT_EQ(windows1252ToUTF8("\x80\x81\xE9", 3), "\xE2\x82\xAC\xC2\x81\xC3\xA9");
    EXPECT_EQ(windows1252ToUTF8("", 0), "");
}

// --- Language of a font's Unicode map ---

struct LanguageCase
{
    const char* what;
    std::vector<std::vector<uint32_t>> mappings; // one per character code
    int32_t expected;
};

class FontLanguageTest : public ::testing::TestWithParam<LanguageCase>
{
};

TEST_P(FontLanguageTest, countsCodePointsAboveAsciiPerScript)
{
    const LanguageCase& c = GetParam();
    // Every map also holds ASCII letters and unmapped codes, which never count.
    std::vector<std::vector<uint32_t>> mappings = {{}, {0x41}, {0x61, 0x62}};
    mappings.insert(mappings.end(), c.mappings.begin(), c.mappings.end());
    EXPECT_EQ(XPDFFontInfo::languageOfMappings(mappings), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, FontLanguageTest,
    ::testing::Values(
        LanguageCase{"ASCII only", {}, 1},
        LanguageCase{"Hangul", {{0xAC00}, {0xAC01}, {0xD7A3}}, 16},
        LanguageCase{"Hiragana", {{0x3042}, {0x3044}, {0x30A2}}, 17},
        LanguageCase{"Bopomofo", {{0x3105}, {0x3106}}, 15},
        LanguageCase{"Han", {{0x4E00}, {0x4E8C}, {0x4E09}}, 14},
        // Ties go to the earlier table: Korean before Chinese.
        LanguageCase{"tie", {{0xAC00}, {0xAC01}, {0x4E00}, {0x4E8C}}, 16},
        // U+3000 is Japanese and Chinese punctuation: Japanese comes first.
        LanguageCase{"ideographic space", {{0x3000}}, 17},
        // The majority wins over the order.
        LanguageCase{"majority", {{0xAC00}, {0x4E00}, {0x4E8C}}, 14},
        // Only the first code point of a mapping counts.
        LanguageCase{"first only", {{0xAC00, 0x4E00}, {0xAC01, 0x4E8C}, {0x4E09}}, 16},
        // A byte-order mark is passed over (U+FEFF itself lies in an Arabic range).
        LanguageCase{"byte-order mark", {{0xFEFF, 0xAC00}}, 16},
        LanguageCase{"lone byte-order mark", {{0xFEFF}}, 1},
        // A surrogate pair is one code point (CJK Extension B); a lone one is skipped.
        LanguageCase{
            "surrogates", {{0xD840, 0xDC00}, {0xD840, 0xDC01}, {0xAC00}, {0xDC00}, {0xD840}}, 14},
        LanguageCase{"Cyrillic", {{0x0410}, {0x0451}}, 19},
        // e acute is in several Latin tables; the first of them wins.
        LanguageCase{"Latin", {{0x00E9}}, 3}, LanguageCase{"Thai", {{0x0E01}, {0x0E02}}, 21}));

TEST(FontLanguage, noMapGivesNoUnicodeMap)
{
    EXPECT_EQ(XPDFFontInfo::languageOfMappings({}), 25);
    XPDFFontInfo noCore("F1", "X", nullptr, 0);
    EXPECT_EQ(noCore.getFontLanguage(), 25);
    EXPECT_EQ(noCore.fontLanguage(), 25);
}

TEST(FontInfo, spaceWidthCacheKeepsTheSmallestAdvance)
{
    XPDFFontInfo proportional("F1", "X", nullptr, 0);
    EXPECT_DOUBLE_EQ(proportional.defaultSpaceWidth(), 0.5);
    EXPECT_DOUBLE_EQ(proportional.widthOfSpace(0.3), 0.3);
    EXPECT_DOUBLE_EQ(proportional.widthOfSpace(0.4), 0.3);
    EXPECT_DOUBLE_EQ(proportional.widthOfSpace(0.0), 0.3);
    EXPECT_DOUBLE_EQ(proportional.widthOfSpace(-1.0), 0.3);
    XPDFFontInfo fixed("F2", "X", nullptr, kFixed);
    EXPECT_DOUBLE_EQ(fixed.widthOfSpace(0.0), 1.0);
}

// --- Fonts read from a PDF by the core ---

std::string fontTestPdf()
{
    testpdf::Builder b;
    int catalog = b.reserve();
    int pages = b.reserve();
    int contents = b.addStream("", "BT /F1 12 Tf 72 700 Td (Hi) Tj ET");
    const std::string bbox = "/FontBBox [0 -200 1000 900] /ItalicAngle 0 /CapHeight 700 /StemV 80";
    int helvetica = b.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    int timesBold = b.add("<< /Type /Font /Subtype /Type1 /BaseFont /Times-Bold >>");
    int arialBold =
        b.add("<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Arial-BoldMT /FirstChar 32 "
              "/LastChar 33 /Widths [278 333] /Encoding /WinAnsiEncoding /FontDescriptor << /Type "
              "/FontDescriptor /FontName /ABCDEF+Arial-BoldMT /Flags 32 " +
              bbox + " /Ascent 905 /Descent -212 >> >>");
    auto cidFont = [&](const std::string& baseFont, const std::string& toUnicode) {
        int cmap = b.addStream(
            "", "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                "/CMapName /Test def /CMapType 2 def\n"
                "1 begincodespacerange <0000> <FFFF> endcodespacerange\n" +
                    toUnicode + "endcmap CMapName currentdict /CMap defineresource pop end end\n");
        return b.add("<< /Type /Font /Subtype /Type0 /BaseFont /" + baseFont +
                     " /Encoding /Identity-H /DescendantFonts [<< /Type /Font /Subtype "
                     "/CIDFontType2 /BaseFont /" +
                     baseFont +
                     " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 "
                     ">> /DW 1000 /FontDescriptor << /Type /FontDescriptor /FontName /" +
                     baseFont + " /Flags 4 " + bbox +
                     " /Ascent 880 /Descent -120 >> >>] "
                     "/ToUnicode " +
                     std::to_string(cmap) + " 0 R >>");
    };
    int chinese =
        cidFont("ABCDEF+FooGothic-Regular",
                "3 beginbfchar\n<0001> <4E00>\n<0002> <4E8C>\n<0003> <4E09>\nendbfchar\n");
    int korean = cidFont("KoreanSansX", "2 beginbfchar\n<0001> <AC00>\n<0002> <AC01>\nendbfchar\n");
    int noBaseFont =
        b.add("<< /Type /Font /Subtype /Type1 /FirstChar 32 /LastChar 33 /Widths [0 600] "
              "/FontDescriptor << /Type /FontDescriptor /FontName /Qwerty-Mono "
              "/Flags 34 " +
              bbox + " /Ascent 800 /Descent -200 >> >>");
    // Fonts get two different widths: the core marks a font whose widths are all equal as
    // fixed pitch.
    auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
    std::string fonts = "/F1 " + ref(helvetica) + " /F2 " + ref(timesBold) + " /F3 " +
                        ref(arialBold) + " /F4 " + ref(chinese) + " /F5 " + ref(korean) + " /F6 " +
                        ref(noBaseFont) +
                        // Fonts written directly in the resource dictionary have no reference.
                        " /F7 << /Type /Font /Subtype /Type1 /BaseFont /Arial-2 >>"
                        " /F8 << /Type /Font /Subtype /Type1 /BaseFont /Zyx-BoldItalic "
                        "/FirstChar 32 /LastChar 33 /Widths [250 600] /FontDescriptor << /Type "
                        "/FontDescriptor /FontName /Zyx-BoldItalic /Flags 32 " +
                        bbox + " /Ascent 800 /Descent -200 >> >>";
    int page = b.add("<< /Type /Page /Parent " + ref(pages) +
                     " /MediaBox [0 0 612 792] /Resources << /Font << " + fonts +
                     " >> >> /Contents " + ref(contents) + " >>");
    b.set(pages, "<< /Type /Pages /Kids [" + ref(page) + "] /Count 1 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " >>");
    return b.build(catalog);
}

struct CoreFontExpectation
{
    const char* tag;
    const char* name;
    const char* replaceName;
};

class CoreFontIdentificationTest : public FontIdentificationTest
{
protected:
    void SetUp() override
    {
        FontIdentificationTest::SetUp();
        document_ = testpdf::open(testpdf::writeFile("font-identification.pdf", fontTestPdf()));
        ASSERT_TRUE(document_->isOk());
    }

    // A fresh set of core font objects, as a form with its own resources makes at each use.
    // Fonts written directly in the resource dictionary get one made-up reference, shared
    // on purpose: the core's made-up references can collide.
    std::map<std::string, std::shared_ptr<GfxFont>> loadFonts()
    {
        std::map<std::string, std::shared_ptr<GfxFont>> fonts;
        Page* page = document_->pageAtIndex(1);
        Object fontDict = page->getResourceDict()->lookup("Font");
        Dict* dict = fontDict.getDict();
        for (int i = 0; i < dict->getLength(); ++i) {
            const char* tag = dict->getKey(i);
            const Object& reference = dict->lookupNF(tag);
            Ref ref = reference.isRef() ? reference.getRef() : Ref{999, 100000};
            Object font = dict->lookup(tag);
            fonts[tag] =
                GfxFont::makeFont(document_->pdfDoc()->getXRef(), tag, ref, font.getDict());
        }
        return fonts;
    }

    std::unique_ptr<XPDFDocument> document_;
};

const CoreFontExpectation kCoreFonts[] = {
    // Helvetica: not installed, serif cleared by name, generic sans.
    {"F1", "Helvetica", "Arial"},
    // "Times Bold" from the catalogue; installed lookup finds "Times New Roman" by "Times".
    {"F2", "Times Bold", "Times New Roman"},
    {"F3", "Arial BoldMT", "Arial"},
    // Chinese map, sans, not installed: Arial, then the installed Simplified Chinese sans.
    {"F4", "FooGothic Regular", "Microsoft YaHei"},
    // Korean map, but no Korean family installed.
    {"F5", "KoreanSansX", "Microsoft JhengHei"},
    // No BaseFont: the descriptor's name; monospace and serif.
    {"F6", "Qwerty Mono", "Courier New"},
    {"F7", "Arial", "Arial"},
    {"F8", "Zyx BoldItalic", "Arial"},
};

TEST_F(CoreFontIdentificationTest, identifiesFontsReadFromAPdf)
{
    auto dict = loadFonts();
    XPDFFontIdentifier identifier;
    for (const CoreFontExpectation& expected : kCoreFonts) {
        std::shared_ptr<GfxFont> core = dict.at(expected.tag);
        ASSERT_TRUE(core) << expected.tag;
        XPDFFontInfo font(core);
        EXPECT_EQ(textOf(font.tag()), expected.tag);
        identifier.identify(&font);
        EXPECT_EQ(textOf(font.name()), expected.name) << expected.tag;
        EXPECT_EQ(textOf(font.replaceName()), expected.replaceName) << expected.tag;
    }
}

TEST_F(CoreFontIdentificationTest, readsTheCoreFontsFields)
{
    auto dict = loadFonts();
    XPDFFontIdentifier identifier;

    XPDFFontInfo arial(dict.at("F3"));
    EXPECT_EQ(textOf(arial.name()), "ABCDEF+Arial-BoldMT");
    EXPECT_EQ(textOf(arial.embeddedName()), "ABCDEF+Arial-BoldMT");
    EXPECT_EQ(arial.flags(), 32);
    EXPECT_NEAR(arial.ascent(), 0.905, 1e-9);
    EXPECT_NEAR(arial.descent(), -0.212, 1e-9);
    EXPECT_EQ(arial.writingMode(), 0);
    EXPECT_NEAR(arial.defaultSpaceWidth(), 0.278, 1e-9);
    identifier.identify(&arial);
    // Found installed: the flags are not touched.
    EXPECT_EQ(arial.flags(), 32);

    XPDFFontInfo helvetica(dict.at("F1"));
    identifier.identify(&helvetica);
    EXPECT_EQ(helvetica.flags() & (kSerif | kFixed), 0);

    // A composite font's space width follows the pitch; its language comes from ToUnicode.
    XPDFFontInfo chinese(dict.at("F4"));
    EXPECT_EQ(chinese.getFontLanguage(), 14);
    EXPECT_DOUBLE_EQ(chinese.defaultSpaceWidth(), 0.5);

    // The space width of 0 is no width: the identified fixed pitch gives 1.0.
    XPDFFontInfo mono(dict.at("F6"));
    identifier.identify(&mono);
    EXPECT_EQ(mono.flags(), 34 | kFixed);
    EXPECT_DOUBLE_EQ(mono.defaultSpaceWidth(), 1.0);

    XPDFFontInfo zyx(dict.at("F8"));
    identifier.identify(&zyx);
    EXPECT_EQ(zyx.flags(), 32 | kBold | kItalic);
}

TEST_F(CoreFontIdentificationTest, rememberedResultsServeRecreatedFonts)
{
    XPDFFontIdentifier identifier;
    auto first = loadFonts();
    for (const CoreFontExpectation& expected : kCoreFonts) {
        XPDFFontInfo font(first.at(expected.tag));
        identifier.identify(&font);
    }
    size_t remembered = identifier.rememberedCount();
    // F1 to F6, and one entry for the two fonts that share a made-up reference.
    EXPECT_EQ(remembered, 7u);

    // The same fonts made again (new core objects): same answers, nothing new remembered.
    auto second = loadFonts();
    for (const CoreFontExpectation& expected : kCoreFonts) {
        std::shared_ptr<GfxFont> core = second.at(expected.tag);
        ASSERT_NE(core.get(), first.at(expected.tag).get());
        XPDFFontInfo font(core);
        identifier.identify(&font);
        EXPECT_EQ(textOf(font.name()), expected.name) << expected.tag;
        EXPECT_EQ(textOf(font.replaceName()), expected.replaceName) << expected.tag;
    }
    EXPECT_EQ(identifier.rememberedCount(), remembered);

    // The remembered language is handed on too.
    XPDFFontInfo chinese(second.at("F4"));
    identifier.identify(&chinese);
    EXPECT_EQ(chinese.fontLanguage(), 14);
}

} // namespace
