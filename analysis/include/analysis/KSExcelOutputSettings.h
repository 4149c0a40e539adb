// Excel output settings: the process-wide record that page analysis and workbook output
// read while a job runs.
//
// The application installs it before each job; it does not change while the job runs, and
// every worker thread may read it at any time. Readers get copies, so a later install never
// pulls data from under a reader. Before the first install the thousands-separator text is
// "," and there are no options (readers then see the defaults of ExcelOptions).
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

class KSExcelOutputSettings
{
public:
    enum FormatStyle : int32_t
    {
        KeepFormatting = 0,
        RetainDataStructure = 1,
        UniformFormatting = 2,
    };

    // Replaces the record: the separator text and the options are copied (null options:
    // none installed). Call before a job starts, never while one runs.
    static void install(const char* thousandSeparator, const ExcelOptions* options);
    // Back to the state before the first install: "," and no options.
    static void reset();

    // The thousands-separator text: "" for automatic detection, ",", ".", " " or "'".
    static std::string thousandSeparator();
    // The separator text for a stored separator index: 0 "", 1 ",", 2 ".", 3 " ", 4 "'";
    // any other index ",".
    static const char* thousandSeparatorForIndex(int32_t index);

    // True once options have been installed.
    static bool hasOptions();
    // A copy of the installed options, or default ExcelOptions when there are none.
    static ExcelOptions options();
    // options().formatStyle: 0 when no options are installed.
    static int32_t formatStyle();
    // True when both colour-keeping flags are set, so light colours are not darkened.
    static bool keepsColors();
};
