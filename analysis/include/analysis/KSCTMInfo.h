// KSCTMInfo: where one glyph, or one run of glyphs, lies on the displayed page.
//
// A plain value record, copied by value and never reference-counted. Coordinates are display
// points: origin at the top left of the page as displayed, y growing downward, so a smaller
// y is higher on the page. Layout and sheet assembly read top, baseline, bottom, left and
// right; the other fields serve run-text collection only.
#pragma once

#include "KSFoundation/KSGeometry.h"

struct KSCTMInfo
{
    // Direction of the text's x axis in degrees, 0 <= angle < 360; 0 for every run that
    // reaches the page.
    float angle = 0;
    // y of the ascent line at the text origin.
    float top = 0;
    // y of the text origin.
    float baseline = 0;
    // y of the descent line at the text origin.
    float bottom = 0;
    // x of the ascent point at the origin.
    float topX = 0;
    // x of the text origin.
    float originX = 0;
    // x of the descent point at the origin.
    float bottomX = 0;
    // Left and right edge x of the glyph or run.
    float left = 0;
    float right = 0;
    // Baseline y at the left and at the right end.
    float leftBaselineY = 0;
    float rightBaselineY = 0;
    // Box of the unit square of text space at the origin.
    KSRect bounds = {};
    // Display points of the ascent line and of the descent line at the origin.
    KSPoint topLeft = {};
    KSPoint bottomLeft = {};
    // Display length of one font size along the text's x axis, at least 3.
    float emWidth = 3;
    // Display distance from the ascent line to the descent line, at least 3.
    float emHeight = 3;
};
