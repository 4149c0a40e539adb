// Worksheet parts written from hand-built pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSGeometry.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "KSPartTestSupport.h"
#include "analysis/KSExcelCell.h"
#include "analysis/KSExcelColumn.h"
#include "analysis/KSExcelMergedCell.h"
#include "analysis/KSExcelOutputSettings.h"
#include "analysis/KSExcelPage.h"
#include "analysis/KSExcelPoint.h"
#include "analysis/KSExcelRow.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelRunTextProperty.h"
#include "analysis/KSExcelStringItem.h"
#include "excel/KSExcelSharedStrings.h"
#include "excel/KSExcelStyle.h"
#include "excel/KSWorksheetWriter.h"

#include <cstdio>
#include <fstream>

namespace
{
struct CellSpec
{
    int32_t column;
    // Style index of the cell; -1 writes no s attribute at all, while 0 still writes s="0", as the
    // expected sheets below show.
    int32_t style;
    // Written as the t attribute after escaping; the \x01 in "\x01n" is dropped, giving t="n".
    const char* type;
    // Text of the <v> child; an empty value gives a self-closing <c/> with no <v>, and in the
    // first test so does "-1" of type "s".
    const char* value;
};

// Fixture that builds pages by hand in a scratch folder and writes them with KSWorksheetWriter;
// gtest makes a new fixture for every test, so formatStyle and folder_ start fresh each time.
class KSWorksheetWriterTest : public testing::Test
{
protected:
    // The format style the next sheets are written with.
    int32_t formatStyle = KSExcelOutputSettings::KeepFormatting;
    // Changes only the member the tests pass to writeSheetXML, so it must be called before the
    // write it is meant to affect.
    void installFormatStyle(int32_t style) { formatStyle = style; }

    // The page is tied to the scratch folder, and the writer puts its part at
    // folder/xl/worksheets/sheetN.xml, N being pageIndex, where sheetPath reads it back.
    KSRef<KSExcelPage> makePage(int32_t pageIndex)
    {
        return ksMake<KSExcelPage>(pageIndex, ksMake<KSString>(folder_.path().c_str(), -1).get());
    }

    // Appends one row with the given number and height and one cell per spec; each cell's string
    // item carries the row and column that end up in the cell reference, so number 3 and column 27
    // give "AA3".
    static void addRow(KSExcelPage* page, int32_t number, float height,
                       const std::vector<CellSpec>& cells)
    {
        auto row = ksMake<KSExcelRow>();
        row->setNumber(number);
        // Only the height reaches the sheet: under format style 0 it is written as ht scaled by
        // 1.2 with two decimals, so 13.5 gives "16.20" and 20 gives "24.00".
        row->setFrame(KSRectMake(0, 100, 0, height));
        for (const CellSpec& spec : cells) {
            auto item = ksMake<KSExcelStringItem>();
            item->setRow(number);
            item->setColumn(spec.column);
            auto cell = ksMake<KSExcelCell>();
            cell->setStringItem(item.get());
            cell->setStyleIndex(spec.style);
            cell->setType(spec.type);
            cell->setValue(spec.value);
            row->cells()->addObject(cell.get());
        }
        page->rows()->addObject(row.get());
    }

    // Appends a column whose width is written as width / 5.5 + 1 with two decimals, so 55 gives
    // "11.00"; widths are written only under format style 0.
    static void addColumn(KSExcelPage* page, int32_t number, float width)
    {
        auto column = ksMake<KSExcelColumn>();
        column->setNumber(number);
        column->setFrame(KSRectMake(10, 0, width, 0));
        page->columns()->addObject(column.get());
    }

    // Path of the part writeSheetXML makes for a page index; the tests read it back byte for byte
    // or parse it.
    std::string sheetPath(int32_t index) const
    {
        return folder_ / ("xl/worksheets/sheet" + std::to_string(index) + ".xml");
    }

    // Scratch folder the pages point at; folder_ / "x" yields a std::string path inside it.
    ScratchFolder folder_;
};
} // namespace

