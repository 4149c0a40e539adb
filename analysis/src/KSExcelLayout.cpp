// Row and column layout: from runs with boxes to runs with rows, columns and spans.
//
// The page is cut into horizontal bands of runs that overlap vertically (a run joins a
// band while its top lies above the band's lowest baseline), each band into vertical
// bands of runs that overlap horizontally, and each of those once more into horizontal
// and vertical bands:
//
//     +-------------------------------------------------+
//     | row band 1   [col band][col band ][col band   ] |   rows 1..
//     |                 | row |   | row |     | row |   |
//     |                 | row |             | row |     |
//     +-------------------------------------------------+
//     | row band 2   [col band      ][col band        ] |   rows follow on
//     +-------------------------------------------------+
//
// Steps, in this order:
//   1. removeDuplicateRuns: a word drawn twice at one place (fake bold) keeps its last copy.
//   2. Sort by top, then left.
//   3. Top-level row bands.
//   4. In each row band: sort by left, join runs overlapping on one line, column bands; in
//      each column band: sort by top, join stacked lines, row bands; in each of those:
//      sort by left, column bands (the leaves).
//   5. The runs of the leaves, depth first, become the page's runs.
//   6. Sort by left, then top.
//   7. Rows from the band tree (calculateRowNumbers).
//   8. Columns from the left edges (repairColumnNumbers, KSExcelLayoutColumns.cpp).
//   9. Spans into empty neighbouring cells (calculateSpans, KSExcelLayoutColumns.cpp).
//
// Coordinates are display points, y downward. Every sort is the stable merge sort of
// KSStableMergeSort.h, so ties and the tolerance rules give one repeatable order.
#include "analysis/KSExcelLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "KSExcelLayoutSupport.h"
#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelOutputSettings.h"
#include "analysis/KSExcelPDFPageParser.h"
#include "analysis/KSExcelPage.h"
#include "analysis/KSExcelTempColumn.h"
#include "analysis/KSExcelTempRow.h"

using namespace kslayout;

