// Run-text collection from synthetic glyph events: joins and gaps, the underscore, blank,
// digit and currency rules (with and without "retain the data structure"), the rotation
// window, glyph boxes, font properties and font registration. Expected values are worked
// out by hand from the collection rules: page 612 x 792 unrotated, so display
// y = 792 - PDF y; font size 10 and advance 5 unless a case says otherwise, so a glyph at
// x ends at x + 5 and the font's space width is 5 points.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelFontRegistry.h"
#include "analysis/KSExcelOutputSettings.h"
#include "analysis/KSExcelPDFPageParser.h"
#include "analysis/KSExcelPage.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelRunTextProperty.h"
#include "pdfscan/KSInstalledFonts.h"
#include "pdfscan/XPDFFontInfo.h"
#include "pdfscan/XPDFTextEvent.h"

namespace
{
// The currency list lives for the whole process; build it before any test counts objects.
const bool kCurrencyListBuilt = KSString::currencyList() != nullptr;

// Records every font registered, in order.
class RecordingRegistry : public KSExcelFontRegistry
{
public:
    // Each description the parser registers, in call order, with its name pointer cleared once the
    // call returns.
    std::vector<KSExcelFontDescription> fonts;
    // The registered names, copied to std::string in the same order as fonts, so tests can compare
    // them after the description's name storage is gone.
    std::vector<std::string> names;

    // Every call is recorded and gets the next index: 0, then 1, and so on. The number of entries
    // therefore counts how often the parser asked for a font index, not how many distinct fonts
    // exist.
    int32_t fontIndexFor(const KSExcelFontDescription& font) override
    {
        fonts.push_back(font);
        names.emplace_back(font.name);
        fonts.back().name = nullptr; // valid during the call only
        return static_cast<int32_t>(fonts.size()) - 1;
    }
};

// Aggregate initialisation fills the fields in declaration order, so the tests' brace lists rely
// on it: {"B", 105, 699.1} sets y, and {"A", 100, 700, 0.5} sets the advance dx to 0.5.
struct GlyphSpec
{
    std::string text;
    double x;
    // PDF y 700 becomes display baseline 92 on the 792-point page.
    double y = 700;
    double dx = 5;
    double width = 0; // the glyph's own width (0: as wide as its advance)
    double size = 10;
    double opacity = 1;
    // 0 is Helvetica and 1 is Courier, both added by the Feeder constructor. A test's own addFont
    // call yields index 2.
    int font = 0; // index into Feeder::fonts
    int render = 0;
    // These four go into the first four slots of the text matrix. b and c rotate or slant the
    // glyph, a and d scale it.
    double a = 1, b = 0, c = 0, d = 1; // linear part of the text matrix
};

// A page, a parser and the fonts that synthetic glyph events refer to.
class Feeder
{
public:
    // The parser keeps this byte's address. Setting it to 1 after construction makes later glyphs
    // be ignored, as IgnoresGlyphsWhenCancelledOrNotScanning relies on.
    char cancel = 0;
    KSRef<KSExcelPage> page = ksMake<KSExcelPage>();
    std::vector<std::unique_ptr<XPDFFontInfo>> fonts;
    // Declared last, so it is destroyed first, before the fonts its events pointed to and before
    // the page it filled.
    std::unique_ptr<KSExcelPDFPageParser> parser;

    explicit Feeder(KSExcelFontRegistry* registry = nullptr,
                    const ExcelOptions& options = ExcelOptions())
    {
        // registry may be null, as in most tests. The options' formatStyle decides whether the
        // semantic test is applied.
        parser = std::make_unique<KSExcelPDFPageParser>(registry, &cancel, options);
        // The page must be begun before any glyph is shown. The rectangle and rotation 0 give the
        // unrotated 612 x 792 page the expected values assume.
        parser->beginPage(page.get(), KSRectMake(0, 0, 612, 792), 0);
        addFont("Helvetica");
        addFont("Courier");
    }

    // name may be null or empty, which the font-property cases use. A replaceName is attached only
    // when given.
    XPDFFontInfo* addFont(const char* name, const char* replaceName = nullptr, int32_t flags = 32)
    {
        // The font objects are owned here. Events refer to them by raw pointer, so they must
        // outlive every show call.
        fonts.push_back(std::make_unique<XPDFFontInfo>("F", name, nullptr, flags));
        if (replaceName) {
            KSString replace(replaceName, -1);
            fonts.back()->setReplaceName(&replace);
        }
        return fonts.back().get();
    }

    void show(const GlyphSpec& g)
    {
        // Value-initialised, so any event field not set below is zero.
        XPDFTextEvent event{};
        // With an identity CTM, the text matrix alone places the glyph in PDF space, y up.
        const double ctm[6] = {1, 0, 0, 1, 0, 0};
        // The glyph's x and y go into the translation slots, after the linear part.
        const double matrix[6] = {g.a, g.b, g.c, g.d, g.x, g.y};
        std::copy(ctm, ctm + 6, event.ctm);
        std::copy(matrix, matrix + 6, event.textMatrix);
        event.fontSize = g.size;
        event.horizScaling = 1.0;
        event.glyphWidth = g.width;
        event.render = g.render;
        event.fillOpacity = g.opacity;
        event.strokeOpacity = 1.0;
        event.formOpacity = 1.0f;
        event.font = fonts[g.font].get();
        event.formName = "";
        // The length comes from the std::string, so single bytes such as "\xC3" or "\x05" are
        // passed exactly as written.
        KSString text(g.text.c_str(), static_cast<int32_t>(g.text.size()));
        // dx is passed as the horizontal advance, with no vertical advance.
        parser->didScanText(nullptr, &event, &text, static_cast<float>(g.dx), 0.0f);
    }

