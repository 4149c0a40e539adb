/*
 * Tests the geometry helpers from KSGeometry.h and the KSColor class with fixed tables of inputs
 * and hand-worked expected values. Points, sizes, rectangles and affine transforms are checked for
 * their text form, containment and intersection rules, infinity and emptiness tests, transform
 * algebra, and the page transforms for each rotation angle. Helpers compare transforms either
 * within a tolerance or bit for bit; the bitwise check matters where a rotation leaves a float
 * residue or a negative zero. The KSColor tests cover hex strings, copying, alpha scaling, and
 * darkening of light colors by a luma threshold.
 */
#include "KSFoundation/KSGeometry.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"

namespace
{
// cos(1.5707964f): the float nearest pi/2 lies 4.371139e-8 above it.
constexpr float kCosHalfPi = -4.371139e-8f;
// sin(3.1415927f): the float nearest pi lies 8.742278e-8 above it.
constexpr float kSinPi = -8.742278e-8f;

// Compares all six fields within the given tolerance, for results that come from trigonometry.
void expectTransform(const KSAffineTransform& t, const KSAffineTransform& expected, float tolerance)
{
    EXPECT_NEAR(t.a, expected.a, tolerance);
    EXPECT_NEAR(t.b, expected.b, tolerance);
    EXPECT_NEAR(t.c, expected.c, tolerance);
    EXPECT_NEAR(t.d, expected.d, tolerance);
    EXPECT_NEAR(t.tx, expected.tx, tolerance);
    EXPECT_NEAR(t.ty, expected.ty, tolerance);
}

void expectSameBits(const KSAffineTransform& t, const KSAffineTransform& expected)
{
    // memcmp compares the raw bits, so it tells -0.0f from 0.0f and a tiny residue from an exact
    // zero, which float EXPECT_EQ would not.
    EXPECT_EQ(std::memcmp(&t, &expected, sizeof(t)), 0)
        << t.a << " " << t.b << " " << t.c << " " << t.d << " " << t.tx << " " << t.ty;
}

void expectPoint(KSPoint p, float x, float y)
{
    // 1e-4 absorbs the float residues left by rotated page transforms.
    EXPECT_NEAR(p.x, x, 1e-4f);
    EXPECT_NEAR(p.y, y, 1e-4f);
}
} // namespace

TEST(KSGeometry, Texts)
{
    KSAutoReleasePoolScope pool;
    // Each number is printed with six decimals; transforms print in the order a, b, c, d, tx, ty
    // inside square brackets.
    EXPECT_EQ(KSStringFromPoint(KSPointMake(1.5f, -2.0f))->stdString(), "{1.500000, -2.000000}");
    EXPECT_EQ(KSStringFromSize(KSSizeMake(0.25f, 3.0f))->stdString(), "{0.250000, 3.000000}");
    EXPECT_EQ(KSStringFromRect(KSRectMake(1, 2, -3, 4.5f))->stdString(),
              "{{1.000000, 2.000000}, {-3.000000, 4.500000}}");
    EXPECT_EQ(KSStringFromAffineTransform(KSAffineTransformMake(1, 0, 0, -1, 0, 792))->stdString(),
              "[1.000000, 0.000000, 0.000000, -1.000000, 0.000000, 792.000000]");
}

TEST(KSGeometry, RectContainsPointWithEdgesAndNegativeSizes)
{
    struct Case
    {
        KSRect rect;
        KSPoint point;
        bool inside;
    };
    // Edges count as inside, a negative size spans back from the origin, and a zero-size rectangle
    // still contains its own origin.
    const Case cases[] = {
        {KSRectMake(0, 0, 10, 5), {5, 2}, true},
        {KSRectMake(0, 0, 10, 5), {0, 0}, true},
        {KSRectMake(0, 0, 10, 5), {10, 5}, true},
        {KSRectMake(0, 0, 10, 5), {10.001f, 5}, false},
        {KSRectMake(0, 0, 10, 5), {5, -0.001f}, false},
        {KSRectMake(10, 5, -10, -5), {0, 0}, true},
        {KSRectMake(10, 5, -10, -5), {3, 4}, true},
        {KSRectMake(10, 5, -10, -5), {11, 4}, false},
        {KSRectMake(0, 0, 0, 0), {0, 0}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KSRectContainsPoint(c.rect, c.point), c.inside)
            << c.point.x << "," << c.point.y << " in " << c.rect.origin.x << "," << c.rect.origin.y
            << " " << c.rect.size.width << "x" << c.rect.size.height;
    }
}

