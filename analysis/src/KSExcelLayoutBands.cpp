// Band splitting and run merging for page layout.
//
// Every grouping here has one shape: take the first remaining run F, then walk the
// remaining runs once in order and take each one that F accepts, where the test compares
// a coordinate of the candidate (its "start": top or left) with a reach that only grows
// as runs are taken. Taken runs leave the list; the next group starts at the new first.
//
// Walking every remaining run for every group costs n^2 on a page of many bands. The
// walk stops early instead when no run from the current position on can be taken: each
// position knows the least start of the runs from there to the end, and when even that
// start fails the test against the current reach, no later run passes and the reach no
// longer grows. The groups are exactly those of the full walk; on runs sorted by their
// start (as layout sorts them before each grouping) a group costs about its own size.
#include <algorithm>
#include <cmath>
#include <limits>

#include "KSExcelLayoutSupport.h"
#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSCTMInfo.h"
#include "analysis/KSExcelLayout.h"
#include "analysis/KSExcelPDFPageParser.h"
#include "analysis/KSStableMergeSort.h"

namespace kslayout
{
namespace
{
// Groups of up to this many runs keep their working lists on the stack.
constexpr size_t kStackRuns = 64;

// The grouping described at the top of the file. `initialReach(F)` gives the reach of a
// new group, `accepts(F, R, reach)` decides whether R joins, `grow(reach, R)` gives the
// reach after R joined, `hopeless(leastStart, reach)` is true when no run whose start is
// at least `leastStart` can join at this reach.
template <class Start, class InitialReach, class Accepts, class Grow, class Hopeless>
Bands groupRuns(KSExcelRunText* const* runs, size_t runCount, Start start,
                InitialReach initialReach, Accepts accepts, Grow grow, Hopeless hopeless)
{
    Bands groups;
    groups.runs.reserve(runCount);
    if (runCount == 1) {
        groups.runs.push_back(runs[0]);
        groups.ends.push_back(1);
        return groups;
    }
    groups.ends.reserve(runCount);
    const int32_t count = int32_t(runCount);
    float leastOnStack[kStackRuns];
    int32_t nextOnStack[kStackRuns];
    std::vector<float> leastOnHeap;
    std::vector<int32_t> nextOnHeap;
    float* least = leastOnStack;
    int32_t* next = nextOnStack;
    if (runCount > kStackRuns) {
        leastOnHeap.resize(runCount);
        nextOnHeap.resize(runCount);
        least = leastOnHeap.data();
        next = nextOnHeap.data();
    }
    // The least start of the runs at each position and after it (NaN starts, which no test
    // accepts, are left out; +infinity when none is left).
    float smallest = std::numeric_limits<float>::infinity();
    for (int32_t i = count; i-- > 0;) {
        const float value = start(runs[i]);
        if (value < smallest) {
            smallest = value;
        }
        least[i] = smallest;
    }
    // The remaining runs as a forward-linked list over the positions.
    for (int32_t i = 0; i < count; ++i) {
        next[i] = i + 1;
    }
    int32_t head = 0;
    while (head < count) {
        KSExcelRunText* first = runs[head];
        groups.runs.push_back(first);
        auto reach = initialReach(first);
        head = next[head];
        int32_t previous = -1;
        for (int32_t i = head; i < count;) {
            if (hopeless(least[i], reach)) {
                break;
            }
            const int32_t following = next[i];
            KSExcelRunText* candidate = runs[i];
            if (accepts(first, candidate, reach)) {
                groups.runs.push_back(candidate);
                reach = grow(reach, candidate);
                if (previous < 0) {
                    head = following;
                } else {
                    next[previous] = following;
                }
            } else {
                previous = i;
            }
            i = following;
        }
        groups.ends.push_back(uint32_t(groups.runs.size()));
    }
    return groups;
}

// Row and column bands: a run joins while its start lies before reach + 0.01, compared in
// double precision.
template <class Start, class End>
Bands splitIntoBands(KSExcelRunText* const* runs, size_t count, Start start, End end)
{
    return groupRuns(
        runs, count, start, [&](const KSExcelRunText* first) { return double(end(first)); },
        [&](const KSExcelRunText*, const KSExcelRunText* run, double reach) {
            return double(start(run)) < reach + 0.01;
        },
        [&](double reach, const KSExcelRunText* run) {
            const double value = end(run);
            return value > reach ? value : reach;
        },
        [](float leastStart, double reach) { return double(leastStart) >= reach + 0.01; });
}

float topOf(const KSExcelRunText* run)
{
    return run->ctmInfo().top;
}
float leftOf(const KSExcelRunText* run)
{
    return run->ctmInfo().left;
}

// One new run for a group of several: a copy of the first run with the texts of the others
// appended in order (after `separator`, when given), the box of the first run widened to
// the group's least top and left and greatest baseline, bottom and right, and the width of
// that box.
KSExcelRunText* newMergedRun(KSExcelRunText* const* group, size_t size, const char* separator,
                             Created& created)
{
    const KSExcelRunText* first = group[0];
    auto merged = KSRef<KSExcelRunText>::adopt(static_cast<KSExcelRunText*>(first->copy()));
    KSCTMInfo box = first->ctmInfo();
    for (size_t i = 1; i < size; ++i) {
        const KSExcelRunText* other = group[i];
        if (separator) {
            merged->text()->appendCString(separator);
        }
        merged->text()->appendBytes(other->text()->cString(), other->text()->length());
        const KSCTMInfo& otherBox = other->ctmInfo();
        box.top = std::min(box.top, otherBox.top);
        box.baseline = std::max(box.baseline, otherBox.baseline);
        box.bottom = std::max(box.bottom, otherBox.bottom);
        box.left = std::min(box.left, otherBox.left);
        box.right = std::max(box.right, otherBox.right);
    }
    merged->setCtmInfo(box);
    merged->setWidth(box.right - box.left);
    created.push_back(merged);
    return merged.get();
}

RunList keptAndMergedRuns(const Bands& groups, const char* separator, Created& created)
{
    // Groups of one run each are the runs in their order: groups are ordered by their
    // first runs.
    if (groups.count() == groups.runs.size()) {
        return groups.runs;
    }
    RunList result;
    result.reserve(groups.count());
    for (size_t i = 0; i < groups.count(); ++i) {
        const size_t size = groups.size(i);
        result.push_back(size == 1 ? *groups.first(i)
                                   : newMergedRun(groups.first(i), size, separator, created));
    }
    return result;
}

// True when no run is less than the one before it. The merge sort leaves such a list as it
// is (every merge finds its halves in order), so it need not run, nor take its buffer.
template <class Less> bool inOrder(const RunList& runs, Less less)
{
    for (size_t i = 1; i < runs.size(); ++i) {
        if (less(runs[i], runs[i - 1])) {
            return false;
        }
    }
    return true;
}

template <class Less> void sortRuns(RunList& runs, Less less)
{
    if (!inOrder(runs, less)) {
        ksStableMergeSort(runs, less);
    }
}
} // namespace

RunList runsOf(const KSArray* array)
{
    RunList runs;
    const int32_t count = array ? array->count() : 0;
    runs.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        runs.push_back(array->objectAtIndexAs<KSExcelRunText>(i));
    }
    return runs;
}

