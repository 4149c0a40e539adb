// Style table: deduplicated indices, the styles part, the fonts of number and text cells,
// and indices that agree when several threads ask at once.
#include <gtest/gtest.h>

#include <cmath>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "KSPartTestSupport.h"
#include "analysis/KSExcelOutputSettings.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelRunTextProperty.h"
#include "analysis/KSExcelStringItem.h"
#include "excel/KSExcelStyle.h"
#include "excel/KSExcelStyleFill.h"
#include "excel/KSExcelStyleFont.h"
#include "excel/KSExcelStyleNumFmt.h"
#include "excel/KSExcelStyleXf.h"

namespace
{
// Fixture for the style tests; each test builds fresh style tables with makeStyle, so entries
// added in one test or case never carry over into the next.
class KSExcelStyleTest : public testing::Test
{
protected:
    // The options of the style tables made next.
    ExcelOptions options;
    // Replaces the whole option set rather than patching it, so a keepColors flag set by one case
    // of a loop cannot leak into the next.
    void installFormatStyle(int32_t formatStyle, bool keepColors = false)
    {
        options = ExcelOptions();
        options.formatStyle = formatStyle;
        options.keepColor1 = keepColors;
        options.keepColor2 = keepColors;
    }
    // The options are read when the table is made, so installFormatStyle must come first; tests
    // that skip it get default-constructed options.
    KSRef<KSExcelStyle> makeStyle() const
    {
        auto style = ksMake<KSExcelStyle>();
        style->setOptions(options);
        return style;
    }

    // Only the red component varies; green and blue stay 0 and alpha 1, so the colour-tolerance
    // cases below move a single channel.
    static KSRef<KSExcelStyleFont> font(const char* name, double size, float red = 0,
                                        bool bold = false, bool italic = false)
    {
        return ksMake<KSExcelStyleFont>(name, size, bold, italic,
                                        ksMake<KSColor>(red, 0.0f, 0.0f, 1.0f).get());
    }

    // A run with only its text properties set: no text, index or box, because the style code under
    // test reads nothing else from it.
    static KSRef<KSExcelRunText> run(const char* name, double size, KSColor* color,
                                     bool bold = false, bool italic = false)
    {
        auto result = ksMake<KSExcelRunText>();
        result->property()->setFontName(ksMake<KSString>(name, -1).get());
        result->property()->setFontSize(size);
        result->property()->setColor(color);
        result->property()->setBold(bold);
        result->property()->setItalic(italic);
        return result;
    }

    // Converts each component by truncation, not rounding, e.g. 0.7 * 255 = 178.5 becomes 178,
    // "B2"; the buffer holds six hex digits and the terminator.
    static std::string hexOf(const KSColor* color)
    {
        char text[8];
        snprintf(text, sizeof text, "%02X%02X%02X", int(color->red() * 255.0f),
                 int(color->green() * 255.0f), int(color->blue() * 255.0f));
        return text;
    }
};
} // namespace

