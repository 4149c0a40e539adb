#include "excel/KSExcelSharedStrings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "KSFoundation/KSXMLBytes.h"
#include "KSFoundation/KSXMLFileWriter.h"
#include "analysis/KSExcelOutputSettings.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelRunTextProperty.h"
#include "analysis/KSExcelStringItem.h"
#include "excel/KSWorksheetWriter.h"

namespace
{
const char* const kXMLNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr double kSmallestFontSize = 6.0;
constexpr double kUniformFontSize = 10.0;
// Runs further apart than this (in points) are separated by a blank in the cell text.
constexpr float kWordGap = 1.0f;

bool isWhiteSpaceByte(unsigned char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\v' ||
           byte == '\f';
}

// Decodes the UTF-8 sequence at text[0..length); returns its byte length (at least 1) and
// the code point, or U+FFFD for a malformed, overlong or surrogate sequence.
int decodeUTF8(const unsigned char* text, int32_t length, uint32_t* codePoint)
{
    const unsigned char lead = text[0];
    int count = 0;
    uint32_t value = 0;
    uint32_t smallest = 0;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        count = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        *codePoint = 0xFFFD;
        return 1;
    }
    if (count > length) {
        *codePoint = 0xFFFD;
        return 1;
    }
    for (int i = 1; i < count; ++i) {
        if ((text[i] & 0xC0) != 0x80) {
            *codePoint = 0xFFFD;
            return 1;
        }
        value = (value << 6) | (text[i] & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        *codePoint = 0xFFFD;
        return 1;
    }
    *codePoint = value;
    return count;
}

bool isHexDigit(unsigned char byte)
{
    return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f') ||
           (byte >= 'A' && byte <= 'F');
}

// True when text[i..] starts with "_xHHHH_", which a spreadsheet program would decode.
bool startsEscapePattern(const unsigned char* text, int32_t length, int32_t i)
{
    return i + 7 <= length && text[i] == '_' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
           isHexDigit(text[i + 2]) && isHexDigit(text[i + 3]) && isHexDigit(text[i + 4]) &&
           isHexDigit(text[i + 5]) && text[i + 6] == '_';
}

// Code points XML 1.0 cannot carry, written as _xHHHH_ instead.
bool needsEscape(uint32_t codePoint)
{
    if (codePoint < 0x20) {
        return codePoint != '\t' && codePoint != '\n' && codePoint != '\r';
    }
    return codePoint == 0xFFFE || codePoint == 0xFFFF;
}

void appendUTF8(std::string& out, uint32_t codePoint)
{
    if (codePoint < 0x80) {
        out += char(codePoint);
    } else if (codePoint < 0x800) {
        out += char(0xC0 | (codePoint >> 6));
        out += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += char(0xE0 | (codePoint >> 12));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    } else {
        out += char(0xF0 | (codePoint >> 18));
        out += char(0x80 | ((codePoint >> 12) & 0x3F));
        out += char(0x80 | ((codePoint >> 6) & 0x3F));
        out += char(0x80 | (codePoint & 0x3F));
    }
}

unsigned colorByte(float component)
{
    return static_cast<unsigned>(static_cast<int32_t>(component * 255.0f)) & 0xFFu;
}

// "FF" and the colour's red, green and blue bytes in lower-case hexadecimal, as
// "FF%02x%02x%02x" gives them (a missing colour is black).
void formatColor(char (&out)[9], const KSColor* color)
{
    static const char kDigits[] = "0123456789abcdef";
    const unsigned bytes[3] = {colorByte(color ? color->red() : 0),
                               colorByte(color ? color->green() : 0),
                               colorByte(color ? color->blue() : 0)};
    out[0] = 'F';
    out[1] = 'F';
    for (int i = 0; i < 3; ++i) {
        out[2 + 2 * i] = kDigits[bytes[i] >> 4];
        out[3 + 2 * i] = kDigits[bytes[i] & 0xF];
    }
    out[8] = '\0';
}

// Bytes a cell text keeps as they are: printable ASCII and tab, line feed and carriage
// return. An underscore may start an _xHHHH_ pattern, control bytes are escaped and other
// bytes need UTF-8 decoding, so any of those takes the full path of escapedCellText.
constexpr std::array<bool, 256> makePlainCellBytes()
{
    std::array<bool, 256> plain{};
    for (size_t byte = 0x20; byte < 0x80; ++byte) {
        plain[byte] = byte != '_';
    }
    plain['\t'] = true;
    plain['\n'] = true;
    plain['\r'] = true;
    return plain;
}

constexpr std::array<bool, 256> kPlainCellBytes = makePlainCellBytes();

bool isPlainCellText(const unsigned char* text, int32_t length)
{
    for (int32_t i = 0; i < length; ++i) {
        if (!kPlainCellBytes[text[i]]) {
            return false;
        }
    }
    return true;
}
} // namespace

