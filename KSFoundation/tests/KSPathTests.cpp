/*
 * Tests KSPath: which element sequences it accepts, how its storage grows, its bounding box, its
 * orientation, how it splits into axis-aligned subpaths, its description text, copying, and the
 * size limit on element storage. addPolygon builds closed subpaths from point lists, and kindsOf
 * reduces a path to its element kinds, so whole sequences can be compared. Tests that call
 * description or subpathsAxisAligned open a pool scope first, because they read the results
 * through raw pointers and never release them themselves.
 */
#include "KSFoundation/KSPath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"

namespace
{
// Adds a closed polygon through the points, in the order given.
void addPolygon(KSPath* path, const std::vector<KSPoint>& points)
{
    // Needs at least one point, since points[0] is read before the loop.
    path->moveTo(points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) {
        path->lineTo(points[i].x, points[i].y);
    }
    path->close();
}

// Unit square, y up: (0,0) (0,1) (1,1) (1,0) turns clockwise.
const std::vector<KSPoint> kClockwiseSquare = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
const std::vector<KSPoint> kCounterClockwiseSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// Lists each element's kind in order, for comparing whole element sequences.
std::vector<int32_t> kindsOf(const KSPath* path)
{
    std::vector<int32_t> kinds;
    for (int32_t i = 0; i < path->count(); ++i) {
        kinds.push_back(path->elementAtIndex(i)->kind);
    }
    return kinds;
}
} // namespace

TEST(KSPath, RefusedOperationsChangeNothing)
{
    auto path = ksMake<KSPath>();
    // No subpath has been started, so lines, curves and close are all refused, and no storage is
    // allocated: capacity stays 0.
    EXPECT_FALSE(path->lineTo(1, 1));
    EXPECT_FALSE(path->curveTo(1, 1, 2, 2, 3, 3));
    EXPECT_FALSE(path->quadCurveTo(1, 1, 2, 2));
    EXPECT_FALSE(path->close());
    EXPECT_EQ(path->count(), 0);
    EXPECT_EQ(path->capacity(), 0);

    // Two moves in a row: the first stays.
    EXPECT_TRUE(path->moveTo(1, 2));
    EXPECT_FALSE(path->moveTo(3, 4));
    ASSERT_EQ(path->count(), 1);
    EXPECT_EQ(path->elementAtIndex(0)->points[0].x, 1.0f);
    EXPECT_EQ(path->elementAtIndex(0)->points[0].y, 2.0f);
    // The first accepted element allocates room for 32 elements.
    EXPECT_EQ(path->capacity(), 32);

    // Two closes in a row add one close element; a move may follow a close.
    EXPECT_TRUE(path->lineTo(5, 6));
    EXPECT_TRUE(path->close());
    // The second close returns true but adds nothing, as the kinds list below shows.
    EXPECT_TRUE(path->close());
    EXPECT_TRUE(path->moveTo(7, 8));
    EXPECT_FALSE(path->moveTo(9, 9));
    EXPECT_TRUE(path->curveTo(1, 2, 3, 4, 5, 6));
    EXPECT_TRUE(path->quadCurveTo(1, 2, 3, 4));
    EXPECT_EQ(
        kindsOf(path.get()),
        (std::vector<int32_t>{KSPathElementMove, KSPathElementLine, KSPathElementClose,
                              KSPathElementMove, KSPathElementCurve, KSPathElementQuadCurve}));
    // The close carries the line's point.
    EXPECT_EQ(path->elementAtIndex(2)->points[0].x, 5.0f);
    EXPECT_EQ(path->elementAtIndex(2)->points[0].y, 6.0f);
    // The six elements sit at indices 0 to 5, so 6 and -1 are out of range and give null.
    EXPECT_EQ(path->elementAtIndex(6), nullptr);
    EXPECT_EQ(path->elementAtIndex(-1), nullptr);
}

TEST(KSPath, StorageStartsAt32AndDoubles)
{
    auto path = ksMake<KSPath>();
    path->moveTo(0, 0);
    // One move plus 31 lines fills the 32 slots exactly. The 33rd element doubles the capacity to
    // 64.
    for (int i = 1; i < 32; ++i) {
        path->lineTo(static_cast<float>(i), 0);
    }
    EXPECT_EQ(path->capacity(), 32);
    path->lineTo(32, 0);
    EXPECT_EQ(path->count(), 33);
    EXPECT_EQ(path->capacity(), 64);
    EXPECT_EQ(path->elementAtIndex(32)->points[0].x, 32.0f);
}

