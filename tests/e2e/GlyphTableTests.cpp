// Tables from several producers whose glyphs are placed in ways that once broke them, made
// by the generated corpus (bench/corpus) and kept in data/glyphs with the tables they hold:
// columns that a typesetter separates with word spacing (groff through Ghostscript), tables
// printed sideways in either direction (Chromium), ligatures under replacement text
// (hand-written), and an Arabic table (Chromium). Each is converted by the `tablewright`
// program; every row of the expected table must be a row of the sheet, cell for cell, with
// numbers stored as numbers of the value shown.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"

namespace
{
using clitest::ScratchFolder;

// The rows of `csv` (UTF-8) that are not rows of the workbook's first sheet, one line each;
// empty cells are left out on both sides. A number cell matches a text of the same value
// ("1,204" = 1204, "12%" = 0.12); other cells match their text with white space collapsed.
std::vector<std::string> missingRows(const std::string& workbook, const std::string& csv)
{
    static const char* const kScript = R"(
import csv, sys, warnings, openpyxl
warnings.simplefilter("ignore")
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
rows = [[c.value for c in r if c.value is not None and str(c.value).strip()] for r in sheet.iter_rows()]
def same(value, text):
    if isinstance(value, (int, float)):
        try:
            number = float(text.replace(",", "").rstrip("%"))
        except ValueError:
            return False
        if text.endswith("%"):
            number /= 100
        return abs(number - float(value)) <= 1e-9 * max(1.0, abs(number))
    return " ".join(str(value).split()) == " ".join(text.split())
for expected in csv.reader(open(sys.argv[2], encoding="utf-8")):
    expected = [t for t in expected if t.strip()]
    if expected and not any(len(r) == len(expected) and all(map(same, r, expected)) for r in rows):
        print(" | ".join(expected))
)";
    clitest::Child child({"-c", kScript, workbook, csv}, "/usr/bin/python3");
    const clitest::RunResult result = child.finish();
    std::vector<std::string> lines;
    std::istringstream in(result.out + result.err);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}
} // namespace

TEST(GlyphTableTest, TablesComeOutCellForCell)
{
    const std::vector<std::string> cases = {
        "troff-sales-spans",  // columns set apart by word spacing, a spanning header
        "sideways-html-cw",   // the table turned a quarter clockwise on a portrait page
        "sideways-html-ccw",  // ... and counter-clockwise
        "actualtext-ffi",     // "ffi", "ffl" and "fi" ligatures under replacement text
        "rtl-arabic-indic",   // Arabic words and Arabic-Indic digits, read from the right
    };
    ScratchFolder folder;
    for (const std::string& name : cases) {
        SCOPED_TRACE(name);
        const std::string data = std::string(TW_E2E_DATA_DIR) + "/glyphs/" + name;
        const std::string output = folder / (name + ".xlsx");
        clitest::Child child({"--quiet", "-o", output, data + ".pdf"});
        const clitest::RunResult run = child.finish();
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(missingRows(output, data + ".csv"), std::vector<std::string>());
    }
}