TEST_F(KSWorksheetWriterTest, PageIsWrittenExactly)
{
    auto page = makePage(1);
    addColumn(page.get(), 1, 49.5f); // 49.5 / 5.5 + 1 = 10
    addColumn(page.get(), 2, 20.0f); // 20 / 5.5 + 1 = 4.636...
    // Heights 13.5 and 20 turn into ht 16.20 and 24.00, and the types and values pass through
    // unchanged.
    addRow(page.get(), 1, 13.5f, {{1, 1, "s", "0"}, {2, 2, "n", "1234.5"}});
    // Column 27 is one past Z, so the second cell is referenced AA3; style -1 leaves A3 without an
    // s attribute.
    addRow(page.get(), 3, 20.0f, {{1, -1, "s", "-1"}, {27, 1, "s", "1"}});
    // KSExcelPoint takes the row first and the column second: (1, 2) is B1 and (2, 2) is B2, so
    // the range is written "B1:B2".
    page->mergedCells()->addObject(ksMake<KSExcelMergedCell>(ksMake<KSExcelPoint>(1, 2).get(),
                                                             ksMake<KSExcelPoint>(2, 2).get())
                                       .get());
    // Margins are written rounded to whole numbers: 0.7 becomes "1" and 2.2 becomes "2", and unset
    // ones stay "0".
    page->pageMargins().left = 0.7f;
    page->pageMargins().top = 2.2f;
    ASSERT_TRUE(KSWorksheetWriter::writeSheetXML(page.get(), formatStyle));

    // The whole part byte for byte, tabs and newlines included: page 1 is the selected tab,
    // defaultRowHeight and defaultColWidth are fixed, and mergeCells appears because the page
    // holds a range.
    const std::string expected =
        partHeader() +
        "\n<worksheet "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "\n\t<sheetViews>"
        "\n\t\t<sheetView tabSelected=\"1\" workbookViewId=\"0\">"
        "\n\t\t\t<selection activeCell=\"A1\" sqref=\"A1\"/>"
        "\n\t\t</sheetView>"
        "\n\t</sheetViews>"
        "\n\t<sheetFormatPr defaultRowHeight=\"18.000000\" defaultColWidth=\"15.000000\"/>"
        "\n\t<cols>"
        "\n\t\t<col min=\"1\" max=\"1\" bestFit=\"1\" customWidth=\"1\" width=\"10.00\"/>"
        "\n\t\t<col min=\"2\" max=\"2\" bestFit=\"1\" customWidth=\"1\" width=\"4.64\"/>"
        "\n\t</cols>"
        "\n\t<sheetData>"
        "\n\t\t<row r=\"1\" spans=\"1:1\" ht=\"16.20\" customHeight=\"1\">"
        "\n\t\t\t<c r=\"A1\" s=\"1\" t=\"s\">"
        "\n\t\t\t\t<v>0</v>"
        "\n\t\t\t</c>"
        "\n\t\t\t<c r=\"B1\" s=\"2\" t=\"n\">"
        "\n\t\t\t\t<v>1234.5</v>"
        "\n\t\t\t</c>"
        "\n\t\t</row>"
        "\n\t\t<row r=\"3\" spans=\"1:1\" ht=\"24.00\" customHeight=\"1\">"
        "\n\t\t\t<c r=\"A3\" t=\"s\"/>"
        "\n\t\t\t<c r=\"AA3\" s=\"1\" t=\"s\">"
        "\n\t\t\t\t<v>1</v>"
        "\n\t\t\t</c>"
        "\n\t\t</row>"
        "\n\t</sheetData>"
        "\n\t<mergeCells>"
        "\n\t\t<mergeCell ref=\"B1:B2\"/>"
        "\n\t</mergeCells>"
        "\n\t<pageMargins left=\"1\" right=\"0\" top=\"2\" bottom=\"0\" header=\"0\" "
        "footer=\"0\"/>"
        "\n</worksheet>";
    // Exact comparison, so any change in the writer's indentation or attribute order fails here.
    EXPECT_EQ(readFileBytes(sheetPath(1)), expected);
}