TEST(KSPath, BoundingBoxIncludesControlPoints)
{
    auto empty = ksMake<KSPath>();
    // An empty path gives an all-zero rectangle.
    const KSRect none = empty->boundingBox();
    EXPECT_EQ(none.origin.x, 0.0f);
    EXPECT_EQ(none.size.width, 0.0f);

    auto path = ksMake<KSPath>();
    path->moveTo(10, 10);
    path->curveTo(0, 30, 40, -5, 20, 10);
    path->close();
    path->moveTo(-3, 12);
    path->quadCurveTo(5, 50, 6, 11);
    // Worked example: the x values 10, 0, 40, 20, -3, 5, 6 span -3 to 40, a width of 43. The y
    // values 10, 30, -5, 10, 12, 50, 11 span -5 to 50, a height of 55. The control points (40,-5)
    // and (5,50) set the extremes, though the curves never reach them.
    const KSRect box = path->boundingBox();
    EXPECT_EQ(box.origin.x, -3.0f);
    EXPECT_EQ(box.origin.y, -5.0f);
    EXPECT_EQ(box.size.width, 43.0f);
    EXPECT_EQ(box.size.height, 55.0f);

    auto point = ksMake<KSPath>();
    point->moveTo(4, 5);
    // A lone move gives a zero-size box at its point.
    const KSRect single = point->boundingBox();
    EXPECT_EQ(single.origin.x, 4.0f);
    EXPECT_EQ(single.origin.y, 5.0f);
    EXPECT_EQ(single.size.width, 0.0f);
}

TEST(KSPath, Orientation)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<KSPoint>> polygons;
        int32_t orientation;
    };
    const Case cases[] = {
        {"clockwise", {kClockwiseSquare}, KSPathOrientationClockwise},
        {"counter-clockwise", {kCounterClockwiseSquare}, KSPathOrientationCounterClockwise},
        {"both", {kClockwiseSquare, kCounterClockwiseSquare}, KSPathOrientationMixed},
        {"both reversed", {kCounterClockwiseSquare, kClockwiseSquare}, KSPathOrientationMixed},
        {"two clockwise",
         {kClockwiseSquare, {{5, 5}, {5, 9}, {6, 9}, {6, 5}}},
         KSPathOrientationClockwise},
        // A flat line has sum 0, which counts with the counter-clockwise ones.
        {"flat", {{{0, 0}, {4, 0}}}, KSPathOrientationCounterClockwise},
        {"single point", {{{3, 3}}}, KSPathOrientationCounterClockwise},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = ksMake<KSPath>();
        for (const auto& polygon : c.polygons) {
            addPolygon(path.get(), polygon);
        }
        // Asked twice, so that a repeated call returns the same answer as the first.
        EXPECT_EQ(path->orientation(), c.orientation);
        EXPECT_EQ(path->orientation(), c.orientation);
    }
    auto empty = ksMake<KSPath>();
    // An empty path has no orientation at all, unlike a flat one, which counts as
    // counter-clockwise.
    EXPECT_EQ(empty->orientation(), KSPathOrientationNone);
}

TEST(KSPath, OrientationFollowsLaterElements)
{
    auto path = ksMake<KSPath>();
    addPolygon(path.get(), kClockwiseSquare);
    EXPECT_EQ(path->orientation(), KSPathOrientationClockwise);
    addPolygon(path.get(), kCounterClockwiseSquare);
    // The answer must follow elements added after an earlier query.
    EXPECT_EQ(path->orientation(), KSPathOrientationMixed);
}

TEST(KSPath, OrientationUsesTheFirstPointOfCurves)
{
    // Triangle (0,0) -> (0,10) -> (10,10) with the last side a curve whose first control
    // point (10,10) is the vertex: clockwise, whatever the curve's end point.
    auto path = ksMake<KSPath>();
    path->moveTo(0, 0);
    path->lineTo(0, 10);
    path->curveTo(10, 10, 20, -20, 0, 0);
    EXPECT_EQ(path->orientation(), KSPathOrientationClockwise);
}

