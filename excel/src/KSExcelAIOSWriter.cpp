/*
 * Gathers several laid-out pages into one merged sheet and writes it as a worksheet part or as
 * delimited text. addPageByRow stacks each page below the rows already held. addPageByColumn
 * places each page right of the columns held and joins rows that share a number. Both renumber the
 * page's own rows, columns, string items and merge points in place and keep them in the writer's
 * arrays. highestRow_ and highestColumn_ record the largest numbers held and give the next page's
 * offset. Once the pages are added, writeSheetXML or writeCSV writes the whole sheet to
 * sheetPath_.
 */
#include "excel/KSExcelAIOSWriter.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "KSFoundation/KSXMLFileWriter.h"
#include "analysis/KSExcelCell.h"
#include "analysis/KSExcelColumn.h"
#include "analysis/KSExcelMergedCell.h"
#include "analysis/KSExcelPage.h"
#include "analysis/KSExcelPoint.h"
#include "analysis/KSExcelRow.h"
#include "analysis/KSExcelStringItem.h"
#include "excel/KSCSVWriter.h"
#include "excel/KSWorksheetWriter.h"

namespace
{
// Copies an array's elements into a vector, cast to T; a null array gives an empty vector.
template <class T> std::vector<T*> elementsOf(const KSArray* array)
{
    std::vector<T*> elements;
    int32_t count = array ? array->count() : 0;
    elements.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        elements.push_back(array->objectAtIndexAs<T>(i));
    }
    return elements;
}

// The page's rows or columns in ascending order of their numbers (stable).
template <class T> std::vector<T*> sortedByNumber(const KSArray* array)
{
    // Sorting a copy leaves the page's own array in its order; elements with equal numbers keep
    // theirs.
    std::vector<T*> elements = elementsOf<T>(array);
    std::stable_sort(elements.begin(), elements.end(),
                     [](const T* a, const T* b) { return a->number() < b->number(); });
    return elements;
}

// Index at which an element numbered `number` keeps `array` ascending (after equal ones),
// and whether an element with that number is there already (at *found).
template <class T> int32_t insertionIndex(const KSArray* array, int32_t number, int32_t* found)
{
    // An upper-bound binary search, so the array must already be ascending by number. Example:
    // numbers 1, 3, 3, 5 and number 3 give index 3 and *found 2, the last equal one; number 4
    // gives index 3 and *found -1.
    int32_t low = 0;
    int32_t high = array->count();
    while (low < high) {
        int32_t middle = low + (high - low) / 2;
        if (array->objectAtIndexAs<T>(middle)->number() <= number) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    *found = low > 0 && array->objectAtIndexAs<T>(low - 1)->number() == number ? low - 1 : -1;
    return low;
}

// Inserts `object` at `index` (arrays only append, so the tail is moved behind it).
void insertAt(KSArray* array, KSObject* object, int32_t index)
{
    if (index >= array->count()) {
        array->addObject(object);
        return;
    }
    // Example: inserting x at 1 into a, b, c moves b and c into tail, appends x, then appends the
    // tail back, giving a, x, b, c.
    KSRef<KSArray> tail = ksMake<KSArray>();
    while (array->count() > index) {
        tail->addObject(array->objectAtIndex(index));
        array->removeObjectAtIndex(index, false);
    }
    array->addObject(object);
    array->addObjectsFromArray(tail.get());
}

// Every distinct string item of the page's cells, reached through rows and columns.
std::vector<KSExcelStringItem*> distinctStringItems(const KSExcelPage* page)
{
    std::vector<KSExcelStringItem*> items;
    std::unordered_set<const KSExcelStringItem*> seen;
    // The set keeps an item reached through both its row and its column from being collected, and
    // later shifted, twice; items found through rows come first, in row order.
    auto collect = [&](const KSArray* cells) {
        for (KSExcelCell* cell : elementsOf<KSExcelCell>(cells)) {
            KSExcelStringItem* item = cell->stringItem();
            if (item && seen.insert(item).second) {
                items.push_back(item);
            }
        }
    };
    for (KSExcelRow* row : elementsOf<KSExcelRow>(page->rows())) {
        collect(row->cells());
    }
    for (KSExcelColumn* column : elementsOf<KSExcelColumn>(page->columns())) {
        collect(column->cells());
    }
    return items;
}

// Every distinct corner point of the page's merged ranges (points may be shared).
std::vector<KSExcelPoint*> distinctRangePoints(const KSExcelPage* page)
{
    std::vector<KSExcelPoint*> points;
    std::unordered_set<const KSExcelPoint*> seen;
    for (KSExcelMergedCell* range : elementsOf<KSExcelMergedCell>(page->mergedCells())) {
        // A point shared by two ranges is kept once, so its offset is added once.
        for (KSExcelPoint* point : {range->from(), range->to()}) {
            if (point && seen.insert(point).second) {
                points.push_back(point);
            }
        }
    }
    return points;
}

void setError(std::string* error, const std::string& text)
{
    // Only the first error is kept; later failures leave the message as it is.
    if (error && error->empty()) {
        *error = text;
    }
}
} // namespace

