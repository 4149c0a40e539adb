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
#include <utility>
#include <vector>

#include "KSBidiText.h"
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

// Runs of one text up to this many are compared pair by pair for copies; more go through
// the grid.
constexpr size_t kDirectDuplicateSearch = 96;

// FNV-1a over the bytes: equal texts hash alike.
uint64_t textHash(std::string_view text)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (char byte : text) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001b3ull;
    }
    return hash;
}

// The shape of the band tree, kept beside its KSExcelTempRow and KSExcelTempColumn objects
// so that collecting the leaves' runs and numbering the rows need not walk the objects.
// The tree always has four levels: every band holds at least one run, and cutting runs
// into bands always gives at least one band, so only the innermost column bands are
// leaves.
struct BandTree
{
    // The runs of the leaves, depth first (step 5).
    RunList leafRuns;
    // Where each leaf's runs end in leafRuns, each inner row band's leaves end, each column
    // band's inner row bands end and each top-level row band's column bands end.
    std::vector<uint32_t> leafEnds;
    std::vector<uint32_t> innerRowEnds;
    std::vector<uint32_t> columnEnds;
    std::vector<uint32_t> rowEnds;
};

// A new band holding the runs.
template <class Band> KSRef<Band> newBand(KSExcelRunText* const* runs, size_t count)
{
    // The band's array is filled in place: it grows as a copy of a filled array would.
    auto band = KSRef<Band>::adopt(new Band(nullptr));
    KSArray* bandRuns = band->runs();
    for (size_t i = 0; i < count; ++i) {
        bandRuns->addObject(runs[i]);
    }
    return band;
}

void addLeaf(KSExcelTempRow* inner, KSExcelRunText* const* runs, size_t count, BandTree& tree)
{
    inner->children()->addObject(newBand<KSExcelTempColumn>(runs, count).get());
    tree.leafRuns.insert(tree.leafRuns.end(), runs, runs + count);
    tree.leafEnds.push_back(uint32_t(tree.leafRuns.size()));
}

// A column band and the bands nested in it.
void addColumnBand(KSExcelTempRow* row, KSExcelRunText* const* runs, size_t count, Created& created,
                   BandTree& tree)
{
    if (count == 1) {
        // One run: sorting, joining and cutting leave it as it is, in one inner row band
        // holding one leaf.
        KSExcelRunText* const* run = runs;
        auto column = newBand<KSExcelTempColumn>(run, 1);
        row->children()->addObject(column.get());
        auto inner = newBand<KSExcelTempRow>(run, 1);
        column->children()->addObject(inner.get());
        addLeaf(inner.get(), run, 1, tree);
        tree.innerRowEnds.push_back(uint32_t(tree.leafEnds.size()));
        tree.columnEnds.push_back(uint32_t(tree.innerRowEnds.size()));
        return;
    }
    RunList columnRuns(runs, runs + count);
    sortByTop(columnRuns);
    columnRuns = mergeStackedRuns(columnRuns, created);
    auto column = newBand<KSExcelTempColumn>(columnRuns.data(), columnRuns.size());
    row->children()->addObject(column.get());

    const Bands innerBands = splitIntoRowBands(columnRuns);
    for (size_t i = 0; i < innerBands.count(); ++i) {
        const size_t size = innerBands.size(i);
        if (size == 1) {
            auto inner = newBand<KSExcelTempRow>(innerBands.first(i), 1);
            column->children()->addObject(inner.get());
            addLeaf(inner.get(), innerBands.first(i), 1, tree);
        } else {
            RunList innerRuns = innerBands.list(i);
            sortByLeft(innerRuns);
            auto inner = newBand<KSExcelTempRow>(innerRuns.data(), innerRuns.size());
            column->children()->addObject(inner.get());
            const Bands leaves = splitIntoColumnBands(innerRuns);
            for (size_t j = 0; j < leaves.count(); ++j) {
                addLeaf(inner.get(), leaves.first(j), leaves.size(j), tree);
            }
        }
        tree.innerRowEnds.push_back(uint32_t(tree.leafEnds.size()));
    }
    tree.columnEnds.push_back(uint32_t(tree.innerRowEnds.size()));
}

