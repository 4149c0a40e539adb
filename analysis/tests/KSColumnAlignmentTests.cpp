// Column alignment: hand-made columns of cell frames and the alignment each cell gets from
// the vote among left edges, centres and right edges. Every cell starts with the marker
// alignment kUntouched, so cells the vote leaves alone are visible.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSRef.h"
#include "analysis/KSColumnAlignment.h"
#include "analysis/KSExcelCell.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelStringItem.h"
#include "analysis/KSExcelStringItemInfo.h"

namespace
{
constexpr int32_t kUntouched = 7;
constexpr int32_t L = KSExcelCell::AlignLeft;
constexpr int32_t C = KSExcelCell::AlignCenter;
constexpr int32_t R = KSExcelCell::AlignRight;

struct CellFrame
{
    float x;
    float width;
    float height;
    int32_t columnSpan = 0;
    int32_t runCount = 1;
    bool hasItem = true;
};

KSRef<KSArray> makeColumn(const std::vector<CellFrame>& frames)
{
    auto cells = ksMake<KSArray>();
    for (const CellFrame& frame : frames) {
        auto cell = ksMake<KSExcelCell>();
        cell->setAlignment(kUntouched);
        if (frame.hasItem) {
            auto item = ksMake<KSExcelStringItem>();
            item->setColumnSpan(frame.columnSpan);
            item->info()->setFrame(KSRectMake(frame.x, 50.0f, frame.width, frame.height));
            for (int32_t i = 0; i < frame.runCount; ++i) {
                item->runs()->addObject(ksMake<KSExcelRunText>().get());
            }
            cell->setStringItem(item.get());
        }
        cells->addObject(cell.get());
    }
    return cells;
}

std::vector<int32_t> alignmentsOf(const KSArray* cells)
{
    std::vector<int32_t> alignments;
    for (int32_t i = 0; i < cells->count(); ++i) {
        alignments.push_back(cells->objectAtIndexAs<KSExcelCell>(i)->alignment());
    }
    return alignments;
}

struct AlignmentCase
{
    const char* name;
    std::vector<CellFrame> frames;
    std::vector<int32_t> expected;
};
} // namespace

TEST(KSColumnAlignmentTests, TheEdgeMostTextsShareDecidesTheAlignment)
{
    const std::vector<AlignmentCase> cases = {
        // Head 2, middle 1, tail 1: left edges win, anchor 100.
        {"two texts starting at the same x", {{100, 40, 10}, {100, 60, 10}}, {L, L}},
        // Amounts whose right edges all lie at 300.
        {"right edges at 300", {{260, 40, 10}, {270, 30, 10}, {250, 50, 10}}, {R, R, R}},
        // Centres at 200; the outlier at x 100 starts at the union's left edge.
        {"centred texts with an outlier",
         {{180, 40, 10}, {190, 20, 10}, {170, 60, 10}, {100, 20, 10}},
         {C, C, C, L}},
        // All three counts are 3: head comes first.
        {"three equal texts, a three-way tie",
         {{100, 50, 10}, {100, 50, 10}, {100, 50, 10}},
         {L, L, L}},
        // Head 1, middle 2, tail 2: tail comes before middle.
        {"tail and middle tie", {{100, 50, 10}, {110, 40, 10}, {115, 20, 10}}, {R, R, R}},
        // Left edges win (3); texts off that edge go to the union's centre (x 190, mid 200),
        // to the right of the centre (mid 280) or to the left of it (mid 140).
        {"left column with a centred and two stray texts",
         {{100, 20, 10},
          {100, 40, 10},
          {100, 200, 10},
          {190, 20, 10},
          {270, 20, 10},
          {130, 20, 10}},
         {L, L, L, C, R, L}},
        // Two tall headings share x 250 with the first entry; without the height test the
        // left edge would tie the right edges (3 : 3) and win. With it the entries' right
        // edges (3) beat the headings' left edges (2).
        {"headings of another height do not vote with the entries",
         {{250, 50, 10}, {270, 30, 10}, {280, 20, 10}, {250, 30, 20}, {250, 20, 20}},
         {R, R, R, R, R}},
    };
    for (const AlignmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        KSRef<KSArray> cells = makeColumn(c.frames);
        UpdateColumnCellsAlignment(cells.get());
        EXPECT_EQ(alignmentsOf(cells.get()), c.expected);
    }
}

TEST(KSColumnAlignmentTests, SpanningCellsAreAlignedAgainstTheColumnsUnion)
{
    // The lines span x 100 to 160 (centre 130). A spanning text is right-aligned only when
    // it starts right of 130 and ends at 165 or beyond.
    KSRef<KSArray> cells = makeColumn({
        {100, 40, 10},
        {100, 60, 10},
        {120, 100, 10, 1}, // starts left of the centre
        {140, 100, 10, 1}, // right of the centre, ends at 240
        {140, 24, 10, 2},  // ends at 164, within the margin
        {140, 25, 10, 1},  // ends at 165
    });
    UpdateColumnCellsAlignment(cells.get());
    EXPECT_EQ(alignmentsOf(cells.get()), (std::vector<int32_t>{L, L, L, R, L, R}));
}

TEST(KSColumnAlignmentTests, ColumnsWithoutTwoTextsKeepTheirAlignments)
{
    const std::vector<AlignmentCase> cases = {
        {"a single cell", {{100, 40, 10}}, {kUntouched}},
        // One line left once the spanning cell and the cell without runs are set aside:
        // the spanning cell is left alone too.
        {"one line, a spanning cell and an empty cell",
         {{100, 40, 10}, {200, 100, 10, 1}, {300, 10, 10, 0, 0}},
         {kUntouched, kUntouched, kUntouched}},
        // Cells without runs or without a text take no part, the others are decided.
        {"empty cells beside two lines",
         {{100, 40, 10}, {250, 20, 10, 0, 0}, {100, 60, 10}, {0, 0, 0, 0, 0, false}},
         {L, kUntouched, L, kUntouched}},
    };
    for (const AlignmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        KSRef<KSArray> cells = makeColumn(c.frames);
        UpdateColumnCellsAlignment(cells.get());
        EXPECT_EQ(alignmentsOf(cells.get()), c.expected);
    }
    UpdateColumnCellsAlignment(nullptr);
}
