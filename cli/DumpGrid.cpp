/*
 * Runs the converter's page analysis on each selected page without writing a workbook, then prints
 * the sheet it lays out as tab-separated text. `runDumpGrid` opens the document through
 * DumpDocument and hands each readable page to `printPage`. That function scans the page into a
 * KSExcelPage, has the sheet assembler build rows and merged ranges, gathers the cells into a
 * row/column map and prints the map. Each page is released after it is printed.
 */
#include "DumpGrid.h"

#include "DumpDocument.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <Page.h>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelCell.h"
#include "analysis/KSExcelMergedCell.h"
#include "analysis/KSExcelPDFPageParser.h"
#include "analysis/KSExcelPage.h"
#include "analysis/KSExcelRow.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelStringItem.h"
#include "engine/KSExcelPDFExporter.h"
#include "excel/KSExcelSharedStrings.h"
#include "excel/KSExcelSheetAssembler.h"
#include "pdfscan/XPDFDocument.h"
#include "pdfscan/XPDFScanner.h"

namespace
{
// The cell's text as it stands on the page: its runs' texts joined, with tabs and line ends
// made blanks so that the grid stays one line per row.
// The cell's text as the workbook stores it, with the blank put between runs that stand
// apart, so that the grid shows what the converter writes.
std::string cellText(KSExcelCell* cell)
{
    std::string text = KSExcelSharedStrings::storedText(cell->stringItem());
    // Only tab, LF and CR are turned into blanks; other control bytes pass through unchanged.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

// Scans and lays out one page the way the converter does, without a workbook.
void printPage(Page* page, int32_t pageNumber, FILE* out)
{
    KSAutoReleasePoolScope pool;
    // Uses the exporter's own rotation normalisation and page box; a page without a media box gets
    // the box built from zeros.
    const int32_t rotation = KSExcelPDFExporter::normalizedRotation(page->getRotate());
    const PDFRectangle* media = page->getMediaBox();
    const KSRect box =
        media ? KSExcelPDFExporter::pageBox(media->x1, media->y1, media->x2, media->y2, rotation)
              : KSExcelPDFExporter::pageBox(0, 0, 0, 0, rotation);
    auto sheetPage = ksMake<KSExcelPage>(pageNumber, nullptr);
    KSExcelPDFPageParser parser(nullptr, nullptr);
    // The scanning flag and the parser's link to the scanner cover only the scan itself. The link
    // is cleared before the scanner goes out of scope, and `finishPage` runs only after that.
    sheetPage->setScanning(true);
    parser.beginPage(sheetPage.get(), box, rotation);
    {
        // No work folder: pictures are not written.
        auto noFolder = ksMake<KSString>();
        XPDFScanner scanner(&parser, noFolder.get(), nullptr);
        parser.setScanner(&scanner);
        scanner.scanPageAtIndex(page, pageNumber, false, true);
        parser.setScanner(nullptr);
    }
    sheetPage->setScanning(false);
    parser.finishPage();
    // Assembles the sheet with default-constructed options and no third argument, filling `rows()`
    // and `mergedCells()` of `sheetPage`.
    KSExcelSheetAssembler::createPageSheet(sheetPage.get(), ExcelOptions(), nullptr);

    // (row, column) -> text
    std::map<int32_t, std::map<int32_t, std::string>> grid;
    int32_t lastRow = 0;
    int32_t lastColumn = 0;
    KSArray* rows = sheetPage->rows();
    // A null row array yields a page of 0 rows and 0 columns.
    for (int32_t r = 0; rows && r < rows->count(); ++r) {
        auto* row = static_cast<KSExcelRow*>(rows->objectAtIndex(r));
        KSArray* cells = row->cells();
        for (int32_t c = 0; c < cells->count(); ++c) {
            auto* cell = static_cast<KSExcelCell*>(cells->objectAtIndex(c));
            KSExcelStringItem* item = cell->stringItem();
            // Cells without a string item, or with a column below 1, are left out. A later cell in
            // the same row and column overwrites an earlier one.
            const int32_t column = item ? item->column() : 0;
            if (column < 1) {
                continue;
            }
            grid[row->number()][column] = cellText(cell);
            // The totals are maxima over the cells kept, so the header's counts ignore any cell
            // that was skipped.
            lastRow = std::max(lastRow, row->number());
            lastColumn = std::max(lastColumn, column);
        }
    }
    std::fprintf(out, "# page %d: %d rows, %d columns\n", pageNumber, lastRow, lastColumn);
    // Rows are printed from 1 to the last row. A missing row prints an empty line, and each row
    // stops at its own last column, so no trailing tabs appear. Cells in columns 1 and 3 print as
    // "A\t\tC".
    for (int32_t r = 1; r <= lastRow; ++r) {
        std::string line;
        const auto found = grid.find(r);
        if (found != grid.end()) {
            // Never empty: a row entry is created only together with one of its columns.
            const int32_t last = found->second.rbegin()->first;
            for (int32_t c = 1; c <= last; ++c) {
                if (c > 1) {
                    line += '\t';
                }
                const auto cell = found->second.find(c);
                if (cell != found->second.end()) {
                    line += cell->second;
                }
            }
        }
        std::fprintf(out, "%s\n", line.c_str());
    }
    KSArray* merged = sheetPage->mergedCells();
    for (int32_t i = 0; merged && i < merged->count(); ++i) {
        auto* range = static_cast<KSExcelMergedCell*>(merged->objectAtIndex(i));
        std::fprintf(out, "# merged %s\n", range->refText()->cString());
    }
}
} // namespace

int runDumpGrid(int argc, char** argv, FILE* out, FILE* err)
{
    KSAutoReleasePoolScope pool;
    DumpArguments arguments;
    DumpDocument dump;
    if (int status =
            dump.open(argc, argv, arguments,
                      "tablewright --dump-grid [--pages RANGE] [--password TEXT] FILE.pdf", err)) {
        return status;
    }
    for (int32_t pageNumber : dump.pages()) {
        Page* page = dump.document()->pageAtIndex(pageNumber);
        // An unreadable page is reported and skipped, and the run still returns 0.
        if (!page || !page->isOk()) {
            std::fprintf(err, "tablewright: %s: cannot read page %d\n", arguments.file, pageNumber);
            continue;
        }
        printPage(page, pageNumber, out);
        dump.document()->releasePageAtIndex(pageNumber);
    }
    return 0;
}
