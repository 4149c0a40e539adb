// The bundled sample's workbook compared part by part with the expected package kept in
// data/golden/quarterly-report/, so that a change in any writer shows as a readable diff of
// the part it changed. Volatile values (the creation and modification times, the program's
// version) are replaced by placeholders on both sides.
//
// After a change meant to alter the workbook, write the new expected parts with
//   TW_UPDATE_GOLDEN=1 build/tests/e2e/e2e_tests --gtest_filter='GoldenWorkbook*'
// and review the diff of data/golden/ before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "CliTestSupport.h"

namespace
{
using clitest::ScratchFolder;

// Compares (or, with `update`, rewrites) the parts; one line per difference, a unified diff
// for a changed part.
std::vector<std::string> packageDifferences(const std::string& workbook, const std::string& golden,
                                            bool update)
{
    static const char* const kScript = R"PY(
import difflib, os, re, sys, zipfile
workbook, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
def normalised(name, data):
    text = data.decode("utf-8")
    if name == "docProps/core.xml":
        text = re.sub(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", "(TIME)", text)
    if name == "docProps/app.xml":
        text = re.sub(r"<AppVersion>[^<]*</AppVersion>", "<AppVersion>(VERSION)</AppVersion>", text)
    return text
with zipfile.ZipFile(workbook) as archive:
    parts = {name: normalised(name, archive.read(name)) for name in archive.namelist()}
expected = {}
for folder, _, files in os.walk(golden):
    for file in files:
        path = os.path.join(folder, file)
        expected[os.path.relpath(path, golden).replace(os.sep, "/")] = open(path, encoding="utf-8", newline="").read()
if update:
    for name, text in parts.items():
        os.makedirs(os.path.dirname(os.path.join(golden, name)) or golden, exist_ok=True)
        open(os.path.join(golden, name), "w", encoding="utf-8", newline="").write(text)
    for name in set(expected) - set(parts):
        os.remove(os.path.join(golden, name))
    sys.exit(0)
for name in sorted(set(expected) - set(parts)):
    print("missing part:", name)
for name in sorted(set(parts) - set(expected)):
    print("new part:", name)
for name in sorted(set(parts) & set(expected)):
    if parts[name] != expected[name]:
        print("changed part:", name)
        for line in difflib.unified_diff(expected[name].splitlines(), parts[name].splitlines(),
                                         "expected/" + name, "written/" + name, lineterm="", n=1):
            print(line)
)PY";
    clitest::Child child({"-c", kScript, workbook, golden, update ? "1" : "0"},
                         "/usr/bin/python3");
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

TEST(GoldenWorkbookTest, TheSampleWorkbookIsWrittenPartForPartAsExpected)
{
    ScratchFolder folder;
    const std::string output = folder / "quarterly-report.xlsx";
    // One thread: the shared strings and cell formats are numbered in page order.
    clitest::Child child({"--quiet", "--threads", "1", "-o", output,
                          std::string(TW_SOURCE_DIR) + "/samples/quarterly-report.pdf"});
    const clitest::RunResult run = child.finish();
    ASSERT_EQ(run.status, 0) << run.err;
    const char* update = std::getenv("TW_UPDATE_GOLDEN");
    const bool updating = update && std::string(update) == "1";
    const std::vector<std::string> differences = packageDifferences(
        output, std::string(TW_E2E_DATA_DIR) + "/golden/quarterly-report", updating);
    std::string report;
    for (const std::string& line : differences) {
        report += line + "\n";
    }
    EXPECT_TRUE(differences.empty()) << report;
}
