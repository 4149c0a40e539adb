// KSPath: a vector path as the page scanner reports it, with its fill rule and transform.
#pragma once

#include <cstdint>

#include "KSFoundation/KSGeometry.h"
#include "KSFoundation/KSMemory.h"
#include "KSFoundation/KSObject.h"

class KSArray;
class KSString;

enum KSPathElementKind : int32_t
{
    KSPathElementMove = 0,      // points[0]
    KSPathElementLine = 1,      // points[0]
    KSPathElementQuadCurve = 2, // control points[0], end points[1]
    KSPathElementCurve = 3,     // controls points[0] and points[1], end points[2]
    KSPathElementClose = 4,     // the previous element's points, unchanged
};

struct KSPathElement
{
    int32_t kind;
    KSPoint points[3];
};

enum KSPathFillMode : int32_t
{
    KSPathFillNormal = 0, // non-zero winding
    KSPathFillEvenOdd = 1,
};

// Values of KSPath::orientation(). Turning senses are those seen with y up (PDF space);
// on a y-down display they are mirrored.
enum KSPathOrientation : int32_t
{
    KSPathOrientationNone = 0,             // the path has no elements
    KSPathOrientationClockwise = 1,        // every subpath turns clockwise
    KSPathOrientationCounterClockwise = 2, // every subpath turns counter-clockwise or is flat
    KSPathOrientationMixed = 3,            // subpaths disagree
};

// Elements are kept in drawing order; a path always starts with a move. Element storage
// starts at 32 on the first element and doubles; beyond kMaxElementCount the process ends
// with "Bogus memory allocation size" (see KSMemory.h). Refused operations return false and
// change nothing.
class KSPath : public KSObject
{
public:
    static constexpr int64_t kMaxElementCount = ksMaxSlotCount(sizeof(KSPathElement));

    // Empty, normal fill, identity transform.
    KSPath();
    // Copies every field of `other`, elements included; null gives an empty path.
    explicit KSPath(const KSPath* other);
    ~KSPath() override;

    // Starts a subpath. Refused when the last element is the move that starts the current
    // subpath (the first of two moves in a row is kept).
    bool moveTo(float x, float y);
    // Refused on an empty path.
    bool lineTo(float x, float y);
    // Cubic curve to (x, y) with controls (c1x, c1y) and (c2x, c2y); refused on an empty
    // path.
    bool curveTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
    // Quadratic curve to (x, y) with control (cx, cy); refused on an empty path.
    bool quadCurveTo(float cx, float cy, float x, float y);
    // Closes the current subpath. Refused on an empty path; after a close, returns true
    // without adding another.
    bool close();

    int32_t count() const { return count_; }
    int32_t capacity() const { return capacity_; }
    bool isEmpty() const { return count_ == 0; }
    // Element i (borrowed, valid until the path changes); null outside 0..count-1.
    const KSPathElement* elementAtIndex(int32_t index) const;

    KSPathFillMode fillMode() const { return fillMode_; }
    void setFillMode(KSPathFillMode mode) { fillMode_ = mode; }
    // The transform that maps the path's points to page space; the points are not changed.
    KSAffineTransform transform() const { return transform_; }
    void setTransform(KSAffineTransform transform) { transform_ = transform; }

    // The box of every point, control points of curves included (so it may be larger than
    // the drawn curve), in the path's own coordinates; KSRectZero for an empty path.
    KSRect boundingBox() const;
    // A KSPathOrientation value, computed once and kept until the path changes.
    int32_t orientation() const;
    // Splits the path into one new path per subpath (same fill mode and transform) when
    // every line is horizontal or vertical within 0.01; with closeEach every new path is
    // closed. Only line elements are checked, not the implied edge of a close. Null when a
    // line is slanted or the path holds a curve; otherwise an autoreleased array of the new
    // paths (empty for an empty path).
    KSArray* subpathsAxisAligned(bool closeEach) const;

    // Debug text: "moveTo(x, y) lineTo(x, y) ... close() fillMode(Normal) boundingBox(x, y,
    // w, h)", or "(null path) fillMode(...) ..." without elements. Elements that would take
    // the text past 9 KB are left out. Autoreleased.
    KSString* descriptionWithLevel(int level) const override;

    // A new path (count 1) equal in every field.
    KSObject* copy() const override;
    const char* staticClassName() const override { return "KSPath"; }

private:
    bool append(int32_t kind, KSPoint p0, KSPoint p1, KSPoint p2);
    int32_t computeOrientation() const;

    KSPathElement* elements_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    int32_t subpathStart_ = 0;
    KSPathFillMode fillMode_ = KSPathFillNormal;
    KSAffineTransform transform_ = KSAffineTransformIdentity;
    mutable int32_t orientation_ = KSPathOrientationNone;
};
