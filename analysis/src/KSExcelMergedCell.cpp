/*
 * Holds a rectangle of cells between two points, which it keeps alive from construction to
 * destruction. It can write the rectangle as text, joining the two points' cell references with a
 * colon, and can test whether two rectangles cover a common cell.
 */
#include "analysis/KSExcelMergedCell.h"

#include <algorithm>
#include <string>

#include "KSFoundation/KSString.h"
#include "analysis/KSExcelPoint.h"

// Each point may be null. Each non-null point is retained here and released in the destructor.
KSExcelMergedCell::KSExcelMergedCell(KSExcelPoint* from, KSExcelPoint* to) : from_(from), to_(to)
{
    if (from_) {
        from_->retain();
    }
    if (to_) {
        to_->retain();
    }
}

KSExcelMergedCell::~KSExcelMergedCell()
{
    if (from_) {
        from_->release();
    }
    if (to_) {
        to_->release();
    }
}

KSString* KSExcelMergedCell::refText() const
{
    // With either point missing, the reference is an empty string rather than half a range.
    if (!from_ || !to_) {
        return KSString::stringWithBytes("", 0);
    }
    const std::string text = KSExcelPoint::cellReference(from_->row(), from_->column()) + ":" +
                             KSExcelPoint::cellReference(to_->row(), to_->column());
    return KSString::stringWithBytes(text.c_str(), int32_t(text.size()));
}

bool KSExcelMergedCell::intersects(const KSExcelMergedCell* other) const
{
    return intersect(this, other);
}

bool KSExcelMergedCell::intersect(const KSExcelMergedCell* a, const KSExcelMergedCell* b)
{
    // A missing rectangle or point never intersects anything.
    if (!a || !b || !a->from_ || !a->to_ || !b->from_ || !b->to_) {
        return false;
    }
    // Cells are whole units: range [column, toColumn + 1) x [row, toRow + 1). Ranges that
    // only touch share no cell, so the overlap must be positive in both directions.
    const int64_t left = std::max<int64_t>(a->from_->column(), b->from_->column());
    // Ends are widened to 64 bits before adding 1, so adding 1 cannot overflow. For example,
    // columns 2..4 and 5..6 give left 5 and right min(5, 7) = 5: an overlap of 0, so there is no
    // intersection.
    const int64_t right =
        std::min<int64_t>(int64_t(a->to_->column()) + 1, int64_t(b->to_->column()) + 1);
    const int64_t top = std::max<int64_t>(a->from_->row(), b->from_->row());
    const int64_t bottom =
        std::min<int64_t>(int64_t(a->to_->row()) + 1, int64_t(b->to_->row()) + 1);
    return right - left > 0 && bottom - top > 0;
}