// With nothing added, the part holds exactly the defaults (format style 0 wraps cells).
TEST_F(KSExcelStyleTest, DefaultStylesPartIsWrittenExactly)
{
    // Each test writes into its own scratch folder, so a part from another test cannot be read
    // back by mistake.
    ScratchFolder folder;
    auto style = makeStyle();
    ASSERT_TRUE(style->writeToFolder(folder.path().c_str()));

    // Compared byte for byte, so any change in indentation, attribute order or element order of
    // the written part fails this test, not only a change of values.
    const std::string expected =
        partHeader() +
        "\n<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "\n\t<fonts count=\"1\">"
        "\n\t\t<font>"
        "\n\t\t\t<sz val=\"12\"/>"
        "\n\t\t\t<color rgb=\"FF000000\"/>"
        "\n\t\t\t<name val=\"Arial\"/>"
        "\n\t\t\t<b val=\"0\"/>"
        "\n\t\t\t<i val=\"0\"/>"
        "\n\t\t</font>"
        "\n\t</fonts>"
        "\n\t<fills count=\"2\">"
        "\n\t\t<fill>"
        "\n\t\t\t<patternFill patternType=\"none\"></patternFill>"
        "\n\t\t</fill>"
        "\n\t\t<fill>"
        "\n\t\t\t<patternFill patternType=\"gray125\"></patternFill>"
        "\n\t\t</fill>"
        "\n\t</fills>"
        "\n\t<borders count=\"1\">"
        "\n\t\t<border>"
        "\n\t\t\t<left></left>"
        "\n\t\t\t<right></right>"
        "\n\t\t\t<top></top>"
        "\n\t\t\t<bottom></bottom>"
        "\n\t\t\t<diagonal></diagonal>"
        "\n\t\t</border>"
        "\n\t</borders>"
        "\n\t<cellStyleXfs count=\"1\">"
        "\n\t\t<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" applyAlignment=\"1\">"
        "\n\t\t\t<alignment vertical=\"center\" horizontal=\"left\"></alignment>"
        "\n\t\t</xf>"
        "\n\t</cellStyleXfs>"
        "\n\t<cellXfs count=\"1\">"
        "\n\t\t<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
        "applyAlignment=\"1\">"
        "\n\t\t\t<alignment horizontal=\"left\" vertical=\"center\" wrapText=\"1\"></alignment>"
        "\n\t\t</xf>"
        "\n\t</cellXfs>"
        "\n\t<cellStyles count=\"1\">"
        "\n\t\t<cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\" hidden=\"0\" "
        "customBuiltin=\"0\" iLevel=\"0\"></cellStyle>"
        "\n\t</cellStyles>"
        "\n\t<dxfs count=\"0\"></dxfs>"
        "\n\t<tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
        "defaultPivotStyle=\"PivotStyleLight16\"></tableStyles>"
        "\n</styleSheet>";
    // The part is expected at xl/styles.xml below the folder passed to writeToFolder.
    EXPECT_EQ(readFileBytes(folder / "xl/styles.xml"), expected);
}

