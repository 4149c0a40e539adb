/*
 * Copies the tables the exporter writes into plain CapturedSheet records while the converter runs.
 * Worker threads pass through convertPDFPage, which stores the page number in a thread-local so
 * that createPageSheet can tag that page's sheet. createPageSheet then stores the sheet's cells
 * and merged ranges under the page index, guarded by the mutex. When the document merges into one
 * sheet, per-page capture is skipped, and convertPDFEnd takes the merged sheet once, credited with
 * every job page. sheets() hands out copies under the same lock.
 */
#include "TableCapture.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelCell.h"
#include "analysis/KSExcelMergedCell.h"
#include "analysis/KSExcelPage.h"
#include "analysis/KSExcelPoint.h"
#include "analysis/KSExcelRow.h"
#include "analysis/KSExcelStringItem.h"
#include "excel/KSExcelAIOSWriter.h"
#include "excel/KSExcelDocument.h"
#include "excel/KSExcelSharedStrings.h"
#include "excel/KSExcelStyle.h"
#include "excel/KSExcelStyleNumFmt.h"
#include "excel/KSExcelStyleXf.h"

namespace
{
// The page number of the page the calling worker converts, for its sheet assembly.
thread_local int32_t tCurrentPageNumber = 0;

// The spreadsheet's built-in number formats that a cell may refer to by id alone.
const char* builtInFormatCode(int32_t numFmtId)
{
    // Any id not listed falls back to "General": for example, id 14 yields "General".
    switch (numFmtId) {
    case 1:
        return "0";
    case 2:
        return "0.00";
    case 3:
        return "#,##0";
    case 4:
        return "#,##0.00";
    case 9:
        return "0%";
    case 10:
        return "0.00%";
    case 11:
        return "0.00E+00";
    case KSExcelStyle::kTextNumFmtId:
        return "@";
    default:
        return "General";
    }
}
} // namespace

TableCapture::TableCapture(std::vector<int32_t> pages) : pages_(std::move(pages)) {}

bool TableCapture::convertPDFPage(Page* page, int32_t pageNumber, int32_t pageIndex,
                                  int32_t pageTotal, const char* cancelFlag, int32_t reserved)
{
    // The base call runs on this thread, so a createPageSheet reached during it reads this page
    // number; the reset to 0 afterwards leaves later calls on the thread untagged.
    tCurrentPageNumber = pageNumber;
    const bool converted = KSExcelPDFExporter::convertPDFPage(page, pageNumber, pageIndex,
                                                              pageTotal, cancelFlag, reserved);
    tCurrentPageNumber = 0;
    return converted;
}

void TableCapture::createPageSheet(KSExcelPage* page)
{
    // The base sheet is built first; capture only reads what it produced.
    KSExcelPDFExporter::createPageSheet(page);
    KSExcelDocument* doc = document();
    if (!page || !doc || doc->mergesIntoOneSheet()) {
        // A merged sheet is taken whole at the finish step.
        return;
    }
    CapturedSheet sheet;
    sheet.pages.push_back(tCurrentPageNumber);
    capture(page->rows(), page->mergedCells(), doc->style(), &sheet);
    // Workers call this concurrently, and a sheet for an index already present replaces the
    // earlier one.
    std::lock_guard<std::mutex> guard(lock_);
    sheets_[page->pageIndex()] = std::move(sheet);
}

bool TableCapture::convertPDFEnd(int32_t reserved)
{
    KSExcelDocument* doc = document();
    // A cancelled job captures nothing, but the base end step below still runs.
    if (!isCancelled() && doc && doc->mergesIntoOneSheet()) {
        KSAutoReleasePoolScope pool;
        // Every page is in by now; merging again only takes what may still be parked.
        doc->mergeDocumentPageTempFileInOrderIfReady();
        if (const KSExcelAIOSWriter* writer = doc->mergedSheetWriter()) {
            CapturedSheet sheet;
            // The single merged sheet is credited with all pages chosen for the job, not with
            // those that actually converted.
            sheet.pages = pages_;
            capture(writer->rows(), writer->mergedCells(), doc->style(), &sheet);
            std::lock_guard<std::mutex> guard(lock_);
            // Leaves exactly one entry, so sheets() then returns one sheet.
            sheets_.clear();
            sheets_[1] = std::move(sheet);
        }
    }
    return KSExcelPDFExporter::convertPDFEnd(reserved);
}

