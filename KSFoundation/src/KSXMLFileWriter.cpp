/*
 * Writes an XML document into a file through a 64 KiB buffer that copies of the writer share, and
 * closes the file when the last copy lets go. Most writes ask room() for space for a whole part,
 * fill it with the KSXMLBytes helpers and commit() the end; when the space is not there they fall
 * back to piecewise write() calls that flush the buffer. Each open element keeps its name and URI
 * in elementText_, found through elements_, so end tags can be written later without the caller
 * repeating them. namespaces_ holds prefix bindings, and scopeMarks_ holds one index per open
 * element, where the bindings still to be declared begin. After any failure, fail() records errno
 * once and out_ is set to null, so all later output is dropped and writeEndDocument reports false.
 */
#include "KSFoundation/KSXMLFileWriter.h"

#include <clocale>
#include <locale.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSLog.h"
#include "KSFoundation/KSXMLBytes.h"

using KSXMLBytes::escapedRoom;
using KSXMLBytes::kCopySlack;
using KSXMLBytes::kEntities;
using KSXMLBytes::kEscapeKinds;
using KSXMLBytes::kKeep;
using KSXMLBytes::kMaxTabsAtOnce;
using KSXMLBytes::kNewlineAndTabs;
using KSXMLBytes::put;
using KSXMLBytes::putEscaped;
using KSXMLBytes::putNewlineAndIndent;

namespace
{
// Bound to the xml prefix at document level and marked declared, so it is never written as an
// xmlns attribute.
const char kXMLNamespaceURI[] = "http://www.w3.org/XML/1998/namespace";
const char kXMLNSNamespaceURI[] = "http://www.w3.org/2000/xmlns/";
// Prefix of the namespace of namespace declarations, written before each declared prefix.
const char kXMLNSPrefix[] = "xmlns";
// Scope mark of the document level: the xml and xmlns namespaces, always in scope.
const int32_t kBuiltInNamespaces = 2;

// Formatting a double exactly costs some hundred instructions, and a sheet repeats few
// values (font sizes, row heights): the last results are kept, by value and precision.
struct NumberCache
{
    // One cached result. decimals starts at -1, and lookups only use 0 to 17, so an unused entry
    // never matches, even for the value whose bits are all zero.
    struct Entry
    {
        uint64_t bits = 0;
        int32_t decimals = -1;
        uint32_t length = 0;
        // Results longer than this are formatted each time and not cached.
        char text[32];
    };
    static const size_t kSize = 64;
    Entry entries[kSize];

