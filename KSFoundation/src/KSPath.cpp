// Orientation
// -----------
// Each subpath is reduced to one vertex per element (the point of a move or line, the
// first point of a curve, the subpath's start for a close) and closed back to its first
// vertex. The sum over its edges of (y[i+1] + y[i]) * (x[i+1] - x[i]) is minus twice the
// signed area, so with y up it is positive for a clockwise subpath:
//
//     y ^
//       |   1 ------ 2      0-1-2-3 (up, right, down, left): clockwise, sum +2, value 1
//       |   |        |      0-3-2-1 (right, up, left, down): counter-clockwise, sum -2,
//       |   |        |                                       value 2
//       |   0 ------ 3      with 0 = (0,0), 1 = (0,1), 2 = (1,1), 3 = (1,0)
//       +----------------> x
//
// A curve's first point stands in for the whole curve. Subpaths that disagree make the
// path mixed (3).

#include "KSFoundation/KSPath.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"

namespace
{
// The first allocation holds 32 elements and each later growth doubles it: 32, 64, 128 and so on.
constexpr int32_t kInitialCapacity = 32;
// Debug descriptions stop growing here.
constexpr int32_t kDescriptionLimit = 9 * 1024;
// Lines closer to horizontal or vertical than this count as axis-aligned.
constexpr float kAxisTolerance = 0.01f;
} // namespace

// A 4-byte kind plus three points of two floats gives 4 + 3 * 8 = 28 bytes; every byte count
// handed to ksGuardedRealloc and memcpy is a multiple of this size.
static_assert(sizeof(KSPathElement) == 28, "path elements are a kind and three points");
// Every allocation passes this as maxCount, and ksGuardedRealloc ends the process when a requested
// capacity exceeds it.
static_assert(KSPath::kMaxElementCount == 76695843, "element limit of the path storage");

KSPath::KSPath() = default;

// Gives the new path its own buffer of the source's full capacity, not just its count, copies the
// used elements and takes over every field including the cached orientation; a null source leaves
// an empty path.
KSPath::KSPath(const KSPath* other)
{
    if (!other) {
        return;
    }
    if (other->capacity_ > 0) {
        elements_ = static_cast<KSPathElement*>(
            ksGuardedRealloc(nullptr, other->capacity_, sizeof(KSPathElement), kMaxElementCount));
        if (other->count_ > 0) {
            std::memcpy(elements_, other->elements_,
                        sizeof(KSPathElement) * static_cast<size_t>(other->count_));
        }
    }
    count_ = other->count_;
    capacity_ = other->capacity_;
    subpathStart_ = other->subpathStart_;
    fillMode_ = other->fillMode_;
    transform_ = other->transform_;
    orientation_ = other->orientation_;
}

KSPath::~KSPath()
{
    // Count 0 makes ksGuardedRealloc free the buffer; a path that never allocated passes null,
    // which free ignores.
    ksGuardedRealloc(elements_, 0, sizeof(KSPathElement), kMaxElementCount);
}

// Adds one element, doubling the storage when it is full. Allocation failures end the process
// inside ksGuardedRealloc, so this always returns true, and the public builders pass that result
// on.
bool KSPath::append(int32_t kind, KSPoint p0, KSPoint p1, KSPoint p2)
{
    if (count_ == capacity_) {
        // 64-bit arithmetic keeps the doubling from overflowing int32 before ksGuardedRealloc
        // checks the result against kMaxElementCount.
        const int64_t capacity = capacity_ == 0 ? kInitialCapacity : int64_t{capacity_} * 2;
        elements_ = static_cast<KSPathElement*>(
            ksGuardedRealloc(elements_, capacity, sizeof(KSPathElement), kMaxElementCount));
        capacity_ = static_cast<int32_t>(capacity);
    }
    elements_[count_] = KSPathElement{kind, {p0, p1, p2}};
    ++count_;
    // The cached orientation describes the old elements.
    orientation_ = KSPathOrientationNone;
    return true;
}

// Refuses to add a move when the last element is the move that began the current subpath, so moves
// never stack: moveTo(0,0) then moveTo(5,5) keeps only (0,0) and the second call returns false.
bool KSPath::moveTo(float x, float y)
{
    if (count_ > 0 && elements_[count_ - 1].kind == KSPathElementMove &&
        subpathStart_ == count_ - 1) {
        return false;
    }
    append(KSPathElementMove, KSPoint{x, y}, KSPointZero, KSPointZero);
    // Recorded so that the next moveTo can tell whether this move is still the newest element.
    subpathStart_ = count_ - 1;
    return true;
}

bool KSPath::lineTo(float x, float y)
{
    // Lines and curves need an earlier point to start from, so on an empty path they are refused.
    // As a result, element 0 is always a move.
    if (count_ == 0) {
        return false;
    }
    return append(KSPathElementLine, KSPoint{x, y}, KSPointZero, KSPointZero);
}

bool KSPath::curveTo(float c1x, float c1y, float c2x, float c2y, float x, float y)
{
    if (count_ == 0) {
        return false;
    }
    return append(KSPathElementCurve, KSPoint{c1x, c1y}, KSPoint{c2x, c2y}, KSPoint{x, y});
}

