// Glyph events: positions, advances, code-point clean-up and the drop rules, each checked on
// a small hand-written page against values worked out from the text operators.
#include <gtest/gtest.h>

#include <cstring>

#include "TestPdf.h"
#include "pdfscan/XPDFUnicode.h"

using testpdf::Glyph;
using testpdf::Recorder;

namespace
{
// F1: every code 32..126 is 500 units wide, so a glyph at size 10 advances 5.
const std::string kFontResources = "/Font << /F1 " + testpdf::simpleFont("Arial", 500) + " >>";

// Wraps content in a one-page document, scans it and returns a copy of the delivered glyphs. The
// status is checked with EXPECT rather than ASSERT, so a failing scan still returns whatever
// arrived for the caller to compare.
std::vector<Glyph> scanContent(const std::string& content,
                               const std::string& resources = kFontResources,
                               const std::string& pageExtra = std::string(),
                               const std::string& catalogExtra = std::string())
{
    // The pool drains everything autoreleased during the scan before returning. The returned
    // vector is a plain copy that does not depend on it.
    KSAutoReleasePoolScope pool;
    Recorder recorder;
    std::string pdf = testpdf::onePage(content, resources, pageExtra, catalogExtra);
    int status = testpdf::scanBytes("text.pdf", pdf, recorder);
    EXPECT_EQ(status, XPDFScanner::kStatusFinished);
    return recorder.glyphs;
}

// One expected glyph: its UTF-8 text, its origin in page space and dx, the advance along the line
// before the text matrix and CTM are applied.
struct ExpectedGlyph
{
    const char* text;
    double x;
    double y;
    // dx stays in unscaled text units. With Tm scaling by 10 and size 1, a glyph moves the origin
    // 5 in page space but reports dx 0.5.
    float dx;
};

// Compares counts first; a size mismatch returns from this helper only, and the calling test goes
// on to its next case. Positions use a tolerance of 1e-6 and the float dx uses 1e-5.
void expectGlyphs(const std::vector<Glyph>& got, const std::vector<ExpectedGlyph>& want,
                  const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].text, want[i].text) << what << " glyph " << i;
        EXPECT_NEAR(got[i].x, want[i].x, 1e-6) << what << " glyph " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-6) << what << " glyph " << i;
        EXPECT_NEAR(got[i].dx, want[i].dx, 1e-5) << what << " glyph " << i;
    }
}
} // namespace