    void showAll(const std::vector<GlyphSpec>& glyphs)
    {
        for (const GlyphSpec& g : glyphs) {
            show(g);
        }
    }

    int32_t runCount() const { return page->allRunTextArray()->count(); }
    KSExcelRunText* run(int32_t i) const
    {
        return page->allRunTextArray()->objectAtIndexAs<KSExcelRunText>(i);
    }
    // Run texts in page order, for whole-run comparisons with the expected lists.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < runCount(); ++i) {
            out.push_back(run(i)->text()->stdString());
        }
        return out;
    }
};

// Options of one format style.
ExcelOptions formatStyle(int32_t style)
{
    // Every other option keeps its default.
    ExcelOptions options;
    options.formatStyle = style;
    return options;
}

std::string name(const KSString* s)
{
    return s ? s->stdString() : "<null>";
}

// Font-dependent tests use this fixture. The pure geometry and style tests below are plain TESTs
// and need no installed-font setup.
class KSExcelPDFPageParserTest : public testing::Test
{
protected:
    // Only these two faces count as installed, whatever the machine has.
    void SetUp() override
    {
        // With only these two families installed, "Foo" counts as missing and "Arial" as present
        // on every machine, which the font-property cases depend on.
        KSInstalledFonts::setEnumeratedFamiliesForTesting({"Arial", "Times New Roman"});
    }
    void TearDown() override { KSInstalledFonts::resetForTesting(); }
};

using Strings = std::vector<std::string>;
} // namespace

TEST_F(KSExcelPDFPageParserTest, JoinsGlyphsByPositionStyleAndContent)
{
    struct Case
    {
        const char* what;
        std::vector<GlyphSpec> glyphs;
        Strings withSemanticTest;
        Strings retainingStructure;
    };
    // Traced from "space width below 1 counts as 1": A ends at 100.5, so B at 102 leaves a gap of
    // 1.5, which is below 2 and joins with a blank. B ends at 102.5, so C at 104.5 leaves a gap of
    // 2 and starts a new run.
    GlyphSpec small = {"A", 100, 700, 0.5}; // space width 0.5 point: the word gap is 1
    // Doubled, the advance is 10 and the space width is 10. A ends at 110, so B at 125 (gap 15,
    // below 20) joins with a blank. B ends at 135, so C at 155 (gap 20) splits. C ends at 165, so
    // D at 165.5 (gap 0.5) touches.
    GlyphSpec scaled = {"A", 100};          // text matrix scaled by 2
    scaled.a = scaled.d = 2;
    auto at = [](GlyphSpec g, const char* text, double x) {
        g.text = text;
        g.x = x;
        return g;
    };
    // The advance is half the size, so the glyph ends at x + size / 2, like the 10-point default
    // with advance 5.
    auto sized = [](const char* text, double x, double size) {
        GlyphSpec g{text, x};
        g.size = size;
        g.dx = size / 2;
        return g;
    };
    GlyphSpec faint = {"B", 105};
    faint.opacity = 0.5;
    GlyphSpec courier = {"B", 105};
    courier.font = 1;
    GlyphSpec sameNameOtherFont = {"B", 105};
    // Index 2 is the extra Helvetica that every case adds before showing its glyphs.
    sameNameOtherFont.font = 2; // another font object named "Helvetica"

    // Worked gaps with A ending at 105: B at 114.9 leaves 9.9, or 1.98 spaces, and joins with a
    // blank. B at 115 leaves 10, or 2 spaces, and splits. y 699 puts B's display baseline at 93, a
    // full point below 92, which splits. In the underscore cases, 117.5 leaves 7.5, a word gap
    // that joins only underscore to underscore. Where the two expected lists differ (a lone far
    // blank, a digit or a "$5" after blank or currency), only the semantic test splits or drops.
    const std::vector<Case> cases = {
        // Position: a gap below 1 point joins, up to twice the space width joins with a blank.
        {"touching", {{"A", 100}, {"B", 105}}, {"AB"}, {"AB"}},
        {"gap 0.9", {{"A", 100}, {"B", 105.9}}, {"AB"}, {"AB"}},
        {"overlap 0.9", {{"A", 100}, {"B", 104.1}}, {"AB"}, {"AB"}},
        {"gap 1.0 is a word gap", {{"A", 100}, {"B", 106}}, {"A B"}, {"A B"}},
        {"gap 1.5 spaces", {{"A", 100}, {"B", 112.5}}, {"A B"}, {"A B"}},
        {"gap 1.98 spaces", {{"A", 100}, {"B", 114.9}}, {"A B"}, {"A B"}},
        {"gap 2 spaces", {{"A", 100}, {"B", 115}}, {"A", "B"}, {"A", "B"}},
        {"gap 2.5 spaces", {{"A", 100}, {"B", 117.5}}, {"A", "B"}, {"A", "B"}},
        {"gap backwards", {{"A", 100}, {"B", 90}}, {"A", "B"}, {"A", "B"}},
        {"baseline 0.9 lower", {{"A", 100}, {"B", 105, 699.1}}, {"AB"}, {"AB"}},
        {"baseline 1.0 lower", {{"A", 100}, {"B", 105, 699}}, {"A", "B"}, {"A", "B"}},
        {"space width below 1 counts as 1",
         {small, at(small, "B", 102), at(small, "C", 104.5)},
         {"A B", "C"},
         {"A B", "C"}},
        {"display scale 2: word gap 10",
         {scaled, at(scaled, "B", 125), at(scaled, "C", 155), at(scaled, "D", 165.5)},
         {"A B", "CD"},
         {"A B", "CD"}},
        // Underscores join at word distance only with underscores.
        {"digits then underscore",
         {{"1", 100}, {"2", 105}, {"_", 117.5}},
         {"12", "_"},
         {"12", "_"}},
        {"underscore then underscore", {{"a", 100}, {"_", 105}, {"_", 117.5}}, {"a_ _"}, {"a_ _"}},
        {"letter then underscore", {{"a", 100}, {"_", 112.5}}, {"a", "_"}, {"a", "_"}},
        {"underscore then letter",
         {{"a", 100}, {"_", 105}, {"b", 117.5}},
         {"a_", "b"},
         {"a_", "b"}},
        // Blanks.
        {"blank then word gap",
         {{"a", 100}, {"b", 105}, {" ", 110}, {"c", 122.5}},
         {"ab ", "c"},
         {"ab ", "c"}},
        {"blank at word distance", {{"a", 100}, {" ", 112.5}}, {"a"}, {"a", " "}},
        {"second touching blank",
         {{"T", 100}, {"o", 105}, {" ", 110}, {" ", 115}},
         {"To "},
         {"To  "}},
        {"blank after number and blank",
         {{"1", 100}, {"2", 105}, {" ", 110}, {" ", 115}},
         {"12 "},
         {"12  "}},
        {"currency takes every blank",
         {{"U", 100}, {"S", 105}, {"D", 110}, {" ", 115}, {" ", 120}},
         {"USD  "},
         {"USD  "}},
        {"far blank before the first glyph", {{" ", 50}, {"A", 100}}, {"A"}, {"A"}},
        // Digits.
        {"digit after text and blank",
         {{"a", 100}, {"b", 105}, {" ", 110}, {"5", 115}},
         {"ab ", "5"},
         {"ab 5"}},
        {"digit after number and blank",
         {{"1", 100}, {"2", 105}, {" ", 110}, {"3", 115}},
         {"12 ", "3"},
         {"12 3"}},
        {"digit after letter", {{"a", 100}, {"5", 105}}, {"a5"}, {"a5"}},
        // Currency texts of several characters do not join currency texts.
        {"currency amount after currency",
         {{"U", 100}, {"S", 105}, {"D", 110}, {"$5", 115}},
         {"USD", "$5"},
         {"USD$5"}},
        {"currency sign after currency",
         {{"U", 100}, {"S", 105}, {"D", 110}, {"\xE2\x82\xAC", 115}},
         {"USD\xE2\x82\xAC"},
         {"USD\xE2\x82\xAC"}},
        // Style: sizes within 1 point, the same colour and the same font name.
        {"size 10 and 10.9", {{"A", 100}, sized("B", 105, 10.9)}, {"AB"}, {"AB"}},
        {"size 10 and 11", {{"A", 100}, sized("B", 105, 11)}, {"AB"}, {"AB"}},
        {"size 10 and 11.5", {{"A", 100}, sized("B", 105, 11.5)}, {"A", "B"}, {"A", "B"}},
        {"opacity 1 and 0.5", {{"A", 100}, faint}, {"A", "B"}, {"A", "B"}},
        {"other font name", {{"A", 100}, courier}, {"A", "B"}, {"A", "B"}},
        {"same name, other font object", {{"A", 100}, sameNameOtherFont}, {"AB"}, {"AB"}},
    };
    // Each case runs once in each mode, with a fresh pool and Feeder so no runs carry over between
    // runs.
    for (const Case& c : cases) {
        for (bool retain : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (retain ? " (retain structure)" : ""));
            KSAutoReleasePoolScope pool;
            Feeder feeder(nullptr, formatStyle(retain ? KSExcelOutputSettings::RetainDataStructure
                                                      : KSExcelOutputSettings::KeepFormatting));
            // KeepFormatting turns the semantic test on. RetainDataStructure turns it off.
            EXPECT_EQ(feeder.parser->appliesSemanticTest(), !retain);
            // Added in every case so that index 2 exists for sameNameOtherFont. Other cases never
            // use it.
            feeder.addFont("Helvetica");
            feeder.showAll(c.glyphs);
            EXPECT_EQ(feeder.texts(), retain ? c.retainingStructure : c.withSemanticTest);
        }
    }
}

