// Tables written by hand as LibreOffice spreadsheets (data/*.fods), printed to PDF by
// LibreOffice once (data/*.pdf), converted by the `tablewright` program and read back with
// openpyxl. The expected grids are the spreadsheets we wrote, cell by cell: texts, numbers
// stored as numbers with their values, and number formats that show what the PDF showed.
//
// Where the layout or number rules give a different cell than the spreadsheet held, the case
// lists the difference with its reason instead of changing the truth, and the test checks that
// the difference still happens, so a fix shows up here as a list to shorten.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"

namespace
{

using clitest::ScratchFolder;

// The sheets of a workbook as one line per non-empty row, the cells joined by " | " in column
// order (empty rows and the gaps between cells are left out, so only the shape counts). Text
// is whitespace-collapsed (a cell of two lines reads as one line); a number is written
// "#VALUE {FORMAT}" with the value as Python's repr of a float. Then one line per merged range,
// "merged[TOP-LEFT TEXT] COLUMNSxROWS". "ERROR ..." when openpyxl cannot load the file.
std::vector<std::string> workbookGrid(const std::string& path)
{
    static const char* const kScript = R"(
import sys, warnings, openpyxl
warnings.simplefilter("ignore")
try:
    book = openpyxl.load_workbook(sys.argv[1])
except Exception as error:
    print("ERROR", type(error).__name__, error)
    sys.exit(0)
def show(value, fmt):
    if isinstance(value, (int, float)):
        return "#%r {%s}" % (float(value), fmt)
    return " ".join(str(value).split())
for sheet in book.worksheets:
    for row in sheet.iter_rows():
        cells = [show(c.value, c.number_format) for c in row if c.value is not None]
        if cells:
            print(" | ".join(cells))
    for merged in sorted(sheet.merged_cells.ranges, key=lambda r: (r.min_row, r.min_col)):
        corner = sheet.cell(merged.min_row, merged.min_col).value
        print("merged[%s] %dx%d" % (show(corner, "") if corner is not None else "",
                                    merged.max_col - merged.min_col + 1,
                                    merged.max_row - merged.min_row + 1))
)";
    clitest::Child child({"-c", kScript, path}, "/usr/bin/python3");
    const clitest::RunResult result = child.finish();
    std::vector<std::string> lines;
    std::istringstream in(result.out);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

std::string num(const std::string& value, const std::string& format)
{
    return "#" + value + " {" + format + "}";
}

std::string row(const std::vector<std::string>& cells)
{
    std::string line;
    for (const std::string& cell : cells) {
        line += (line.empty() ? "" : " | ") + cell;
    }
    return line;
}

// Number formats the PDF's texts call for.
const std::string kGrouped = "#,##0_ ";                        // 1,250
const std::string kGrouped2 = "#,##0.00_ ";                    // 1,234,567.89
const std::string kGrouped2Paren = "#,##0.00_);(#,##0.00)";    // (845,210.50)
const std::string kGeneral = "General";                        // 120, 0.35
const std::string kDollar = "\"$\"#,##0.00_);(\"$\"#,##0.00)"; // $1,250.00
const std::string kEuro = "\"€\"#,##0.00_);(\"€\"#,##0.00)";
const std::string kPound = "\"£\"#,##0.00_);(\"£\"#,##0.00)";
const std::string kYen = "\"¥\"#,##0_);(\"¥\"#,##0)"; // ¥187,500
// A lone "." in automatic mode reads as a decimal point with no thousands separator, which
// counts as grouping allowed: the code groups, the page shows the same "12.5%".
const std::string kPercent1 = "#,##0.0%"; // 12.5%
const std::string kPercent0 = "0%";       // 25%

// Lines of the truth that the converter gives differently, and why.
struct KnownDifference
{
    std::vector<std::string> truth;
    std::vector<std::string> output;
    std::string why;
};

struct TableCase
{
    std::string name; // data/NAME.pdf
    std::vector<std::string> truth;
    std::vector<KnownDifference> known;
};

void PrintTo(const TableCase& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<TableCase> tableCases()
{
    return {
        {"statement",
         {"Income statement", row({"Line item", "FY 2023", "FY 2024"}),
          row({"Revenue", num("1234567.89", kGrouped2), num("1456789.0", kGrouped2)}),
          row({"Cost of sales", num("-845210.5", kGrouped2Paren),
               num("-901334.25", kGrouped2Paren)}),
          row({"Gross profit", num("389357.39", kGrouped2), num("555454.75", kGrouped2)}),
          row({"Operating expenses", num("-412900.0", kGrouped2Paren),
               num("-398120.6", kGrouped2Paren)}),
          row({"Operating result", num("-23542.61", kGrouped2Paren), num("157334.15", kGrouped2)}),
          row({"Employees", num("1250.0", kGrouped), num("1310.0", kGrouped)})},
         {}},
        {"currencies",
         {row({"Product", "USD", "EUR", "GBP", "JPY", "Margin"}),
          row({"Lamp", num("1250.0", kDollar), num("1148.5", kEuro), num("985.25", kPound),
               num("187500.0", kYen), num("0.125", kPercent1)}),
          row({"Desk", num("349.99", kDollar), num("321.4", kEuro), num("275.1", kPound),
               num("52300.0", kYen), num("0.25", kPercent0)}),
          row({"Chair", num("89.5", kDollar), num("82.2", kEuro), num("70.75", kPound),
               num("13400.0", kYen), num("0.082", kPercent1)})},
         {}},
        {"merged",
         {row({"Region", "First half", "Second half"}), row({"Q1", "Q2", "Q3", "Q4"}),
          row({"Alpha", num("1520.0", kGrouped), num("1675.0", kGrouped), num("1810.0", kGrouped),
               num("1902.0", kGrouped)}),
          row({"Beta", num("980.0", kGeneral), num("1045.0", kGrouped), num("1130.0", kGrouped),
               num("1210.0", kGrouped)}),
          "merged[First half] 2x1", "merged[Second half] 2x1"},
         {{{row({"Q1", "Q2", "Q3", "Q4"})},
           {row({"Q1 Q2", "Q3 Q4"})},
           "the centred headers Q1 and Q2 are single-run columns; a single-run column merges "
           "with any column it overlaps, even one holding a run of the same row, so Q1 joins "
           "the column of Q2 (and Q3 that of Q4) and their texts share one cell"},
          {{"merged[First half] 2x1", "merged[Second half] 2x1"},
           {"merged[Q1 Q2] 2x1", "merged[Q3 Q4] 2x1"},
           "spans come from the text's own extent, not the drawn cell: 'First half' does not "
           "reach the next column's left edge, while the joined 'Q1 Q2' does"}}},
        {"multiline",
         {row({"Part", "Count", "Weight"}),
          row({"Bolt", num("120.0", kGeneral), num("0.35", kGeneral)}),
          row({"Hinge stainless steel", num("48.0", kGeneral), num("1.25", kGeneral)}),
          row({"Washer", num("300.0", kGeneral), num("0.05", kGeneral)})},
         {{{row({"Hinge stainless steel", num("48.0", kGeneral), num("1.25", kGeneral)})},
           {"Hinge", row({"stainless steel", num("48.0", kGeneral), num("1.25", kGeneral)})},
           "the second line's top lies below the first line's baseline, so the two lines fall "
           "into separate row bands and stay separate rows"}}},
        {"cjk",
         {row({"产品", "数量", "单价"}),
          row({"苹果", num("1200.0", kGrouped), num("3.5", kGrouped2)}),
          row({"香蕉", num("850.0", kGeneral), num("2.25", kGeneral)}),
          row({"橙子", num("2400.0", kGrouped), num("4.75", kGeneral)})},
         {}},
        {"twotables",
         {row({"City", "Stores", "Staff"}),
          row({"Lisbon", num("12.0", kGeneral), num("148.0", kGeneral)}),
          row({"Porto", num("7.0", kGeneral), num("86.0", kGeneral)}),
          "The second table lists the stock held in the central warehouse.",
          row({"Item", "Units", "Value"}),
          row({"Shelves", num("2340.0", kGrouped), num("18720.5", kGrouped2)}),
          row({"Boxes", num("15600.0", kGrouped), num("3900.0", kGrouped2)}),
          // The paragraph runs over the three columns, which stay empty: one merged cell.
          "merged[The second table lists the stock held in the central warehouse.] 3x1"},
         {{{row({"City", "Stores", "Staff"}),
            row({"Lisbon", num("12.0", kGeneral), num("148.0", kGeneral)}),
            row({"Porto", num("7.0", kGeneral), num("86.0", kGeneral)}),
            "The second table lists the stock held in the central warehouse.",
            row({"Item", "Units", "Value"}),
            row({"Shelves", num("2340.0", kGrouped), num("18720.5", kGrouped2)}),
            row({"Boxes", num("15600.0", kGrouped), num("3900.0", kGrouped2)}),
            "merged[The second table lists the stock held in the central warehouse.] 3x1"},
           {row({"City Stores", "Staff"}), row({"Lisbon 12", num("148.0", kGeneral)}),
            row({"Porto 7", num("86.0", kGeneral)}),
            "The second table lists the stock held in the central warehouse.",
            row({"Item Units", "Value"}), row({"Shelves 2,340", num("18720.5", kGrouped2)}),
            row({"Boxes 15,600", num("3900.0", kGrouped2)}),
            "merged[The second table lists the stock held in the central warehouse.] 2x1"},
           "the paragraph and the centred headers are single-run columns that merge with every "
           "column they overlap, so the label and count columns become one column and their "
           "texts are joined in one cell"}}},
    };
}

// The truth with each known difference's lines replaced by the converter's.
std::vector<std::string> withKnownDifferences(const TableCase& c)
{
    std::vector<std::string> lines = c.truth;
    for (const KnownDifference& known : c.known) {
        auto at = std::search(lines.begin(), lines.end(), known.truth.begin(), known.truth.end());
        EXPECT_NE(at, lines.end()) << "known difference not in the truth: " << known.why;
        if (at != lines.end()) {
            at = lines.erase(at, at + static_cast<long>(known.truth.size()));
            lines.insert(at, known.output.begin(), known.output.end());
        }
    }
    return lines;
}

class LibreOfficeTableTest : public testing::TestWithParam<TableCase>
{
};

TEST_P(LibreOfficeTableTest, ComesBackCellForCell)
{
    const TableCase& c = GetParam();
    ScratchFolder folder;
    const std::string pdf = std::string(TW_E2E_DATA_DIR) + "/" + c.name + ".pdf";
    const std::string xlsx = folder / (c.name + ".xlsx");
    const clitest::RunResult run = clitest::runTool({"--quiet", "-o", xlsx, pdf});
    ASSERT_EQ(run.status, 0) << run.err;

    const std::vector<std::string> grid = workbookGrid(xlsx);
    EXPECT_EQ(grid, withKnownDifferences(c));
    // A known difference that no longer happens has been mended: drop it from the list.
    for (const KnownDifference& known : c.known) {
        const bool stillThere = std::search(grid.begin(), grid.end(), known.output.begin(),
                                            known.output.end()) != grid.end();
        EXPECT_TRUE(stillThere) << "known difference no longer seen: " << known.why;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, LibreOfficeTableTest, testing::ValuesIn(tableCases()),
                         [](const testing::TestParamInfo<TableCase>& info) {
                             return info.param.name;
                         });

} // namespace
