/*
 * Writes one analysed page as the worksheet part xl/worksheets/sheet<pageIndex>.xml under the
 * page's folder. writeSheetXML writes, in this order, the sheet view, the format defaults, the
 * columns (only when formatting is kept), the rows with their cells, the merged ranges and the
 * page margins. Rows go through writeRowWithStyle and cells through writeCell. writeCell first
 * tries writeCellBytes, which puts a whole cell into the XML writer's buffer in one step. It falls
 * back to the element calls when a text is too long or the buffer gives no room. Cell references
 * are built in a fixed char buffer rather than as strings.
 */
#include "excel/KSWorksheetWriter.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "KSFoundation/KSXMLBytes.h"
#include "KSFoundation/KSXMLFileWriter.h"
#include "analysis/KSExcelCell.h"
#include "analysis/KSExcelColumn.h"
#include "analysis/KSExcelMergedCell.h"
#include "analysis/KSExcelOutputSettings.h"
#include "analysis/KSExcelPage.h"
#include "analysis/KSExcelPoint.h"
#include "analysis/KSExcelRow.h"
#include "analysis/KSExcelStringItem.h"

const char* const KSWorksheetWriter::kMainNamespace =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const KSWorksheetWriter::kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

namespace
{
// Rows are written this high (points) when the page's own heights are not kept.
const char* const kUniformRowHeight = "13.5";

bool keepsFormatting(int32_t formatStyle)
{
    // Any style other than KeepFormatting drops the column widths and the page's own row heights.
    return formatStyle == KSExcelOutputSettings::KeepFormatting;
}

// Room for the longest reference: seven column letters (int32 columns) and an int32 row.
constexpr size_t kReferenceSize = 24;

// Writes the reference of a cell (column letters, then the row number, as
// KSExcelPoint::cellReference gives it) into `out`, without building strings: a sheet has
// one reference per cell. Returns its length.
size_t formatCellReference(char (&out)[kReferenceSize], int32_t row, int32_t column)
{
    // Bijective base 26: there is no zero digit, so take one off before each division.
    char letters[8];
    // Digits fill letters from the end, and position ends at the first letter. For example, column
    // 28 gives n 27, letter B and n 1, then n 0 and letter A, so AB. Column 26 gives Z alone, and
    // a column of 0 or less gives no letters.
    size_t position = sizeof letters;
    int64_t n = column;
    while (n > 0 && position > 0) {
        n -= 1;
        letters[--position] = char('A' + n % 26);
        n /= 26;
    }
    const size_t letterCount = sizeof letters - position;
    std::memcpy(out, letters + position, letterCount);
    // to_chars writes the row after the letters with no terminator. At most 7 letters plus 11
    // characters of an int32 fit in 24 bytes, which leaves room for the '\0' that writeCell adds.
    const std::to_chars_result end = std::to_chars(out + letterCount, out + kReferenceSize, row);
    return static_cast<size_t>(end.ptr - out);
}

void writeRowWithStyle(KSXMLFileWriter* writer, const KSExcelRow* row, bool keepFormatting)
{
    writer->writeStartElement(nullptr, "row");
    writer->writeAttributeInt("r", row->number());
    writer->writeAttribute(nullptr, "spans", row->spans());
    if (keepFormatting) {
        // Heights are scaled by 1.2, so a 15-point row frame gives 18.
        writer->writeAttributeDouble("ht", double(row->frame().size.height) * 1.2, 2);
    } else {
        writer->writeAttribute(nullptr, "ht", kUniformRowHeight);
    }
    // customHeight is written as 1 for any nonzero value the row holds, and as 0 otherwise.
    writer->writeAttributeInt("customHeight", row->customHeight() != 0 ? 1 : 0);
    KSArray* cells = row->cells();
    // Cells are written in the row's array order; writeCell skips those without a string item.
    for (int32_t i = 0; i < cells->count(); ++i) {
        KSWorksheetWriter::writeCell(writer, cells->objectAtIndexAs<KSExcelCell>(i));
    }
    writer->writeEndElement();
}
} // namespace

