// Text that runs sideways: which quarter turn a glyph's direction is, and the frames in
// which text of each quarter turn reads upright.
//
// Display space has its origin at the top left of the displayed page and y growing
// downward, so a direction of 90 degrees points down the page: text turned a quarter turn
// clockwise. In the frame of quarter turn q such text runs left to right again, and the
// page is `height` wide and `width` high when q is odd.
#pragma once

#include "KSFoundation/KSGeometry.h"

namespace ksquarter
{
// Degrees either side of a quarter turn that still count as it.
constexpr float kTolerance = 5.0f;

// 0 to 3 for a direction within kTolerance of 0, 90, 180 or 270 degrees (0 <= angle < 360);
// -1 for any other direction (diagonal text) and for a direction that is not a number.
int quarterTurnOf(float angle);

// Display space to the upright frame of quarter turn q, for a displayed page of
// width x height.
KSAffineTransform frameFromDisplay(int q, float width, float height);
// The upright frame of quarter turn q back to display space.
KSAffineTransform displayFromFrame(int q, float width, float height);
} // namespace ksquarter