std::vector<CapturedSheet> TableCapture::sheets() const
{
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<CapturedSheet> result;
    result.reserve(sheets_.size());
    for (const auto& entry : sheets_) {
        result.push_back(entry.second);
    }
    return result;
}

std::string TableCapture::formatCodeOf(KSExcelStyle* style, int32_t styleIndex)
{
    if (!style || styleIndex < 0) {
        return "General";
    }
    const KSExcelStyleXf* xf = style->xfAtIndex(styleIndex);
    if (!xf) {
        return "General";
    }
    // Ids below the custom threshold are resolved through the built-in table. Higher ids are
    // matched by scanning the document's custom formats, and an id with no match yields "General".
    if (xf->numFmtId < KSExcelStyle::kFirstCustomNumFmtId) {
        return builtInFormatCode(xf->numFmtId);
    }
    const int32_t count = style->numFmtCount();
    for (int32_t i = 0; i < count; ++i) {
        const KSExcelStyleNumFmt* format = style->numFmtAtIndex(i);
        if (format && format->numFmtId() == xf->numFmtId) {
            const KSString* code = format->formatCode();
            // Copying by length keeps the whole stored code rather than stopping at the first zero
            // byte.
            return code && code->cString() ? std::string(code->cString(), size_t(code->length()))
                                           : std::string("General");
        }
    }
    return "General";
}

void TableCapture::capture(const KSArray* rows, const KSArray* mergedCells, KSExcelStyle* style,
                           CapturedSheet* sheet)
{
    // Format codes by cell format, looked up once per sheet.
    std::map<int32_t, std::string> codes;
    // A null row array or a null cell array yields no cells; this is not an error.
    for (int32_t i = 0; rows && i < rows->count(); ++i) {
        const auto* row = rows->objectAtIndexAs<KSExcelRow>(i);
        const KSArray* cells = row ? row->cells() : nullptr;
        for (int32_t j = 0; cells && j < cells->count(); ++j) {
            const auto* cell = cells->objectAtIndexAs<KSExcelCell>(j);
            const KSExcelStringItem* item = cell ? cell->stringItem() : nullptr;
            // Only cells with a string item at row and column 1 or above are kept; all others are
            // dropped silently.
            if (!item || item->row() < 1 || item->column() < 1) {
                continue;
            }
            CapturedCell captured;
            captured.row = item->row();
            captured.column = item->column();
            const KSString* type = cell->type();
            // A cell typed "n" but with no value is captured as text from the shared strings.
            const bool number = type && type->cString() && std::strcmp(type->cString(), "n") == 0 &&
                                !cell->hasNoValue();
            if (number) {
                captured.kind = CapturedCell::Kind::Number;
                captured.text = cell->value()->stdString();
                // Each style index is resolved once per sheet: for example, 200 number cells that
                // share style 5 call formatCodeOf a single time.
                auto found = codes.find(cell->styleIndex());
                if (found == codes.end()) {
                    found =
                        codes.emplace(cell->styleIndex(), formatCodeOf(style, cell->styleIndex()))
                            .first;
                }
                captured.format = found->second;
            } else {
                captured.kind = CapturedCell::Kind::Text;
                captured.text = KSExcelSharedStrings::storedText(item);
            }
            sheet->cells.push_back(std::move(captured));
        }
    }
    for (int32_t i = 0; mergedCells && i < mergedCells->count(); ++i) {
        const auto* range = mergedCells->objectAtIndexAs<KSExcelMergedCell>(i);
        // A range missing either corner is skipped rather than stored half-filled.
        if (!range || !range->from() || !range->to()) {
            continue;
        }
        sheet->merged.push_back(CapturedRange{range->from()->row(), range->from()->column(),
                                              range->to()->row(), range->to()->column()});
    }
}
