/*
 * Gives the workbook-output tests ways to inspect their results: unzipping an archive into memory,
 * parsing XML parts with gtest reporting, running Python openpyxl or LibreOffice on a written
 * workbook through a shell, and building UTF-16LE expectation bytes. PageBuilder assembles a
 * KSExcelPage by hand. Its text, number, width and height calls all go through rowNumbered and
 * columnNumbered, which find a row or column by number or append a new one. Because of that,
 * callers can add cells in any order without declaring rows or columns first, and each cell is
 * linked into both its row's and its column's cell lists.
 */
#include "KSExcelOutputTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>
#include <unzip.h>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelCell.h"
#include "analysis/KSExcelColumn.h"
#include "analysis/KSExcelMergedCell.h"
#include "analysis/KSExcelPoint.h"
#include "analysis/KSExcelRow.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelRunTextProperty.h"
#include "analysis/KSExcelStringItem.h"
#include "excel/KSExcelSharedStrings.h"

namespace testsupport
{
// Walks the central directory with minizip and reads each entry fully into memory, recording the
// entry's name, data and compression method. Entries come back in archive order. An archive that
// cannot be opened gives an empty vector.
std::vector<ZipEntry> readZip(const std::string& path)
{
    std::vector<ZipEntry> entries;
    unzFile archive = unzOpen64(path.c_str());
    if (!archive) {
        return entries;
    }
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK;
         status = unzGoToNextFile(archive)) {
        unz_file_info64 info;
        char name[1024];
        if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            // If the header of an entry cannot be read, the walk stops there and only the entries
            // before it are returned.
            break;
        }
        ZipEntry entry{name, std::string(), static_cast<int>(info.compression_method)};
        // An entry whose data cannot be opened is still listed, with empty data.
        if (unzOpenCurrentFile(archive) == UNZ_OK) {
            char buffer[8192];
            int got;
            while ((got = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0) {
                entry.data.append(buffer, static_cast<size_t>(got));
            }
            // A CRC mismatch shows here.
            if (unzCloseCurrentFile(archive) != UNZ_OK) {
                // The data read so far is replaced by a marker, so a test comparing contents fails
                // visibly instead of seeing truncated bytes.
                entry.data = "<CRC error>";
            }
        }
        entries.push_back(entry);
    }
    unzClose(archive);
    return entries;
}

// Linear search that returns the first match. The pointer aims into `entries`, so it is only valid
// while that vector is alive and unchanged.
const ZipEntry* findEntry(const std::vector<ZipEntry>& entries, const std::string& name)
{
    for (const ZipEntry& entry : entries) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

// EXPECT_TRUE rather than ASSERT_TRUE records the parser's message and offset without leaving the
// test. The result is still returned so the caller can decide whether to stop.
bool parseXML(const std::string& data, pugi::xml_document& document, const std::string& what)
{
    pugi::xml_parse_result result = document.load_buffer(data.data(), data.size());
    EXPECT_TRUE(result) << what << ": " << result.description() << " at " << result.offset;
    return static_cast<bool>(result);
}

namespace
{
// Runs a shell command and collects its stdout into `out` when one is given. Returns the command's
// exit code, or -1 when popen fails or the child did not exit normally, for example when it was
// killed by a signal.
int runCommand(const std::string& command, std::string* out)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return -1;
    }
    char buffer[4096];
    size_t got;
    // The pipe is drained even when `out` is null, so the child never blocks writing to a full
    // pipe before pclose waits for it.
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        if (out) {
            out->append(buffer, got);
        }
    }
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