TEST_F(KSExcelPDFPageParserTest, SpacingJoinsWordsAndWideBlanksSeparateColumns)
{
    // width sets the glyph's own width apart from its advance dx.
    auto glyph = [](const char* text, double x, double dx, double width) {
        GlyphSpec g{text, x};
        g.dx = dx;
        g.width = width;
        return g;
    };
    struct Case
    {
        const char* what;
        std::vector<GlyphSpec> glyphs;
        Strings runs;
    };
    // In "letter spacing", each gap is 1.2: T ends at 105, and i starts at 106.2. A single gap of
    // that size gives "A B" in the previous test, yet here the four letters are expected as "Time"
    // with no blanks. In "column-wide blank", B starts exactly where the blank's 40-point advance
    // ends, but still begins a new run.
    const std::vector<Case> cases = {
        // Character spacing (an advance of 6.5 for a glyph 5 wide) is no gap between letters.
        {"character spacing", {glyph("A", 100, 6.5, 5), glyph("B", 106.5, 6.5, 5),
                               glyph("C", 113, 6.5, 5)}, {"ABC"}},
        // Word spacing stretches a blank a little: one text.
        {"justified blank", {glyph("A", 100, 5, 5), glyph(" ", 105, 6, 2.5),
                             glyph("B", 111, 5, 5)}, {"A B"}},
        // A blank stretched over many spaces' widths separates two columns.
        {"column-wide blank", {glyph("A", 100, 5, 5), glyph(" ", 105, 40, 2.5),
                               glyph("B", 145, 5, 5)}, {"A ", "B"}},
        // Letters placed one by one with the same small gap are one word.
        {"letter spacing", {glyph("T", 100, 5, 5), glyph("i", 106.2, 5, 5),
                            glyph("m", 112.4, 5, 5), glyph("e", 118.6, 5, 5)}, {"Time"}},
    };
    // The default options apply here, so the semantic test is on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KSAutoReleasePoolScope pool;
        Feeder feeder;
        feeder.showAll(c.glyphs);
        EXPECT_EQ(feeder.texts(), c.runs);
    }
}

