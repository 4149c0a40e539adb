// Row and column layout: the stable sort, duplicate removal, joins of
// overlapping and stacked runs, band splitting, row and column numbering, column merging,
// spans and the final order of the runs. Pages are built by hand from runs with given
// boxes; every expected grid is worked out from the layout rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelLayout.h"
#include "analysis/KSExcelPDFPageParser.h"
#include "analysis/KSExcelPage.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelRunTextProperty.h"
#include "analysis/KSExcelTempColumn.h"
#include "analysis/KSExcelTempRow.h"
#include "analysis/KSStableMergeSort.h"

namespace
{
// A run: text, left and right edges, the top of its line (baseline 8 and bottom 10 below
// it unless given), and a style: size and red component of an otherwise black colour.
struct RunSpec
{
    std::string text;
    float left;
    float right;
    float top;
    float baseline = NAN;
    float bottom = NAN;
    float red = 0;
    double size = 12;
    // Preset numbering, for the steps tested alone.
    int32_t row = 0;
    int32_t column = 0;
};

KSRef<KSExcelRunText> makeRun(const RunSpec& spec, int32_t index)
{
    auto run = ksMake<KSExcelRunText>();
    KSString text(spec.text.c_str(), int32_t(spec.text.size()));
    run->setText(&text);
    run->setIndex(index);
    KSExcelRunTextProperty* property = run->property();
    auto name = ksMake<KSString>("Arial", -1);
    property->setFontName(name.get());
    property->setMatchName(name.get());
    property->setFontSize(spec.size);
    property->setColor(ksMake<KSColor>(spec.red, 0.0f, 0.0f, 1.0f).get());
    KSCTMInfo& box = run->ctmInfo();
    box.left = spec.left;
    box.right = spec.right;
    box.top = spec.top;
    box.baseline = std::isnan(spec.baseline) ? spec.top + 8 : spec.baseline;
    box.bottom = std::isnan(spec.bottom) ? spec.top + 10 : spec.bottom;
    run->setWidth(spec.right - spec.left);
    run->setRow(spec.row);
    run->setColumn(spec.column);
    return run;
}

KSRef<KSExcelPage> makePage(const std::vector<RunSpec>& specs)
{
    auto page = ksMake<KSExcelPage>(1);
    page->setScanning(false);
    int32_t index = 0;
    for (const RunSpec& spec : specs) {
        page->allRunTextArray()->addObject(makeRun(spec, index++).get());
    }
    return page;
}

KSExcelRunText* runAt(const KSExcelPage* page, int32_t i)
{
    return page->allRunTextArray()->objectAtIndexAs<KSExcelRunText>(i);
}

// "text@row,column", with "+rowSpan,columnSpan" when the run spans, in page order.
std::vector<std::string> grid(const KSExcelPage* page)
{
    std::vector<std::string> cells;
    for (int32_t i = 0; i < page->allRunTextArray()->count(); ++i) {
        const KSExcelRunText* run = runAt(page, i);
        std::string cell = run->text()->stdString() + "@" + std::to_string(run->row()) + "," +
                           std::to_string(run->column());
        if (run->rowSpan() || run->columnSpan()) {
            cell += "+" + std::to_string(run->rowSpan()) + "," + std::to_string(run->columnSpan());
        }
        cells.push_back(cell);
    }
    return cells;
}

using Grid = std::vector<std::string>;

Grid layOut(const std::vector<RunSpec>& specs, int32_t mode = KSExcelLayout::OverlapAutomatic)
{
    KSAutoReleasePoolScope pool;
    KSRef<KSExcelPage> page = makePage(specs);
    KSExcelLayout::layoutAllRunTexts(page.get(), mode);
    return grid(page.get());
}
} // namespace

// --- The sort ---

