#include "KSQuarterTurns.h"

#include <cmath>

namespace ksquarter
{
int quarterTurnOf(float angle)
{
    if (!(angle == angle)) {
        return -1;
    }
    for (int q = 0; q < 4; ++q) {
        const float off = std::fabs(angle - 90.0f * static_cast<float>(q));
        if (off < kTolerance || (q == 0 && 360.0f - angle < kTolerance)) {
            return q;
        }
    }
    return -1;
}

// Row-vector convention of KSAffineTransform: x' = a x + c y + tx, y' = b x + d y + ty.
KSAffineTransform frameFromDisplay(int q, float width, float height)
{
    switch (q) {
    case 1: // down the page: (x, y) -> (y, width - x)
        return KSAffineTransform{0, -1, 1, 0, 0, width};
    case 2: // upside down: (x, y) -> (width - x, height - y)
        return KSAffineTransform{-1, 0, 0, -1, width, height};
    case 3: // up the page: (x, y) -> (height - y, x)
        return KSAffineTransform{0, 1, -1, 0, height, 0};
    default:
        return KSAffineTransform{1, 0, 0, 1, 0, 0};
    }
}

KSAffineTransform displayFromFrame(int q, float width, float height)
{
    switch (q) {
    case 1: // (x', y') -> (width - y', x')
        return KSAffineTransform{0, 1, -1, 0, width, 0};
    case 2:
        return KSAffineTransform{-1, 0, 0, -1, width, height};
    case 3: // (x', y') -> (y', height - x')
        return KSAffineTransform{0, -1, 1, 0, 0, height};
    default:
        return KSAffineTransform{1, 0, 0, 1, 0, 0};
    }
}
} // namespace ksquarter