// FixUnusualUnicodeMap rewrites the array and its count in place. A sequence folds only when it is
// exactly one of the listed sets in that order: tab, CR, space, NBSP becomes one space, and
// hyphen, soft hyphen, U+2010 becomes U+2010. Reordered, partial or other input is left as is.
TEST(XPDFUnicodeTest, FixUnusualUnicodeMapFoldsWhiteSpaceAndHyphenSets)
{
    struct Case
    {
        std::vector<uint32_t> in;
        std::vector<uint32_t> out;
    };
    const std::vector<Case> cases = {
        {{0x09, 0x0D, 0x20, 0xA0}, {0x20}},
        {{0x2D, 0xAD, 0x2010}, {0x2010}},
        {{0x0D, 0x09, 0x20, 0xA0}, {0x0D, 0x09, 0x20, 0xA0}}, // another order is kept
        {{0x2D, 0xAD}, {0x2D, 0xAD}},
        {{0x41}, {0x41}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> points = c.in;
        int32_t count = static_cast<int32_t>(points.size());
        FixUnusualUnicodeMap(points.data(), &count);
        // The count may shrink, for example 4 to 1, so the vector is cut to what the call reports.
        points.resize(count);
        EXPECT_EQ(points, c.out);
    }
}

// Input values may be UTF-16 units or full code points: 0x1F600 converts as is, and the pair D83D
// DE00 gives the same four bytes. FEFF, F900, FE30 and FFF5 are dropped here, and a radical next
// to an ideograph is dropped too. A broken surrogate, a value above 0x10FFFF or output beyond
// capacity returns 0 and never a truncated result.
TEST(XPDFUnicodeTest, UTF16ToUTF8Conversion)
{
    struct Case
    {
        std::vector<uint32_t> in;
        int32_t capacity;
        const char* out; // null: the conversion fails
    };
    const std::vector<Case> cases = {
        {{0x41}, 16, "A"},
        {{0xE9}, 16, "\xC3\xA9"},
        {{0x4EBA}, 16, "\xE4\xBA\xBA"},
        {{0x1F600}, 16, "\xF0\x9F\x98\x80"},
        {{0xD83D, 0xDE00}, 16, "\xF0\x9F\x98\x80"}, // surrogate pair
        {{0xFEFF, 0x41}, 16, "A"},
        {{0x2F08, 0x4EBA}, 16, "\xE4\xBA\xBA"}, // radical beside its ideograph is skipped
        {{0x2F08}, 16, "\xE2\xBC\x88"},         // alone it is the text
        {{0xF900, 0x41}, 16, "A"},
        {{0xFE30, 0x41}, 16, "A"},
        {{0x41, 0xFFF5}, 16, "A"},
        {{0xD83D}, 16, nullptr}, // high surrogate without its low half
        {{0xD83D, 0x41}, 16, nullptr},
        {{0xDE00}, 16, nullptr}, // lone low surrogate: not UTF-8, dropped
        {{0x41, 0xDE00}, 16, nullptr},
        {{0x110000}, 16, nullptr},
        {{0x41, 0x42, 0x43}, 2, nullptr}, // does not fit
        {{0x4EBA}, 3, "\xE4\xBA\xBA"},
    };
    for (const Case& c : cases) {
        // The buffer is one byte larger than the largest capacity used, 16, and zeroed, so the
        // 16-byte cases never write past it.
        char buffer[17] = {0};
        int32_t n =
            XPDFUTF162UTF8(c.in.data(), static_cast<int32_t>(c.in.size()), buffer, c.capacity);
        if (!c.out) {
            EXPECT_EQ(n, 0) << "first code point " << std::hex << c.in[0];
        } else {
            EXPECT_EQ(std::string(buffer, n), c.out) << "first code point " << std::hex << c.in[0];
        }
    }
    char buffer[4];
    const uint32_t a = 0x41;
    // A null input, a null output, a negative count and a zero capacity each give 0.
    EXPECT_EQ(XPDFUTF162UTF8(nullptr, 1, buffer, 4), 0);
    EXPECT_EQ(XPDFUTF162UTF8(&a, 1, nullptr, 4), 0);
    EXPECT_EQ(XPDFUTF162UTF8(&a, -1, buffer, 4), 0);
    EXPECT_EQ(XPDFUTF162UTF8(&a, 1, buffer, 0), 0);
}

// XPDFCleanUTF8 works in place and returns the new length. Tab, LF and CR become spaces and other
// bytes below 0x20 are removed. A lead byte that lacks its continuation bytes is removed, while
// stray continuation bytes, 0x7F and 0xFF stay.
TEST(XPDFUnicodeTest, CleanUTF8)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const std::vector<Case> cases = {
        {"a\tb\nc\rd", "a b c d"},
        {"\x01"
         "A\x1F",
         "A"},
        {"\xC3\xA9", "\xC3\xA9"},
        {"\xC3"
         "A",
         "A"}, // lead byte without its continuation byte
        {"\xE4\xBA"
         "A",
         "\xBA"
         "A"}, // the lead goes, the stray continuation byte stays
        {"\x80\x7F\xFF", "\x80\x7F\xFF"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        char buffer[32] = {0};
        std::strcpy(buffer, c.in);
        int32_t n = XPDFCleanUTF8(buffer);
        EXPECT_EQ(std::string(buffer, n), c.out);
        // The cleaned text must be NUL-terminated at its new length, not at the old one.
        EXPECT_EQ(buffer[n], 0);
    }
}

// Worked advances at size 10, where F1 gives 5. Tc 2 and Tz 50 give (5 + 2) x 0.5 = 3.5 for A, and
// the space adds Tw 3 for (5 + 2 + 3) x 0.5 = 5. The TJ number -500 moves 500/1000 x 10 = 5, so B
// starts at 72 + 5 + 5 = 82.
TEST(XPDFTextEventTest, PositionModelFollowsTheTextOperators)
{
    struct Case
    {
        const char* what;
        std::string content;
        std::vector<ExpectedGlyph> glyphs;
    };
    // Other traces: " sets Tw 1 and Tc 2, so C's dx is 5 + 2 = 7, with no Tw since C is not byte
    // 32. Under cm scale 2, B moves 10 in page space while dx stays 5. Tz -100 makes A and B
    // advance -5 each, so C starts at 72 - 10 = 62 with both dropped.
    const std::vector<Case> cases = {
        {"TJ number moves along the line",
         "BT /F1 10 Tf 72 700 Td [(A) -500 (B)] TJ ET",
         {{"A", 72, 700, 5}, {"B", 82, 700, 5}}},
        {"Tc, Tw and Tz scale the advance; Tw only after byte 32",
         "BT /F1 10 Tf 2 Tc 3 Tw 50 Tz 100 600 Td (A B) Tj ET",
         {{"A", 100, 600, 3.5f}, {" ", 103.5, 600, 5}, {"B", 108.5, 600, 3.5f}}},
        {"' and \" move to the next line; \" sets Tw and Tc",
         "BT /F1 10 Tf 14 TL 50 500 Td (A) Tj (B) ' 1 2 (C) \" ET",
         {{"A", 50, 500, 5}, {"B", 50, 486, 5}, {"C", 50, 472, 7}}},
        {"TD sets the leading used by T*",
         "BT /F1 10 Tf 50 500 Td 0 -12 TD (A) Tj T* (B) Tj ET",
         {{"A", 50, 488, 5}, {"B", 50, 476, 5}}},
        {"Td after a string moves from the line start",
         "BT /F1 10 Tf 100 100 Td (AB) Tj 0 -20 Td (C) Tj ET",
         {{"A", 100, 100, 5}, {"B", 105, 100, 5}, {"C", 100, 80, 5}}},
        {"Q restores the line position saved by q",
         "BT /F1 10 Tf 100 100 Td q 50 0 Td (A) Tj Q 10 0 Td (B) Tj ET",
         {{"A", 150, 100, 5}, {"B", 110, 100, 5}}},
        {"Tm scales the line",
         "BT /F1 1 Tf 10 0 0 10 200 300 Tm (AB) Tj ET",
         {{"A", 200, 300, 0.5f}, {"B", 205, 300, 0.5f}}},
        {"rotated text matrix",
         "BT /F1 10 Tf 0 1 -1 0 300 400 Tm (AB) Tj ET",
         {{"A", 300, 400, 5}, {"B", 300, 405, 5}}},
        {"cm applies to the text",
         "2 0 0 2 10 10 cm BT /F1 10 Tf 5 5 Td (AB) Tj ET",
         {{"A", 20, 20, 5}, {"B", 30, 20, 5}}},
        {"a negative advance is dropped but still moves the pen",
         "BT /F1 10 Tf 72 700 Td -100 Tz (AB) Tj 100 Tz (C) Tj ET",
         {{"C", 62, 700, 5}}},
        {"Ts does not move the origin",
         "BT /F1 10 Tf 72 700 Td 5 Ts (AB) Tj ET",
         {{"A", 72, 700, 5}, {"B", 77, 700, 5}}},
        {"render modes 3 and 7 are delivered",
         "BT /F1 10 Tf 72 700 Td 3 Tr (A) Tj 7 Tr (B) Tj ET",
         {{"A", 72, 700, 5}, {"B", 77, 700, 5}}},
        {"no font: nothing shown", "BT 72 700 Td (A) Tj ET", {}},
    };
    for (const Case& c : cases) {
        expectGlyphs(scanContent(c.content), c.glyphs, c.what);
    }
}

// Tz 50 halves the 5-unit width to 2.5 for every glyph, the space included, while the space's dx
// is (5 + 2 + 3) x 0.5 = 5. C starts after B's 3.5 plus the TJ shift 400/1000 x 10 x 0.5 = 2,
// which shows the TJ number is scaled by Tz as well.
TEST(XPDFTextEventTest, AGlyphsWidthLeavesOutSpacingAndKerning)
{
    // Tz scales the width; Tc, Tw and TJ numbers move the pen only.
    auto glyphs = scanContent("BT /F1 10 Tf 2 Tc 3 Tw 50 Tz 100 600 Td [(A B) -400 (C)] TJ ET");
    ASSERT_EQ(glyphs.size(), 4u);
    for (const auto& glyph : glyphs) {
        EXPECT_DOUBLE_EQ(glyph.width, 2.5) << glyph.text;
    }
    EXPECT_FLOAT_EQ(glyphs[1].dx, 5);
    EXPECT_DOUBLE_EQ(glyphs[3].x, 108.5 + 3.5 + 2);
}

TEST(XPDFTextEventTest, StateFieldsTravelWithTheGlyph)
{
    // 80 Tz arrives as horizScaling 0.8, and the red fill 1 arrives as 65536, so colour components
    // are scaled by 65536. Page content has formDepth 0 and formOpacity 1.
    auto glyphs = scanContent("BT /F1 12 Tf 72 700 Td 80 Tz 3 Tr 1 0 0 rg (A) Tj ET");
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].fontSize, 12);
    EXPECT_DOUBLE_EQ(glyphs[0].horizScaling, 0.8);
    EXPECT_EQ(glyphs[0].render, 3);
    EXPECT_EQ(glyphs[0].rgb[0], 65536);
    EXPECT_EQ(glyphs[0].rgb[1], 0);
    EXPECT_EQ(glyphs[0].rgb[2], 0);
    EXPECT_EQ(glyphs[0].fontTag, "F1");
    EXPECT_EQ(glyphs[0].formOpacity, 1.0f);
    EXPECT_EQ(glyphs[0].formDepth, 0);
}