bool KSWorksheetWriter::writeSheetXML(const KSExcelPage* page, int32_t formatStyle,
                                      int* errorNumber)
{
    // A page without a folder path returns false before anything is written, and *errorNumber is
    // left as it is.
    if (!page || !page->folderPath() || page->folderPath()->length() == 0) {
        return false;
    }
    const std::string folder = page->folderPath()->stdString() + "/xl/worksheets";
    // A folder that cannot be made also returns false, again without setting errorNumber.
    if (!ensureDirectory(folder.c_str())) {
        return false;
    }
    // The file name uses the page index as it is, so page 2 writes sheet2.xml.
    const std::string path = folder + "/sheet" + std::to_string(page->pageIndex()) + ".xml";
    auto writer = ksMake<KSXMLFileWriter>(path.c_str());
    const bool keepFormatting = keepsFormatting(formatStyle);

    // The r prefix is bound before the document starts, so attributes in the relationships
    // namespace use it.
    writer->setPrefix("r", kRelationshipsNamespace);
    writer->writeStartDocument();
    writer->writeStartElement(nullptr, "worksheet");
    writer->writeAttribute(nullptr, "xmlns", kMainNamespace);

    writer->writeStartElement(nullptr, "sheetViews");
    writer->writeStartElement(nullptr, "sheetView");
    // Only the first sheet is selected: several selected tabs would open the workbook with
    // its sheets grouped, and typing into one would change them all.
    if (page->pageIndex() <= 1) {
        writer->writeAttribute(nullptr, "tabSelected", "1");
    }
    writer->writeAttribute(nullptr, "workbookViewId", "0");
    writer->writeStartElement(nullptr, "selection");
    writer->writeAttribute(nullptr, "activeCell", "A1");
    writer->writeAttribute(nullptr, "sqref", "A1");
    writer->writeEndElement();
    writer->writeEndElement();
    writer->writeEndElement();

    writer->writeStartElement(nullptr, "sheetFormatPr");
    // These fixed defaults apply to the rows and columns the sheet does not list.
    writer->writeAttribute(nullptr, "defaultRowHeight", "18.000000");
    writer->writeAttribute(nullptr, "defaultColWidth", "15.000000");
    writer->writeEndElement();

    if (keepFormatting) {
        // Without kept formatting, no cols element is written, and every column takes
        // defaultColWidth.
        writeColumns(writer.get(), page->columns());
    }

    writer->writeStartElement(nullptr, "sheetData");
    KSArray* rows = page->rows();
    for (int32_t i = 0; i < rows->count(); ++i) {
        writeRowWithStyle(writer.get(), rows->objectAtIndexAs<KSExcelRow>(i), keepFormatting);
    }
    writer->writeEndElement();

    // Merged ranges follow sheetData, and writeMergeCells writes nothing when there are none.
    writeMergeCells(writer.get(), page->mergedCells());

    const KSExcelPageMargins& margins = page->pageMargins();
    writer->writeStartElement(nullptr, "pageMargins");
    writer->writeAttributeDouble("left", double(margins.left), 0);
    writer->writeAttributeDouble("right", double(margins.right), 0);
    writer->writeAttributeDouble("top", double(margins.top), 0);
    writer->writeAttributeDouble("bottom", double(margins.bottom), 0);
    writer->writeAttributeDouble("header", double(margins.header), 0);
    writer->writeAttributeDouble("footer", double(margins.footer), 0);
    writer->writeEndElement();

    writer->writeEndElement();
    // The result of writeEndDocument is returned. On failure, the writer's failure errno is passed
    // out when errorNumber is given.
    const bool written = writer->writeEndDocument();
    if (!written && errorNumber) {
        *errorNumber = writer->failureErrorNumber();
    }
    return written;
}

void KSWorksheetWriter::writeColumns(KSXMLFileWriter* writer, const KSArray* columns)
{
    if (!writer || !columns || columns->count() == 0) {
        return;
    }
    writer->writeStartElement(nullptr, "cols");
    for (int32_t i = 0; i < columns->count(); ++i) {
        writeColumn(writer, columns->objectAtIndexAs<KSExcelColumn>(i));
    }
    writer->writeEndElement();
}

void KSWorksheetWriter::writeColumn(KSXMLFileWriter* writer, const KSExcelColumn* column)
{
    if (!writer || !column) {
        return;
    }
    writer->writeStartElement(nullptr, "col");
    // min and max are the same number, so each column is written as its own one-column range.
    writer->writeAttributeInt("min", column->number());
    writer->writeAttributeInt("max", column->number());
    writer->writeAttribute(nullptr, "bestFit", "1");
    writer->writeAttributeInt("customWidth", column->customWidth() != 0 ? 1 : 0);
    // About 5.5 points per character of the default font, plus one for the cell padding.
    writer->writeAttributeDouble("width", double(column->frame().size.width) / 5.5 + 1.0, 2);
    writer->writeEndElement();
}

void KSWorksheetWriter::writeRow(KSXMLFileWriter* writer, const KSExcelRow* row,
                                 int32_t formatStyle)
{
    if (!writer || !row) {
        return;
    }
    // Gives the same row output as writeSheetXML, for callers that write rows themselves; null
    // arguments are ignored.
    writeRowWithStyle(writer, row, keepsFormatting(formatStyle));
}

