// Run-text collection end to end: small hand-written PDF pages scanned by the real scanner
// into a page. Expected values are worked out from the content streams: the test font has
// every glyph 500 units wide (5 points at size 10, also its space width), ascent 800 and
// descent -200 units, so at size 10 the top lies 8 points above the baseline and the
// bottom 2 below it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../pdfscan/tests/TestPdf.h"
#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelFontRegistry.h"
#include "analysis/KSExcelPDFPageParser.h"
#include "analysis/KSExcelPage.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelRunTextProperty.h"

namespace
{
const bool kCurrencyListBuilt = KSString::currencyList() != nullptr;

const std::string kFonts = "/Font << /F1 " + testpdf::simpleFont("TestSans", 500) + " /F2 " +
                           testpdf::simpleFont("TestSans-Bold", 500) + " >>";

class CountingRegistry : public KSExcelFontRegistry
{
public:
    std::vector<KSExcelFontDescription> fonts;
    int32_t fontIndexFor(const KSExcelFontDescription& font) override
    {
        fonts.push_back(font);
        fonts.back().name = nullptr;
        return static_cast<int32_t>(fonts.size()) - 1;
    }
};

// Scans page 1 of a one-page PDF the way the exporter does, with the page box (already
// swapped for 90 and 270 degrees) and the rotation it gives the parser.
KSRef<KSExcelPage> scanPage(const std::string& name, const std::string& content,
                            const std::string& pageExtra = std::string(),
                            KSRect box = KSRectMake(0, 0, 612, 792), int32_t rotation = 0,
                            KSExcelFontRegistry* registry = nullptr,
                            const std::string& resources = kFonts)
{
    const std::string path =
        testpdf::writeFile(name, testpdf::onePage(content, resources, pageExtra));
    auto document = testpdf::open(path);
    EXPECT_TRUE(document->isOk());
    auto page = ksMake<KSExcelPage>(1, nullptr);
    KSExcelPDFPageParser parser(registry, nullptr);
    parser.beginPage(page.get(), box, rotation);
    auto work = ksMake<KSString>(testpdf::scratchFolder().c_str(), -1);
    XPDFScanner scanner(&parser, work.get(), nullptr);
    parser.setScanner(&scanner);
    scanner.scanPageAtIndex(document->pageAtIndex(1), 1, false, true);
    parser.setScanner(nullptr);
    page->setScanning(false);
    parser.finishPage();
    return page;
}

KSExcelRunText* runAt(KSExcelPage* page, int32_t i)
{
    return page->allRunTextArray()->objectAtIndexAs<KSExcelRunText>(i);
}

std::vector<std::string> texts(KSExcelPage* page)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < page->allRunTextArray()->count(); ++i) {
        out.push_back(runAt(page, i)->text()->stdString());
    }
    return out;
}

using Strings = std::vector<std::string>;
} // namespace

TEST(KSExcelPDFPageParserScan, GlyphsBecomeRunsWithTheirBoxes)
{
    KSAutoReleasePoolScope pool;
    // Line 1 touches throughout (the blank glyph joins "Hello", "W" joins the blank).
    // Line 2: after "AB" a shift of 7.5 points (1.5 spaces) inserts a blank, after "CD" a
    // shift of 25 points (5 spaces) starts a new run.
    auto page = scanPage("runs.pdf", "BT /F1 10 Tf 100 700 Td (Hello World) Tj ET\n"
                                     "BT /F1 10 Tf 100 680 Td [(AB) -750 (CD) -2500 (EF)] TJ ET\n");
    ASSERT_EQ(texts(page.get()), (Strings{"Hello World", "AB CD", "EF"}));

    const KSCTMInfo& hello = runAt(page.get(), 0)->ctmInfo();
    EXPECT_FLOAT_EQ(hello.left, 100.0f);
    EXPECT_FLOAT_EQ(hello.right, 155.0f); // 11 glyphs of 5 points
    EXPECT_FLOAT_EQ(hello.baseline, 92.0f);
    EXPECT_FLOAT_EQ(hello.top, 84.0f);
    EXPECT_FLOAT_EQ(hello.bottom, 94.0f);
    EXPECT_FLOAT_EQ(runAt(page.get(), 0)->width(), 55.0f);
    EXPECT_DOUBLE_EQ(runAt(page.get(), 0)->property()->fontSize(), 10.0);

    const KSCTMInfo& abcd = runAt(page.get(), 1)->ctmInfo();
    EXPECT_FLOAT_EQ(abcd.left, 100.0f);
    EXPECT_FLOAT_EQ(abcd.baseline, 112.0f);
    EXPECT_FLOAT_EQ(abcd.right, 127.5f);
    EXPECT_FLOAT_EQ(runAt(page.get(), 1)->width(), 25.0f); // 10 + word gap 5 + 10
    EXPECT_FLOAT_EQ(runAt(page.get(), 2)->ctmInfo().left, 152.5f);
}