namespace
{
std::string_view bytesOf(const KSString* text)
{
    if (!text || !text->cString()) {
        return std::string_view();
    }
    return std::string_view(text->cString(), size_t(text->length()));
}

// The 2-point grid cell of a coordinate, clamped so far-out values stay in range.
int64_t gridCell(double value)
{
    return int64_t(std::max(-1e15, std::min(1e15, std::floor(value / 2.0))));
}

int64_t gridKey(int64_t x, int64_t y)
{
    return int64_t(uint64_t(x) * 0x9E3779B97F4A7C15ull ^ uint64_t(y));
}

// Steps 2 to 4: the band tree in allTempRowArray, with the runs of each band in the order
// the steps leave them and runs joined where they overlap or stack.
void buildBandTree(KSExcelPage* page, int32_t overlapTextMode, Created& created)
{
    RunList runs = runsOf(page->allRunTextArray());
    sortByTopThenLeft(runs);
    replaceRuns(page->allRunTextArray(), runs);

    KSArray* topRows = page->allTempRowArray();
    for (RunList& rowRuns : splitIntoRowBands(runs)) {
        sortByLeft(rowRuns);
        rowRuns = mergeOverlappingRuns(rowRuns, overlapTextMode, created);
        auto row = KSRef<KSExcelTempRow>::adopt(new KSExcelTempRow(arrayOf(rowRuns).get()));
        topRows->addObject(row.get());

        for (RunList& columnRuns : splitIntoColumnBands(rowRuns)) {
            sortByTop(columnRuns);
            columnRuns = mergeStackedRuns(columnRuns, created);
            auto column =
                KSRef<KSExcelTempColumn>::adopt(new KSExcelTempColumn(arrayOf(columnRuns).get()));
            row->children()->addObject(column.get());

            for (RunList& innerRuns : splitIntoRowBands(columnRuns)) {
                sortByLeft(innerRuns);
                auto inner =
                    KSRef<KSExcelTempRow>::adopt(new KSExcelTempRow(arrayOf(innerRuns).get()));
                column->children()->addObject(inner.get());

                for (const RunList& leafRuns : splitIntoColumnBands(innerRuns)) {
                    auto leaf = KSRef<KSExcelTempColumn>::adopt(
                        new KSExcelTempColumn(arrayOf(leafRuns).get()));
                    inner->children()->addObject(leaf.get());
                }
            }
        }
    }
}

// A band's nested bands and its runs, whichever kind of band it is.
KSArray* childrenOf(KSObject* band)
{
    if (auto* row = dynamic_cast<KSExcelTempRow*>(band)) {
        return row->children();
    }
    if (auto* column = dynamic_cast<KSExcelTempColumn*>(band)) {
        return column->children();
    }
    return nullptr;
}

KSArray* bandRunsOf(KSObject* band)
{
    if (auto* row = dynamic_cast<KSExcelTempRow*>(band)) {
        return row->runs();
    }
    if (auto* column = dynamic_cast<KSExcelTempColumn*>(band)) {
        return column->runs();
    }
    return nullptr;
}

bool isLeaf(KSObject* band)
{
    const KSArray* children = childrenOf(band);
    return !children || children->count() == 0;
}

// Step 5: the runs of the leaves, depth first.
void collectLeafRuns(KSObject* band, RunList& out)
{
    if (isLeaf(band)) {
        const RunList runs = runsOf(bandRunsOf(band));
        out.insert(out.end(), runs.begin(), runs.end());
        return;
    }
    const KSArray* children = childrenOf(band);
    for (int32_t i = 0; i < children->count(); ++i) {
        collectLeafRuns(children->objectAtIndex(i), out);
    }
}

// A leaf's runs share the row `start`, unless their baselines differ (by more than 1.0
// from the first), when they take one row each, the last run the first row. Returns the
// counter raised to the next free row.
int32_t numberLeaf(const KSArray* runsArray, int32_t start, int32_t counter)
{
    const RunList runs = runsOf(runsArray);
    if (runs.empty()) {
        return counter;
    }
    const float firstBaseline = runs.front()->ctmInfo().baseline;
    bool stacked = false;
    for (const KSExcelRunText* run : runs) {
        stacked = stacked || std::fabs(run->ctmInfo().baseline - firstBaseline) > 1.0;
    }
    int32_t row = start;
    for (size_t i = runs.size(); i-- > 0;) {
        runs[i]->setRow(row);
        if (stacked) {
            ++row;
        }
    }
    const int32_t nextFree = stacked ? row : start + 1;
    return std::max(counter, nextFree);
}

int32_t numberElements(const KSArray* elements, int32_t start, int32_t counter);

// A band: a leaf numbers its runs, any other band its nested bands.
int32_t numberNode(KSObject* band, int32_t start, int32_t counter)
{
    if (isLeaf(band)) {
        return numberLeaf(bandRunsOf(band), start, counter);
    }
    return numberElements(childrenOf(band), start, counter);
}

// The bands of one level follow one another downward; the bands nested in each of them
// all start at the same row.
int32_t numberElements(const KSArray* elements, int32_t start, int32_t counter)
{
    int32_t current = start;
    for (int32_t i = 0; i < elements->count(); ++i) {
        KSObject* element = elements->objectAtIndex(i);
        int32_t largest = counter;
        if (isLeaf(element)) {
            largest = std::max(largest, numberLeaf(bandRunsOf(element), current, counter));
        } else {
            const KSArray* subNodes = childrenOf(element);
            for (int32_t j = 0; j < subNodes->count(); ++j) {
                largest =
                    std::max(largest, numberNode(subNodes->objectAtIndex(j), current, counter));
            }
        }
        counter = std::max(counter, largest);
        current = counter;
    }
    return counter;
}
} // namespace

void KSExcelLayout::layoutAllRunTexts(KSExcelPage* page)
{
    layoutAllRunTexts(page, KSExcelOutputSettings::options().overlapTextMode);
}

