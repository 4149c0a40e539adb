// KSExcelSheetAssembler: turns one scanned page into the sheet the worksheet writer writes.
//
// createPageSheet lays out the page's runs (KSExcelLayout), gathers the runs of each
// (row, column) into a string item and a cell, derives merged ranges from the runs'
// spans, sizes rows and columns from their cells' frames, aligns each column's cells,
// makes a numeric cell of every one-run cell whose text is a number and a shared-string
// cell of every other, and asks the workbook's style table for each cell's format:
//
//   page->setScanning(false);
//   KSExcelSheetAssembler::createPageSheet(page, options, document);   // document may be null
//   document->writePage(page);               // rows(), columns(), mergedCells()
//
// The assembly lives in the workbook library because it needs the document's style table
// and shared strings, which the page model cannot reach (the analysis library does not
// link the workbook library); the layout itself stays in analysis.
//
// The job's Excel options steer it: format style 0 keeps the page's formatting (row and
// column numbers as laid out, so an empty row leaves a gap), 1 and 2 renumber rows and
// columns without gaps (2 also makes every cell a text cell).
//
// Merged ranges never hide data: a range that would cover the cell of another string item
// is dropped, and with format styles 1 and 2 the ranges follow the renumbered rows and
// columns (a range that then covers a single cell is dropped).
//
// Thread safety: one page is assembled by one thread; several pages may be assembled at
// once against one document (its style table and shared strings lock themselves). A text
// cell's item is styled before it is handed to the shared strings, after which another
// thread's flush may write it. Call with an autorelease pool pushed: number recognition
// autoreleases temporaries.
#pragma once

#include <cstdint>

#include "analysis/KSExcelOutputSettings.h"

class KSArray;
class KSExcelDocument;
class KSExcelPage;

class KSExcelSheetAssembler
{
public:
    // Lays out the page and replaces its rows, columns and merged ranges with the sheet
    // built from its runs. A page without runs, or whose items are all blank, gets no rows,
    // columns or ranges. The document gives the style table and the shared strings; without
    // one, cells get their types, number values and alignments but no styles (-1) and text
    // cells no shared-string index ("-1"). A null page does nothing.
    static void createPageSheet(KSExcelPage* page, const ExcelOptions& options,
                                KSExcelDocument* document);

    // The page's runs gathered by (row, column) into string items (KSExcelStringItem), in
    // the order their first runs appear in allRunTextArray; each item's runs keep that
    // order. Items whose runs are all blank (non-empty texts of white space only) are left
    // out; an item with an empty text stays. Autoreleased; empty for a null page.
    static KSArray* stringItems(const KSExcelPage* page);

    // A copy of the merged ranges (KSExcelMergedCell) from which ranges are removed until
    // no two share a cell: each time the range that shares cells with the most others goes,
    // the first in list order on a tie. The kept ranges keep their order. Autoreleased;
    // null gives an empty array.
    static KSArray* removeIntersectingMergedCells(const KSArray* ranges);
};
