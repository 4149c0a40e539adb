// XPDFTextEvent: the interpreter's graphics state as the scanner's delegate sees it during
// one event (a glyph, an image, a path or a shading).
//
// Valid only during the delegate call; a delegate that needs a value later copies it.
// Positions: the glyph origin in the page's default user space is (lineX, lineY)
// transformed by textMatrix and then by ctm, row-vector convention
// (x' = a*x + c*y + e, y' = b*x + d*y + f).
#pragma once

#include <cstdint>

class GfxColorSpace;
class GfxState;
struct GfxColor;
class XPDFFontInfo;

struct XPDFTextEvent
{
    // Current transformation matrix (a, b, c, d, e, f); the identity when the page's scan
    // starts, so positions are in default user space (y up, rotation and crop box of the
    // page not applied).
    double ctm[6];
    // Text line matrix: identity at BT, set by Tm, moved by Td, TD, T*, ' and ". It does not
    // move while glyphs are shown.
    double textMatrix[6];
    // Origin of the glyph relative to textMatrix, in unscaled text space: zero after each
    // line move, advanced by every glyph and by the numbers of a TJ array.
    double lineX;
    double lineY;
    double fontSize;      // size operand of Tf
    double charSpace;     // Tc
    double wordSpace;     // Tw
    double horizScaling;  // Tz / 100
    double leading;       // TL
    double rise;          // Ts (kept, but it does not move lineX / lineY)
    // The glyph's own extent along the line in unscaled text space: its width times the
    // font size and the horizontal scaling. Character and word spacing are not part of it
    // (they are the advance's difference), nor are TJ numbers. For replacement text, the
    // extent of the glyphs it replaces. 0 for events that are not glyphs.
    double glyphWidth;
    int32_t render;       // text rendering mode 0..7
    double fillOpacity;   // ca
    double strokeOpacity; // CA
    // Opacity inherited from the enclosing form XObjects: 1 on the page itself.
    float formOpacity;
    // The current font; null when there is none.
    XPDFFontInfo* font;
    // Resource name of the form XObject being drawn ("" on the page) and the number of
    // forms drawn one inside the other (0 on the page).
    const char* formName;
    int32_t formDepth;
    // The core's graphics state, for anything not copied here (path, colours, ...).
    GfxState* state;

    // The fill colour space and colour of the core's state.
    GfxColorSpace* fillColorSpace() const;
    const GfxColor* fillColor() const;
    // The fill colour converted to RGB by its colour space: three fixed-point components
    // from 0 to 65536 (65536 is full intensity).
    void fillRGB(int32_t rgb[3]) const;
};