TEST_F(KSExcelStyleTest, EntriesAreDeduplicatedAndWrittenInOrder)
{
    // Format style 1 is used so the cell formats written below carry no wrapText attribute.
    installFormatStyle(1);
    auto style = makeStyle();

    // Number formats: ids from 176, the same code gives the same id, null gives -1.
    EXPECT_EQ(style->numFmtIdFor("#,##0.00"), 176);
    // Ids are handed out in order of first request: 176, then 177 for the next new code.
    EXPECT_EQ(style->numFmtIdFor("0.0%"), 177);
    // A repeated code returns its existing id and adds nothing, which is why three formats are
    // written later, not four.
    EXPECT_EQ(style->numFmtIdFor("#,##0.00"), 176);
    EXPECT_EQ(style->numFmtIdFor("\"$\"#,##0;[Red]-\"$\"#,##0"), 178);
    // The null request yields -1 and registers no format.
    EXPECT_EQ(style->numFmtIdFor(static_cast<const char*>(nullptr)), -1);

    // Fonts: sizes within 0.1 and colours within 0.01 match; anything else is new.
    struct FontCase
    {
        const char* what;
        const char* name;
        double size;
        float red;
        bool bold;
        int32_t index;
    };
    // Index 0 is the default Arial 12 black font. Traced: 10.05 is new (1); 10.1 is within 0.1 of
    // it (1); 10.25 is 0.2 away (2); red 0.005 is within 0.01 (1); red 0.5 is new (3); bold
    // differs (4); the empty name is new (5) but is written as Arial; Arial 12 black is the
    // default (0); "times" differs from "Times" in case, so names compare exactly (6).
    const FontCase fonts[] = {
        {"new", "Times", 10.05, 0.0f, false, 1},
        {"size 0.05 apart", "Times", 10.1, 0.0f, false, 1},
        {"size 0.2 apart", "Times", 10.25, 0.0f, false, 2},
        {"colour 0.005 apart", "Times", 10.05, 0.005f, false, 1},
        {"colour 0.5 apart", "Times", 10.05, 0.5f, false, 3},
        {"bold", "Times", 10.05, 0.0f, true, 4},
        {"empty name", "", 11.0, 0.0f, false, 5},
        {"default font", "Arial", 12.0, 0.0f, false, 0},
        {"name bytes differ", "times", 10.05, 0.0f, false, 6},
    };
    for (const FontCase& c : fonts) {
        EXPECT_EQ(style->fontIndexFor(font(c.name, c.size, c.red, c.bold).get()), c.index)
            << c.what;
    }
    // Seven fonts: the default plus the six new ones from the table above.
    EXPECT_EQ(style->fontCount(), 7);

    // Cell formats: equal ids and alignment share one entry; wrap and names count.
    KSExcelStyleAlignment left;
    KSExcelStyleAlignment right;
    right.horizontal = "right";
    KSExcelStyleAlignment wrapped;
    wrapped.wrap = true;
    // Number format 0, font 0, fill 0 and default alignment equal the built-in entry, so no new
    // format is made.
    EXPECT_EQ(style->xfIndexFor(0, 0, 0, left), 0);
    EXPECT_EQ(style->xfIndexFor(176, 1, 0, right), 1);
    EXPECT_EQ(style->xfIndexFor(176, 1, 0, right), 1);
    // Only wrap differs from entry 1, yet it counts, giving a new entry 2.
    EXPECT_EQ(style->xfIndexFor(176, 1, 0, wrapped), 2);
    // Same font and alignment as entry 1 but another number format id, so entry 3.
    EXPECT_EQ(style->xfIndexFor(177, 1, 0, right), 3);

    ScratchFolder folder;
    ASSERT_TRUE(style->writeToFolder(folder.path().c_str()));
    // The part is parsed here rather than compared as text, so only the checked values matter.
    pugi::xml_document part = parsePart(folder / "xl/styles.xml");
    pugi::xml_node sheet = part.child("styleSheet");
    EXPECT_STREQ(sheet.attribute("xmlns").value(),
                 "http://schemas.openxmlformats.org/spreadsheetml/2006/main");

    pugi::xml_node numFmts = sheet.child("numFmts");
    EXPECT_EQ(numFmts.attribute("count").as_int(), 3);
    std::vector<std::pair<int, std::string>> codes;
    for (pugi::xml_node numFmt : numFmts.children("numFmt")) {
        codes.emplace_back(numFmt.attribute("numFmtId").as_int(),
                           numFmt.attribute("formatCode").value());
    }
    const std::vector<std::pair<int, std::string>> expectedCodes = {
        {176, "#,##0.00"}, {177, "0.0%"}, {178, "\"$\"#,##0;[Red]-\"$\"#,##0"}};
    // Formats are written in id order, each with its code kept unchanged, quotes and colour tag
    // included.
    EXPECT_EQ(codes, expectedCodes);

    pugi::xml_node fontList = sheet.child("fonts");
    EXPECT_EQ(fontList.attribute("count").as_int(), 7);
    std::vector<std::string> written;
    for (pugi::xml_node node : fontList.children("font")) {
        written.push_back(std::string(node.child("sz").attribute("val").value()) + " " +
                          node.child("color").attribute("rgb").value() + " " +
                          node.child("name").attribute("val").value() + " " +
                          node.child("b").attribute("val").value() +
                          node.child("i").attribute("val").value());
    }
    // "%0.0f" rounds half to even: 10.05 -> 10, 10.25 -> 10.
    const std::vector<std::string> expectedFonts = {"12 FF000000 Arial 00", "10 FF000000 Times 00",
                                                    "10 FF000000 Times 00", "10 FF7F0000 Times 00",
                                                    "10 FF000000 Times 10", "11 FF000000 Arial 00",
                                                    "10 FF000000 times 00"};
    // The fourth written font is the red 0.5 one, written as 7F (127.5 truncated); the sixth is
    // the empty-name font, written as Arial 11.
    EXPECT_EQ(written, expectedFonts);

    pugi::xml_node cellXfs = sheet.child("cellXfs");
    EXPECT_EQ(cellXfs.attribute("count").as_int(), 4);
    // The second xf is entry 1: format 176, font 1, right-aligned.
    pugi::xml_node second = cellXfs.child("xf").next_sibling("xf");
    EXPECT_EQ(second.attribute("numFmtId").as_int(), 176);
    EXPECT_EQ(second.attribute("fontId").as_int(), 1);
    EXPECT_EQ(second.attribute("applyAlignment").as_int(), 1);
    EXPECT_STREQ(second.child("alignment").attribute("horizontal").value(), "right");
    EXPECT_STREQ(second.child("alignment").attribute("vertical").value(), "center");
    // Only the page-formatting style wraps text.
    EXPECT_TRUE(second.child("alignment").attribute("wrapText").empty());
    EXPECT_EQ(sheet.child("dxfs").attribute("count").as_int(), 0);
}