bool KSPath::quadCurveTo(float cx, float cy, float x, float y)
{
    if (count_ == 0) {
        return false;
    }
    // A quadratic curve keeps its control point and end point in the first two slots, and
    // boundingBox reads exactly these two.
    return append(KSPathElementQuadCurve, KSPoint{cx, cy}, KSPoint{x, y}, KSPointZero);
}

// A close repeats the previous element's points. A close directly after another close is not added
// but still reports success.
bool KSPath::close()
{
    if (count_ == 0) {
        return false;
    }
    const KSPathElement& last = elements_[count_ - 1];
    if (last.kind == KSPathElementClose) {
        return true;
    }
    // Copy the points first: append may move the storage.
    const KSPoint p0 = last.points[0];
    const KSPoint p1 = last.points[1];
    const KSPoint p2 = last.points[2];
    return append(KSPathElementClose, p0, p1, p2);
}

const KSPathElement* KSPath::elementAtIndex(int32_t index) const
{
    // Negative indices and indices at or past the count give null instead of reading outside the
    // elements.
    return index >= 0 && index < count_ ? &elements_[index] : nullptr;
}

// Covers every stored point, curve control points included, so a curved path can get a box larger
// than the drawn curve; e.g. moveTo(0,0), lineTo(2,3) gives origin (0,0) and size (2,3).
KSRect KSPath::boundingBox() const
{
    if (count_ == 0) {
        return KSRectZero;
    }
    float minX = elements_[0].points[0].x;
    float minY = elements_[0].points[0].y;
    float maxX = minX;
    float maxY = minY;
    auto widen = [&](KSPoint p) {
        minX = p.x < minX ? p.x : minX;
        minY = p.y < minY ? p.y : minY;
        maxX = p.x > maxX ? p.x : maxX;
        maxY = p.y > maxY ? p.y : maxY;
    };
    // Starts at 1 because element 0, always a move, has already seeded the box with its only
    // point.
    for (int32_t i = 1; i < count_; ++i) {
        const KSPathElement& element = elements_[i];
        int pointCount = 0;
        switch (element.kind) {
        case KSPathElementMove:
        case KSPathElementLine:
            pointCount = 1;
            break;
        case KSPathElementQuadCurve:
            pointCount = 2;
            break;
        case KSPathElementCurve:
            pointCount = 3;
            break;
        // Closes add no points: their stored points copy the element before them, which has
        // already been counted.
        default:
            break;
        }
        for (int p = 0; p < pointCount; ++p) {
            widen(element.points[p]);
        }
    }
    return KSRectMake(minX, minY, maxX - minX, maxY - minY);
}

// The result is computed lazily and cached in orientation_ even though this method is const;
// append resets the cache to None, so the next call recomputes it.
int32_t KSPath::orientation() const
{
    if (orientation_ == KSPathOrientationNone) {
        orientation_ = computeOrientation();
    }
    return orientation_;
}

int32_t KSPath::computeOrientation() const
{
    // An empty path has no subpaths, so the loop below never runs and the result stays None.
    int32_t result = KSPathOrientationNone;
    // Vertices of one subpath are elements_[first..end); evaluated when the next move (or
    // the end of the path) is reached.
    auto subpathValue = [this](int32_t first, int32_t end) {
        // first always indexes a move, because element 0 is one and later subpaths begin where a
        // move is found.
        const KSPoint start = elements_[first].points[0];
        auto vertex = [&](int32_t i) {
            return elements_[i].kind == KSPathElementClose ? start : elements_[i].points[0];
        };
        float sum = 0.0f;
        for (int32_t i = first; i < end; ++i) {
            const KSPoint p = vertex(i);
            // The last vertex wraps around to the first, so the polygon is closed even when the
            // subpath has no close element.
            const KSPoint q = vertex(i + 1 < end ? i + 1 : first);
            sum += (q.y + p.y) * (q.x - p.x);
        }
        // A zero sum, as from a lone move or a line drawn out and straight back, counts as
        // counter-clockwise.
        return sum > 0 ? KSPathOrientationClockwise : KSPathOrientationCounterClockwise;
    };
    int32_t first = 0;
    // i runs one past the last element so that the final subpath is evaluated when the elements
    // run out.
    for (int32_t i = 1; i <= count_; ++i) {
        if (i < count_ && elements_[i].kind != KSPathElementMove) {
            continue;
        }
        const int32_t value = subpathValue(first, i);
        if (result == KSPathOrientationNone) {
            result = value;
        } else if (result != value) {
            // Stops at the first disagreement, since no later subpath can change a mixed result.
            return KSPathOrientationMixed;
        }
        first = i;
    }
    return result;
}

