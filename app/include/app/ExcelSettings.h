// The values of the Excel settings dialog as stored in Settings.xml (see AppSettings).
#pragma once

#include <cstdint>

// Defaults are the values of a settings file that has none of the elements.
struct ExcelSettings
{
    // "isOpenFileAfterConversion": open each output file after a successful job.
    bool openFileAfterConversion = true;
    // "Options-Excel"/"m_formatStyle": 0 keep the formatting, 1 retain the data structure.
    int32_t formatStyle = 0;
    // "m_thousandSeparator": 0 automatic detection, 1 comma, 2 dot, 3 blank, 4 apostrophe.
    int32_t thousandSeparator = 0;
    // "m_overlapText": 0 automatic, 1 merge into one cell, 2 split into multiple cells.
    int32_t overlapText = 0;
    // "m_creatSheets": 0 one sheet per page, 1 all pages on one sheet by row, 2 by column.
    int32_t createSheets = 0;
};
