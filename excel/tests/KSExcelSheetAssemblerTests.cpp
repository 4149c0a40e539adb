// Sheet assembly: string items, cell frames, row heights and column widths, merged ranges
// (also after renumbering with format styles 1 and 2, and never over another cell), number
// cells against text cells, styles, and text cells styled before they are shared. Pages
// are built from runs with given boxes; every expected sheet is worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "KSExcelOutputTestSupport.h"
#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelCell.h"
#include "analysis/KSExcelColumn.h"
#include "analysis/KSExcelMergedCell.h"
#include "analysis/KSExcelOutputSettings.h"
#include "analysis/KSExcelPage.h"
#include "analysis/KSExcelPoint.h"
#include "analysis/KSExcelRow.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelRunTextProperty.h"
#include "analysis/KSExcelStringItem.h"
#include "analysis/KSExcelStringItemInfo.h"
#include "excel/KSExcelDocument.h"
#include "excel/KSExcelSharedStrings.h"
#include "excel/KSExcelSheetAssembler.h"
#include "excel/KSExcelStyle.h"
#include "excel/KSExcelStyleNumFmt.h"

using namespace testsupport;

namespace
{
// A run: text, left and right edges, top (baseline 8 and bottom 10 below it unless given)
// and the red component of an otherwise black colour. Row and column are preset only for
// the tests that skip layout.
struct RunBox
{
    std::string text;
    float left;
    float right;
    float top;
    float baseline = NAN;
    float bottom = NAN;
    float red = 0;
    int32_t row = 0;
    int32_t column = 0;
};

KSRef<KSExcelPage> makePage(const std::vector<RunBox>& runs, float green = 0)
{
    auto page = ksMake<KSExcelPage>(1);
    page->setScanning(false);
    int32_t index = 0;
    for (const RunBox& spec : runs) {
        auto run = ksMake<KSExcelRunText>();
        KSString text(spec.text.c_str(), int32_t(spec.text.size()));
        run->setText(&text);
        run->setIndex(index++);
        auto name = ksMake<KSString>("Arial", -1);
        run->property()->setFontName(name.get());
        run->property()->setMatchName(name.get());
        run->property()->setFontSize(10);
        run->property()->setColor(ksMake<KSColor>(spec.red, green, green, 1.0f).get());
        KSCTMInfo& box = run->ctmInfo();
        box.left = spec.left;
        box.right = spec.right;
        box.top = spec.top;
        box.baseline = std::isnan(spec.baseline) ? spec.top + 8 : spec.baseline;
        box.bottom = std::isnan(spec.bottom) ? spec.top + 10 : spec.bottom;
        run->setRow(spec.row);
        run->setColumn(spec.column);
        page->allRunTextArray()->addObject(run.get());
    }
    return page;
}

std::string cellText(const KSExcelStringItem* item)
{
    std::string text;
    for (int32_t i = 0; i < item->runs()->count(); ++i) {
        text += item->runs()->objectAtIndexAs<KSExcelRunText>(i)->text()->stdString();
    }
    return text;
}

// The sheet as lines: "B3 n 1234.50" for a number cell, "A1 s Title" for a text cell
// (its runs' texts), row by row; then "merge A1:B1" for each merged range.
std::vector<std::string> sheet(const KSExcelPage* page)
{
    std::vector<std::string> lines;
    for (int32_t r = 0; r < page->rows()->count(); ++r) {
        const auto* row = page->rows()->objectAtIndexAs<KSExcelRow>(r);
        for (int32_t c = 0; c < row->cells()->count(); ++c) {
            const auto* cell = row->cells()->objectAtIndexAs<KSExcelCell>(c);
            const KSExcelStringItem* item = cell->stringItem();
            const std::string type = cell->type()->stdString();
            lines.push_back(KSExcelPoint::cellReference(item->row(), item->column()) + " " + type +
                            " " + (type == "n" ? cell->value()->stdString() : cellText(item)));
        }
    }
    for (int32_t i = 0; i < page->mergedCells()->count(); ++i) {
        KSAutoReleasePoolScope pool;
        lines.push_back(
            "merge " +
            page->mergedCells()->objectAtIndexAs<KSExcelMergedCell>(i)->refText()->stdString());
    }
    return lines;
}

using Sheet = std::vector<std::string>;

KSRef<KSExcelMergedCell> makeRange(int32_t row, int32_t column, int32_t toRow, int32_t toColumn)
{
    return ksMake<KSExcelMergedCell>(ksMake<KSExcelPoint>(row, column).get(),
                                     ksMake<KSExcelPoint>(toRow, toColumn).get());
}

class KSExcelSheetAssemblerTests : public testing::Test
{
protected:
    ScratchFolder scratch;

