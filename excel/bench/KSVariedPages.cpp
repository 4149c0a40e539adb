/*
 * Builds one worksheet page from a fixed seed, so each index always yields the same page.
 * `makeVariedPage` draws, in a fixed order, the column count, the row count, the margins, the
 * columns, then each row's cells, whose string items take text runs from `makeRun`. Text cells are
 * registered with the document's shared strings and text styles as they are made, and merged
 * ranges come last. Every draw advances the one generator, so inserting, removing or reordering a
 * draw changes every later value of the page.
 */
#include "KSVariedPages.h"

#include <string>
#include <vector>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSGeometry.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelCell.h"
#include "analysis/KSExcelColumn.h"
#include "analysis/KSExcelMergedCell.h"
#include "analysis/KSExcelPoint.h"
#include "analysis/KSExcelRow.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelRunTextProperty.h"
#include "analysis/KSExcelStringItem.h"
#include "excel/KSExcelDocument.h"
#include "excel/KSExcelSharedStrings.h"

namespace
{
// A small deterministic generator, so every build writes the same varied pages.
struct Random
{
    uint32_t state;
    // A linear congruential step modulo 2^32 through unsigned wraparound; the low 8 bits are
    // dropped because they repeat with short periods, leaving values 0 to 2^24-1.
    uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    // n must be positive (0 would divide by zero); the result is 0 to n-1.
    int32_t below(int32_t n) { return static_cast<int32_t>(next() % static_cast<uint32_t>(n)); }
    // Gives 0 to 1 inclusive: 999 divided by 999 is 1.0.
    float unit() { return static_cast<float>(next() % 1000u) / 999.0f; }
};

// Texts with the bytes the writers escape, drop or protect, blanks at the ends, non-ASCII
// characters and a byte that is not UTF-8.
const char* const kVariedTexts[] = {
    "plain text",
    "  leading and trailing  ",
    "Fish & Chips <b> \"quoted\" 'single'",
    "tab\there\nline\rreturn",
    "control \x01\x0B\x1F bytes",
    "bytes \xFE\xFF not UTF-8 \xC3",
    "caf\xC3\xA9 \xE2\x82\xAC 12,50 \xF0\x9F\x98\x80",
    "_x0041_ looks escaped, _x00zz_ does not",
    "   ",
    "",
    "-1",
    "1,234.50",
};
// Number cell values as number recognition leaves them ("-1" and "" write no value).
const char* const kNumberValues[] = {"12.5", "-3", "1234567", "0.000001", "-1", "", "1E+5"};
const char* const kFonts[] = {"Arial", "Times New Roman", "Courier & Co", ""};
// The null entry is handed to textCellStyle as is.
const char* const kHorizontals[] = {"left", "center", "right", nullptr};

// `left` is the right edge of the previous run; the run starts a gap after it and is 10 to 59
// points wide, e.g. left 20, gap 1, width draw 5 gives 21 to 36.
KSRef<KSExcelRunText> makeRun(Random& random, float left)
{
    auto run = ksMake<KSExcelRunText>();
    const size_t textCount = sizeof kVariedTexts / sizeof kVariedTexts[0];
    auto text = ksMake<KSString>(kVariedTexts[random.below(int32_t(textCount))], -1);
    run->setText(text.get());
    KSExcelRunTextProperty* property = run->property();
    // Four draws in five set a font; otherwise the run keeps its default.
    if (random.below(5) > 0) {
        property->setFontName(ksMake<KSString>(kFonts[random.below(4)], -1).get());
    }
    // 3.0 to 22.5 points in half-point steps.
    property->setFontSize(3.0 + random.below(40) * 0.5);
    property->setBold(random.below(3) == 0);
    property->setItalic(random.below(4) == 0);
    if (random.below(6) > 0) {
        property->setColor(ksMake<KSColor>(random.unit(), random.unit(), random.unit()).get());
    }
    // Gaps of 0, 0.5, 1 and 3 points from the run before.
    const float gaps[] = {0.0f, 0.5f, 1.0f, 3.0f};
    run->ctmInfo().left = left + gaps[random.below(4)];
    run->ctmInfo().right = run->ctmInfo().left + 10.0f + random.below(50);
    return run;
}

} // namespace

