// Column alignment: a vote among the texts of one column.
//
//        x          mid         right
//        |  Amount   |           |        head: texts whose left edges line up
//        |     12.50 |           |        mid:  texts whose centres line up
//        |  1,234.00 |           |        tail: texts whose right edges line up
//        |    999.99 |           |
//
// 1. Every text that stays in the column (no column span, at least one run) becomes a
//    line: its frame's x, width and height.
// 2. For each line, count the lines (itself included) of about the same height whose left
//    edge, centre or right edge lies within 1.5 points of its own. The edge with the
//    greatest count wins, head before tail before middle on a tie; the first line reaching
//    that count gives the anchor.
// 3. Head: lines starting near the anchor are left-aligned; middle: lines centred near the
//    anchor are centred; tail: every line is right-aligned. A line that does not fit the
//    winning edge takes the edge of the column's union it is nearest to.
// 4. Texts spanning further columns are right-aligned only when they start right of the
//    union's centre and end more than 5 points beyond its right edge.
//
// Heights must agree within 0.5 points for lines to support each other, so a large
// heading does not vote with the entries below it.
#include "analysis/KSColumnAlignment.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSLog.h"
#include "analysis/KSExcelCell.h"
#include "analysis/KSExcelStringItem.h"
#include "analysis/KSExcelStringItemInfo.h"

namespace
{
constexpr float kPositionTolerance = 1.5f;
constexpr float kHeightTolerance = 0.5f;
constexpr float kDecisionTolerance = 3.0f;
constexpr float kMergedCellMargin = 5.0f;

struct Line
{
    int32_t cellIndex;
    float x;
    float width;
    float height;
    char decision;

    float mid() const { return x + width * 0.5f; }
    float right() const { return x + width; }
};

enum class Edge
{
    Head,
    Middle,
    Tail,
};

float edgeValue(const Line& line, Edge edge)
{
    switch (edge) {
    case Edge::Head:
        return line.x;
    case Edge::Middle:
        return line.mid();
    default:
        return line.right();
    }
}

// Greatest count of lines whose edge lies within the tolerance of a line's own (heights
// agreeing), and the edge of the first line that reaches it.
void maxOverlap(const std::vector<Line>& lines, Edge edge, int* maxCount, float* anchor)
{
    *maxCount = 0;
    *anchor = 0.0f;
    for (const Line& line : lines) {
        int count = 0;
        for (const Line& other : lines) {
            if (std::fabs(edgeValue(other, edge) - edgeValue(line, edge)) <= kPositionTolerance &&
                std::fabs(other.height - line.height) <= kHeightTolerance) {
                ++count;
            }
        }
        if (count > *maxCount) {
            *maxCount = count;
            *anchor = edgeValue(line, edge);
        }
    }
}

const char* edgeName(Edge edge)
{
    switch (edge) {
    case Edge::Head:
        return "head";
    case Edge::Middle:
        return "middle";
    default:
        return "tail";
    }
}
} // namespace

void UpdateColumnCellsAlignment(const KSArray* cells)
{
    if (!cells || cells->count() < 2) {
        return;
    }

    std::vector<Line> lines;
    try {
        lines.reserve(size_t(cells->count()));
    } catch (const std::bad_alloc&) {
        if (isLoggingEnabled()) {
            logPrint("UpdateColumnCellsAlignment, Error, allLines==NULL");
        }
        return;
    }
    for (int32_t i = 0; i < cells->count(); ++i) {
        const KSExcelStringItem* item = cells->objectAtIndexAs<KSExcelCell>(i)->stringItem();
        if (!item || item->columnSpan() > 0 || item->runs()->count() == 0) {
            continue;
        }
        const KSRect frame = item->info()->frame();
        lines.push_back(Line{i, frame.origin.x, frame.size.width, frame.size.height, 'N'});
    }
    if (lines.size() < 2) {
        return;
    }

    int headMaxOverlap;
    int midMaxOverlap;
    int tailMaxOverlap;
    float headAnchor;
    float midAnchor;
    float tailAnchor;
    maxOverlap(lines, Edge::Head, &headMaxOverlap, &headAnchor);
    maxOverlap(lines, Edge::Middle, &midMaxOverlap, &midAnchor);
    maxOverlap(lines, Edge::Tail, &tailMaxOverlap, &tailAnchor);

    Edge edge;
    float anchor;
    if (headMaxOverlap >= midMaxOverlap && headMaxOverlap >= tailMaxOverlap) {
        edge = Edge::Head;
        anchor = headAnchor;
    } else if (tailMaxOverlap >= midMaxOverlap && tailMaxOverlap >= headMaxOverlap) {
        edge = Edge::Tail;
        anchor = tailAnchor;
    } else {
        edge = Edge::Middle;
        anchor = midAnchor;
    }

    float unionLeft = lines[0].x;
    float unionRight = lines[0].right();
    for (const Line& line : lines) {
        unionLeft = std::min(unionLeft, line.x);
        unionRight = std::max(unionRight, line.right());
    }
    const float unionCenter = unionLeft + (unionRight - unionLeft) * 0.5f;

    // A line off the winning edge: the union's left edge, then its right edge (compared
    // with the line's left x), then its centre, else the side of the centre it lies on.
    auto fallback = [&](const Line& line) {
        if (std::fabs(line.x - unionLeft) <= kDecisionTolerance) {
            return 'L';
        }
        if (std::fabs(line.x - unionRight) <= kDecisionTolerance) {
            return 'R';
        }
        if (std::fabs(line.mid() - unionCenter) <= kDecisionTolerance) {
            return 'C';
        }
        return line.mid() > unionCenter ? 'R' : 'L';
    };

    for (Line& line : lines) {
        switch (edge) {
        case Edge::Head:
            line.decision =
                line.x < std::max(unionLeft, anchor) + kDecisionTolerance ? 'L' : fallback(line);
            break;
        case Edge::Middle:
            line.decision =
                std::fabs(line.mid() - anchor) <= kDecisionTolerance ? 'C' : fallback(line);
            break;
        case Edge::Tail:
            line.decision = 'R';
            break;
        }
        KSExcelCell* cell = cells->objectAtIndexAs<KSExcelCell>(line.cellIndex);
        cell->setAlignment(line.decision == 'L'   ? KSExcelCell::AlignLeft
                           : line.decision == 'C' ? KSExcelCell::AlignCenter
                                                  : KSExcelCell::AlignRight);
    }

    for (int32_t i = 0; i < cells->count(); ++i) {
        KSExcelCell* cell = cells->objectAtIndexAs<KSExcelCell>(i);
        const KSExcelStringItem* item = cell->stringItem();
        if (!item || item->columnSpan() <= 0) {
            continue;
        }
        const KSRect frame = item->info()->frame();
        const bool left = unionCenter >= frame.origin.x ||
                          unionRight + kMergedCellMargin > frame.origin.x + frame.size.width;
        cell->setAlignment(left ? KSExcelCell::AlignLeft : KSExcelCell::AlignRight);
    }

    if (isLoggingEnabled()) {
        logPrint("UpdateColumnCellsAlignment, head=%d, mid=%d, tail=%d, edge=%s, anchor=%f, "
                 "union=(%f, %f, %f)",
                 headMaxOverlap, midMaxOverlap, tailMaxOverlap, edgeName(edge), anchor, unionLeft,
                 unionRight, unionCenter);
        for (const Line& line : lines) {
            logPrint("UpdateColumnCellsAlignment, cell %d: %c", line.cellIndex, line.decision);
        }
    }
}
