/*
 * Tests KSExcelAIOSWriter, which merges pages into one sheet, either stacked below each other by
 * row or placed side by side by column. The helpers read back the writer's rows, columns and
 * merged ranges in its own order. cellRefs computes each cell's reference from its string item's
 * position, so the tests see where merging moved each item. Writers that never write are given a
 * path under "/unused"; the last two tests write the merged sheet as XML and as CSV into a scratch
 * folder.
 */
#include <gtest/gtest.h>

#include "KSExcelOutputTestSupport.h"
#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelCell.h"
#include "analysis/KSExcelColumn.h"
#include "analysis/KSExcelMergedCell.h"
#include "analysis/KSExcelOutputSettings.h"
#include "analysis/KSExcelPoint.h"
#include "analysis/KSExcelRow.h"
#include "analysis/KSExcelStringItem.h"
#include "excel/KSExcelAIOSWriter.h"

using namespace testsupport;

namespace
{
// Row numbers in the writer's order, so a test checks both the numbering and the ordering.
std::vector<int32_t> rowNumbers(const KSExcelAIOSWriter* writer)
{
    std::vector<int32_t> numbers;
    for (int32_t i = 0; i < writer->rows()->count(); ++i) {
        numbers.push_back(writer->rows()->objectAtIndexAs<KSExcelRow>(i)->number());
    }
    return numbers;
}

std::vector<int32_t> columnNumbers(const KSExcelAIOSWriter* writer)
{
    std::vector<int32_t> numbers;
    for (int32_t i = 0; i < writer->columns()->count(); ++i) {
        numbers.push_back(writer->columns()->objectAtIndexAs<KSExcelColumn>(i)->number());
    }
    return numbers;
}

std::vector<std::string> rangeRefs(const KSExcelAIOSWriter* writer)
{
    // The scope releases the KSString objects refText autoreleases on each pass.
    KSAutoReleasePoolScope pool;
    std::vector<std::string> refs;
    for (int32_t i = 0; i < writer->mergedCells()->count(); ++i) {
        refs.push_back(
            writer->mergedCells()->objectAtIndexAs<KSExcelMergedCell>(i)->refText()->stdString());
    }
    return refs;
}

// "ref" of every cell of every row, in the writer's order, from the items' positions.
std::vector<std::string> cellRefs(const KSExcelAIOSWriter* writer)
{
    std::vector<std::string> refs;
    for (int32_t r = 0; r < writer->rows()->count(); ++r) {
        KSArray* cells = writer->rows()->objectAtIndexAs<KSExcelRow>(r)->cells();
        for (int32_t c = 0; c < cells->count(); ++c) {
            KSExcelStringItem* item = cells->objectAtIndexAs<KSExcelCell>(c)->stringItem();
            // The reference comes from the item, not the row object, so it only matches when
            // merging rewrote the item's own row and column.
            refs.push_back(KSExcelPoint::cellReference(item->row(), item->column()));
        }
    }
    return refs;
}

// formatStyle defaults to 0; the XML test passes 1.
KSRef<KSExcelAIOSWriter> makeWriter(const std::string& path, int32_t formatStyle = 0)
{
    auto sheetPath = ksMake<KSString>(path.c_str(), -1);
    return ksMake<KSExcelAIOSWriter>(sheetPath.get(), formatStyle);
}
} // namespace