KSExcelSharedStrings::KSExcelSharedStrings(KSString* workFolder)
    : workFolder_(workFolder), pendingItems_(new KSArray())
{
    if (workFolder_) {
        workFolder_->retain();
    }
}

KSExcelSharedStrings::~KSExcelSharedStrings()
{
    if (writer_) {
        writer_->release();
    }
    pendingItems_->release();
    if (workFolder_) {
        workFolder_->release();
    }
}

bool KSExcelSharedStrings::openWriter()
{
    std::lock_guard<std::mutex> guard(writeLock_);
    if (writer_) {
        return writer_->isOK();
    }
    if (!workFolder_ || workFolder_->length() == 0) {
        writerFailed_ = true;
        return false;
    }
    const std::string folder = workFolder_->stdString() + "/xl";
    if (!ensureDirectory(folder.c_str())) {
        writerFailed_ = true;
        return false;
    }
    const std::string path = folder + "/sharedStrings.xml";
    auto writer = ksMake<KSXMLFileWriter>(path.c_str());
    if (!writer->isOK()) {
        writerFailed_ = true;
        return false;
    }
    writer->writeStartDocument();
    writer->writeStartElement(nullptr, "sst");
    writer->writeAttribute(nullptr, "xmlns", KSWorksheetWriter::kMainNamespace);
    writer_ = writer.detach();
    return writer_->isOK();
}

int32_t KSExcelSharedStrings::addStringItem(KSExcelStringItem* item)
{
    if (!item) {
        return -1;
    }
    std::lock_guard<std::mutex> guard(lock_);
    count_ += 1;
    pendingItems_->addObject(item);
    return count_ - 1;
}

bool KSExcelSharedStrings::flush()
{
    // Taking the write lock first keeps two flushes in index order: the one that takes its
    // items out first also writes them first.
    std::lock_guard<std::mutex> writeGuard(writeLock_);
    KSRef<KSArray> items;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (pendingItems_->count() == 0) {
            return false;
        }
        items = KSRef<KSArray>::adopt(pendingItems_);
        pendingItems_ = new KSArray();
    }
    if (!writer_) {
        return false;
    }
    const int32_t formatStyle = formatStyle_;
    for (int32_t i = 0; i < items->count(); ++i) {
        writeStringItemInStyle(writer_, items->objectAtIndexAs<KSExcelStringItem>(i), formatStyle);
    }
    return writer_->isOK();
}

bool KSExcelSharedStrings::endDocument()
{
    flush();
    std::lock_guard<std::mutex> writeGuard(writeLock_);
    if (!writer_) {
        return false;
    }
    writer_->writeEndElement();
    const bool written = writer_->writeEndDocument();
    writer_->release();
    writer_ = nullptr;
    return written && !writerFailed_;
}

int32_t KSExcelSharedStrings::count() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return count_;
}

int32_t KSExcelSharedStrings::pendingCount() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return pendingItems_->count();
}

bool KSExcelSharedStrings::hasWriter() const
{
    std::lock_guard<std::mutex> guard(writeLock_);
    return writer_ && writer_->isOK();
}

