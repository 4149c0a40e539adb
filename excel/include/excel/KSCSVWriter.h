// KSCSVWriter: writes sheets as text files, in one of two forms:
//
// - CSV: comma-separated UTF-8 with a byte-order mark (so spreadsheet programs take it for
//   UTF-8), quoted as RFC 4180 says (a cell holding a comma, a double quote or a line break
//   is enclosed in double quotes, every double quote doubled), CR LF line ends; the form
//   spreadsheet programs and data tools (pandas) read.
// - Unicode text: tab-separated UTF-16LE with a byte-order mark and CR LF line ends.
//
// Columns are placed by counting separators, so a cell lands in the same column as in the
// page layout; every row number up to the last one gets a line, empty or not. A cell holds
// the same text as the workbook's cell (KSExcelSharedStrings::storedText).
//
//   if (!KSCSVWriter::writeCSV(page, KSTextSheetFormat::csv())) { /* incomplete */ }
#pragma once

#include <string>

class KSArray;
class KSExcelPage;
class KSString;

// One of the two text forms of a sheet.
struct KSTextSheetFormat
{
    // ',' for CSV, '\t' for Unicode text.
    char separator;
    // UTF-16LE (else UTF-8); both with a byte-order mark.
    bool utf16;
    // The extension of the sheet files and of the folder that holds them: "csv" or "txt".
    const char* extension;

    static const KSTextSheetFormat& csv();
    static const KSTextSheetFormat& unicodeText();
    // The form for an output extension ("csv", "txt"), or null for another one.
    static const KSTextSheetFormat* forExtension(const std::string& extension);
};

class KSCSVWriter
{
public:
    // The text of one sheet file (UTF-8, line feeds) from string items (KSExcelStringItem),
    // each placed by its row and column. Rows 1 to the largest row number each give one
    // line; within a row the items are ordered by column (items of one column keep their
    // order) and separated by as many separators as their columns are apart. A cell text
    // that needs it is enclosed in double quotes (see the top of this file; Unicode text
    // also quotes a text holding a tab, a semicolon or a comma). Autoreleased; empty for no
    // items.
    static KSString* csvTextFromStringItems(const KSArray* items,
                                            const KSTextSheetFormat& format);

    // Every string item of the page's cells, row by row (autoreleased array).
    static KSArray* stringItemsOfRows(const KSArray* rows);

    // Writes the page as "<folderPath>/Sheet <pageIndex>.<extension>" (a page without items
    // gives a file holding only the byte-order mark). False, with *error naming the file
    // when error is given and empty, when the page has no folder or the file could not be
    // written completely.
    static bool writeCSV(const KSExcelPage* page, const KSTextSheetFormat& format,
                         std::string* error = nullptr);

    // Writes the UTF-8 text in the form's encoding with its byte-order mark, every line
    // feed as CR LF, replacing any file at the path (never through a symbolic link). Invalid
    // UTF-8 bytes become U+FFFD. False, with *error naming the file when error is given and
    // empty, when the file could not be written completely.
    static bool writeSheetFile(const KSString* text, const char* path,
                               const KSTextSheetFormat& format, std::string* error = nullptr);
};
