// tablewright end to end: the built program converts generated table PDFs into workbooks
// (read back with openpyxl) and CSV sheets; page ranges, passwords, damaged and missing
// files, name collisions, exit statuses and interruption by a signal.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "CliTestSupport.h"
#include "testsupport/TestPdfWriter.h"

using namespace clitest;

namespace
{
// Page n of the test documents: a header row, a row with a grouped number and a percentage,
// a row with a negative number and a whole percentage, and a row naming the page.
std::string tablePage(int n)
{
    // Row 1 has grouping commas and a fractional percentage, and row 2 a negative number and a
    // whole percentage. One page therefore covers every number kind read into typed cells, and the
    // last row tells the pages apart.
    return textContent(grid({{"Item", "Units", "Share"},
                             {"Apples", "1,234,567", "12.5%"},
                             {"Pears", "-42", "50%"},
                             {"Page", std::to_string(n)}}));
}

// The same page as the workbook should hold it: texts, and numbers as "#value".
std::vector<std::vector<std::string>> expectedRows(int n)
{
    // Numbers come back as openpyxl's float repr: 1,234,567 becomes 1234567.0, 12.5% becomes 0.125
    // and 50% becomes 0.5. Percentages are therefore stored as fractions, with the sign carried by
    // the number format.
    return {{"Item", "Units", "Share"},
            {"Apples", "#1234567.0", "#0.125"},
            {"Pears", "#-42.0", "#0.5"},
            {"Page", "#" + std::to_string(n) + ".0"}};
}

// Returns the full path so tests can pass it straight to the program and match it in the output
// lines.
std::string makeTableDocument(const ScratchFolder& folder, const std::string& name, int pages)
{
    const std::string path = folder / name;
    writeFile(path, makePdf(pages, tablePage));
    return path;
}

// Sheets come in the order their first cell appears. workbookCells walks sheets in workbook order,
// so this is the workbook's order, but a sheet with no cells is not listed.
std::vector<std::string> sheetNames(const std::vector<Cell>& cells)
{
    std::vector<std::string> names;
    for (const Cell& cell : cells) {
        if (std::find(names.begin(), names.end(), cell.sheet) == names.end()) {
            names.push_back(cell.sheet);
        }
    }
    return names;
}

// The page numbers the sheets of a workbook hold, in sheet order (from the "Page" rows).
std::vector<int> pagesInWorkbook(const std::string& path)
{
    const std::vector<Cell> cells = parseCells(workbookCells(path));
    std::vector<int> pages;
    for (const std::string& sheet : sheetNames(cells)) {
        for (const auto& row : sheetRows(cells, sheet)) {
            // A "Page" row has exactly two cells, the second being "#N.0". substr(1) drops the '#'
            // and stoi stops at the '.', so "#3.0" gives 3.
            if (row.size() == 2 && row[0] == "Page" && row[1].size() > 1) {
                pages.push_back(std::stoi(row[1].substr(1)));
            }
        }
    }
    return pages;
}

// The non-empty cells of each non-empty row of a tab-separated UTF-16 text sheet.
std::vector<std::vector<std::string>> textRows(const fs::path& path)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(utf16FileAsText(path));
    std::string line;
    while (std::getline(in, line)) {
        // Splitting CR LF lines on LF leaves a trailing CR; dropping it keeps the last field
        // comparable.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::vector<std::string> fields;
        std::string field;
        std::istringstream parts(line);
        while (std::getline(parts, field, '\t')) {
            // Empty fields are skipped, so only the order of the filled cells is compared, not
            // their columns.
            if (!field.empty()) {
                fields.push_back(field);
            }
        }
        if (!fields.empty()) {
            rows.push_back(fields);
        }
    }
    return rows;
}

// The cells of each row of a CSV file as RFC 4180 reads them (quoted fields unquoted);
// empty cells and rows are left out. "NO BOM" or "NO CRLF" when the file lacks either.
std::vector<std::vector<std::string>> csvRows(const fs::path& path)
{
    std::string bytes = readFile(path);
    // A file shorter than three bytes also fails this comparison and reports NO BOM.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") != 0) {
        return {{"NO BOM"}};
    }
    bytes.erase(0, 3);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quoted) {
            // Inside quotes, a doubled quote stands for one quote character and a single quote
            // ends the quoted part.
            if (c == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',' || c == '\r') {
            if (c == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')) {
                return {{"NO CRLF"}};
            }
            // Empty fields are dropped here, which is why the expected rows list only filled
            // cells.
            if (!field.empty()) {
                row.push_back(field);
            }
            field.clear();
            // Steps past the LF and ends the row; a row made only of empty fields is not kept.
            if (c == '\r') {
                ++i;
                if (!row.empty()) {
                    rows.push_back(row);
                }
                row.clear();
            }
        } else if (c == '\n') {
            // A bare LF outside quotes means the file does not end its lines with CR LF.
            return {{"NO CRLF"}};
        } else {
            field += c;
        }
    }
    return rows;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Read from the source tree; its file name decides the result name encrypted-rc4-40.xlsx that the
