// Column numbers and spans of laid-out runs.
//
// Columns come from the left edges: each run's key is the ceiling of its left edge, and
// a walk over the whole numbers x from the floor of the least left edge up to (not
// including) the ceiling of the greatest right edge gives each x the still unnumbered
// runs whose key is x - 1, x or x + 1 as the next column. Only at the first x can two keys
// meet (when the least left edge is a whole number, its key and the one above it); after
// that every distinct key is a column of its own, in increasing order.
//
// The walk visits only the x at which some key is within reach, jumping over the empty
// stretches between keys, so a glyph at x = 1e9 costs no more than one at x = 100.
//
// Neighbouring columns whose extents overlap are then merged, unless both hold several
// runs and share a row. Right-aligned amounts of different widths start at different left
// edges, so one table column first comes out as several; they overlap and never share a
// row, so they merge back into one. Two real columns side by side share rows and stay:
//
//     Item        Qty   Amount       keys of "1.20" and "12.40" differ: two columns that
//     Pencils      12     1.20       overlap and share no row -> one column "Amount";
//     Folders       3    12.40       "Qty" and "Amount" share rows 2 and 3 -> kept apart.
//
// A merge can make the merged column overlap the one before it, so checking resumes at the
// pair before the merge rather than at the first pair: the pairs before that are unchanged
// and would decide as they did.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "KSExcelLayoutSupport.h"
#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelLayout.h"
#include "analysis/KSExcelPage.h"

using namespace kslayout;

namespace
{
int64_t cellKey(int64_t row, int64_t column)
{
    return int64_t(uint64_t(row) << 32 | uint32_t(int32_t(column)));
}

bool isBlank(const KSExcelRunText* run)
{
    return !run->text() || run->text()->isWhitespaceOnly();
}

// A value of each run and the run's position, for grouping runs by the value: sorted by
// value and then position, the runs of one value stand together in page order.
struct Keyed
{
    int64_t key;
    uint32_t position;

    bool operator<(const Keyed& other) const
    {
        return key != other.key ? key < other.key : position < other.position;
    }
};

// The runs of one column while columns are merged.
struct ColumnGroup
{
    int32_t number = 0;
    float leastLeft = std::numeric_limits<float>::infinity();
    float greatestRight = -std::numeric_limits<float>::infinity();
    int64_t runCount = 0;
    // The rows of the column's runs, sorted, each once.
    std::vector<int32_t> rows;
    // Neighbours in the list of columns still standing.
    int32_t previous = -1;
    int32_t next = -1;
    // The column this one was merged into; -1 while it stands.
    int32_t mergedInto = -1;

    void add(const KSExcelRunText* run)
    {
        leastLeft = std::min(leastLeft, run->ctmInfo().left);
        greatestRight = std::max(greatestRight, run->ctmInfo().right);
        ++runCount;
        rows.push_back(run->row());
    }

    void finishRows()
    {
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    }

    // From the least left to the greatest right edge, in increasing order.
    std::pair<double, double> extent() const
    {
        double start = leastLeft;
        double end = greatestRight;
        if (start > end) {
            std::swap(start, end);
        }
        return {start, end};
    }

    void absorb(ColumnGroup& other, std::vector<int32_t>& scratch)
    {
        leastLeft = std::min(leastLeft, other.leastLeft);
        greatestRight = std::max(greatestRight, other.greatestRight);
        runCount += other.runCount;
        scratch.clear();
        std::set_union(rows.begin(), rows.end(), other.rows.begin(), other.rows.end(),
                       std::back_inserter(scratch));
        rows.swap(scratch);
        other.rows.clear();
    }
};

bool shareRow(const ColumnGroup& a, const ColumnGroup& b)
{
    // Each row of the smaller list is looked up in the larger one: a long merged column
    // next to a short one costs the short one's length.
    const auto& smaller = a.rows.size() <= b.rows.size() ? a.rows : b.rows;
    const auto& larger = a.rows.size() <= b.rows.size() ? b.rows : a.rows;
    for (int32_t row : smaller) {
        if (std::binary_search(larger.begin(), larger.end(), row)) {
            return true;
        }
    }
    return false;
}

bool shouldMerge(const ColumnGroup& a, const ColumnGroup& b)
{
    const auto extentA = a.extent();
    const auto extentB = b.extent();
    const double overlap =
        std::min(extentA.second, extentB.second) - std::max(extentA.first, extentB.first);
    if (!(overlap > 0)) {
        return false;
    }
    if (a.runCount > 1 && b.runCount > 1) {
        return !shareRow(a, b);
    }
    return true;
}

// For each row or column number in increasing order, the least top or left edge of its
// runs, taken in page order.
template <class Number, class Edge>
std::vector<float> leastEdgeByNumber(const RunList& runs, Number number, Edge edge)
{
    std::vector<Keyed> byNumber(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        byNumber[i] = {number(runs[i]), uint32_t(i)};
    }
    std::sort(byNumber.begin(), byNumber.end());
    std::vector<float> edges;
    for (size_t i = 0; i < byNumber.size(); ++i) {
        const float value = edge(runs[byNumber[i].position]);
        if (i == 0 || byNumber[i].key != byNumber[i - 1].key) {
            edges.push_back(value);
        } else {
            edges.back() = std::min(edges.back(), value);
        }
    }
    return edges;
}
} // namespace