TEST(KSGeometry, RectIntersection)
{
    struct Case
    {
        KSRect r1;
        KSRect r2;
        KSRect overlap;
        bool intersects;
    };
    // Overlaps are compared exactly, and an empty overlap comes back as KSRectZero.
    const Case cases[] = {
        {KSRectMake(0, 0, 10, 10), KSRectMake(5, 5, 10, 10), KSRectMake(5, 5, 5, 5), true},
        // Normalised first: (10,10,-10,-10) is (0,0,10,10).
        {KSRectMake(10, 10, -10, -10), KSRectMake(4, -2, 2, 4), KSRectMake(4, 0, 2, 2), true},
        // Crossing with neither origin inside the other.
        {KSRectMake(0, 0, 10, 10), KSRectMake(5, -5, 1, 20), KSRectMake(5, 0, 1, 10), true},
        // Touching edges: no overlap, but the second origin lies on the first's edge.
        {KSRectMake(0, 0, 10, 10), KSRectMake(10, 0, 5, 5), KSRectZero, true},
        {KSRectMake(0, 0, 10, 10), KSRectMake(11, 0, 5, 5), KSRectZero, false},
        // A zero-size rectangle inside another: its origin is contained.
        {KSRectMake(0, 0, 10, 10), KSRectMake(3, 3, 0, 0), KSRectZero, true},
        // Origins apart, overlap only vertical line: zero width.
        {KSRectMake(0, 0, 10, 10), KSRectMake(-5, 10, 20, 5), KSRectZero, false},
    };
    for (const Case& c : cases) {
        const KSRect overlap = KSRectIntersection(c.r1, c.r2);
        EXPECT_EQ(overlap.origin.x, c.overlap.origin.x);
        EXPECT_EQ(overlap.origin.y, c.overlap.origin.y);
        EXPECT_EQ(overlap.size.width, c.overlap.size.width);
        EXPECT_EQ(overlap.size.height, c.overlap.size.height);
        // Per these cases, intersection is true when the overlap has area or when r2's origin lies
        // in r1, edges included.
        EXPECT_EQ(KSRectIntersectsRect(c.r1, c.r2), c.intersects)
            << c.r2.origin.x << "," << c.r2.origin.y;
    }
}

TEST(KSGeometry, InfiniteRectsAndEmptySizes)
{
    // A width of FLT_MAX, an infinite x, and FLT_MAX written out as 3.4028235e38f for y each make
    // the rectangle infinite, while 1e38 does not.
    EXPECT_TRUE(KSRectIsInfinite(KSRectMake(0, 0, FLT_MAX, 1)));
    EXPECT_TRUE(KSRectIsInfinite(KSRectMake(INFINITY, 0, 1, 1)));
    EXPECT_TRUE(KSRectIsInfinite(KSRectMake(0, 3.4028235e38f, 1, 1)));
    EXPECT_FALSE(KSRectIsInfinite(KSRectMake(0, 0, 1e38f, 1)));
    // Only large positive values count.
    EXPECT_FALSE(KSRectIsInfinite(KSRectMake(-FLT_MAX, 0, -INFINITY, 1)));

    EXPECT_TRUE(KSSizeIsEmpty(KSSizeMake(0, 0)));
    EXPECT_TRUE(KSSizeIsEmpty(KSSizeMake(-1, 0)));
    // Empty means both sides, not either.
    EXPECT_FALSE(KSSizeIsEmpty(KSSizeMake(0, 5)));
    EXPECT_FALSE(KSSizeIsEmpty(KSSizeMake(5, -1)));
}