// Steps 2 to 4: the band tree in allTempRowArray, with the runs of each band in the order
// the steps leave them and runs joined where they overlap or stack.
void buildBandTree(KSExcelPage* page, int32_t overlapTextMode, Created& created, BandTree& tree)
{
    RunList runs = runsOf(page->allRunTextArray());
    sortByTopThenLeft(runs);
    replaceRuns(page->allRunTextArray(), runs);
    // Every band holds a run, so no list of bands is longer than the list of runs.
    tree.leafRuns.reserve(runs.size());
    tree.leafEnds.reserve(runs.size());
    tree.innerRowEnds.reserve(runs.size());
    tree.columnEnds.reserve(runs.size());
    tree.rowEnds.reserve(runs.size());

    KSArray* topRows = page->allTempRowArray();
    const Bands rowBands = splitIntoRowBands(runs);
    for (size_t i = 0; i < rowBands.count(); ++i) {
        RunList rowRuns = rowBands.list(i);
        sortByLeft(rowRuns);
        rowRuns = mergeOverlappingRuns(rowRuns, overlapTextMode, created);
        auto row = newBand<KSExcelTempRow>(rowRuns.data(), rowRuns.size());
        topRows->addObject(row.get());

        const Bands columnBands = splitIntoColumnBands(rowRuns);
        for (size_t j = 0; j < columnBands.count(); ++j) {
            addColumnBand(row.get(), columnBands.first(j), columnBands.size(j), created, tree);
        }
        tree.rowEnds.push_back(uint32_t(tree.columnEnds.size()));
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

// A leaf's runs share the row `start`, unless their baselines differ (by more than 1.0
// from the first), when they take one row each, the last run the first row. Returns the
// counter raised to the next free row.
int32_t numberLeafRuns(KSExcelRunText* const* runs, size_t count, int32_t start, int32_t counter)
{
    if (count == 0) {
        return counter;
    }
    const float firstBaseline = runs[0]->ctmInfo().baseline;
    bool stacked = false;
    for (size_t i = 0; i < count; ++i) {
        stacked = stacked || std::fabs(runs[i]->ctmInfo().baseline - firstBaseline) > 1.0;
    }
    int32_t row = start;
    for (size_t i = count; i-- > 0;) {
        runs[i]->setRow(row);
        if (stacked) {
            ++row;
        }
    }
    const int32_t nextFree = stacked ? row : start + 1;
    return std::max(counter, nextFree);
}

int32_t numberLeaf(const KSArray* runsArray, int32_t start, int32_t counter)
{
    const RunList runs = runsOf(runsArray);
    return numberLeafRuns(runs.data(), runs.size(), start, counter);
}

// calculateRowNumbers on the shape of the tree: the same rule, level by level. Top-level
// row bands follow one another; the column bands of one row band all start at its row;
// the inner row bands of a column band follow one another; the leaves of an inner row band
// all start at its row.
void numberRows(const BandTree& tree)
{
    int32_t counter = 0;
    int32_t current = 1;
    size_t column = 0;
    size_t inner = 0;
    size_t leaf = 0;
    for (uint32_t rowEnd : tree.rowEnds) {
        int32_t largest = counter;
        for (; column < rowEnd; ++column) {
            int32_t columnCounter = counter;
            int32_t columnCurrent = current;
            for (; inner < tree.columnEnds[column]; ++inner) {
                int32_t innerLargest = columnCounter;
                for (; leaf < tree.innerRowEnds[inner]; ++leaf) {
                    const size_t begin = leaf == 0 ? 0 : tree.leafEnds[leaf - 1];
                    KSExcelRunText* const* runs = tree.leafRuns.data() + begin;
                    innerLargest =
                        std::max(innerLargest, numberLeafRuns(runs, tree.leafEnds[leaf] - begin,
                                                              columnCurrent, columnCounter));
                }
                columnCounter = std::max(columnCounter, innerLargest);
                columnCurrent = columnCounter;
            }
            largest = std::max(largest, columnCounter);
        }
        counter = std::max(counter, largest);
        current = counter;
    }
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
    BandTree tree;
    buildBandTree(page, overlapTextMode, created, tree);

    // Rows are numbered on the runs themselves, so before or after the reordering below.
    numberRows(tree);
    RunList flattened = std::move(tree.leafRuns);
    sortByLeftThenTop(flattened);
    replaceRuns(page->allRunTextArray(), flattened);

    repairColumnNumbers(page);
    calculateSpans(page);
    orderRightToLeftCells(page);
}

void KSExcelLayout::orderRightToLeftCells(KSExcelPage* page)
{
    RunList runs = runsOf(page->allRunTextArray());
    auto isRightToLeft = [](const KSExcelRunText* run) {
        const KSString* text = run->text();
        return ksbidi::hasRightToLeft(text->cString(), text->length());
    };
    if (std::none_of(runs.begin(), runs.end(), isRightToLeft)) {
        return;
    }
    // The runs of each cell, by their places in the list.
    std::unordered_map<int64_t, std::vector<size_t>> cells;
    for (size_t i = 0; i < runs.size(); ++i) {
        const int64_t key = (static_cast<int64_t>(runs[i]->row()) << 32) |
                            static_cast<uint32_t>(runs[i]->column());
        cells[key].push_back(i);
    }
    // A cell of right-to-left text reads its lines top to bottom, each from the right.
    for (auto& cell : cells) {
        const std::vector<size_t>& places = cell.second;
        if (places.size() < 2 ||
            std::none_of(places.begin(), places.end(),
                         [&](size_t i) { return isRightToLeft(runs[i]); })) {
            continue;
        }
        RunList ordered;
        for (size_t i : places) {
            ordered.push_back(runs[i]);
        }
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const KSExcelRunText* a, const KSExcelRunText* b) {
                             const KSCTMInfo& p = a->ctmInfo();
                             const KSCTMInfo& q = b->ctmInfo();
                             if (std::fabs(p.baseline - q.baseline) >= 1.0f) {
                                 return p.baseline < q.baseline;
                             }
                             return p.right > q.right;
                         });
        for (size_t k = 0; k < places.size(); ++k) {
            runs[places[k]] = ordered[k];
        }
    }
    replaceRuns(page->allRunTextArray(), runs);
}

