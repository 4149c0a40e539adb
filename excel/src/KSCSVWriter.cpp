#include "excel/KSCSVWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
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
std::string cellText(const KSExcelStringItem* item)
{
    std::string text;
    KSArray* runs = item->runs();
    for (int32_t i = 0; i < runs->count(); ++i) {
        KSString* runText = runs->objectAtIndexAs<KSExcelRunText>(i)->text();
        if (runText->length() > 0) {
            text.append(runText->cString(), static_cast<size_t>(runText->length()));
        }
    }
    // A tab or carriage return inside a cell would otherwise start a new column or line.
    if (text.find_first_of("\n\r\t;,\"") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    quoted += '"';
    return quoted;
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

void appendUnit(std::vector<unsigned char>& out, uint32_t unit)
{
    out.push_back(static_cast<unsigned char>(unit & 0xFF));
    out.push_back(static_cast<unsigned char>(unit >> 8));
}
} // namespace

KSString* KSCSVWriter::csvTextFromStringItems(const KSArray* items)
{
    // Items by row, each row's items in their given order; rows without items still get
    // their (empty) line.
    std::map<int32_t, std::vector<const KSExcelStringItem*>> rows;
    int32_t count = items ? items->count() : 0;
    for (int32_t i = 0; i < count; ++i) {
        auto* item = items->objectAtIndexAs<KSExcelStringItem>(i);
        if (!item || item->row() < 1) {
            continue;
        }
        rows[item->row()].push_back(item);
    }

    std::string text;
    int32_t nextRow = 1;
    for (auto& entry : rows) {
        for (; nextRow < entry.first; ++nextRow) {
            text += '\n';
        }
        // Sorted by column so a cell never lands left of the one written before it.
        std::stable_sort(entry.second.begin(), entry.second.end(),
                         [](const KSExcelStringItem* a, const KSExcelStringItem* b) {
                             return a->column() < b->column();
                         });
        int32_t previousColumn = 1;
        for (const KSExcelStringItem* item : entry.second) {
            if (item->column() > previousColumn) {
                text.append(static_cast<size_t>(item->column() - previousColumn), '\t');
                previousColumn = item->column();
            }
            text += cellText(item);
        }
        text += '\n';
        nextRow = entry.first + 1;
    }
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
    KSAutoReleasePoolScope pool;
    std::string folder = page->folderPath()->stdString();
    KSString* path =
        KSString::stringWithFormat("%s/Sheet %d.csv", folder.c_str(), page->pageIndex());
    ensureDirectory(folder.c_str());
    KSString* text = csvTextFromStringItems(stringItemsOfRows(page->rows()));
    return writeUTF16File(text, path->cString(), error);
}

bool KSCSVWriter::writeUTF16File(const KSString* text, const char* path, std::string* error)
{
    std::vector<unsigned char> bytes = {0xFF, 0xFE};
    const auto* utf8 = reinterpret_cast<const unsigned char*>(text ? text->cString() : nullptr);
    size_t length = utf8 ? static_cast<size_t>(text->length()) : 0;
    bytes.reserve(2 + length * 2 + length / 8);
    for (size_t i = 0; i < length;) {
        uint32_t value = decodeUTF8(utf8, length, i);
        if (value == '\n') {
            appendUnit(bytes, '\r');
        }
        if (value >= 0x10000) {
            value -= 0x10000;
            appendUnit(bytes, 0xD800 + (value >> 10));
            appendUnit(bytes, 0xDC00 + (value & 0x3FF));
        } else {
            appendUnit(bytes, value);
        }
    }
    FILE* file = KSSecureFile::openForWriting(path, error);
    if (!file) {
        return false;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    return KSSecureFile::closeChecked(file, path, error);
}