TEST(KSGeometry, TransformOperations)
{
    // Shared matrix for the checks below; its fields in order are a, b, c, d, tx and ty.
    const KSAffineTransform t = KSAffineTransformMake(2, 1, -1, 3, 10, 20);

    expectSameBits(KSAffineTransformMakeTranslation(4, -5),
                   KSAffineTransformMake(1, 0, 0, 1, 4, -5));
    // tx' = 10 + 2*4 + -1*5 = 13, ty' = 20 + 1*4 + 3*5 = 39.
    expectSameBits(KSAffineTransformTranslate(t, 4, 5), KSAffineTransformMake(2, 1, -1, 3, 13, 39));
    // Scaling multiplies a and b by sx (2) and c and d by sy (-0.5), and leaves tx and ty alone.
    expectSameBits(KSAffineTransformScale(t, 2, -0.5f),
                   KSAffineTransformMake(4, 2, 0.5f, -1.5f, 10, 20));
    // t followed by u: a = 2*0 + 1*1 = 1, b = 2*2 + 1*0 = 4, c = -1*0 + 3*1 = 3,
    // d = -1*2 + 3*0 = -2, tx = 10*0 + 20*1 + 5 = 25, ty = 10*2 + 20*0 + 6 = 26.
    const KSAffineTransform u = KSAffineTransformMake(0, 2, 1, 0, 5, 6);
    expectSameBits(KSAffineTransformConcat(t, u), KSAffineTransformMake(1, 4, 3, -2, 25, 26));
    // Concatenating with the identity first must return t exactly.
    expectSameBits(KSAffineTransformConcat(KSAffineTransformIdentity, t), t);

    // (3, 4) -> (2*3 - 1*4 + 10, 1*3 + 3*4 + 20).
    const KSPoint p = KSPointApplyAffineTransform(KSPointMake(3, 4), t);
    EXPECT_EQ(p.x, 12.0f);
    EXPECT_EQ(p.y, 35.0f);

    // Each double is narrowed to float: 1e-50 underflows to 0 and -792.0000001 rounds to -792.
    const double matrix[6] = {0.1, 1.0, -2.5, 1e-50, 612.0, -792.0000001};
    const KSAffineTransform narrowed = KSAffineTransformFromDoubles(matrix);
    EXPECT_EQ(narrowed.a, 0.1f);
    EXPECT_EQ(narrowed.c, -2.5f);
    EXPECT_EQ(narrowed.d, 0.0f);
    EXPECT_EQ(narrowed.tx, 612.0f);
    EXPECT_EQ(narrowed.ty, -792.0f);
}

TEST(KSGeometry, RotationUsesSinglePrecisionTrigonometry)
{
    // A quarter turn of the identity: a = cos, b = sin, c = -sin, d = cos, with the float
    // residue where cos(pi/2) would be 0.
    const KSAffineTransform r = KSAffineTransformRotate(KSAffineTransformIdentity, 1.5707964f);
    EXPECT_FLOAT_EQ(r.a, kCosHalfPi);
    // sinf of the float nearest pi/2 rounds to exactly 1, so b and c are exact while a and d keep
    // the residue.
    EXPECT_EQ(r.b, 1.0f);
    EXPECT_EQ(r.c, -1.0f);
    EXPECT_FLOAT_EQ(r.d, kCosHalfPi);
    EXPECT_EQ(r.tx, 0.0f);
    const KSPoint p = KSPointApplyAffineTransform(KSPointMake(1, 0), r);
    expectPoint(p, 0, 1);
}

TEST(KSGeometry, PageTransforms)
{
    const float w = 612;
    const float h = 792;
    // After the y flip (1, 0, -0, -1, 0, h) each angle adds its corner move and rotation.
    struct Case
    {
        int32_t angle;
        KSAffineTransform expected;
        KSPoint origin; // where (0, 0) goes
        KSPoint corner; // where (w, h) goes
    };
    // 90, 180 and 270 each move the page corner and rotate; other angles are reduced mod 360
    // first, so 450 and -270 act as 90, and -180 as 180.
    const Case cases[] = {
        {0, {1, 0, 0, -1, 0, h}, {0, h}, {w, 0}},
        // Translate (0, h) then rotate by -pi/2: x and y swap.
        {90, {kCosHalfPi, 1, 1, -kCosHalfPi, 0, 0}, {0, 0}, {h, w}},
        {180, {-1, -kSinPi, -kSinPi, 1, w, 0}, {w, 0}, {0, h}},
        {270, {kCosHalfPi, -1, -1, -kCosHalfPi, w, h}, {w, h}, {w - h, h - w}},
        {360, {1, 0, 0, -1, 0, h}, {0, h}, {w, 0}},
        {450, {kCosHalfPi, 1, 1, -kCosHalfPi, 0, 0}, {0, 0}, {h, w}},
        {-270, {kCosHalfPi, 1, 1, -kCosHalfPi, 0, 0}, {0, 0}, {h, w}},
        {-180, {-1, -kSinPi, -kSinPi, 1, w, 0}, {w, 0}, {0, h}},
        // Not a quarter turn: only the flip.
        {45, {1, 0, 0, -1, 0, h}, {0, h}, {w, 0}},
        {INT32_MIN, {1, 0, 0, -1, 0, h}, {0, h}, {w, 0}}, // -2147483648 = 232 (mod 360)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const KSAffineTransform t = KSPageTransform(c.angle, w, h);
        // A 1e-12 tolerance is tighter than these float residues' own size, so the expected values
        // must match almost exactly.
        expectTransform(t, c.expected, 1e-12f);
        expectPoint(KSPointApplyAffineTransform(KSPointZero, t), c.origin.x, c.origin.y);
        // The (w, h) corner at 270 is (w*cos - h + w, -w - h*cos + h), or about (w - h, h - w).
        expectPoint(KSPointApplyAffineTransform(KSPointMake(w, h), t), c.corner.x, c.corner.y);
    }
    // Residues, not exact zeros, where a rotation was applied.
    EXPECT_NE(KSPageTransform(90, w, h).a, 0.0f);
    EXPECT_NE(KSPageTransform(180, w, h).b, 0.0f);
    // The flip alone is exact.
    expectSameBits(KSPageTransform(0, w, h), KSAffineTransformMake(1, 0, -0.0f, -1, 0, h));
    // -90 is 270, bit for bit.
    expectSameBits(KSPageTransform(-90, w, h), KSPageTransform(270, w, h));
}