namespace
{
// Texts of a cell's type or value longer than this go through the element calls; a cell
// written as bytes must fit the XML writer's buffer.
constexpr size_t kLongestBytesText = 4096;

// The cell as bytes: `<c r s t>` with `<v>` on the next line, or `<c r s t/>`, as the
// element calls write it. False when it is left to them.
bool writeCellBytes(KSXMLFileWriter* writer, const KSExcelCell* cell, const char* reference,
                    size_t referenceLength, bool hasValue)
{
    using namespace KSXMLBytes;
    const KSString* type = cell->type();
    // A type with no text counts as zero length. Either text over 4096 bytes leaves the cell to
    // the element calls.
    const size_t typeLength = type->cString() ? size_t(type->length()) : 0;
    const size_t valueLength = hasValue ? size_t(cell->value()->length()) : 0;
    if (typeLength > kLongestBytesText || valueLength > kLongestBytesText) {
        return false;
    }
    const size_t levels = size_t(writer->depth());
    // Room for three newline-and-indent runs, the reference, the style number, the type and value
    // at their escaped worst, 40 bytes of fixed markup and the helpers' copy slack.
    const size_t needed = 3 * (levels + 2) + referenceLength + kIntegerRoom +
                          escapedRoom(typeLength) + escapedRoom(valueLength) + 40 + kCopySlack;
    // A null buffer means the writer cannot take bytes now, and the caller falls back to the
    // element calls.
    char* out = writer->beginChildBytes(needed);
    if (!out) {
        return false;
    }
    out = putNewlineAndIndent(out, levels);
    out = putLiteral(out, "<c r=\"");
    out = put(out, reference, referenceLength);
    // A style index of -1 means none, so the s attribute is left out, as in writeCell's fallback.
    if (cell->styleIndex() != -1) {
        out = putLiteral(out, "\" s=\"");
        out = putInteger(out, cell->styleIndex());
    }
    out = putLiteral(out, "\" t=\"");
    out = putEscaped(out, type->cString(), typeLength);
    // With a value, the output is <c r="B3" s="2" t="s">, then <v>…</v> one level deeper, then
    // </c> back at the cell's level. Without a value, it is <c r="B3" s="2" t="s"/>.
    if (hasValue) {
        out = putLiteral(out, "\">");
        out = putNewlineAndIndent(out, levels + 1);
        out = putLiteral(out, "<v>");
        out = putEscaped(out, cell->value()->cString(), valueLength);
        out = putLiteral(out, "</v>");
        out = putNewlineAndIndent(out, levels);
        out = putLiteral(out, "</c>");
    } else {
        out = putLiteral(out, "\"/>");
    }
    // endChildBytes takes the end of what was written, so only the used part of the reserved room
    // is kept.
    writer->endChildBytes(out);
    return true;
}
} // namespace

void KSWorksheetWriter::writeCell(KSXMLFileWriter* writer, const KSExcelCell* cell)
{
    // A cell without a string item has no row and column to reference, so it is skipped.
    if (!writer || !cell || !cell->stringItem()) {
        return;
    }
    const KSExcelStringItem* item = cell->stringItem();
    char reference[kReferenceSize];
    const size_t length = formatCellReference(reference, item->row(), item->column());
    // formatCellReference writes no terminator; this '\0' lets writeAttribute take the buffer as
    // text.
    reference[length] = '\0';
    // A value of empty text is written as no value, the same as when hasNoValue is set.
    const bool hasValue = !cell->hasNoValue() && cell->value()->length() > 0;
    // True means the cell has already been written as bytes.
    if (writeCellBytes(writer, cell, reference, length, hasValue)) {
        return;
    }
    writer->writeStartElement(nullptr, "c");
    writer->writeAttribute(nullptr, "r", reference);
    if (cell->styleIndex() != -1) {
        writer->writeAttributeInt("s", cell->styleIndex());
    }
    writer->writeAttribute(nullptr, "t", cell->type());
    if (hasValue) {
        writer->writeStartElement(nullptr, "v");
        writer->writeCharacters(cell->value());
        writer->writeEndElement();
    }
    writer->writeEndElement();
}

void KSWorksheetWriter::writeMergeCells(KSXMLFileWriter* writer, const KSArray* mergedCells)
{
    if (!writer || !mergedCells || mergedCells->count() == 0) {
        return;
    }
    writer->writeStartElement(nullptr, "mergeCells");
    for (int32_t i = 0; i < mergedCells->count(); ++i) {
        const auto* range = mergedCells->objectAtIndexAs<KSExcelMergedCell>(i);
        // Ranges missing either corner are skipped.
        if (!range->from() || !range->to()) {
            continue;
        }
        // Both corners use KSExcelPoint::cellReference, joined by a colon, so row 1 column 1 to
        // row 2 column 3 gives a ref such as A1:C2.
        const std::string ref =
            KSExcelPoint::cellReference(range->from()->row(), range->from()->column()) + ":" +
            KSExcelPoint::cellReference(range->to()->row(), range->to()->column());
        writer->writeStartElement(nullptr, "mergeCell");
        writer->writeAttribute(nullptr, "ref", ref.c_str());
        writer->writeEndElement();
    }
    writer->writeEndElement();
}
