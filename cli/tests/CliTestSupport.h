// Helpers of the command-line tests: table PDFs written from hand-made PDF syntax, a scratch
// folder, the built `tablewright` run as a child process, and readers for its results (the
// workbook through openpyxl, the UTF-16 CSV sheets).
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/ChildProcess.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPdfWriter.h"

namespace clitest
{

namespace fs = std::filesystem;

// A cell of a table page: its text at (x, y) in PDF points (y upward).
struct Text
{
    double x;
    double y;
    std::string text;
};

// Helvetica text lines; `(`, `)` and `\` are escaped.
inline std::string textContent(const std::vector<Text>& texts, double size = 10)
{
    std::string content;
    for (const Text& t : texts) {
        std::string escaped;
        for (char c : t.text) {
            if (c == '(' || c == ')' || c == '\\') {
                escaped += '\\';
            }
            escaped += c;
        }
        char line[64];
        std::snprintf(line, sizeof line, "BT /F1 %.1f Tf %.2f %.2f Td (", size, t.x, t.y);
        content += line + escaped + ") Tj ET\n";
    }
    return content;
}

// A grid of cells: row r, column c at (72 + 130 c, 720 - 24 r).
inline std::vector<Text> grid(const std::vector<std::vector<std::string>>& rows)
{
    std::vector<Text> texts;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            texts.push_back({72.0 + 130.0 * static_cast<double>(c),
                             720.0 - 24.0 * static_cast<double>(r), rows[r][c]});
        }
    }
    return texts;
}

// The bytes of a PDF of `pageCount` US-letter pages; `content(n)` is page n's content
// stream, which may use /F1 (Helvetica).
inline std::string makePdf(int pageCount, const std::function<std::string(int)>& content)
{
    return testsupport::textPagesPdf(pageCount, content);
}

using testsupport::readFile;
using testsupport::writeFile;

// A fresh folder under the temporary folder, removed with everything in it at the end.
class ScratchFolder : public testsupport::ScratchFolder
{
public:
    ScratchFolder() : testsupport::ScratchFolder("cli") {}
};

// Every name in a folder (hidden ones included), sorted.
inline std::vector<std::string> folderEntries(const std::string& folder)
{
    return testsupport::listFolder(folder);
}

using RunResult = testsupport::ChildResult;

// A program (the built `tablewright` unless named), started with its standard input
// closed; its output is collected through pipes.
class Child : public testsupport::ChildProcess
{
public:
    explicit Child(const std::vector<std::string>& args,
                   const std::string& program = TW_TABLEWRIGHT_PATH)
        : ChildProcess(program, args)
    {}
};

// Runs `tablewright` with the arguments to its end.
inline RunResult runTool(const std::vector<std::string>& args)
{
    Child child(args);
    return child.finish();
}

// The cells of a workbook as openpyxl reads them: one line per non-empty cell,
// "SHEET<TAB>ROW<TAB>COLUMN<TAB>TYPE<TAB>VALUE<TAB>FORMAT" (TYPE n for a number, s for
// text), sheets in workbook order, cells row by row; "ERROR ..." when openpyxl cannot load
// the file.
inline std::string workbookCells(const std::string& path)
{
    static const char* const kScript = R"(
import sys, openpyxl
try:
    book = openpyxl.load_workbook(sys.argv[1])
except Exception as error:
    print("ERROR", type(error).__name__, error)
    sys.exit(0)
for sheet in book.worksheets:
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            kind = "n" if isinstance(cell.value, (int, float)) else "s"
            value = repr(float(cell.value)) if kind == "n" else str(cell.value)
            print("\t".join([sheet.title, str(cell.row), str(cell.column), kind, value,
                             cell.number_format]))
)";
    Child child({"-c", kScript, path}, "/usr/bin/python3");
    RunResult result = child.finish();
    return result.out;
}

// One non-empty workbook cell.
struct Cell
{
    std::string sheet;
    int row = 0;
    int column = 0;
    bool isNumber = false;
    std::string value; // the text, or the number as Python's repr of a float
    std::string format;
};

inline std::vector<Cell> parseCells(const std::string& lines)
{
    std::vector<Cell> cells;
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::string field;
        std::istringstream parts(line);
        while (std::getline(parts, field, '\t')) {
            fields.push_back(field);
        }
        if (fields.size() < 5) {
            continue;
        }
        cells.push_back({fields[0], std::stoi(fields[1]), std::stoi(fields[2]), fields[3] == "n",
                         fields[4], fields.size() > 5 ? fields[5] : ""});
    }
    return cells;
}

// The cells of one sheet as rows of texts, in row order; numbers are written with a leading
// '#' ("#1234567.0"). Empty rows and the column positions are left out, so the shape
// compares whatever gaps the layout keeps.
inline std::vector<std::vector<std::string>> sheetRows(const std::vector<Cell>& cells,
                                                       const std::string& sheet)
{
    std::map<int, std::map<int, std::string>> rows;
    for (const Cell& cell : cells) {
        if (cell.sheet == sheet) {
            rows[cell.row][cell.column] = cell.isNumber ? "#" + cell.value : cell.value;
        }
    }
    std::vector<std::vector<std::string>> out;
    for (const auto& [row, columns] : rows) {
        std::vector<std::string> texts;
        for (const auto& [column, text] : columns) {
            texts.push_back(text);
        }
        out.push_back(texts);
    }
    return out;
}

// A UTF-16LE file (with or without its byte-order mark) as UTF-8; Basic Latin only, which is
// all these tests write.
inline std::string utf16FileAsText(const std::string& path)
{
    const std::string bytes = readFile(path);
    size_t start = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                           static_cast<unsigned char>(bytes[1]) == 0xFE
                       ? 2
                       : 0;
    std::string text;
    for (size_t i = start; i + 1 < bytes.size(); i += 2) {
        const unsigned code =
            static_cast<unsigned char>(bytes[i]) |
            (static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8);
        text += code < 0x80 ? static_cast<char>(code) : '?';
    }
    return text;
}

} // namespace clitest