namespace
{
// Texts and font names longer than this go through the element calls; a run written as
// bytes must fit the XML writer's buffer.
constexpr size_t kLongestBytesText = 4096;

// What a run's <r> element shows, its texts ready to be escaped.
struct RunBytes
{
    double size;
    const char* color;
    const char* fontName;
    bool bold;
    bool italic;
    bool leadingBlank;
    const char* text;
    size_t textLength;
    // The item's <si> is written around the run.
    bool wholeItem;
};

// The <rPr> block of a run as bytes, from the line feed before <rPr> to </rPr>. Runs in a
// row mostly share their properties, so the block of the last run is kept with what it was
// made from and copied while they stay the same.
class RunPropertiesBlock
{
public:
    // The block for these properties at this depth; empty when a font size has no short
    // decimal form (then the element calls write the run).
    const std::string& bytesFor(const RunBytes& run, size_t nameLength, size_t levels)
    {
        uint64_t sizeBits;
        std::memcpy(&sizeBits, &run.size, sizeof sizeBits);
        const bool same = valid_ && sizeBits == sizeBits_ && levels == levels_ &&
                          run.bold == bold_ && run.italic == italic_ &&
                          std::memcmp(run.color, color_, sizeof color_) == 0 &&
                          fontName_.size() == nameLength &&
                          std::memcmp(run.fontName, fontName_.data(), nameLength) == 0;
        if (!same) {
            rebuild(run, nameLength, levels, sizeBits);
        }
        return bytes_;
    }

private:
    void rebuild(const RunBytes& run, size_t nameLength, size_t levels, uint64_t sizeBits)
    {
        using namespace KSXMLBytes;
        valid_ = false;
        bytes_.clear();
        // The font size as printf's "%0.0f" writes it; to_chars rounds the same way.
        char size[32];
        const std::to_chars_result sized =
            std::to_chars(size, size + sizeof size, run.size, std::chars_format::fixed, 0);
        if (sized.ec != std::errc()) {
            return;
        }
        bytes_.resize(8 * (levels + 3) + sizeof size + escapedRoom(sizeof color_) +
                      escapedRoom(nameLength) + 100 + kCopySlack);
        char* const start = bytes_.data();
        char* end = start;
        end = putNewlineAndIndent(end, levels + 1);
        end = putLiteral(end, "<rPr>");
        end = putNewlineAndIndent(end, levels + 2);
        end = putLiteral(end, "<sz val=\"");
        end = put(end, size, size_t(sized.ptr - size));
        end = putLiteral(end, "\"/>");
        end = putNewlineAndIndent(end, levels + 2);
        end = putLiteral(end, "<color rgb=\"");
        end = putEscaped(end, run.color, std::strlen(run.color));
        end = putLiteral(end, "\"/>");
        end = putNewlineAndIndent(end, levels + 2);
        end = putLiteral(end, "<rFont val=\"");
        end = putEscaped(end, run.fontName, nameLength);
        end = putLiteral(end, "\"/>");
        if (run.bold) {
            end = putNewlineAndIndent(end, levels + 2);
            end = putLiteral(end, "<b val=\"1\"/>");
        }
        if (run.italic) {
            end = putNewlineAndIndent(end, levels + 2);
            end = putLiteral(end, "<i val=\"1\"/>");
        }
        end = putNewlineAndIndent(end, levels + 1);
        end = putLiteral(end, "</rPr>");
        bytes_.resize(size_t(end - start));

        valid_ = true;
        sizeBits_ = sizeBits;
        levels_ = levels;
        bold_ = run.bold;
        italic_ = run.italic;
        std::memcpy(color_, run.color, sizeof color_);
        fontName_.assign(run.fontName, nameLength);
    }

    bool valid_ = false;
    uint64_t sizeBits_ = 0;
    size_t levels_ = 0;
    bool bold_ = false;
    bool italic_ = false;
    char color_[8] = {};
    std::string fontName_;
    std::string bytes_;
};

// The run as bytes, as the element calls write it:
//   <r>
//       <rPr>
//           <sz val/> <color rgb/> <rFont val/> [<b val="1"/>] [<i val="1"/>]
//       </rPr>
//       <t xml:space="preserve">text</t>
//   </r>
// False when it is left to them.
bool writeRunBytes(KSXMLFileWriter* writer, const RunBytes& run)
{
    using namespace KSXMLBytes;
    const size_t nameLength = std::strlen(run.fontName);
    if (run.textLength > kLongestBytesText || nameLength > kLongestBytesText ||
        std::strlen(run.color) != 8 || !std::isfinite(run.size)) {
        return false;
    }
    const size_t itemLevels = size_t(writer->depth());
    const size_t levels = run.wholeItem ? itemLevels + 1 : itemLevels;
    thread_local RunPropertiesBlock lastProperties;
    const std::string& properties = lastProperties.bytesFor(run, nameLength, levels);
    if (properties.empty()) {
        return false;
    }
    const size_t needed =
        6 * (levels + 2) + properties.size() + escapedRoom(run.textLength) + 80 + kCopySlack;
    char* out = writer->beginChildBytes(needed);
    if (!out) {
        return false;
    }
    if (run.wholeItem) {
        out = putNewlineAndIndent(out, itemLevels);
        out = putLiteral(out, "<si>");
    }
    out = putNewlineAndIndent(out, levels);
    out = putLiteral(out, "<r>");
    out = put(out, properties.data(), properties.size());
    out = putNewlineAndIndent(out, levels + 1);
    out = putLiteral(out, "<t xml:space=\"preserve\">");
    if (run.leadingBlank) {
        *out++ = ' ';
    }
    out = putEscaped(out, run.text, run.textLength);
    out = putLiteral(out, "</t>");
    out = putNewlineAndIndent(out, levels);
    out = putLiteral(out, "</r>");
    if (run.wholeItem) {
        out = putNewlineAndIndent(out, itemLevels);
        out = putLiteral(out, "</si>");
    }
    writer->endChildBytes(out);
    return true;
}
} // namespace