TEST_F(KSExcelPDFPageParserTest, JoinedRunsGrowToTheRightAndKeepTheirStart)
{
    KSAutoReleasePoolScope pool;
    Feeder feeder;
    // A and B touch. C at 117.5 is 7.5 past B's end at 110, a word gap, so it joins with a blank.
    // D at 200 is far past C's end at 122.5.
    feeder.showAll({{"A", 100}, {"B", 105}, {"C", 117.5}, {"D", 200}});
    ASSERT_EQ(feeder.texts(), (Strings{"AB C", "D"}));

    KSExcelRunText* run = feeder.run(0);
    EXPECT_EQ(run->index(), 0);
    // The run keeps A's left edge and grows to C's end, 117.5 + 5 = 122.5.
    EXPECT_FLOAT_EQ(run->ctmInfo().left, 100.0f);
    EXPECT_FLOAT_EQ(run->ctmInfo().right, 122.5f);
    // The baseline is 792 - 700 = 92 in display space. The right-hand baseline matches it because
    // the run is upright.
    EXPECT_FLOAT_EQ(run->ctmInfo().baseline, 92.0f);
    EXPECT_FLOAT_EQ(run->ctmInfo().rightBaselineY, 92.0f);
    // 5 + 5, then the word gap 5 and 5 more.
    EXPECT_FLOAT_EQ(run->width(), 20.0f);
    // Ascent 0.95 and descent -0.35 make 1.3 em; normalised, 10 points put the top
    // 10 * 0.95 / 1.3 above the baseline and the bottom 10 * 0.35 / 1.3 below it.
    EXPECT_NEAR(run->ctmInfo().top, 92.0f - 7.3076923f, 1e-4);
    EXPECT_NEAR(run->ctmInfo().bottom, 92.0f + 2.6923077f, 1e-4);
    EXPECT_FLOAT_EQ(run->ctmInfo().angle, 0.0f);
    // Every collected glyph counts, joined or not: D is the fourth.
    EXPECT_EQ(feeder.run(1)->index(), 3);
    // The counter had counted four glyphs, the same total that gives D its index 3.
    EXPECT_EQ(feeder.parser->runCounter(), 4);
}

TEST_F(KSExcelPDFPageParserTest, PageStartSkipsControlsAndBlanksAndTracksThePrediction)
{
    KSAutoReleasePoolScope pool;
    Feeder feeder;
    EXPECT_TRUE(feeder.parser->isBeforeFirstCharacter());
    // Before any glyph, the predicted font size is 1.
    EXPECT_FLOAT_EQ(feeder.parser->predictedFontSize(), 1.0f);
    // A blank, a control byte and a lone byte above 127 (negative as a signed byte).
    feeder.showAll({{" ", 50}, {"\x05", 60}, {"\xC3", 70}});
    // None of the three bytes is collected, so neither a run nor the counter changes, and the page
    // is still before its first character.
    EXPECT_EQ(feeder.runCount(), 0);
    EXPECT_EQ(feeder.parser->runCounter(), 0);
    EXPECT_TRUE(feeder.parser->isBeforeFirstCharacter());

    feeder.show({"A", 100});
    EXPECT_FALSE(feeder.parser->isBeforeFirstCharacter());
    // A gets index 0 because the skipped bytes did not count.
    EXPECT_EQ(feeder.run(0)->index(), 0);
    // Just after A: x 105, baseline 92, size 10.
    const KSAffineTransform next = feeder.parser->predictedTransform();
    // 100 plus the advance 5. The prediction uses the display baseline 92, not PDF y 700.
    EXPECT_FLOAT_EQ(next.tx, 105.0f);
    EXPECT_FLOAT_EQ(next.ty, 92.0f);
    EXPECT_FLOAT_EQ(feeder.parser->predictedFontSize(), 10.0f);
    EXPECT_FLOAT_EQ(feeder.parser->predictedGlyphBox().left, 105.0f);

    // After the first glyph a far blank is collected (and discarded), a control byte too.
    feeder.showAll({{" ", 300}, {"\x05", 400}});
    // The counter reaches 3: A, the far blank and the control byte. The blank leaves no run, while
    // the control byte becomes a run of its own.
    EXPECT_EQ(feeder.parser->runCounter(), 3);
    EXPECT_EQ(feeder.texts(), (Strings{"A", "\x05"}));
}

TEST_F(KSExcelPDFPageParserTest, IgnoresGlyphsWhenCancelledOrNotScanning)
{
    KSAutoReleasePoolScope pool;
    // Each guard gets its own Feeder, so one guard's state cannot hide another's.
    Feeder cancelled;
    cancelled.cancel = 1;
    cancelled.show({"A", 100});
    EXPECT_EQ(cancelled.runCount(), 0);
    EXPECT_TRUE(cancelled.parser->isCancelled());

    Feeder finished;
    // Scanning is switched off after beginPage, so glyphs arrive while the page says it is no
    // longer scanning.
    finished.page->setScanning(false);
    finished.show({"A", 100});
    EXPECT_EQ(finished.runCount(), 0);

    Feeder withoutPage;
    // With no page set, glyphs are dropped, and runCount still reads the Feeder's own page, which
    // stays empty.
    withoutPage.parser->setPage(nullptr);
    withoutPage.show({"A", 100});
    EXPECT_EQ(withoutPage.runCount(), 0);
}

