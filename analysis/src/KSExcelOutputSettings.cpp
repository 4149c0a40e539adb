/*
 * Maps a thousands-separator index to its separator text, with index 0 meaning no separator.
 */
#include "analysis/KSExcelOutputSettings.h"

const char* KSExcelOutputSettings::thousandSeparatorForIndex(int32_t index)
{
    switch (index) {
    case 0:
        return "";
    case 1:
        return ",";
    case 2:
        return ".";
    case 3:
        return " ";
    case 4:
        return "'";
    // Any other index, negatives included, gets a comma, the same as index 1.
    default:
        return ",";
    }
}
