/*
 * Tests KSCSVWriter at two levels. csvText builds one page of string items with PageBuilder and
 * renders them with csvTextFromStringItems, so the cases compare text directly, with "\n" line
 * ends and no byte-order mark. The file tests write through writeCSV and writeSheetFile into a
 * ScratchFolder and compare raw bytes, including the byte-order mark and CR LF. Table-driven cases
 * carry a label that is printed with any failed expectation.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include "KSExcelOutputTestSupport.h"
#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelStringItem.h"
#include "excel/KSCSVWriter.h"

using namespace testsupport;

namespace
{
// One string item on the page: a one-based row and column, with its runs joined into a single cell
// text. The cases show that row 0 is dropped.
struct Item
{
    int32_t row;
    int32_t column;
    std::vector<std::string> runs;
};

struct TextCase
{
    // Printed after a failing comparison, so the reader can tell which case broke.
    const char* what;
    std::vector<Item> items;
    std::string expected;
};

// The result is converted to std::string before the pool scope ends, because the return value is
// built before locals are destroyed; the autoreleased KSString is still alive when stdString reads
// it. Page 1 is built with no folder.
std::string csvText(const std::vector<Item>& items,
                    const KSTextSheetFormat& format = KSTextSheetFormat::unicodeText())
{
    KSAutoReleasePoolScope pool;
    PageBuilder builder(1, nullptr);
    KSArray* list = KSArray::array();
    for (const Item& item : items) {
        list->addObject(builder.addText(item.row, item.column, item.runs));
    }
    return KSCSVWriter::csvTextFromStringItems(list, format)->stdString();
}
} // namespace

TEST(KSCSVWriter, textPlacesCellsBySeparatorsAndQuotesWhatNeedsIt)
{
    // Unicode text: tab-separated.
    const std::vector<TextCase> cases = {
        {"columns 1 and 4", {{1, 1, {"a"}}, {1, 4, {"b"}}}, "a\t\t\tb\n"},
        {"first item in column 3", {{1, 3, {"x"}}}, "\t\tx\n"},
        {"rows 1 and 3", {{1, 1, {"a"}}, {3, 1, {"b"}}}, "a\n\nb\n"},
        {"runs joined", {{1, 1, {"Total", "12"}}}, "Total12\n"},
        {"trimmed as in the workbook", {{1, 1, {"  Total  "}}}, "Total\n"},
        {"comma", {{1, 1, {"1,5"}}}, "\"1,5\"\n"},
        {"semicolon", {{1, 1, {"a;b"}}}, "\"a;b\"\n"},
        {"double quote", {{1, 1, {"say \"hi\""}}}, "\"say \"\"hi\"\"\"\n"},
        {"comma and quote", {{1, 1, {"a,\"b\""}}}, "\"a,\"\"b\"\"\"\n"},
        {"line feed", {{1, 1, {"two\nlines"}}}, "\"two\nlines\"\n"},
        // A tab inside a text would move the rest of the row one column right.
        {"tab", {{1, 1, {"a\tb"}}, {1, 2, {"c"}}}, "\"a\tb\"\tc\n"},
        // Cells come out by column whatever order the items arrive in.
        {"columns out of order", {{1, 3, {"c"}}, {1, 1, {"a"}}, {1, 2, {"b"}}}, "a\tb\tc\n"},
        {"rows out of order", {{2, 1, {"b"}}, {1, 2, {"a"}}}, "\ta\nb\n"},
        {"no items", {}, ""},
        {"row 0 ignored", {{0, 1, {"lost"}}, {1, 1, {"kept"}}}, "kept\n"},
    };
    // "columns 1 and 4" gives three tabs because column 4 follows three separators. "rows 1 and 3"
    // leaves row 2 as an empty line. "rows out of order" sorts row 2 after row 1 and puts "a" in
    // column 2 behind one leading tab.
    for (const TextCase& c : cases) {
        EXPECT_EQ(csvText(c.items), c.expected) << c.what;
    }
    // CSV: comma-separated, quoted as RFC 4180 says (a tab or a semicolon needs no quotes).
    const std::vector<TextCase> csvCases = {
        {"columns 1 and 3", {{1, 1, {"a"}}, {1, 3, {"b"}}}, "a,,b\n"},
        {"comma", {{1, 1, {"1,5"}}, {1, 2, {"x"}}}, "\"1,5\",x\n"},
        {"quote", {{1, 1, {"6\" pipe"}}}, "\"6\"\" pipe\"\n"},
        {"line break", {{1, 1, {"two\nlines"}}}, "\"two\nlines\"\n"},
        {"tab and semicolon", {{1, 1, {"a\tb;c"}}}, "a\tb;c\n"},
    };
    // The layout is the same with commas. Here only a comma, a double quote or a line break forces
    // quotes, and each inner quote is doubled.
    for (const TextCase& c : csvCases) {
        EXPECT_EQ(csvText(c.items, KSTextSheetFormat::csv()), c.expected) << c.what;
    }
}

TEST(KSCSVWriter, pageFilesHaveTheirEncodingByteOrderMarkAndCRLF)
{
    ScratchFolder scratch;
    auto folder = ksMake<KSString>(scratch.path().c_str(), -1);
    // Page index 2 is what makes the files "Sheet 2.txt" and "Sheet 2.csv".
    PageBuilder builder(2, folder.get());
    builder.addText(1, 1, "Größe");
    builder.addText(1, 2, "表格");
    builder.addText(2, 3, "😀 ok");
    std::string error;
    ASSERT_TRUE(KSCSVWriter::writeCSV(builder.page(), KSTextSheetFormat::unicodeText(), &error))
        << error;
    // The item at row 2, column 3 gives two leading tabs. utf16le turns the emoji in the literal
    // into its surrogate pair, so the writer must produce the same pair.
    std::string expected = "\xFF\xFE" + utf16le(u"Größe\t表格\r\n\t\t😀 ok\r\n");
    EXPECT_EQ(readFile(scratch.file("Sheet 2.txt")), expected);

    // CSV: UTF-8 with its byte-order mark, CR LF.
    ASSERT_TRUE(KSCSVWriter::writeCSV(builder.page(), KSTextSheetFormat::csv(), &error)) << error;
    // The same cells separated by commas, encoded as UTF-8 after its mark.
    EXPECT_EQ(readFile(scratch.file("Sheet 2.csv")),
              "\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F" "e,\xE8\xA1\xA8\xE6\xA0\xBC\r\n,,\xF0\x9F\x98\x80 ok\r\n");

    // A page without items still gives its file, holding only the byte-order mark.
    PageBuilder empty(3, folder.get());
    // No error pointer is passed: the call must still work with the default.
    ASSERT_TRUE(KSCSVWriter::writeCSV(empty.page(), KSTextSheetFormat::unicodeText()));
    EXPECT_EQ(readFile(scratch.file("Sheet 3.txt")), "\xFF\xFE");
}

TEST(KSCSVWriter, invalidUTF8BecomesReplacementCharacter)
{
    ScratchFolder scratch;
    // The lead byte before "(" starts a sequence that "(" does not continue, and the final byte
    // can start none. Each becomes one U+FFFD, while "(" itself and the other characters survive.
    auto text = ksMake<KSString>("a\xC3(b\xFF", -1);
    ASSERT_TRUE(KSCSVWriter::writeSheetFile(text.get(), scratch.file("x.txt").c_str(),
                                            KSTextSheetFormat::unicodeText()));
    EXPECT_EQ(readFile(scratch.file("x.txt")), "\xFF\xFE" + utf16le(u"a\uFFFD(b\uFFFD"));
    ASSERT_TRUE(KSCSVWriter::writeSheetFile(text.get(), scratch.file("x.csv").c_str(),
                                            KSTextSheetFormat::csv()));
    EXPECT_EQ(readFile(scratch.file("x.csv")), "\xEF\xBB\xBF" "a\xEF\xBF\xBD(b\xEF\xBF\xBD");
}

TEST(KSCSVWriter, failuresNameTheFileAndNeverWriteThroughLinks)
{
    ScratchFolder scratch;
    // A link planted where the sheet goes is refused; its target is untouched.
    std::string victim = scratch.file("victim.txt");
    writeFile(victim, "keep me");
    // The link occupies the exact name writeCSV derives for page 1 in CSV format.
    ASSERT_EQ(symlink(victim.c_str(), scratch.file("Sheet 1.csv").c_str()), 0);
    auto folder = ksMake<KSString>(scratch.path().c_str(), -1);
    PageBuilder builder(1, folder.get());
    builder.addText(1, 1, "x");
    std::string error;
    EXPECT_FALSE(KSCSVWriter::writeCSV(builder.page(), KSTextSheetFormat::csv(), &error));
    // The error must name the sheet file, not only the folder.
    EXPECT_NE(error.find("Sheet 1.csv"), std::string::npos) << error;
    EXPECT_EQ(readFile(victim), "keep me");

    // A folder that cannot exist (below a file).
    auto blocked = ksMake<KSString>((victim + "/sub").c_str(), -1);
    PageBuilder other(4, blocked.get());
    error.clear();
    // Page index 4 gives "Sheet 4.csv", which must appear in the message even though the folder is
    // what fails.
    EXPECT_FALSE(KSCSVWriter::writeCSV(other.page(), KSTextSheetFormat::csv(), &error));
    EXPECT_NE(error.find("Sheet 4.csv"), std::string::npos) << error;
}
