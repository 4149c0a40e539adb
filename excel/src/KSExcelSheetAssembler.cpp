// Sheet assembly: from laid-out runs to cells, rows, columns and merged ranges.
//
//   runs (row, column, spans)          string items            sheet
//   "Total"  r1 c1 span 0,1    --->    r1 c1 ["Total"]   --->  row 1: A1 "Total" (A1:B1)
//   "12.50"  r2 c2                     r2 c2 ["12.50"]         row 2: B2 12.5
//
// Each string item's frame is the union of its runs' boxes, shrunk by 0.2 on every side;
// rows take the least top of their cells and their height down to the lowest cell that
// does not span further rows (at least 13.5), columns the least left edge and their width
// to the rightmost cell that does not span further columns (at least 20).
//
// Rows and columns are built from the cells grouped by number, in one pass over the cells,
// rather than by scanning every cell for every row and column number, and only numbers
// that have cells are visited: a run far out on the page cannot make the assembly walk
// every column number up to it.
#include "excel/KSExcelSheetAssembler.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSColumnAlignment.h"
#include "analysis/KSExcelCell.h"
#include "analysis/KSExcelColumn.h"
#include "analysis/KSExcelLayout.h"
#include "analysis/KSExcelMergedCell.h"
#include "analysis/KSExcelNumber.h"
#include "analysis/KSExcelOutputSettings.h"
#include "analysis/KSExcelPage.h"
#include "analysis/KSExcelPoint.h"
#include "analysis/KSExcelRow.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelRunTextProperty.h"
#include "analysis/KSExcelStringItem.h"
#include "analysis/KSExcelStringItemInfo.h"
#include "excel/KSExcelDocument.h"
#include "excel/KSExcelSharedStrings.h"
#include "excel/KSExcelStyle.h"

namespace
{
// Shrinks each run's box on every side before the cell frame is taken.
constexpr double kFrameInset = 0.2;
constexpr float kFrameStart = 99000;
constexpr float kRowTopStart = 90000;
constexpr double kLeastRowHeight = 13.5;
constexpr double kLeastColumnWidth = 20;

int64_t cellKey(int64_t row, int64_t column)
{
    return int64_t(uint64_t(row) << 32 | uint32_t(int32_t(column)));
}

template <class T> T* elementAt(const KSArray* array, int32_t index)
{
    return array->objectAtIndexAs<T>(index);
}

KSRef<KSArray> newStringItems(const KSExcelPage* page)
{
    auto items = ksMake<KSArray>();
    if (!page) {
        return items;
    }
    const KSArray* runs = page->allRunTextArray();
    std::unordered_map<int64_t, KSExcelStringItem*> itemAt;
    for (int32_t i = 0; i < runs->count(); ++i) {
        auto* run = elementAt<KSExcelRunText>(runs, i);
        const int64_t key = cellKey(run->row(), run->column());
        auto found = itemAt.find(key);
        KSExcelStringItem* item = found == itemAt.end() ? nullptr : found->second;
        if (!item) {
            auto created = ksMake<KSExcelStringItem>();
            created->setRow(run->row());
            created->setColumn(run->column());
            items->addObject(created.get());
            item = created.get();
            itemAt.emplace(key, item);
        }
        item->runs()->addObject(run);
    }
    // An item of blanks only shows nothing; one with an empty text (a placeholder) stays.
    auto kept = ksMake<KSArray>();
    for (int32_t i = 0; i < items->count(); ++i) {
        auto* item = elementAt<KSExcelStringItem>(items.get(), i);
        bool blank = true;
        for (int32_t j = 0; j < item->runs()->count() && blank; ++j) {
            blank = elementAt<KSExcelRunText>(item->runs(), j)->text()->isWhitespaceOnly();
        }
        if (!blank) {
            kept->addObject(item);
        }
    }
    return kept;
}

KSRef<KSArray> newWithoutIntersections(const KSArray* ranges)
{
    auto result = ksMake<KSArray>();
    const int32_t count = ranges ? ranges->count() : 0;
    if (count == 0) {
        return result;
    }
    // The intersection graph, built once by sweeping the ranges in order of their first
    // rows: only ranges whose rows overlap can share a cell.
    std::vector<const KSExcelMergedCell*> all;
    std::vector<int32_t> order;
    for (int32_t i = 0; i < count; ++i) {
        const auto* range = elementAt<KSExcelMergedCell>(ranges, i);
        all.push_back(range);
        if (range->from() && range->to()) {
            order.push_back(i);
        }
    }
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return all[size_t(a)]->from()->row() < all[size_t(b)]->from()->row();
    });
    std::vector<std::vector<int32_t>> neighbours(static_cast<size_t>(count));
    std::vector<int32_t> active;
    for (int32_t index : order) {
        const KSExcelMergedCell* range = all[size_t(index)];
        const int32_t firstRow = range->from()->row();
        active.erase(std::remove_if(
                         active.begin(), active.end(),
                         [&](int32_t other) { return all[size_t(other)]->to()->row() < firstRow; }),
                     active.end());
        for (int32_t other : active) {
            if (KSExcelMergedCell::intersect(range, all[size_t(other)])) {
                neighbours[size_t(index)].push_back(other);
                neighbours[size_t(other)].push_back(index);
            }
        }
        active.push_back(index);
    }

    // Remove the range with the most intersections (the first on a tie) until none is
    // left; the queue orders by count descending, then by list position.
    std::vector<int32_t> degree(static_cast<size_t>(count));
    std::set<std::pair<int32_t, int32_t>> queue;
    for (int32_t i = 0; i < count; ++i) {
        degree[size_t(i)] = int32_t(neighbours[size_t(i)].size());
        if (degree[size_t(i)] > 0) {
            queue.insert({-degree[size_t(i)], i});
        }
    }
    std::vector<bool> removed(static_cast<size_t>(count), false);
    while (!queue.empty()) {
        const int32_t index = queue.begin()->second;
        queue.erase(queue.begin());
        removed[size_t(index)] = true;
        for (int32_t other : neighbours[size_t(index)]) {
            if (removed[size_t(other)] || degree[size_t(other)] == 0) {
                continue;
            }
            queue.erase({-degree[size_t(other)], other});
            if (--degree[size_t(other)] > 0) {
                queue.insert({-degree[size_t(other)], other});
            }
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!removed[size_t(i)]) {
            result->addObject(ranges->objectAtIndex(i));
        }
    }
    return result;
}