// tests expect.
std::string encryptedFixture()
{
    // One page showing "Secret"; user password "user", owner password "owner".
    return std::string(TW_SOURCE_DIR) + "/pdfscan/tests/data/encrypted-rc4-40.pdf";
}
} // namespace

TEST(ConvertCommandTest, WorkbookHasOneSheetPerPageWithTypedCells)
{
    ScratchFolder folder;
    const std::string source = makeTableDocument(folder, "table.pdf", 3);
    const std::string out = folder / "out";
    // Two threads on three pages. The success line goes to standard output, and the error stream
    // must stay empty.
    RunResult run = runTool({"-o", out, "--threads", "2", source});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(contains(run.out, source + ": 3 pages written to " + out + "/table.xlsx"))
        << run.out;
    // The output folder must hold the workbook alone, with nothing else left beside it.
    EXPECT_EQ(folderEntries(out), std::vector<std::string>{"table.xlsx"});

    const std::vector<Cell> cells = parseCells(workbookCells(out + "/table.xlsx"));
    const std::vector<std::string> sheets = sheetNames(cells);
    // workbookCells is run again on failure to show everything openpyxl read.
    ASSERT_EQ(sheets.size(), 3u) << workbookCells(out + "/table.xlsx");
    for (int page = 1; page <= 3; ++page) {
        EXPECT_EQ(sheetRows(cells, sheets[static_cast<size_t>(page - 1)]), expectedRows(page))
            << "page " << page;
    }
    // The percentage keeps a percent format and the grouped number a thousands-separated format,
    // so both survive as formatting rather than as text.
    for (const Cell& cell : cells) {
        if (cell.value == "0.125") {
            EXPECT_TRUE(contains(cell.format, "%")) << cell.format;
        }
        if (cell.value == "1234567.0") {
            EXPECT_TRUE(contains(cell.format, "#,##0")) << cell.format;
        }
    }
}

TEST(ConvertCommandTest, SheetOptionsMergePagesInPageOrder)
{
    ScratchFolder folder;
    const std::string source = makeTableDocument(folder, "table.pdf", 3);
    // By row: the pages one below the other, in page order whatever thread finished first.
    RunResult rows = runTool({"-o", folder / "rows", "--sheets", "rows", "--threads", "3", source});
    ASSERT_EQ(rows.status, 0) << rows.err;
    const std::vector<Cell> rowCells = parseCells(workbookCells(folder / "rows/table.xlsx"));
    EXPECT_EQ(sheetNames(rowCells).size(), 1u);
    // pagesInWorkbook reads the "Page N" rows, which gives the order in which the pages were
    // stacked.
    EXPECT_EQ(pagesInWorkbook(folder / "rows/table.xlsx"), (std::vector<int>{1, 2, 3}));

    // By column: one sheet whose header row holds each page's header side by side.
    RunResult columns = runTool({"-o", folder / "columns", "--sheets", "columns", source});
    ASSERT_EQ(columns.status, 0) << columns.err;
    const std::vector<Cell> columnCells = parseCells(workbookCells(folder / "columns/table.xlsx"));
    ASSERT_EQ(sheetNames(columnCells).size(), 1u);
    const auto sheet = sheetRows(columnCells, sheetNames(columnCells)[0]);
    ASSERT_FALSE(sheet.empty());
    // Each page's three header cells appear once per page, left to right in page order.
    EXPECT_EQ(sheet[0], (std::vector<std::string>{"Item", "Units", "Share", "Item", "Units",
                                                  "Share", "Item", "Units", "Share"}));
}