TEST_F(KSWorksheetWriterTest, CellTextsAreEscapedAndLongValuesKeepTheLayout)
{
    // A value of thousands of bytes goes through the element calls, the others are written
    // in one piece: the cells must look alike.
    const std::string longValue(5000, '9');
    // Page 2, so the sheet view is not selected; the check below looks only at the row.
    auto page = makePage(2);
    // The three cells exercise escaping in an attribute and in text ("s&", "<5>"), the 5000-byte
    // value, and a control character in the type together with an empty value, which yields a
    // self-closing cell.
    addRow(page.get(), 1, 10.0f,
           {{1, 3, "s&", "<5>"}, {2, -1, "n", longValue.c_str()}, {3, 0, "\x01n", ""}});
    ASSERT_TRUE(KSWorksheetWriter::writeSheetXML(page.get(), formatStyle));
    // Only the row is compared, found anywhere in the file, so this test does not depend on the
    // header or the views.
    const std::string expected = "\n\t\t<row r=\"1\" spans=\"1:1\" ht=\"12.00\" customHeight=\"1\">"
                                 "\n\t\t\t<c r=\"A1\" s=\"3\" t=\"s&amp;\">"
                                 "\n\t\t\t\t<v>&lt;5&gt;</v>"
                                 "\n\t\t\t</c>"
                                 "\n\t\t\t<c r=\"B1\" t=\"n\">"
                                 "\n\t\t\t\t<v>" +
                                 longValue +
                                 "</v>"
                                 "\n\t\t\t</c>"
                                 "\n\t\t\t<c r=\"C1\" s=\"0\" t=\"n\"/>"
                                 "\n\t\t</row>";
    // On failure the whole part is printed to show where the layout drifted.
    EXPECT_NE(readFileBytes(sheetPath(2)).find(expected), std::string::npos)
        << readFileBytes(sheetPath(2));
}

// Only keeping the page's formatting writes column widths and row heights.
TEST_F(KSWorksheetWriterTest, CellReferencesUseBijectiveColumnLetters)
{
    // Each case pairs a row and column number with the expected reference; column 52 is 1 × 26 +
    // 26, giving A then Z, and 53 is 2 × 26 + 1, giving BA.
    struct Case
    {
        int32_t row;
        int32_t column;
        const char* reference;
    };
    // No zero digit: Z is 26, AA follows it, ZZ is 702, XFD the last column a sheet holds.
    const Case cases[] = {
        {1, 1, "A1"},
        {3, 26, "Z3"},
        {7, 27, "AA7"},
        {2, 52, "AZ2"},
        {9, 53, "BA9"},
        {1, 702, "ZZ1"},
        {1, 703, "AAA1"},
        {1048576, 16384, "XFD1048576"},
        {12, 2147483647, "FXSHRXW12"},
        // Out-of-range numbers are written as they are: no letters below column 1.
        {5, 0, "5"},
        {-3, 2, "B-3"},
    };
    // Every case rewrites page 1, so sheet1.xml is replaced and read back before the next case.
    for (const Case& c : cases) {
        auto page = makePage(1);
        // Style -1 keeps the s attribute out, so the searched text is the reference directly
        // followed by t="n".
        addRow(page.get(), c.row, 10, {{c.column, -1, "n", "1"}});
        ASSERT_TRUE(KSWorksheetWriter::writeSheetXML(page.get(), formatStyle));
        const std::string sheet = readFileBytes(sheetPath(1));
        EXPECT_NE(sheet.find(std::string("<c r=\"") + c.reference + "\" t=\"n\">"),
                  std::string::npos)
            << c.reference;
    }
}

