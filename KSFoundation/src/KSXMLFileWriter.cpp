#include "KSFoundation/KSXMLFileWriter.h"

#include <clocale>
#include <locale.h>

#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSLog.h"

namespace
{
const char kXMLNamespaceURI[] = "http://www.w3.org/XML/1998/namespace";
const char kXMLNSNamespaceURI[] = "http://www.w3.org/2000/xmlns/";
// Prefix of the namespace of namespace declarations, written before each declared prefix.
const char kXMLNSPrefix[] = "xmlns";
const char kNewline[] = "\n";
// One tab per level; written in chunks of this text.
const char kIndentTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
// Scope mark of the document level: the xml and xmlns namespaces, always in scope.
const int32_t kBuiltInNamespaces = 2;

// Buffers of the formatting calls; the results keep two bytes of their buffer free.
const size_t kAttributeBufferSize = 10240;
const size_t kCharactersBufferSize = 1024;

// The C locale as a locale object: formatted numbers must not depend on the locale the
// application has set (a German locale would write 1,5 for 1.5).
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

// Length of the longest prefix of text[0..length) that does not end inside a UTF-8
// sequence.
size_t utf8Boundary(const char* text, size_t length)
{
    size_t lead = length;
    int continuations = 0;
    while (lead > 0 && continuations < 4 &&
           (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) {
        --lead;
        ++continuations;
    }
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
    return (lead - 1) + sequence > length ? lead - 1 : length;
}

// printf into buffer[0..size), in the C locale, keeping at most size - 2 bytes of result
// (cut at a UTF-8 boundary). Returns the result's length.
size_t formatInCLocale(char* buffer, size_t size, const char* format, va_list arguments)
{
    const locale_t previous = cLocale() ? uselocale(cLocale()) : static_cast<locale_t>(0);
    const int needed = std::vsnprintf(buffer, size - 1, format, arguments);
    if (previous) {
        uselocale(previous);
    }
    if (needed < 0) {
        buffer[0] = '\0';
        return 0;
    }
    size_t length = static_cast<size_t>(needed);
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
    static const size_t kFlushSize = 64 * 1024;

    FILE* file = nullptr;
    std::string pending;

    explicit Stream(FILE* opened) : file(opened) { pending.reserve(kFlushSize + 1024); }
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
        if (pending.empty() || !file) {
            pending.clear();
            return true;
        }
        const bool ok = std::fwrite(pending.data(), 1, pending.size(), file) == pending.size();
        pending.clear();
        return ok;
    }
};

KSXMLFileWriter::KSXMLFileWriter() = default;

KSXMLFileWriter::KSXMLFileWriter(const KSString* path)
{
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

void KSXMLFileWriter::open(const char* path)
{
    depth_ = 0;
    startTagOpen_ = false;
    childrenWritten_ = false;
    namespaces_ = {{kXMLNamespaceURI, "xml", true}, {kXMLNSNamespaceURI, kXMLNSPrefix, true}};
    scopeMarks_ = {kBuiltInNamespaces};

    FILE* file = openFileUTF8(path, "wb");
    if (!file) {
        if (isLoggingEnabled()) {
            logPrint("KSXMLFileWriter: Couldn't open file '%s'", path ? path : "(null)");
        }
        failed_ = true;
        return;
    }
    stream_ = std::make_shared<Stream>(file);
    write("\xEF\xBB\xBF", 3);
}

void KSXMLFileWriter::write(const char* bytes, size_t length)
{
    if (failed_ || !stream_ || length == 0) {
        return;
    }
    stream_->pending.append(bytes, length);
    if (stream_->pending.size() >= Stream::kFlushSize) {
        flushStream();
    }
}

void KSXMLFileWriter::flushStream()
{
    if (stream_ && !stream_->flush() && !failed_) {
        if (isLoggingEnabled()) {
            logPrint("KSXMLFileWriter: write failed in '%s'", path_->cString());
        }
        failed_ = true;
    }
}

void KSXMLFileWriter::write(const char* text)
{
    write(text, std::strlen(text));
}

void KSXMLFileWriter::writeEscaped(const char* text, size_t length)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t runStart = 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char byte = bytes[i];
        const char* entity = nullptr;
        switch (byte) {
        case '"':
            entity = "&quot;";
            break;
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '\t':
        case '\n':
        case '\r':
            continue;
        default:
            // Control bytes are not allowed in XML 1.0; 0xFE and 0xFF never occur in UTF-8.
            if (byte < 0x20 || byte == 0xFE || byte == 0xFF) {
                entity = "";
                break;
            }
            continue;
        }
        write(text + runStart, i - runStart);
        write(entity);
        runStart = i + 1;
    }
    write(text + runStart, length - runStart);
}