TEST(ConvertCommandTest, CsvAndUnicodeTextAreFoldersOfSheets)
{
    ScratchFolder folder;
    const std::string source = makeTableDocument(folder, "table.pdf", 2);
    RunResult run = runTool({"--format", "csv", "-o", folder / "out", source});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(contains(run.out, "written to " + folder / "out/table.csv")) << run.out;
    // A CSV result is a folder named after the source, with one Sheet N.csv per sheet.
    EXPECT_EQ(folderEntries(folder / "out/table.csv"),
              (std::vector<std::string>{"Sheet 1.csv", "Sheet 2.csv"}));
    // Comma-separated UTF-8 with its byte-order mark and CR LF, quoted where a comma is.
    const std::vector<std::vector<std::string>> expected = {{"Item", "Units", "Share"},
                                                            {"Apples", "1,234,567", "12.5%"},
                                                            {"Pears", "-42", "50%"},
                                                            {"Page", "2"}};
    EXPECT_EQ(csvRows(folder / "out/table.csv/Sheet 2.csv"), expected);
    // The raw bytes show that the grouped number is quoted because it holds commas; csvRows
    // removes those quotes.
    EXPECT_TRUE(contains(readFile(folder / "out/table.csv/Sheet 2.csv"), ",\"1,234,567\","));

    // Unicode text: tab-separated UTF-16, in a folder NAME.txt.
    RunResult text = runTool({"--format", "txt", "-o", folder / "out", source});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(folderEntries(folder / "out/table.txt"),
              (std::vector<std::string>{"Sheet 1.txt", "Sheet 2.txt"}));
    // Index 1 is the Apples row. textRows does not unquote, so the grouped number keeps its quotes
    // as part of the field.
    EXPECT_EQ(textRows(folder / "out/table.txt/Sheet 2.txt")[1],
              (std::vector<std::string>{"Apples", "\"1,234,567\"", "12.5%"}));

    // A result file name chooses the format, in any case, spelled as given.
    RunResult named = runTool({"-o", folder / "named/result.CSV", source});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(folderEntries(folder / "named/result.CSV"),
              (std::vector<std::string>{"Sheet 1.csv", "Sheet 2.csv"}));
    RunResult upper = runTool({"-o", folder / "named/Book.XLSX", source});
    ASSERT_EQ(upper.status, 0) << upper.err;
    // An upper-case .XLSX name gives a workbook under that exact name.
    EXPECT_EQ(pagesInWorkbook(folder / "named/Book.XLSX"), (std::vector<int>{1, 2}));
}

TEST(ConvertCommandTest, PageRanges)
{
    struct Case
    {
        const char* range;
        int status;
        std::vector<int> pages; // in the workbook, when converted
        const char* message;    // part of the error output, when not
    };
    // Status 1 is a range that parses but fits no page of this five-page document; status 2 is
    // refused before any file is read. 5,3,5 gives 3 and 5, so duplicates go and page order wins.
    // An open end runs to the last page, and the largest int32 end still parses but does not fit.
    const std::vector<Case> cases = {
        {"All Pages", 0, {1, 2, 3, 4, 5}, ""},
        {"2", 0, {2}, ""},
        {" 1-2,5 ", 0, {1, 2, 5}, ""},
        {"5,3,5", 0, {3, 5}, ""},
        {"4-4", 0, {4}, ""},
        {"4-", 0, {4, 5}, ""},
        {"6", 1, {}, "the page range \"6\" does not fit this document of 5 pages"},
        {"6-", 1, {}, "does not fit"},
        {"1-2147483647", 1, {}, "does not fit"},
        {"4-2", 2, {}, "runs backwards"},
        {"0", 2, {}, "numbered from 1"},
        {"-4", 2, {}, "no first page"},
        {"1,a", 2, {}, "--pages"},
        {"1.5", 2, {}, "--pages"},
    };
    ScratchFolder folder;
    const std::string source = makeTableDocument(folder, "five.pdf", 5);
    int index = 0;
    for (const Case& c : cases) {
        // A separate output folder per case, so a failing case can be shown to leave nothing
        // behind.
        const std::string out = folder / ("out" + std::to_string(index++));
        RunResult run = runTool({"--pages", c.range, "-o", out, source});
        EXPECT_EQ(run.status, c.status) << c.range << ": " << run.err;
        if (c.status == 0) {
            EXPECT_EQ(pagesInWorkbook(out + "/five.xlsx"), c.pages) << c.range;
        } else {
            EXPECT_TRUE(contains(run.err, c.message)) << c.range << ": " << run.err;
            // Failure at either stage leaves the output folder without entries.
            EXPECT_TRUE(folderEntries(out).empty()) << c.range;
        }
    }
}

