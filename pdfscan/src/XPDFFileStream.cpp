/*
 * Wraps the core's file stream so that every read first checks a switch shared by a document's
 * stream and every copy and substream made from it. The scanner points the switch at a cancel
 * byte. While that byte is non-zero, `getChar` and `lookChar` return EOF and `getChars` returns 0,
 * and the switch records that this happened. `interruptOf` finds the switch from a page through
 * the page's document and its base stream.
 */
#include "XPDFFileStream_private.h"

#include <PDFDoc.h>
#include <Page.h>

XPDFFileStream::XPDFFileStream(GooFile* file, Goffset start, bool limited, Goffset length,
                               Object&& dict, std::shared_ptr<Interrupt> interrupt)
    : FileStream(file, start, limited, length, std::move(dict)), file_(file), limited_(limited),
      interrupt_(std::move(interrupt))
{}

BaseStream* XPDFFileStream::copy()
{
    // The copy keeps the same file pointer, bounds and `Interrupt` object, so it obeys the same
    // cancel byte as the stream it came from.
    return new XPDFFileStream(file_, getStart(), limited_, length, dict.copy(), interrupt_);
}

Stream* XPDFFileStream::makeSubStream(Goffset start, bool limited, Goffset length, Object&& dict)
{
    return new XPDFFileStream(file_, start, limited, length, std::move(dict), interrupt_);
}

bool XPDFFileStream::interrupted() const
{
    // The pointer is read first and then the byte it points to, both atomically, because the
    // scanner changes them from another thread while reads are running.
    const char* flag = interrupt_ ? interrupt_->flag.load(std::memory_order_relaxed) : nullptr;
    if (!flag || __atomic_load_n(flag, __ATOMIC_RELAXED) == 0) {
        return false;
    }
    // This is set on every cut-off read, not just the first; `XPDFDocument::wasInterrupted` reads
    // it.
    interrupt_->happened.store(true, std::memory_order_relaxed);
    return true;
}

int XPDFFileStream::getChar()
{
    return interrupted() ? EOF : FileStream::getChar();
}

int XPDFFileStream::lookChar()
{
    return interrupted() ? EOF : FileStream::lookChar();
}

int XPDFFileStream::getChars(int nChars, unsigned char* buffer)
{
    // The switch is checked once per call, not once per byte; a call that has already started
    // fills the buffer up to `nChars` or the real end of the file.
    if (interrupted()) {
        return 0;
    }
    int n = 0;
    for (int c; n < nChars && (c = FileStream::getChar()) != EOF; ++n) {
        buffer[n] = static_cast<unsigned char>(c);
    }
    return n;
}

XPDFFileStream::Interrupt* XPDFFileStream::interruptOf(Page* page)
{
    PDFDoc* doc = page ? page->getDoc() : nullptr;
    // `dynamic_cast` gives null when the document's base stream is some other kind, so this
    // returns null for such documents.
    auto* stream = doc ? dynamic_cast<XPDFFileStream*>(doc->getBaseStream()) : nullptr;
    return stream ? stream->interrupt_.get() : nullptr;
}
