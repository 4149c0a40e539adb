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
// The least `start` of the runs at each position and after it (NaN starts, which no test
// accepts, are left out; +infinity when none is left).
template <class Start> std::vector<float> leastStartFrom(const RunList& runs, Start start)
{
    std::vector<float> least(runs.size());
    float smallest = std::numeric_limits<float>::infinity();
    for (size_t i = runs.size(); i-- > 0;) {
        const float value = start(runs[i]);
        if (value < smallest) {
            smallest = value;
        }
        least[i] = smallest;
    }
    return least;
}

// The grouping described at the top of the file. `initialReach(F)` gives the reach of a
// new group, `accepts(F, R, reach)` decides whether R joins, `grow(reach, R)` gives the
// reach after R joined, `hopeless(leastStart, reach)` is true when no run whose start is
// at least `leastStart` can join at this reach.
template <class Start, class InitialReach, class Accepts, class Grow, class Hopeless>
std::vector<RunList> groupRuns(const RunList& runs, Start start, InitialReach initialReach,
                               Accepts accepts, Grow grow, Hopeless hopeless)
{
    const int32_t count = int32_t(runs.size());
    const std::vector<float> least = leastStartFrom(runs, start);
    // The remaining runs as a forward-linked list over the positions.
    std::vector<int32_t> next(runs.size());
    for (int32_t i = 0; i < count; ++i) {
        next[size_t(i)] = i + 1;
    }
    std::vector<RunList> groups;
    int32_t head = 0;
    while (head < count) {
        KSExcelRunText* first = runs[size_t(head)];
        RunList group{first};
        auto reach = initialReach(first);
        head = next[size_t(head)];
        int32_t previous = -1;
        for (int32_t i = head; i < count;) {
            if (hopeless(least[size_t(i)], reach)) {
                break;
            }
            const int32_t following = next[size_t(i)];
            KSExcelRunText* candidate = runs[size_t(i)];
            if (accepts(first, candidate, reach)) {
                group.push_back(candidate);
                reach = grow(reach, candidate);
                if (previous < 0) {
                    head = following;
                } else {
                    next[size_t(previous)] = following;
                }
            } else {
                previous = i;
            }
            i = following;
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

// Row and column bands: a run joins while its start lies before reach + 0.01, compared in
// double precision.
template <class Start, class End>
std::vector<RunList> splitIntoBands(const RunList& runs, Start start, End end)
{
    return groupRuns(
        runs, start, [&](const KSExcelRunText* first) { return double(end(first)); },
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
KSExcelRunText* newMergedRun(const RunList& group, const char* separator, Created& created)
{
    const KSExcelRunText* first = group.front();
    auto merged = KSRef<KSExcelRunText>::adopt(static_cast<KSExcelRunText*>(first->copy()));
    KSCTMInfo box = first->ctmInfo();
    for (size_t i = 1; i < group.size(); ++i) {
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

RunList keptAndMergedRuns(const std::vector<RunList>& groups, const char* separator,
                          Created& created)
{
    RunList result;
    result.reserve(groups.size());
    for (const RunList& group : groups) {
        result.push_back(group.size() == 1 ? group.front()
                                           : newMergedRun(group, separator, created));
    }
    return result;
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
    // The new contents are held elsewhere first, so runs only the array held survive.
    KSRef<KSArray> replacement = arrayOf(runs);
    array->removeAllObjects();
    array->addObjectsFromArray(replacement.get());
}

void sortByTopThenLeft(RunList& runs)
{
    ksStableMergeSort(runs, [](const KSExcelRunText* a, const KSExcelRunText* b) {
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
    ksStableMergeSort(runs, [](const KSExcelRunText* a, const KSExcelRunText* b) {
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
    ksStableMergeSort(runs, [](const KSExcelRunText* a, const KSExcelRunText* b) {
        return a->ctmInfo().left < b->ctmInfo().left;
    });
}

void sortByTop(RunList& runs)
{
    ksStableMergeSort(runs, [](const KSExcelRunText* a, const KSExcelRunText* b) {
        return a->ctmInfo().top < b->ctmInfo().top;
    });
}

std::vector<RunList> splitIntoRowBands(const RunList& runs)
{
    return splitIntoBands(runs, topOf,
                          [](const KSExcelRunText* run) { return run->ctmInfo().baseline; });
}

std::vector<RunList> splitIntoColumnBands(const RunList& runs)
{
    return splitIntoBands(runs, leftOf,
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
    const std::vector<RunList> groups = groupRuns(
        runs, leftOf, [](const KSExcelRunText* first) { return first->ctmInfo().right; },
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
    const std::vector<RunList> groups = groupRuns(
        runs, topOf, [](const KSExcelRunText* first) { return first->ctmInfo().bottom; },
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