TEST(ConvertCommandTest, Passwords)
{
    ScratchFolder folder;
    writeFile(folder / "right", "user\n");
    writeFile(folder / "wrong", "Wr0ng-Pa55\n");
    struct Case
    {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // No password and an empty one fail alike with the needs-a-password message, while a wrong one
    // gets its own message. Either of the document's two passwords opens it.
    const std::vector<Case> cases = {
        {{}, 1, "Can't read the PDF Document. It needs a password"},
        {{"--password", ""}, 1, "Can't read the PDF Document. It needs a password"},
        {{"--password", "Wr0ng-Pa55"},
         1,
         "Can't read the PDF Document. The password is not accepted."},
        {{"--password-file", folder / "wrong"}, 1, "The password is not accepted."},
        {{"--password", "user"}, 0, ""},
        {{"--password", "owner"}, 0, ""},
        {{"--password-file", folder / "right"}, 0, ""},
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string out = folder / ("out" + std::to_string(index++));
        std::vector<std::string> args = c.args;
        // The options come first, then -o and the fixture, so every case ends with its own output
        // folder and the same source.
        args.insert(args.end(), {"-o", out, encryptedFixture()});
        RunResult run = runTool(args);
        const std::string label = c.args.empty() ? "(none)" : c.args.back();
        EXPECT_EQ(run.status, c.status) << label << ": " << run.err;
        EXPECT_TRUE(contains(run.err, c.message)) << label << ": " << run.err;
        if (c.status == 0) {
            const std::vector<Cell> cells =
                parseCells(workbookCells(out + "/encrypted-rc4-40.xlsx"));
            // The fixture's single page gives exactly one non-empty cell.
            ASSERT_EQ(cells.size(), 1u) << label;
            EXPECT_EQ(cells[0].value, "Secret");
        } else {
            EXPECT_TRUE(folderEntries(out).empty()) << label;
        }
        // No password is ever shown.
        for (const char* password : {"Wr0ng-Pa55", "owner"}) {
            // Checked for every case, successes too, across both streams joined.
            EXPECT_FALSE(contains(run.out + run.err, password)) << label;
        }
    }
}

TEST(ConvertCommandTest, FailedFilesAreNamedAndTheOthersStillConverted)
{
    ScratchFolder folder;
    // Starts like a PDF but holds no PDF structure after that.
    writeFile(folder / "damaged.pdf", "%PDF-1.7\nthis is not a PDF document at all\n");
    // Keeps only the first nine bytes of a generated two-page document.
    const std::string truncated = makePdf(2, tablePage).substr(0, 9);
    writeFile(folder / "truncated.pdf", truncated);
    // A folder whose name ends in .pdf, which must be refused as a folder.
    fs::create_directories(folder / "folder.pdf");
    const std::string good = makeTableDocument(folder, "good.pdf", 1);
    const std::string out = folder / "out";
    // The good file sits among the failures, showing that one file's failure does not stop the
    // files after it.
    RunResult run = runTool({"-o", out, folder / "damaged.pdf", folder / "missing.pdf",
                             folder / "folder.pdf", good, folder / "truncated.pdf"});
    // Status 1 when any file failed, even though one was converted.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.err, "tablewright: " + folder / "damaged.pdf" +
                                      ": Can't read the PDF Document.\n"))
        << run.err;
    EXPECT_TRUE(contains(run.err, "tablewright: " + folder / "truncated.pdf" +
                                      ": Can't read the PDF Document.\n"))
        << run.err;
    EXPECT_TRUE(contains(run.err, "tablewright: " + folder / "missing.pdf" +
                                      ": Source File doesn't exist.\n"))
        << run.err;
    EXPECT_TRUE(contains(run.err, "tablewright: " + folder / "folder.pdf" +
                                      ": This is a folder, not a PDF file.\n"))
        << run.err;
    // Only the good file's result, and nothing half-written for the others.
    EXPECT_EQ(folderEntries(out), std::vector<std::string>{"good.xlsx"});
    EXPECT_EQ(pagesInWorkbook(out + "/good.xlsx"), std::vector<int>{1});
}

