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

namespace
{
// Bytes that would end a cell or a row, or start a quoted text: a cell text holding one is
// enclosed in double quotes.
constexpr std::array<bool, 256> makeQuotedBytes()
{
    std::array<bool, 256> quoted{};
    for (unsigned char byte : {'\n', '\r', '\t', ';', ',', '"'}) {
        quoted[byte] = true;
    }
    return quoted;
}

constexpr std::array<bool, 256> kQuotedBytes = makeQuotedBytes();

// Appends the item's text, its runs' texts joined, quoted when it needs to be (with every
// double quote doubled).
void appendCellText(std::string& out, const KSExcelStringItem* item)
{
    const size_t start = out.size();
    bool needsQuotes = false;
    KSArray* runs = item->runs();
    for (int32_t i = 0; i < runs->count(); ++i) {
        KSString* runText = runs->objectAtIndexAs<KSExcelRunText>(i)->text();
        if (runText->length() > 0) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(runText->cString());
            const size_t length = static_cast<size_t>(runText->length());
            for (size_t k = 0; k < length && !needsQuotes; ++k) {
                needsQuotes = kQuotedBytes[bytes[k]];
            }
            out.append(runText->cString(), length);
        }
    }
    if (!needsQuotes) {
        return;
    }
    const std::string text = out.substr(start);
    out.resize(start);
    out += '"';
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
    if (item && item->row() >= 1) {
        placed.push_back(PlacedItem{item->row(), item->column(), item});
    }
}

// The CSV text of the placed items (see csvTextFromStringItems).
std::string csvText(std::vector<PlacedItem>& placed)
{
    // By row, then by column; items of one cell keep their order.
    std::stable_sort(placed.begin(), placed.end(), [](const PlacedItem& a, const PlacedItem& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    std::string text;
    int32_t nextRow = 1;
    size_t i = 0;
    while (i < placed.size()) {
        const int32_t row = placed[i].row;
        // Rows without items still get their (empty) line.
        text.append(static_cast<size_t>(row - nextRow), '\n');
        int32_t previousColumn = 1;
        for (; i < placed.size() && placed[i].row == row; ++i) {
            const int32_t column = placed[i].column;
            if (column > previousColumn) {
                text.append(static_cast<size_t>(column - previousColumn), '\t');
                previousColumn = column;
            }
            appendCellText(text, placed[i].item);
        }
        text += '\n';
        nextRow = row + 1;
    }
    return text;
}

// Decodes one UTF-8 character at text[i], advancing i; invalid sequences give U+FFFD.
uint32_t decodeUTF8(const unsigned char* text, size_t length, size_t& i)
{
    unsigned char lead = text[i++];
    if (lead < 0x80) {
        return lead;
    }
    int extra;
    uint32_t value;
    uint32_t minimum;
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
        if (i >= length || (text[i] & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        value = (value << 6) | (text[i++] & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0xFFFD;
    }
    return value;
}

unsigned char* putUnit(unsigned char* out, uint32_t unit)
{
    out[0] = static_cast<unsigned char>(unit & 0xFF);
    out[1] = static_cast<unsigned char>(unit >> 8);
    return out + 2;
}

// Writes UTF-8 text as the UTF-16LE file (see writeUTF16File).
bool writeUTF16Bytes(const char* text, size_t length, const char* path, std::string* error)
{
    // At most four bytes for each byte of text: a line feed becomes CR LF, a four-byte
    // character a surrogate pair.
    std::vector<unsigned char> bytes(2 + length * 4);
    unsigned char* out = putUnit(bytes.data(), 0xFEFF);
    const auto* utf8 = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < length;) {
        if (utf8[i] < 0x80 && utf8[i] != '\n') {
            out = putUnit(out, utf8[i++]);
            continue;
        }
        uint32_t value = decodeUTF8(utf8, length, i);
        if (value == '\n') {
            out = putUnit(out, '\r');
        }
        if (value >= 0x10000) {
            value -= 0x10000;
            out = putUnit(out, 0xD800 + (value >> 10));
            out = putUnit(out, 0xDC00 + (value & 0x3FF));
        } else {
            out = putUnit(out, value);
        }
    }
    FILE* file = KSSecureFile::openForWriting(path, error);
    if (!file) {
        return false;
    }
    std::fwrite(bytes.data(), 1, static_cast<size_t>(out - bytes.data()), file);
    return KSSecureFile::closeChecked(file, path, error);
}
} // namespace

KSString* KSCSVWriter::csvTextFromStringItems(const KSArray* items)
{
    std::vector<PlacedItem> placed;
    int32_t count = items ? items->count() : 0;
    placed.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        placeItem(placed, items->objectAtIndexAs<KSExcelStringItem>(i));
    }
    const std::string text = csvText(placed);
    return KSString::stringWithBytes(text.data(), static_cast<int32_t>(text.size()));
}

KSArray* KSCSVWriter::stringItemsOfRows(const KSArray* rows)
{
    KSArray* items = KSArray::array();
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

bool KSCSVWriter::writeCSV(const KSExcelPage* page, std::string* error)
{
    if (!page || !page->folderPath() || page->folderPath()->length() == 0) {
        if (error && error->empty()) {
            *error = "Could not write a CSV sheet: the page has no output folder";
        }
        return false;
    }
    std::string folder = page->folderPath()->stdString();
    const std::string path = folder + "/Sheet " + std::to_string(page->pageIndex()) + ".csv";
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
    const std::string text = csvText(placed);
    return writeUTF16Bytes(text.data(), text.size(), path.c_str(), error);
}

bool KSCSVWriter::writeUTF16File(const KSString* text, const char* path, std::string* error)
{
    const char* bytes = text ? text->cString() : nullptr;
    return writeUTF16Bytes(bytes ? bytes : "", bytes ? static_cast<size_t>(text->length()) : 0,
                           path, error);
}
