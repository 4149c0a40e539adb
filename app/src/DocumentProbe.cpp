#include "app/DocumentProbe.h"

#include <climits>
#include <cstdint>
#include <memory>

#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "pdfscan/XPDFDocument.h"

namespace
{
// The core's error code for a document whose password is missing or wrong.
const int kErrorEncrypted = 4;

KSRef<KSString> stringFrom(const std::string& text)
{
    return ksMake<KSString>(text.data(), static_cast<int32_t>(text.size()));
}

std::unique_ptr<XPDFDocument> openDocument(const std::string& path, const std::string* password)
{
    KSRef<KSString> file = stringFrom(path);
    KSRef<KSString> secret = password ? stringFrom(*password) : KSRef<KSString>();
    // The configuration path only matters before the core's first set-up, which the
    // document then does with the default configuration next to the executable.
    return std::make_unique<XPDFDocument>(file.get(), nullptr, secret.get(), secret.get());
}
} // namespace

ProbeResult DocumentProbe::probe(const std::string& path)
{
    ProbeResult result;
    if (path.size() > INT32_MAX) {
        return result;
    }
    std::unique_ptr<XPDFDocument> document = openDocument(path, nullptr);
    if (document->isOk()) {
        result.outcome = ProbeOutcome::Opened;
        result.pageCount = document->numberOfPages();
    } else if (document->errorCode() == kErrorEncrypted) {
        result.outcome = ProbeOutcome::Protected;
    }
    return result;
}

DocumentProbe::PasswordCheck DocumentProbe::checkPassword(const std::string& path,
                                                          const std::string& password)
{
    PasswordCheck check;
    if (path.size() > INT32_MAX || password.size() > INT32_MAX) {
        return check;
    }
    std::unique_ptr<XPDFDocument> document = openDocument(path, &password);
    if (document->isOk()) {
        check.outcome = PasswordOutcome::Accepted;
        check.pageCount = document->numberOfPages();
    } else if (document->errorCode() == kErrorEncrypted) {
        check.outcome = PasswordOutcome::Incorrect;
    }
    return check;
}