TEST(ConvertCommandTest, TakenNamesAreNeverOverwritten)
{
    ScratchFolder folder;
    // Two sources with the same base name in different folders, so both want the name table.xlsx.
    fs::create_directories(folder / "a");
    fs::create_directories(folder / "b");
    const std::string first = makeTableDocument(folder, "a/table.pdf", 1);
    const std::string second = makeTableDocument(folder, "b/table.pdf", 2);
    const std::string out = folder / "out";
    // Before the run, a user's file holds table.xlsx and a folder holds table.csv.
    writeFile(out + "/table.xlsx", "the user's own file");
    fs::create_directories(out + "/table.csv");

    RunResult run = runTool({"-o", out, first, second});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(out + "/table.xlsx"), "the user's own file");
    // The sources take the free suffixes in command-line order: the first gets (2) and the second
    // gets (3).
    EXPECT_EQ(pagesInWorkbook(out + "/table (2).xlsx"), std::vector<int>{1});
    EXPECT_EQ(pagesInWorkbook(out + "/table (3).xlsx"), (std::vector<int>{1, 2}));

    RunResult csv = runTool({"--format", "csv", "-o", out, first});
    ASSERT_EQ(csv.status, 0) << csv.err;
    // The existing table.csv folder stays empty and untouched, and the CSV result goes to table
    // (2).csv.
    EXPECT_TRUE(folderEntries(out + "/table.csv").empty());
    EXPECT_EQ(folderEntries(out + "/table (2).csv"), std::vector<std::string>{"Sheet 1.csv"});

    // A result file named on the command line is not overwritten either.
    RunResult named = runTool({"-o", out + "/table.xlsx", first});
    ASSERT_EQ(named.status, 0) << named.err;
    // A path given with -o is not overwritten either; the suffix counts past the names already
    // taken, up to (4).
    EXPECT_TRUE(contains(named.out, "written to " + out + "/table (4).xlsx")) << named.out;
    EXPECT_EQ(readFile(out + "/table.xlsx"), "the user's own file");
    // The final listing shows that nothing was removed or renamed.
    EXPECT_EQ(folderEntries(out),
              (std::vector<std::string>{"table (2).csv", "table (2).xlsx", "table (3).xlsx",
                                        "table (4).xlsx", "table.csv", "table.xlsx"}));
}

TEST(ConvertCommandTest, RunsFinishingAtOnceEachTakeAFreeName)
{
    // Started together on one output name, each run chose the name while it was free; the
    // name is taken for good only as each result moves into place.
    ScratchFolder folder;
    // Forty pages so the three runs overlap in time.
    const std::string source = makeTableDocument(folder, "big.pdf", 40);
    const std::string out = folder / "same/out.xlsx";
    fs::create_directories(folder / "same");
    std::vector<std::unique_ptr<clitest::Child>> runs;
    for (int i = 0; i < 3; ++i) {
        // All three children are started before any of them is waited on.
        runs.push_back(std::make_unique<clitest::Child>(
            std::vector<std::string>{"--quiet", "-o", out, source}));
    }
    for (auto& run : runs) {
        const RunResult result = run->finish();
        EXPECT_EQ(result.status, 0) << result.err;
    }
    // Each run got its own name, the bare one or suffix (2) or (3), and none was overwritten.
    EXPECT_EQ(folderEntries(folder / "same"),
              (std::vector<std::string>{"out (2).xlsx", "out (3).xlsx", "out.xlsx"}));
    for (const char* name : {"out.xlsx", "out (2).xlsx", "out (3).xlsx"}) {
        // Each result holds all 40 pages, so no run's file was replaced by another's.
        EXPECT_EQ(pagesInWorkbook(folder / ("same/" + std::string(name))).size(), 40u) << name;
    }
}

TEST(ConvertCommandTest, OverwriteReplacesAResultOfTheSameKindOnly)
{
    ScratchFolder folder;
    const std::string source = makeTableDocument(folder, "table.pdf", 2);
    const std::string out = folder / "out";
    writeFile(out + "/table.xlsx", "an older result");
    // --overwrite replaces an existing workbook that is a plain file.
    RunResult run = runTool({"--overwrite", "-o", out, source});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(pagesInWorkbook(out + "/table.xlsx"), (std::vector<int>{1, 2}));

    // CSV: the folder of sheets is replaced as a whole.
    fs::create_directories(out + "/table.csv");
    // A stale sheet in the old folder, which must not survive the replacement.
    writeFile(out + "/table.csv/Sheet 9.csv", "old");
    RunResult csv = runTool({"--overwrite", "--format", "csv", "-o", out, source});
    ASSERT_EQ(csv.status, 0) << csv.err;
    // Only the new sheets remain, so the folder was replaced rather than merged into.
    EXPECT_EQ(folderEntries(out + "/table.csv"),
              (std::vector<std::string>{"Sheet 1.csv", "Sheet 2.csv"}));

    // A folder where the workbook would go is not a result to replace.
    const std::string other = folder / "other";
    // A folder at the workbook's name is refused even with --overwrite (status 1) and is left
    // empty and in place.
    fs::create_directories(other + "/table.xlsx");
    RunResult refused = runTool({"--overwrite", "-o", other, source});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(contains(refused.err, "it is a folder")) << refused.err;
    EXPECT_TRUE(folderEntries(other + "/table.xlsx").empty());
    EXPECT_EQ(folderEntries(other), std::vector<std::string>{"table.xlsx"});
}

