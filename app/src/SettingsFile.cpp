/*
 * Reads and writes an XML settings document through pugixml while keeping the byte form it came
 * in. parse records the encoding and whether a byte-order mark was present, loads the tree, and
 * insists on exactly one top-level element. text() then serializes the tree by hand with CR LF
 * line endings and re-encodes it into the recorded form. load only reads the file and hands its
 * bytes to parse, and a failure in either leaves the document empty.
 */
#include "SettingsFile_private.h"

#include <cstdint>

#include "AtomicWrite_private.h"

// This matches what text() writes: appendNode puts " ?>" and CR LF after a declaration and " />"
// on an empty element.
const char* const SettingsFile::kEmptyDocument = "<?xml version=\"1.0\" ?>\r\n<Settings />\r\n";

namespace
{
// Declarations, comments, processing instructions and the doctype are kept as nodes so that text()
// can write them back.
const unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration |
                               pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;

bool startsWith(const std::string& text, const char* bytes, size_t count)
{
    return text.size() >= count && text.compare(0, count, bytes, count) == 0;
}

// Text that is not UTF-8 passes through the tree byte for byte: only the UTF-16 and UTF-32
// forms, which no byte-wise reading can survive, are decoded (and encoded again on save).
bool isWideEncoding(const std::string& bytes)
{
    // FF FE also begins the UTF-32 little-endian mark, so that form is caught here too. Without a
    // mark, '<' is 3C 00 in UTF-16 little-endian and 00 3C in big-endian, and both UTF-32 forms
    // likewise have a zero in one of the first two bytes.
    if (startsWith(bytes, "\xFE\xFF", 2) || startsWith(bytes, "\xFF\xFE", 2)) {
        return true;
    }
    if (startsWith(bytes, "\0\0\xFE\xFF", 4)) {
        return true;
    }
    // Without a byte-order mark the first character, '<', shows the width by its zeros.
    return bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0');
}

// Appends `text`, turning the line feeds that parsing left in it back into CR LF.
void appendLines(std::string& out, const char* text)
{
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            out += "\r\n";
        } else {
            out += *p;
        }
    }
}

void appendEscaped(std::string& out, const char* text, bool attribute)
{
    for (const char* p = text; *p; ++p) {
        switch (*p) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            // Quotes need escaping only inside the double-quoted attribute values written here.
            out += attribute ? "&quot;" : "\"";
            break;
        case '\n':
            // In an attribute, a line feed is written as a character reference because an XML
            // parser turns a literal one into a space.
            out += attribute ? "&#10;" : "\r\n";
            break;
        default:
            out += *p;
        }
    }
}

void appendAttributes(std::string& out, pugi::xml_node node)
{
    for (pugi::xml_attribute attribute : node.attributes()) {
        out += ' ';
        out += attribute.name();
        out += "=\"";
        appendEscaped(out, attribute.value(), true);
        out += '"';
    }
}

