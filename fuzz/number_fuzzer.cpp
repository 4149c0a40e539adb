// Cell texts through number recognition. The first byte chooses the thousands separator
// (automatic, ",", ".", " " or "'") and whether the run is red; the rest is the text.
// Contract: a text recognised as a number has a value a spreadsheet reads as one (an
// optional minus, digits and at most one ".", as an XML Schema double without exponent)
// and a format code; anything else would make the workbook's numeric cell unreadable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelNumber.h"
#include "analysis/KSExcelOutputSettings.h"

namespace
{
// The lexical form of an XML Schema double without exponent: "-12", "12.5", ".50", "3.".
bool isNumericValue(const char* value)
{
    const char* p = value;
    if (*p == '-') {
        ++p;
    }
    size_t digits = 0;
    while (*p >= '0' && *p <= '9') {
        ++p;
        ++digits;
    }
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') {
            ++p;
            ++digits;
        }
    }
    return digits > 0 && *p == '\0';
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    static const char* const kSeparators[] = {"", ",", ".", " ", "'"};
    const bool red = (data[0] & 8) != 0;

    KSAutoReleasePoolScope pool;
    KSColor color(red ? 1.0f : 0.0f, 0.0f, 0.0f);
    KSString text(reinterpret_cast<const char*>(data + 1), static_cast<int32_t>(size - 1));
    KSExcelNumber number(&color);
    number.valideNumbers(&text, kSeparators[(data[0] & 7) % 5]);
    if (number.isNumber()) {
        if (!number.value() || !isNumericValue(number.value()->cString()) ||
            !number.formatCode()) {
            std::abort(); // the promise above is broken
        }
    }
    return 0;
}