// Three pages "Page 1".."Page 3"; the page tree lists `kids` of them (a missing object where
// page 2 should be when `brokenEntry`) and claims `count` pages.
std::string damagedDocument(bool brokenEntry, int count)
{
    // The catalog and page tree are reserved first so the pages can refer to the tree's number
    // before its body is set.
    testsupport::TestPdfWriter pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    std::string kids;
    for (int n = 1; n <= 3; ++n) {
        const int contents = pdf.addStream(
            "", "BT /F1 12 Tf 72 700 Td (Page " + std::to_string(n) + ") Tj ET");
        const int page = pdf.add("<< /Type /Page /Parent " + std::to_string(tree) +
                                 " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 " +
                                 std::to_string(font) + " 0 R >> >> /Contents " +
                                 std::to_string(contents) + " 0 R >>");
        // Object 999 is never added, so the tree refers to a missing object in page 2's place.
        kids += (n == 2 && brokenEntry ? std::string("999") : std::to_string(page)) + " 0 R ";
    }
    // Count is written as given, so it can claim more pages than the Kids list holds.
    pdf.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    return pdf.build(catalog);
}

// The names of a workbook's sheets, empty ones too.
std::vector<std::string> workbookSheetNames(const std::string& path)
{
    // Warnings are silenced so only sheet names reach standard output. Unlike workbookCells, this
    // lists sheets with no cells.
    clitest::Child child({"-c",
                          "import sys, warnings, openpyxl\n"
                          "warnings.simplefilter('ignore')\n"
                          "print('\\n'.join(openpyxl.load_workbook(sys.argv[1]).sheetnames))",
                          path},
                         "/usr/bin/python3");
    std::vector<std::string> names;
    std::istringstream in(child.finish().out);
    std::string line;
    while (std::getline(in, line)) {
        names.push_back(line);
    }
    return names;
}

TEST(ConvertCommandTest, DamagedDocumentsGiveEveryPageThatCanBeRead)
{
    ScratchFolder folder;
    struct Case
    {
        const char* what;
        bool brokenEntry;
        int count;
        std::vector<int> pages; // written
        std::vector<std::string> sheets;
        const char* reason;
    };
    const std::vector<Case> cases = {
        // The PDF core skips the broken entry: the third page takes the second place.
        {"a broken page-tree entry", true, 3, {1, 3}, {"Page 1", "Page 2", "Page 3"},
         "Page 3 is missing from the document."},
        {"a page count past the pages", false, 4, {1, 2, 3},
         {"Page 1", "Page 2", "Page 3", "Page 4"}, "Page 4 is missing from the document."},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = folder / ("damaged" + std::to_string(index) + ".pdf");
        writeFile(source, damagedDocument(c.brokenEntry, c.count));
        const std::string out = folder / ("out" + std::to_string(index++) + ".xlsx");
        // -o names the .xlsx file directly rather than a folder.
        RunResult run = runTool({"-o", out, source});
        // Status 3 marks a result written with pages missing, unlike status 1 for a file that
        // failed.
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_TRUE(contains(run.err, "written with empty sheets for pages it lacks: " +
                                          std::string(c.reason)))
            << run.err;
        // Every page the tree claims still gets a sheet, left empty where the page is lacking.
        EXPECT_EQ(workbookSheetNames(out), c.sheets);
        std::vector<int> pages;
        for (const Cell& cell : parseCells(workbookCells(out))) {
            // rfind at position 0 is a prefix test; substr(5) drops "Page " and leaves the number.
            if (cell.value.rfind("Page ", 0) == 0) {
                pages.push_back(std::stoi(cell.value.substr(5)));
            }
        }
        EXPECT_EQ(pages, c.pages);
    }
    // A document none of whose pages can be read gives no result.
    testsupport::TestPdfWriter empty;
    const int catalog = empty.reserve();
    // Both kids name objects that are never added, so no page at all can be read.
    const int tree = empty.add("<< /Type /Pages /Kids [998 0 R 999 0 R] /Count 2 >>");
    empty.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    writeFile(folder / "nothing.pdf", empty.build(catalog));
    RunResult nothing = runTool({"-o", folder / "nothing.xlsx", folder / "nothing.pdf"});
    EXPECT_EQ(nothing.status, 1) << nothing.err;
    // No result at all, not even an empty workbook.
    EXPECT_FALSE(fs::exists(folder / "nothing.xlsx"));
}