bool isText(pugi::xml_node node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

void appendInlineText(std::string& out, pugi::xml_node node)
{
    if (node.type() == pugi::node_cdata) {
        out += "<![CDATA[";
        appendLines(out, node.value());
        out += "]]>";
    } else {
        appendEscaped(out, node.value(), false);
    }
}

void appendNode(std::string& out, pugi::xml_node node)
{
    switch (node.type()) {
    case pugi::node_declaration:
        out += "<?";
        out += node.name();
        appendAttributes(out, node);
        out += " ?>\r\n";
        return;
    case pugi::node_pi:
        out += "<?";
        out += node.name();
        if (*node.value()) {
            out += ' ';
            appendLines(out, node.value());
        }
        out += "?>\r\n";
        return;
    case pugi::node_comment:
        out += "<!--";
        appendLines(out, node.value());
        out += "-->\r\n";
        return;
    case pugi::node_doctype:
        out += "<!DOCTYPE ";
        appendLines(out, node.value());
        out += ">\r\n";
        return;
    case pugi::node_pcdata:
    case pugi::node_cdata:
        appendInlineText(out, node);
        out += "\r\n";
        return;
    case pugi::node_element:
        break;
    default:
        return;
    }

    out += '<';
    out += node.name();
    appendAttributes(out, node);
    // An element with no children is written as <name />.
    if (!node.first_child()) {
        out += " />\r\n";
        return;
    }
    bool textOnly = true;
    for (pugi::xml_node child : node.children()) {
        // textOnly is decided over all children. Any element or comment among them puts every
        // child on its own line, text included; otherwise the text stays inline, as in
        // <a>text</a>.
        textOnly = textOnly && isText(child);
    }
    out += '>';
    if (textOnly) {
        for (pugi::xml_node child : node.children()) {
            appendInlineText(out, child);
        }
    } else {
        out += "\r\n";
        for (pugi::xml_node child : node.children()) {
            appendNode(out, child);
        }
    }
    out += "</";
    out += node.name();
    out += ">\r\n";
}

void appendUnit(std::string& out, uint32_t unit, int width, bool bigEndian)
{
    for (int i = 0; i < width; ++i) {
        // Big-endian puts the highest byte first, so 0xFEFF at width 2 gives FE FF, and
        // little-endian gives FF FE.
        int shift = bigEndian ? 8 * (width - 1 - i) : 8 * i;
        out += static_cast<char>((unit >> shift) & 0xFF);
    }
}

std::string encodeWide(const std::string& utf8, pugi::xml_encoding encoding, bool byteOrderMark)
{
    const bool bigEndian =
        encoding == pugi::encoding_utf16_be || encoding == pugi::encoding_utf32_be;
    const bool utf16 = encoding == pugi::encoding_utf16_be || encoding == pugi::encoding_utf16_le;
    const int width = utf16 ? 2 : 4;
    std::string out;
    if (byteOrderMark) {
        appendUnit(out, 0xFEFF, width, bigEndian);
    }
    // Above 0xFFFF, UTF-16 needs a surrogate pair: U+1F600 minus 0x10000 is 0xF600, which gives
    // D83D from its top bits and DE00 from its low ten.
    for (wchar_t character : pugi::as_wide(utf8)) {
        auto code = static_cast<uint32_t>(character);
        if (utf16 && code > 0xFFFF) {
            code -= 0x10000;
            appendUnit(out, 0xD800 + (code >> 10), 2, bigEndian);
            appendUnit(out, 0xDC00 + (code & 0x3FF), 2, bigEndian);
        } else {
            appendUnit(out, code, width, bigEndian);
        }
    }
    return out;
}
} // namespace

bool SettingsFile::load(const std::string& path)
{
    std::string bytes;
    if (!readWholeFile(path, bytes)) {
        // The document is cleared so that a failed load never leaves the previous document in
        // place.
        document_.reset();
        return false;
    }
    return parse(bytes);
}

bool SettingsFile::parse(const std::string& text)
{
    // All state is reset first, so a failed parse leaves an empty document that text() writes as
    // UTF-8 without a mark.
    document_.reset();
    encoding_ = pugi::encoding_utf8;
    byteOrderMark_ = false;

    pugi::xml_parse_result result;
    if (isWideEncoding(text)) {
        byteOrderMark_ = startsWith(text, "\xFE\xFF", 2) || startsWith(text, "\xFF\xFE", 2) ||
                         startsWith(text, "\0\0\xFE\xFF", 4);
        // For wide text, pugixml detects the exact form from the bytes, and that form is kept for
        // saving.
        result =
            document_.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_auto);
        encoding_ = result.encoding;
    } else {
        // The UTF-8 mark is skipped here and recorded instead, so text() can put it back.
        byteOrderMark_ = startsWith(text, "\xEF\xBB\xBF", 3);
        size_t skip = byteOrderMark_ ? 3 : 0;
        result = document_.load_buffer(text.data() + skip, text.size() - skip, kParseOptions,
                                       pugi::encoding_utf8);
    }
    if (!result) {
        document_.reset();
        return false;
    }
    // The parser accepts several top-level elements and stray top-level text; XML does not.
    int elements = 0;
    for (pugi::xml_node node : document_.children()) {
        if (node.type() == pugi::node_element) {
            ++elements;
        } else if (isText(node)) {
            // Any top-level text counts as a second element, so it fails the check below just as
            // two elements do.
            elements = 2;
        }
    }
    if (elements != 1) {
        document_.reset();
        return false;
    }
    return true;
}

std::string SettingsFile::text() const
{
    std::string out;
    for (pugi::xml_node node : document_.children()) {
        appendNode(out, node);
    }
    switch (encoding_) {
    case pugi::encoding_utf16_le:
    case pugi::encoding_utf16_be:
    case pugi::encoding_utf32_le:
    case pugi::encoding_utf32_be:
        return encodeWide(out, encoding_, byteOrderMark_);
    default:
        // Every form other than the four wide ones is written as the UTF-8 bytes built above.
        return byteOrderMark_ ? "\xEF\xBB\xBF" + out : out;
    }
}