TEST(KSPath, SubpathsAxisAligned)
{
    KSAutoReleasePoolScope pool;
    const KSAffineTransform transform = KSAffineTransformMake(2, 0, 0, 2, 5, 5);

    auto rectangle = ksMake<KSPath>();
    rectangle->setFillMode(KSPathFillEvenOdd);
    rectangle->setTransform(transform);
    // Sides within 0.01 of horizontal or vertical count as aligned.
    addPolygon(rectangle.get(), {{0, 0}, {100, 0.005f}, {100.009f, 50}, {0, 50}});
    KSArray* one = rectangle->subpathsAxisAligned(true);
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->count(), 1);
    auto* piece = one->objectAtIndexAs<KSPath>(0);
    // Each piece carries the source path's fill mode and transform.
    EXPECT_EQ(piece->fillMode(), KSPathFillEvenOdd);
    EXPECT_EQ(piece->transform().a, 2.0f);
    EXPECT_EQ(piece->transform().ty, 5.0f);
    EXPECT_EQ(kindsOf(piece), kindsOf(rectangle.get()));
    // The array holds the piece's only reference.
    EXPECT_EQ(piece->retainCount(), 1);

    // Two open rectangles: closed only when asked.
    auto two = ksMake<KSPath>();
    for (float x : {0.0f, 200.0f}) {
        two->moveTo(x, 0);
        two->lineTo(x + 10, 0);
        two->lineTo(x + 10, 10);
        two->lineTo(x, 10);
    }
    // Two subpaths, each a move and three lines. Closing them adds a close element, making a
    // fifth.
    KSArray* closed = two->subpathsAxisAligned(true);
    ASSERT_EQ(closed->count(), 2);
    for (int i = 0; i < 2; ++i) {
        auto* p = closed->objectAtIndexAs<KSPath>(i);
        EXPECT_EQ(p->count(), 5);
        EXPECT_EQ(p->elementAtIndex(4)->kind, KSPathElementClose);
    }
    // Pieces come out in source order, so the second one starts at x=200.
    EXPECT_EQ(closed->objectAtIndexAs<KSPath>(1)->elementAtIndex(0)->points[0].x, 200.0f);
    KSArray* open = two->subpathsAxisAligned(false);
    ASSERT_EQ(open->count(), 2);
    EXPECT_EQ(open->objectAtIndexAs<KSPath>(0)->count(), 4);
    EXPECT_EQ(open->objectAtIndexAs<KSPath>(1)->count(), 4);

    auto empty = ksMake<KSPath>();
    KSArray* nothing = empty->subpathsAxisAligned(true);
    ASSERT_NE(nothing, nullptr);
    // An empty path gives an empty array, not null.
    EXPECT_EQ(nothing->count(), 0);
}

TEST(KSPath, SubpathsAxisAlignedRefusesSlantsAndCurves)
{
    KSAutoReleasePoolScope pool;
    auto triangle = ksMake<KSPath>();
    addPolygon(triangle.get(), {{0, 0}, {10, 0}, {0, 10}});
    // The side from (10,0) to (0,10) is slanted, so the whole call gives null.
    EXPECT_EQ(triangle->subpathsAxisAligned(true), nullptr);

    // Off by 0.02 in both directions.
    auto skewed = ksMake<KSPath>();
    addPolygon(skewed.get(), {{0, 0}, {100, 0.02f}, {100.02f, 50}});
    EXPECT_EQ(skewed->subpathsAxisAligned(false), nullptr);

    // An aligned rectangle followed by a subpath with a curve.
    auto curved = ksMake<KSPath>();
    addPolygon(curved.get(), kClockwiseSquare);
    curved->moveTo(5, 5);
    curved->curveTo(5, 6, 6, 6, 6, 5);
    // One curved subpath makes the whole call null, even though the first subpath is aligned.
    EXPECT_EQ(curved->subpathsAxisAligned(true), nullptr);
}

TEST(KSPath, Description)
{
    KSAutoReleasePoolScope pool;
    auto empty = ksMake<KSPath>();
    // An empty path prints "(null path)" in place of an element list.
    EXPECT_EQ(empty->description()->stdString(),
              "(null path) fillMode(Normal) boundingBox(0.000000, 0.000000, 0.000000, "
              "0.000000)");

    auto path = ksMake<KSPath>();
    path->moveTo(1, 2);
    path->lineTo(3, 4);
    path->quadCurveTo(5, 6, 7, 8);
    path->curveTo(0, 1, 2, 3, 4, 5);
    path->close();
    path->moveTo(-1, 0.5f);
    path->setFillMode(KSPathFillEvenOdd);
    // Worked box: x runs from -1 to 7, a width of 8; y runs from 0.5 to 8, a height of 7.5;
    // control points included.
    EXPECT_EQ(path->description()->stdString(),
              "moveTo(1.000000, 2.000000) lineTo(3.000000, 4.000000) "
              "quadCurveTo(5.000000, 6.000000)(7.000000, 8.000000) "
              "curveTo(0.000000, 1.000000)(2.000000, 3.000000)(4.000000, 5.000000) close() "
              "moveTo(-1.000000, 0.500000) fillMode(EO) "
              "boundingBox(-1.000000, 0.500000, 8.000000, 7.500000)");
}

