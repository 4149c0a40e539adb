// KSExcelAIOSWriter: the merged sheet, when all pages of a document go into one sheet.
//
// The document hands it every finished page strictly in page order. By row, each page's
// rows are stacked below the rows already held; by column, each page's columns are placed
// right of the columns already held and rows of the same number are joined. Row, column
// and range numbers are shifted in place: the page's columns, rows, cells, string items
// and merged ranges are taken over by reference. At the finish step the writer writes the
// single worksheet xl/worksheets/sheet1.xml or the single file "Sheet 1.csv".
//
// Rows and columns are kept in ascending order of their numbers, and every number is held
// once, as spreadsheet programs require. Only the thread that holds the document's lock
// adds pages; writing happens after all workers have stopped.
#pragma once

#include <cstdint>
#include <string>

#include "KSFoundation/KSObject.h"

class KSArray;
class KSExcelColumn;
class KSExcelPage;
class KSExcelRow;
class KSString;

class KSExcelAIOSWriter : public KSObject
{
public:
    // Most columns and rows a sheet holds.
    static constexpr int32_t kMaxColumns = 16384;
    static constexpr int32_t kMaxRows = 1048576;

    // `sheetPath`: the work folder followed by "/xl/worksheets/sheet1.xml" or
    // "/Sheet 1.csv" (a copy is kept).
    // `formatStyle`: the job's (KSExcelOutputSettings::FormatStyle), for the rows' heights.
    explicit KSExcelAIOSWriter(const KSString* sheetPath, int32_t formatStyle = 0);
    ~KSExcelAIOSWriter() override;

    // The file written at the finish step (borrowed, never null).
    KSString* sheetPath() const { return sheetPath_; }
    // Columns (KSExcelColumn), rows (KSExcelRow) and merged ranges (KSExcelMergedCell) of
    // the merged sheet (borrowed, never null); columns and rows ascending by number.
    KSArray* columns() const { return columns_; }
    KSArray* rows() const { return rows_; }
    KSArray* mergedCells() const { return mergedCells_; }

    // Stacks the page below the rows held: its rows, their string items and its merged
    // ranges move down by the highest row number held (so numbers never repeat, even when
    // earlier pages skip row numbers). A column already held keeps the larger width; other
    // columns are added. False, with *error set when error is given and empty, and nothing
    // changed, when the sheet would pass kMaxRows.
    bool addPageByRow(KSExcelPage* page, std::string* error = nullptr);

    // Places the page right of the columns held: its columns, their string items and its
    // merged ranges move right by the highest column number held. A row already held keeps
    // the larger height and takes the page row's cells after its own; other rows are added
    // in order of their numbers. False, with *error set when error is given and empty, and
    // nothing changed, when the sheet would pass kMaxColumns.
    bool addPageByColumn(KSExcelPage* page, std::string* error = nullptr);

    // Writes the merged worksheet at the sheet path (creating its folder): the page
    // worksheet layout with <cols> whenever there are columns and all page margins 0.
    // False, with *error naming the file when error is given and empty, when it could not
    // be written completely.
    bool writeSheetXML(std::string* error = nullptr);

    // Writes the merged CSV file at the sheet path (creating its folder). Pages without any
    // item give no file (and true). False, with *error naming the file when error is given
    // and empty, when it could not be written completely.
    bool writeCSV(std::string* error = nullptr);

    const char* staticClassName() const override { return "KSExcelAIOSWriter"; }

private:
    int32_t formatStyle_ = 0;
    // Notes the numbers of rows and columns as they join the sheet.
    void noteRow(const KSExcelRow* row);
    void noteColumn(const KSExcelColumn* column);

    KSString* sheetPath_ = nullptr;
    KSArray* columns_ = nullptr;
    KSArray* rows_ = nullptr;
    KSArray* mergedCells_ = nullptr;
    // The highest row and column numbers held, kept as they join: a document of a thousand
    // pages would otherwise walk every row held for each page it adds.
    int32_t highestRow_ = 0;
    int32_t highestColumn_ = 0;
};