KSRef<KSArray> arrayOf(const RunList& runs)
{
    auto array = ksMake<KSArray>();
    for (KSExcelRunText* run : runs) {
        array->addObject(run);
    }
    return array;
}

void replaceRuns(KSArray* array, const RunList& runs)
{
    // Runs often come in the order a sort leaves them: then nothing changes.
    if (array->count() == int32_t(runs.size())) {
        bool same = true;
        for (int32_t i = 0; same && i < array->count(); ++i) {
            same = array->objectAtIndex(i) == runs[size_t(i)];
        }
        if (same) {
            return;
        }
    }
    // The new contents are held elsewhere first, so runs only the array held survive.
    KSRef<KSArray> replacement = arrayOf(runs);
    array->removeAllObjects();
    array->addObjectsFromArray(replacement.get());
}

void sortByTopThenLeft(RunList& runs)
{
    sortRuns(runs, [](const KSExcelRunText* a, const KSExcelRunText* b) {
        const KSCTMInfo& boxA = a->ctmInfo();
        const KSCTMInfo& boxB = b->ctmInfo();
        if (std::fabs(boxA.top - boxB.top) > 0.1) {
            return boxA.top < boxB.top;
        }
        return boxA.left < boxB.left;
    });
}

void sortByLeftThenTop(RunList& runs)
{
    sortRuns(runs, [](const KSExcelRunText* a, const KSExcelRunText* b) {
        const KSCTMInfo& boxA = a->ctmInfo();
        const KSCTMInfo& boxB = b->ctmInfo();
        if (std::fabs(boxA.left - boxB.left) > 0.1) {
            return boxA.left < boxB.left;
        }
        return boxA.top < boxB.top;
    });
}

