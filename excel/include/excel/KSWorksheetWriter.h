// KSWorksheetWriter: writes a laid-out page as its worksheet part
// xl/worksheets/sheet<pageIndex>.xml, and the XML of each sheet object (column, row, cell,
// merged ranges) for writers that assemble a worksheet of their own.
//
// The format style of the output settings steers the result: with 0 (keep the page's
// formatting) the columns get their widths and the rows their heights from the page; with
// 1 or 2 no <cols> element is written and every row is 13.5 high.
//
//   if (!KSWorksheetWriter::writeSheetXML(page, options.formatStyle)) { /* incomplete */ }
#pragma once

#include "KSFoundation/KSObject.h"

class KSArray;
class KSExcelCell;
class KSExcelColumn;
class KSExcelPage;
class KSExcelRow;
class KSXMLFileWriter;

class KSWorksheetWriter
{
public:
    // SpreadsheetML main namespace and the office-document relationships namespace.
    static const char* const kMainNamespace;
    static const char* const kRelationshipsNamespace;

    // Writes the page's worksheet below its folderPath (creating xl/worksheets), rows as
    // high as the page's with format style 0 (KSExcelOutputSettings::KeepFormatting). Returns
    // false when the page has no folder path or the part could not be written completely,
    // with the system's reason (errno) in *errorNumber when one is known.
    static bool writeSheetXML(const KSExcelPage* page, int32_t formatStyle,
                              int* errorNumber = nullptr);

    // <cols> with one <col> per column (nothing for an empty or null array).
    static void writeColumns(KSXMLFileWriter* writer, const KSArray* columns);
    // <col min max bestFit customWidth width>, width = frame width / 5.5 + 1.
    static void writeColumn(KSXMLFileWriter* writer, const KSExcelColumn* column);
    // <row r spans ht customHeight> with its cells; ht is frame height x 1.2 with format
    // style 0, else 13.5.
    static void writeRow(KSXMLFileWriter* writer, const KSExcelRow* row, int32_t formatStyle);
    // <c r s t> with <v> when the cell has a value. A cell without a string item is skipped.
    static void writeCell(KSXMLFileWriter* writer, const KSExcelCell* cell);
    // <mergeCells> with one <mergeCell ref> per range (nothing for an empty or null array).
    static void writeMergeCells(KSXMLFileWriter* writer, const KSArray* mergedCells);
};