// At size 10 the widths give advances of 6, 9 and 4, and the Flags values 32 and 33 differ only in
// the fixed-pitch bit. In the first case CID 2 is not delivered and moves the pen by A's 6, not by
// its own 9: 72 + 6 + 6 = 84.
TEST(XPDFTextEventTest, UnmappedGlyphsAdvanceByTheLastAdvance)
{
    // Composite fonts with CIDs 1, 2, 3 of widths 600, 900, 400; the ToUnicode map gives
    // CID 1 "A" and CID 3 "C", CID 2 has no Unicode.
    std::string cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                       "/CMapName /Test def\n1 begincodespacerange <0000> <FFFF> "
                       "endcodespacerange\n2 beginbfchar\n<0001> <0041>\n<0003> <0043>\n"
                       "endbfchar\nendcmap CMapName currentdict /CMap defineresource pop end end";
    testpdf::Builder b;
    int catalog = b.reserve();
    int pages = b.reserve();
    int toUnicode = b.addStream("", cmap);
    auto font = [&](const char* name, int flags) {
        int descendant = b.add(
            std::string("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /") + name +
            " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
            "/CIDToGIDMap /Identity /DW 1000 /W [1 [600 900 400]] /FontDescriptor << /Type "
            "/FontDescriptor /FontName /" +
            name + " /Flags " + std::to_string(flags) +
            " /FontBBox [0 -200 1000 800] /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight "
            "700 /StemV 80 >> >>");
        return b.add(std::string("<< /Type /Font /Subtype /Type0 /BaseFont /") + name +
                     " /Encoding /Identity-H /DescendantFonts [" + std::to_string(descendant) +
                     " 0 R] /ToUnicode " + std::to_string(toUnicode) + " 0 R >>");
    };
    int proportional = font("Arial", 32);
    int fixedPitch = font("CourierNewPSMT", 33);
    std::string resources = "/Font << /P " + std::to_string(proportional) + " 0 R /M " +
                            std::to_string(fixedPitch) + " 0 R >>";
    struct Case
    {
        const char* what;
        const char* content;
        std::vector<ExpectedGlyph> glyphs;
    };
    const std::vector<Case> cases = {
        {"middle glyph takes the first glyph's advance",
         "BT /P 10 Tf 72 700 Td <000100020003> Tj ET",
         {{"A", 72, 700, 6}, {"C", 84, 700, 4}}},
        {"first glyph of a proportional font: half an em plus Tc",
         "BT /P 10 Tf 1 Tc 72 700 Td <00020001> Tj ET",
         {{"A", 78, 700, 7}}},
        {"first glyph of a fixed-pitch font: one em",
         "BT /M 10 Tf 72 700 Td <00020001> Tj ET",
         {{"A", 82, 700, 6}}},
        {"the last advance lives for one string",
         "BT /P 10 Tf 72 700 Td <0001> Tj <0002> Tj <0003> Tj ET",
         {{"A", 72, 700, 6}, {"C", 83, 700, 4}}},
    };
    for (const Case& c : cases) {
        // Each case copies the shared builder, so its content and page objects never leak into the
        // next case while the reserved catalog and page-tree numbers stay valid.
        testpdf::Builder page = b;
        int contents = page.addStream("", c.content);
        int pageObject = page.add("<< /Type /Page /Parent " + std::to_string(pages) +
                                  " 0 R /MediaBox [0 0 612 792] /Resources << " + resources +
                                  " >> /Contents " + std::to_string(contents) + " 0 R >>");
        page.set(pages,
                 "<< /Type /Pages /Kids [" + std::to_string(pageObject) + " 0 R] /Count 1 >>");
        page.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
        KSAutoReleasePoolScope pool;
        Recorder recorder;
        ASSERT_EQ(testpdf::scanBytes("unmapped.pdf", page.build(catalog), recorder),
                  XPDFScanner::kStatusFinished);
        expectGlyphs(recorder.glyphs, c.glyphs, c.what);
    }
}

