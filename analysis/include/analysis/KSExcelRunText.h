// KSExcelRunText: one run of text on the page, from collection through layout to its cell.
//
// Run-text collection creates runs and extends them glyph by glyph; layout gives each run a
// row, a column and spans; sheet assembly gathers the runs of one (row, column) into a
// string item. The same run may be held by the page's run list, by layout bands and by a
// string item at once.
#pragma once

#include <cstdint>

#include "analysis/KSExcelRun.h"

class KSExcelRunTextProperty;
class KSString;

class KSExcelRunText : public KSExcelRun
{
public:
    // Empty text, a new default property, width 0, numbering and spans 0.
    KSExcelRunText();
    ~KSExcelRunText() override;

    // The run's UTF-8 text (borrowed, never null). The run owns it and collection appends
    // to it in place; the setter replaces it by a copy of the given text (null gives "").
    KSString* text() const { return text_; }
    void setText(const KSString* text);

    // Font, size, style and colour (borrowed, never null); the setter retains the new one
    // (null is ignored).
    KSExcelRunTextProperty* property() const { return property_; }
    void setProperty(KSExcelRunTextProperty* property);

    // Accumulated advance width in display points; right - left for a merged run.
    float width() const { return width_; }
    void setWidth(float width) { width_ = width; }
    // Ceiling of the left edge, set by layout.
    int32_t columnKey() const { return columnKey_; }
    void setColumnKey(int32_t key) { columnKey_ = key; }
    // 1-based column and row numbers, set by layout.
    int32_t column() const { return column_; }
    void setColumn(int32_t column) { column_ = column; }
    int32_t row() const { return row_; }
    void setRow(int32_t row) { row_ = row; }
    // Number of further columns / rows the run covers; 0 when it covers one.
    int32_t columnSpan() const { return columnSpan_; }
    void setColumnSpan(int32_t span) { columnSpan_ = span; }
    int32_t rowSpan() const { return rowSpan_; }
    void setRowSpan(int32_t span) { rowSpan_ = span; }

    // A new run (count 1) with a copy of the text, a deep copy of the property and the same
    // index, width, column, row and spans. The glyph box is NOT copied (it is zero): the
    // caller sets the box of the run it builds.
    KSObject* copy() const override;
    const char* staticClassName() const override { return "KSExcelRunText"; }

private:
    KSString* text_ = nullptr;
    KSExcelRunTextProperty* property_ = nullptr;
    float width_ = 0;
    int32_t columnKey_ = 0;
    int32_t column_ = 0;
    int32_t row_ = 0;
    int32_t columnSpan_ = 0;
    int32_t rowSpan_ = 0;
};