void KSExcelLayout::removeDuplicateRuns(KSExcelPage* page)
{
    if (!page || page->allRunTextArray()->count() == 0) {
        return;
    }
    const RunList runs = runsOf(page->allRunTextArray());
    // Only runs with the same text can be copies of each other, so the groups are formed
    // among the runs of each text, in page order. Ordered by a hash of their text and then
    // by page order, the runs of one text stand together.
    std::vector<std::string_view> texts(runs.size());
    std::vector<std::pair<uint64_t, uint32_t>> byText(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        texts[i] = bytesOf(runs[i]->text());
        byText[i] = {textHash(texts[i]), uint32_t(i)};
    }
    // By hash, then page order: whole-number comparisons only. Runs of one text share a
    // hash; runs of different texts that share one are told apart below.
    std::sort(byText.begin(), byText.end());
    std::vector<bool> removed(runs.size(), false);
    std::vector<bool> grouped(runs.size(), false);
    std::unordered_map<int64_t, std::vector<size_t>> grid;
    std::vector<size_t> candidates;
    // Every copy of the run at `position` but the one drawn last goes. `later` holds the
    // later runs of the same text not yet grouped, in page order.
    auto groupCopies = [&](size_t position, const std::vector<size_t>& later) {
        const KSExcelRunText* first = runs[position];
        const KSCTMInfo& firstBox = first->ctmInfo();
        size_t last = position;
        for (size_t other : later) {
            const KSExcelRunText* run = runs[other];
            if (!(std::fabs(firstBox.left - run->ctmInfo().left) <= 1.5) ||
                !(std::fabs(firstBox.baseline - run->ctmInfo().baseline) <= 1.0) ||
                !KSExcelPDFPageParser::isSameStyle(first->property(), run->property())) {
                continue;
            }
            grouped[other] = true;
            removed[last] = true;
            last = other;
        }
    };
    // A run not yet in a group, with a finite position, starts a group of its own; runs
    // without one never match another.
    auto startsGroup = [&](size_t position) {
        const KSCTMInfo& box = runs[position]->ctmInfo();
        if (grouped[position] || !std::isfinite(box.left) || !std::isfinite(box.baseline)) {
            return false;
        }
        grouped[position] = true;
        return true;
    };
    auto findCopies = [&](const std::vector<size_t>& positions) {
        if (positions.size() < 2) {
            return;
        }
        if (positions.size() <= kDirectDuplicateSearch) {
            // Few runs of this text: every later one is a candidate. The exact test in
            // groupCopies rejects runs without a finite position, as the grid leaves them out.
            for (size_t i = 0; i < positions.size(); ++i) {
                const size_t position = positions[i];
                if (!startsGroup(position)) {
                    continue;
                }
                candidates.clear();
                for (size_t j = i + 1; j < positions.size(); ++j) {
                    if (!grouped[positions[j]]) {
                        candidates.push_back(positions[j]);
                    }
                }
                groupCopies(position, candidates);
            }
            return;
        }
        // Many runs of one text (a statement may hold hundreds of "-"): a copy lies within
        // 1.5 of the first run's left edge and 1.0 of its baseline, so a grid of 2 x 2 point
        // cells finds the candidates without comparing every pair.
        grid.clear();
        for (size_t position : positions) {
            const KSCTMInfo& box = runs[position]->ctmInfo();
            // A run without a finite position never matches another.
            if (std::isfinite(box.left) && std::isfinite(box.baseline)) {
                grid[gridKey(gridCell(box.left), gridCell(box.baseline))].push_back(position);
            }
        }
        for (size_t position : positions) {
            if (!startsGroup(position)) {
                continue;
            }
            const KSCTMInfo& firstBox = runs[position]->ctmInfo();
            // One cell of margin on every side keeps rounding at the cell edges harmless:
            // the exact test decides.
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
            groupCopies(position, candidates);
        }
    };
    std::vector<size_t> positions;
    std::vector<size_t> sameText;
    for (size_t start = 0; start < byText.size();) {
        size_t end = start + 1;
        while (end < byText.size() && byText[end].first == byText[start].first) {
            ++end;
        }
        positions.clear();
        bool oneText = true;
        const std::string_view text = texts[byText[start].second];
        for (size_t i = start; i < end; ++i) {
            positions.push_back(byText[i].second);
            oneText = oneText && texts[byText[i].second] == text;
        }
        start = end;
        if (oneText) {
            findCopies(positions);
            continue;
        }
        // Different texts with one hash: each text on its own, its runs in page order.
        std::stable_sort(positions.begin(), positions.end(),
                         [&](size_t a, size_t b) { return texts[a] < texts[b]; });
        for (size_t i = 0; i < positions.size();) {
            size_t j = i + 1;
            while (j < positions.size() && texts[positions[j]] == texts[positions[i]]) {
                ++j;
            }
            sameText.assign(positions.begin() + long(i), positions.begin() + long(j));
            findCopies(sameText);
            i = j;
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
