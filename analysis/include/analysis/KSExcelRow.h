// KSExcelRow: one row of the sheet with its cells sorted by column.
#pragma once

#include <cstdint>

#include "KSFoundation/KSGeometry.h"
#include "KSFoundation/KSObject.h"

class KSArray;
class KSString;

class KSExcelRow : public KSObject
{
public:
    // Number 1, spans "1:1", custom height 1, no cells, zero frame.
    KSExcelRow();
    ~KSExcelRow() override;

    // The row's cells (KSExcelCell) sorted by column (borrowed, owned, never null).
    KSArray* cells() const { return cells_; }
    // Largest column number of the sheet.
    int32_t columnCount() const { return columnCount_; }
    void setColumnCount(int32_t count) { columnCount_ = count; }
    // 1-based row number.
    int32_t number() const { return number_; }
    void setNumber(int32_t number) { number_ = number; }
    // The "spans" text written with the row (borrowed, never null); the setter copies.
    KSString* spans() const { return spans_; }
    void setSpans(const char* spans);
    // (0, top, 0, height) of the row in display points.
    KSRect frame() const { return frame_; }
    void setFrame(const KSRect& frame) { frame_ = frame; }
    // Non-zero when the row's height is written as a custom height.
    int32_t customHeight() const { return customHeight_; }
    void setCustomHeight(int32_t custom) { customHeight_ = custom; }

    // Sets the row of every cell's string item to this row's number.
    void propagateNumber();

    const char* staticClassName() const override { return "KSExcelRow"; }

private:
    KSArray* cells_ = nullptr;
    int32_t columnCount_ = 0;
    int32_t number_ = 1;
    KSString* spans_ = nullptr;
    KSRect frame_ = {};
    int32_t customHeight_ = 1;
};