void KSXMLFileWriter::writeNewlineAndIndent(int32_t levels)
{
    const size_t chunkSize = sizeof(kIndentTabs) - 1;
    write(kNewline);
    size_t left = levels > 0 ? static_cast<size_t>(levels) : 0;
    while (left > 0) {
        const size_t chunk = left < chunkSize ? left : chunkSize;
        write(kIndentTabs, chunk);
        left -= chunk;
    }
}

const std::string* KSXMLFileWriter::prefixForURI(const char* namespaceURI) const
{
    if (!namespaceURI || !namespaceURI[0]) {
        return nullptr;
    }
    for (auto it = namespaces_.rbegin(); it != namespaces_.rend(); ++it) {
        if (it->uri == namespaceURI) {
            return &it->prefix;
        }
    }
    return nullptr;
}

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
    flushStream();
    if (stream_ && !failed_ && std::fseek(stream_->file, 0, SEEK_END) != 0) {
        failed_ = true;
    }
    encoding_ = "UTF-8";
    write("<?xml version=\"");
    write("1.0");
    write("\"");
    write(" encoding=\"");
    write(encoding_.c_str());
    write("\"");
    write(" standalone=\"");
    write("yes");
    write("\"");
    write(" ?>");
}

void KSXMLFileWriter::writeStartElement(const char* namespaceURI, const char* localName)
{
    if (!localName) {
        return;
    }
    if (startTagOpen_) {
        write(">");
    }
    writeNewlineAndIndent(depth_);
    write("<");
    const bool hasNamespace = namespaceURI && namespaceURI[0];
    if (hasNamespace) {
        const std::string* prefix = prefixForURI(namespaceURI);
        if (!prefix && isLoggingEnabled()) {
            logPrint("KSXMLFileWriter: Unknown namespace URI '%s'", namespaceURI);
        }
        assert(prefix && "Unknown namespace URI");
        if (prefix && !prefix->empty()) {
            write(prefix->data(), prefix->size());
            write(":");
        }
    }
    write(localName);
    elementNames_.emplace_back(localName);
    elementNamespaces_.emplace_back(hasNamespace ? namespaceURI : "");
    ++depth_;
    startTagOpen_ = true;
    childrenWritten_ = true;

    for (size_t i = static_cast<size_t>(scopeMarks_.back()); i < namespaces_.size(); ++i) {
        Namespace& pending = namespaces_[i];
        if (pending.declared) {
            continue;
        }
        write(" ");
        write(kXMLNSPrefix);
        if (!pending.prefix.empty()) {
            write(":");
            write(pending.prefix.data(), pending.prefix.size());
        }
        write("=\"");
        writeEscaped(pending.uri.data(), pending.uri.size());
        write("\"");
        pending.declared = true;
    }
    scopeMarks_.push_back(static_cast<int32_t>(namespaces_.size()));
}

void KSXMLFileWriter::writeAttribute(const char* namespaceURI, const char* name, const char* value)
{
    if (!startTagOpen_ || !name) {
        return;
    }
    write(" ");
    const std::string* prefix = prefixForURI(namespaceURI);
    if (prefix && !prefix->empty()) {
        write(prefix->data(), prefix->size());
        write(":");
    }
    write(name);
    write("=\"");
    if (value) {
        writeEscaped(value, std::strlen(value));
    }
    write("\"");
}