// Workers assembling pages at the same time ask for the same fonts, formats and number
// formats in different orders: every entry is stored once and both see the same indices.
TEST_F(KSExcelStyleTest, ManyFontsAndFormatsAreFoundAsAWalkThroughTheListWouldFindThem)
{
    // Thousands of fonts a few tolerances apart (a document of many text colours): each
    // request must get the first font of the list that matches, and the first equal cell
    // format, as a walk from the start finds them, also once the lists are long enough to
    // be searched through their indexes.
    auto style = makeStyle();
    // The reference list mirrors the style's font list, starting from its default font; retain
    // keeps a reference to the style's own object.
    std::vector<KSRef<KSExcelStyleFont>> list = {
        KSRef<KSExcelStyleFont>::retain(style->fontAtIndex(0))};
    std::vector<KSRef<KSExcelStyleXf>> formats = {
        KSRef<KSExcelStyleXf>::retain(style->xfAtIndex(0))};
    // A fixed seed gives the same request sequence on every run, so a failing request number can
    // be reproduced.
    uint32_t state = 12345;
    auto next = [&state](uint32_t below) {
        state = state * 1664525u + 1013904223u;
        // The low bits of the state are shifted away before taking the value below the bound.
        return (state >> 8) % below;
    };
    // About one request in fifty gets one of these red values, so fonts with NaN, infinite or huge
    // components must also land where the linear walk puts them.
    const float oddReds[] = {std::nanf(""), INFINITY, -INFINITY, 1e30f};
    for (int i = 0; i < 4000; ++i) {
        // Steps of 0.004 in colour and 0.04 in size: neighbours match, and so do neighbours
        // of neighbours, so the first match is not always the nearest font.
        float red = float(next(300)) * 0.004f;
        if (next(50) == 0) {
            red = oddReds[next(4)];
        }
        // Sizes are 9.00 to 9.28 in steps of 0.04, so sizes two or more steps apart may still
        // match within 0.1.
        const double size = 9.0 + next(8) * 0.04;
        const char* name = next(3) == 0 ? "Times" : "Arial";
        auto font = ksMake<KSExcelStyleFont>(
            name, size, next(4) == 0, next(5) == 0,
            ksMake<KSColor>(red, float(next(3)) * 0.006f, 0.0f, 1.0f).get());
        // Reference answer: the first font in list order that matches, found by a plain walk from
        // index 0.
        int32_t expected = -1;
        for (size_t k = 0; k < list.size() && expected < 0; ++k) {
            if (list[k]->matches(font.get())) {
                expected = int32_t(k);
            }
        }
        // No match: the style is expected to append the font, so the reference appends it too and
        // its index is the old list size.
        if (expected < 0) {
            expected = int32_t(list.size());
            list.push_back(font);
        }
        ASSERT_EQ(style->fontIndexFor(font.get()), expected) << "request " << i;

        // A cell format for it, as every cell of such a document asks.
        KSExcelStyleAlignment alignment;
        alignment.horizontal = next(3) == 0 ? "right" : "left";
        alignment.wrap = next(7) == 0;
        const int32_t numFmtId = next(4) == 0 ? 0 : 49;
        // Reference search for the cell format: same number format, font, fill 0 and an equal
        // alignment, first hit wins.
        int32_t expectedXf = -1;
        for (size_t k = 0; k < formats.size() && expectedXf < 0; ++k) {
            const KSExcelStyleXf* xf = formats[k].get();
            if (xf->numFmtId == numFmtId && xf->fontId == expected && xf->fillId == 0 &&
                xf->alignment.isEqual(alignment)) {
                expectedXf = int32_t(k);
            }
        }
        if (expectedXf < 0) {
            expectedXf = int32_t(formats.size());
            // The reference entry leaves fillId and borderId at their defaults, matching the fill
            // 0 the request passes.
            auto xf = ksMake<KSExcelStyleXf>();
            xf->numFmtId = numFmtId;
            xf->fontId = expected;
            xf->alignment = alignment;
            formats.push_back(xf);
        }
        ASSERT_EQ(style->xfIndexFor(numFmtId, expected, 0, alignment), expectedXf)
            << "request " << i;
    }
    EXPECT_EQ(style->fontCount(), int32_t(list.size()));
    EXPECT_EQ(style->xfCount(), int32_t(formats.size()));
    // More than 500 distinct fonts make sure the long-list case was actually reached.
    EXPECT_GT(list.size(), 500u);
}