    // The options the next pages are assembled with: "," as the thousands separator.
    ExcelOptions options = optionsFor(KSExcelOutputSettings::KeepFormatting, ",");

    static ExcelOptions optionsFor(int32_t formatStyle, const std::string& separator)
    {
        ExcelOptions made;
        made.formatStyle = formatStyle;
        for (int32_t index = 0; index <= 4; ++index) {
            if (separator == KSExcelOutputSettings::thousandSeparatorForIndex(index)) {
                made.thousandSeparatorIndex = index;
            }
        }
        return made;
    }
    void useOptions(int32_t formatStyle, const char* separator = ",")
    {
        options = optionsFor(formatStyle, separator);
    }

    // Assembles the runs against a workbook document made for the options in force.
    Sheet assemble(const std::vector<RunBox>& runs, KSRef<KSExcelPage>* keep = nullptr)
    {
        KSAutoReleasePoolScope pool;
        auto output = ksMake<KSString>(scratch.file("book.xlsx").c_str(), -1);
        KSExcelDocument document(output.get(), 1, options);
        EXPECT_TRUE(document.isOK()) << document.errorMessage();
        KSRef<KSExcelPage> page = makePage(runs);
        KSExcelSheetAssembler::createPageSheet(page.get(), options, &document);
        if (keep) {
            *keep = page;
        }
        return sheet(page.get());
    }
};

// Two rows with a blank-only row between them; "Wide" in row 3 reaches into column 2.
const std::vector<RunBox> kBlankRowPage = {
    {"A", 10, 20, 0},      {"B", 100, 110, 0}, {"   ", 10, 20, 30},
    {"Wide", 10, 150, 60}, {"C", 10, 20, 90},  {"D", 100, 110, 90},
};
// Column 2 holds only blanks; "Wide" in row 1 reaches over it into column 3.
const std::vector<RunBox> kBlankColumnPage = {
    {"Wide", 10, 250, 0}, {"p", 10, 20, 30},    {"  ", 100, 105, 30}, {"x", 200, 210, 30},
    {"q", 10, 20, 60},    {"  ", 100, 105, 60}, {"x", 200, 210, 60},
};
// "T" reaches down into row 2, whose only run is a blank in column 2.
const std::vector<RunBox> kTallIntoBlankRowPage = {
    {"T", 10, 20, 0, 8, 25},
    {"  ", 100, 105, 20},
    {"y", 10, 20, 40},
    {"z", 100, 110, 40},
};
// "Big" reaches down into row 2 and across into column 2, where "X" is.
const std::vector<RunBox> kBigOverCellPage = {
    {"Big", 0, 150, 0, 28, 45},
    {"X", 100, 110, 30},
    {"p", 0, 10, 60},
    {"q", 100, 110, 60},
};
} // namespace