int describeWithOpenpyxl(const std::string& workbook, std::string* out)
{
    // The script comes from the here-document on stdin (the `-` argument), and the workbook path
    // arrives as sys.argv[1]. 2>&1 lets Python's traceback reach `out`. UTF-8 output encoding
    // keeps non-ASCII cell values printable, and UserWarnings are silenced so they do not mix into
    // the printout. Merged ranges are sorted so the expected text does not depend on openpyxl's
    // order.
    std::string command = "PYTHONIOENCODING=utf-8 /usr/bin/python3 -W ignore::UserWarning - '" +
                          workbook +
                          "' 2>&1 <<'PYTHON'\n"
                          "import sys, openpyxl\n"
                          "wb = openpyxl.load_workbook(sys.argv[1])\n"
                          "for ws in wb.worksheets:\n"
                          "    print('sheet', ws.title)\n"
                          "    for row in ws.iter_rows():\n"
                          "        for c in row:\n"
                          "            if c.value is not None:\n"
                          "                print(f'{c.coordinate}={c.value}')\n"
                          "    for r in sorted(str(m) for m in ws.merged_cells.ranges):\n"
                          "        print('merged', r)\n"
                          "PYTHON\n";
    return runCommand(command, out);
}

bool hasLibreOffice()
{
    // `command -v` exits with 0 only when soffice resolves on the PATH.
    return runCommand("command -v soffice >/dev/null 2>&1", nullptr) == 0;
}

std::string convertWithLibreOffice(const std::string& workbook, const std::string& folder)
{
    // Pointing HOME at the scratch folder makes soffice create its user profile there, not in the
    // real home directory.
    std::string command = "cd '" + folder + "' && HOME='" + folder +
                          "' soffice --headless --convert-to csv --outdir '" + folder + "' '" +
                          workbook + "' >/dev/null 2>&1";
    if (runCommand(command, nullptr) != 0) {
        return std::string();
    }
    // The CSV name is derived from the workbook's name. For example, "/tmp/s/book.xlsx" becomes
    // "book.xlsx" and then "book.csv". Without a '/', rfind gives npos and npos+1 wraps to 0, so
    // the whole path is kept. Without a '.', the whole name gets ".csv" appended.
    std::string name = workbook.substr(workbook.rfind('/') + 1);
    name = name.substr(0, name.rfind('.')) + ".csv";
    return readFile(folder + "/" + name);
}

