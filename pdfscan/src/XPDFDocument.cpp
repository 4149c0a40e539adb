#include "pdfscan/XPDFDocument.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <ErrorCodes.h>
#include <PDFDoc.h>
#include <goo/GooString.h>
#include <goo/gfile.h>

#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSUnicode.h"
#include "XPDFFileStream_private.h"
#include "pdfscan/XPDFGlobalParams.h"

namespace
{
KSRef<KSString> retained(const KSString* text)
{
    return KSRef<KSString>::retain(const_cast<KSString*>(text));
}

std::optional<std::string> passwordBytes(const KSString* text)
{
    if (!text || text->length() == 0) {
        return std::nullopt;
    }
    return std::string(text->cString(), static_cast<size_t>(text->length()));
}

// The Latin-1 form of an optional password (see utf8ToLatin1).
std::optional<std::string> latin1Form(const std::optional<std::string>& utf8)
{
    return utf8 ? utf8ToLatin1(*utf8) : std::nullopt;
}

std::optional<GooString> coreString(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    return std::optional<GooString>(std::in_place, *text);
}

} // namespace

// The files under the core documents, read through XPDFFileStream so that a page scan can
// cut them off (XPDFFileStream_private.h).
struct XPDFDocument::Members
{
    std::vector<std::unique_ptr<GooFile>> files;
    std::shared_ptr<XPDFFileStream::Interrupt> interrupt =
        std::make_shared<XPDFFileStream::Interrupt>();
};

namespace
{
std::unique_ptr<PDFDoc> openDocument(const KSString* path, const std::optional<std::string>& owner,
                                     const std::optional<std::string>& user,
                                     std::vector<std::unique_ptr<GooFile>>& files,
                                     const std::shared_ptr<XPDFFileStream::Interrupt>& interrupt)
{
    std::unique_ptr<GooFile> file = GooFile::open(std::string(path->cString(), path->length()));
    if (!file) {
        return PDFDoc::ErrorPDFDoc(errOpenFile,
                                   std::make_unique<GooString>(path->cString(), path->length()));
    }
    auto* stream =
        new XPDFFileStream(file.get(), 0, false, file->size(), Object(objNull), interrupt);
    files.push_back(std::move(file));
    return std::make_unique<PDFDoc>(stream, coreString(owner), coreString(user));
}
} // namespace

XPDFDocument::XPDFDocument(const KSString* filePath, const KSString* configPath,
                           const KSString* ownerPassword, const KSString* userPassword)
    : filePath_(retained(filePath)), configPath_(retained(configPath)),
      ownerPassword_(retained(ownerPassword)), userPassword_(retained(userPassword)),
      m_(std::make_unique<Members>())
{
    if (!filePath) {
        std::fputs("error, strPdfFile == NULL.\n", stderr);
        return;
    }
    if (!XPDFGlobalParamsAreInitialized()) {
        KSAutoReleasePoolScope pool;
        KSString* defaultPath = XPDFDefaultConfigPath();
        _XPDFInitializeGlobalParams(defaultPath ? defaultPath->cString() : "");
    }

    std::optional<std::string> owner = passwordBytes(ownerPassword);
    std::optional<std::string> user = passwordBytes(userPassword);
    // A password typed by the user may be the user password or the owner password; the
    // core tries the owner field only as the owner password, so hand it over as both.
    if (!user && owner) {
        user = owner;
    }
    pdfDoc_ = openDocument(filePath, owner, user, m_->files, m_->interrupt);
    if (pdfDoc_->isOk() || pdfDoc_->getErrorCode() != errEncrypted) {
        return;
    }
    std::optional<std::string> owner1 = latin1Form(owner);
    std::optional<std::string> user1 = latin1Form(user);
    if (owner1 || user1) {
        auto retry = openDocument(filePath, owner1 ? owner1 : owner, user1 ? user1 : user,
                                  m_->files, m_->interrupt);
        if (retry->isOk()) {
            pdfDoc_ = std::move(retry);
        }
    }
}

XPDFDocument::~XPDFDocument()
{
    // The core document reads its file until it is gone.
    pdfDoc_.reset();
}

bool XPDFDocument::wasInterrupted() const
{
    return m_->interrupt->happened.load();
}

bool XPDFDocument::isOk() const
{
    return pdfDoc_ && pdfDoc_->isOk();
}

int XPDFDocument::errorCode() const
{
    if (!pdfDoc_) {
        return -1;
    }
    return pdfDoc_->isOk() ? 0 : pdfDoc_->getErrorCode();
}

int32_t XPDFDocument::numberOfPages() const
{
    if (!isOk()) {
        return 0;
    }
    return pdfDoc_->getNumPages();
}

Page* XPDFDocument::pageAtIndex(int32_t n) const
{
    if (!isOk() || n < 1 || n > pdfDoc_->getNumPages()) {
        return nullptr;
    }
    return pdfDoc_->getPage(n);
}

void XPDFDocument::releasePageAtIndex(int32_t)
{
    // The core offers no way to free one page: its page objects live until the document is
    // destroyed.
}

XPDFDocument* XPDFDocument::copyForThread() const
{
    return new XPDFDocument(filePath_.get(), configPath_.get(), ownerPassword_.get(),
                            userPassword_.get());
}
