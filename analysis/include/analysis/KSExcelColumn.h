// KSExcelColumn: one column of the sheet with its cells.
#pragma once

#include <cstdint>

#include "KSFoundation/KSGeometry.h"
#include "KSFoundation/KSObject.h"

class KSArray;

class KSExcelColumn : public KSObject
{
public:
    // Number 0 (sheet assembly numbers it), custom width 1, no cells, zero frame.
    KSExcelColumn();
    ~KSExcelColumn() override;

    // 1-based column number.
    int32_t number() const { return number_; }
    void setNumber(int32_t number) { number_ = number; }
    // The column's cells (KSExcelCell; borrowed, owned, never null).
    KSArray* cells() const { return cells_; }
    // (left, 0, width, 0) of the column in display points.
    KSRect frame() const { return frame_; }
    void setFrame(const KSRect& frame) { frame_ = frame; }
    // Non-zero when the column's width is written as a custom width.
    int32_t customWidth() const { return customWidth_; }
    void setCustomWidth(int32_t custom) { customWidth_ = custom; }

    // Sets the column of every cell's string item to this column's number.
    void propagateNumber();

    const char* staticClassName() const override { return "KSExcelColumn"; }

private:
    int32_t number_ = 0;
    KSArray* cells_ = nullptr;
    KSRect frame_ = {};
    int32_t customWidth_ = 1;
};