TEST_F(KSExcelPDFPageParserTest, KeepsGlyphsWithinFiveDegreesOfAQuarterTurn)
{
    struct Case
    {
        double degrees; // counter-clockwise on the PDF page
        bool kept;
    };
    // The window is 5 degrees either side of each quarter turn: 4.5 and 94.5 are kept, 5.5 and
    // 84.5 are dropped. -176 is kept because it is 4 degrees from 180.
    const std::vector<Case> cases = {
        {0, true},     {0.5, true},  {-0.5, true}, {4.5, true},  {-4.5, true},
        {5.5, false},  {-5.5, false}, {30, false}, {45, false},  {90, true},
        {-90, true},   {180, true},  {-176, true}, {94.5, true}, {84.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        KSAutoReleasePoolScope pool;
        Feeder feeder;
        GlyphSpec g{"A", 100};
        // A counter-clockwise rotation by r: a = cos r, b = sin r, c = -sin r, d = cos r.
        const double r = c.degrees * M_PI / 180.0;
        g.a = std::cos(r);
        g.b = std::sin(r);
        g.c = -std::sin(r);
        g.d = std::cos(r);
        feeder.show(g);
        // Runs are counted only after the page is finished.
        feeder.parser->finishPage();
        ASSERT_EQ(feeder.runCount(), c.kept ? 1 : 0);
        if (c.kept) {
            // Every kept run, including those at 90, -90 and 180 degrees, is expected to report
            // angle 0 exactly.
            EXPECT_EQ(feeder.run(0)->ctmInfo().angle, 0.0f);
        }
    }
}

TEST(KSExcelPDFPageParserGeometry, GlyphBoxFromTransform)
{
    // Upright, display y down: baseline 700, one em = 10 points split 0.95 : 0.35.
    KSCTMInfo box = KSExcelPDFPageParser::glyphBoxFromTransform(
        KSAffineTransformMake(1, 0, 0, -1, 100, 700), 10, 0.95f, -0.35f);
    // Flipping y with d = -1 maps upright text to angle 0 in display space.
    EXPECT_FLOAT_EQ(box.angle, 0.0f);
    EXPECT_FLOAT_EQ(box.baseline, 700.0f);
    EXPECT_NEAR(box.top, 700.0f - 7.3076923f, 1e-4);
    EXPECT_NEAR(box.bottom, 700.0f + 2.6923077f, 1e-4);
    EXPECT_FLOAT_EQ(box.left, 100.0f);
    EXPECT_FLOAT_EQ(box.originX, 100.0f);
    EXPECT_FLOAT_EQ(box.topX, 100.0f);
    // The right edge is left plus the unit x basis: 100 + 1.
    EXPECT_FLOAT_EQ(box.right, 101.0f);
    EXPECT_FLOAT_EQ(box.leftBaselineY, 700.0f);
    EXPECT_FLOAT_EQ(box.rightBaselineY, 700.0f);
    EXPECT_NEAR(box.topLeft.y, 692.6923077f, 1e-4);
    EXPECT_NEAR(box.bottomLeft.y, 702.6923077f, 1e-4);
    EXPECT_FLOAT_EQ(box.bounds.origin.x, 100.0f);
    EXPECT_NEAR(box.bounds.origin.y, 692.6923077f, 1e-4);
    EXPECT_FLOAT_EQ(box.bounds.size.width, 1.0f);
    EXPECT_NEAR(box.bounds.size.height, 10.0f, 1e-4);
    // Both em sizes equal the font size, 10, because the basis vectors have length 1 and the
    // ascent-descent span is normalised to one em.
    EXPECT_NEAR(box.emWidth, 10.0f, 1e-4);
    EXPECT_NEAR(box.emHeight, 10.0f, 1e-4);

    // Ascent 0.8 and descent -0.2 already make one em: used as they are. A size of 2 still
    // gives em sizes of at least 3.
    box = KSExcelPDFPageParser::glyphBoxFromTransform(KSAffineTransformMake(1, 0, 0, -1, 0, 50), 2,
                                                      0.8f, -0.2f);
    // Top is 50 - 2 * 0.8 = 48.4 and bottom is 50 + 2 * 0.2 = 50.4, using the size 2 itself rather
    // than the em minimum of 3.
    EXPECT_FLOAT_EQ(box.top, 48.4f);
    EXPECT_FLOAT_EQ(box.bottom, 50.4f);
    EXPECT_FLOAT_EQ(box.emWidth, 3.0f);
    EXPECT_FLOAT_EQ(box.emHeight, 3.0f);

    // Vertical on the display: the box is measured along the other axes.
    box = KSExcelPDFPageParser::glyphBoxFromTransform(KSAffineTransformMake(0, 1, 1, 0, 50, 50), 10,
                                                      0.8f, -0.2f);
    // The basis (0, 1) for x gives 90 degrees. The box's width 1 and height 10 are then taken
    // along the swapped axes.
    EXPECT_FLOAT_EQ(box.angle, 90.0f);
    EXPECT_FLOAT_EQ(box.bounds.origin.x, 50.0f);
    EXPECT_FLOAT_EQ(box.bounds.origin.y, 50.0f);
    EXPECT_FLOAT_EQ(box.bounds.size.width, 1.0f);
    EXPECT_FLOAT_EQ(box.bounds.size.height, 10.0f);

    // Ascent equal to descent: no height, but no NaN either.
    box = KSExcelPDFPageParser::glyphBoxFromTransform(KSAffineTransformMake(1, 0, 0, -1, 0, 50), 10,
                                                      0.5f, 0.5f);
    // Both edges sit at 50 - 10 * 0.5 = 45: the zero span is not normalised, so no division by
    // zero happens.
    EXPECT_FLOAT_EQ(box.top, 45.0f);
    EXPECT_FLOAT_EQ(box.bottom, 45.0f);
}

TEST(KSExcelPDFPageParserGeometry, AnglesKeepTheirSignBeforeWrapping)
{
    struct Case
    {
        KSAffineTransform t;
        float angle;
    };
    // cos(pi/2) in single precision: the residue a rotated page's transform carries.
    const float residue = -4.371139e-8f;
    // The expected angles match atan2(b, a) in degrees, moved into 0 to 360. For example, b =
    // -2e-5 gives 360 - 2e-5 * 180 / pi = 359.99885. Below the 1e-5 radian cut, the angle is
    // forced to 0 instead.
    const std::vector<Case> cases = {
        {KSAffineTransformMake(1, residue, residue, -1, 0, 0), 0.0f},
        {KSAffineTransformMake(1, -residue, -residue, -1, 0, 0), 0.0f},
        // Below 1e-5 radians is upright: 0, not 359.9997 degrees.
        {KSAffineTransformMake(1, -5e-6f, 5e-6f, -1, 0, 0), 0.0f},
        {KSAffineTransformMake(1, -2e-5f, 2e-5f, -1, 0, 0), 359.99885f},
        {KSAffineTransformMake(0, 1, 1, 0, 0, 0), 90.0f},
        {KSAffineTransformMake(-1, 0, 0, 1, 0, 0), 180.0f},
        {KSAffineTransformMake(0, -1, -1, 0, 0, 0), 270.0f},
        {KSAffineTransformMake(1, -1, 1, 1, 0, 0), 315.0f},
        {KSAffineTransformMake(0, 0, 0, 0, 5, 5), 0.0f}, // degenerate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // Size and metrics do not affect the angle, so all cases share them.
        KSCTMInfo box = KSExcelPDFPageParser::glyphBoxFromTransform(c.t, 10, 0.8f, -0.2f);
        EXPECT_NEAR(box.angle, c.angle, 1e-4);
    }

    // Upright means strictly below 5 or strictly above 355 degrees. 5 and 355 themselves are not
    // upright, nor is NaN.
    EXPECT_TRUE(KSExcelPDFPageParser::isUprightAngle(0.0f));
    EXPECT_TRUE(KSExcelPDFPageParser::isUprightAngle(4.99f));
    EXPECT_FALSE(KSExcelPDFPageParser::isUprightAngle(5.0f));
    EXPECT_FALSE(KSExcelPDFPageParser::isUprightAngle(180.0f));
    EXPECT_FALSE(KSExcelPDFPageParser::isUprightAngle(355.0f));
    EXPECT_TRUE(KSExcelPDFPageParser::isUprightAngle(355.01f));
    EXPECT_TRUE(KSExcelPDFPageParser::isUprightAngle(359.5f));
    EXPECT_FALSE(KSExcelPDFPageParser::isUprightAngle(NAN));
}

TEST(KSExcelPDFPageParserGeometry, DisplayFontSizeUsesTheRawAscentAndDescent)
{
    const KSSize size = KSExcelPDFPageParser::displayFontSize(
        KSAffineTransformMake(2, 0, 0, -2, 10, 10), 10, 0.95f, -0.35f);
    // The width is the x scale 2 times the size 10.
    EXPECT_FLOAT_EQ(size.width, 20.0f);
    EXPECT_FLOAT_EQ(size.height, 26.0f); // 2 * 10 * (0.95 + 0.35)
}

TEST(KSExcelPDFPageParserGeometry, SameStyleComparesSizeColourAndName)
{
    struct Case
    {
        const char* what;
        double size;
        float color[4]; // red < 0: no colour
        const char* name;
        bool same;
        bool sameIgnoringName;
    };
    // Compared with: size 10, colour (0.5, 0.5, 0.5, 1), name "Arial".
    const std::vector<Case> cases = {
        {"equal", 10, {0.5f, 0.5f, 0.5f, 1}, "Arial", true, true},
        {"size 1 larger", 11, {0.5f, 0.5f, 0.5f, 1}, "Arial", true, true},
        {"size 1.1 smaller", 8.9, {0.5f, 0.5f, 0.5f, 1}, "Arial", false, false},
        {"red 0.005 off", 10, {0.505f, 0.5f, 0.5f, 1}, "Arial", true, true},
        {"blue 0.02 off", 10, {0.5f, 0.5f, 0.52f, 1}, "Arial", false, false},
        {"alpha 0.5", 10, {0.5f, 0.5f, 0.5f, 0.5f}, "Arial", false, false},
        {"no colour", 10, {-1, 0, 0, 0}, "Arial", false, false},
        {"other name", 10, {0.5f, 0.5f, 0.5f, 1}, "Arial Black", false, true},
        {"no name", 10, {0.5f, 0.5f, 0.5f, 1}, nullptr, false, true},
    };
    auto reference = ksMake<KSExcelRunTextProperty>();
    reference->setFontSize(10);
    reference->setColor(ksMake<KSColor>(0.5f, 0.5f, 0.5f, 1.0f).get());
    reference->setMatchName(ksMake<KSString>("Arial", -1).get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto other = ksMake<KSExcelRunTextProperty>();
        other->setFontSize(c.size);
        if (c.color[0] >= 0) {
            other->setColor(ksMake<KSColor>(c.color[0], c.color[1], c.color[2], c.color[3]).get());
        }
        if (c.name) {
            other->setMatchName(ksMake<KSString>(c.name, -1).get());
        }
        // Both argument orders are checked, so the comparison must be symmetric.
        EXPECT_EQ(KSExcelPDFPageParser::isSameStyle(reference.get(), other.get()), c.same);
        EXPECT_EQ(KSExcelPDFPageParser::isSameStyle(other.get(), reference.get()), c.same);
        EXPECT_EQ(KSExcelPDFPageParser::isSameStyleIgnoringName(reference.get(), other.get()),
                  c.sameIgnoringName);
    }
    // Two properties without names (nor anything else but colour) match.
    auto bare1 = ksMake<KSExcelRunTextProperty>();
    auto bare2 = ksMake<KSExcelRunTextProperty>();
    bare1->setColor(ksMake<KSColor>(0.0f, 0.0f, 0.0f).get());
    bare2->setColor(ksMake<KSColor>(0.0f, 0.0f, 0.0f).get());
    EXPECT_TRUE(KSExcelPDFPageParser::isSameStyle(bare1.get(), bare2.get()));
    EXPECT_FALSE(KSExcelPDFPageParser::isSameStyle(bare1.get(), nullptr));
    EXPECT_FALSE(KSExcelPDFPageParser::isSameStyle(nullptr, bare2.get()));
}

TEST_F(KSExcelPDFPageParserTest, FontPropertiesOfAGlyph)
{
    struct Case
    {
        const char* what;
        const char* fontName;
        const char* replaceName;
        int32_t flags;
        GlyphSpec glyph;
        double size;
        const char* name;   // fontName and matchName
        const char* source; // sourceFontName
        bool bold;
        bool italic;
        float color[4];
    };
    // Cases written with {} have alpha 0 and get this opaque black before checking.
    const float black[4] = {0, 0, 0, 1};
    auto glyph = [](double size, int render, double a, double c, double opacity) {
        GlyphSpec g{"A", 100};
        g.size = size;
        g.render = render;
        g.a = a;
        g.c = c;
        g.opacity = opacity;
        return g;
    };
    const GlyphSpec plain = glyph(10, 0, 1, 0, 1);
    // Bold comes from a "Bold" name, the force-bold flag, or render modes 2 and 6; stroke-only
    // mode 1 is not bold. Italic comes from the name, the italic flag, a slant c = 0.3, or a
    // narrowed a = 0.5, which also halves the size to 5. A widening to 1.05 only scales the size
    // to 10.5. A missing font takes its installed substitute's name, while an installed font keeps
    // its own and shows the substitute only as source.
    std::vector<Case> cases = {
        {"installed name", "Arial", nullptr, 32, plain, 10, "Arial", "Arial", false, false, {}},
        {"substitute for a missing font",
         "Foo",
         "Times New Roman",
         32,
         plain,
         10,
         "Times New Roman",
         "Times New Roman",
         false,
         false,
         {}},
        {"installed font keeps its name",
         "Arial",
         "Liberation Sans",
         32,
         plain,
         10,
         "Arial",
         "Liberation Sans",
         false,
         false,
         {}},
        {"missing font without substitute",
         "Foo",
         nullptr,
         32,
         plain,
         10,
         "Foo",
         "Foo",
         false,
         false,
         {}},
        {"no names", nullptr, nullptr, 32, plain, 10, "Arial", "Arial", false, false, {}},
        {"empty name",
         "",
         "Times New Roman",
         32,
         plain,
         10,
         "Times New Roman",
         "Times New Roman",
         false,
         false,
         {}},
        {"bold name",
         "Arial-BoldMT",
         nullptr,
         32,
         plain,
         10,
         "Arial-BoldMT",
         "Arial-BoldMT",
         true,
         false,
         {}},
        {"force-bold flag", "Foo", nullptr, 32 | 0x40000, plain, 10, "Foo", "Foo", true, false, {}},
        {"fill and stroke",
         "Foo",
         nullptr,
         32,
         glyph(10, 2, 1, 0, 1),
         10,
         "Foo",
         "Foo",
         true,
         false,
         {}},
        {"fill, stroke and clip",
         "Foo",
         nullptr,
         32,
         glyph(10, 6, 1, 0, 1),
         10,
         "Foo",
         "Foo",
         true,
         false,
         {}},
        {"stroke only",
         "Foo",
         nullptr,
         32,
         glyph(10, 1, 1, 0, 1),
         10,
         "Foo",
         "Foo",
         false,
         false,
         {}},
        {"italic name",
         "Times-Italic",
         nullptr,
         32,
         plain,
         10,
         "Times-Italic",
         "Times-Italic",
         false,
         true,
         {}},
        {"italic flag", "Foo", nullptr, 32 | 0x40, plain, 10, "Foo", "Foo", false, true, {}},
        {"slanted text matrix",
         "Foo",
         nullptr,
         32,
         glyph(10, 0, 1, 0.3, 1),
         10,
         "Foo",
         "Foo",
         false,
         true,
         {}},
        {"narrowed text matrix",
         "Foo",
         nullptr,
         32,
         glyph(10, 0, 0.5, 0, 1),
         5,
         "Foo",
         "Foo",
         false,
         true,
         {}},
        {"slightly widened text matrix",
         "Foo",
         nullptr,
         32,
         glyph(10, 0, 1.05, 0, 1),
         10.5,
         "Foo",
         "Foo",
         false,
         false,
         {}},
        {"size 2 is written as 3",
         "Foo",
         nullptr,
         32,
         glyph(2, 0, 1, 0, 1),
         3,
         "Foo",
         "Foo",
         false,
         false,
         {}},
        {"opacity 0.1 is light grey",
         "Foo",
         nullptr,
         32,
         glyph(10, 0, 1, 0, 0.1),
         10,
         "Foo",
         "Foo",
         false,
         false,
         {230 / 255.0f, 230 / 255.0f, 230 / 255.0f, 1}},
        {"opacity 0.12 keeps its colour",
         "Foo",
         nullptr,
         32,
         glyph(10, 0, 1, 0, 0.12),
         10,
         "Foo",
         "Foo",
         false,
         false,
         {0, 0, 0, 30 / 255.0f}},
    };
    // By reference, so black can be filled into cases that gave no colour.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opacity 0.12 gives alpha 0.12 * 255 = 30.6, expected as 30/255, so the fraction is
        // dropped rather than rounded.
        if (c.color[3] == 0) {
            std::copy(black, black + 4, c.color);
        }
        KSAutoReleasePoolScope pool;
        Feeder feeder;
        // The case's font becomes index 2, after Helvetica and Courier.
        feeder.addFont(c.fontName, c.replaceName, c.flags);
        c.glyph.font = 2;
        feeder.show(c.glyph);
        ASSERT_EQ(feeder.runCount(), 1);
        const KSExcelRunTextProperty* p = feeder.run(0)->property();
        EXPECT_NEAR(p->fontSize(), c.size, 1e-4);
        // fontName and matchName are expected to be the same string in every case.
        EXPECT_EQ(name(p->fontName()), c.name);
        EXPECT_EQ(name(p->matchName()), c.name);
        EXPECT_EQ(name(p->sourceFontName()), c.source);
        EXPECT_EQ(p->isBold(), c.bold);
        EXPECT_EQ(p->isItalic(), c.italic);
        ASSERT_NE(p->color(), nullptr);
        EXPECT_FLOAT_EQ(p->color()->red(), c.color[0]);
        EXPECT_FLOAT_EQ(p->color()->green(), c.color[1]);
        EXPECT_FLOAT_EQ(p->color()->blue(), c.color[2]);
        EXPECT_FLOAT_EQ(p->color()->alpha(), c.color[3]);
    }
}

