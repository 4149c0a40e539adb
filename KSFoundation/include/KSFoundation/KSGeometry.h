// Single-precision geometry records of the conversion core: points, sizes, rectangles and
// affine transforms, with the operations the scanner and the page analysis need.
//
// A transform (a, b, c, d, tx, ty) maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty). All
// arithmetic is float, evaluated in a fixed order, so results do not depend on the
// compiler (the build disables fused multiply-adds).
#pragma once

#include <cstdint>

class KSString;

struct KSPoint
{
    float x;
    float y;
};

struct KSSize
{
    float width;
    float height;
};

// Width and height may be negative: the rectangle then extends left of / below its origin.
struct KSRect
{
    KSPoint origin;
    KSSize size;
};

struct KSAffineTransform
{
    float a;
    float b;
    float c;
    float d;
    float tx;
    float ty;
};

inline constexpr KSPoint KSPointZero{0.0f, 0.0f};
inline constexpr KSRect KSRectZero{{0.0f, 0.0f}, {0.0f, 0.0f}};
inline constexpr KSAffineTransform KSAffineTransformIdentity{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

inline KSPoint KSPointMake(float x, float y)
{
    return KSPoint{x, y};
}
inline KSSize KSSizeMake(float width, float height)
{
    return KSSize{width, height};
}
inline KSRect KSRectMake(float x, float y, float width, float height)
{
    return KSRect{{x, y}, {width, height}};
}
inline KSAffineTransform KSAffineTransformMake(float a, float b, float c, float d, float tx,
                                               float ty)
{
    return KSAffineTransform{a, b, c, d, tx, ty};
}

// --- Texts (autoreleased KSString, printf "%f" in the C locale) ---
// "{x, y}", e.g. "{1.000000, 2.500000}".
KSString* KSStringFromPoint(KSPoint point);
// "{width, height}".
KSString* KSStringFromSize(KSSize size);
// "{{x, y}, {width, height}}".
KSString* KSStringFromRect(KSRect rect);
// "[a, b, c, d, tx, ty]".
KSString* KSStringFromAffineTransform(KSAffineTransform transform);

// --- Rectangles ---
// The same rectangle with non-negative width and height.
KSRect KSRectStandardize(KSRect rect);
// True when the point lies inside or on the edge, whatever the signs of width and height.
bool KSRectContainsPoint(KSRect rect, KSPoint point);
// The overlap of the two standardised rectangles; KSRectZero when the overlap's width or
// height is not positive (rectangles that only touch do not intersect).
KSRect KSRectIntersection(KSRect r1, KSRect r2);
// True when either rectangle contains the other's origin or their intersection has
// positive width and height.
bool KSRectIntersectsRect(KSRect r1, KSRect r2);
// True when any of x, y, width, height is at least FLT_MAX (3.4028235e38).
bool KSRectIsInfinite(KSRect rect);
// True when both width and height are zero or negative.
bool KSSizeIsEmpty(KSSize size);

// --- Transforms ---
// (1, 0, 0, 1, tx, ty).
KSAffineTransform KSAffineTransformMakeTranslation(float tx, float ty);
// Rotation by `angle` radians applied before t (sine and cosine in single precision).
KSAffineTransform KSAffineTransformRotate(KSAffineTransform t, float angle);
// Translation by (dx, dy) applied before t.
KSAffineTransform KSAffineTransformTranslate(KSAffineTransform t, float dx, float dy);
// Scaling by (sx, sy) applied before t.
KSAffineTransform KSAffineTransformScale(KSAffineTransform t, float sx, float sy);
// t1 followed by t2.
KSAffineTransform KSAffineTransformConcat(KSAffineTransform t1, KSAffineTransform t2);
// The six numbers (a, b, c, d, tx, ty) of a double-precision matrix, narrowed to float.
KSAffineTransform KSAffineTransformFromDoubles(const double matrix[6]);
// The point mapped by the transform.
KSPoint KSPointApplyAffineTransform(KSPoint point, KSAffineTransform t);

// The transform from PDF page space (origin bottom left, y up) to display space (origin top
// left, y down) of a page of the given size shown rotated by `angle` degrees (any multiple
// of 90, negative allowed; other angles only flip y). Rotated results carry float residues
// of about 4.4e-8 where an exact transform would have 0.
KSAffineTransform KSPageTransform(int32_t angle, float width, float height);