// --- KSColor ---

TEST(KSColor, HexString)
{
    KSAutoReleasePoolScope pool;
    struct Case
    {
        KSColor* color;
        const char* hex;
    };
    // 0.5 * 255 = 127.5 shows as 7F, so components are truncated rather than rounded; alpha never
    // shows in the hex text.
    const Case cases[] = {
        {new KSColor(1.0f, 0.5f, 0.0f), "FF7F00"},
        {new KSColor(0, 0, 0, 0), "000000"},
        {KSColor::newWith255Components(18, 52, 171, 128), "1234AB"},
        {KSColor::newWith255Components(255, 255, 255, 255), "FFFFFF"},
    };
    for (const Case& c : cases) {
        auto color = KSRef<KSColor>::adopt(c.color);
        EXPECT_EQ(color->hexString()->stdString(), c.hex);
        // The copy must keep the hex, the alpha and the class name.
        auto copied = KSRef<KSColor>::adopt(static_cast<KSColor*>(color->copy()));
        EXPECT_EQ(copied->hexString()->stdString(), c.hex);
        EXPECT_EQ(copied->alpha(), color->alpha());
        EXPECT_STREQ(copied->staticClassName(), "KSColor");
    }
    auto half = KSRef<KSColor>::adopt(KSColor::newWith255Components(0, 0, 0, 127.5f));
    // 127.5 / 255 is exactly 0.5.
    EXPECT_EQ(half->alpha(), 0.5f);
}

TEST(KSColor, DarkenIfLight)
{
    KSAutoReleasePoolScope pool;
    struct Case
    {
        int r, g, b;
        bool darkened;
        const char* hex;
    };
    // Brightness is 0.299 r + 0.587 g + 0.114 b, and only values above 200 count as light;
    // darkening by 0.3 scales each component by 0.7.
    const Case cases[] = {
        // White: brightness 255; 255 * 0.7 / 255 = 0.7 -> trunc(178.5) = B2.
        {255, 255, 255, true, "B2B2B2"},
        // Mid grey: brightness 128.
        {128, 128, 128, false, "808080"},
        // Brightness exactly 200 is not light.
        {200, 200, 200, false, "C8C8C8"},
        // 200.00000000000003 in double, 200 as float: not light.
        {144, 226, 213, false, "90E2D5"},
        // 201 * 0.7 = 140.7 -> 8C.
        {201, 201, 201, true, "8C8C8C"},
        // Yellow: 0.299*255 + 0.587*255 = 225.9; 255*0.7 = 178.5 -> B2.
        {255, 255, 0, true, "B2B200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        auto color = KSRef<KSColor>::adopt(KSColor::newWith255Components(
            static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b), 51));
        const float alpha = color->alpha();
        EXPECT_EQ(color->darkenIfLight(0.3f), c.darkened);
        EXPECT_EQ(color->hexString()->stdString(), c.hex);
        EXPECT_EQ(color->alpha(), alpha);
        if (!c.darkened) {
            // A color that is not darkened keeps its exact components.
            EXPECT_EQ(color->red(), static_cast<float>(c.r) / 255.0f);
        }
    }
    // With three components alpha defaults to 1, and white darkens to 0.7 in each channel.
    auto white = ksMake<KSColor>(1.0f, 1.0f, 1.0f);
    white->darkenIfLight(0.3f);
    EXPECT_FLOAT_EQ(white->red(), 0.7f);
    EXPECT_FLOAT_EQ(white->green(), 0.7f);
    EXPECT_FLOAT_EQ(white->blue(), 0.7f);
    EXPECT_EQ(white->alpha(), 1.0f);
}
