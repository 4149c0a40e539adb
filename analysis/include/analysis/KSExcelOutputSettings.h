// Excel output settings: the options of one job's spreadsheet output. They travel with the
// job (ConversionOptions) into page analysis, the workbook document, its styles and
// writers; each job has its own.
#pragma once

#include <cstdint>
#include <string>

// The user's choices for the spreadsheet output of one job.
struct ExcelOptions
{
    // 0 keep the page's formatting, 1 retain the data structure, 2 uniform formatting
    // (Arial, size 10, neither bold nor italic).
    int32_t formatStyle = 0;
    // 0 automatic detection, 1 comma, 2 dot, 3 blank, 4 apostrophe.
    int32_t thousandSeparatorIndex = 0;
    // All pages go into one sheet, by row (else by column).
    bool mergeIntoOneSheet = false;
    bool mergeByRow = false;
    // Numbers, percentages and currency amounts are recognised; always true.
    bool recogniseNumbers = true;
    // Runs overlapping on one line: 0 automatic, 1 merge into one cell, 2 split into
    // multiple cells.
    int32_t overlapTextMode = 0;
    // Two colour-keeping flags; only when both are set are light text colours written as
    // they are instead of darkened. Nothing in the program sets them.
    bool keepColor1 = false;
    bool keepColor2 = false;
};

// Names for the values of ExcelOptions.
class KSExcelOutputSettings
{
public:
    enum FormatStyle : int32_t
    {
        KeepFormatting = 0,
        RetainDataStructure = 1,
        UniformFormatting = 2,
    };

    // The separator text for a stored separator index: 0 "", 1 ",", 2 ".", 3 " ", 4 "'";
    // any other index ",".
    static const char* thousandSeparatorForIndex(int32_t index);
};

// The thousands-separator text of the options: "" for automatic detection, ",", ".", " "
// or "'".
inline const char* thousandSeparatorOf(const ExcelOptions& options)
{
    return KSExcelOutputSettings::thousandSeparatorForIndex(options.thousandSeparatorIndex);
}

// True when both colour-keeping flags are set, so light colours are not darkened.
inline bool keepsColors(const ExcelOptions& options)
{
    return options.keepColor1 && options.keepColor2;
}