void KSXMLFileWriter::writeAttribute(const char* namespaceURI, const char* name,
                                     const KSString* value)
{
    if (!startTagOpen_ || !name) {
        return;
    }
    write(" ");
    const std::string* prefix = prefixForURI(namespaceURI);
    if (prefix && !prefix->empty()) {
        write(prefix->data(), prefix->size());
        write(":");
    }
    write(name);
    write("=\"");
    if (value && value->cString()) {
        writeEscaped(value->cString(), static_cast<size_t>(value->length()));
    }
    write("\"");
}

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
    write(" ");
    write(name);
    write("=\"");
    writeEscaped(buffer, length);
    write("\"");
}

void KSXMLFileWriter::endStartTagForContent()
{
    if (startTagOpen_) {
        write(">");
        startTagOpen_ = false;
    }
    childrenWritten_ = false;
}

void KSXMLFileWriter::writeCharacters(const char* text, int32_t length)
{
    endStartTagForContent();
    if (!text) {
        return;
    }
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

void KSXMLFileWriter::writeEndTag(const char* prefix, const char* localName)
{
    write("</");
    if (prefix && prefix[0]) {
        write(prefix);
        write(":");
    }
    write(localName);
    write(">");
}

void KSXMLFileWriter::popElement()
{
    // Namespaces brought into scope since the parent's start tag leave with the element.
    const size_t count = scopeMarks_.size();
    const size_t keep =
        static_cast<size_t>(count >= 2 ? scopeMarks_[count - 2] : kBuiltInNamespaces);
    if (namespaces_.size() > keep) {
        namespaces_.resize(keep);
    }
    if (count >= 2) {
        scopeMarks_.pop_back();
    }
    elementNamespaces_.pop_back();
    elementNames_.pop_back();
    startTagOpen_ = false;
    childrenWritten_ = true;
}

void KSXMLFileWriter::writeEndElement()
{
    if (elementNames_.empty()) {
        return;
    }
    if (startTagOpen_) {
        write("/>");
        --depth_;
        popElement();
        return;
    }
    --depth_;
    if (childrenWritten_) {
        writeNewlineAndIndent(depth_);
    }
    const std::string* prefix = prefixForURI(elementNamespaces_.back().c_str());
    writeEndTag(prefix ? prefix->c_str() : nullptr, elementNames_.back().c_str());
    popElement();
}

void KSXMLFileWriter::writeFullEndElement(const char* namespaceURI, const char* localName)
{
    if (elementNames_.empty()) {
        return;
    }
    if (startTagOpen_) {
        write(">");
    } else if (childrenWritten_) {
        writeNewlineAndIndent(depth_ - 1);
    }
    --depth_;
    const std::string* prefix =
        prefixForURI(localName ? namespaceURI : elementNamespaces_.back().c_str());
    writeEndTag(prefix ? prefix->c_str() : nullptr,
                localName ? localName : elementNames_.back().c_str());
    popElement();
}

bool KSXMLFileWriter::writeEndDocument()
{
    while (!elementNames_.empty()) {
        writeEndElement();
    }
    flushStream();
    if (stream_) {
        // A write that failed inside the C library's buffering may have been reported as
        // complete; the stream's error flag still tells.
        if (std::ferror(stream_->file)) {
            failed_ = true;
        }
        if (stream_.use_count() == 1) {
            FILE* file = stream_->file;
            stream_->file = nullptr;
            if (file != stdout && std::fclose(file) != 0) {
                failed_ = true;
            }
        } else if (std::fflush(stream_->file) != 0) {
            failed_ = true;
        }
        stream_.reset();
        if (failed_ && isLoggingEnabled()) {
            logPrint("KSXMLFileWriter: couldn't finish '%s'", path_->cString());
        }
    }
    return !failed_;
}

KSObject* KSXMLFileWriter::copy() const
{
    KSXMLFileWriter* writer = new KSXMLFileWriter();
    writer->path_ = path_;
    writer->stream_ = stream_;
    writer->encoding_ = encoding_;
    writer->depth_ = depth_;
    writer->startTagOpen_ = startTagOpen_;
    writer->childrenWritten_ = childrenWritten_;
    writer->failed_ = failed_;
    writer->elementNames_ = elementNames_;
    writer->elementNamespaces_ = elementNamespaces_;
    writer->namespaces_ = namespaces_;
    writer->scopeMarks_ = scopeMarks_;
    return writer;
}