TEST_F(KSExcelStyleTest, ThreadsAskingForTheSameEntriesGetTheSameIndices)
{
    auto style = makeStyle();
    // Forty entries asked for in each of 25 rounds by each of two threads.
    constexpr int kEntries = 40;
    constexpr int kRounds = 25;
    // One map per thread, indexed by which, so the two threads never write the same map.
    std::map<int, int> fontIndex[2];
    std::map<int, int> numFmtId[2];
    std::map<int, int> xfIndex[2];

    auto worker = [&](int which) {
        for (int round = 0; round < kRounds; ++round) {
            for (int step = 0; step < kEntries; ++step) {
                // Worker 0 walks n upward and worker 1 downward, so both race to create entries
                // from opposite ends.
                const int n = which == 0 ? step : kEntries - 1 - step;
                const std::string name = "Font" + std::to_string(n);
                // Names, sizes 8 + n and bold for even n make each of the 40 fonts distinct from
                // all others and from the default.
                auto f = font(name.c_str(), 8.0 + n, 0.0f, n % 2 == 0);
                const int fontId = style->fontIndexFor(f.get());
                // A code of "0." followed by n + 1 zeros, e.g. n = 2 gives "0.000", so every n
                // asks for its own number format.
                const int id = style->numFmtIdFor(("0." + std::string(size_t(n + 1), '0')).c_str());
                KSExcelStyleAlignment alignment;
                alignment.horizontal = n % 3 == 0 ? "right" : "center";
                const int xf = style->xfIndexFor(id, fontId, 0, alignment);
                // Round 0 records the indices each thread got; later rounds must get the same ones
                // again.
                if (round == 0) {
                    fontIndex[which][n] = fontId;
                    numFmtId[which][n] = id;
                    xfIndex[which][n] = xf;
                } else {
                    EXPECT_EQ(fontIndex[which][n], fontId);
                    EXPECT_EQ(xfIndex[which][n], xf);
                }
            }
        }
    };
    std::thread first(worker, 0);
    std::thread second(worker, 1);
    first.join();
    second.join();

    EXPECT_EQ(fontIndex[0], fontIndex[1]);
    EXPECT_EQ(numFmtId[0], numFmtId[1]);
    EXPECT_EQ(xfIndex[0], xfIndex[1]);
    // Default font plus 40, and default format plus 40: duplicates created by the race would raise
    // these counts.
    EXPECT_EQ(style->fontCount(), 1 + kEntries);
    EXPECT_EQ(style->numFmtCount(), kEntries);
    EXPECT_EQ(style->xfCount(), 1 + kEntries);
    // Ids of number formats are 176 to 215 without gaps, whatever order they came in.
    std::vector<bool> seen(kEntries, false);
    // Each id must fall within 176 to 215; together with the count of 40 seen below this shows the
    // ids have no gaps or repeats.
    for (const auto& entry : numFmtId[0]) {
        ASSERT_GE(entry.second, 176);
        ASSERT_LT(entry.second, 176 + kEntries);
        seen[size_t(entry.second - 176)] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kEntries);
}

