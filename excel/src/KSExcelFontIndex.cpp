#include "KSExcelFontIndex.h"

#include <cmath>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSColor.h"
#include "excel/KSExcelStyleFont.h"

namespace
{
// Lists this short are searched font by font: cheaper than the index for the few fonts
// most documents have.
constexpr int32_t kShortList = 32;
// Wider than the colour tolerance of matches (0.01) with room for rounding, so fonts that
// match are at most one cell apart; matches itself decides.
constexpr double kCellWidth = 0.011;
// Components beyond this (or not finite) are left out of the grid.
constexpr double kGridLimit = 1e6;

int32_t firstMatchAmong(const KSArray* fonts, const std::vector<int32_t>& indexes,
                        const KSExcelStyleFont* font, int32_t first)
{
    for (int32_t index : indexes) {
        if (first >= 0 && index >= first) {
            break; // ascending: nothing earlier follows
        }
        if (fonts->objectAtIndexAs<KSExcelStyleFont>(index)->matches(font)) {
            return index;
        }
    }
    return first;
}
} // namespace

std::string KSExcelFontIndex::groupKey(const KSExcelStyleFont* font)
{
    std::string key = font->name();
    key += '\0';
    key += font->isBold() ? 'b' : '-';
    key += font->isItalic() ? 'i' : '-';
    return key;
}

bool KSExcelFontIndex::cellOf(const KSExcelStyleFont* font, int64_t* red, int64_t* green)
{
    const double r = font->color()->red();
    const double g = font->color()->green();
    if (!(std::fabs(r) <= kGridLimit) || !(std::fabs(g) <= kGridLimit)) {
        return false;
    }
    *red = static_cast<int64_t>(std::floor(r / kCellWidth));
    *green = static_cast<int64_t>(std::floor(g / kCellWidth));
    return true;
}

uint64_t KSExcelFontIndex::cellKey(int64_t red, int64_t green)
{
    return (static_cast<uint64_t>(red) << 32) ^ (static_cast<uint64_t>(green) & 0xFFFFFFFFu);
}

void KSExcelFontIndex::catchUp(const KSArray* fonts)
{
    for (; indexed_ < fonts->count(); ++indexed_) {
        const auto* font = fonts->objectAtIndexAs<KSExcelStyleFont>(indexed_);
        Group& group = groups_[groupKey(font)];
        int64_t red;
        int64_t green;
        if (cellOf(font, &red, &green)) {
            group.cells[cellKey(red, green)].push_back(indexed_);
        } else {
            group.outside.push_back(indexed_);
        }
    }
}

int32_t KSExcelFontIndex::firstMatch(const KSArray* fonts, const KSExcelStyleFont* font)
{
    const int32_t count = fonts->count();
    if (count <= kShortList) {
        for (int32_t i = 0; i < count; ++i) {
            if (fonts->objectAtIndexAs<KSExcelStyleFont>(i)->matches(font)) {
                return i;
            }
        }
        return -1;
    }
    catchUp(fonts);
    auto found = groups_.find(groupKey(font));
    if (found == groups_.end()) {
        return -1;
    }
    const Group& group = found->second;
    int64_t red;
    int64_t green;
    if (!cellOf(font, &red, &green)) {
        // Only fonts outside the grid can be within the tolerance of one outside it.
        return firstMatchAmong(fonts, group.outside, font, -1);
    }
    int32_t first = -1;
    for (int64_t r = red - 1; r <= red + 1; ++r) {
        for (int64_t g = green - 1; g <= green + 1; ++g) {
            auto cell = group.cells.find(cellKey(r, g));
            if (cell != group.cells.end()) {
                first = firstMatchAmong(fonts, cell->second, font, first);
            }
        }
    }
    return first;
}
