// ksStableMergeSort: the one sort of page layout.
//
// Layout orders runs with tolerance rules ("tops within 0.1 count as equal, then by left")
// that are not strict weak orders: a ~ b and b ~ c do not give a ~ c. std::sort and
// std::stable_sort have undefined behaviour with such rules, and even where they run, two
// libraries may give two orders. This sort is one fixed algorithm, so the order it gives
// for any rule is defined by the input order alone and repeats from run to run:
//
//   top-down merge sort: a range of fewer than 2 elements is left as it is; otherwise the
//   range [lo, hi) is split at lo + (hi - lo) / 2, both halves are sorted, and when the
//   first element of the right half is less than the last element of the left half, the
//   halves are merged: the right-hand element is taken only when it is less than the
//   left-hand one, so equal elements keep their order (the sort is stable).
//
// For a strict weak order the result is the ordinary stable sort. It needs n extra slots
// and O(n log n) comparisons; an already ordered input costs n - 1 comparisons.
//
//   std::vector<KSExcelRunText*> runs = ...;
//   ksStableMergeSort(runs, [](const KSExcelRunText* a, const KSExcelRunText* b) {
//       return a->ctmInfo().left < b->ctmInfo().left;
//   });
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace kslayout_detail
{
template <class T, class Less>
void mergeSortRange(std::vector<T>& items, std::vector<T>& buffer, size_t lo, size_t hi, Less& less)
{
    if (hi - lo < 2) {
        return;
    }
    const size_t middle = lo + (hi - lo) / 2;
    mergeSortRange(items, buffer, lo, middle, less);
    mergeSortRange(items, buffer, middle, hi, less);
    // The halves are already in order: nothing to merge.
    if (!less(items[middle], items[middle - 1])) {
        return;
    }
    size_t left = lo;
    size_t right = middle;
    size_t out = lo;
    while (left < middle && right < hi) {
        if (less(items[right], items[left])) {
            buffer[out++] = items[right++];
        } else {
            buffer[out++] = items[left++];
        }
    }
    while (left < middle) {
        buffer[out++] = items[left++];
    }
    while (right < hi) {
        buffer[out++] = items[right++];
    }
    for (size_t i = lo; i < hi; ++i) {
        items[i] = std::move(buffer[i]);
    }
}
} // namespace kslayout_detail

// Sorts `items` in place with `less(a, b)` ("a goes before b"), stably, by the algorithm
// described above. `less` may be any rule, also one that is not a strict weak order; it
// must not change the items.
template <class T, class Less> void ksStableMergeSort(std::vector<T>& items, Less less)
{
    if (items.size() < 2) {
        return;
    }
    std::vector<T> buffer(items.size());
    kslayout_detail::mergeSortRange(items, buffer, 0, items.size(), less);
}
