// KSExcelFontIndex: finds the first font of the style table's list that matches a font
// (KSExcelStyleFont::matches) without comparing it with every font of the list.
//
// Fonts match when name, bold and italic are equal and size and colour lie within small
// tolerances, so they cannot be hashed by value. The index groups them by name, bold and
// italic, and within a group by a grid over red and green whose cells are wider than the
// colour tolerance: a matching font lies in the same cell or a neighbouring one, so only
// the fonts of nine cells are compared. A document with thousands of text colours (a heat
// map, a colour-coded statement) registers thousands of fonts, and every glyph is looked
// up; a walk through the whole list made such a conversion slow down with the square of
// its colours.
//
// The index covers the list as it grows (fonts are only ever appended, and do not change
// once in the list); it is used under the list's lock.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class KSArray;
class KSExcelStyleFont;

class KSExcelFontIndex
{
public:
    // The index of the first font of `fonts` that matches `font`, or -1.
    int32_t firstMatch(const KSArray* fonts, const KSExcelStyleFont* font);

private:
    struct Group
    {
        // Grid cell (red, green) → the indexes of its fonts, ascending.
        std::unordered_map<uint64_t, std::vector<int32_t>> cells;
        // Fonts whose red or green is not a small finite number: compared one by one.
        std::vector<int32_t> outside;
    };

    // Takes in the fonts appended since the last look-up.
    void catchUp(const KSArray* fonts);
    static std::string groupKey(const KSExcelStyleFont* font);
    // The font's grid cell; false when its red or green lies outside the grid.
    static bool cellOf(const KSExcelStyleFont* font, int64_t* red, int64_t* green);
    static uint64_t cellKey(int64_t red, int64_t green);

    std::unordered_map<std::string, Group> groups_;
    int32_t indexed_ = 0;
};
