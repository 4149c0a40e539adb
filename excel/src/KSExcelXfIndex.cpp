/*
 * Keeps a hash map from the packed values of a cell format to that format's first position in the
 * list. The map is filled lazily, up to the list's current length, on each lookup.
 */
#include "KSExcelXfIndex.h"

#include "KSFoundation/KSArray.h"
#include "excel/KSExcelStyleXf.h"

std::string KSExcelXfIndex::keyOf(int32_t numFmtId, int32_t fontId, int32_t fillId,
                                  const KSExcelStyleAlignment& alignment)
{
    std::string key;
    key.reserve(32 + alignment.horizontal.size() + alignment.vertical.size());
    // The three ids go in as their raw four bytes each, so the key is binary text that compares
    // exactly.
    key.append(reinterpret_cast<const char*>(&numFmtId), sizeof numFmtId);
    key.append(reinterpret_cast<const char*>(&fontId), sizeof fontId);
    key.append(reinterpret_cast<const char*>(&fillId), sizeof fillId);
    // One byte marks wrap: 'w' when set, '-' when not.
    key += alignment.wrap ? 'w' : '-';
    // The horizontal name's length goes first, so no two pairs of names give one key.
    const uint32_t length = static_cast<uint32_t>(alignment.horizontal.size());
    // For example, horizontal "ab" with vertical "c" and horizontal "a" with vertical "bc" differ
    // in the length bytes (2 against 1).
    key.append(reinterpret_cast<const char*>(&length), sizeof length);
    key += alignment.horizontal;
    key += alignment.vertical;
    return key;
}

int32_t KSExcelXfIndex::firstMatch(const KSArray* xfs, int32_t numFmtId, int32_t fontId,
                                   int32_t fillId, const KSExcelStyleAlignment& alignment)
{
    // indexed_ marks how far the list has been indexed, so each call adds only the formats
    // appended since the last call.
    for (; indexed_ < xfs->count(); ++indexed_) {
        const auto* xf = xfs->objectAtIndexAs<KSExcelStyleXf>(indexed_);
        // The first of equal formats keeps its place.
        first_.emplace(keyOf(xf->numFmtId, xf->fontId, xf->fillId, xf->alignment), indexed_);
    }
    auto found = first_.find(keyOf(numFmtId, fontId, fillId, alignment));
    return found == first_.end() ? -1 : found->second;
}