TEST_F(KSExcelPDFPageParserTest, RunsOwnTheirColours)
{
    KSAutoReleasePoolScope pool;
    Feeder feeder;
    // The two glyphs share a style but are 95 points apart, so they form two runs, each with its
    // own colour object.
    feeder.showAll({{"A", 100}, {"B", 200}});
    ASSERT_EQ(feeder.runCount(), 2);
    // Darkening one run's colour in place must not change the other's.
    EXPECT_NE(feeder.run(0)->property()->color(), feeder.run(1)->property()->color());
}

TEST_F(KSExcelPDFPageParserTest, RegistersEachCollectedFontOncePerWorker)
{
    KSAutoReleasePoolScope pool;
    RecordingRegistry registry;
    {
        Feeder feeder(&registry);
        GlyphSpec faintBlank{" ", 300};
        faintBlank.opacity = 0.5;
        GlyphSpec bold{"C", 120};
        bold.render = 2;
        // Only three styles reach the registry: plain (A, B, D, E), half-opaque (the blank) and
        // bold (C, drawn with fill and stroke).
        feeder.showAll({{"A", 100}, {"B", 105}, faintBlank, {"D", 400}, bold, {"E", 500}});
        // The faint blank is discarded, but its font is registered like every other.
        EXPECT_EQ(feeder.texts(), (Strings{"AB", "D", "C", "E"}));
    }
    ASSERT_EQ(registry.fonts.size(), 3u);
    EXPECT_EQ(registry.names, (Strings{"Helvetica", "Helvetica", "Helvetica"}));
    EXPECT_DOUBLE_EQ(registry.fonts[0].size, 10.0);
    EXPECT_FALSE(registry.fonts[0].bold);
    EXPECT_FALSE(registry.fonts[0].italic);
    EXPECT_FLOAT_EQ(registry.fonts[0].red, 0.0f);
    EXPECT_FLOAT_EQ(registry.fonts[0].alpha, 1.0f);
    // Opacity 0.5 gives 0.5 * 255 = 127.5, truncated to 127.
    EXPECT_FLOAT_EQ(registry.fonts[1].alpha, 127 / 255.0f);
    EXPECT_TRUE(registry.fonts[2].bold);

    // The next page on this thread registers nothing new; another workbook starts over.
    {
        // A second parser on the same registry and thread asks for no index for the plain style it
        // has already seen.
        Feeder nextPage(&registry);
        nextPage.showAll({{"A", 100}, {"B", 200}});
    }
    EXPECT_EQ(registry.fonts.size(), 3u);
    RecordingRegistry otherWorkbook;
    {
        Feeder feeder(&otherWorkbook);
        feeder.showAll({{"A", 100}, {"B", 200}});
    }
    // A and B share one style, so a new registry gets exactly one call.
    EXPECT_EQ(otherWorkbook.fonts.size(), 1u);
}

TEST_F(KSExcelPDFPageParserTest, RegisteredNamesAreCutAtACharacterBoundary)
{
    KSAutoReleasePoolScope pool;
    RecordingRegistry registry;
    // 'AB' then 150 two-byte characters: 302 bytes; byte 255 is the middle of a character.
    std::string longName = "AB";
    for (int i = 0; i < 150; ++i) {
        longName += "\xC3\xA9";
    }
    Feeder feeder(&registry);
    feeder.addFont(longName.c_str());
    GlyphSpec g{"A", 100};
    g.font = 2;
    feeder.show(g);
    ASSERT_EQ(registry.names.size(), 1u);
    EXPECT_EQ(registry.names[0], longName.substr(0, 254));
    // Only the registered copy is shortened. The run's own property keeps all 302 bytes.
    EXPECT_EQ(feeder.run(0)->property()->fontName()->stdString(), longName);
}