TEST(KSStableMergeSortTests, SortsStablyAndGivesOneOrderForToleranceRules)
{
    // Equal keys keep their order.
    std::vector<std::pair<int, char>> items = {{3, 'a'}, {1, 'b'}, {3, 'c'}, {2, 'd'},
                                               {1, 'e'}, {3, 'f'}, {0, 'g'}};
    ksStableMergeSort(items, [](const auto& x, const auto& y) { return x.first < y.first; });
    std::string order;
    for (const auto& item : items) {
        order += item.second;
    }
    EXPECT_EQ(order, "gbedacf");

    // A rule with a cycle (tops within 0.1 compare by left): C < B, B < A, A < C. The
    // merge sort splits [A, B, C] into [A] and [B, C]; [B, C] merges to [C, B]; then C is
    // not less than A, so the halves stay as they are: A, C, B.
    struct Box
    {
        char name;
        float top;
        float left;
    };
    auto rule = [](const Box& x, const Box& y) {
        if (std::fabs(x.top - y.top) > 0.1) {
            return x.top < y.top;
        }
        return x.left < y.left;
    };
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::vector<Box> boxes = {{'A', 0.0f, 50}, {'B', 0.08f, 10}, {'C', 0.16f, 5}};
        ksStableMergeSort(boxes, rule);
        EXPECT_EQ(std::string() + boxes[0].name + boxes[1].name + boxes[2].name, "ACB");
    }
}

// --- Whole layouts ---

struct LayoutCase
{
    const char* name;
    std::vector<RunSpec> runs;
    int32_t mode;
    Grid expected;
};

void PrintTo(const LayoutCase& layoutCase, std::ostream* out)
{
    *out << layoutCase.name;
}

class KSExcelLayoutCases : public testing::TestWithParam<LayoutCase>
{
};

TEST_P(KSExcelLayoutCases, GivesTheGridOfTheRules)
{
    EXPECT_EQ(layOut(GetParam().runs, GetParam().mode), GetParam().expected);
}

