// PDF bytes through the path a user's file takes up to the point where a sheet is written:
// opening the document (cross-reference repair, encryption), scanning the first pages
// (text, paths, images, shadings, fonts), collecting the runs of text and assembling each
// page's sheet (layout, numbers, alignment, merged ranges).
//
// Contract: any input ends with a result or a clean refusal, never a crash, a leak, a hang
// or a foreign exception. Each page runs under the converter's page bounds, with a short
// time limit: the decoded-content check first, then the scan with a watchdog behind its
// cancel byte. A page that still runs into the fuzzer's timeout is one the bounds miss.
// Nothing reaches the disk: the bytes live in a memory file, and the pictures that the
// scanner decodes go to a scratch folder on tmpfs, removed after each input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include <Page.h>

#include "FuzzSupport.h"
#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelFontRegistry.h"
#include "analysis/KSExcelPDFPageParser.h"
#include "analysis/KSExcelPage.h"
#include "engine/KSExcelPDFExporter.h"
#include "engine/KSPageContentCheck.h"
#include "engine/KSPageLimits.h"
#include "engine/KSPageWatchdog.h"
#include "excel/KSExcelSheetAssembler.h"
#include "pdfscan/XPDFDocument.h"
#include "pdfscan/XPDFGlobalParams.h"
#include "pdfscan/XPDFScanner.h"

namespace
{
// Pages scanned per input: enough to reach a second page's shared resources, few enough
// that a many-page input is not mostly repetition.
constexpr int32_t kPagesPerInput = 3;
// Per page, well inside the fuzzer's own timeout for all pages of an input.
constexpr double kPageSeconds = 2.0;

// Gives each distinct font an index, like the workbook's style table, without one.
class FontIndexes : public KSExcelFontRegistry
{
public:
    int32_t fontIndexFor(const KSExcelFontDescription& font) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        std::string key = std::string(font.name) + '\0' + std::to_string(font.size) +
                          (font.bold ? "b" : "") + (font.italic ? "i" : "");
        auto found = indexes_.emplace(key, static_cast<int32_t>(indexes_.size()));
        return found.first->second;
    }

private:
    std::mutex lock_;
    std::map<std::string, int32_t> indexes_;
};

bool setUp()
{
    KSAutoReleasePoolScope pool;
    KSString* config = XPDFDefaultConfigPath();
    _XPDFInitializeGlobalParams(config ? config->cString() : "");
    // Built once per process, before any page needs it.
    return KSString::currencyList() != nullptr;
}

void convertPage(XPDFDocument& document, int32_t number, KSString* workFolder, FontIndexes& fonts,
                 KSPageWatchdog& watchdog, KSPageContentCheck& contentCheck)
{
    Page* pdfPage = document.pageAtIndex(number);
    if (!pdfPage || !pdfPage->isOk()) {
        return;
    }
    const int32_t rotation = KSExcelPDFExporter::normalizedRotation(pdfPage->getRotate());
    const PDFRectangle* media = pdfPage->getMediaBox();
    const KSRect box =
        media ? KSExcelPDFExporter::pageBox(media->x1, media->y1, media->x2, media->y2, rotation)
              : KSExcelPDFExporter::pageBox(0, 0, 0, 0, rotation);

    const KSPageLimits limits;
    KSPageWatchdog::Watch watch(watchdog, nullptr, kPageSeconds);
    if (!contentCheck.fits(pdfPage, limits.maxStreamBytes, watch.cancelFlag())) {
        return;
    }
    auto page = ksMake<KSExcelPage>(number, workFolder);
    page->setScanning(true);
    KSExcelPDFPageParser parser(&fonts, watch.cancelFlag());
    parser.beginPage(page.get(), box, rotation);
    {
        XPDFScanner scanner(&parser, workFolder, watch.cancelFlag());
        parser.setScanner(&scanner);
        scanner.scanPageAtIndex(pdfPage, number, false, true);
        parser.setScanner(nullptr);
    }
    page->setScanning(false);
    parser.finishPage();
    if (watch.reason() == KSPageWatchdog::Reason::None &&
        page->allRunTextArray()->count() <= limits.maxRuns) {
        KSExcelSheetAssembler::createPageSheet(page.get(), ExcelOptions(), nullptr);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    (void)ready;

    twfuzz::MemoryFile input(data, size);
    twfuzz::ScratchFolder scratch;
    if (input.path().empty() || scratch.path().empty()) {
        return 0;
    }
    KSAutoReleasePoolScope pool;
    auto path = ksMake<KSString>(input.path().c_str(), -1);
    auto workFolder = ksMake<KSString>(scratch.path().c_str(), -1);
    XPDFDocument document(path.get(), nullptr, nullptr, nullptr);
    if (!document.isOk()) {
        return 0;
    }
    static KSPageWatchdog watchdog;
    KSPageContentCheck contentCheck;
    FontIndexes fonts;
    const int32_t pages = std::min(document.numberOfPages(), kPagesPerInput);
    for (int32_t number = 1; number <= pages && !document.wasInterrupted(); ++number) {
        KSAutoReleasePoolScope pagePool;
        convertPage(document, number, workFolder.get(), fonts, watchdog, contentCheck);
    }
    return 0;
}