// Trace with every advance 5: A folds to one space, B to U+2010, C keeps only the ideograph, D is
// the lone radical, E's control code is removed to an empty text, and F's LF becomes a space.
TEST(XPDFTextEventTest, ToUnicodeSequencesAreCleanedUp)
{
    // Codes 0x41.. map through a ToUnicode CMap to unusual sequences.
    std::string cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                       "/CMapName /Test def\n1 begincodespacerange <00> <FF> endcodespacerange\n"
                       "10 beginbfchar\n"
                       "<41> <0009000D002000A0>\n"
                       "<42> <002D00AD2010>\n"
                       "<43> <2F084EBA>\n"
                       "<44> <2F08>\n"
                       "<45> <0001>\n"
                       "<46> <000A>\n"
                       "<47> <DC00>\n"
                       "<48> <D83DDE00>\n"
                       "<49> <4EBA4EBA4EBA4EBA4EBA4EBA>\n"
                       "<4A> <4EBA4EBA4EBA4EBA4EBA0041>\n"
                       "endbfchar\nendcmap CMapName currentdict /CMap defineresource pop end end";
    testpdf::Builder b;
    int catalog = b.reserve();
    int pages = b.reserve();
    int toUnicode = b.addStream("", cmap);
    // The last argument adds the ToUnicode reference to F1's dictionary, so every code is looked
    // up in this map first.
    int font = b.add(
        testpdf::simpleFont("Arial", 500, 32, "/ToUnicode " + std::to_string(toUnicode) + " 0 R"));
    int contents = b.addStream("", "BT /F1 10 Tf 72 700 Td (ABCDEFGHIJ) Tj ET");
    int page =
        b.add("<< /Type /Page /Parent " + std::to_string(pages) +
              " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 " + std::to_string(font) +
              " 0 R >> >> /Contents " + std::to_string(contents) + " 0 R >>");
    b.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");

    KSAutoReleasePoolScope pool;
    Recorder recorder;
    ASSERT_EQ(testpdf::scanBytes("tounicode.pdf", b.build(catalog), recorder),
              XPDFScanner::kStatusFinished);
    // G (a lone low surrogate) is dropped; so is I, whose six ideographs need 18 bytes,
    // while J needs exactly 16 and arrives.
    std::vector<ExpectedGlyph> want = {
        {" ", 72, 700, 5},
        {"\xE2\x80\x90", 77, 700, 5},
        {"\xE4\xBA\xBA", 82, 700, 5},
        {"\xE2\xBC\x88", 87, 700, 5},
        {"", 92, 700, 5},
        {" ", 97, 700, 5},
        {"\xF0\x9F\x98\x80", 107, 700, 5},
        {"\xE4\xBA\xBA\xE4\xBA\xBA\xE4\xBA\xBA\xE4\xBA\xBA\xE4\xBA\xBA"
         "A",
         117, 700, 5},
    };
    expectGlyphs(recorder.glyphs, want, "ToUnicode");
}