namespace
{
constexpr int32_t kAuto = KSExcelLayout::OverlapAutomatic;
constexpr int32_t kMerge = KSExcelLayout::OverlapMergeIntoOneCell;
constexpr int32_t kSplit = KSExcelLayout::OverlapSplitIntoCells;

const LayoutCase kLayoutCases[] = {
    {"EmptyPage", {}, kAuto, {}},
    // Drawn twice at one place (fake bold): one run stays.
    {"DuplicateRemoved",
     {{"Total", 100, 130, 0}, {"Total", 100.5f, 130.5f, 0}},
     kAuto,
     {"Total@1,1"}},
    // 1.6 apart they are two runs; they overlap too much to be joined, so both land in one
    // cell: keys 100 and 102 are two columns whose extents overlap, and a column of one run
    // merges into its neighbour.
    {"OffsetCopiesKept",
     {{"Total", 100, 130, 0}, {"Total", 101.6f, 131.6f, 0}},
     kAuto,
     {"Total@1,1", "Total@1,1"}},
    // Same text in another colour is not a copy.
    {"CopyOfOtherColourKept",
     {{"7", 200, 206, 0}, {"7", 200, 206, 0, NAN, NAN, 0.5f}, {"x", 10, 16, 20}},
     kAuto,
     {"x@2,1", "7@1,2", "7@1,2"}},
    // A label and a value 2.5 apart: joined without a blank only when merging into one
    // cell.
    {"GapMerged", {{"Label", 100, 130, 0}, {"Value", 132.5f, 160, 0}}, kMerge, {"LabelValue@1,1"}},
    {"GapAutomatic",
     {{"Label", 100, 130, 0}, {"Value", 132.5f, 160, 0}},
     kAuto,
     {"Label@1,1", "Value@1,2"}},
    {"GapSplit",
     {{"Label", 100, 130, 0}, {"Value", 132.5f, 160, 0}},
     kSplit,
     {"Label@1,1", "Value@1,2"}},
    // Overlapping by 2.5: joined unless split; split, they share one cell.
    {"OverlapAutomatic",
     {{"Label", 100, 130, 0}, {"Value", 127.5f, 160, 0}},
     kAuto,
     {"LabelValue@1,1"}},
    {"OverlapMerged",
     {{"Label", 100, 130, 0}, {"Value", 127.5f, 160, 0}},
     kMerge,
     {"LabelValue@1,1"}},
    {"OverlapSplit",
     {{"Label", 100, 130, 0}, {"Value", 127.5f, 160, 0}},
     kSplit,
     {"Label@1,1", "Value@1,1"}},
    // A different colour is never joined.
    {"OverlapOtherColour",
     {{"Label", 100, 130, 0}, {"Value", 131, 160, 0, NAN, NAN, 0.5f}},
     kAuto,
     {"Label@1,1", "Value@1,2"}},
    // Two lines fall into one row band because "X" beside them reaches below the second
    // line's top; the second line's top is 1 below the first line's bottom: one run.
    {"StackedLinesJoined",
     {{"Hello", 50, 100, 100, 108, 110},
      {"X", 300, 320, 100, 125, 127},
      {"World", 50, 95, 111, 119, 121}},
     kAuto,
     {"Hello World@1,1", "X@1,2"}},
    // Without "X" the second line starts below the first line's baseline: two rows.
    {"LinesBelowBaselineApart",
     {{"Hello", 50, 100, 100, 108, 110}, {"World", 50, 95, 111, 119, 121}},
     kAuto,
     {"Hello@1,1", "World@2,1"}},
    // Runs of different sizes in one leaf band whose baselines differ are stacked: the
    // last run of the leaf (the small one, right of the big one) takes the first row.
    {"StackedLeafNumberedFromTheLast",
     {{"Big", 50, 100, 100, 120, 125, 0, 20}, {"small", 60, 90, 105, 112, 114, 0, 8}},
     kAuto,
     {"Big@2,1", "small@1,1"}},
    // Left edges 100.2, 100.9, 101.1 and 101.3 give keys 101, 101, 102, 102: two columns.
    // Their extents overlap, but both have several runs and share row 2: kept apart. The
    // run in row 1 reaches into the empty cell of column 2 beside it.
    {"OverlappingColumnsSharingARowKept",
     {{"r1", 100.2f, 150, 100},
      {"a", 100.9f, 150, 120},
      {"b", 101.3f, 150, 120, NAN, NAN, 0.5f},
      {"r3", 101.1f, 150, 140}},
     kAuto,
     {"r1@1,1+0,1", "a@2,1", "r3@3,2", "b@2,2"}},
    // The same without the shared row: one column.
    {"OverlappingColumnsWithoutSharedRowMerged",
     {{"r1", 100.2f, 150, 100},
      {"r2", 100.9f, 150, 120},
      {"r3", 101.1f, 150, 140},
      {"r4", 101.3f, 150, 160}},
     kAuto,
     {"r1@1,1", "r2@2,1", "r3@3,1", "r4@4,1"}},
    // Three columns of one run each, each overlapping the next: merged one after another.
    {"ChainOfSingleRunColumnsMerged",
     {{"p", 100.2f, 150, 100}, {"q", 102.5f, 150, 120}, {"r", 104.5f, 150, 140}},
     kAuto,
     {"p@1,1", "q@2,1", "r@3,1"}},
    // A title over a three-column table reaches into the two empty cells beside it.
    {"TitleSpansEmptyCells",
     {{"Title", 10, 200, 10},
      {"a2", 10, 20, 30},
      {"b2", 60, 70, 30},
      {"c2", 110, 120, 30},
      {"a3", 10, 20, 50},
      {"b3", 60, 70, 50},
      {"c3", 110, 120, 50}},
     kAuto,
     {"Title@1,1+0,2", "a2@2,1", "a3@3,1", "b2@2,2", "b3@3,2", "c2@2,3", "c3@3,3"}},
    // With the third cell of its row taken the title spans one column only.
    {"TitleStopsAtATakenCell",
     {{"Title", 10, 200, 10},
      {"x", 110, 120, 10, NAN, NAN, 0.5f},
      {"a2", 10, 20, 30},
      {"b2", 60, 70, 30},
      {"c2", 110, 120, 30},
      {"a3", 10, 20, 50},
      {"b3", 60, 70, 50},
      {"c3", 110, 120, 50}},
     kAuto,
     {"Title@1,1+0,1", "a2@2,1", "a3@3,1", "b2@2,2", "b3@3,2", "x@1,3", "c2@2,3", "c3@3,3"}},
    // A blank run spans one column without any geometric test.
    {"BlankRunSpansOneColumn",
     {{"a", 10, 20, 0}, {"b", 60, 70, 0}, {"   ", 10, 12, 20}},
     kAuto,
     {"a@1,1", "   @2,1+0,1", "b@1,2"}},
};

std::string caseName(const testing::TestParamInfo<LayoutCase>& info)
{
    return info.param.name;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Layouts, KSExcelLayoutCases, testing::ValuesIn(kLayoutCases), caseName);

TEST(KSExcelLayoutTests, KeepsTheLastCopyOfADuplicate)
{
    KSAutoReleasePoolScope pool;
    KSRef<KSExcelPage> page =
        makePage({{"Total", 100, 130, 0}, {"Other", 300, 330, 0}, {"Total", 101, 131, 0.5f}});
    KSExcelLayout::removeDuplicateRuns(page.get());
    ASSERT_EQ(page->allRunTextArray()->count(), 2);
    EXPECT_EQ(runAt(page.get(), 0)->index(), 1);
    EXPECT_EQ(runAt(page.get(), 1)->index(), 2);
}

TEST(KSExcelLayoutTests, OrdersRunsByLeftThenTopAndKeepsTheBandTree)
{
    KSAutoReleasePoolScope pool;
    // A 2 x 2 table given in scrambled page order.
    KSRef<KSExcelPage> page =
        makePage({{"d", 100, 110, 20}, {"a", 10, 20, 0}, {"c", 10, 20, 20}, {"b", 100, 110, 0}});
    KSExcelLayout::layoutAllRunTexts(page.get(), kAuto);
    EXPECT_EQ(grid(page.get()), (Grid{"a@1,1", "c@2,1", "b@1,2", "d@2,2"}));

    // Two top-level row bands of two column bands each; every column band holds one row
    // band holding one leaf.
    const KSArray* rows = page->allTempRowArray();
    ASSERT_EQ(rows->count(), 2);
    for (int32_t i = 0; i < rows->count(); ++i) {
        const auto* row = rows->objectAtIndexAs<KSExcelTempRow>(i);
        EXPECT_EQ(row->runs()->count(), 2);
        ASSERT_EQ(row->children()->count(), 2);
        const auto* column = row->children()->objectAtIndexAs<KSExcelTempColumn>(1);
        ASSERT_EQ(column->children()->count(), 1);
        const auto* inner = column->children()->objectAtIndexAs<KSExcelTempRow>(0);
        ASSERT_EQ(inner->children()->count(), 1);
        const auto* leaf = inner->children()->objectAtIndexAs<KSExcelTempColumn>(0);
        EXPECT_EQ(leaf->children()->count(), 0);
        EXPECT_EQ(leaf->runs()->objectAtIndexAs<KSExcelRunText>(0)->text()->stdString(),
                  i == 0 ? "b" : "d");
    }
}

TEST(KSExcelLayoutTests, MergedRunTakesTheBoxOfItsGroup)
{
    KSAutoReleasePoolScope pool;
    KSRef<KSExcelPage> page =
        makePage({{"Label", 100, 130, 0, 8, 10}, {"Value", 127.5f, 160, -1, 8.5f, 11}});
    KSExcelLayout::layoutAllRunTexts(page.get(), kAuto);
    ASSERT_EQ(page->allRunTextArray()->count(), 1);
    const KSExcelRunText* run = runAt(page.get(), 0);
    EXPECT_EQ(run->text()->stdString(), "LabelValue");
    EXPECT_FLOAT_EQ(run->ctmInfo().top, -1);
    EXPECT_FLOAT_EQ(run->ctmInfo().baseline, 8.5f);
    EXPECT_FLOAT_EQ(run->ctmInfo().bottom, 11);
    EXPECT_FLOAT_EQ(run->ctmInfo().left, 100);
    EXPECT_FLOAT_EQ(run->ctmInfo().right, 160);
    EXPECT_FLOAT_EQ(run->width(), 60);
}

TEST(KSExcelLayoutTests, ColumnNumbersFollowTheKeysOfTheLeftEdges)
{
    // Runs too narrow to overlap, so no column merging interferes. Keys are ceil(left);
    // only a whole-number least left edge puts the key above it into the first column.
    struct Case
    {
        std::vector<float> lefts;
        std::vector<int32_t> columns;
    };
    const Case cases[] = {
        {{100.2f, 100.9f, 101.1f}, {1, 1, 2}},    // keys 101, 101, 102
        {{100.0f, 100.5f, 102.5f}, {1, 1, 2}},    // keys 100 and 101 share column 1
        {{100.5f, 101.5f, 103.0f}, {1, 2, 3}},    // keys 101, 102, 103
        {{-3.5f, 40.0f, 41.0f}, {1, 2, 3}},       // negative edges count like others
        {{20.0f, 5.5f, 1e9f, 7.0f}, {3, 1, 4, 2}} // far apart: no walk over the gap
    };
    for (const Case& c : cases) {
        KSAutoReleasePoolScope pool;
        std::vector<RunSpec> specs;
        for (size_t i = 0; i < c.lefts.size(); ++i) {
            specs.push_back({"t", c.lefts[i], c.lefts[i] + 0.1f, 20.0f * float(i)});
            specs.back().row = int32_t(i) + 1;
        }
        KSRef<KSExcelPage> page = makePage(specs);
        KSExcelLayout::repairColumnNumbers(page.get());
        for (size_t i = 0; i < c.lefts.size(); ++i) {
            EXPECT_EQ(runAt(page.get(), int32_t(i))->column(), c.columns[i])
                << "left " << c.lefts[i];
            EXPECT_EQ(runAt(page.get(), int32_t(i))->columnKey(),
                      int32_t(std::ceil(double(c.lefts[i]))));
        }
    }
}

TEST(KSExcelLayoutTests, SpansGrowIntoEmptyCellsOnly)
{
    // Runs with given rows and columns; three columns at 0, 100 and 200, rows at tops
    // 0, 30 and 40 (set by the runs in column 2 and 3).
    struct Case
    {
        const char* name;
        std::vector<RunSpec> runs;
        std::vector<std::pair<int32_t, int32_t>> spans; // per run: rowSpan, columnSpan
    };
    auto at = [](const char* text, int32_t row, int32_t column, float left, float right, float top,
                 float bottom) {
        RunSpec spec{text, left, right, top, top + 8, bottom};
        spec.row = row;
        spec.column = column;
        return spec;
    };
    const std::vector<RunSpec> grid = {at("b", 2, 2, 100, 110, 30, 38),
                                       at("c", 3, 3, 200, 210, 40, 48)};
    auto with = [&](std::vector<RunSpec> runs) {
        runs.insert(runs.end(), grid.begin(), grid.end());
        return runs;
    };
    const Case cases[] = {
        {"two empty columns", with({at("A", 1, 1, 0, 250, 0, 20)}), {{0, 2}, {0, 0}, {0, 0}}},
        {"second column taken",
         with({at("A", 1, 1, 0, 250, 0, 20), at("E", 1, 3, 200, 210, 0, 8)}),
         {{0, 1}, {0, 0}, {0, 0}, {0, 0}}},
        {"taken by an empty text",
         with({at("A", 1, 1, 0, 250, 0, 20), at("", 1, 3, 200, 210, 0, 8)}),
         {{0, 1}, {0, 0}, {0, 0}, {0, 0}}},
        {"blank neighbour does not stop it",
         with({at("A", 1, 1, 0, 250, 0, 20), at("  ", 1, 3, 200, 210, 0, 8)}),
         {{0, 2}, {0, 1}, {0, 0}, {0, 0}}},
        {"two empty rows", with({at("T", 1, 1, 0, 50, 0, 45)}), {{2, 0}, {0, 0}, {0, 0}}},
        {"row below taken",
         with({at("T", 1, 1, 0, 50, 0, 45), at("W", 3, 1, 0, 10, 40, 48)}),
         {{1, 0}, {0, 0}, {0, 0}, {0, 0}}},
        {"bottom above the next row",
         with({at("T", 1, 1, 0, 50, 0, 30)}),
         {{0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        KSAutoReleasePoolScope pool;
        KSRef<KSExcelPage> page = makePage(c.runs);
        KSExcelLayout::calculateSpans(page.get());
        for (size_t i = 0; i < c.spans.size(); ++i) {
            const KSExcelRunText* run = runAt(page.get(), int32_t(i));
            EXPECT_EQ(run->rowSpan(), c.spans[i].first) << c.name << ", run " << i;
            EXPECT_EQ(run->columnSpan(), c.spans[i].second) << c.name << ", run " << i;
        }
    }
}

TEST(KSExcelLayoutTests, FarAwayCoordinatesAreLaidOutAtOnce)
{
    // A glyph at x = 1e9 (or beyond what an integer holds) beside ordinary text: the far
    // run becomes the next column; nothing walks the distance in between.
    EXPECT_EQ(layOut({{"a", 10, 20, 0}, {"far", 1e9f, 1e9f, 0}}), (Grid{"a@1,1", "far@1,2"}));
    EXPECT_EQ(layOut({{"a", 10, 20, 0}, {"far", 1e12f, 1e12f + 1e6f, 0}}),
              (Grid{"a@1,1", "far@1,2"}));
    EXPECT_EQ(layOut({{"far", -1e12f, -1e12f + 1e6f, 0}, {"a", 10, 20, 0}}),
              (Grid{"far@1,1", "a@1,2"}));
    // Alone, it is still one cell in the first row.
    // Alone, it is the first cell of the sheet, not a column past the sheet's last.
    EXPECT_EQ(layOut({{"far", 1e9f, 1e9f, 5e8f}}), (Grid{"far@1,1"}));
    // So are runs of zero width, which give the walk over x nothing to cover.
    EXPECT_EQ(layOut({{"b", 20000, 20000, 0}, {"a", 20000, 20000, 20}}),
              (Grid{"b@1,1", "a@2,1"}));
}

// --- The fast steps against the rules done literally ---
//
// Duplicate removal, column numbering with merging, and spans are computed with indexes
// and jumps; here the same steps are done the slow way the rules are stated (compare every
// pair, walk every x, restart merging from the first pair, scan every run per cell) on
// random pages, and both must number every run alike.
namespace
{
namespace literal
{
bool sameText(const KSExcelRunText* a, const KSExcelRunText* b)
{
    return a->text()->stdString() == b->text()->stdString();
}

// Indices (KSExcelRun::index) of the runs that stay.
std::vector<int32_t> removeDuplicateRuns(const std::vector<KSExcelRunText*>& runs)
{
    std::vector<KSExcelRunText*> copy = runs;
    std::vector<KSExcelRunText*> marked;
    while (!copy.empty()) {
        KSExcelRunText* first = copy.front();
        std::vector<KSExcelRunText*> group = {first};
        for (size_t i = 1; i < copy.size(); ++i) {
            KSExcelRunText* run = copy[i];
            if (std::fabs(first->ctmInfo().left - run->ctmInfo().left) <= 1.5 &&
                std::fabs(first->ctmInfo().baseline - run->ctmInfo().baseline) <= 1.0 &&
                KSExcelPDFPageParser::isSameStyle(first->property(), run->property()) &&
                sameText(first, run)) {
                group.push_back(run);
            }
        }
        for (KSExcelRunText* run : group) {
            copy.erase(std::find(copy.begin(), copy.end(), run));
        }
        marked.insert(marked.end(), group.begin(), group.end() - 1);
    }
    std::vector<int32_t> kept;
    for (KSExcelRunText* run : runs) {
        if (std::find(marked.begin(), marked.end(), run) == marked.end()) {
            kept.push_back(run->index());
        }
    }
    return kept;
}

void renumberColumns(const std::vector<KSExcelRunText*>& runs)
{
    int32_t largest = 0;
    for (const KSExcelRunText* run : runs) {
        largest = std::max(largest, run->column());
    }
    std::vector<std::pair<KSExcelRunText*, int32_t>> changes;
    int32_t next = 1;
    for (int32_t j = 0; j <= largest; ++j) {
        bool used = false;
        for (KSExcelRunText* run : runs) {
            if (run->column() == j) {
                changes.push_back({run, next});
                used = true;
            }
        }
        next += used ? 1 : 0;
    }
    for (auto& change : changes) {
        change.first->setColumn(change.second);
    }
}

bool mergeOnePair(const std::vector<KSExcelRunText*>& runs)
{
    std::map<int32_t, std::vector<KSExcelRunText*>> groups;
    for (KSExcelRunText* run : runs) {
        groups[run->column()].push_back(run);
    }
    for (auto a = groups.begin(), b = std::next(a); b != groups.end(); ++a, ++b) {
        auto extent = [](const std::vector<KSExcelRunText*>& group) {
            float start = group[0]->ctmInfo().left;
            float end = group[0]->ctmInfo().right;
            for (const KSExcelRunText* run : group) {
                start = std::min(start, run->ctmInfo().left);
                end = std::max(end, run->ctmInfo().right);
            }
            return start > end ? std::make_pair(end, start) : std::make_pair(start, end);
        };
        const auto ea = extent(a->second);
        const auto eb = extent(b->second);
        const double overlap =
            double(std::min(ea.second, eb.second)) - double(std::max(ea.first, eb.first));
        if (!(overlap > 0)) {
            continue;
        }
        bool conflict = false;
        if (a->second.size() > 1 && b->second.size() > 1) {
            for (const KSExcelRunText* x : a->second) {
                for (const KSExcelRunText* y : b->second) {
                    conflict = conflict || x->row() == y->row();
                }
            }
        }
        if (conflict) {
            continue;
        }
        for (KSExcelRunText* run : b->second) {
            run->setColumn(a->second.front()->column());
        }
        renumberColumns(runs);
        return true;
    }
    return false;
}

void repairColumnNumbers(const std::vector<KSExcelRunText*>& runs)
{
    float leastLeft = runs[0]->ctmInfo().left;
    float greatestRight = runs[0]->ctmInfo().right;
    for (KSExcelRunText* run : runs) {
        leastLeft = std::min(leastLeft, run->ctmInfo().left);
        greatestRight = std::max(greatestRight, run->ctmInfo().right);
        run->setColumnKey(int32_t(std::ceil(run->ctmInfo().left)));
        run->setColumn(run->columnKey());
    }
    std::vector<KSExcelRunText*> copy = runs;
    int32_t column = 1;
    for (int32_t x = int32_t(std::floor(leastLeft)); x < int32_t(std::ceil(greatestRight)); ++x) {
        std::vector<KSExcelRunText*> taken;
        for (KSExcelRunText* run : copy) {
            if (std::abs(run->columnKey() - x) < 2) {
                taken.push_back(run);
            }
        }
        for (KSExcelRunText* run : taken) {
            run->setColumn(column);
            copy.erase(std::find(copy.begin(), copy.end(), run));
        }
        column += taken.empty() ? 0 : 1;
    }
    // Keys the walk never reached take the next columns in key order.
    std::map<int32_t, std::vector<KSExcelRunText*>> unreached;
    for (KSExcelRunText* run : copy) {
        unreached[run->columnKey()].push_back(run);
    }
    for (auto& entry : unreached) {
        for (KSExcelRunText* run : entry.second) {
            run->setColumn(column);
        }
        ++column;
    }
    while (mergeOnePair(runs)) {
    }
}

void calculateSpans(const std::vector<KSExcelRunText*>& runs)
{
    std::map<int32_t, float> rowTop;
    std::map<int32_t, float> columnLeft;
    for (const KSExcelRunText* run : runs) {
        auto top = rowTop.emplace(run->row(), run->ctmInfo().top).first;
        top->second = std::min(top->second, run->ctmInfo().top);
        auto left = columnLeft.emplace(run->column(), run->ctmInfo().left).first;
        left->second = std::min(left->second, run->ctmInfo().left);
    }
    std::vector<float> tops;
    std::vector<float> lefts;
    for (const auto& entry : rowTop) {
        tops.push_back(entry.second);
    }
    for (const auto& entry : columnLeft) {
        lefts.push_back(entry.second);
    }
    for (KSExcelRunText* r : runs) {
        if (r->text()->isWhitespaceOnly()) {
            r->setColumnSpan(r->columnSpan() + 1);
            continue;
        }
        for (int32_t j = r->row();
             j >= 0 && j < int32_t(tops.size()) && r->ctmInfo().bottom > tops[size_t(j)]; ++j) {
            bool taken = false;
            for (const KSExcelRunText* s : runs) {
                taken = taken ||
                        (s->row() == r->row() + r->rowSpan() + 1 && s->column() == r->column());
            }
            if (!taken) {
                r->setRowSpan(r->rowSpan() + 1);
            }
        }
        for (int32_t j = r->column();
             j >= 0 && j < int32_t(lefts.size()) && r->ctmInfo().right > lefts[size_t(j)]; ++j) {
            const KSExcelRunText* next = nullptr;
            for (const KSExcelRunText* s : runs) {
                if (!next && s->row() == r->row() &&
                    s->column() == r->column() + 1 + r->columnSpan()) {
                    next = s;
                }
            }
            if (!next || next->text()->isWhitespaceOnly()) {
                r->setColumnSpan(r->columnSpan() + 1);
            }
        }
    }
}
} // namespace literal

std::vector<std::string> numbering(const KSExcelPage* page)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < page->allRunTextArray()->count(); ++i) {
        const KSExcelRunText* run = runAt(page, i);
        out.push_back(std::to_string(run->index()) + ":" + std::to_string(run->row()) + "," +
                      std::to_string(run->column()) + "+" + std::to_string(run->rowSpan()) + "," +
                      std::to_string(run->columnSpan()));
    }
    return out;
}

// A random page: runs on a few rows and around a few column positions, some drawn twice,
// some blank or empty, some of zero or negative width.
std::vector<RunSpec> randomPage(std::mt19937& random)
{
    static const char* const kTexts[] = {"a", "b", "-", "12", " ", ""};
    std::uniform_int_distribution<int> count(1, 40);
    std::uniform_int_distribution<int> pick(0, 99);
    std::vector<RunSpec> specs;
    const int runs = count(random);
    for (int i = 0; i < runs; ++i) {
        if (!specs.empty() && pick(random) < 15) {
            RunSpec copy = specs[size_t(pick(random)) % specs.size()];
            copy.left += float(pick(random) % 5) * 0.5f - 1.0f;
            specs.push_back(copy);
            continue;
        }
        RunSpec spec{kTexts[pick(random) % 6], 0, 0, 0};
        spec.left = float(pick(random) % 8) * 25.0f + float(pick(random) % 30) * 0.1f;
        const int width = pick(random) % 60 - 4;
        spec.right = spec.left + float(width);
        spec.top = float(pick(random) % 12) * 9.0f + float(pick(random) % 3);
        spec.baseline = spec.top + 7.0f;
        spec.bottom = spec.top + 9.0f + float(pick(random) % 25);
        spec.red = pick(random) < 20 ? 0.5f : 0.0f;
        spec.row = 1 + pick(random) % 12;
        spec.column = 1 + pick(random) % 8;
        specs.push_back(spec);
    }
    return specs;
}
} // namespace

TEST(KSExcelLayoutTests, FastStepsNumberRunsAsTheLiteralRules)
{
    std::mt19937 random(20240611);
    for (int trial = 0; trial < 300; ++trial) {
        KSAutoReleasePoolScope pool;
        const std::vector<RunSpec> specs = randomPage(random);

        KSRef<KSExcelPage> fast = makePage(specs);
        KSRef<KSExcelPage> slow = makePage(specs);
        KSExcelLayout::removeDuplicateRuns(fast.get());
        std::vector<int32_t> fastKept;
        for (int32_t i = 0; i < fast->allRunTextArray()->count(); ++i) {
            fastKept.push_back(runAt(fast.get(), i)->index());
        }
        std::vector<KSExcelRunText*> all;
        for (int32_t i = 0; i < slow->allRunTextArray()->count(); ++i) {
            all.push_back(runAt(slow.get(), i));
        }
        ASSERT_EQ(fastKept, literal::removeDuplicateRuns(all)) << "trial " << trial;

        // Numbering and spans on the kept runs of both pages.
        KSRef<KSExcelPage> fresh = makePage(specs);
        KSRef<KSExcelPage> reference = makePage(specs);
        KSExcelLayout::repairColumnNumbers(fresh.get());
        KSExcelLayout::calculateSpans(fresh.get());
        std::vector<KSExcelRunText*> runs;
        for (int32_t i = 0; i < reference->allRunTextArray()->count(); ++i) {
            runs.push_back(runAt(reference.get(), i));
        }
        literal::repairColumnNumbers(runs);
        literal::calculateSpans(runs);
        ASSERT_EQ(numbering(fresh.get()), numbering(reference.get())) << "trial " << trial;
    }
}