TEST_F(KSExcelSheetAssemblerTests, FramesSizeRowsAndColumns)
{
    useOptions(KSExcelOutputSettings::KeepFormatting);
    KSRef<KSExcelPage> page;
    const Sheet cells = assemble({{"Wide", 10, 60, 100, 108, 110},
                                  {"n", 100, 110, 100, 108, 110},
                                  {"Tall", 10, 40, 200, 225, 230}},
                                 &page);
    EXPECT_EQ(cells, (Sheet{"A1 s Wide", "B1 s n", "A2 s Tall"}));

    // Frames shrink by 0.2 on every side: 100..110 gives top 100.2 and height 9.6.
    const auto* first = page->rows()->objectAtIndexAs<KSExcelRow>(0);
    const KSRect wide =
        first->cells()->objectAtIndexAs<KSExcelCell>(0)->stringItem()->info()->frame();
    EXPECT_NEAR(wide.origin.x, 10.2, 1e-4);
    EXPECT_NEAR(wide.origin.y, 100.2, 1e-4);
    EXPECT_NEAR(wide.size.width, 49.6, 1e-4);
    EXPECT_NEAR(wide.size.height, 9.6, 1e-4);

    // Row 1 is 9.6 high, raised to 13.5; row 2 is 29.6 high.
    ASSERT_EQ(page->rows()->count(), 2);
    EXPECT_EQ(first->number(), 1);
    EXPECT_NEAR(first->frame().origin.y, 100.2, 1e-4);
    EXPECT_FLOAT_EQ(first->frame().size.height, 13.5f);
    EXPECT_EQ(first->columnCount(), 2);
    const auto* second = page->rows()->objectAtIndexAs<KSExcelRow>(1);
    EXPECT_NEAR(second->frame().size.height, 29.6, 1e-4);

    // Column 1 is as wide as its widest cell (49.6); column 2's 9.6 is raised to 20.
    ASSERT_EQ(page->columns()->count(), 2);
    const auto* columnA = page->columns()->objectAtIndexAs<KSExcelColumn>(0);
    const auto* columnB = page->columns()->objectAtIndexAs<KSExcelColumn>(1);
    EXPECT_EQ(columnA->number(), 1);
    EXPECT_NEAR(columnA->frame().origin.x, 10.2, 1e-4);
    EXPECT_NEAR(columnA->frame().size.width, 49.6, 1e-4);
    EXPECT_EQ(columnA->cells()->count(), 2);
    EXPECT_EQ(columnB->number(), 2);
    EXPECT_FLOAT_EQ(columnB->frame().size.width, 20.0f);

    // Text cells have shared-string indices in the order of the items (Wide, Tall, n).
    auto valueOf = [](const KSExcelRow* row, int32_t i) {
        return row->cells()->objectAtIndexAs<KSExcelCell>(i)->value()->stdString();
    };
    EXPECT_EQ(valueOf(first, 0), "0");
    EXPECT_EQ(valueOf(second, 0), "1");
    EXPECT_EQ(valueOf(first, 1), "2");
    EXPECT_GE(first->cells()->objectAtIndexAs<KSExcelCell>(0)->styleIndex(), 0);
}

TEST_F(KSExcelSheetAssemblerTests, OneRunNumbersBecomeNumberCells)
{
    // Column 2: "1,234.50", "12.00" and the two runs "1,234" and ".50" (another colour, so
    // they are not joined), all ending at x = 140 and so right-aligned.
    const std::vector<RunBox> runs = {
        {"a", 10, 20, 0},
        {"1,234.50", 100, 140, 0},
        {"12.00", 115, 140, 20},
        {"1,234", 100, 125, 40},
        {".50", 124, 140, 40, NAN, NAN, 0.5f},
    };
    {
        useOptions(KSExcelOutputSettings::KeepFormatting);
        KSAutoReleasePoolScope pool;
        auto output = ksMake<KSString>(scratch.file("numbers.xlsx").c_str(), -1);
        KSExcelDocument document(output.get(), 1, options);
        KSRef<KSExcelPage> page = makePage(runs);
        KSExcelSheetAssembler::createPageSheet(page.get(), options, &document);
        const Sheet cells = sheet(page.get());
        ASSERT_EQ(cells.size(), 4u);
        EXPECT_EQ(cells[0], "A1 s a");
        EXPECT_EQ(cells[1], "B1 n 1234.50");
        EXPECT_EQ(cells[2].substr(0, 5), "B2 n ");
        EXPECT_DOUBLE_EQ(std::stod(cells[2].substr(5)), 12.0);
        EXPECT_EQ(cells[3], "B3 s 1,234.50");
        EXPECT_EQ(document.sharedStrings()->count(), 2);

        // The number's format is registered and used with the column's alignment; cells
        // wrap with format style 0.
        const auto* row1 = page->rows()->objectAtIndexAs<KSExcelRow>(0);
        const auto* number = row1->cells()->objectAtIndexAs<KSExcelCell>(1);
        EXPECT_EQ(number->alignment(), KSExcelCell::AlignRight);
        const KSExcelStyleXf* xf = document.style()->xfAtIndex(number->styleIndex());
        ASSERT_NE(xf, nullptr);
        EXPECT_GE(xf->numFmtId, KSExcelStyle::kFirstCustomNumFmtId);
        bool registered = false;
        for (int32_t i = 0; i < document.style()->numFmtCount(); ++i) {
            registered =
                registered || document.style()->numFmtAtIndex(i)->numFmtId() == xf->numFmtId;
        }
        EXPECT_TRUE(registered);
        EXPECT_EQ(xf->alignment.horizontal, "right");
        EXPECT_EQ(xf->alignment.vertical, "center");
        EXPECT_TRUE(xf->alignment.wrap);
        // The two-run text cell is a text cell (format 49) aligned right as well.
        const auto* row3 = page->rows()->objectAtIndexAs<KSExcelRow>(2);
        const auto* text = row3->cells()->objectAtIndexAs<KSExcelCell>(0);
        EXPECT_STREQ(text->type()->cString(), "s");
        EXPECT_EQ(document.style()->xfAtIndex(text->styleIndex())->numFmtId,
                  KSExcelStyle::kTextNumFmtId);
        EXPECT_EQ(document.style()->xfAtIndex(text->styleIndex())->alignment.horizontal, "right");
    }
    // With uniform formatting no cell is a number.
    useOptions(KSExcelOutputSettings::UniformFormatting);
    EXPECT_EQ(assemble(runs), (Sheet{"A1 s a", "B1 s 1,234.50", "B2 s 12.00", "B3 s 1,234.50"}));
}