void sortByLeft(RunList& runs)
{
    sortRuns(runs, [](const KSExcelRunText* a, const KSExcelRunText* b) {
        return a->ctmInfo().left < b->ctmInfo().left;
    });
}

void sortByTop(RunList& runs)
{
    sortRuns(runs, [](const KSExcelRunText* a, const KSExcelRunText* b) {
        return a->ctmInfo().top < b->ctmInfo().top;
    });
}

Bands splitIntoRowBands(KSExcelRunText* const* runs, size_t count)
{
    return splitIntoBands(runs, count, topOf,
                          [](const KSExcelRunText* run) { return run->ctmInfo().baseline; });
}

Bands splitIntoColumnBands(KSExcelRunText* const* runs, size_t count)
{
    return splitIntoBands(runs, count, leftOf,
                          [](const KSExcelRunText* run) { return run->ctmInfo().right; });
}

RunList mergeOverlappingRuns(const RunList& runs, int32_t overlapTextMode, Created& created)
{
    // The gap is measured from the group's reach: negative when the run starts inside it.
    auto gapAccepted = [overlapTextMode](float gap) {
        switch (overlapTextMode) {
        case KSExcelLayout::OverlapMergeIntoOneCell:
            return gap < 3;
        case KSExcelLayout::OverlapSplitIntoCells:
            return -2 < gap && gap < 2;
        default:
            return -3 < gap && gap < 2;
        }
    };
    const float widestGap = overlapTextMode == KSExcelLayout::OverlapMergeIntoOneCell ? 3 : 2;
    const Bands groups = groupRuns(
        runs.data(), runs.size(), leftOf,
        [](const KSExcelRunText* first) { return first->ctmInfo().right; },
        [&](const KSExcelRunText* first, const KSExcelRunText* run, float reach) {
            return std::fabs(first->ctmInfo().baseline - run->ctmInfo().baseline) < 1.0f &&
                   KSExcelPDFPageParser::isSameStyleIgnoringName(first->property(),
                                                                 run->property()) &&
                   gapAccepted(run->ctmInfo().left - reach);
        },
        [](float reach, const KSExcelRunText* run) {
            return std::max(reach, run->ctmInfo().right);
        },
        [widestGap](float leastLeft, float reach) { return leastLeft - reach >= widestGap; });
    return keptAndMergedRuns(groups, nullptr, created);
}

RunList mergeStackedRuns(const RunList& runs, Created& created)
{
    const Bands groups = groupRuns(
        runs.data(), runs.size(), topOf,
        [](const KSExcelRunText* first) { return first->ctmInfo().bottom; },
        [](const KSExcelRunText* first, const KSExcelRunText* run, float reach) {
            return first->ctmInfo().right - run->ctmInfo().left > 1.0f &&
                   std::fabs(run->ctmInfo().top - reach) < 2.0f &&
                   KSExcelPDFPageParser::isSameStyleIgnoringName(first->property(),
                                                                 run->property());
        },
        [](float reach, const KSExcelRunText* run) {
            return std::max(reach, run->ctmInfo().bottom);
        },
        [](float leastTop, float reach) { return leastTop - reach >= 2.0f; });
    return keptAndMergedRuns(groups, " ", created);
}

int32_t clampedInteger(double value)
{
    constexpr double kLimit = 1073741824.0; // 2^30
    if (std::isnan(value)) {
        return 0;
    }
    return int32_t(std::max(-kLimit, std::min(kLimit, value)));
}
} // namespace kslayout