std::string utf16le(const std::u16string& text)
{
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

PageBuilder::PageBuilder(int32_t pageIndex, KSString* folder)
    : page_(ksMake<KSExcelPage>(pageIndex, folder))
{}

// Returns an existing row with this number, or appends a new one at the end of the page's rows.
// The result is returned as KSObject*, so callers cast it to KSExcelRow.
KSObject* PageBuilder::rowNumbered(int32_t number)
{
    KSArray* rows = page_->rows();
    for (int32_t i = 0; i < rows->count(); ++i) {
        if (rows->objectAtIndexAs<KSExcelRow>(i)->number() == number) {
            return rows->objectAtIndex(i);
        }
    }
    auto row = ksMake<KSExcelRow>();
    row->setNumber(number);
    // New rows get a default height of 15 and zero width; setRowHeight overwrites the frame.
    row->setFrame(KSRect{{0, 0}, {0, 15}});
    rows->addObject(row.get());
    return row.get();
}

KSObject* PageBuilder::columnNumbered(int32_t number)
{
    KSArray* columns = page_->columns();
    for (int32_t i = 0; i < columns->count(); ++i) {
        if (columns->objectAtIndexAs<KSExcelColumn>(i)->number() == number) {
            return columns->objectAtIndex(i);
        }
    }
    auto column = ksMake<KSExcelColumn>();
    column->setNumber(number);
    // New columns get a default width of 55; setColumnWidth overwrites the frame.
    column->setFrame(KSRect{{0, 0}, {55, 0}});
    columns->addObject(column.get());
    return column.get();
}

void PageBuilder::addRow(int32_t row)
{
    rowNumbered(row);
}

void PageBuilder::addColumn(int32_t column)
{
    columnNumbered(column);
}

KSExcelStringItem* PageBuilder::addText(int32_t row, int32_t column, std::vector<std::string> runs,
                                        KSExcelSharedStrings* strings)
{
    auto item = ksMake<KSExcelStringItem>();
    item->setRow(row);
    item->setColumn(column);
    // Runs are laid out side by side, each 5 wide, starting at 10 times the column number. For
    // example, column 3 with two runs gives runs spanning 30–35 and 35–40.
    float left = 10.0f * static_cast<float>(column);
    for (const std::string& text : runs) {
        auto run = ksMake<KSExcelRunText>();
        auto runText = ksMake<KSString>(text.c_str(), static_cast<int32_t>(text.size()));
        run->setText(runText.get());
        auto font = ksMake<KSString>("Arial", -1);
        run->property()->setFontName(font.get());
        run->property()->setFontSize(11);
        auto black = ksMake<KSColor>(0.0f, 0.0f, 0.0f);
        run->property()->setColor(black.get());
        KSCTMInfo box = run->ctmInfo();
        box.left = left;
        box.right = left + 5.0f;
        left += 5.0f;
        run->setCtmInfo(box);
        run->setRow(row);
        run->setColumn(column);
        item->runs()->addObject(run.get());
    }
    auto cell = ksMake<KSExcelCell>();
    cell->setStringItem(item.get());
    cell->setType("s");
    // With a shared-strings table, the cell's value becomes the decimal text of the index that
    // addStringItem returns. Without one, the cell has type "s" but no value.
    if (strings) {
        int32_t index = strings->addStringItem(item.get());
        auto value = KSRef<KSString>::adopt(KSString::newWithFormat("%d", index));
        cell->setValue(value.get());
    }
    // The same cell is added to both its row and its column, creating either one if it does not
    // exist yet.
    static_cast<KSExcelRow*>(rowNumbered(row))->cells()->addObject(cell.get());
    static_cast<KSExcelColumn*>(columnNumbered(column))->cells()->addObject(cell.get());
    return item.get();
}

void PageBuilder::addNumber(int32_t row, int32_t column, const std::string& value)
{
    // As sheet assembly leaves it: the item keeps the run whose text became the number.
    auto item = ksMake<KSExcelStringItem>();
    item->setRow(row);
    item->setColumn(column);
    auto run = ksMake<KSExcelRunText>();
    auto runText = ksMake<KSString>(value.c_str(), -1);
    run->setText(runText.get());
    item->runs()->addObject(run.get());
    auto cell = ksMake<KSExcelCell>();
    cell->setStringItem(item.get());
    // Unlike addText, the run gets no font, colour or position, and no shared string is involved.
    cell->setType("n");
    cell->setValue(value.c_str());
    static_cast<KSExcelRow*>(rowNumbered(row))->cells()->addObject(cell.get());
    static_cast<KSExcelColumn*>(columnNumbered(column))->cells()->addObject(cell.get());
}

void PageBuilder::addMergedRange(int32_t fromRow, int32_t fromColumn, int32_t toRow,
                                 int32_t toColumn)
{
    // The corner points are stored exactly as given.
    auto from = ksMake<KSExcelPoint>(fromRow, fromColumn);
    auto to = ksMake<KSExcelPoint>(toRow, toColumn);
    auto range = ksMake<KSExcelMergedCell>(from.get(), to.get());
    page_->mergedCells()->addObject(range.get());
}

void PageBuilder::setColumnWidth(int32_t column, float width)
{
    auto* object = static_cast<KSExcelColumn*>(columnNumbered(column));
    // The whole frame is replaced, so the origin is reset to 0 and the height to 0. The column is
    // created first if it is missing.
    object->setFrame(KSRect{{0, 0}, {width, 0}});
}

void PageBuilder::setRowHeight(int32_t row, float height)
{
    auto* object = static_cast<KSExcelRow*>(rowNumbered(row));
    // Replaces the frame as setColumnWidth does, keeping only the height.
    object->setFrame(KSRect{{0, 0}, {0, height}});
}
} // namespace testsupport
