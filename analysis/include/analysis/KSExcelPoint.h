// KSExcelPoint: a cell position (row, column), both 1-based, and cell-reference texts.
#pragma once

#include <cstdint>
#include <string>

#include "KSFoundation/KSObject.h"

class KSString;

class KSExcelPoint : public KSObject
{
public:
    KSExcelPoint(int32_t row, int32_t column);
    ~KSExcelPoint() override;

    // Autoreleased point.
    static KSExcelPoint* pointWithRowColumn(int32_t row, int32_t column);

    int32_t row() const { return row_; }
    void setRow(int32_t row) { row_ = row; }
    int32_t column() const { return column_; }
    void setColumn(int32_t column) { column_ = column; }

    // The cell reference, column letters then row number ("B3"); autoreleased.
    KSString* reference() const;

    // Letters of a 1-based column: 1 "A", 26 "Z", 27 "AA", 702 "ZZ", 703 "AAA" (bijective
    // base 26). Columns below 1 give "".
    static std::string columnLetters(int32_t column);
    // Column letters followed by the row number, e.g. cellReference(3, 2) is "B3".
    static std::string cellReference(int32_t row, int32_t column);

    const char* staticClassName() const override { return "KSExcelPoint"; }

private:
    int32_t row_ = 0;
    int32_t column_ = 0;
};
