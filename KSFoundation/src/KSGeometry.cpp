// Page transform
// --------------
// PDF page space has its origin at the bottom left with y up; display space has its
// origin at the top left of the page as shown, y down. For an unrotated page of height h:
//
//     PDF space             display space
//     y                     (0,0) ------> x
//     ^                       |
//   h +--------+              |  (x, h - y)
//     |  (x,y) |              v
//     |        |              y
//   0 +--------+--> x
//
// that is translate by (0, h), then scale by (1, -1). A page shown rotated by 90, 180 or
// 270 degrees additionally moves the origin to the corner that ends up top left and
// rotates by a quarter, half or three-quarter turn. Angles are first brought into 0..359.
// The quarter turns use the float constants of pi/2 and pi with sinf and cosf, so entries
// that would be 0 hold residues such as cosf(1.5707964f) = -4.371139e-8.

#include "KSFoundation/KSGeometry.h"

#include <algorithm>
#include <cmath>

#include "KSFoundation/KSString.h"

namespace
{
constexpr float kInfiniteComponent = 3.4028235e38f;
}

KSString* KSStringFromPoint(KSPoint point)
{
    return KSString::stringWithFormat("{%f, %f}", static_cast<double>(point.x),
                                      static_cast<double>(point.y));
}

KSString* KSStringFromSize(KSSize size)
{
    return KSString::stringWithFormat("{%f, %f}", static_cast<double>(size.width),
                                      static_cast<double>(size.height));
}

KSString* KSStringFromRect(KSRect rect)
{
    return KSString::stringWithFormat("{{%f, %f}, {%f, %f}}", static_cast<double>(rect.origin.x),
                                      static_cast<double>(rect.origin.y),
                                      static_cast<double>(rect.size.width),
                                      static_cast<double>(rect.size.height));
}

KSString* KSStringFromAffineTransform(KSAffineTransform t)
{
    return KSString::stringWithFormat("[%f, %f, %f, %f, %f, %f]", static_cast<double>(t.a),
                                      static_cast<double>(t.b), static_cast<double>(t.c),
                                      static_cast<double>(t.d), static_cast<double>(t.tx),
                                      static_cast<double>(t.ty));
}

KSRect KSRectStandardize(KSRect rect)
{
    if (rect.size.width < 0) {
        rect.origin.x += rect.size.width;
        rect.size.width = -rect.size.width;
    }
    if (rect.size.height < 0) {
        rect.origin.y += rect.size.height;
        rect.size.height = -rect.size.height;
    }
    return rect;
}

bool KSRectContainsPoint(KSRect rect, KSPoint point)
{
    const float x2 = rect.origin.x + rect.size.width;
    const float y2 = rect.origin.y + rect.size.height;
    return std::min(rect.origin.x, x2) <= point.x && point.x <= std::max(rect.origin.x, x2) &&
           std::min(rect.origin.y, y2) <= point.y && point.y <= std::max(rect.origin.y, y2);
}

KSRect KSRectIntersection(KSRect r1, KSRect r2)
{
    r1 = KSRectStandardize(r1);
    r2 = KSRectStandardize(r2);
    const float left = std::max(r1.origin.x, r2.origin.x);
    const float top = std::max(r1.origin.y, r2.origin.y);
    const float right = std::min(r1.origin.x + r1.size.width, r2.origin.x + r2.size.width);
    const float bottom = std::min(r1.origin.y + r1.size.height, r2.origin.y + r2.size.height);
    const float width = right - left;
    const float height = bottom - top;
    if (!(width > 0) || !(height > 0)) {
        return KSRectZero;
    }
    return KSRectMake(left, top, width, height);
}

bool KSRectIntersectsRect(KSRect r1, KSRect r2)
{
    if (KSRectContainsPoint(r1, r2.origin) || KSRectContainsPoint(r2, r1.origin)) {
        return true;
    }
    const KSRect overlap = KSRectIntersection(r1, r2);
    return overlap.size.width > 0 && overlap.size.height > 0;
}