TEST_F(KSWorksheetWriterTest, FormatStyleDecidesWidthsAndHeights)
{
    struct Case
    {
        int32_t formatStyle;
        bool cols;
        const char* height;
    };
    // Style 0 keeps the page's sizes, so the 55-wide column and 30-high row are written as 11.00
    // and 36.00; styles 1 and 2 write no cols and a fixed ht of "13.5" whatever the row height.
    const Case cases[] = {{0, true, "36.00"}, {1, false, "13.5"}, {2, false, "13.5"}};
    for (const Case& c : cases) {
        // Set before the page is written; the fixture keeps it across loop iterations.
        installFormatStyle(c.formatStyle);
        // Page 4 rather than 1, so the sheet view must carry no tabSelected.
        auto page = makePage(4);
        addColumn(page.get(), 26, 55.0f);
        addRow(page.get(), 2, 30.0f, {{26, 0, "s", "3"}});
        ASSERT_TRUE(KSWorksheetWriter::writeSheetXML(page.get(), formatStyle));

        // Parsed rather than compared as bytes, since only the parts that depend on the format
        // style are checked.
        pugi::xml_document part = parsePart(sheetPath(4));
        pugi::xml_node sheet = part.child("worksheet");
        EXPECT_EQ(!sheet.child("cols").empty(), c.cols) << c.formatStyle;
        if (c.cols) {
            EXPECT_STREQ(sheet.child("cols").child("col").attribute("width").value(), "11.00");
            EXPECT_EQ(sheet.child("cols").child("col").attribute("min").as_int(), 26);
        }
        pugi::xml_node row = sheet.child("sheetData").child("row");
        EXPECT_STREQ(row.attribute("ht").value(), c.height) << c.formatStyle;
        // Column 26 is the last single letter, Z, so the cell is Z2 in every style.
        EXPECT_STREQ(row.child("c").attribute("r").value(), "Z2");
        // s="0" is written even though 0 is the first style index.
        EXPECT_STREQ(row.child("c").attribute("s").value(), "0");
        EXPECT_STREQ(row.child("c").child_value("v"), "3");
        // Sheets after the first are not selected, so the workbook does not open grouped.
        EXPECT_TRUE(sheet.child("sheetViews").child("sheetView").attribute("tabSelected").empty());
    }
}

// A page with no rows, columns, ranges or margins set.
TEST_F(KSWorksheetWriterTest, EmptyPageHasEmptySheetDataAndNoRanges)
{
    auto page = makePage(2);
    ASSERT_TRUE(KSWorksheetWriter::writeSheetXML(page.get(), formatStyle));
    const std::string bytes = readFileBytes(sheetPath(2));
    // No rows gives a self-closing sheetData followed directly by zeroed margins and the closing
    // tag.
    EXPECT_NE(bytes.find("\n\t<sheetData/>\n\t<pageMargins left=\"0\" right=\"0\" top=\"0\" "
                         "bottom=\"0\" header=\"0\" footer=\"0\"/>\n</worksheet>"),
              std::string::npos)
        << bytes;
    // The merged ranges and the column list are left out entirely, not written empty.
    EXPECT_EQ(bytes.find("mergeCells"), std::string::npos);
    EXPECT_EQ(bytes.find("<cols"), std::string::npos);
}

TEST_F(KSWorksheetWriterTest, FailureIsReported)
{
    // A page made without a folder has nowhere to write its part, and writeSheetXML returns false.
    auto noFolder = ksMake<KSExcelPage>(1);
    EXPECT_FALSE(KSWorksheetWriter::writeSheetXML(noFolder.get(), formatStyle));
    // A null page is reported as a failure as well.
    EXPECT_FALSE(KSWorksheetWriter::writeSheetXML(nullptr, formatStyle));
    // A folder where the part should be.
    ASSERT_TRUE(createDirectories(sheetPath(5).c_str()));
    EXPECT_FALSE(KSWorksheetWriter::writeSheetXML(makePage(5).get(), formatStyle));
}

