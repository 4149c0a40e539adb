// KSExcelStringItem: the text of one cell: the runs placed at one (row, column).
#pragma once

#include <cstdint>

#include "KSFoundation/KSObject.h"

class KSArray;
class KSExcelStringItemInfo;

class KSExcelStringItem : public KSObject
{
public:
    // Empty runs, a new info, all numbers 0.
    KSExcelStringItem();
    ~KSExcelStringItem() override;

    int32_t row() const { return row_; }
    void setRow(int32_t row) { row_ = row; }
    int32_t column() const { return column_; }
    void setColumn(int32_t column) { column_ = column; }
    // Largest row / column span of the runs.
    int32_t rowSpan() const { return rowSpan_; }
    void setRowSpan(int32_t span) { rowSpan_ = span; }
    int32_t columnSpan() const { return columnSpan_; }
    void setColumnSpan(int32_t span) { columnSpan_ = span; }

    // The runs (KSExcelRunText) in page order (borrowed, owned by the item, never null).
    KSArray* runs() const { return runs_; }
    // Frame information (borrowed, owned, never null).
    KSExcelStringItemInfo* info() const { return info_; }

    const char* staticClassName() const override { return "KSExcelStringItem"; }

private:
    int32_t row_ = 0;
    int32_t column_ = 0;
    int32_t rowSpan_ = 0;
    int32_t columnSpan_ = 0;
    KSArray* runs_ = nullptr;
    KSExcelStringItemInfo* info_ = nullptr;
};