TEST_F(KSExcelStyleTest, NumberCellFontsFollowTheFormatStyle)
{
    struct Case
    {
        const char* what;
        int32_t formatStyle;
        bool keepColors;
        double runSize;
        float gray; // all three components
        const char* name;
        double size;
        bool bold;
        const char* hex;
    };
    // Traced: format style 0 keeps name, size, bold and italic; size 4 is raised to 6; white is
    // darkened to 0.7, written B2; keepColors keeps FFFFFF; mid grey is not changed; style 1
    // forces size 10; style 2 forces Arial 10, neither bold nor italic.
    const Case cases[] = {
        {"keep formatting", 0, false, 14.0, 0.0f, "Times", 14.0, true, "000000"},
        {"tiny text grows to 6", 0, false, 4.0, 0.0f, "Times", 6.0, true, "000000"},
        {"white is darkened", 0, false, 9.0, 1.0f, "Times", 9.0, true, "B2B2B2"},
        {"colours kept when asked", 0, true, 9.0, 1.0f, "Times", 9.0, true, "FFFFFF"},
        {"mid grey stays", 0, false, 9.0, 128.0f / 255.0f, "Times", 9.0, true, "808080"},
        {"retain structure: size 10", 1, false, 14.0, 0.0f, "Times", 10.0, true, "000000"},
        {"uniform: Arial 10 plain", 2, false, 14.0, 0.0f, "Arial", 10.0, false, "000000"},
    };
    for (const Case& c : cases) {
        installFormatStyle(c.formatStyle, c.keepColors);
        auto style = makeStyle();
        auto color = ksMake<KSColor>(c.gray, c.gray, c.gray, 1.0f);
        auto cellRun = run("Times", c.runSize, color.get(), true, true);
        const int32_t index = style->fontIndexForRun(cellRun.get());
        // Index 1 because every case makes a new table holding only the default font at 0.
        ASSERT_EQ(index, 1) << c.what;
        KSExcelStyleFont* made = style->fontAtIndex(index);
        EXPECT_EQ(made->name(), c.name) << c.what;
        EXPECT_DOUBLE_EQ(made->size(), c.size) << c.what;
        EXPECT_EQ(made->isBold(), c.bold) << c.what;
        // The run is both bold and italic, so italic is expected to follow the same flag as bold
        // in every case.
        EXPECT_EQ(made->isItalic(), c.bold) << c.what;
        EXPECT_EQ(hexOf(made->color()), c.hex) << c.what;
        // The run now carries what its cell shows; the caller's colour object is untouched.
        KSExcelRunTextProperty* property = cellRun->property();
        EXPECT_STREQ(property->fontName()->cString(), c.name) << c.what;
        EXPECT_DOUBLE_EQ(property->fontSize(), c.size) << c.what;
        EXPECT_EQ(hexOf(property->color()), c.hex) << c.what;
        // The property received another colour object; the one the caller passed still holds the
        // original grey.
        EXPECT_FLOAT_EQ(color->red(), c.gray) << c.what;
        // Asking again for the same run gives the same font.
        EXPECT_EQ(style->fontIndexForRun(cellRun.get()), index) << c.what;
    }
}