// The path is copied into a KSString of the writer's own; the path and the three arrays are
// released in the destructor.
KSExcelAIOSWriter::KSExcelAIOSWriter(const KSString* sheetPath, int32_t formatStyle)
    : formatStyle_(formatStyle), sheetPath_(new KSString(sheetPath)), columns_(new KSArray),
      rows_(new KSArray), mergedCells_(new KSArray)
{}

KSExcelAIOSWriter::~KSExcelAIOSWriter()
{
    sheetPath_->release();
    columns_->release();
    rows_->release();
    mergedCells_->release();
}

void KSExcelAIOSWriter::noteRow(const KSExcelRow* row)
{
    highestRow_ = std::max(highestRow_, row->number());
}

void KSExcelAIOSWriter::noteColumn(const KSExcelColumn* column)
{
    highestColumn_ = std::max(highestColumn_, column->number());
}

bool KSExcelAIOSWriter::addPageByRow(KSExcelPage* page, std::string* error)
{
    // A null page adds nothing and counts as success.
    if (!page) {
        return true;
    }
    // The highest row number held, not the number of rows: earlier pages may skip numbers,
    // and a count would then give this page numbers they already use.
    int32_t offset = highestRow_;
    std::vector<KSExcelRow*> pageRows = sortedByNumber<KSExcelRow>(page->rows());
    std::vector<KSExcelPoint*> points = distinctRangePoints(page);
    // Merge points count too, since a range may reach below the page's last listed row.
    int32_t pageHighest = pageRows.empty() ? 0 : pageRows.back()->number();
    for (KSExcelPoint* point : points) {
        pageHighest = std::max(pageHighest, point->row());
    }
    // The sum is taken in 64 bits, so it cannot overflow. The check comes before any change, so a
    // refused page leaves the writer and the page as they were. Example: rows held up to 1,048,570
    // and a page reaching row 10 give 1,048,580, which is refused.
    if (static_cast<int64_t>(offset) + pageHighest > kMaxRows) {
        setError(error, "Merging page " + std::to_string(page->pageIndex()) +
                            " by row would pass the 1,048,576 rows a sheet can hold");
        return false;
    }

    for (KSExcelColumn* column : elementsOf<KSExcelColumn>(page->columns())) {
        int32_t found;
        int32_t index = insertionIndex<KSExcelColumn>(columns_, column->number(), &found);
        // Columns are not offset when stacking rows. A column number already held keeps the held
        // column, widened to the larger width; a new number is inserted in order and raises
        // highestColumn_.
        if (found >= 0) {
            KSExcelColumn* held = columns_->objectAtIndexAs<KSExcelColumn>(found);
            KSRect frame = held->frame();
            frame.size.width = std::max(frame.size.width, column->frame().size.width);
            held->setFrame(frame);
        } else {
            insertAt(columns_, column, index);
            noteColumn(column);
        }
    }

    for (KSExcelRow* row : pageRows) {
        // With nothing held yet (offset 0), the first page's rows keep their numbers and are not
        // renumbered.
        if (offset > 0) {
            row->setNumber(row->number() + offset);
            row->propagateNumber();
        }
        rows_->addObject(row);
        noteRow(row);
    }

    // Merge corners move by the same offset as the rows, so each range still covers its cells.
    for (KSExcelPoint* point : points) {
        point->setRow(point->row() + offset);
    }
    mergedCells_->addObjectsFromArray(page->mergedCells());
    return true;
}

bool KSExcelAIOSWriter::addPageByColumn(KSExcelPage* page, std::string* error)
{
    if (!page) {
        return true;
    }
    int32_t offset = highestColumn_;
    std::vector<KSExcelColumn*> pageColumns = sortedByNumber<KSExcelColumn>(page->columns());
    std::vector<KSExcelStringItem*> items = distinctStringItems(page);
    std::vector<KSExcelPoint*> points = distinctRangePoints(page);
    // Item columns and merge points count as well, since a cell or range may lie right of the last
    // listed column.
    int32_t pageHighest = pageColumns.empty() ? 0 : pageColumns.back()->number();
    for (KSExcelStringItem* item : items) {
        pageHighest = std::max(pageHighest, item->column());
    }
    for (KSExcelPoint* point : points) {
        pageHighest = std::max(pageHighest, point->column());
    }
    // As for rows, the check precedes every change; the limit is the 16,384 columns named in the
    // message.
    if (static_cast<int64_t>(offset) + pageHighest > kMaxColumns) {
        setError(error, "Merging page " + std::to_string(page->pageIndex()) +
                            " by column would pass the 16,384 columns a sheet can hold");
        return false;
    }

    // Columns are always shifted (by 0 on the first page) and appended in ascending order.
    for (KSExcelColumn* column : pageColumns) {
        column->setNumber(column->number() + offset);
        columns_->addObject(column);
        noteColumn(column);
    }
    // Shifted once per item, whether a column lists its cell or only a row does.
    for (KSExcelStringItem* item : items) {
        item->setColumn(item->column() + offset);
    }

    for (KSExcelRow* row : sortedByNumber<KSExcelRow>(page->rows())) {
        int32_t found;
        int32_t index = insertionIndex<KSExcelRow>(rows_, row->number(), &found);
        // A row number already held merges into that row: its height becomes the larger one, and
        // this page's cells are appended to its cells. A new number is inserted in order. Example:
        // after a first page with columns 1 to 2, a second page's columns 1 to 3 become 3 to 5,
        // and its row 2 joins the held row 2.
        if (found >= 0) {
            KSExcelRow* held = rows_->objectAtIndexAs<KSExcelRow>(found);
            KSRect frame = held->frame();
            frame.size.height = std::max(frame.size.height, row->frame().size.height);
            held->setFrame(frame);
            held->cells()->addObjectsFromArray(row->cells());
        } else {
            insertAt(rows_, row, index);
            noteRow(row);
        }
    }

    for (KSExcelPoint* point : points) {
        point->setColumn(point->column() + offset);
    }
    mergedCells_->addObjectsFromArray(page->mergedCells());
    return true;
}

