// tablewright --dump-grid: the laid-out sheet of generated pages as tab-separated rows.
#include <gtest/gtest.h>

#include "CliTestSupport.h"
#include "DumpGrid.h"

using namespace clitest;

namespace
{
// What one run of the grid mode left: its exit status and its output split into lines, with blank
// lines dropped so that tests count only headers, rows and merge notes.
struct Dump
{
    int status = 0;
    std::vector<std::string> lines; // the non-empty lines printed
};

// The strings in `args` must outlive the call, because argv holds pointers into them. Standard
// output goes to a temporary file that is read back in 4096-byte chunks. The error stream is
// thrown away.
Dump dumpGrid(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    Dump dump;
    dump.status = runDumpGrid(static_cast<int>(argv.size()), argv.data(), out, err);
    std::rewind(out);
    char buffer[4096];
    std::string text;
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) {
        text.append(buffer, n);
    }
    std::fclose(out);
    std::fclose(err);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            dump.lines.push_back(line);
        }
    }
    return dump;
}
} // namespace

// Each page prints a "# page N: " header and then five lines (heading, three rows, merge note), so
// two pages make 12 lines and page 2's five lines start at index 7: page 1's six lines, then page
// 2's header.
TEST(DumpGridTest, PrintsEachPagesRowsAndMergedRanges)
{
    ScratchFolder folder;
    // A heading wider than the first column (about 150 points of Helvetica 10 from x = 72
    // passes the second column's left edge at 202) above a two-column table.
    const std::string path = folder / "grid.pdf";
    writeFile(path, makePdf(2, [](int n) {
                  std::vector<Text> texts = {{72, 740, "Quarterly totals for all regions"}};
                  for (const Text& t :
                       grid({{"North", "1,250"}, {"South", "-30"}, {"Page", std::to_string(n)}})) {
                      texts.push_back(t);
                  }
                  return textContent(texts);
              }));
    Dump all = dumpGrid({path});
    ASSERT_EQ(all.status, 0);
    // The heading spills over the second column, so its cell spans A1:B1 and the merge note ends
    // the page.
    const std::vector<std::string> page2 = {"Quarterly totals for all regions", "North\t1,250",
                                            "South\t-30", "Page\t2", "# merged A1:B1"};
    ASSERT_EQ(all.lines.size(), 12u);
    EXPECT_EQ(all.lines[0].rfind("# page 1: ", 0), 0u) << all.lines[0];
    EXPECT_EQ(std::vector<std::string>(all.lines.begin() + 7, all.lines.end()), page2);

    // Limiting the run to one page gives that page's header and the same five lines as before, six
    // in all.
    Dump second = dumpGrid({"--pages", "2", path});
    ASSERT_EQ(second.status, 0);
    ASSERT_EQ(second.lines.size(), 6u);
    EXPECT_EQ(second.lines[0].rfind("# page 2: ", 0), 0u);
    EXPECT_EQ(std::vector<std::string>(second.lines.begin() + 1, second.lines.end()), page2);

    // A page past the end or no arguments gives status 2; a file that is not a PDF or does not
    // exist gives status 1.
    EXPECT_EQ(dumpGrid({"--pages", "3", path}).status, 2);
    EXPECT_EQ(dumpGrid({}).status, 2);
    writeFile(folder / "bad.pdf", "not a PDF");
    EXPECT_EQ(dumpGrid({folder / "bad.pdf"}).status, 1);
    EXPECT_EQ(dumpGrid({folder / "missing.pdf"}).status, 1);
}

TEST(DumpGridTest, OpensProtectedDocumentsWithThePassword)
{
    const std::string path =
        std::string(TW_SOURCE_DIR) + "/pdfscan/tests/data/encrypted-rc4-40.pdf";
    // Without the password the file cannot be opened (status 1); with it, the page header plus the
    // one cell.
    EXPECT_EQ(dumpGrid({path}).status, 1);
    Dump dump = dumpGrid({"--password", "user", path});
    ASSERT_EQ(dump.status, 0);
    ASSERT_EQ(dump.lines.size(), 2u);
    EXPECT_EQ(dump.lines[1], "Secret");
}

TEST(DumpGridTest, ShowsTheBlankTheWorkbookPutsBetweenRunsOfOneCell)
{
    ScratchFolder folder;
    // "Apart" starts inside "Word": two runs that share a cell, stored "Word Apart".
    const std::string path = folder / "runs.pdf";
    writeFile(path, makePdf(1, [](int) {
                  return std::string("BT /F1 10 Tf 100 640 Td (Word) Tj 12 0 Td (Apart) Tj ET");
              }));
    Dump dump = dumpGrid({path});
    ASSERT_EQ(dump.status, 0);
    ASSERT_EQ(dump.lines.size(), 2u);
    // The two runs share a cell, and one blank joins their texts.
    EXPECT_EQ(dump.lines[1], "Word Apart");
}