std::string KSExcelSharedStrings::storedText(const KSExcelStringItem* item)
{
    std::string text;
    KSArray* runs = item ? item->runs() : nullptr;
    const KSExcelRunText* previous = nullptr;
    for (int32_t i = 0; runs && i < runs->count(); ++i) {
        auto* run = runs->objectAtIndexAs<KSExcelRunText>(i);
        if (run == previous) {
            continue;
        }
        // The same rule as the written cell: runs that stand apart are separate words.
        if (previous && std::fabs(run->ctmInfo().left - previous->ctmInfo().right) >= kWordGap) {
            text += ' ';
        }
        if (run->text()->length() > 0) {
            text.append(run->text()->cString(), size_t(run->text()->length()));
        }
        previous = run;
    }
    size_t start = 0;
    size_t end = text.size();
    while (start < end && isWhiteSpaceByte(static_cast<unsigned char>(text[start]))) {
        ++start;
    }
    while (end > start && isWhiteSpaceByte(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return text.substr(start, end - start);
}

void KSExcelSharedStrings::writeStringItemInStyle(KSXMLFileWriter* writer,
                                                  const KSExcelStringItem* item,
                                                  int32_t formatStyle)
{
    bool wroteRun = false;
    int32_t budget = kMaxCellTextLength;
    KSArray* runs = item ? item->runs() : nullptr;
    const int32_t runCount = runs ? runs->count() : 0;

    if (runCount == 1) {
        // The usual item: one run, written with its <si>.
        if (writeRunWithLayout(writer, runs->objectAtIndexAs<KSExcelRunText>(0),
                               RunLayout{true, true, false, formatStyle, true}, &budget)) {
            return;
        }
    }
    writer->writeStartElement(nullptr, "si");
    if (runCount > 1) {
        // A run listed twice in a row is written once.
        int32_t last = runCount - 1;
        while (last > 0 && runs->objectAtIndex(last) == runs->objectAtIndex(last - 1)) {
            --last;
        }
        const KSExcelRunText* previous = nullptr;
        for (int32_t i = 0; i <= last; ++i) {
            auto* run = runs->objectAtIndexAs<KSExcelRunText>(i);
            if (run == previous) {
                continue;
            }
            const bool isFirst = previous == nullptr;
            const bool isLast = i == last;
            // Runs that stand apart on the page are read as separate words.
            const bool apart =
                !isFirst && std::fabs(run->ctmInfo().left - previous->ctmInfo().right) >= kWordGap;
            const RunLayout layout{isFirst, isLast, apart, formatStyle};
            wroteRun |= writeRunWithLayout(writer, run, layout, &budget);
            previous = run;
        }
    }
    // An <si> whose runs were all blank still stands for one (empty) string.
    if (!wroteRun) {
        writer->writeStartElement(nullptr, "t");
        writer->writeEndElement();
    }
    writer->writeEndElement();
}

bool KSExcelSharedStrings::writeRunWithLayout(KSXMLFileWriter* writer, const KSExcelRunText* run,
                                              const RunLayout& layout, int32_t* budget)
{
    if (!writer || !run) {
        return false;
    }
    const KSString* text = run->text();
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text->cString());
    int32_t start = 0;
    int32_t end = text->length();
    if (!bytes) {
        if (!layout.leadingBlank) {
            return false;
        }
        bytes = reinterpret_cast<const unsigned char*>("");
        end = 0;
    }
    // The white-space set is ASCII only, so trimming byte by byte trims whole characters.
    // The leading blank is white space too: it never survives leading trimming, and it goes
    // with trailing trimming when nothing else is left.
    const bool trimLeading = layout.trimLeading;
    while (trimLeading && start < end && isWhiteSpaceByte(bytes[start])) {
        ++start;
    }
    while (layout.trimTrailing && end > start && isWhiteSpaceByte(bytes[end - 1])) {
        --end;
    }
    const bool blank =
        layout.leadingBlank && !trimLeading && !(layout.trimTrailing && start == end);
    const int32_t length = end - start;
    if ((length == 0 && !blank) || (budget && *budget <= 0)) {
        return false;
    }

    // Most texts need no cell escaping and fit the budget: they are written from the run's
    // own bytes. Others are escaped into a buffer that each thread keeps for the next run.
    const char* chars = reinterpret_cast<const char*>(bytes) + start;
    const int32_t maxUnits = budget ? *budget : -1;
    const bool plain = (maxUnits < 0 || length + (blank ? 1 : 0) <= maxUnits) &&
                       isPlainCellText(bytes + start, length);
    thread_local std::string escaped;
    int32_t unitsUsed;
    if (plain) {
        unitsUsed = length + (blank ? 1 : 0);
    } else {
        escaped.clear();
        unitsUsed = 0;
        if (blank) {
            escaped += ' ';
            unitsUsed = 1;
        }
        unitsUsed +=
            appendCellText(escaped, chars, length, maxUnits < 0 ? -1 : maxUnits - unitsUsed);
        if (escaped.empty()) {
            return false;
        }
    }
    if (budget) {
        *budget -= unitsUsed;
    }

    const bool uniform = layout.formatStyle == KSExcelOutputSettings::UniformFormatting;
    const KSExcelRunTextProperty* property = run->property();
    const double size = layout.formatStyle == KSExcelOutputSettings::KeepFormatting
                            ? std::max(property->fontSize(), kSmallestFontSize)
                            : kUniformFontSize;
    const KSString* fontName = property->fontName();
    const char* name =
        uniform || !fontName || fontName->length() == 0 ? "Arial" : fontName->cString();
    char color[9];
    formatColor(color, property->color());

    const char* textBytes = plain ? chars : escaped.data();
    const size_t textLength = plain ? size_t(length) : escaped.size();
    const bool bold = property->isBold() && !uniform;
    const bool italic = property->isItalic() && !uniform;
    if (writeRunBytes(writer, RunBytes{size, color, name, bold, italic, plain && blank, textBytes,
                                       textLength, layout.wholeItem})) {
        return true;
    }

    if (layout.wholeItem) {
        writer->writeStartElement(nullptr, "si");
    }
    writer->writeStartElement(nullptr, "r");
    writer->writeStartElement(nullptr, "rPr");
    writer->writeStartElement(nullptr, "sz");
    writer->writeAttributeDouble("val", size, 0);
    writer->writeEndElement();
    writer->writeStartElement(nullptr, "color");
    writer->writeAttribute(nullptr, "rgb", color);
    writer->writeEndElement();
    writer->writeStartElement(nullptr, "rFont");
    writer->writeAttribute(nullptr, "val", name);
    writer->writeEndElement();
    // Uniform formatting means no bold or italic, in the text as in the cell's font.
    if (bold) {
        writer->writeStartElement(nullptr, "b");
        writer->writeAttributeInt("val", 1);
        writer->writeEndElement();
    }
    if (italic) {
        writer->writeStartElement(nullptr, "i");
        writer->writeAttributeInt("val", 1);
        writer->writeEndElement();
    }
    writer->writeEndElement();
    writer->writeStartElement(nullptr, "t");
    writer->writeAttribute(kXMLNamespace, "space", "preserve");
    if (plain && blank) {
        writer->writeCharacters(" ", 1);
    }
    writer->writeCharacters(textBytes, int32_t(textLength));
    writer->writeEndElement();
    writer->writeEndElement();
    if (layout.wholeItem) {
        writer->writeEndElement();
    }
    return true;
}

std::string KSExcelSharedStrings::escapedCellText(const char* text, int32_t length,
                                                  int32_t maxUnits, int32_t* unitsUsed)
{
    std::string out;
    const int32_t units = appendCellText(out, text, length, maxUnits);
    if (unitsUsed) {
        *unitsUsed = units;
    }
    return out;
}

int32_t KSExcelSharedStrings::appendCellText(std::string& out, const char* text, int32_t length,
                                             int32_t maxUnits)
{
    int32_t units = 0;
    if (!text || length <= 0) {
        return 0;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    out.reserve(out.size() + size_t(length));
    int32_t i = 0;
    while (i < length) {
        uint32_t codePoint = 0;
        const int sequence = decodeUTF8(bytes + i, length - i, &codePoint);
        const int32_t needed = codePoint >= 0x10000 ? 2 : 1;
        if (maxUnits >= 0 && units + needed > maxUnits) {
            break;
        }
        units += needed;
        if (needsEscape(codePoint)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "_x%04X_", unsigned(codePoint));
            out += escape;
        } else if (startsEscapePattern(bytes, length, i)) {
            // The underscore itself is escaped, so the reader shows "_xHHHH_" as typed.
            out += "_x005F_";
        } else if (sequence == 1 && bytes[i] >= 0x80) {
            // A byte that is not UTF-8 would make the whole part unreadable.
            appendUTF8(out, 0xFFFD);
        } else {
            out.append(text + i, size_t(sequence));
        }
        i += sequence;
    }
    return units;
}