// The scanner hands each glyph's text to the delegate and lets go of it after the call: a
// text the delegate keeps must keep its value while later glyphs arrive.
TEST(XPDFTextEventTest, TextsTheDelegateKeepsStayUnchanged)
{
    // Checks glyphs.size() after the base call, so it already counts the current glyph and retains
    // the 1st, 3rd and 5th texts. If the scanner reused or changed a text after the call, the kept
    // values would no longer read A, C and E.
    class Keeper : public Recorder
    {
    public:
        std::vector<KSRef<KSString>> kept;
        void didScanText(XPDFScanner* scanner, const XPDFTextEvent* e, KSString* text, float dx,
                         float dy) override
        {
            Recorder::didScanText(scanner, e, text, dx, dy);
            if (glyphs.size() % 2 == 1) {
                kept.push_back(KSRef<KSString>::retain(text));
            }
        }
    };
    KSAutoReleasePoolScope pool;
    Keeper keeper;
    ASSERT_EQ(testpdf::scanBytes(
                  "keep.pdf",
                  testpdf::onePage("BT /F1 10 Tf 72 700 Td (ABCDE) Tj ET", kFontResources), keeper),
              XPDFScanner::kStatusFinished);
    ASSERT_EQ(keeper.glyphs.size(), 5u);
    std::string delivered;
    for (const Glyph& glyph : keeper.glyphs) {
        delivered += glyph.text;
    }
    EXPECT_EQ(delivered, "ABCDE");
    ASSERT_EQ(keeper.kept.size(), 3u);
    EXPECT_EQ(keeper.kept[0]->stdString(), "A");
    EXPECT_EQ(keeper.kept[1]->stdString(), "C");
    EXPECT_EQ(keeper.kept[2]->stdString(), "E");
}

// The enclosed glyphs become one glyph carrying the ActualText. It sits at the first glyph's
// origin, its dx is the sum of their advances, and its width runs from that origin to the end of
// the last glyph's width.
TEST(XPDFTextEventTest, ActualTextReplacesTheGlyphsItEnclosesOnce)
{
    struct Case
    {
        const char* what;
        const char* content;
        std::vector<ExpectedGlyph> glyphs;
        double firstWidth;
    };
    // Glyphs advance 5 at size 10; "Tc 1" adds 1 to each advance but not to the width.
    const std::vector<Case> cases = {
        {"PDFDocEncoding, one glyph", "/Span << /ActualText (fi) >> BDC (X) Tj EMC (Y) Tj",
         {{"fi", 72, 700, 5}, {"Y", 77, 700, 5}},
         5},
        {"UTF-16BE over a spaced word",
         "1 Tc /Span << /ActualText <FEFF00C400E4> >> BDC (AB) Tj EMC (C) Tj",
         {{"\xC3\x84\xC3\xA4", 72, 700, 12}, {"C", 84, 700, 6}},
         11},
        {"longer than one glyph holds",
         "/Span << /ActualText (Twenty characters!!) >> BDC (T) Tj EMC",
         {{"Twenty characters!!", 72, 700, 5}},
         5},
        {"a span inside a span is part of it",
         "/Span << /ActualText (ab) >> BDC (A) Tj /Span << /ActualText (z) >> BDC (B) Tj EMC "
         "EMC",
         {{"ab", 72, 700, 10}},
         10},
        {"an empty text hides its glyphs", "/Span << /ActualText () >> BDC (-) Tj EMC (D) Tj",
         {{"D", 77, 700, 5}},
         5},
        {"a span without glyphs gives nothing", "/Span << /ActualText (x) >> BDC EMC (E) Tj",
         {{"E", 72, 700, 5}},
         5},
    };
    for (const Case& c : cases) {
        auto glyphs = scanContent(std::string("BT /F1 10 Tf 72 700 Td ") + c.content + " ET");
        expectGlyphs(glyphs, c.glyphs, c.what);
        // An empty result has no first glyph to check, and no case here produces one.
        if (!glyphs.empty()) {
            EXPECT_DOUBLE_EQ(glyphs[0].width, c.firstWidth) << c.what;
        }
    }
}