// Rebuilds each subpath as its own path with this path's fill mode and transform, optionally
// closing each one. It gives null as soon as a curve appears or a line is neither horizontal nor
// vertical within kAxisTolerance; on success the array is autoreleased.
KSArray* KSPath::subpathsAxisAligned(bool closeEach) const
{
    KSRef<KSArray> paths = ksMake<KSArray>();
    KSPath* current = nullptr; // borrowed from `paths`
    for (int32_t i = 0; i < count_; ++i) {
        const KSPathElement& element = elements_[i];
        switch (element.kind) {
        case KSPathElementMove: {
            if (current && closeEach) {
                current->close();
            }
            KSRef<KSPath> path = ksMake<KSPath>();
            path->fillMode_ = fillMode_;
            path->transform_ = transform_;
            path->moveTo(element.points[0].x, element.points[0].y);
            paths->addObject(path.get());
            current = path.get();
            break;
        }
        case KSPathElementLine: {
            if (!current) {
                return nullptr;
            }
            // current's last element is a move, line or close, and each holds the latest vertex in
            // its first point (a close copies the point before it).
            const KSPoint previous = current->elements_[current->count_ - 1].points[0];
            const KSPoint point = element.points[0];
            // Either delta under the tolerance passes: (0,0) to (5,0.005) counts as horizontal,
            // while (0,0) to (1,1) ends the call with null. The negated comparisons also reject
            // NaN deltas.
            if (!(std::fabs(point.x - previous.x) < kAxisTolerance) &&
                !(std::fabs(point.y - previous.y) < kAxisTolerance)) {
                return nullptr;
            }
            current->lineTo(point.x, point.y);
            break;
        }
        case KSPathElementClose:
            // A close with no subpath begun is skipped. A close that follows another is dropped by
            // close itself.
            if (current) {
                current->close();
            }
            break;
        default: // curves are never axis-aligned boxes
            return nullptr;
        }
    }
    if (current && closeEach) {
        current->close();
    }
    KSArray* result = paths.detach();
    result->autorelease();
    return result;
}

// The bounding-box tail is formatted first so that its length can be taken off kDescriptionLimit
// before any element is listed.
KSString* KSPath::descriptionWithLevel(int /*level*/) const
{
    const KSRect box = boundingBox();
    char tail[512];
    const int tailLength =
        std::snprintf(tail, sizeof(tail), " fillMode(%s) boundingBox(%f, %f, %f, %f)",
                      fillMode_ == KSPathFillEvenOdd ? "EO" : "Normal",
                      static_cast<double>(box.origin.x), static_cast<double>(box.origin.y),
                      static_cast<double>(box.size.width), static_cast<double>(box.size.height));

    // stringWithBytes autoreleases the string, so the caller does not release the result.
    KSString* text = KSString::stringWithBytes("", 0);
    if (count_ == 0) {
        text->appendCString("(null path)");
    }
    // Elements are listed while the whole text stays within the limit.
    const int32_t elementLimit = kDescriptionLimit - (tailLength > 0 ? tailLength : 0);
    char piece[512];
    for (int32_t i = 0; i < count_; ++i) {
        const KSPoint* p = elements_[i].points;
        // Every piece after the first starts with a space, including the first element after
        // "(null path)".
        const char* separator = text->length() > 0 ? " " : "";
        int length = 0;
        switch (elements_[i].kind) {
        case KSPathElementMove:
            length = std::snprintf(piece, sizeof(piece), "%smoveTo(%f, %f)", separator,
                                   static_cast<double>(p[0].x), static_cast<double>(p[0].y));
            break;
        case KSPathElementLine:
            length = std::snprintf(piece, sizeof(piece), "%slineTo(%f, %f)", separator,
                                   static_cast<double>(p[0].x), static_cast<double>(p[0].y));
            break;
        case KSPathElementQuadCurve:
            length = std::snprintf(piece, sizeof(piece), "%squadCurveTo(%f, %f)(%f, %f)", separator,
                                   static_cast<double>(p[0].x), static_cast<double>(p[0].y),
                                   static_cast<double>(p[1].x), static_cast<double>(p[1].y));
            break;
        case KSPathElementCurve:
            length =
                std::snprintf(piece, sizeof(piece), "%scurveTo(%f, %f)(%f, %f)(%f, %f)", separator,
                              static_cast<double>(p[0].x), static_cast<double>(p[0].y),
                              static_cast<double>(p[1].x), static_cast<double>(p[1].y),
                              static_cast<double>(p[2].x), static_cast<double>(p[2].y));
            break;
        // Closes, and any kind not named above, print as close().
        default:
            length = std::snprintf(piece, sizeof(piece), "%sclose()", separator);
            break;
        }
        // A piece that did not fit the buffer (huge coordinates) ends the list as well.
        if (length < 0 || length >= static_cast<int>(sizeof(piece)) ||
            text->length() + length > elementLimit) {
            // One oversized piece ends the list for good, so elements are never skipped and then
            // resumed; e.g. with a 60-byte tail the elements get at most 9216 - 60 = 9156 bytes.
            break;
        }
        text->appendBytes(piece, length);
    }
    // A tail that failed to format, or was cut off by its buffer, is left out, so the text then
    // holds only the elements.
    if (tailLength > 0 && tailLength < static_cast<int>(sizeof(tail))) {
        text->appendBytes(tail, tailLength);
    }
    return text;
}

KSObject* KSPath::copy() const
{
    // The copy constructor gives the new path separate storage, so later changes to either path
    // leave the other untouched.
    return new KSPath(this);
}
