// KSXMLFileWriter: writes one XML file from start to end as a stream, with namespaces.
//
//   KSRef<KSXMLFileWriter> writer = ksMake<KSXMLFileWriter>("/work/xl/styles.xml");
//   writer->writeStartDocument();
//   writer->writeStartElement(nullptr, "styleSheet");
//   writer->writeAttribute(nullptr, "xmlns", kSpreadsheetMain);
//   writer->writeStartElement(nullptr, "numFmts");
//   writer->writeAttributeFormat("count", "%d", 1);
//   ...
//   writer->writeEndElement();
//   if (!writer->writeEndDocument()) { /* the part is missing or half written */ }
//
// Layout of the output: UTF-8 byte-order mark, the declaration
// <?xml version="1.0" encoding="UTF-8" standalone="yes" ?>, then one element per line
// (line feed, one tab per level), empty elements closed with "/>", an element holding only
// text on one line. Text and attribute values are escaped: " & < > become entities; control
// bytes other than tab, line feed and carriage return, and the bytes 0xFE and 0xFF, are
// dropped. Numbers formatted through the *Format calls always use the C locale.
//
// Namespaces: setPrefix(prefix, uri) brings a namespace into scope; its xmlns declaration
// is written on the next start tag, and it leaves scope when the element that declared it
// ends. The prefixes "xml" and "xmlns" are always known and never declared.
//
// When the file cannot be opened the writer notes it in the diagnostic log and every write
// is skipped; isOK() then is false. A failed write or close also makes isOK() false.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KSFoundation/KSObject.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"

class KSXMLFileWriter : public KSObject
{
public:
    // Opens the file at the UTF-8 path for writing (replacing it) and writes the byte-order
    // mark. A null path, or a file that cannot be opened, leaves a writer that writes
    // nothing and reports !isOK().
    explicit KSXMLFileWriter(const KSString* path);
    explicit KSXMLFileWriter(const char* path);
    // Closes the file if writeEndDocument has not (open elements are not ended).
    ~KSXMLFileWriter() override;

    // True while the file is open or was closed cleanly and every write so far succeeded.
    // False when it could not be opened or any write or the close failed.
    bool isOK() const { return !failed_; }
    // The system's error number (errno) of the first failure, 0 when none is known.
    int failureErrorNumber() const { return failureErrorNumber_; }
    // The path given at creation (borrowed; empty for a null path).
    KSString* path() const { return path_.get(); }
    // Number of open elements.
    int32_t depth() const { return depth_; }

