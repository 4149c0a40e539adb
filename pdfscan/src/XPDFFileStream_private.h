// XPDFFileStream: the file under an open document, as the PDF core reads it, with a switch
// that makes every read come back as the end of the file.
//
// Stopping a page through the core's abort query is not enough on hostile input: the query
// is asked only every few operators of one content stream, and a page whose forms or soft
// masks draw one another a few operators at a time multiplies its work without ever being
// asked. Every form and soft mask that the interpreter draws is read from the file again,
// so a file that reads as ended stops them all: each fetch fails, each content stream ends.
//
// The scanner points the switch at its cancel flag while it displays a page. A document
// whose reads were cut off may have given up on objects it could not read (the core then
// rebuilds its cross-reference table from what it could read): reopen it before using it
// again (XPDFDocument::wasInterrupted).
#pragma once

#include <atomic>
#include <memory>

#include <Object.h> // before Stream.h, which it completes
#include <Stream.h>

class Page;

class XPDFFileStream : public FileStream
{
public:
    // The switch, shared by a document's stream and every stream made from it.
    struct Interrupt
    {
        // Reads end while this points to a non-zero byte; null: never.
        std::atomic<const char*> flag{nullptr};
        // Set once a read came back as the end because of the flag.
        std::atomic<bool> happened{false};
    };

    // Reads `file` (not owned; it must outlive every stream made from this one) from
    // `start`, `length` bytes when `limited`.
    XPDFFileStream(GooFile* file, Goffset start, bool limited, Goffset length, Object&& dict,
                   std::shared_ptr<Interrupt> interrupt);

    BaseStream* copy() override;
    Stream* makeSubStream(Goffset start, bool limited, Goffset length, Object&& dict) override;
    int getChar() override;
    int lookChar() override;
    int getUnfilteredChar() override { return getChar(); }

    // The switch of the document that `page` belongs to; null when that document was not
    // opened through an XPDFFileStream.
    static Interrupt* interruptOf(Page* page);

private:
    bool hasGetChars() override { return true; }
    int getChars(int nChars, unsigned char* buffer) override;
    bool interrupted() const;

    GooFile* file_;
    bool limited_;
    std::shared_ptr<Interrupt> interrupt_;
};
