// KSExcelCell: one cell of the sheet: its text, alignment, format and value.
#pragma once

#include <cstdint>

#include "KSFoundation/KSObject.h"

class KSExcelStringItem;
class KSString;

class KSExcelCell : public KSObject
{
public:
    enum Alignment : int32_t
    {
        AlignLeft = 0,
        AlignCenter = 1,
        AlignRight = 2,
    };

    // No string item, alignment left, style -1 (none), type "s", value "-1" (none).
    KSExcelCell();
    ~KSExcelCell() override;

    // The cell's text (borrowed; may be null); the setter retains it.
    KSExcelStringItem* stringItem() const { return stringItem_; }
    void setStringItem(KSExcelStringItem* item);

    // Horizontal alignment: 0 left, 1 center, 2 right.
    int32_t alignment() const { return alignment_; }
    void setAlignment(int32_t alignment) { alignment_ = alignment; }
    // Cell format index in the styles part; -1 means none is written.
    int32_t styleIndex() const { return styleIndex_; }
    void setStyleIndex(int32_t index) { styleIndex_ = index; }

    // Cell type written to the sheet: "s" shared string, "n" number (borrowed, never null).
    // The setters copy the text; null gives "".
    KSString* type() const { return type_; }
    void setType(const KSString* type);
    void setType(const char* type);
    // Value text: the shared-string index or the number; "-1" means no value is written.
    KSString* value() const { return value_; }
    void setValue(const KSString* value);
    void setValue(const char* value);
    // True when the value is "-1", the mark of a cell without a value.
    bool hasNoValue() const;

    const char* staticClassName() const override { return "KSExcelCell"; }

private:
    KSExcelStringItem* stringItem_ = nullptr;
    int32_t alignment_ = AlignLeft;
    int32_t styleIndex_ = -1;
    KSString* type_ = nullptr;
    KSString* value_ = nullptr;
};