TEST_F(KSExcelSheetAssemblerTests, MergedRangesFollowRenumberingAndNeverHideCells)
{
    struct Case
    {
        const char* name;
        const std::vector<RunBox>* runs;
        int32_t formatStyle;
        Sheet expected;
    };
    const Case cases[] = {
        // The blank row 2 is not written; with format style 0 the numbers keep the gap.
        {"blank row, keep formatting",
         &kBlankRowPage,
         0,
         {"A1 s A", "B1 s B", "A3 s Wide", "A4 s C", "B4 s D", "merge A3:B3"}},
        // Renumbered, the range moves up with "Wide" instead of covering C and D.
        {"blank row, retain structure",
         &kBlankRowPage,
         1,
         {"A1 s A", "B1 s B", "A2 s Wide", "A3 s C", "B3 s D", "merge A2:B2"}},
        {"blank row, uniform",
         &kBlankRowPage,
         2,
         {"A1 s A", "B1 s B", "A2 s Wide", "A3 s C", "B3 s D", "merge A2:B2"}},
        // The blank column goes; the range ends in the column that follows it.
        {"blank column, keep formatting",
         &kBlankColumnPage,
         0,
         {"A1 s Wide", "A2 s p", "C2 s x", "A3 s q", "C3 s x", "merge A1:C1"}},
        {"blank column, retain structure",
         &kBlankColumnPage,
         1,
         {"A1 s Wide", "A2 s p", "B2 s x", "A3 s q", "B3 s x", "merge A1:B1"}},
        // A range into a row that is dropped shrinks to one cell and goes (kept as it was,
        // A1:A2 would hide "y").
        {"span into blank row, keep formatting",
         &kTallIntoBlankRowPage,
         0,
         {"A1 s T", "A3 s y", "B3 s z", "merge A1:A2"}},
        {"span into blank row, retain structure",
         &kTallIntoBlankRowPage,
         1,
         {"A1 s T", "A2 s y", "B2 s z"}},
        // "Big" reaches down into row 2 and across into column 2; the range A1:B2 would
        // cover "X" in B2, so there is none.
        {"range over another cell",
         &kBigOverCellPage,
         0,
         {"A1 s Big", "B2 s X", "A3 s p", "B3 s q"}},
    };
    for (const Case& c : cases) {
        useOptions(c.formatStyle);
        EXPECT_EQ(assemble(*c.runs), c.expected) << c.name;
    }
}

TEST_F(KSExcelSheetAssemblerTests, EmptyAndBlankPagesHaveNoSheetData)
{
    useOptions(KSExcelOutputSettings::KeepFormatting);
    KSRef<KSExcelPage> page;
    EXPECT_TRUE(assemble({}, &page).empty());
    EXPECT_EQ(page->rows()->count(), 0);
    EXPECT_EQ(page->columns()->count(), 0);
    EXPECT_TRUE(assemble({{"  ", 10, 20, 0}, {"\t", 100, 110, 40}}, &page).empty());
    EXPECT_EQ(page->columns()->count(), 0);
    EXPECT_EQ(page->mergedCells()->count(), 0);
}

TEST_F(KSExcelSheetAssemblerTests, FarAwayRunIsAssembledAtOnce)
{
    useOptions(KSExcelOutputSettings::KeepFormatting);
    EXPECT_EQ(assemble({{"a", 10, 20, 0}, {"far", 1e9f, 1e9f, 0}}), (Sheet{"A1 s a", "B1 s far"}));
    // Alone it is one cell, one row and one column, however far out it is.
    KSRef<KSExcelPage> page;
    EXPECT_EQ(assemble({{"far", 1e9f, 1e9f, 0}}, &page).size(), 1u);
    EXPECT_EQ(page->rows()->count(), 1);
    EXPECT_EQ(page->columns()->count(), 1);
}