TEST(KSExcelPDFPageParserScan, ColoursOpacityAndFontRegistration)
{
    KSAutoReleasePoolScope pool;
    CountingRegistry registry;
    const std::string resources = kFonts + " /ExtGState << /GS1 << /ca 0.1 >> >>";
    auto page = scanPage("colours.pdf",
                         "BT /F1 10 Tf 1 0 0 rg 100 700 Td (AB) Tj 0 0 1 rg (CD) Tj ET\n"
                         "BT /F1 10 Tf 0.5 g 100 650 Td (E) Tj ET\n"
                         "q /GS1 gs BT /F1 10 Tf 100 600 Td (F) Tj ET Q\n",
                         "", KSRectMake(0, 0, 612, 792), 0, &registry, resources);
    // CD touches AB but has another colour.
    ASSERT_EQ(texts(page.get()), (Strings{"AB", "CD", "E", "F"}));
    struct Expected
    {
        float red, green, blue, alpha;
    };
    const float gray = 128 / 255.0f;  // (0.5 * 65536 * 255 + 32768) >> 16
    const float light = 230 / 255.0f; // opacity 0.1 is nearly invisible
    const std::vector<Expected> expected = {
        {1, 0, 0, 1}, {0, 0, 1, 1}, {gray, gray, gray, 1}, {light, light, light, 1}};
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const KSColor* color = runAt(page.get(), i)->property()->color();
        ASSERT_NE(color, nullptr);
        EXPECT_FLOAT_EQ(color->red(), expected[i].red);
        EXPECT_FLOAT_EQ(color->green(), expected[i].green);
        EXPECT_FLOAT_EQ(color->blue(), expected[i].blue);
        EXPECT_FLOAT_EQ(color->alpha(), expected[i].alpha);
    }
    // One registration per distinct font, in the order of first use.
    ASSERT_EQ(registry.fonts.size(), 4u);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(registry.fonts[i].red, expected[i].red);
        EXPECT_FLOAT_EQ(registry.fonts[i].blue, expected[i].blue);
        EXPECT_DOUBLE_EQ(registry.fonts[i].size, 10.0);
    }
}

TEST(KSExcelPDFPageParserScan, TextUprightOnARotatedPageIsKept)
{
    struct Case
    {
        int32_t rotation;
        KSRect box;
        const char* upright; // text matrix that reads upright once the page is turned
    };
    // Each upright text starts at display (100, 300); the text drawn horizontally in PDF
    // space runs down, up or backwards on the turned page: fewer glyphs than the upright
    // text, so the page stays upright and that text stays a run of its own.
    const std::vector<Case> cases = {
        {90, KSRectMake(0, 0, 792, 612), "0 1 -1 0 300 100 Tm"},
        {180, KSRectMake(0, 0, 612, 792), "-1 0 0 -1 512 300 Tm"},
        {270, KSRectMake(0, 0, 792, 612), "0 -1 1 0 312 692 Tm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        KSAutoReleasePoolScope pool;
        const std::string content = std::string("BT /F1 10 Tf ") + c.upright + " (Upright) Tj ET\n" +
                                    "BT /F1 10 Tf 100 500 Td (Along) Tj ET\n";
        auto page = scanPage("rotated.pdf", content, "/Rotate " + std::to_string(c.rotation), c.box,
                             c.rotation);
        ASSERT_EQ(texts(page.get()), (Strings{"Upright", "Along"}));
        const KSCTMInfo& box = runAt(page.get(), 0)->ctmInfo();
        EXPECT_NEAR(box.left, 100.0f, 1e-3);
        EXPECT_NEAR(box.right, 135.0f, 1e-3);
        EXPECT_NEAR(box.baseline, 300.0f, 1e-3);
        EXPECT_NEAR(box.top, 292.0f, 1e-3);
        EXPECT_NEAR(box.bottom, 302.0f, 1e-3);
    }
}

TEST(KSExcelPDFPageParserScan, SlightlySlantedTextIsKeptOnBothSides)
{
    KSAutoReleasePoolScope pool;
    // +0.5, -0.5 and +10 degrees (cos, sin of each).
    auto page = scanPage(
        "slanted.pdf",
        "BT /F1 10 Tf 0.99996192 0.00872654 -0.00872654 0.99996192 100 700 Tm (P) Tj ET\n"
        "BT /F1 10 Tf 0.99996192 -0.00872654 0.00872654 0.99996192 100 650 Tm (N) Tj ET\n"
        "BT /F1 10 Tf 0.98480775 0.17364818 -0.17364818 0.98480775 100 600 Tm (X) Tj ET\n");
    EXPECT_EQ(texts(page.get()), (Strings{"P", "N"}));
}

TEST(KSExcelPDFPageParserScan, BoldAndItalicFromTheFontAndTheDrawing)
{
    KSAutoReleasePoolScope pool;
    auto page = scanPage("styles.pdf", "BT /F2 10 Tf 100 700 Td (B) Tj ET\n"
                                       "q BT /F1 10 Tf 2 Tr 100 650 Td (R) Tj ET Q\n"
                                       "BT /F1 10 Tf 1 0 0.3 1 100 600 Tm (I) Tj ET\n"
                                       "BT /F1 10 Tf 100 550 Td (N) Tj ET\n");
    ASSERT_EQ(texts(page.get()), (Strings{"B", "R", "I", "N"}));
    struct Expected
    {
        bool bold, italic;
    };
    const std::vector<Expected> expected = {
        {true, false}, {true, false}, {false, true}, {false, false}};
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(texts(page.get())[i]);
        EXPECT_EQ(runAt(page.get(), i)->property()->isBold(), expected[i].bold);
        EXPECT_EQ(runAt(page.get(), i)->property()->isItalic(), expected[i].italic);
    }
}