// Six form draws give five glyphs, because the zero-opacity draw is dropped. fillOpacity is the ca
// in force inside the form: 0.5 inside plain Fm0 and 1 inside the groups. formDepth counts
// nesting, so Fm0 painted by Fm2 is at depth 2 and reports the innermost name Fm0.
TEST(XPDFTextEventTest, FormOpacityFollowsNestedForms)
{
    // Fm0: plain form; Fm1: transparency group; Fm2: group painting Fm0 inside it.
    auto form = [](const char* text, const char* extra) {
        // Each form shows one glyph at the same place, so glyphs are told apart only by their text
        // and by the opacity and form fields.
        std::string content = std::string("BT /F1 10 Tf 72 700 Td (") + text + ") Tj ET";
        return std::string("<< /Type /XObject /Subtype /Form /BBox [0 0 612 792] ") + extra +
               " /Resources << " + kFontResources + " >> /Length " +
               std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
    };
    testpdf::Builder b;
    int catalog = b.reserve();
    int pages = b.reserve();
    int fm0 = b.add(form("P", ""));
    int fm1 = b.add(form("G", "/Group << /S /Transparency >>"));
    std::string nestedContent = "/Fm0 Do";
    int fm2 =
        b.add("<< /Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S "
              "/Transparency >> /Resources << /XObject << /Fm0 " +
              std::to_string(fm0) + " 0 R >> >> /Length " + std::to_string(nestedContent.size()) +
              " >>\nstream\n" + nestedContent + "\nendstream");
    std::string content = "q /Half gs /Fm0 Do Q q /Half gs /Fm1 Do Q q /Zero gs /Fm0 Do Q "
                          "q /Tiny gs /Fm1 Do Q /Fm2 Do /Fm0 Do";
    int contents = b.addStream("", content);
    int page =
        b.add("<< /Type /Page /Parent " + std::to_string(pages) +
              " 0 R /MediaBox [0 0 612 792] /Resources << /ExtGState << /Half << /ca 0.5 >> /Zero "
              "<< /ca 0 >> /Tiny << /ca 0.0125 >> >> /XObject << /Fm0 " +
              std::to_string(fm0) + " 0 R /Fm1 " + std::to_string(fm1) + " 0 R /Fm2 " +
              std::to_string(fm2) + " 0 R >> >> /Contents " + std::to_string(contents) + " 0 R >>");
    b.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");

    KSAutoReleasePoolScope pool;
    Recorder recorder;
    ASSERT_EQ(testpdf::scanBytes("forms.pdf", b.build(catalog), recorder),
              XPDFScanner::kStatusFinished);
    struct Want
    {
        const char* text;
        float formOpacity;
        double fillOpacity;
        const char* formName;
        int formDepth;
    };
    // Half/Fm0: 1 x 0.5; Half/Fm1: min(1, 0.8) x 0.5 = 0.4, with ca reset to 1 inside the
    // group; Zero/Fm0: 0, dropped; Tiny/Fm1: 0.8 x 0.0125 = 0.01, kept; Fm2/Fm0: 0.8 x 1, then
    // 0.8 x 1 again inside; the last Fm0 at full opacity.
    const std::vector<Want> want = {
        {"P", 0.5f, 0.5, "Fm0", 1}, {"G", 0.4f, 1.0, "Fm1", 1}, {"G", 0.01f, 1.0, "Fm1", 1},
        {"P", 0.8f, 1.0, "Fm0", 2}, {"P", 1.0f, 1.0, "Fm0", 1},
    };
    ASSERT_EQ(recorder.glyphs.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const Glyph& g = recorder.glyphs[i];
        EXPECT_EQ(g.text, want[i].text) << i;
        EXPECT_FLOAT_EQ(g.formOpacity, want[i].formOpacity) << i;
        EXPECT_DOUBLE_EQ(g.fillOpacity, want[i].fillOpacity) << i;
        EXPECT_EQ(g.formName, want[i].formName) << i;
        EXPECT_EQ(g.formDepth, want[i].formDepth) << i;
    }
}