TEST(ConvertCommandTest, ExitStatusesAndOutput)
{
    ScratchFolder folder;
    const std::string source = makeTableDocument(folder, "table.pdf", 1);
    writeFile(folder / "plain", "a file");
    struct Case
    {
        std::vector<std::string> args;
        int status;
        const char* err; // part of the error output ("" for none at all)
    };
    // Status 2 covers every argument or output-path problem found before conversion; in each of
    // those cases standard output must stay empty.
    const std::vector<Case> cases = {
        {{}, 2, "no PDF file given\nTry 'tablewright --help'."},
        {{"--threads", "40", source}, 2, "--threads takes a number from 1 to 16"},
        {{"--nonsense", source}, 2, "unknown option --nonsense"},
        {{"-o", folder / "x.csv", "--format", "xlsx", source}, 2, "does not end in .xlsx"},
        {{"-o", folder / "plain", source}, 2, "is a file, not a folder"},
        {{"-o", folder / "plain", source, source}, 2, "several PDF files need a folder"},
        {{"-o", folder / "two.xlsx", source, source}, 2, "several PDF files need a folder"},
        {{"-o", folder / "one.doc", source}, 2, "not a .xlsx, .csv or .txt result"},
        {{"-o", "-", source}, 2, "cannot go to the standard output"},
        {{"--quiet", "-o", folder / "quiet", source}, 0, ""},
    };
    for (const Case& c : cases) {
        RunResult run = runTool(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        // An empty expectation means the error stream must be empty, not just contain "".
        if (*c.err == '\0') {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_TRUE(contains(run.err, c.err)) << run.err;
        }
        if (c.status != 0) {
            EXPECT_EQ(run.out, "");
        }
    }
    // Quiet: nothing at all on success.
    RunResult quiet = runTool({"--quiet", "-o", folder / "quiet2", source});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out + quiet.err, "");
    EXPECT_EQ(folderEntries(folder / "quiet2"), std::vector<std::string>{"table.xlsx"});

    RunResult help = runTool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(contains(help.out, "Usage: tablewright [options] FILE.pdf...")) << help.out;
    RunResult version = runTool({"--version"});
    EXPECT_EQ(version.status, 0);
    // rfind at 0 checks that the version line starts with the program's name.
    EXPECT_EQ(version.out.rfind("tablewright ", 0), 0u) << version.out;

    // Without a terminal: plain lines, the last one saying where the result went.
    RunResult lines = runTool({"-o", folder / "lines", source});
    EXPECT_EQ(lines.status, 0);
    // Without a terminal the reporter uses Lines mode: a start line, the progress lines (with one
    // page, a single 1/1), then the result line.
    EXPECT_EQ(lines.out, source + ": converting 1 page\n" + source + ": 1/1 pages\n" + source +
                             ": 1 page written to " + folder / "lines/table.xlsx" + "\n");
}

// A conversion long enough to be interrupted: many pages of many rows on one thread.
TEST(ConvertCommandTest, SignalCancelsAndLeavesNothing)
{
    ScratchFolder folder;
    const std::string source = folder / "big.pdf";
    // 600 pages of 28 rows in 8-point text, so the run lasts long enough to be signalled part way
    // through.
    writeFile(source, makePdf(600, [](int n) {
                  std::vector<std::vector<std::string>> rows;
                  for (int r = 0; r < 28; ++r) {
                      rows.push_back({"Row " + std::to_string(r), std::to_string(n * 1000 + r),
                                      "1,234.5" + std::to_string(r % 10), "7.5%"});
                  }
                  return textContent(grid(rows), 8);
              }));
    struct Case
    {
        int signal;
        int status;
        const char* threads;
    };
    // The expected status is 128 plus the signal number: 130 for SIGINT and 143 for SIGTERM. One
    // thread and two threads are both tried.
    for (const Case c : {Case{SIGINT, 130, "1"}, Case{SIGTERM, 143, "2"}}) {
        for (const char* format : {"xlsx", "csv"}) {
            // One output folder for each signal and format pair.
            const std::string out = folder / (std::string("out-") + c.threads + format);
            Child child({"--threads", c.threads, "--format", format, "-o", out, source});
            // Once the first tenth of the pages is reported, the conversion is under way.
            ASSERT_TRUE(child.waitForOutput("/600 pages", 60));
            child.signal(c.signal);
            RunResult run = child.finish();
            EXPECT_EQ(run.status, c.status) << run.err;
            EXPECT_TRUE(contains(run.err, source + ": interrupted; nothing was written for it"))
                << run.err;
            EXPECT_FALSE(contains(run.out, "written to")) << run.out;
            // Neither a workbook nor a partly filled CSV folder is left behind.
            EXPECT_TRUE(folderEntries(out).empty()) << out;
        }
    }
}

