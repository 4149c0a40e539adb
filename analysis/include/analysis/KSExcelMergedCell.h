// KSExcelMergedCell: a merged range of the sheet, from its top-left to its bottom-right
// cell, both inclusive.
#pragma once

#include "KSFoundation/KSObject.h"

class KSExcelPoint;
class KSString;

class KSExcelMergedCell : public KSObject
{
public:
    // Retains both points (which must not be null).
    KSExcelMergedCell(KSExcelPoint* from, KSExcelPoint* to);
    ~KSExcelMergedCell() override;

    // Top-left and bottom-right cells (borrowed).
    KSExcelPoint* from() const { return from_; }
    KSExcelPoint* to() const { return to_; }

    // The range's reference, e.g. "B3:D4"; autoreleased.
    KSString* refText() const;
    // True when the two ranges share at least one cell; ranges that only touch at an edge
    // do not intersect.
    bool intersects(const KSExcelMergedCell* other) const;
    static bool intersect(const KSExcelMergedCell* a, const KSExcelMergedCell* b);

    const char* staticClassName() const override { return "KSExcelMergedCell"; }

private:
    KSExcelPoint* from_ = nullptr;
    KSExcelPoint* to_ = nullptr;
};