TEST(XPDFTextEventTest, SoftMaskContentIsIgnoredAndHalvesTheFillOpacity)
{
    std::string maskContent = "BT /F1 10 Tf 72 700 Td (M) Tj ET";
    testpdf::Builder b;
    int catalog = b.reserve();
    int pages = b.reserve();
    int mask = b.add("<< /Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S "
                     "/Transparency /CS /DeviceGray >> /Resources << " +
                     kFontResources + " >> /Length " + std::to_string(maskContent.size()) +
                     " >>\nstream\n" + maskContent + "\nendstream");
    std::string content = "BT /F1 10 Tf 72 700 Td /GS gs (A) Tj ET "
                          "BT /F1 10 Tf 72 600 Td /GS2 gs (B) Tj ET";
    int contents = b.addStream("", content);
    int page = b.add("<< /Type /Page /Parent " + std::to_string(pages) +
                     " 0 R /MediaBox [0 0 612 792] /Resources << " + kFontResources +
                     " /ExtGState << /GS << /ca 0.6 /SMask << /Type /Mask /S /Luminosity /G " +
                     std::to_string(mask) +
                     " 0 R >> >> /GS2 << /ca 0.015 /SMask << /Type /Mask /S /Luminosity /G " +
                     std::to_string(mask) + " 0 R >> >> >> >> /Contents " +
                     std::to_string(contents) + " 0 R >>");
    b.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");

    KSAutoReleasePoolScope pool;
    Recorder recorder;
    ASSERT_EQ(testpdf::scanBytes("softmask.pdf", b.build(catalog), recorder),
              XPDFScanner::kStatusFinished);
    ASSERT_EQ(recorder.text(), "AB");
    EXPECT_DOUBLE_EQ(recorder.glyphs[0].fillOpacity, 0.3);
    EXPECT_DOUBLE_EQ(recorder.glyphs[1].fillOpacity, 0.0075);
}

// The default configuration lists the group under OFF, so everything inside oc1 is hidden. A, B, X
// and the TJ shift after X do not move the pen: C starts at 72, then 72 + 5 + 10 = 87 for D.
TEST(XPDFTextEventTest, HiddenOptionalContentShowsNothingAndDoesNotMove)
{
    testpdf::Builder b;
    int catalog = b.reserve();
    int pages = b.reserve();
    int ocg = b.add("<< /Type /OCG /Name (Hidden) >>");
    std::string content = "BT /F1 10 Tf 72 700 Td /OC /oc1 BDC (AB) Tj [(X) -1000] TJ EMC "
                          "[(C) -1000 (D)] TJ ET";
    int contents = b.addStream("", content);
    int page = b.add("<< /Type /Page /Parent " + std::to_string(pages) +
                     " 0 R /MediaBox [0 0 612 792] /Resources << " + kFontResources +
                     " /Properties << /oc1 " + std::to_string(ocg) + " 0 R >> >> /Contents " +
                     std::to_string(contents) + " 0 R >>");
    b.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) +
                       " 0 R /OCProperties << /OCGs [" + std::to_string(ocg) +
                       " 0 R] /D << /OFF [" + std::to_string(ocg) + " 0 R] >> >> >>");

    KSAutoReleasePoolScope pool;
    Recorder recorder;
    ASSERT_EQ(testpdf::scanBytes("hidden.pdf", b.build(catalog), recorder),
              XPDFScanner::kStatusFinished);
    expectGlyphs(recorder.glyphs, {{"C", 72, 700, 5}, {"D", 87, 700, 5}}, "hidden");
}

// Both glyph names point to one CharProc declaring 600. B still advances 800 x 0.001 x 10 = 8, so
// the Widths array sets the advance. The text comes from the glyph names assigned through
// Differences.
TEST(XPDFTextEventTest, Type3GlyphsUseWidthsAndGlyphNames)
{
    std::string proc = "600 0 d0";
    testpdf::Builder b;
    int catalog = b.reserve();
    int pages = b.reserve();
    int procA = b.addStream("", proc);
    int font = b.add("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix "
                     "[0.001 0 0 0.001 0 0] /CharProcs << /A " +
                     std::to_string(procA) + " 0 R /B " + std::to_string(procA) +
                     " 0 R >> /Encoding << /Type /Encoding /Differences [65 /A /B] >> "
                     "/FirstChar 65 /LastChar 66 /Widths [600 800] /Resources << >> >>");
    int contents = b.addStream("", "BT /T3 10 Tf 72 700 Td (AB) Tj ET");
    int page =
        b.add("<< /Type /Page /Parent " + std::to_string(pages) +
              " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /T3 " + std::to_string(font) +
              " 0 R >> >> /Contents " + std::to_string(contents) + " 0 R >>");
    b.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");

    KSAutoReleasePoolScope pool;
    Recorder recorder;
    ASSERT_EQ(testpdf::scanBytes("type3.pdf", b.build(catalog), recorder),
              XPDFScanner::kStatusFinished);
    expectGlyphs(recorder.glyphs, {{"A", 72, 700, 6}, {"B", 78, 700, 8}}, "Type 3");
}