TEST_F(KSExcelStyleTest, TextCellStyles)
{
    // Format style 0, yet text cell formats below are expected without wrap.
    installFormatStyle(0);
    auto style = makeStyle();
    auto black = ksMake<KSColor>(0.0f, 0.0f, 0.0f, 1.0f);
    auto red = ksMake<KSColor>(1.0f, 0.0f, 0.0f, 1.0f);

    auto empty = ksMake<KSExcelStringItem>();
    // An item without runs gets no style and -1, as does a null item.
    EXPECT_EQ(style->textCellStyle(empty.get(), "left"), -1);
    EXPECT_EQ(style->textCellStyle(nullptr, "left"), -1);

    // Runs of different colours: the cell keeps the default font, text format 49.
    auto mixed = ksMake<KSExcelStringItem>();
    mixed->runs()->addObject(run("Times", 10.0, black.get()).get());
    mixed->runs()->addObject(run("Times", 10.0, red.get()).get());
    // The two runs differ in colour, so no single font fits and the cell uses default font 0.
    const int32_t mixedXf = style->textCellStyle(mixed.get(), "center");
    // Entry 1, as the table starts with only the default format at 0.
    ASSERT_EQ(mixedXf, 1);
    EXPECT_EQ(style->xfAtIndex(mixedXf)->numFmtId, 49);
    EXPECT_EQ(style->xfAtIndex(mixedXf)->fontId, 0);
    EXPECT_EQ(style->xfAtIndex(mixedXf)->alignment.horizontal, "center");
    EXPECT_EQ(style->xfAtIndex(mixedXf)->alignment.vertical, "center");
    EXPECT_FALSE(style->xfAtIndex(mixedXf)->alignment.wrap);
    EXPECT_EQ(style->fontCount(), 1);

    // Runs of one style: the cell gets that font.
    auto uniform = ksMake<KSExcelStringItem>();
    uniform->runs()->addObject(run("Times", 10.0, red.get(), true).get());
    // 10.04 is within 0.1 of 10.0, so both runs count as one style and the cell gets that font.
    uniform->runs()->addObject(run("Times", 10.04, red.get(), true).get());
    const int32_t uniformXf = style->textCellStyle(uniform.get(), "right");
    ASSERT_EQ(uniformXf, 2);
    EXPECT_EQ(style->xfAtIndex(uniformXf)->numFmtId, 49);
    EXPECT_EQ(style->xfAtIndex(uniformXf)->fontId, 1);
    EXPECT_TRUE(style->fontAtIndex(1)->isBold());
    // Asking again for the same item returns the same format instead of adding one.
    EXPECT_EQ(style->textCellStyle(uniform.get(), "right"), uniformXf);
}

TEST_F(KSExcelStyleTest, WritingFailsWhenThePartCannotBeWritten)
{
    ScratchFolder folder;
    auto style = makeStyle();
    // A null folder path fails at once.
    EXPECT_FALSE(style->writeToFolder(static_cast<const char*>(nullptr)));
    // A file where the xl folder should be.
    std::ofstream(folder / "xl") << "in the way";
    EXPECT_FALSE(style->writeToFolder(folder.path().c_str()));
    // A folder where the part should be.
    ScratchFolder other;
    // A directory in place of styles.xml leaves nothing the part could be written to, so writing
    // must report failure.
    ASSERT_TRUE(createDirectories((other / "xl/styles.xml").c_str()));
    EXPECT_FALSE(style->writeToFolder(other.path().c_str()));
}
