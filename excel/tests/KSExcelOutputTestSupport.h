// Helpers of the workbook-output tests: reading archives back, parsing parts, running
// openpyxl, and pages built by hand. Scratch folders and test files come from the shared
// test support, in the same namespace.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "KSFoundation/KSRef.h"
#include "analysis/KSExcelPage.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

class KSExcelSharedStrings;
class KSExcelStringItem;

namespace testsupport
{
struct ZipEntry
{
    std::string name;
    std::string data;
    int method;
};

// The entries of an archive in archive order; empty when it cannot be read.
std::vector<ZipEntry> readZip(const std::string& path);
// The entry called `name`, or null.
const ZipEntry* findEntry(const std::vector<ZipEntry>& entries, const std::string& name);
// Parses XML bytes; a failure is reported as a test failure naming `what`.
bool parseXML(const std::string& data, pugi::xml_document& document, const std::string& what);

// Loads the workbook with Debian's openpyxl and prints, sheet by sheet, "sheet <title>",
// then "<ref>=<value>" for every non-empty cell (row by row), "merged <range>" for every
// merged range. Returns the exit status; the printout (or Python's error) goes to *out.
int describeWithOpenpyxl(const std::string& workbook, std::string* out);
// True when LibreOffice's soffice is on the PATH.
bool hasLibreOffice();
// Converts the workbook's first sheet to CSV with LibreOffice into `folder`; returns the
// CSV text ("" on failure).
std::string convertWithLibreOffice(const std::string& workbook, const std::string& folder);

// UTF-16LE bytes of a UTF-8 text (test expectations).
std::string utf16le(const std::u16string& text);

// A page built by hand: rows and columns are created on demand in ascending order.
class PageBuilder
{
public:
    PageBuilder(int32_t pageIndex, KSString* folder);

    KSExcelPage* page() const { return page_.get(); }
    // A text cell: a string item with one run per text (run font Arial 11, black), given a
    // shared-string index when `strings` is set.
    KSExcelStringItem* addText(int32_t row, int32_t column, std::vector<std::string> runs,
                               KSExcelSharedStrings* strings = nullptr);
    KSExcelStringItem* addText(int32_t row, int32_t column, const std::string& text,
                               KSExcelSharedStrings* strings = nullptr)
    {
        return addText(row, column, std::vector<std::string>{text}, strings);
    }
    // A number cell of type "n" with the value text.
    void addNumber(int32_t row, int32_t column, const std::string& value);
    void addMergedRange(int32_t fromRow, int32_t fromColumn, int32_t toRow, int32_t toColumn);
    void setColumnWidth(int32_t column, float width);
    void setRowHeight(int32_t row, float height);
    // Rows and columns without cells.
    void addRow(int32_t row);
    void addColumn(int32_t column);

private:
    KSObject* rowNumbered(int32_t number);
    KSObject* columnNumbered(int32_t number);

    KSRef<KSExcelPage> page_;
};
} // namespace testsupport