    // Multiplies and keeps the top 6 bits, giving 0 to 63, one per entry. A value that lands on a
    // used slot overwrites what is there.
    static size_t slot(uint64_t bits, int32_t decimals)
    {
        uint64_t hash = (bits ^ static_cast<uint64_t>(decimals)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(hash >> 58);
    }
};

// Buffers of the formatting calls; the results keep two bytes of their buffer free.
const size_t kAttributeBufferSize = 10240;
// Formatted text longer than 1022 bytes is cut.
const size_t kCharactersBufferSize = 1024;

// The C locale as a locale object: formatted numbers must not depend on the locale the
// application has set (a German locale would write 1,5 for 1.5).
locale_t cLocale()
{
    // Created once for the process. If newlocale fails it is null, and formatInCLocale then
    // formats in the locale currently set.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

// Length of the longest prefix of text[0..length) that does not end inside a UTF-8
// sequence.
size_t utf8Boundary(const char* text, size_t length)
{
    // Steps back over up to 4 trailing continuation bytes to reach the lead byte. Example: length
    // 5 ending in 0xE2 0x82 gives lead 4; 0xE2 starts 3 bytes, and 3 + 3 > 5, so 3 is returned and
    // the partial character is dropped.
    size_t lead = length;
    int continuations = 0;
    while (lead > 0 && continuations < 4 &&
           (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) {
        --lead;
        ++continuations;
    }
    // Only continuation bytes: there is no lead to measure, so nothing is cut.
    if (lead == 0) {
        return length;
    }
    const unsigned char byte = static_cast<unsigned char>(text[lead - 1]);
    size_t sequence = 1;
    if (byte >= 0xF0) {
        sequence = 4;
    } else if (byte >= 0xE0) {
        sequence = 3;
    } else if (byte >= 0xC0) {
        sequence = 2;
    }
    // A sequence that fits ends exactly at length, because its continuations were the ones just
    // skipped.
    return (lead - 1) + sequence > length ? lead - 1 : length;
}

// printf into buffer[0..size), in the C locale, keeping at most size - 2 bytes of result
// (cut at a UTF-8 boundary). Returns the result's length.
size_t formatInCLocale(char* buffer, size_t size, const char* format, va_list arguments)
{
    // uselocale changes only the calling thread's locale, and the previous one is put back right
    // after formatting.
    const locale_t previous = cLocale() ? uselocale(cLocale()) : static_cast<locale_t>(0);
    // At most size - 2 characters and a NUL are written, so the last byte of the buffer is never
    // touched.
    const int needed = std::vsnprintf(buffer, size - 1, format, arguments);
    if (previous) {
        uselocale(previous);
    }
    // An encoding error gives an empty result rather than whatever vsnprintf left in the buffer.
    if (needed < 0) {
        buffer[0] = '\0';
        return 0;
    }
    size_t length = static_cast<size_t>(needed);
    // Truncated output: with a 1024-byte buffer, a 2000-byte result keeps 1022 bytes, less any
    // partial UTF-8 character at the end.
    if (length > size - 2) {
        length = utf8Boundary(buffer, size - 2);
    }
    buffer[length] = '\0';
    return length;
}
} // namespace

// The open file and the bytes not yet handed to it; copies of a writer share both, and the
// last one to let go closes the file. Parts are written in many pieces of a few bytes:
// collecting them here saves a locked C-library call for each.
struct KSXMLFileWriter::Stream
{
    // Largest request room() can satisfy; larger parts go through write() pieces, or straight to
    // the file.
    static const size_t kCapacity = 64 * 1024;

    FILE* file = nullptr;
    std::unique_ptr<char[]> buffer;
    size_t used = 0;
    NumberCache numbers;

    explicit Stream(FILE* opened) : file(opened), buffer(new char[kCapacity]) {}
    // Flushes what is left. stdout is left open. A failed write here is not reported to anyone.
    ~Stream()
    {
        flush();
        if (file && file != stdout) {
            std::fclose(file);
        }
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Hands the collected bytes to the file; false when the file did not take them all.
    bool flush()
    {
        const size_t length = used;
        // Cleared before writing, so bytes that fail to write are dropped rather than tried again.
        used = 0;
        if (length == 0 || !file) {
            return true;
        }
        return std::fwrite(buffer.get(), 1, length, file) == length;
    }
};

// Keeps the errno of the first failure; later failures do not overwrite it.
void KSXMLFileWriter::fail()
{
    if (!failed_) {
        failureErrorNumber_ = errno;
    }
    failed_ = true;
}

KSXMLFileWriter::KSXMLFileWriter() = default;

KSXMLFileWriter::KSXMLFileWriter(const KSString* path)
{
    // A null path leaves path_ an empty string and gives open a null path.
    path_ = path ? KSRef<KSString>::retain(const_cast<KSString*>(path))
                 : KSRef<KSString>::adopt(new KSString());
    open(path ? path->cString() : nullptr);
}

KSXMLFileWriter::KSXMLFileWriter(const char* path)
{
    path_ = KSRef<KSString>::adopt(new KSString(path, -1));
    open(path);
}

KSXMLFileWriter::~KSXMLFileWriter() = default;

// Resets element state. It puts back the two built-in bindings and one scope mark after them, so
// the first start tag declares whatever setPrefix added from index 2 on.
void KSXMLFileWriter::open(const char* path)
{
    depth_ = 0;
    startTagOpen_ = false;
    childrenWritten_ = false;
    namespaces_ = {{kXMLNamespaceURI, "xml", true}, {kXMLNSNamespaceURI, kXMLNSPrefix, true}};
    scopeMarks_ = {kBuiltInNamespaces};

    FILE* file = openFileUTF8(path, "wb");
    // Without a file, stream_ stays empty and every write is dropped.
    if (!file) {
        if (isLoggingEnabled()) {
            logPrint("KSXMLFileWriter: Couldn't open file '%s'", path ? path : "(null)");
        }
        fail();
        return;
    }
    stream_ = std::make_shared<Stream>(file);
    out_ = stream_.get();
    // Written first, before anything else in the file.
    writeLiteral("\xEF\xBB\xBF");
}

// The common case of every write: room left in the buffer.
inline char* KSXMLFileWriter::room(size_t length)
{
    // Returns where up to length bytes may be written; the caller must then commit() the end. Null
    // when there is no stream, after a failure, or when length exceeds kCapacity.
    Stream* out = out_;
    if (out && length <= Stream::kCapacity - out->used) {
        return out->buffer.get() + out->used;
    }
    return roomAfterFlush(length);
}

char* KSXMLFileWriter::roomAfterFlush(size_t length)
{
    if (!out_ || length > Stream::kCapacity) {
        return nullptr;
    }
    flushStream();
    // flushStream clears out_ when the flush fails, so out_ is read again.
    return out_ ? out_->buffer.get() : nullptr;
}

inline void KSXMLFileWriter::commit(const char* end)
{
    // end must lie within the space room() returned, because used is simply taken from it.
    out_->used = static_cast<size_t>(end - out_->buffer.get());
}

inline void KSXMLFileWriter::write(const char* bytes, size_t length)
{
    Stream* out = out_;
    if (out && length <= Stream::kCapacity - out->used) {
        if (length > 0) {
            std::memcpy(out->buffer.get() + out->used, bytes, length);
            out->used += length;
        }
        return;
    }
    writeToFullBuffer(bytes, length);
}

// After the flush the buffer is empty. A part shorter than kCapacity is buffered; one of kCapacity
// bytes or more goes to fwrite directly.
void KSXMLFileWriter::writeToFullBuffer(const char* bytes, size_t length)
{
    flushStream();
    if (!out_) {
        return;
    }
    if (length < Stream::kCapacity) {
        std::memcpy(out_->buffer.get(), bytes, length);
        out_->used = length;
    } else if (std::fwrite(bytes, 1, length, out_->file) != length) {
        // More than the buffer holds goes to the file directly, behind what was flushed.
        if (isLoggingEnabled()) {
            logPrint("KSXMLFileWriter: write failed in '%s'", path_->cString());
        }
        fail();
        out_ = nullptr;
    }
}

void KSXMLFileWriter::flushStream()
{
    // !failed_ keeps a second failure from being logged again.
    if (stream_ && !stream_->flush() && !failed_) {
        if (isLoggingEnabled()) {
            logPrint("KSXMLFileWriter: write failed in '%s'", path_->cString());
        }
        fail();
    }
    // Dropping out_ makes room() return null and write() end here, so nothing more is written.
    if (failed_) {
        out_ = nullptr;
    }
}

void KSXMLFileWriter::write(const char* text)
{
    write(text, std::strlen(text));
}

void KSXMLFileWriter::writeEscaped(const char* text, size_t length)
{
    // Escaped in place when the worst case fits the buffer, the usual case.
    if (length <= Stream::kCapacity / 6) {
        // The fast path covers up to 10922 bytes with the 64 KiB buffer.
        if (char* out = room(escapedRoom(length))) {
            commit(putEscaped(out, text, length));
            return;
        }
    }
    // Slow path: copies each run of kept bytes as it is, then the entity for the byte that ended
    // the run.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t runStart = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t kind = kEscapeKinds[bytes[i]];
        if (kind == kKeep) {
            continue;
        }
        write(text + runStart, i - runStart);
        write(kEntities[kind].text, kEntities[kind].length);
        runStart = i + 1;
    }
    write(text + runStart, length - runStart);
}

// Writes one line feed, then the tabs in chunks of at most kMaxTabsAtOnce. Levels of zero or below
// give just the line feed. Example: kMaxTabsAtOnce + 3 levels write the line feed with
// kMaxTabsAtOnce tabs, then 3 more tabs.
void KSXMLFileWriter::writeNewlineAndIndent(int32_t levels)
{
    size_t left = levels > 0 ? static_cast<size_t>(levels) : 0;
    size_t chunk = left < kMaxTabsAtOnce ? left : kMaxTabsAtOnce;
    write(kNewlineAndTabs, 1 + chunk);
    left -= chunk;
    while (left > 0) {
        chunk = left < kMaxTabsAtOnce ? left : kMaxTabsAtOnce;
        // Starts one byte in, to skip the line feed.
        write(kNewlineAndTabs + 1, chunk);
        left -= chunk;
    }
}

// Searches from the newest binding, so an inner binding of a URI hides an outer one; bindings not
// yet declared count too. The pointer points into namespaces_ and holds only until that vector
// next grows or shrinks.
const std::string* KSXMLFileWriter::prefixForURI(const char* namespaceURI) const
{
    if (!namespaceURI || !namespaceURI[0]) {
        return nullptr;
    }
    const size_t length = std::strlen(namespaceURI);
    for (auto it = namespaces_.rbegin(); it != namespaces_.rend(); ++it) {
        if (it->uri.size() == length && std::memcmp(it->uri.data(), namespaceURI, length) == 0) {
            return &it->prefix;
        }
    }
    return nullptr;
}

// Records a binding that the next start tag will declare. A null prefix binds the default
// namespace (empty prefix). A null URI is ignored.
void KSXMLFileWriter::setPrefix(const char* prefix, const char* namespaceURI)
{
    if (!namespaceURI) {
        return;
    }
    Namespace entry{namespaceURI, prefix ? prefix : "", false};
    // A pair still waiting for its declaration (they all follow the innermost scope mark)
    // with the same prefix or URI is replaced: declaring both would write the same xmlns
    // attribute twice, which is not well-formed XML.
    for (size_t i = static_cast<size_t>(scopeMarks_.back()); i < namespaces_.size(); ++i) {
        Namespace& pending = namespaces_[i];
        if (!pending.declared && (pending.prefix == entry.prefix || pending.uri == entry.uri)) {
            pending = std::move(entry);
            return;
        }
    }
    namespaces_.push_back(std::move(entry));
}

void KSXMLFileWriter::writeStartDocument()
{
    // Flushes the buffer before the seek, so the seek counts every byte already written.
    flushStream();
    if (stream_ && !failed_ && std::fseek(stream_->file, 0, SEEK_END) != 0) {
        fail();
        out_ = nullptr;
    }
    encoding_ = "UTF-8";
    writeLiteral("<?xml version=\"");
    writeLiteral("1.0");
    writeLiteral("\"");
    writeLiteral(" encoding=\"");
    write(encoding_.data(), encoding_.size());
    writeLiteral("\"");
    writeLiteral(" standalone=\"");
    writeLiteral("yes");
    writeLiteral("\"");
    writeLiteral(" ?>");
}

// Writes the start tag but leaves it open for attributes. Elements are stacked, and depth_,
// startTagOpen_ and childrenWritten_ are updated so the matching end can be written later.
void KSXMLFileWriter::writeStartElement(const char* namespaceURI, const char* localName)
{
    if (!localName) {
        return;
    }
    const bool hasNamespace = namespaceURI && namespaceURI[0];
    const std::string* prefix = nullptr;
    if (hasNamespace) {
        prefix = prefixForURI(namespaceURI);
        // An unknown URI is logged and fails the assert in debug builds. Otherwise the element is
        // written without a prefix.
        if (!prefix && isLoggingEnabled()) {
            logPrint("KSXMLFileWriter: Unknown namespace URI '%s'", namespaceURI);
        }
        assert(prefix && "Unknown namespace URI");
        // An empty prefix is the default namespace, written without "prefix:".
        if (prefix && prefix->empty()) {
            prefix = nullptr;
        }
    }
    const size_t nameLength = std::strlen(localName);
    const size_t levels = depth_ > 0 ? static_cast<size_t>(depth_) : 0;
    // ">", the line feed and indentation, "<", "prefix:" and the name.
    const size_t needed = 3 + levels + (prefix ? prefix->size() + 1 : 0) + nameLength + kCopySlack;
    if (char* out = room(needed)) {
        // Closes the parent's start tag, which was still open for attributes.
        if (startTagOpen_) {
            *out++ = '>';
        }
        out = putNewlineAndIndent(out, levels);
        *out++ = '<';
        if (prefix) {
            out = put(out, prefix->data(), prefix->size());
            *out++ = ':';
        }
        commit(put(out, localName, nameLength));
    } else {
        if (startTagOpen_) {
            writeLiteral(">");
        }
        writeNewlineAndIndent(depth_);
        writeLiteral("<");
        if (prefix) {
            write(prefix->data(), prefix->size());
            writeLiteral(":");
        }
        write(localName, nameLength);
    }
    const size_t uriLength = hasNamespace ? std::strlen(namespaceURI) : 0;
    // Name and URI each end with a NUL, so both can be read back as C strings.
    const size_t offset = elementTextSize_;
    // Example: name "row" with no URI takes 5 bytes, "row", NUL and NUL, so the URI reads back as
    // empty.
    const size_t textLength = nameLength + uriLength + 2;
    if (elementText_.size() < offset + textLength) {
        // Grows at least twofold. Elements keep offsets rather than pointers, so resizing does not
        // break them.
        elementText_.resize(std::max(2 * elementText_.size(), offset + textLength + 256));
    }
    char* text = elementText_.data() + offset;
    std::memcpy(text, localName, nameLength);
    text[nameLength] = '\0';
    if (uriLength > 0) {
        std::memcpy(text + nameLength + 1, namespaceURI, uriLength);
    }
    text[nameLength + 1 + uriLength] = '\0';
    elementTextSize_ = offset + textLength;
    elements_.push_back(Element{static_cast<uint32_t>(offset), static_cast<uint32_t>(nameLength),
                                static_cast<uint32_t>(uriLength)});
    ++depth_;
    startTagOpen_ = true;
    // Tells the parent it has a child, so the parent's end tag starts on a new line.
    childrenWritten_ = true;

    // Bindings after the parent's mark are the ones added by setPrefix since then; each becomes an
    // xmlns attribute of this tag.
    for (size_t i = static_cast<size_t>(scopeMarks_.back()); i < namespaces_.size(); ++i) {
        Namespace& pending = namespaces_[i];
        if (pending.declared) {
            continue;
        }
        writeLiteral(" ");
        writeLiteral(kXMLNSPrefix);
        if (!pending.prefix.empty()) {
            writeLiteral(":");
            write(pending.prefix.data(), pending.prefix.size());
        }
        writeLiteral("=\"");
        writeEscaped(pending.uri.data(), pending.uri.size());
        writeLiteral("\"");
        pending.declared = true;
    }
    // This element's mark: bindings added later belong to its children, and popElement cuts back
    // to the parent's mark.
    scopeMarks_.push_back(static_cast<int32_t>(namespaces_.size()));
}

void KSXMLFileWriter::writeAttribute(const char* namespaceURI, const char* name, const char* value)
{
    // Attributes are written only while a start tag is open. A null value is written as an empty
    // value.
    if (!startTagOpen_ || !name) {
        return;
    }
    writeAttributeEscaped(namespaceURI, name, value, value ? std::strlen(value) : 0);
}

void KSXMLFileWriter::writeAttribute(const char* namespaceURI, const char* name,
                                     const KSString* value)
{
    if (!startTagOpen_ || !name) {
        return;
    }
    // A null string, or one without text, gives an empty value.
    const bool hasValue = value && value->cString();
    writeAttributeEscaped(namespaceURI, name, hasValue ? value->cString() : nullptr,
                          hasValue ? static_cast<size_t>(value->length()) : 0);
}

void KSXMLFileWriter::writeAttributeEscaped(const char* namespaceURI, const char* name,
                                            const char* value, size_t length)
{
    // An unknown or null URI gives no prefix; unlike a start tag, this is neither logged nor
    // asserted.
    const std::string* prefix = prefixForURI(namespaceURI);
    if (prefix && prefix->empty()) {
        prefix = nullptr;
    }
    const size_t nameLength = std::strlen(name);
    // ` prefix:name="`, the escaped value and `"`.
    if (length <= Stream::kCapacity / 6) {
        // The 4 bytes are the space, '=' and the two quotes.
        const size_t needed =
            4 + (prefix ? prefix->size() + 1 : 0) + nameLength + escapedRoom(length);
        if (char* out = room(needed)) {
            *out++ = ' ';
            if (prefix) {
                out = put(out, prefix->data(), prefix->size());
                *out++ = ':';
            }
            out = put(out, name, nameLength);
            *out++ = '=';
            *out++ = '"';
            out = putEscaped(out, value, length);
            *out++ = '"';
            commit(out);
            return;
        }
    }
    writeLiteral(" ");
    if (prefix) {
        write(prefix->data(), prefix->size());
        writeLiteral(":");
    }
    write(name, nameLength);
    writeLiteral("=\"");
    if (value) {
        writeEscaped(value, length);
    }
    writeLiteral("\"");
}

// The name is written as given and the value is escaped. A value longer than 10238 bytes is cut at
// a UTF-8 boundary. A null or empty format writes nothing.
void KSXMLFileWriter::writeAttributeFormat(const char* name, const char* format, ...)
{
    if (!startTagOpen_ || !name || !format || !format[0]) {
        return;
    }
    char buffer[kAttributeBufferSize];
    va_list arguments;
    va_start(arguments, format);
    const size_t length = formatInCLocale(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    writeLiteral(" ");
    write(name);
    writeLiteral("=\"");
    writeEscaped(buffer, length);
    writeLiteral("\"");
}

// Writes the value without escaping, so it must hold no character that needs an entity. Callers
// check startTagOpen_ themselves.
void KSXMLFileWriter::writeAttributeBytes(const char* name, const char* value, size_t length)
{
    const size_t nameLength = std::strlen(name);
    if (char* out = room(4 + nameLength + length)) {
        *out++ = ' ';
        out = put(out, name, nameLength);
        *out++ = '=';
        *out++ = '"';
        out = put(out, value, length);
        *out++ = '"';
        commit(out);
        return;
    }
    writeLiteral(" ");
    write(name, nameLength);
    writeLiteral("=\"");
    write(value, length);
    writeLiteral("\"");
}

void KSXMLFileWriter::writeAttributeInt(const char* name, int64_t value)
{
    if (!startTagOpen_ || !name) {
        return;
    }
    // Digits and a minus sign need no escaping.
    char digits[24];
    // 24 bytes hold the 20 characters of the smallest int64_t.
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
    writeAttributeBytes(name, digits, static_cast<size_t>(result.ptr - digits));
}

void KSXMLFileWriter::writeAttributeDouble(const char* name, double value, int32_t decimals)
{
    if (!startTagOpen_ || !name || !out_) {
        return;
    }
    // to_chars rounds exactly as printf does in the C locale (to nearest, ties to even on
    // the binary value). printf keeps the cases it spells differently: "nan", "-nan",
    // "inf", and precisions outside what the buffer is sized for.
    if (!std::isfinite(value) || decimals < 0 || decimals > 17) {
        // Also takes the case with no stream, since the check above returns first.
        writeAttributeFormat(name, "%0.*f", static_cast<int>(decimals), value);
        return;
    }
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    NumberCache::Entry& entry = out_->numbers.entries[NumberCache::slot(bits, decimals)];
    if (entry.bits == bits && entry.decimals == decimals) {
        writeAttributeBytes(name, entry.text, entry.length);
        return;
    }
    // The largest double has 309 digits before the point.
    char digits[360];
    const std::to_chars_result result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    // On any to_chars error the value is formatted by printf instead.
    if (result.ec != std::errc()) {
        writeAttributeFormat(name, "%0.*f", static_cast<int>(decimals), value);
        return;
    }
    const size_t length = static_cast<size_t>(result.ptr - digits);
    if (length <= sizeof entry.text) {
        entry.bits = bits;
        entry.decimals = decimals;
        entry.length = static_cast<uint32_t>(length);
        std::memcpy(entry.text, digits, length);
    }
    writeAttributeBytes(name, digits, length);
}

// Clearing childrenWritten_ keeps the end tag on the same line as the text.
void KSXMLFileWriter::endStartTagForContent()
{
    if (startTagOpen_) {
        writeLiteral(">");
        startTagOpen_ = false;
    }
    childrenWritten_ = false;
}

void KSXMLFileWriter::writeCharacters(const char* text, int32_t length)
{
    // Closes the start tag even when text is null.
    endStartTagForContent();
    if (!text) {
        return;
    }
    // A negative length means the text ends at its NUL.
    writeEscaped(text, length < 0 ? std::strlen(text) : static_cast<size_t>(length));
}

void KSXMLFileWriter::writeCharacters(const KSString* text)
{
    endStartTagForContent();
    if (text && text->cString()) {
        writeEscaped(text->cString(), static_cast<size_t>(text->length()));
    }
}

void KSXMLFileWriter::writeCharactersFormat(const char* format, ...)
{
    // A null format writes nothing and leaves the start tag open. Formatted text is cut to 1022
    // bytes.
    if (!format) {
        return;
    }
    endStartTagForContent();
    char buffer[kCharactersBufferSize];
    va_list arguments;
    va_start(arguments, format);
    const size_t length = formatInCLocale(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    writeEscaped(buffer, length);
}

// Callers lower depth_ first, so the end tag lines up with its start tag.
void KSXMLFileWriter::writeEndTag(bool newline, const std::string* prefix, const char* localName,
                                  size_t localNameLength)
{
    if (prefix && prefix->empty()) {
        prefix = nullptr;
    }
    const size_t levels = depth_ > 0 ? static_cast<size_t>(depth_) : 0;
    // The line feed and indentation, "</", "prefix:", the name and ">".
    const size_t needed =
        4 + levels + (prefix ? prefix->size() + 1 : 0) + localNameLength + kCopySlack;
    if (char* out = room(needed)) {
        if (newline) {
            out = putNewlineAndIndent(out, levels);
        }
        *out++ = '<';
        *out++ = '/';
        if (prefix) {
            out = put(out, prefix->data(), prefix->size());
            *out++ = ':';
        }
        out = put(out, localName, localNameLength);
        *out++ = '>';
        commit(out);
        return;
    }
    if (newline) {
        writeNewlineAndIndent(depth_);
    }
    writeLiteral("</");
    if (prefix) {
        write(prefix->data(), prefix->size());
        writeLiteral(":");
    }
    write(localName, localNameLength);
    writeLiteral(">");
}

void KSXMLFileWriter::popElement()
{
    // Namespaces brought into scope since the parent's start tag leave with the element.
    const size_t count = scopeMarks_.size();
    // Index 2 from the end is the parent's mark. Cutting back to it removes this element's
    // declarations and any bindings set but never declared.
    const size_t keep =
        static_cast<size_t>(count >= 2 ? scopeMarks_[count - 2] : kBuiltInNamespaces);
    if (namespaces_.size() > keep) {
        namespaces_.resize(keep);
    }
    if (count >= 2) {
        scopeMarks_.pop_back();
    }
    // Gives back this element's name and URI space in elementText_.
    elementTextSize_ = elements_.back().offset;
    elements_.pop_back();
    startTagOpen_ = false;
    // The parent's end tag will go on its own line.
    childrenWritten_ = true;
}

// An element whose start tag is still open is closed as "/>". Otherwise the prefix is looked up
// again from the stored URI, while this element's own bindings are still in scope.
void KSXMLFileWriter::writeEndElement()
{
    if (elements_.empty()) {
        return;
    }
    if (startTagOpen_) {
        writeLiteral("/>");
        --depth_;
        popElement();
        return;
    }
    --depth_;
    const Element& element = elements_.back();
    const std::string* prefix = element.uriLength > 0
                                    ? prefixForURI(elementName(element) + element.nameLength + 1)
                                    : nullptr;
    writeEndTag(childrenWritten_, prefix, elementName(element), element.nameLength);
    popElement();
}

void KSXMLFileWriter::writeFullEndElement(const char* namespaceURI, const char* localName)
{
    if (elements_.empty()) {
        return;
    }
    // A new line only when the start tag was already closed and children followed it.
    const bool newline = !startTagOpen_ && childrenWritten_;
    if (startTagOpen_) {
        writeLiteral(">");
    }
    --depth_;
    const Element& element = elements_.back();
    // Given a local name, the given URI is looked up instead of the stored one; a null URI then
    // gives no prefix.
    const std::string* prefix =
        prefixForURI(localName ? namespaceURI : elementName(element) + element.nameLength + 1);
    if (localName) {
        writeEndTag(newline, prefix, localName, std::strlen(localName));
    } else {
        writeEndTag(newline, prefix, elementName(element), element.nameLength);
    }
    popElement();
}

namespace
{
// One switch for all writers in the process. Relaxed order is enough because only its value is
// read.
std::atomic<bool> gChildBytesEnabled{true};
} // namespace

void KSXMLFileWriter::setChildBytesEnabled(bool enabled)
{
    gChildBytesEnabled.store(enabled, std::memory_order_relaxed);
}

// Returns space for length raw, unescaped bytes inside the current element, closing an open start
// tag first; the caller must pass the end to endChildBytes. The extra byte leaves room for that
// '>'. Null when no element is open, length is kCapacity or more, the switch is off or there is no
// stream.
char* KSXMLFileWriter::beginChildBytes(size_t length)
{
    if (elements_.empty() || length >= Stream::kCapacity ||
        !gChildBytesEnabled.load(std::memory_order_relaxed)) {
        return nullptr;
    }
    char* out = room(length + 1);
    if (!out) {
        return nullptr;
    }
    if (startTagOpen_) {
        *out++ = '>';
        commit(out);
        startTagOpen_ = false;
    }
    return out;
}

void KSXMLFileWriter::endChildBytes(const char* end)
{
    commit(end);
    // The end tag will start on a new line.
    childrenWritten_ = true;
}

// Closes every open element, self-closing those whose start tag is still open. It then flushes and
// checks the C library's error flag. Returns false if anything has failed since open. A second
// call finds no stream and just returns the same result.
bool KSXMLFileWriter::writeEndDocument()
{
    while (!elements_.empty()) {
        writeEndElement();
    }
    flushStream();
    if (stream_) {
        // A write that failed inside the C library's buffering may have been reported as
        // complete; the stream's error flag still tells.
        if (std::ferror(stream_->file)) {
            fail();
        }
        // This writer holds the last reference. file is cleared first, so the Stream destructor
        // neither flushes to it nor closes it again.
        if (stream_.use_count() == 1) {
            FILE* file = stream_->file;
            stream_->file = nullptr;
            if (file != stdout && std::fclose(file) != 0) {
                fail();
            }
        } else if (std::fflush(stream_->file) != 0) {
            fail();
        }
        stream_.reset();
        out_ = nullptr;
        if (failed_ && isLoggingEnabled()) {
            logPrint("KSXMLFileWriter: couldn't finish '%s'", path_->cString());
        }
    }
    return !failed_;
}

// The copy shares the stream and its buffer, so bytes from both writers go out in the order the
// calls were made. It takes its own element and namespace state, and a failed writer's copy writes
// nothing.
KSObject* KSXMLFileWriter::copy() const
{
    KSXMLFileWriter* writer = new KSXMLFileWriter();
    writer->path_ = path_;
    writer->stream_ = stream_;
    writer->out_ = failed_ ? nullptr : stream_.get();
    writer->encoding_ = encoding_;
    writer->depth_ = depth_;
    writer->startTagOpen_ = startTagOpen_;
    writer->childrenWritten_ = childrenWritten_;
    writer->failed_ = failed_;
    writer->elements_ = elements_;
    writer->elementText_ = elementText_;
    writer->elementTextSize_ = elementTextSize_;
    writer->namespaces_ = namespaces_;
    writer->scopeMarks_ = scopeMarks_;
    return writer;
}