void KSExcelLayout::repairColumnNumbers(KSExcelPage* page)
{
    if (!page || page->allRunTextArray()->count() == 0) {
        return;
    }
    const RunList runs = runsOf(page->allRunTextArray());
    float leastLeft = std::numeric_limits<float>::infinity();
    float greatestRight = -std::numeric_limits<float>::infinity();
    for (const KSExcelRunText* run : runs) {
        leastLeft = std::min(leastLeft, run->ctmInfo().left);
        greatestRight = std::max(greatestRight, run->ctmInfo().right);
    }
    const int64_t minX = clampedInteger(std::floor(double(leastLeft)));
    const int64_t maxX = clampedInteger(std::ceil(double(greatestRight)));

    std::vector<int32_t> keys;
    keys.reserve(runs.size());
    for (KSExcelRunText* run : runs) {
        const int32_t key = clampedInteger(std::ceil(double(run->ctmInfo().left)));
        run->setColumnKey(key);
        run->setColumn(key);
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    // The walk over x, visiting only the x where a key is within reach. The column of
    // keys[i] is columnOfKey[i]; 0 while the walk has not reached it.
    std::vector<int32_t> columnOfKey(keys.size(), 0);
    int32_t column = 1;
    size_t next = 0;
    int64_t x = minX;
    while (x < maxX && next < keys.size()) {
        while (next < keys.size() && keys[next] < x - 1) {
            ++next;
        }
        if (next == keys.size()) {
            break;
        }
        if (keys[next] > x + 1) {
            x = int64_t(keys[next]) - 1;
            continue;
        }
        while (next < keys.size() && keys[next] <= x + 1) {
            columnOfKey[next] = column;
            ++next;
        }
        ++column;
        ++x;
    }
    // The walk stops at the right edge of the widest run; keys it never reached (a page of
    // zero-width runs, or edges lost to float precision far out) would keep their raw x as
    // column number, which can be negative or past the last column a sheet has. They take
    // the next columns instead, in key order.
    for (int32_t& keyColumn : columnOfKey) {
        if (keyColumn == 0) {
            keyColumn = column++;
        }
    }
    for (KSExcelRunText* run : runs) {
        const size_t key =
            size_t(std::lower_bound(keys.begin(), keys.end(), run->columnKey()) - keys.begin());
        run->setColumn(columnOfKey[key]);
    }
    mergeOverlappingColumns(page);
}

void KSExcelLayout::mergeOverlappingColumns(KSExcelPage* page)
{
    if (!page) {
        return;
    }
    const RunList runs = runsOf(page->allRunTextArray());
    // The columns in increasing number, each with its runs in page order.
    std::vector<Keyed> byColumn(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        byColumn[i] = {runs[i]->column(), uint32_t(i)};
    }
    std::sort(byColumn.begin(), byColumn.end());
    std::vector<ColumnGroup> groups;
    std::vector<int32_t> groupOfRun(runs.size());
    for (size_t i = 0; i < byColumn.size(); ++i) {
        if (i == 0 || byColumn[i].key != byColumn[i - 1].key) {
            groups.emplace_back();
            groups.back().number = int32_t(byColumn[i].key);
        }
        groups.back().add(runs[byColumn[i].position]);
        groupOfRun[byColumn[i].position] = int32_t(groups.size() - 1);
    }
    const int32_t count = int32_t(groups.size());
    for (int32_t i = 0; i < count; ++i) {
        ColumnGroup& group = groups[size_t(i)];
        group.finishRows();
        group.previous = i - 1;
        group.next = i + 1 < count ? i + 1 : -1;
    }

    bool merged = false;
    std::vector<int32_t> scratch;
    int32_t current = count > 0 ? 0 : -1;
    while (current >= 0 && groups[size_t(current)].next >= 0) {
        ColumnGroup& a = groups[size_t(current)];
        const int32_t absorbed = a.next;
        ColumnGroup& b = groups[size_t(absorbed)];
        if (!shouldMerge(a, b)) {
            current = a.next;
            continue;
        }
        a.absorb(b, scratch);
        b.mergedInto = current;
        a.next = b.next;
        if (b.next >= 0) {
            groups[size_t(b.next)].previous = current;
        }
        merged = true;
        if (a.previous >= 0) {
            current = a.previous;
        }
    }
    if (!merged) {
        return;
    }
    // Renumbering counts the numbers from 0 up; a negative number is left as it is.
    std::vector<int32_t> newNumbers(groups.size(), 0);
    int32_t number = 1;
    for (int32_t i = count > 0 ? 0 : -1; i >= 0; i = groups[size_t(i)].next) {
        const ColumnGroup& group = groups[size_t(i)];
        newNumbers[size_t(i)] = group.number >= 0 ? number++ : group.number;
    }
    // A merged column takes the number of the column it ended up in.
    auto standingGroup = [&](int32_t group) {
        while (groups[size_t(group)].mergedInto >= 0) {
            group = groups[size_t(group)].mergedInto;
        }
        return group;
    };
    for (int32_t i = 0; i < count; ++i) {
        newNumbers[size_t(i)] = newNumbers[size_t(standingGroup(i))];
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        runs[i]->setColumn(newNumbers[size_t(groupOfRun[i])]);
    }
}

void KSExcelLayout::calculateSpans(KSExcelPage* page)
{
    if (!page || page->allRunTextArray()->count() == 0) {
        return;
    }
    const RunList runs = runsOf(page->allRunTextArray());
    const std::vector<float> rowTops = leastEdgeByNumber(
        runs, [](const KSExcelRunText* run) { return run->row(); },
        [](const KSExcelRunText* run) { return run->ctmInfo().top; });
    const std::vector<float> columnLefts = leastEdgeByNumber(
        runs, [](const KSExcelRunText* run) { return run->column(); },
        [](const KSExcelRunText* run) { return run->ctmInfo().left; });

    // The first run of the page at each (row, column): the cells in order, each cell's runs
    // in page order.
    std::vector<Keyed> byCell(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        byCell[i] = {cellKey(runs[i]->row(), runs[i]->column()), uint32_t(i)};
    }
    std::sort(byCell.begin(), byCell.end());
    auto runAt = [&](int64_t row, int64_t column) -> const KSExcelRunText* {
        const Keyed wanted{cellKey(row, column), 0};
        auto found = std::lower_bound(byCell.begin(), byCell.end(), wanted);
        return found == byCell.end() || found->key != wanted.key ? nullptr : runs[found->position];
    };

    for (KSExcelRunText* run : runs) {
        if (isBlank(run)) {
            run->setColumnSpan(run->columnSpan() + 1);
            continue;
        }
        const KSCTMInfo& box = run->ctmInfo();
        // Once the next cell down (or across) is taken the span cannot grow any more, so
        // the walk over the remaining rows (columns) ends there.
        for (int64_t j = run->row();
             j >= 0 && j < int64_t(rowTops.size()) && box.bottom > rowTops[size_t(j)]; ++j) {
            if (runAt(int64_t(run->row()) + run->rowSpan() + 1, run->column())) {
                break;
            }
            run->setRowSpan(run->rowSpan() + 1);
        }
        for (int64_t j = run->column();
             j >= 0 && j < int64_t(columnLefts.size()) && box.right > columnLefts[size_t(j)]; ++j) {
            const KSExcelRunText* next =
                runAt(run->row(), int64_t(run->column()) + 1 + run->columnSpan());
            if (next && !isBlank(next)) {
                break;
            }
            run->setColumnSpan(run->columnSpan() + 1);
        }
    }
}