// The sheet, shared-strings and styles parts together, packed with the few package parts a
// reader needs, load in openpyxl with the texts, fonts, formats and ranges they describe.
TEST_F(KSWorksheetWriterTest, PartsLoadInOpenpyxl)
{
    // std::system returns nonzero when python3 is missing or the import fails; the test is then
    // skipped rather than failed.
    if (std::system("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null") != 0) {
        GTEST_SKIP() << "openpyxl for /usr/bin/python3 is not installed";
    }
    // Format style 0, so the column width and row height below reach the sheet and can be checked
    // through openpyxl.
    installFormatStyle(0);
    KSRef<KSString> folder = ksMake<KSString>(folder_.path().c_str(), -1);
    // Shared strings go to the same folder; the writer is opened before any addStringItem and
    // ended after the last one.
    auto strings = ksMake<KSExcelSharedStrings>(folder.get());
    ASSERT_TRUE(strings->openWriter());
    auto style = ksMake<KSExcelStyle>();
    auto page = makePage(1);

    // Text cells: a bold run, an escaped control character, a typed escape pattern.
    const char* texts[] = {"Total & Co",
                           "a\x01"
                           "b",
                           "_x0041_"};
    // Each text gets its own row, 1 to 3, in column 1, with the same font and white colour; only
    // the first is bold.
    for (int32_t i = 0; i < 3; ++i) {
        auto run = ksMake<KSExcelRunText>();
        KSString text(texts[i], -1);
        run->setText(&text);
        run->property()->setFontName(ksMake<KSString>("Times New Roman", -1).get());
        run->property()->setFontSize(11.0);
        run->property()->setBold(i == 0);
        run->property()->setColor(ksMake<KSColor>(1.0f, 1.0f, 1.0f, 1.0f).get());
        auto item = ksMake<KSExcelStringItem>();
        item->runs()->addObject(run.get());
        // The style index comes from the item with centred alignment; as the expected output
        // shows, such cells get the text format "@".
        const int32_t xf = style->textCellStyle(item.get(), "center");
        // addStringItem returns the item's index in the shared strings, and that index, as text,
        // becomes the value of a cell of type "s".
        const int32_t index = strings->addStringItem(item.get());
        addRow(page.get(), i + 1, 14.0f, {{1, xf, "s", std::to_string(index).c_str()}});
    }
    // A number cell with a custom format, and a range over two columns.
    KSExcelStyleAlignment right;
    right.horizontal = "right";
    // A right-aligned style with a custom number format; the format string is registered first to
    // obtain its id.
    const int32_t numberXf = style->xfIndexFor(style->numFmtIdFor("#,##0.00"), 0, 0, right);
    // Row 0 of the page is row 1, so this second cell lands at B1 beside "Total & Co"; the KSRef
    // the lambda returns lives until the end of the statement, long enough for .get().
    page->rows()->objectAtIndexAs<KSExcelRow>(0)->cells()->addObject([&] {
        auto item = ksMake<KSExcelStringItem>();
        item->setRow(1);
        item->setColumn(2);
        auto cell = ksMake<KSExcelCell>();
        cell->setStringItem(item.get());
        cell->setStyleIndex(numberXf);
        cell->setType("n");
        cell->setValue("1234.5");
        return cell;
    }()
                                                                         .get());
    // Row 2, columns 1 to 3, read back as "A2:C2".
    page->mergedCells()->addObject(ksMake<KSExcelMergedCell>(ksMake<KSExcelPoint>(2, 1).get(),
                                                             ksMake<KSExcelPoint>(2, 3).get())
                                       .get());
    // Width 80 gives 80 / 5.5 + 1 ≈ 15.545, written with two decimals and read back as 15.55.
    addColumn(page.get(), 1, 80.0f);

    // All three parts must be on disk before the package parts are added and the script zips the
    // folder.
    ASSERT_TRUE(KSWorksheetWriter::writeSheetXML(page.get(), formatStyle));
    // endDocument finishes the shared strings part; styles.xml is written only after every style
    // index above was handed out.
    ASSERT_TRUE(strings->endDocument());
    ASSERT_TRUE(style->writeToFolder(folder.get()));

    // The package parts a reader needs to find the three parts above.
    const char* const main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const char* const relationships =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const char* const package = "http://schemas.openxmlformats.org/package/2006/relationships";
    const std::string ct = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    // Content types: defaults for rels and xml, and an override per part so a reader knows each
    // part's kind.
    std::ofstream(folder_ / "[Content_Types].xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" "
           "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/xl/workbook.xml\" ContentType=\""
        << ct
        << "sheet.main+xml\"/>"
           "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\""
        << ct
        << "worksheet+xml\"/>"
           "<Override PartName=\"/xl/styles.xml\" ContentType=\""
        << ct
        << "styles+xml\"/>"
           "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\""
        << ct << "sharedStrings+xml\"/></Types>";
    createDirectories((folder_ / "_rels").c_str());
    // Package relationship pointing at the workbook; the workbook's own relationships below point
    // at sheet1, styles and shared strings as rId1 to rId3.
    std::ofstream(folder_ / "_rels/.rels")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" << package
        << "\"><Relationship Id=\"rId1\" Type=\"" << relationships
        << "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    // A one-sheet workbook whose r:id matches rId1 in the workbook relationships.
    std::ofstream(folder_ / "xl/workbook.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" << main << "\" xmlns:r=\""
        << relationships
        << "\"><sheets><sheet name=\"Page 1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    createDirectories((folder_ / "xl/_rels").c_str());
    std::ofstream(folder_ / "xl/_rels/workbook.xml.rels")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"" << package
        << "\"><Relationship Id=\"rId1\" Type=\"" << relationships
        << "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\""
        << relationships << "/styles\" Target=\"styles.xml\"/><Relationship Id=\"rId3\" Type=\""
        << relationships << "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";

    const std::string script = folder_ / "check.py";
    // The script zips every file of the folder except .py ones under its relative path, loads it
    // with openpyxl, prints one line per non-empty cell with font, colour, format and alignment,
    // then the merged ranges, the width of A and the height of row 1.
    std::ofstream(script) << R"(import os, sys, zipfile, openpyxl
folder, out = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(out, 'w') as z:
    for root, dirs, files in os.walk(folder):
        for name in sorted(files):
            if name.endswith('.py'):
                continue
            path = os.path.join(root, name)
            z.write(path, os.path.relpath(path, folder))
ws = openpyxl.load_workbook(out).worksheets[0]
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            print(c.coordinate, repr(c.value), c.font.name, c.font.sz, bool(c.font.b),
                  c.font.color.rgb, c.number_format, c.alignment.horizontal)
print('merged', ' '.join(sorted(str(r) for r in ws.merged_cells.ranges)))
print('width', ws.column_dimensions['A'].width, 'height', ws.row_dimensions[1].height)
)";
    const std::string output = folder_ / "out.txt";
    const std::string errors = folder_ / "errors.txt";
    // Paths are single-quoted for the shell; stdout goes to out.txt and stderr to errors.txt,
    // whose text is shown if the script fails.
    const std::string command = "/usr/bin/python3 '" + script + "' '" + folder_.path() + "' '" +
                                (folder_ / "book.xlsx") + "' > '" + output + "' 2> '" + errors +
                                "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFileBytes(errors);

    // White text is darkened to B2B2B2 (0.7); text cells use the text format "@". openpyxl
    // leaves _xHHHH_ escapes as they are (spreadsheet programs decode them) apart from the
    // protected underscore _x005F_, which it does decode.
    const std::string expected = "A1 'Total & Co' Times New Roman 11.0 True FFB2B2B2 @ center\n"
                                 "B1 1234.5 Arial 12.0 False FF000000 #,##0.00 right\n"
                                 "A2 'a_x0001_b' Times New Roman 11.0 False FFB2B2B2 @ center\n"
                                 "A3 '_x0041_' Times New Roman 11.0 False FFB2B2B2 @ center\n"
                                 "merged A2:C2\n"
                                 "width 15.55 height 16.8\n";
    // B1 shows the font of the style built without a text run, Arial 12; row 1's height 14 comes
    // back as 16.8, the same 1.2 scale the writer uses for ht.
    EXPECT_EQ(readFileBytes(output), expected);
}