// On a terminal a document that needs a password is asked for it, without echo.
TEST(ConvertCommandTest, PromptsForAPasswordOnATerminal)
{
    ScratchFolder folder;
    const std::string out = folder / "out";
    int terminal = -1;
    // forkpty gives the child a pseudo-terminal as its standard streams, so the program sees a
    // terminal and may prompt.
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    // In the child, exec the program; 127 if exec fails.
    if (pid == 0) {
        execl(TW_TABLEWRIGHT_PATH, TW_TABLEWRIGHT_PATH, "-o", out.c_str(),
              encryptedFixture().c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string screen;
    bool answered = false;
    // Reads the terminal until it closes or a minute passes, answering the prompt once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        pollfd fd{terminal, POLLIN, 0};
        // Polls for 200 ms at a time so the deadline is checked again even when nothing arrives.
        if (poll(&fd, 1, 200) > 0) {
            char buffer[512];
            const ssize_t n = read(terminal, buffer, sizeof buffer);
            if (n <= 0) {
                break; // the program ended and the terminal closed
            }
            screen.append(buffer, static_cast<size_t>(n));
        }
        // The reply is sent only once the full prompt is on screen.
        if (!answered && contains(screen, "Password for " + encryptedFixture() + ": ")) {
            // Echo is off before the prompt is shown.
            ASSERT_EQ(write(terminal, "user\n", 5), 5);
            answered = true;
        }
    }
    int status = 0;
    // Waits for the child to end before the terminal is closed.
    waitpid(pid, &status, 0);
    close(terminal);
    ASSERT_TRUE(answered) << screen;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << screen;
    const std::string prompt = "Password for " + encryptedFixture() + ": ";
    // Everything shown after the prompt is searched for the typed password, which must not appear
    // there.
    EXPECT_FALSE(contains(screen.substr(screen.find(prompt) + prompt.size()), "user")) << screen;
    EXPECT_EQ(folderEntries(out), std::vector<std::string>{"encrypted-rc4-40.xlsx"});
}

// The bundled sample that scripts/run.sh converts: every data row with its typed values
// (from samples/quarterly-report.fods).
TEST(ConvertCommandTest, BundledSampleGivesTheRightCells)
{
    ScratchFolder folder;
    const std::string out = folder / "sample.xlsx";
    RunResult run =
        runTool({"-o", out, std::string(TW_SOURCE_DIR) + "/samples/quarterly-report.pdf"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Cell> cells = parseCells(workbookCells(out));
    ASSERT_FALSE(cells.empty()) << workbookCells(out);
    // The sheet's last seven rows are compared whole; the headings above them are only checked for
    // presence.
    const auto rows = sheetRows(cells, cells[0].sheet);
    const std::vector<std::vector<std::string>> expected = {
        {"North", "#12450.0", "#13020.0", "#14875.0", "#15210.0", "#55555.0", "#1284530.5",
         "#0.062"},
        {"South", "#9875.0", "#10240.0", "#9630.0", "#11405.0", "#41150.0", "#968214.75",
         "#-0.028"},
        {"East", "#15320.0", "#14980.0", "#16045.0", "#17210.0", "#63555.0", "#1602889.2",
         "#0.095"},
        {"West", "#7640.0", "#7215.0", "#6980.0", "#7455.0", "#29290.0", "#702118.4", "#-0.041"},
        {"Online", "#21005.0", "#23560.0", "#25890.0", "#29345.0", "#99800.0", "#2415760.0",
         "#0.173"},
        {"Returns", "#-1250.0", "#-1475.0", "#-1090.0", "#-1620.0", "#-5435.0", "#-135480.25",
         "#-0.112"},
        {"Total", "#65040.0", "#67540.0", "#72330.0", "#79005.0", "#283915.0", "#6838032.6",
         "#0.058"},
    };
    ASSERT_GE(rows.size(), expected.size());
    // rows.end() - 7 is valid because the ASSERT above ensures at least seven rows.
    EXPECT_EQ(std::vector<std::vector<std::string>>(rows.end() - 7, rows.end()), expected);
    // The values are joined with '|' so that each heading is matched as a whole cell, not as part
    // of a longer text.
    std::string texts;
    for (const Cell& cell : cells) {
        texts += cell.value + "|";
    }
    for (const char* heading : {"Quarterly Report 2024", "Units sold", "Region", "Q1", "Q4",
                                "Total units", "Revenue", "Change"}) {
        EXPECT_TRUE(contains(texts, std::string(heading) + "|")) << heading;
    }
}
