// KSExcelXfIndex: finds the first cell format of the style table's list with given number
// format, font and fill ids and alignment, by hashing them instead of comparing each
// entry: a document of many text colours has as many cell formats as fonts, and every cell
// asks for one.
//
// The index covers the list as it grows (formats are only ever appended, and do not change
// once in the list); it is used under the list's lock.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

class KSArray;
struct KSExcelStyleAlignment;

class KSExcelXfIndex
{
public:
    // The index of the first format of `xfs` with these values, or -1.
    int32_t firstMatch(const KSArray* xfs, int32_t numFmtId, int32_t fontId, int32_t fillId,
                       const KSExcelStyleAlignment& alignment);

private:
    // What equal formats share, as one text.
    static std::string keyOf(int32_t numFmtId, int32_t fontId, int32_t fillId,
                             const KSExcelStyleAlignment& alignment);

    std::unordered_map<std::string, int32_t> first_;
    int32_t indexed_ = 0;
};