KSRef<KSExcelPage> makeVariedPage(KSExcelDocument& document, int32_t index)
{
    // Multiplying by 2654435761 spreads neighbouring indices far apart; index 0 gives seed 17, and
    // the product wraps modulo 2^32.
    Random random{static_cast<uint32_t>(index) * 2654435761u + 17u};
    auto page = ksMake<KSExcelPage>(index, document.workFolder());
    const int32_t columnCount = 1 + random.below(40);
    // One page in eight has no rows; the others have 1 to 60.
    const int32_t rowCount = random.below(8) == 0 ? 0 : 1 + random.below(60);
    KSExcelPageMargins& margins = page->pageMargins();
    margins.left = random.unit() * 50;
    margins.right = random.unit() * 50;
    margins.top = 0.5f;
    margins.bottom = 1.5f;
    margins.header = random.unit() * 10;
    margins.footer = -0.4f;
    std::vector<KSRef<KSExcelColumn>> columns;
    for (int32_t c = 1; c <= columnCount; ++c) {
        auto column = ksMake<KSExcelColumn>();
        column->setNumber(c);
        column->setFrame(KSRect{{0, 0}, {random.unit() * 300, 0}});
        // Receives 0, 1 or 2.
        column->setCustomWidth(random.below(3));
        page->columns()->addObject(column.get());
        columns.push_back(column);
    }
    for (int32_t r = 1; r <= rowCount; ++r) {
        auto row = ksMake<KSExcelRow>();
        // The number is r or r+1, so rows can skip a number or repeat one, e.g. row 3 drawing 1
        // gives 4 and row 4 drawing 0 also gives 4.
        row->setNumber(r + random.below(2));
        row->setFrame(KSRect{{0, 0}, {0, random.unit() * 40}});
        row->setCustomHeight(random.below(3));
        auto spans = KSRef<KSString>::adopt(KSString::newWithFormat("1:%d", columnCount));
        row->setSpans(spans->cString());
        for (int32_t c = 1; c <= columnCount; ++c) {
            // One cell in four is skipped, leaving gaps in the row.
            if (random.below(4) == 0) {
                continue;
            }
            auto cell = ksMake<KSExcelCell>();
            // 0 is an empty cell, 1 a number, 2 a cell with no value, 3 to 9 shared-string text;
            // kinds 6 to 9 get 1 to 5 runs, the rest one.
            const int32_t kind = random.below(10);
            if (kind == 0) {
                // A cell without text is left out of the sheet.
                row->cells()->addObject(cell.get());
                continue;
            }
            auto item = ksMake<KSExcelStringItem>();
            // Uses r, not the row's drawn number, so the two can differ by one.
            item->setRow(r);
            item->setColumn(c);
            float left = 0;
            const int32_t runCount = kind < 6 ? 1 : 1 + random.below(5);
            for (int32_t k = 0; k < runCount; ++k) {
                KSRef<KSExcelRunText> run = makeRun(random, left);
                left = run->ctmInfo().right;
                item->runs()->addObject(run.get());
                // The same run listed twice in a row is written once.
                if (random.below(8) == 0) {
                    item->runs()->addObject(run.get());
                }
            }
            cell->setStringItem(item.get());
            if (kind == 1) {
                cell->setType("n");
                cell->setValue(kNumberValues[random.below(7)]);
                // Style index -1, 0 or 1.
                cell->setStyleIndex(random.below(3) - 1);
            } else if (kind == 2) {
                // No value: "-1" stays, nothing inside <c>.
                cell->setStyleIndex(random.below(5));
            } else {
                if (random.below(6) > 0) {
                    cell->setStyleIndex(
                        document.textCellStyle(item.get(), kHorizontals[random.below(4)]));
                }
                auto value = KSRef<KSString>::adopt(KSString::newWithFormat(
                    "%d", document.sharedStrings()->addStringItem(item.get())));
                cell->setValue(value.get());
            }
            row->cells()->addObject(cell.get());
            columns[static_cast<size_t>(c - 1)]->cells()->addObject(cell.get());
        }
        page->rows()->addObject(row.get());
    }
    const int32_t rangeCount = random.below(4);
    // Each range spans a row and the next, so at least two rows are needed; with 5 rows, the start
    // row is 1 to 4, and the end column may pass the last column by up to 2.
    for (int32_t m = 0; m < rangeCount && rowCount > 1; ++m) {
        const int32_t row = 1 + random.below(rowCount - 1);
        const int32_t column = 1 + random.below(columnCount);
        auto from = ksMake<KSExcelPoint>(row, column);
        auto to = ksMake<KSExcelPoint>(row + 1, column + random.below(3));
        page->mergedCells()->addObject(ksMake<KSExcelMergedCell>(from.get(), to.get()).get());
    }
    if (index == 2) {
        // One text longer than a cell holds: it is cut at 32,767 UTF-16 units.
        auto item = ksMake<KSExcelStringItem>();
        item->setRow(rowCount + 1);
        item->setColumn(1);
        auto run = ksMake<KSExcelRunText>();
        std::string longText;
        // Each piece is 21 bytes but 19 UTF-16 units (the euro sign is one unit); 3,334 pieces
        // give 70,014 bytes, 63,346 units.
        while (longText.size() < 70000) {
            longText += "long \xE2\x82\xAC text & more ";
        }
        // The length is given explicitly rather than -1.
        run->setText(ksMake<KSString>(longText.c_str(), int32_t(longText.size())).get());
        item->runs()->addObject(run.get());
        auto cell = ksMake<KSExcelCell>();
        cell->setStringItem(item.get());
        auto value = KSRef<KSString>::adopt(
            KSString::newWithFormat("%d", document.sharedStrings()->addStringItem(item.get())));
        cell->setValue(value.get());
        auto row = ksMake<KSExcelRow>();
        row->setNumber(rowCount + 1);
        // The cell has no type or style, and the row no spans or frame.
        row->cells()->addObject(cell.get());
        page->rows()->addObject(row.get());
    }
    return page;
}