    // Brings the namespace into scope with the prefix ("" or null for the default
    // namespace). The xmlns declaration is written on the next start tag. A pair that
    // reuses the prefix or URI of a pair still waiting for its declaration replaces it.
    void setPrefix(const char* prefix, const char* namespaceURI);
    // Moves to the end of the file and writes the XML declaration.
    void writeStartDocument();
    // Ends an open start tag with ">", then writes "<", the namespace's prefix and ":" when
    // it has a non-empty one, and the local name on a new indented line, followed by the
    // pending xmlns declarations. Null URI: no namespace. A URI that is not in scope is a
    // programming error (assertion "Unknown namespace URI"; without assertions the name is
    // written without a prefix).
    void writeStartElement(const char* namespaceURI, const char* localName);
    // While a start tag is open: ` name="value"` with the namespace's prefix when it has a
    // non-empty one, the value escaped (null writes an empty value). Ignored otherwise.
    void writeAttribute(const char* namespaceURI, const char* name, const char* value);
    void writeAttribute(const char* namespaceURI, const char* name, const KSString* value);
    // While a start tag is open and the format is non-empty: the attribute with the value
    // formatted by printf rules (C locale), cut to at most 10,238 bytes at a UTF-8 boundary.
    void writeAttributeFormat(const char* name, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    // Fast forms of writeAttributeFormat for the numbers that fill a worksheet: the same
    // bytes as writeAttributeFormat(name, "%d", value) (any 64-bit value) and
    // writeAttributeFormat(name, "%0.*f", decimals, value), rounded as printf rounds, but
    // without going through printf for finite values and 0 to 17 decimals. Only while a
    // start tag is open.
    void writeAttributeInt(const char* name, int64_t value);
    void writeAttributeDouble(const char* name, double value, int32_t decimals);
    // Ends an open start tag with ">" and writes `length` bytes of text escaped (length -1:
    // up to the NUL). The element's end tag then follows on the same line.
    void writeCharacters(const char* text, int32_t length = -1);
    void writeCharacters(const KSString* text);
    // As writeCharacters with the text formatted by printf rules (C locale), cut to at most
    // 1,022 bytes at a UTF-8 boundary.
    void writeCharactersFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Ends the innermost element: "/>" when its start tag is still open, else an end tag
    // (on a new indented line unless the element holds text). Nothing without open element.
    void writeEndElement();
    // Ends the innermost element with an explicit end tag written with the given name (and
    // the given namespace's prefix), never "/>": an empty element becomes a start tag and an
    // end tag on one line. A null name writes the element's own name.
    void writeFullEndElement(const char* namespaceURI, const char* localName);
    // Whole child elements of the innermost element written by the caller as bytes, for
    // writers of many small elements (sheet cells, shared-string runs). beginChildBytes ends
    // an open start tag and returns room for `length` bytes in the buffer, which the caller
    // fills with complete elements laid out as the element calls lay them out (each on a
    // new line at depth() tabs, texts escaped; KSXMLBytes has the pieces) and hands the end
    // of to endChildBytes; the parent's end tag then follows on a line of its own. Null,
    // with nothing written, when the writer cannot write or `length` is more than its
    // buffer holds: the caller then writes through the element calls.
    char* beginChildBytes(size_t length);
    void endChildBytes(const char* end);
    // Whether beginChildBytes hands out room, in every writer of the process (it does
    // unless switched off). Tests switch it off to write the same parts through the element
    // calls alone and compare.
    static void setChildBytesEnabled(bool enabled);
    // Ends every open element as writeEndElement does and closes the file. Returns isOK().
    bool writeEndDocument();

    // A writer with the same settings, stacks and namespaces that shares the file stream
    // (the stream is closed when the last sharer closes it). Count 1.
    KSObject* copy() const override;
    const char* staticClassName() const override { return "KSXMLFileWriter"; }

private:
    struct Stream;
    struct Namespace
    {
        std::string uri;
        std::string prefix;
        bool declared;
    };
    // An open element: its local name and namespace URI, stored one after the other at
    // `offset` in elementText_.
    struct Element
    {
        uint32_t offset;
        uint32_t nameLength;
        uint32_t uriLength;
    };

    KSXMLFileWriter();
    void open(const char* path);
    // Appends bytes to the stream's buffer; writeToFullBuffer takes over when the buffer has
    // no room left for them.
    void write(const char* bytes, size_t length);
    void writeToFullBuffer(const char* bytes, size_t length);
    // Room for `length` more bytes at the end of the buffer (flushed first when needed),
    // to be filled and then handed to commit(); null when nothing can be written or the
    // bytes would not fit an empty buffer (the caller then writes in pieces).
    char* room(size_t length);
    char* roomAfterFlush(size_t length);
    void commit(const char* end);
    void write(const char* text);
    template <size_t N> void writeLiteral(const char (&text)[N]) { write(text, N - 1); }
    // Hands the collected bytes to the file, noting a failure.
    void flushStream();
    void writeEscaped(const char* text, size_t length);
    void writeNewlineAndIndent(int32_t levels);
    void endStartTagForContent();
    // Writes ` prefix:name="` + the value escaped + `"` (a null value writes it empty).
    void writeAttributeEscaped(const char* namespaceURI, const char* name, const char* value,
                               size_t length);
    // Writes ` name="` + the value's bytes (not escaped) + `"`.
    void writeAttributeBytes(const char* name, const char* value, size_t length);
    // `</prefix:name>`, on a new indented line (depth levels) when `newline` is set.
    void writeEndTag(bool newline, const std::string* prefix, const char* localName,
                     size_t localNameLength);
    void popElement();
    // The prefix bound to the URI in the innermost scope, or null when it is not in scope.
    const std::string* prefixForURI(const char* namespaceURI) const;
    const char* elementName(const Element& element) const
    {
        return elementText_.data() + element.offset;
    }

    KSRef<KSString> path_;
    std::shared_ptr<Stream> stream_;
    // stream_ while writing is possible: null when the file could not be opened, after a
    // failure and once the document has ended.
    Stream* out_ = nullptr;
    std::string encoding_;
    int32_t depth_ = 0;
    bool startTagOpen_ = false;
    bool childrenWritten_ = false;
    // Records the first failure and its errno.
    void fail();
    bool failed_ = false;
    int failureErrorNumber_ = 0;
    // The open elements, innermost last; their names and URIs live in elementText_, so
    // opening an element allocates nothing once the stacks have grown.
    std::vector<Element> elements_;
    std::vector<char> elementText_;
    size_t elementTextSize_ = 0;
    std::vector<Namespace> namespaces_;
    std::vector<int32_t> scopeMarks_;
};