bool KSRectIsInfinite(KSRect rect)
{
    return rect.origin.x >= kInfiniteComponent || rect.origin.y >= kInfiniteComponent ||
           rect.size.width >= kInfiniteComponent || rect.size.height >= kInfiniteComponent;
}

bool KSSizeIsEmpty(KSSize size)
{
    return size.width <= 0 && size.height <= 0;
}

KSAffineTransform KSAffineTransformMakeTranslation(float tx, float ty)
{
    return KSAffineTransform{1.0f, 0.0f, 0.0f, 1.0f, tx, ty};
}

KSAffineTransform KSAffineTransformRotate(KSAffineTransform t, float angle)
{
    const float sine = sinf(angle);
    const float cosine = cosf(angle);
    KSAffineTransform r = t;
    r.a = t.a * cosine + t.c * sine;
    r.b = t.b * cosine + t.d * sine;
    r.c = t.c * cosine - t.a * sine;
    r.d = t.d * cosine - t.b * sine;
    return r;
}

KSAffineTransform KSAffineTransformTranslate(KSAffineTransform t, float dx, float dy)
{
    KSAffineTransform r = t;
    r.tx = t.tx + t.a * dx + t.c * dy;
    r.ty = t.ty + t.b * dx + t.d * dy;
    return r;
}

KSAffineTransform KSAffineTransformScale(KSAffineTransform t, float sx, float sy)
{
    KSAffineTransform r = t;
    r.a = t.a * sx;
    r.b = t.b * sx;
    r.c = t.c * sy;
    r.d = t.d * sy;
    return r;
}

KSAffineTransform KSAffineTransformConcat(KSAffineTransform t1, KSAffineTransform t2)
{
    KSAffineTransform r;
    r.a = t1.a * t2.a + t1.b * t2.c;
    r.b = t1.a * t2.b + t1.b * t2.d;
    r.c = t1.c * t2.a + t1.d * t2.c;
    r.d = t1.c * t2.b + t1.d * t2.d;
    r.tx = t1.tx * t2.a + t1.ty * t2.c + t2.tx;
    r.ty = t1.tx * t2.b + t1.ty * t2.d + t2.ty;
    return r;
}

KSAffineTransform KSAffineTransformFromDoubles(const double matrix[6])
{
    return KSAffineTransform{static_cast<float>(matrix[0]), static_cast<float>(matrix[1]),
                             static_cast<float>(matrix[2]), static_cast<float>(matrix[3]),
                             static_cast<float>(matrix[4]), static_cast<float>(matrix[5])};
}

KSPoint KSPointApplyAffineTransform(KSPoint point, KSAffineTransform t)
{
    return KSPoint{t.a * point.x + t.c * point.y + t.tx, t.b * point.x + t.d * point.y + t.ty};
}

KSAffineTransform KSPageTransform(int32_t angle, float width, float height)
{
    // 64-bit so that negating INT32_MIN is defined.
    int64_t normalised = angle;
    if (normalised < 0) {
        normalised = 359 - ((-normalised - 1) % 360);
    } else if (normalised >= 360) {
        normalised %= 360;
    }

    KSAffineTransform t = KSAffineTransformIdentity;
    t = KSAffineTransformTranslate(t, 0.0f, height);
    t = KSAffineTransformScale(t, 1.0f, -1.0f);
    switch (normalised) {
    case 90:
        t = KSAffineTransformTranslate(t, 0.0f, height);
        t = KSAffineTransformRotate(t, -1.5707964f);
        break;
    case 180:
        t = KSAffineTransformTranslate(t, width, height);
        t = KSAffineTransformRotate(t, 3.1415927f);
        break;
    case 270:
        t = KSAffineTransformTranslate(t, width, 0.0f);
        t = KSAffineTransformRotate(t, 1.5707964f);
        break;
    default:
        break;
    }
    return t;
}
