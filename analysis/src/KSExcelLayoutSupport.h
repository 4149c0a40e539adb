// Helpers shared by the layout steps: run lists, the four sort orders, band splitting and
// the two run merges. Private to the analysis library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "KSFoundation/KSRef.h"
#include "analysis/KSExcelRunText.h"

class KSArray;

namespace kslayout
{
// Runs borrowed from the arrays (page, bands) or from `Created` that keep them alive.
using RunList = std::vector<KSExcelRunText*>;
// Runs built by merging, kept alive until the band arrays hold them.
using Created = std::vector<KSRef<KSExcelRunText>>;

// The runs of an array, in order (borrowed). Null gives an empty list.
RunList runsOf(const KSArray* array);
// Replaces the array's contents with the runs (each retained; runs held only by the array
// survive the replacement).
void replaceRuns(KSArray* array, const RunList& runs);
// A new array (count 1) holding the runs.
KSRef<KSArray> arrayOf(const RunList& runs);

// The four orders, each a stable merge sort of the list in place.
// By top, then left: tops more than 0.1 apart decide, otherwise the left edges.
void sortByTopThenLeft(RunList& runs);
// By left, then top: left edges more than 0.1 apart decide, otherwise the tops.
void sortByLeftThenTop(RunList& runs);
void sortByLeft(RunList& runs);
void sortByTop(RunList& runs);

// Bands cut from a list of runs: the runs of every band one after another, in band order,
// and where each band ends. One list for all bands rather than one per band: a page is cut
// into hundreds of thousands of bands, most of them of one run.
struct Bands
{
    RunList runs;
    // For each band, the position in `runs` just after its last run.
    std::vector<uint32_t> ends;

    size_t count() const { return ends.size(); }
    size_t begin(size_t band) const { return band == 0 ? 0 : ends[band - 1]; }
    size_t size(size_t band) const { return ends[band] - begin(band); }
    KSExcelRunText* const* first(size_t band) const { return runs.data() + begin(band); }
    // A band's runs as a list of their own.
    RunList list(size_t band) const { return RunList(first(band), first(band) + size(band)); }
};

// Cuts the runs into bands, each the first remaining run plus every later remaining run
// whose start lies before the band's reach + 0.01; the reach starts at the first run's
// end and grows to the largest end taken. Row bands: start = top, end = baseline. Column
// bands: start = left, end = right. The bands keep the runs' order.
Bands splitIntoRowBands(KSExcelRunText* const* runs, size_t count);
Bands splitIntoColumnBands(KSExcelRunText* const* runs, size_t count);
inline Bands splitIntoRowBands(const RunList& runs)
{
    return splitIntoRowBands(runs.data(), runs.size());
}
inline Bands splitIntoColumnBands(const RunList& runs)
{
    return splitIntoColumnBands(runs.data(), runs.size());
}

// Joins runs of one row band (sorted by left) that overlap on one line: same baseline
// within 1.0, same style but for the name, and a gap from the group's reach that the
// overlap-text mode accepts. Returns the kept and the new runs in group order; new runs
// are added to `created`.
RunList mergeOverlappingRuns(const RunList& runs, int32_t overlapTextMode, Created& created);
// Joins lines stacked in one column band (sorted by top): a later run that starts left of
// the first run's right edge (by more than 1.0), whose top lies within 2.0 of the group's
// reach (the largest bottom so far) and of the same style but for the name. Texts are
// joined with one space.
RunList mergeStackedRuns(const RunList& runs, Created& created);

// Float coordinate to a whole number that later steps can add small offsets to without
// overflow: NaN gives 0, values are clamped to +/- 2^30.
int32_t clampedInteger(double value);
} // namespace kslayout