TEST_F(KSExcelSheetAssemblerTests, StringItemsGatherRunsByCell)
{
    KSAutoReleasePoolScope pool;
    // Preset rows and columns: two runs in (1, 1), a blank-only item in (1, 2), an empty
    // text in (2, 1), a blank and a word together in (2, 2).
    KSRef<KSExcelPage> page = makePage({{"Total", 0, 10, 0, NAN, NAN, 0, 1, 1},
                                        {" ", 50, 60, 0, NAN, NAN, 0, 1, 2},
                                        {"", 0, 10, 20, NAN, NAN, 0, 2, 1},
                                        {"12", 0, 10, 0, NAN, NAN, 0, 1, 1},
                                        {"  ", 50, 60, 20, NAN, NAN, 0, 2, 2},
                                        {"x", 50, 60, 20, NAN, NAN, 0, 2, 2}});
    KSArray* items = KSExcelSheetAssembler::stringItems(page.get());
    ASSERT_EQ(items->count(), 3);
    std::vector<std::string> seen;
    for (int32_t i = 0; i < items->count(); ++i) {
        const auto* item = items->objectAtIndexAs<KSExcelStringItem>(i);
        seen.push_back(std::to_string(item->row()) + "," + std::to_string(item->column()) + "=" +
                       cellText(item) + "/" + std::to_string(item->runs()->count()));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1,1=Total12/2", "2,1=/1", "2,2=  x/2"}));
}

TEST_F(KSExcelSheetAssemblerTests, RemovesTheMostIntersectingRangesFirst)
{
    KSAutoReleasePoolScope pool;
    struct Case
    {
        const char* name;
        std::vector<std::vector<int32_t>> ranges; // from row, from column, to row, to column
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        // B (rows 2-3) meets A and C; it goes, A and C stay.
        {"chain", {{1, 1, 2, 1}, {2, 1, 3, 1}, {3, 1, 4, 1}}, {"A1:A2", "A3:A4"}},
        // Each meets the other once: the first goes.
        {"tie", {{1, 1, 2, 2}, {2, 2, 3, 3}}, {"B2:C3"}},
        // Touching edges share no cell.
        {"touching", {{1, 1, 2, 2}, {1, 3, 2, 4}, {3, 1, 3, 4}}, {"A1:B2", "C1:D2", "A3:D3"}},
        // A wide range over three small ones goes first; the small ones then meet nothing.
        {"wide over three",
         {{1, 1, 1, 2}, {1, 1, 3, 6}, {2, 3, 2, 4}, {3, 5, 4, 5}},
         {"A1:B1", "C2:D2", "E3:E4"}},
    };
    for (const Case& c : cases) {
        auto ranges = ksMake<KSArray>();
        for (const auto& r : c.ranges) {
            ranges->addObject(makeRange(r[0], r[1], r[2], r[3]).get());
        }
        KSArray* kept = KSExcelSheetAssembler::removeIntersectingMergedCells(ranges.get());
        std::vector<std::string> refs;
        for (int32_t i = 0; i < kept->count(); ++i) {
            refs.push_back(kept->objectAtIndexAs<KSExcelMergedCell>(i)->refText()->stdString());
        }
        EXPECT_EQ(refs, c.kept) << c.name;
    }
    EXPECT_EQ(KSExcelSheetAssembler::removeIntersectingMergedCells(nullptr)->count(), 0);
}

namespace
{
// A run colour that notes, when the text cell style replaces it by its darkened copy, how
// many items the watched shared strings already held.
class StylingProbe : public KSColor
{
public:
    StylingProbe() : KSColor(1.0f, 1.0f, 1.0f, 1.0f) {}

    void release(bool removeFromPool = true) override
    {
        if (watched) {
            sharedWhenStyled = watched->count();
        }
        KSColor::release(removeFromPool);
    }

    static inline const KSExcelSharedStrings* watched = nullptr;
    int32_t sharedWhenStyled = -1;
};
} // namespace

TEST_F(KSExcelSheetAssemblerTests, TextCellsAreStyledBeforeTheyAreShared)
{
    // Styling a text cell darkens its run's light colour in place. Once the item is in the
    // shared strings, another worker's flush may write its runs at any moment, so every
    // item must be styled while the shared strings still hold only the items before it.
    useOptions(KSExcelOutputSettings::KeepFormatting);
    KSAutoReleasePoolScope pool;
    auto output = ksMake<KSString>(scratch.file("styled.xlsx").c_str(), -1);
    KSExcelDocument document(output.get(), 1, options);
    ASSERT_TRUE(document.isOK()) << document.errorMessage();
    KSRef<KSExcelPage> page =
        makePage({{"alpha", 10, 40, 0}, {"beta", 10, 40, 20}, {"gamma", 10, 40, 40}});
    std::vector<KSRef<StylingProbe>> probes;
    for (int32_t i = 0; i < page->allRunTextArray()->count(); ++i) {
        probes.push_back(ksMake<StylingProbe>());
        page->allRunTextArray()->objectAtIndexAs<KSExcelRunText>(i)->property()->setColor(
            probes.back().get());
    }
    StylingProbe::watched = document.sharedStrings();
    KSExcelSheetAssembler::createPageSheet(page.get(), options, &document);
    StylingProbe::watched = nullptr;

    ASSERT_EQ(page->rows()->count(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        const auto* row = page->rows()->objectAtIndexAs<KSExcelRow>(i);
        const auto* cell = row->cells()->objectAtIndexAs<KSExcelCell>(0);
        EXPECT_EQ(cell->value()->stdString(), std::to_string(i));
        EXPECT_EQ(probes[size_t(i)]->sharedWhenStyled, i) << "row " << i + 1;
        // The run now carries the darkened colour (white times 0.7).
        const KSColor* color =
            cell->stringItem()->runs()->objectAtIndexAs<KSExcelRunText>(0)->property()->color();
        EXPECT_NEAR(color->red(), 0.7, 1e-6);
    }
}

TEST_F(KSExcelSheetAssemblerTests, AssembledPageReadsBackFromTheWorkbook)
{
    // A statement with a title over both columns, a blank line, negatives in parentheses
    // and a closing note over both columns, assembled with "retain data structure" and
    // written as a workbook: a spreadsheet program reads the cells, numbers as numbers,
    // and both merged ranges on the renumbered rows.
    useOptions(KSExcelOutputSettings::RetainDataStructure);
    const std::string workbook = scratch.file("statement.xlsx");
    {
        KSAutoReleasePoolScope pool;
        auto output = ksMake<KSString>(workbook.c_str(), -1);
        KSExcelDocument document(output.get(), 1, options);
        ASSERT_TRUE(document.isOK()) << document.errorMessage();
        KSRef<KSExcelPage> page = makePage({{"Statement 2024", 10, 200, 0},
                                            {"Item", 10, 40, 20},
                                            {"Amount", 110, 150, 20},
                                            {"  ", 10, 20, 40},
                                            {"Pencils", 10, 45, 60},
                                            {"1,234.50", 110, 150, 60},
                                            {"Folders", 10, 45, 80},
                                            {"(12.00)", 115, 150, 80},
                                            {"Total for the year", 10, 160, 100}});
        page->setFolderPath(document.workFolder());
        KSExcelSheetAssembler::createPageSheet(page.get(), options, &document);
        EXPECT_TRUE(document.writePage(page.get())) << document.errorMessage();
        document.addConvertedPage(page.get());
        EXPECT_TRUE(document.mergeDocumentPageTempFileInOrderIfReady());
        ASSERT_TRUE(document.packetZipFileIfNeed()) << document.errorMessage();
    }
    std::string printout;
    ASSERT_EQ(describeWithOpenpyxl(workbook, &printout), 0) << printout;
    std::string cells;
    for (size_t start = 0; start < printout.size();) {
        const size_t end = printout.find('\n', start);
        const std::string line = printout.substr(start, end - start);
        if (line.compare(0, 6, "sheet ") != 0 && !line.empty()) {
            cells += line + "\n";
        }
        start = end == std::string::npos ? printout.size() : end + 1;
    }
    EXPECT_EQ(cells, "A1=Statement 2024\nA2=Item\nB2=Amount\nA3=Pencils\nB3=1234.5\n"
                     "A4=Folders\nB4=-12.0\nA5=Total for the year\n"
                     "merged A1:B1\nmerged A5:B5\n");
}