// Page 1's last row is 3, so page 2's rows 1 to 4 become 4 to 7. Its merged range B2:C2 shifts by
// the same 3 rows to B5:C5. Column 1 has width 40 on page 1 and 90 on page 2, so 90 is kept.
TEST(KSExcelAIOSWriter, byRowStacksPagesAndShiftsRanges)
{
    auto writer = makeWriter("/unused/sheet1.xml");
    PageBuilder first(1, nullptr);
    for (int32_t row = 1; row <= 3; ++row) {
        first.addText(row, 1, "a");
    }
    first.setColumnWidth(1, 40);
    PageBuilder second(2, nullptr);
    for (int32_t row = 1; row <= 4; ++row) {
        second.addText(row, 2, "b");
    }
    second.setColumnWidth(1, 90);
    second.setColumnWidth(2, 20);
    second.addMergedRange(2, 2, 2, 3);

    ASSERT_TRUE(writer->addPageByRow(first.page()));
    ASSERT_TRUE(writer->addPageByRow(second.page()));
    EXPECT_EQ(rowNumbers(writer.get()), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(cellRefs(writer.get()),
              (std::vector<std::string>{"A1", "A2", "A3", "B4", "B5", "B6", "B7"}));
    EXPECT_EQ(rangeRefs(writer.get()), std::vector<std::string>{"B5:C5"});
    // A column on both pages keeps the larger width.
    EXPECT_EQ(columnNumbers(writer.get()), (std::vector<int32_t>{1, 2}));
    // Index 0 is column 1, the column set on both pages.
    EXPECT_FLOAT_EQ(writer->columns()->objectAtIndexAs<KSExcelColumn>(0)->frame().size.width, 90);
}

TEST(KSExcelAIOSWriter, byRowNeverRepeatsRowNumbersWhenPagesSkipRows)
{
    auto writer = makeWriter("/unused/sheet1.xml");
    // Page 1 uses rows 1 and 5 (its layout skips rows); a count of rows held would start
    // page 2 at row 3 and then collide with row 5.
    PageBuilder first(1, nullptr);
    first.addText(1, 1, "a");
    first.addText(5, 1, "b");
    PageBuilder second(2, nullptr);
    second.addText(1, 1, "c");
    second.addText(2, 1, "d");
    second.addText(3, 1, "e");
    ASSERT_TRUE(writer->addPageByRow(first.page()));
    ASSERT_TRUE(writer->addPageByRow(second.page()));
    // Page 2 starts after the last row page 1 used, 5, so its rows 1, 2 and 3 become 6, 7 and 8.
    EXPECT_EQ(rowNumbers(writer.get()), (std::vector<int32_t>{1, 5, 6, 7, 8}));
    EXPECT_EQ(cellRefs(writer.get()), (std::vector<std::string>{"A1", "A5", "A6", "A7", "A8"}));
}

// Page 1's last column is 3, so page 2's columns shift by 3: A1 becomes D1, B2 becomes E2, and the
// merged range A1:B1 becomes D1:E1. Rows are joined by number instead.
TEST(KSExcelAIOSWriter, byColumnPlacesPagesSideBySideAndJoinsRows)
{
    auto writer = makeWriter("/unused/sheet1.xml");
    PageBuilder first(1, nullptr);
    first.addText(1, 1, "a");
    first.addText(1, 2, "b");
    first.addText(3, 3, "c");
    first.setRowHeight(1, 10);
    PageBuilder second(2, nullptr);
    second.addText(1, 1, "d");
    second.addText(2, 2, "e");
    second.addMergedRange(1, 1, 1, 2);
    second.setRowHeight(1, 30);

    ASSERT_TRUE(writer->addPageByColumn(first.page()));
    ASSERT_TRUE(writer->addPageByColumn(second.page()));
    EXPECT_EQ(columnNumbers(writer.get()), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(rangeRefs(writer.get()), std::vector<std::string>{"D1:E1"});
    // Row 1 is on both pages: one row with the cells of both and the larger height. Row 2
    // only the second page has: it goes between rows 1 and 3, not after them.
    EXPECT_EQ(rowNumbers(writer.get()), (std::vector<int32_t>{1, 2, 3}));
    // Cells come out row by row: A1, B1 and D1 share row 1, then E2, then C3.
    EXPECT_EQ(cellRefs(writer.get()), (std::vector<std::string>{"A1", "B1", "D1", "E2", "C3"}));
    // Row 1 has height 10 on page 1 and 30 on page 2, so 30 is kept.
    EXPECT_FLOAT_EQ(writer->rows()->objectAtIndexAs<KSExcelRow>(0)->frame().size.height, 30);
}

TEST(KSExcelAIOSWriter, mergesPastTheSheetLimitsFailAndChangeNothing)
{
    auto writer = makeWriter("/unused/sheet1.xml");
    PageBuilder wide(1, nullptr);
    wide.addText(1, 16000, "far right");
    ASSERT_TRUE(writer->addPageByColumn(wide.page()));
    PageBuilder next(2, nullptr);
    next.addText(1, 385, "one too far");
    std::string error;
    // Page 1 ends at column 16000, so column 385 of page 2 would land at 16385, one past the last
    // of 16,384 columns.
    EXPECT_FALSE(writer->addPageByColumn(next.page(), &error));
    EXPECT_NE(error.find("16,384 columns"), std::string::npos) << error;
    // The failed page left the columns and cells exactly as they were.
    EXPECT_EQ(columnNumbers(writer.get()), std::vector<int32_t>{16000});
    EXPECT_EQ(cellRefs(writer.get()), std::vector<std::string>{"WQJ1"});

    // Exactly the last column fits.
    PageBuilder last(3, nullptr);
    last.addText(1, 384, "last");
    EXPECT_TRUE(writer->addPageByColumn(last.page()));
    // Column 384 lands at 16000 + 384 = 16384, the last column, XFD.
    EXPECT_EQ(cellRefs(writer.get()), (std::vector<std::string>{"WQJ1", "XFD1"}));

    auto tall = makeWriter("/unused/sheet1.xml");
    PageBuilder deep(1, nullptr);
    deep.addText(1048576, 1, "bottom");
    ASSERT_TRUE(tall->addPageByRow(deep.page()));
    PageBuilder below(2, nullptr);
    below.addText(1, 1, "below");
    error.clear();
    // Page 1 already ends on row 1,048,576, the last row, so even row 1 of the next page has no
    // room.
    EXPECT_FALSE(tall->addPageByRow(below.page(), &error));
    EXPECT_NE(error.find("1,048,576 rows"), std::string::npos) << error;
}

TEST(KSExcelAIOSWriter, writesOneWorksheetWithAllColumnsAndZeroMargins)
{
    ScratchFolder scratch;
    // Format style 1: a page sheet would leave out <cols>; the merged one keeps them.
    auto writer = makeWriter(scratch.file("xl/worksheets/sheet1.xml"), 1);
    PageBuilder first(1, nullptr);
    first.addText(1, 1, "a");
    first.addNumber(2, 2, "12.5");
    first.addMergedRange(1, 1, 1, 2);
    ASSERT_TRUE(writer->addPageByRow(first.page()));
    std::string error;
    // The sheet is written to the path the writer was made with, under the scratch folder.
    ASSERT_TRUE(writer->writeSheetXML(&error)) << error;

    pugi::xml_document document;
    ASSERT_TRUE(parseXML(readFile(scratch.file("xl/worksheets/sheet1.xml")), document, "sheet"));
    pugi::xml_node worksheet = document.child("worksheet");
    EXPECT_STREQ(worksheet.attribute("xmlns").value(),
                 "http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    // Two <col> elements, one for each of the two columns the items use.
    EXPECT_EQ(std::distance(worksheet.child("cols").children("col").begin(),
                            worksheet.child("cols").children("col").end()),
              2);
    std::vector<std::string> rows;
    for (pugi::xml_node row : worksheet.child("sheetData").children("row")) {
        rows.push_back(row.attribute("r").value());
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"1", "2"}));
    pugi::xml_node number =
        worksheet.child("sheetData").find_child_by_attribute("row", "r", "2").child("c");
    EXPECT_STREQ(number.attribute("r").value(), "B2");
    // The number's text is written unchanged as the cell's value.
    EXPECT_STREQ(number.child_value("v"), "12.5");
    EXPECT_STREQ(worksheet.child("mergeCells").child("mergeCell").attribute("ref").value(),
                 "A1:B1");
    pugi::xml_node margins = worksheet.child("pageMargins");
    for (const char* name : {"left", "right", "top", "bottom", "header", "footer"}) {
        // Each margin name is printed with its failure.
        EXPECT_STREQ(margins.attribute(name).value(), "0") << name;
    }
}

TEST(KSExcelAIOSWriter, mergedCSVHoldsAllPagesOrNothing)
{
    ScratchFolder scratch;
    auto writer = makeWriter(scratch.file("Sheet 1.csv"));
    PageBuilder first(1, nullptr);
    first.addText(1, 1, "a");
    first.addText(2, 2, "b");
    PageBuilder second(2, nullptr);
    second.addText(1, 1, "c");
    ASSERT_TRUE(writer->addPageByColumn(first.page()));
    ASSERT_TRUE(writer->addPageByColumn(second.page()));
    ASSERT_TRUE(writer->writeCSV());
    // Page 2's column 1 shifts to column 3 behind page 1's two columns. That gives "a,,c" for row
    // 1 and ",b" for row 2, with CR LF and the byte-order mark as in a page file.
    EXPECT_EQ(readFile(scratch.file("Sheet 1.csv")), "\xEF\xBB\xBF" "a,,c\r\n,b\r\n");
    // A sheet named .txt is Unicode text.
    auto text = makeWriter(scratch.file("text/Sheet 1.txt"));
    PageBuilder only(1, nullptr);
    only.addText(1, 1, "a");
    only.addText(2, 2, "b");
    ASSERT_TRUE(text->addPageByColumn(only.page()));
    ASSERT_TRUE(text->writeCSV());
    EXPECT_EQ(readFile(scratch.file("text/Sheet 1.txt")), "\xFF\xFE" + utf16le(u"a\r\n\tb\r\n"));

    // Pages without any item give no file.
    auto empty = makeWriter(scratch.file("empty/Sheet 1.csv"));
    PageBuilder blank(1, nullptr);
    blank.addRow(1);
    // The page has a row but no items, so there is nothing to write. writeCSV still reports
    // success and leaves no file.
    ASSERT_TRUE(empty->addPageByRow(blank.page()));
    EXPECT_TRUE(empty->writeCSV());
    EXPECT_FALSE(exists(scratch.file("empty/Sheet 1.csv")));
}
