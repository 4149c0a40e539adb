// TableCapture: the workbook exporter that also keeps what it writes, for Python.
//
// It converts exactly as KSExcelPDFExporter does (same layout, typing, number formats and
// merged ranges, same output at the job's output path) and, as each sheet is assembled,
// copies its cells into plain values that outlive the workbook document:
//
//   - one sheet per page: each page's sheet, taken right after sheet assembly on the
//     worker thread that converted the page;
//   - all pages in one sheet: the merged sheet, taken at the finish step just before it
//     is written.
//
// A cell is kept as its 1-based row and column, its kind (text or number), its text (the
// text a workbook cell holds, or the number's value text such as "-1234.5") and, for a
// number, its number format code ("General", "#,##0.00", ...). Merged ranges are kept as
// their first and last rows and columns, 1-based.
//
// Thread safety: pages are captured on several worker threads at once (under a lock);
// sheets() is read after the job has ended.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/KSExcelPDFExporter.h"

class KSArray;
class KSExcelStyle;

struct CapturedCell
{
    enum class Kind
    {
        Text,
        Number,
    };
    int32_t row = 0;
    int32_t column = 0;
    Kind kind = Kind::Text;
    std::string text;
    // Numbers only: the cell's number format code.
    std::string format;
};

struct CapturedRange
{
    int32_t firstRow = 0;
    int32_t firstColumn = 0;
    int32_t lastRow = 0;
    int32_t lastColumn = 0;
};

struct CapturedSheet
{
    // The PDF page numbers the sheet shows, in sheet order (one unless pages were merged).
    std::vector<int32_t> pages;
    std::vector<CapturedCell> cells;
    std::vector<CapturedRange> merged;
};

class TableCapture : public KSExcelPDFExporter
{
public:
    // `pages`: the job's page numbers in the order given to the converter; a merged sheet
    // shows them all.
    explicit TableCapture(std::vector<int32_t> pages);

    bool convertPDFPage(Page* page, int32_t pageNumber, int32_t pageIndex, int32_t pageTotal,
                        const char* cancelFlag, int32_t reserved) override;
    bool convertPDFEnd(int32_t reserved) override;

    // The sheets captured, in sheet order. Read after the job has ended.
    std::vector<CapturedSheet> sheets() const;

    // The number format code of a cell format of `style` ("General" when the cell has no
    // format or its format shows numbers as General).
    static std::string formatCodeOf(KSExcelStyle* style, int32_t styleIndex);

protected:
    void createPageSheet(KSExcelPage* page) override;

private:
    // Copies rows (KSExcelRow) and merged ranges (KSExcelMergedCell) into `sheet`.
    static void capture(const KSArray* rows, const KSArray* mergedCells, KSExcelStyle* style,
                        CapturedSheet* sheet);

    const std::vector<int32_t> pages_;
    mutable std::mutex lock_;
    // Sheets by sheet number (1-based).
    std::map<int32_t, CapturedSheet> sheets_;
};
