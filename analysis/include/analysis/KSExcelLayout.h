// KSExcelLayout: row and column layout of one page's runs of text.
//
// layoutAllRunTexts gives every run of a page's allRunTextArray a 1-based row and column
// and the number of further rows and columns its box reaches into (rowSpan, columnSpan),
// from the geometry of the runs alone. On the way it removes runs drawn twice at the same
// place, joins runs that overlap on one line and lines stacked in one column, leaves the
// runs in a fixed order (by left, then top) and fills allTempRowArray with the band tree
// it cut the page into. Sheet assembly builds cells, rows, columns and merged ranges from
// the result.
//
//   page->setScanning(false);
//   KSExcelLayout::layoutAllRunTexts(page, options.overlapTextMode);
//   for each run of page->allRunTextArray(): run->row(), run->column(), run->rowSpan() ...
//
// Runs are joined or taken as copies only when of the same style, as run-text collection
// decides it (KSExcelPDFPageParser::isSameStyle and isSameStyleIgnoringName).
//
// Layout never fails: a page without runs passes through unchanged, and coordinates of any
// size (a glyph at x = 1e9) are laid out in time that grows with the number of runs (about
// n log n on real pages), not with the distances between them. Runs merged away are released by the
// page; runs built by merging are new objects owned by the page's arrays.
//
// Thread safety: a page is laid out by one thread; different pages may be laid out at
// the same time. The Excel output settings are only read.
#pragma once

#include <cstdint>

class KSExcelPage;

class KSExcelLayout
{
public:
    // How runs that overlap on one line are joined (the overlap-text setting).
    enum OverlapTextMode : int32_t
    {
        OverlapAutomatic = 0,        // joined when the gap is above -3 and below 2 points
        OverlapMergeIntoOneCell = 1, // joined when the gap is below 3 points
        OverlapSplitIntoCells = 2,   // joined when the gap is above -2 and below 2 points
    };

    // Lays out the page with the given mode (values other than 1 and 2 act as 0). Replaces
    // the contents of allRunTextArray and allTempRowArray. A null page does nothing.
    static void layoutAllRunTexts(KSExcelPage* page, int32_t overlapTextMode);

    // --- Steps of layoutAllRunTexts, usable alone (tests, diagnostics). Each reads and
    // writes the page's arrays as layoutAllRunTexts leaves them for the next step. ---

    // Removes runs drawn twice: of the runs with the same text bytes and style whose left
    // edges lie within 1.5 and baselines within 1.0 of the first such run, only the one
    // drawn last stays. The others are removed from allRunTextArray.
    static void removeDuplicateRuns(KSExcelPage* page);
    // Numbers the rows of every run from the band tree in allTempRowArray: top-level row
    // bands follow one another downward, column bands inside a row band start at the same
    // row, the row bands inside a column band follow one another. Rows count from 1.
    static void calculateRowNumbers(KSExcelPage* page);
    // Sets each run's columnKey to the ceiling of its left edge, numbers the distinct keys
    // from 1 left to right (keys one apart at a whole-number smallest left edge share the
    // first column), then merges overlapping columns (mergeOverlappingColumns).
    static void repairColumnNumbers(KSExcelPage* page);
    // Merges neighbouring columns whose extents overlap, unless both hold several runs and
    // share a row; columns are then renumbered 1, 2, 3, ... without gaps.
    static void mergeOverlappingColumns(KSExcelPage* page);
    // Sets rowSpan and columnSpan: a run spans the following rows whose tops its bottom
    // passes and the following columns whose left edges its right edge passes, as long as
    // the cells there are empty (a blank run does not occupy a cell for a column span). A
    // blank run gets columnSpan + 1 and nothing else.
    static void calculateSpans(KSExcelPage* page);
    // Puts the runs of each cell holding right-to-left text in reading order: lines top to
    // bottom, each line's runs from the right.
    static void orderRightToLeftCells(KSExcelPage* page);
};
