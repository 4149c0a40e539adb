/*
 * Turns a row and column into a spreadsheet cell reference such as "AB12". columnLetters writes
 * the column in bijective base 26, cellReference appends the decimal row, and reference wraps the
 * result in a KSString.
 */
#include "analysis/KSExcelPoint.h"

#include <string>

#include "KSFoundation/KSString.h"

KSExcelPoint::KSExcelPoint(int32_t row, int32_t column) : row_(row), column_(column) {}

KSExcelPoint::~KSExcelPoint() = default;

KSExcelPoint* KSExcelPoint::pointWithRowColumn(int32_t row, int32_t column)
{
    auto* point = new KSExcelPoint(row, column);
    // The caller does not own the returned point; the autorelease balances the new.
    point->autorelease();
    return point;
}

KSString* KSExcelPoint::reference() const
{
    const std::string text = cellReference(row_, column_);
    return KSString::stringWithBytes(text.c_str(), int32_t(text.size()));
}

std::string KSExcelPoint::columnLetters(int32_t column)
{
    // Bijective base 26: there is no zero digit, so take one off before each division.
    char letters[8];
    // Letters are written backwards from the end of the buffer, and position marks the first used
    // byte.
    int position = int(sizeof letters);
    int64_t n = column;
    // A column of zero or less gives no letters. For example, 28 becomes 27, giving 'B' with n =
    // 1, then 0, giving 'A': "AB".
    while (n > 0 && position > 0) {
        n -= 1;
        letters[--position] = char('A' + n % 26);
        n /= 26;
    }
    return std::string(letters + position, size_t(int(sizeof letters) - position));
}

std::string KSExcelPoint::cellReference(int32_t row, int32_t column)
{
    return columnLetters(column) + std::to_string(row);
}