const char* horizontalName(int32_t alignment)
{
    switch (alignment) {
    case KSExcelCell::AlignCenter:
        return "center";
    case KSExcelCell::AlignRight:
        return "right";
    default:
        return "left";
    }
}

// The cells of the sheet by (row, column), to find what a merged range would cover.
class CellIndex
{
public:
    explicit CellIndex(const std::vector<KSExcelCell*>& cells)
    {
        for (const KSExcelCell* cell : cells) {
            const KSExcelStringItem* item = cell->stringItem();
            columnsOfRow_[item->row()].push_back(item->column());
        }
        for (auto& entry : columnsOfRow_) {
            std::sort(entry.second.begin(), entry.second.end());
        }
    }

    // True when a cell other than the range's top-left one lies inside the range.
    bool coversOtherCell(int32_t fromRow, int32_t fromColumn, int32_t toRow, int32_t toColumn) const
    {
        for (auto row = columnsOfRow_.lower_bound(fromRow);
             row != columnsOfRow_.end() && row->first <= toRow; ++row) {
            const std::vector<int32_t>& columns = row->second;
            for (auto column = std::lower_bound(columns.begin(), columns.end(), fromColumn);
                 column != columns.end() && *column <= toColumn; ++column) {
                if (row->first != fromRow || *column != fromColumn) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    std::map<int32_t, std::vector<int32_t>> columnsOfRow_;
};

// Old row or column numbers of the sheet's rows or columns, in order, and their new
// numbers 1, 2, 3, ... A range's last row or column may be one that was dropped (no
// cells): it then ends at the last kept one before it.
class Renumbering
{
public:
    void keep(int32_t oldNumber) { kept_.push_back(oldNumber); }

    int32_t newNumber(int32_t oldNumber) const
    {
        auto found = std::upper_bound(kept_.begin(), kept_.end(), oldNumber);
        return int32_t(found - kept_.begin());
    }

private:
    std::vector<int32_t> kept_;
};

void setStyles(const std::vector<KSExcelCell*>& cells, KSExcelDocument* document,
               const ExcelOptions& options)
{
    KSExcelStyle* style = document ? document->style() : nullptr;
    KSExcelSharedStrings* strings = document ? document->sharedStrings() : nullptr;
    for (KSExcelCell* cell : cells) {
        KSExcelStringItem* item = cell->stringItem();
        KSArray* runs = item->runs();
        if (options.formatStyle != KSExcelOutputSettings::UniformFormatting &&
            options.recogniseNumbers && runs->count() == 1) {
            auto* run = elementAt<KSExcelRunText>(runs, 0);
            auto number = ksMake<KSExcelNumber>(run->property()->color());
            number->valideNumbers(run->text(), thousandSeparatorOf(options));
            if (number->isNumber()) {
                cell->setValue(number->value());
                cell->setType("n");
                if (style) {
                    int32_t numFmtId = number->numFmtId();
                    if (numFmtId == -1) {
                        numFmtId = style->numFmtIdFor(number->formatCode());
                    }
                    const int32_t fontId = document->fontIndexForRun(
                        elementAt<KSExcelRunText>(runs, runs->count() - 1));
                    KSExcelStyleAlignment alignment;
                    alignment.horizontal = horizontalName(cell->alignment());
                    alignment.vertical = "center";
                    alignment.wrap = options.formatStyle == KSExcelOutputSettings::KeepFormatting;
                    cell->setStyleIndex(style->xfIndexFor(numFmtId, fontId, 0, alignment));
                }
                continue;
            }
        }
        if (!document) {
            continue;
        }
        // Styling may change the runs' colours; once the item is in the shared strings
        // another worker's flush may be writing it, so it is styled first.
        cell->setStyleIndex(document->textCellStyle(item, horizontalName(cell->alignment())));
        const int32_t index = strings->addStringItem(item);
        cell->setValue(std::to_string(index).c_str());
        cell->setType("s");
    }
}
} // namespace

KSArray* KSExcelSheetAssembler::stringItems(const KSExcelPage* page)
{
    KSArray* items = newStringItems(page).detach();
    items->autorelease();
    return items;
}

KSArray* KSExcelSheetAssembler::removeIntersectingMergedCells(const KSArray* ranges)
{
    KSArray* result = newWithoutIntersections(ranges).detach();
    result->autorelease();
    return result;
}

void KSExcelSheetAssembler::createPageSheet(KSExcelPage* page, const ExcelOptions& options,
                                            KSExcelDocument* document)
{
    if (!page) {
        return;
    }
    KSExcelLayout::layoutAllRunTexts(page, options.overlapTextMode);

    // Cells and the frames of their items.
    KSRef<KSArray> items = newStringItems(page);
    std::vector<KSRef<KSExcelCell>> cellRefs;
    std::vector<KSExcelCell*> cells;
    int32_t greatestRow = 0;
    int32_t greatestColumn = 0;
    for (int32_t i = 0; i < items->count(); ++i) {
        auto* item = elementAt<KSExcelStringItem>(items.get(), i);
        float left = kFrameStart;
        float top = kFrameStart;
        float right = 0;
        float bottom = 0;
        int32_t rowSpan = 0;
        int32_t columnSpan = 0;
        for (int32_t j = 0; j < item->runs()->count(); ++j) {
            const auto* run = elementAt<KSExcelRunText>(item->runs(), j);
            const KSCTMInfo& box = run->ctmInfo();
            left = float(std::min(double(left), box.left + kFrameInset));
            top = float(std::min(double(top), box.top + kFrameInset));
            right = float(std::max(double(right), box.right - kFrameInset));
            bottom = float(std::max(double(bottom), box.bottom - kFrameInset));
            rowSpan = std::max(rowSpan, run->rowSpan());
            columnSpan = std::max(columnSpan, run->columnSpan());
        }
        item->setRowSpan(rowSpan);
        item->setColumnSpan(columnSpan);
        item->info()->setFrame(KSRect{{left, top}, {right - left, bottom - top}});
        greatestRow = std::max(greatestRow, item->row());
        greatestColumn = std::max(greatestColumn, item->column());

        auto cell = ksMake<KSExcelCell>();
        cell->setStringItem(item);
        cells.push_back(cell.get());
        cellRefs.push_back(std::move(cell));
    }

    // Merged ranges from the spans. A range over another item's cell would hide that
    // cell's text in the spreadsheet, so it is not made.
    const CellIndex cellIndex(cells);
    auto ranges = ksMake<KSArray>();
    for (const KSExcelCell* cell : cells) {
        const KSExcelStringItem* item = cell->stringItem();
        if (item->rowSpan() <= 0 && item->columnSpan() <= 0) {
            continue;
        }
        const int32_t toRow = item->row() + item->rowSpan();
        const int32_t toColumn = item->column() + item->columnSpan();
        if (cellIndex.coversOtherCell(item->row(), item->column(), toRow, toColumn)) {
            continue;
        }
        auto range =
            ksMake<KSExcelMergedCell>(ksMake<KSExcelPoint>(item->row(), item->column()).get(),
                                      ksMake<KSExcelPoint>(toRow, toColumn).get());
        ranges->addObject(range.get());
    }
    ranges = newWithoutIntersections(ranges.get());

    if (greatestRow == 0 && greatestColumn == 0) {
        return;
    }

    // Rows, from the cells grouped by row number.
    std::map<int32_t, std::vector<KSExcelCell*>> cellsOfRow;
    std::map<int32_t, std::vector<KSExcelCell*>> cellsOfColumn;
    for (KSExcelCell* cell : cells) {
        cellsOfRow[cell->stringItem()->row()].push_back(cell);
        cellsOfColumn[cell->stringItem()->column()].push_back(cell);
    }
    auto rows = ksMake<KSArray>();
    Renumbering rowNumbers;
    for (auto& entry : cellsOfRow) {
        if (entry.first < 1 || entry.first > greatestRow) {
            continue;
        }
        std::vector<KSExcelCell*>& rowCells = entry.second;
        float top = kRowTopStart;
        float bottom = 0;
        for (const KSExcelCell* cell : rowCells) {
            const KSRect frame = cell->stringItem()->info()->frame();
            top = std::min(top, frame.origin.y);
            if (cell->stringItem()->rowSpan() <= 0) {
                bottom = std::max(bottom, frame.origin.y + frame.size.height);
            }
        }
        const float height = float(std::max(kLeastRowHeight, double(bottom) - double(top)));
        std::stable_sort(rowCells.begin(), rowCells.end(),
                         [](const KSExcelCell* a, const KSExcelCell* b) {
                             return a->stringItem()->column() < b->stringItem()->column();
                         });
        auto row = ksMake<KSExcelRow>();
        row->setNumber(entry.first);
        row->setColumnCount(greatestColumn);
        row->setFrame(KSRect{{0, top}, {0, height}});
        for (KSExcelCell* cell : rowCells) {
            row->cells()->addObject(cell);
        }
        rows->addObject(row.get());
        rowNumbers.keep(entry.first);
    }

    // Columns, likewise.
    auto columns = ksMake<KSArray>();
    Renumbering columnNumbers;
    for (auto& entry : cellsOfColumn) {
        if (entry.first < 1 || entry.first > greatestColumn) {
            continue;
        }
        float left = 0;
        float right = -1;
        bool first = true;
        for (const KSExcelCell* cell : entry.second) {
            const KSRect frame = cell->stringItem()->info()->frame();
            const float x = std::max(0.0f, frame.origin.x);
            left = first ? x : std::min(left, x);
            first = false;
            if (cell->stringItem()->columnSpan() <= 0) {
                right = std::max(right, x + frame.size.width);
            }
        }
        const float width = float(std::max(kLeastColumnWidth, double(right) - double(left)));
        auto column = ksMake<KSExcelColumn>();
        column->setNumber(entry.first);
        column->setFrame(KSRect{{left, 0}, {width, 0}});
        for (KSExcelCell* cell : entry.second) {
            column->cells()->addObject(cell);
        }
        columns->addObject(column.get());
        columnNumbers.keep(entry.first);
    }

    for (int32_t i = 0; i < columns->count(); ++i) {
        UpdateColumnCellsAlignment(elementAt<KSExcelColumn>(columns.get(), i)->cells());
    }

    setStyles(cells, document, options);

    if (options.formatStyle != KSExcelOutputSettings::KeepFormatting) {
        // Rows and columns without cells leave no gaps; the merged ranges move with their
        // cells.
        auto remapped = ksMake<KSArray>();
        for (int32_t i = 0; i < ranges->count(); ++i) {
            const auto* range = elementAt<KSExcelMergedCell>(ranges.get(), i);
            const int32_t fromRow = rowNumbers.newNumber(range->from()->row());
            const int32_t fromColumn = columnNumbers.newNumber(range->from()->column());
            const int32_t toRow = rowNumbers.newNumber(range->to()->row());
            const int32_t toColumn = columnNumbers.newNumber(range->to()->column());
            if (fromRow == toRow && fromColumn == toColumn) {
                continue;
            }
            auto moved = ksMake<KSExcelMergedCell>(ksMake<KSExcelPoint>(fromRow, fromColumn).get(),
                                                   ksMake<KSExcelPoint>(toRow, toColumn).get());
            remapped->addObject(moved.get());
        }
        ranges = remapped;
        for (int32_t i = 0; i < rows->count(); ++i) {
            auto* row = elementAt<KSExcelRow>(rows.get(), i);
            row->setNumber(i + 1);
            row->propagateNumber();
        }
        for (int32_t i = 0; i < columns->count(); ++i) {
            auto* column = elementAt<KSExcelColumn>(columns.get(), i);
            column->setNumber(i + 1);
            column->propagateNumber();
        }
    }

    page->setRows(rows.get());
    page->setColumns(columns.get());
    page->setMergedCells(ranges.get());
}
