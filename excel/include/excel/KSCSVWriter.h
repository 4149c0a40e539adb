// KSCSVWriter: writes sheets as CSV files: tab-separated UTF-16LE text with a byte-order
// mark and CR LF line ends, the form spreadsheet programs open directly.
//
// Columns are placed by counting tabs, so a cell lands in the same column as in the page
// layout; every row number up to the last one gets a line, empty or not.
//
//   if (!KSCSVWriter::writeCSV(page)) { /* "Sheet <n>.csv" missing or incomplete */ }
#pragma once

#include <string>

class KSArray;
class KSExcelPage;
class KSString;

class KSCSVWriter
{
public:
    // The text of one CSV file (UTF-8, line feeds) from string items (KSExcelStringItem),
    // each placed by its row and column. Rows 1 to the largest row number each give one
    // line; within a row the items are ordered by column (items of one column keep their
    // order) and separated by as many tabs as their columns are apart. A cell's text is its
    // runs' texts joined without separator; a text holding a line feed, carriage return,
    // tab, semicolon, comma or double quote is enclosed in double quotes with every double
    // quote doubled. Autoreleased; empty for no items.
    static KSString* csvTextFromStringItems(const KSArray* items);

    // Every string item of the page's cells, row by row (autoreleased array).
    static KSArray* stringItemsOfRows(const KSArray* rows);

    // Writes the page as "<folderPath>/Sheet <pageIndex>.csv" (a page without items gives a
    // file holding only the byte-order mark). False, with *error naming the file when error
    // is given and empty, when the page has no folder or the file could not be written
    // completely.
    static bool writeCSV(const KSExcelPage* page, std::string* error = nullptr);

    // Writes the UTF-8 text as UTF-16LE with the byte-order mark FF FE, every line feed as
    // CR LF, replacing any file at the path (never through a symbolic link). Invalid UTF-8
    // bytes become U+FFFD. False, with *error naming the file when error is given and
    // empty, when the file could not be written completely.
    static bool writeUTF16File(const KSString* text, const char* path,
                               std::string* error = nullptr);
};