// The predefined UCS2 encoding maps each two-byte code to its character. With DW 1000 at size 12,
// each glyph advances 12, so the second starts at 84.
TEST(XPDFTextEventTest, CJKFontThroughAPredefinedCMap)
{
    // Needs the character maps the configuration file points the core to.
    testpdf::Builder b;
    int catalog = b.reserve();
    int pages = b.reserve();
    int descendant = b.add(
        "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /STSong-Light /CIDSystemInfo << "
        "/Registry (Adobe) /Ordering (GB1) /Supplement 4 >> /DW 1000 /FontDescriptor << /Type "
        "/FontDescriptor /FontName /STSong-Light /Flags 6 /FontBBox [0 -200 1000 800] "
        "/ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >> >>");
    int font = b.add("<< /Type /Font /Subtype /Type0 /BaseFont /STSong-Light /Encoding "
                     "/UniGB-UCS2-H /DescendantFonts [" +
                     std::to_string(descendant) + " 0 R] >>");
    int contents = b.addStream("", "BT /C1 12 Tf 72 700 Td <4EBA5927> Tj ET");
    int page =
        b.add("<< /Type /Page /Parent " + std::to_string(pages) +
              " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /C1 " + std::to_string(font) +
              " 0 R >> >> /Contents " + std::to_string(contents) + " 0 R >>");
    b.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");

    KSAutoReleasePoolScope pool;
    Recorder recorder;
    ASSERT_EQ(testpdf::scanBytes("cjk.pdf", b.build(catalog), recorder),
              XPDFScanner::kStatusFinished);
    expectGlyphs(recorder.glyphs, {{"\xE4\xBA\xBA", 72, 700, 12}, {"\xE5\xA4\xA7", 84, 700, 12}},
                 "CJK");
}

TEST(XPDFTextEventTest, PatternFilledTextIsReportedAsClipping)
{
    // The tiling cell only fills a square and never draws text, so every delivered glyph comes
    // from the page content.
    std::string cell = "0 0 5 5 re f";
    testpdf::Builder b;
    int catalog = b.reserve();
    int pages = b.reserve();
    int pattern = b.add("<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep "
                        "10 /YStep 10 /Resources << >> /Length " +
                        std::to_string(cell.size()) + " >>\nstream\n" + cell + "\nendstream");
    int contents = b.addStream(
        "", "/Pattern cs /P1 scn BT /F1 10 Tf 72 700 Td (A) Tj 2 Tr (B) Tj 1 Tr (C) Tj ET");
    int page = b.add("<< /Type /Page /Parent " + std::to_string(pages) +
                     " 0 R /MediaBox [0 0 612 792] /Resources << " + kFontResources +
                     " /Pattern << /P1 " + std::to_string(pattern) + " 0 R >> >> /Contents " +
                     std::to_string(contents) + " 0 R >>");
    b.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");

    KSAutoReleasePoolScope pool;
    Recorder recorder;
    ASSERT_EQ(testpdf::scanBytes("pattern-text.pdf", b.build(catalog), recorder),
              XPDFScanner::kStatusFinished);
    // Under a pattern fill, render modes that fill are reported as clipping, while the pen moves
    // as usual: C still starts at 72 + 5 + 5 = 82.
    ASSERT_EQ(recorder.text(), "ABC");
    EXPECT_EQ(recorder.glyphs[0].render, 7); // fill becomes clip
    EXPECT_EQ(recorder.glyphs[1].render, 5); // fill and stroke becomes stroke and clip
    EXPECT_EQ(recorder.glyphs[2].render, 1); // stroke only: unchanged
    EXPECT_DOUBLE_EQ(recorder.glyphs[2].x, 82);
}

TEST(XPDFTextEventTest, PositionsIgnoreRotationAndCropBox)
{
    // The page adds Rotate 90 and a CropBox, yet A stays at 72, 700, so positions are given in
    // default user space.
    auto glyphs = scanContent("BT /F1 10 Tf 72 700 Td (A) Tj ET", kFontResources,
                              "/Rotate 90 /CropBox [50 50 500 750]");
    expectGlyphs(glyphs, {{"A", 72, 700, 5}}, "rotated, cropped page");
}
