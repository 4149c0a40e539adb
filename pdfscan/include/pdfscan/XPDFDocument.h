// XPDFDocument: one open PDF file, its page count and its pages.
//
// The converter opens one document to validate the page list and one more for each worker
// thread (copyForThread): a document and its pages are used by one thread only. Not a
// KSObject: created with new, destroyed with delete by its owner.
//
// _XPDFInitializeGlobalParams (XPDFGlobalParams.h) must have run before pages are
// displayed; the constructor runs it with the default configuration file when nobody has.
#pragma once

#include <cstdint>
#include <memory>

#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"

class PDFDoc;
class Page;

class XPDFDocument
{
public:
    // Opens the file at `filePath` (UTF-8; non-ASCII paths work). Never throws; query
    // isOk(). The four strings are retained. A null filePath writes
    // "error, strPdfFile == NULL.\n" to standard error and gives a document that is not OK.
    //
    // Passwords: an encrypted file is tried with the given passwords; when only an owner
    // password is given it is also tried as the user password (a file with a user password
    // opens with that text in either field). When the text fails and consists of characters
    // up to U+00FF, its Latin-1 form is tried too: older encryption (RC4, AES-128) compares
    // password bytes in PDFDocEncoding, AES-256 in UTF-8.
    XPDFDocument(const KSString* filePath, const KSString* configPath,
                 const KSString* ownerPassword, const KSString* userPassword);
    ~XPDFDocument();
    XPDFDocument(const XPDFDocument&) = delete;
    XPDFDocument& operator=(const XPDFDocument&) = delete;

    // True when the file opened, its cross-reference table was read or rebuilt, its
    // encryption (if any) was authorised and its catalog was read.
    bool isOk() const;
    // The core's error code when not OK (1 open failed, 3 damaged, 4 wrong password, ...);
    // 0 when OK. -1 when there is no core document at all.
    int errorCode() const;
    // The catalog's page count; 0 without a usable core document.
    int32_t numberOfPages() const;
    // The core's page n (from 1), owned by the document; null without a core document or
    // for a number outside 1..numberOfPages(). The same object is returned until the
    // document is destroyed.
    Page* pageAtIndex(int32_t n) const;
    // Would free page n. The core keeps every page object it made until the document is
    // destroyed, so this does nothing; pageAtIndex(n) keeps returning the same object.
    void releasePageAtIndex(int32_t n);
    // A new, independent document opened from the same path, configuration path and
    // passwords, for another thread. The caller owns it (delete).
    XPDFDocument* copyForThread() const;

    KSString* filePath() const { return filePath_.get(); }
    KSString* configPath() const { return configPath_.get(); }
    KSString* ownerPassword() const { return ownerPassword_.get(); }
    KSString* userPassword() const { return userPassword_.get(); }
    // The core document (owned by this object); null when filePath was missing.
    PDFDoc* pdfDoc() const { return pdfDoc_.get(); }

    // True once a page scan was stopped by cutting off the reads of the file (see
    // XPDFScanner): the core may then have given up on objects it could not read, so later
    // pages are only sound in a document opened again (copyForThread).
    bool wasInterrupted() const;

private:
    struct Members;

    KSRef<KSString> filePath_;
    KSRef<KSString> configPath_;
    KSRef<KSString> ownerPassword_;
    KSRef<KSString> userPassword_;
    // The open files under the core documents; destroyed after them.
    std::unique_ptr<Members> m_;
    std::unique_ptr<PDFDoc> pdfDoc_;
};