bool KSExcelAIOSWriter::writeSheetXML(std::string* error)
{
    std::string path = sheetPath_->stdString();
    // The parent folders of the sheet path, everything before its last slash, are created first.
    createDirectories(path.substr(0, path.rfind('/')).c_str());
    KSRef<KSXMLFileWriter> writer = ksMake<KSXMLFileWriter>(path.c_str());

    writer->setPrefix("r", KSWorksheetWriter::kRelationshipsNamespace);
    writer->writeStartDocument();
    writer->writeStartElement(nullptr, "worksheet");
    writer->writeAttribute(nullptr, "xmlns", KSWorksheetWriter::kMainNamespace);

    // The sheet view, the default row height and the default column width are fixed values; the
    // view selects A1.
    writer->writeStartElement(nullptr, "sheetViews");
    writer->writeStartElement(nullptr, "sheetView");
    writer->writeAttributeFormat("tabSelected", "%s", "1");
    writer->writeAttributeFormat("workbookViewId", "%s", "0");
    writer->writeStartElement(nullptr, "selection");
    writer->writeAttributeFormat("activeCell", "%s", "A1");
    writer->writeAttributeFormat("sqref", "%s", "A1");
    writer->writeEndElement();
    writer->writeEndElement();
    writer->writeEndElement();

    writer->writeStartElement(nullptr, "sheetFormatPr");
    writer->writeAttributeFormat("defaultRowHeight", "%s", "18.000000");
    writer->writeAttributeFormat("defaultColWidth", "%s", "15.000000");
    writer->writeEndElement();

    {
        // Objects autoreleased while the columns, rows and ranges are written are freed when this
        // scope ends, before the page margins follow.
        KSAutoReleasePoolScope pool;
        // Whatever the format style: the merged sheet keeps the pages' column widths.
        KSWorksheetWriter::writeColumns(writer.get(), columns_);
        writer->writeStartElement(nullptr, "sheetData");
        for (KSExcelRow* row : elementsOf<KSExcelRow>(rows_)) {
            // formatStyle_ decides only the row heights here: 0 takes each row's frame height, any
            // other style gives 13.5.
            KSWorksheetWriter::writeRow(writer.get(), row, formatStyle_);
        }
        writer->writeEndElement();
        KSWorksheetWriter::writeMergeCells(writer.get(), mergedCells_);
    }

    // All six page margins are written as 0.
    writer->writeStartElement(nullptr, "pageMargins");
    for (const char* name : {"left", "right", "top", "bottom", "header", "footer"}) {
        writer->writeAttributeFormat(name, "%s", "0");
    }
    writer->writeFullEndElement(nullptr, "pageMargins");
    writer->writeFullEndElement(nullptr, "worksheet");
    // Success rests on writeEndDocument alone; the message names the sheet path.
    if (!writer->writeEndDocument()) {
        setError(error, "Could not write \"" + path + "\"");
        return false;
    }
    return true;
}

bool KSExcelAIOSWriter::writeCSV(std::string* error)
{
    KSAutoReleasePoolScope pool;
    // Only the cells of the held rows are read, not those reached through columns.
    KSArray* items = KSCSVWriter::stringItemsOfRows(rows_);
    int32_t highestRow = 0;
    for (KSExcelStringItem* item : elementsOf<KSExcelStringItem>(items)) {
        highestRow = std::max(highestRow, item->row());
    }
    // When no item has a row of 1 or more there is no text to write, so no file is made and the
    // call succeeds.
    if (highestRow == 0) {
        return true;
    }
    std::string path = sheetPath_->stdString();
    createDirectories(path.substr(0, path.rfind('/')).c_str());
    // The sheet's extension says its form.
    const KSTextSheetFormat* named =
        KSTextSheetFormat::forExtension(path.substr(path.rfind('.') + 1));
    // The text after the path's last dot picks the format, and an unknown extension falls back to
    // CSV; for example, a path ending in .txt gives tab-separated UTF-16.
    const KSTextSheetFormat& format = named ? *named : KSTextSheetFormat::csv();
    return KSCSVWriter::writeSheetFile(KSCSVWriter::csvTextFromStringItems(items, format),
                                       path.c_str(), format, error);
}