TEST(KSPath, DescriptionStopsGrowingAt9KB)
{
    KSAutoReleasePoolScope pool;
    auto path = ksMake<KSPath>();
    path->moveTo(0, 0);
    for (int i = 1; i < 2000; ++i) {
        path->lineTo(static_cast<float>(i), 0);
    }
    const std::string text = path->description()->stdString();
    // 2000 elements would print far more than the 9 KB cap of 9216 bytes. The text must stay at or
    // under the cap and come within 60 bytes of it.
    EXPECT_LE(text.size(), 9u * 1024u);
    EXPECT_GT(text.size(), 9u * 1024u - 60u);
    EXPECT_EQ(text.rfind("moveTo(0.000000, 0.000000) lineTo(1.000000, 0.000000)", 0), 0u);
    // The element list is cut at a whole element and the tail is always there.
    const std::string tail = ") fillMode(Normal) boundingBox(0.000000, 0.000000, 1999.000000, "
                             "0.000000)";
    ASSERT_GE(text.size(), tail.size());
    // The tail opens with the ')' of the last element kept, and the box spans x from 0 to 1999.
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(KSPath, CopyKeepsEveryField)
{
    auto path = ksMake<KSPath>();
    addPolygon(path.get(), kClockwiseSquare);
    path->moveTo(4, 4);
    path->setFillMode(KSPathFillEvenOdd);
    path->setTransform(KSAffineTransformMake(1, 2, 3, 4, 5, 6));
    // The lone move is a flat subpath of its own.
    ASSERT_EQ(path->orientation(), KSPathOrientationMixed);

    auto copied = KSRef<KSPath>::adopt(static_cast<KSPath*>(path->copy()));
    EXPECT_STREQ(copied->staticClassName(), "KSPath");
    EXPECT_EQ(copied->count(), path->count());
    // A copy of 6 elements gets a capacity of 32, as a first allocation does.
    EXPECT_EQ(copied->capacity(), 32);
    EXPECT_EQ(kindsOf(copied.get()), kindsOf(path.get()));
    EXPECT_EQ(copied->fillMode(), KSPathFillEvenOdd);
    EXPECT_EQ(copied->transform().tx, 5.0f);
    EXPECT_EQ(copied->orientation(), KSPathOrientationMixed);
    // The subpath start came along: a second move right after the copied one is refused.
    EXPECT_FALSE(copied->moveTo(8, 8));
    // Independent storage.
    EXPECT_TRUE(copied->lineTo(9, 9));
    // 4 points plus a close plus a move make 6 elements; only the copy got the extra line.
    EXPECT_EQ(path->count(), 6);
    EXPECT_EQ(copied->count(), 7);

    // Copying from an empty path allocates nothing.
    auto fromEmpty = ksMake<KSPath>(ksMake<KSPath>().get());
    EXPECT_EQ(fromEmpty->count(), 0);
    EXPECT_EQ(fromEmpty->capacity(), 0);
}

TEST(KSPath, ElementLimit)
{
    // ksAllocationSizeError returns null for counts up to the limit and returns an error text for
    // one element past it.
    EXPECT_EQ(KSPath::kMaxElementCount, 76695843);
    EXPECT_EQ(ksAllocationSizeError(76695843, sizeof(KSPathElement), KSPath::kMaxElementCount),
              nullptr);
    EXPECT_STREQ(ksAllocationSizeError(76695844, sizeof(KSPathElement), KSPath::kMaxElementCount),
                 "Bogus memory allocation size");
}

TEST(KSPathDeathTest, StorageBeyondTheLimitEndsTheProcess)
{
    // ksGuardedRealloc with a count past the limit exits the process with code 1, printing the
    // same message.
    EXPECT_EXIT(ksGuardedRealloc(nullptr, KSPath::kMaxElementCount + 1, sizeof(KSPathElement),
                                 KSPath::kMaxElementCount),
                testing::ExitedWithCode(1), "Bogus memory allocation size");
}