void KSExcelLayout::layoutAllRunTexts(KSExcelPage* page, int32_t overlapTextMode)
{
    if (!page) {
        return;
    }
    page->allTempRowArray()->removeAllObjects();
    if (page->allRunTextArray()->count() == 0) {
        return;
    }
    removeDuplicateRuns(page);

    Created created;
    buildBandTree(page, overlapTextMode, created);

    RunList flattened;
    flattened.reserve(size_t(page->allRunTextArray()->count()));
    const KSArray* topRows = page->allTempRowArray();
    for (int32_t i = 0; i < topRows->count(); ++i) {
        collectLeafRuns(topRows->objectAtIndex(i), flattened);
    }
    sortByLeftThenTop(flattened);
    replaceRuns(page->allRunTextArray(), flattened);

    calculateRowNumbers(page);
    repairColumnNumbers(page);
    calculateSpans(page);
}

void KSExcelLayout::removeDuplicateRuns(KSExcelPage* page)
{
    if (!page || page->allRunTextArray()->count() == 0) {
        return;
    }
    const RunList runs = runsOf(page->allRunTextArray());
    // Only runs with the same text can be copies of each other, so the groups are formed
    // among the runs of each text, in page order. Within a text, a copy lies within 1.5 of
    // the first run's left edge and 1.0 of its baseline: a grid of 2 x 2 point cells finds
    // the candidates without comparing every pair (a statement may hold hundreds of "-").
    std::unordered_map<std::string_view, std::vector<size_t>> byText;
    for (size_t i = 0; i < runs.size(); ++i) {
        byText[bytesOf(runs[i]->text())].push_back(i);
    }
    std::vector<bool> removed(runs.size(), false);
    std::vector<bool> grouped(runs.size(), false);
    std::unordered_map<int64_t, std::vector<size_t>> grid;
    std::vector<size_t> candidates;
    for (const auto& entry : byText) {
        const std::vector<size_t>& positions = entry.second;
        if (positions.size() < 2) {
            continue;
        }
        grid.clear();
        for (size_t position : positions) {
            const KSCTMInfo& box = runs[position]->ctmInfo();
            // A run without a finite position never matches another.
            if (std::isfinite(box.left) && std::isfinite(box.baseline)) {
                grid[gridKey(gridCell(box.left), gridCell(box.baseline))].push_back(position);
            }
        }
        for (size_t position : positions) {
            const KSExcelRunText* first = runs[position];
            const KSCTMInfo& firstBox = first->ctmInfo();
            if (grouped[position] || !std::isfinite(firstBox.left) ||
                !std::isfinite(firstBox.baseline)) {
                continue;
            }
            grouped[position] = true;
            // One cell of margin on every side keeps rounding at the cell edges harmless:
            // the exact test below decides.
            candidates.clear();
            for (int64_t x = gridCell(firstBox.left - 1.5) - 1;
                 x <= gridCell(firstBox.left + 1.5) + 1; ++x) {
                for (int64_t y = gridCell(firstBox.baseline - 1.0) - 1;
                     y <= gridCell(firstBox.baseline + 1.0) + 1; ++y) {
                    auto found = grid.find(gridKey(x, y));
                    if (found == grid.end()) {
                        continue;
                    }
                    for (size_t other : found->second) {
                        if (other > position && !grouped[other]) {
                            candidates.push_back(other);
                        }
                    }
                }
            }
            // Cells that share a key give their runs twice.
            std::sort(candidates.begin(), candidates.end());
            candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
            size_t last = position;
            for (size_t other : candidates) {
                const KSExcelRunText* run = runs[other];
                if (!(std::fabs(firstBox.left - run->ctmInfo().left) <= 1.5) ||
                    !(std::fabs(firstBox.baseline - run->ctmInfo().baseline) <= 1.0) ||
                    !KSExcelPDFPageParser::isSameStyle(first->property(), run->property())) {
                    continue;
                }
                // Every copy but the one drawn last goes.
                grouped[other] = true;
                removed[last] = true;
                last = other;
            }
        }
    }
    RunList kept;
    kept.reserve(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        if (!removed[i]) {
            kept.push_back(runs[i]);
        }
    }
    if (kept.size() != runs.size()) {
        replaceRuns(page->allRunTextArray(), kept);
    }
}

void KSExcelLayout::calculateRowNumbers(KSExcelPage* page)
{
    if (!page) {
        return;
    }
    numberElements(page->allTempRowArray(), 1, 0);
}
