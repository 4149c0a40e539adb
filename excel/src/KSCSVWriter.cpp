/*
 * Turns the string items of a laid-out page into the text of a delimited sheet and writes it as a
 * file. Items with a row of at least 1 become PlacedItem entries, sorted by row and column.
 * csvText then lays them out: one line per row, separators padding up to each item's column, and
 * cell texts quoted where a byte of the format's table demands it. writeSheetBytes re-encodes that
 * UTF-8 text as UTF-8 or as little-endian UTF-16, with a byte-order mark and CR LF line ends.
 * KSTextSheetFormat supplies the two fixed formats, found by separator or by extension.
 */
#include "excel/KSCSVWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSString.h"
#include "KSSecureFile.h"
#include "analysis/KSExcelCell.h"
#include "analysis/KSExcelPage.h"
#include "analysis/KSExcelRow.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelStringItem.h"
#include "excel/KSExcelSharedStrings.h"

namespace
{
// Bytes that would end a cell or a row, or start a quoted text: a cell text holding one is
// enclosed in double quotes.
constexpr std::array<bool, 256> quotedBytes(std::initializer_list<unsigned char> bytes)
{
    // Zero-initialised, so every byte not listed stays unquoted; being constexpr, both tables
    // below are built at compile time.
    std::array<bool, 256> quoted{};
    for (unsigned char byte : bytes) {
        quoted[byte] = true;
    }
    return quoted;
}

constexpr std::array<bool, 256> kCSVQuotedBytes = quotedBytes({'\n', '\r', ',', '"'});
// The tab-separated form also quotes tabs and semicolons, not only its own separator.
constexpr std::array<bool, 256> kTextQuotedBytes = quotedBytes({'\n', '\r', '\t', ';', ',', '"'});

// Appends the item's text as its workbook cell holds it, quoted when it needs to be (with
// every double quote doubled).
void appendCellText(std::string& out, const KSExcelStringItem* item,
                    const KSTextSheetFormat& format)
{
    const std::string text = KSExcelSharedStrings::storedText(item);
    // Only a comma separator takes the narrow table; any other separator, such as the tab of
    // unicodeText, takes the wider one.
    const std::array<bool, 256>& quoted =
        format.separator == ',' ? kCSVQuotedBytes : kTextQuotedBytes;
    const bool needsQuotes = std::any_of(text.begin(), text.end(), [&quoted](char c) {
        return quoted[static_cast<unsigned char>(c)];
    });
    if (!needsQuotes) {
        out += text;
        return;
    }
    out += '"';
    // Example: say "hi" becomes "say ""hi""", each inner quote doubled inside the enclosing pair.
    for (char c : text) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    out += '"';
}

// One string item and where it goes.
struct PlacedItem
{
    int32_t row;
    int32_t column;
    const KSExcelStringItem* item;
};

// Adds the items that have a row to `placed`.
void placeItem(std::vector<PlacedItem>& placed, const KSExcelStringItem* item)
{
    // Items with row 0 or less are dropped and reach no line; the column is not checked here.
    if (item && item->row() >= 1) {
        placed.push_back(PlacedItem{item->row(), item->column(), item});
    }
}

// The text of the placed items (see csvTextFromStringItems).
std::string csvText(std::vector<PlacedItem>& placed, const KSTextSheetFormat& format)
{
    // By row, then by column; items of one cell keep their order.
    std::stable_sort(placed.begin(), placed.end(), [](const PlacedItem& a, const PlacedItem& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    std::string text;
    // Lines are numbered from 1, so a first item on row 3 is preceded by two empty lines.
    int32_t nextRow = 1;
    size_t i = 0;
    // Example: items at (1,1) a, (1,3) b and (3,2) c give the lines a,,b then an empty line then
    // ,c: two separators reach column 3, row 2 stays empty, and one separator leads to column 2.
    while (i < placed.size()) {
        const int32_t row = placed[i].row;
        // Rows without items still get their (empty) line.
        text.append(static_cast<size_t>(row - nextRow), '\n');
        int32_t previousColumn = 1;
        for (; i < placed.size() && placed[i].row == row; ++i) {
            const int32_t column = placed[i].column;
            // A second item of the same cell, or a column below 1, adds no separator, so its text
            // runs on straight after the previous one.
            if (column > previousColumn) {
                text.append(static_cast<size_t>(column - previousColumn), format.separator);
                previousColumn = column;
            }
            appendCellText(text, placed[i].item, format);
        }
        // Every line, the last included, ends with a line feed.
        text += '\n';
        nextRow = row + 1;
    }
    return text;
}

// Decodes one UTF-8 character at text[i], advancing i; invalid sequences give U+FFFD.
uint32_t decodeUTF8(const unsigned char* text, size_t length, size_t& i)
{
    // ASCII bytes pass through as one code point; i has moved past the lead byte before any check,
    // so a bad lead consumes exactly one byte.
    unsigned char lead = text[i++];
    if (lead < 0x80) {
        return lead;
    }
    int extra;
    uint32_t value;
    uint32_t minimum;
    // 0xC0 and 0xC1 can only start overlong two-byte forms; stray continuation bytes (0x80 to
    // 0xBF) and leads above 0xF4 fall to the else branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        // A missing or non-continuation byte ends the sequence without being consumed, so the
        // caller decodes it afresh as the next lead.
        if (i >= length || (text[i] & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        value = (value << 6) | (text[i++] & 0x3F);
    }
    // Overlong forms, values past U+10FFFF and UTF-16 surrogate halves are rejected. Example: E2
    // 82 AC builds 0x2, then 0x82, then 0x20AC, which passes.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0xFFFD;
    }
    return value;
}

// Stores one UTF-16 code unit low byte first and returns the position after it; units must be
// below 0x10000, so the caller splits larger values into surrogates.
unsigned char* putUnit(unsigned char* out, uint32_t unit)
{
    out[0] = static_cast<unsigned char>(unit & 0xFF);
    out[1] = static_cast<unsigned char>(unit >> 8);
    return out + 2;
}

// Writes UTF-8 text in the form's encoding (see writeSheetFile).
bool writeSheetBytes(const char* text, size_t length, const char* path,
                     const KSTextSheetFormat& format, std::string* error)
{
    std::vector<unsigned char> bytes;
    if (format.utf16) {
        // At most four bytes for each byte of text: a line feed becomes CR LF, a four-byte
        // character a surrogate pair.
        bytes.resize(2 + length * 4);
        // The byte-order mark FEFF is stored as FF FE, marking the file as UTF-16 little-endian.
        unsigned char* out = putUnit(bytes.data(), 0xFEFF);
        const auto* utf8 = reinterpret_cast<const unsigned char*>(text);
        for (size_t i = 0; i < length;) {
            // Line feed is kept off the fast path so that the branch below can put a CR before it.
            if (utf8[i] < 0x80 && utf8[i] != '\n') {
                out = putUnit(out, utf8[i++]);
                continue;
            }
            uint32_t value = decodeUTF8(utf8, length, i);
            if (value == '\n') {
                out = putUnit(out, '\r');
            }
            // Example: U+1F600 minus 0x10000 is 0xF600, giving the pair D83D (0xD800 + 0x3D) and
            // DE00 (0xDC00 + 0x200).
            if (value >= 0x10000) {
                value -= 0x10000;
                out = putUnit(out, 0xD800 + (value >> 10));
                out = putUnit(out, 0xDC00 + (value & 0x3FF));
            } else {
                out = putUnit(out, value);
            }
        }
        // Shrinks the buffer to the bytes actually written, since it was sized for the worst case.
        bytes.resize(static_cast<size_t>(out - bytes.data()));
    } else {
        bytes.reserve(3 + length * 2);
        // UTF-8 output starts with the byte-order mark EF BB BF.
        bytes.insert(bytes.end(), {0xEF, 0xBB, 0xBF});
        const auto* utf8 = reinterpret_cast<const unsigned char*>(text);
        for (size_t i = 0; i < length;) {
            if (utf8[i] < 0x80) {
                if (utf8[i] == '\n') {
                    bytes.push_back('\r');
                }
                bytes.push_back(utf8[i++]);
                continue;
            }
            // Non-ASCII bytes are decoded and re-encoded, so an invalid sequence comes out as the
            // three bytes of U+FFFD rather than as its raw bytes.
            const uint32_t value = decodeUTF8(utf8, length, i);
            std::string encoded;
            if (value < 0x800) {
                encoded = {char(0xC0 | (value >> 6)), char(0x80 | (value & 0x3F))};
            } else if (value < 0x10000) {
                encoded = {char(0xE0 | (value >> 12)), char(0x80 | ((value >> 6) & 0x3F)),
                           char(0x80 | (value & 0x3F))};
            } else {
                encoded = {char(0xF0 | (value >> 18)), char(0x80 | ((value >> 12) & 0x3F)),
                           char(0x80 | ((value >> 6) & 0x3F)), char(0x80 | (value & 0x3F))};
            }
            bytes.insert(bytes.end(), encoded.begin(), encoded.end());
        }
    }
    // The file is opened only once the whole encoding is done; the result reported is what
    // closeChecked returns for it.
    FILE* file = KSSecureFile::openForWriting(path, error);
    if (!file) {
        return false;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    return KSSecureFile::closeChecked(file, path, error);
}
} // namespace

const KSTextSheetFormat& KSTextSheetFormat::csv()
{
    // Comma-separated text written as UTF-8 with extension csv; a function-local static, built on
    // first use.
    static const KSTextSheetFormat format{',', false, "csv"};
    return format;
}

const KSTextSheetFormat& KSTextSheetFormat::unicodeText()
{
    // Tab-separated text written as UTF-16 with extension txt.
    static const KSTextSheetFormat format{'\t', true, "txt"};
    return format;
}

const KSTextSheetFormat* KSTextSheetFormat::forExtension(const std::string& extension)
{
    // The match is exact and case-sensitive: "CSV" or ".csv" give null.
    for (const KSTextSheetFormat* format : {&csv(), &unicodeText()}) {
        if (extension == format->extension) {
            return format;
        }
    }
    return nullptr;
}

KSString* KSCSVWriter::csvTextFromStringItems(const KSArray* items,
                                              const KSTextSheetFormat& format)
{
    std::vector<PlacedItem> placed;
    // A null array counts as empty and gives an empty text.
    int32_t count = items ? items->count() : 0;
    placed.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        placeItem(placed, items->objectAtIndexAs<KSExcelStringItem>(i));
    }
    const std::string text = csvText(placed, format);
    return KSString::stringWithBytes(text.data(), static_cast<int32_t>(text.size()));
}

KSArray* KSCSVWriter::stringItemsOfRows(const KSArray* rows)
{
    KSArray* items = KSArray::array();
    // Only the cells of rows are visited; cells without a string item add nothing, and a null
    // array gives an empty result.
    int32_t rowCount = rows ? rows->count() : 0;
    for (int32_t r = 0; r < rowCount; ++r) {
        KSArray* cells = rows->objectAtIndexAs<KSExcelRow>(r)->cells();
        for (int32_t c = 0; c < cells->count(); ++c) {
            if (KSExcelStringItem* item = cells->objectAtIndexAs<KSExcelCell>(c)->stringItem()) {
                items->addObject(item);
            }
        }
    }
    return items;
}

bool KSCSVWriter::writeCSV(const KSExcelPage* page, const KSTextSheetFormat& format,
                           std::string* error)
{
    // A page without an output folder writes nothing; the message is stored only when the caller's
    // error is still empty, so an earlier message is kept.
    if (!page || !page->folderPath() || page->folderPath()->length() == 0) {
        if (error && error->empty()) {
            *error = "Could not write a CSV sheet: the page has no output folder";
        }
        return false;
    }
    std::string folder = page->folderPath()->stdString();
    // Example: page 2 in CSV form goes to "<folder>/Sheet 2.csv".
    const std::string path =
        folder + "/Sheet " + std::to_string(page->pageIndex()) + "." + format.extension;
    ensureDirectory(folder.c_str());
    // The items of the page's rows, as stringItemsOfRows lists them, without the array.
    std::vector<PlacedItem> placed;
    const KSArray* rows = page->rows();
    for (int32_t r = 0; r < rows->count(); ++r) {
        KSArray* cells = rows->objectAtIndexAs<KSExcelRow>(r)->cells();
        for (int32_t c = 0; c < cells->count(); ++c) {
            placeItem(placed, cells->objectAtIndexAs<KSExcelCell>(c)->stringItem());
        }
    }
    const std::string text = csvText(placed, format);
    return writeSheetBytes(text.data(), text.size(), path.c_str(), format, error);
}

bool KSCSVWriter::writeSheetFile(const KSString* text, const char* path,
                                 const KSTextSheetFormat& format, std::string* error)
{
    const char* bytes = text ? text->cString() : nullptr;
    // A null text still writes a file, holding only the byte-order mark.
    return writeSheetBytes(bytes ? bytes : "", bytes ? static_cast<size_t>(text->length()) : 0,
                           path, format, error);
}
