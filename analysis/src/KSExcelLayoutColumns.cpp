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
#include <limits>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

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

// The runs of one column while columns are merged.
struct ColumnGroup
{
    int32_t number = 0;
    float leastLeft = std::numeric_limits<float>::infinity();
    float greatestRight = -std::numeric_limits<float>::infinity();
    int64_t runCount = 0;
    std::unordered_set<int32_t> rows;
    RunList runs;
    // Neighbours in the list of columns still standing.
    int32_t previous = -1;
    int32_t next = -1;

    void add(KSExcelRunText* run)
    {
        leastLeft = std::min(leastLeft, run->ctmInfo().left);
        greatestRight = std::max(greatestRight, run->ctmInfo().right);
        ++runCount;
        rows.insert(run->row());
        runs.push_back(run);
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

    void absorb(ColumnGroup& other)
    {
        leastLeft = std::min(leastLeft, other.leastLeft);
        greatestRight = std::max(greatestRight, other.greatestRight);
        runCount += other.runCount;
        // The larger set keeps its storage: merging a long chain stays linear.
        if (rows.size() < other.rows.size()) {
            rows.swap(other.rows);
        }
        rows.insert(other.rows.begin(), other.rows.end());
        runs.insert(runs.end(), other.runs.begin(), other.runs.end());
        other.rows.clear();
        other.runs.clear();
    }
};

bool shareRow(const ColumnGroup& a, const ColumnGroup& b)
{
    const auto& smaller = a.rows.size() <= b.rows.size() ? a.rows : b.rows;
    const auto& larger = a.rows.size() <= b.rows.size() ? b.rows : a.rows;
    for (int32_t row : smaller) {
        if (larger.count(row)) {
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
// runs.
template <class Number, class Edge>
std::vector<float> leastEdgeByNumber(const RunList& runs, Number number, Edge edge)
{
    std::map<int32_t, float> least;
    for (const KSExcelRunText* run : runs) {
        auto found = least.find(number(run));
        if (found == least.end()) {
            least.emplace(number(run), edge(run));
        } else {
            found->second = std::min(found->second, edge(run));
        }
    }
    std::vector<float> edges;
    edges.reserve(least.size());
    for (const auto& entry : least) {
        edges.push_back(entry.second);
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

    // The walk over x, visiting only the x where a key is within reach.
    std::unordered_map<int32_t, int32_t> columnOfKey;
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
            columnOfKey[keys[next]] = column;
            ++next;
        }
        ++column;
        ++x;
    }
    // The walk stops at the right edge of the widest run; keys it never reached (a page of
    // zero-width runs, or edges lost to float precision far out) would keep their raw x as
    // column number, which can be negative or past the last column a sheet has. They take
    // the next columns instead, in key order.
    for (int32_t key : keys) {
        if (columnOfKey.emplace(key, column).second) {
            ++column;
        }
    }
    for (KSExcelRunText* run : runs) {
        auto found = columnOfKey.find(run->columnKey());
        if (found != columnOfKey.end()) {
            run->setColumn(found->second);
        }
    }
    mergeOverlappingColumns(page);
}

void KSExcelLayout::mergeOverlappingColumns(KSExcelPage* page)
{
    if (!page) {
        return;
    }
    const RunList runs = runsOf(page->allRunTextArray());
    std::map<int32_t, ColumnGroup> byNumber;
    for (KSExcelRunText* run : runs) {
        ColumnGroup& group = byNumber[run->column()];
        group.number = run->column();
        group.add(run);
    }
    std::vector<ColumnGroup> groups;
    groups.reserve(byNumber.size());
    for (auto& entry : byNumber) {
        groups.push_back(std::move(entry.second));
    }
    const int32_t count = int32_t(groups.size());
    for (int32_t i = 0; i < count; ++i) {
        groups[size_t(i)].previous = i - 1;
        groups[size_t(i)].next = i + 1 < count ? i + 1 : -1;
    }

    bool merged = false;
    int32_t current = count > 0 ? 0 : -1;
    while (current >= 0 && groups[size_t(current)].next >= 0) {
        ColumnGroup& a = groups[size_t(current)];
        ColumnGroup& b = groups[size_t(a.next)];
        if (!shouldMerge(a, b)) {
            current = a.next;
            continue;
        }
        a.absorb(b);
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
    int32_t number = 1;
    for (int32_t i = count > 0 ? 0 : -1; i >= 0; i = groups[size_t(i)].next) {
        ColumnGroup& group = groups[size_t(i)];
        const int32_t newNumber = group.number >= 0 ? number++ : group.number;
        for (KSExcelRunText* run : group.runs) {
            run->setColumn(newNumber);
        }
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

    // The first run of the page at each (row, column).
    std::unordered_map<int64_t, const KSExcelRunText*> firstAt;
    firstAt.reserve(runs.size());
    for (const KSExcelRunText* run : runs) {
        firstAt.emplace(cellKey(run->row(), run->column()), run);
    }
    auto runAt = [&](int64_t row, int64_t column) -> const KSExcelRunText* {
        auto found = firstAt.find(cellKey(row, column));
        return found == firstAt.end() ? nullptr : found->second;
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
