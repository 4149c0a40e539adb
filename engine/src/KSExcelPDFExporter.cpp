/*
 * Turns PDF pages into workbook sheets. convertPDFBegin creates the KSExcelDocument with the job's
 * options, page numbers and title. convertPDFPage runs on several workers at once: it scans one
 * page under a per-page watchdog and stream-size check, assembles the page's sheet, and either
 * writes it or hands it to the document for the merged sheet. convertPDFEnd packs the output and
 * drops the document. The document, font registry and font identifier serve every page of a job
 * and are replaced together. Errors are kept in error_ under errorLock_.
 */
#include "engine/KSExcelPDFExporter.h"

#include <cfloat>
#include <cstdio>

#include <Page.h>

#include "KSExcelDocumentFontRegistry.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSFileUtils.h"
#include "KSLimitedPageDelegate.h"
#include "analysis/KSExcelPDFPageParser.h"
#include "analysis/KSExcelPage.h"
#include "engine/ConversionOptions.h"
#include "excel/KSExcelDocument.h"
#include "excel/KSExcelSheetAssembler.h"
#include "pdfscan/XPDFFontIdentifier.h"
#include "pdfscan/XPDFScanner.h"

KSExcelPDFExporter::KSExcelPDFExporter() = default;

KSExcelPDFExporter::~KSExcelPDFExporter()
{
    // Destroying the exporter before convertPDFEnd discards the unfinished document instead of
    // keeping it.
    discardDocument();
}

// Maps any rotation into 0..359: -90 gives 359 - (89 % 360) = 270, -360 gives 359 - 359 = 0, and
// 450 gives 90.
int32_t KSExcelPDFExporter::normalizedRotation(int32_t rotation)
{
    if (rotation < 0) {
        // Written so that INT32_MIN cannot overflow: -r - 1 is never negative.
        return 359 - static_cast<int32_t>((-(static_cast<int64_t>(rotation)) - 1) % 360);
    }
    return rotation % 360;
}

// Only 90 and 270 swap x with y and width with height, so it expects a rotation from
// normalizedRotation; a 612 by 792 box at 90 gives a rectangle 792 wide and 612 high.
KSRect KSExcelPDFExporter::pageBox(double x1, double y1, double x2, double y2, int32_t rotation)
{
    float x = static_cast<float>(x1);
    float y = static_cast<float>(y1);
    float width = static_cast<float>(x2 - x1);
    float height = static_cast<float>(y2 - y1);
    // A box that cannot be a page's is replaced by A4 portrait.
    if (x >= FLT_MAX || y >= FLT_MAX || width >= FLT_MAX || height >= FLT_MAX ||
        (width <= 0 && height <= 0) || width == 0 || height == 0) {
        x = 0;
        y = 0;
        width = 595;
        height = 842;
    }
    if (rotation == 90 || rotation == 270) {
        return KSRectMake(y, x, height, width);
    }
    return KSRectMake(x, y, width, height);
}

int32_t KSExcelPDFExporter::convertedPageCount() const
{
    // Zero before convertPDFBegin and after convertPDFEnd, when no document exists.
    return document_ ? document_->pagesConverted() : 0;
}

int32_t KSExcelPDFExporter::writtenPageCount() const
{
    return document_ ? document_->pagesWritten() : 0;
}

bool KSExcelPDFExporter::mergeDocumentPageTempFileInOrderIfReady()
{
    return document_ ? document_->mergeDocumentPageTempFileInOrderIfReady() : false;
}

bool KSExcelPDFExporter::convertPDFBegin(KSString* outputExtension, KSString* outputPath,
                                         int32_t pageCount)
{
    // Called so that the base class retains the extension and path for its accessors; its result
    // is not used.
    KSPDFExporter::convertPDFBegin(outputExtension, outputPath, pageCount);
    discardDocument();
    // The sizes measured belong to the previous job's documents.
    contentCheck_.clear();
    {
        std::lock_guard<std::mutex> guard(errorLock_);
        error_.clear();
    }
    if (!outputPath || outputPath->length() == 0) {
        recordError("No output path was given.");
        return false;
    }
    // The job's Excel options go with its document to every page.
    const ConversionOptions* jobOptions = options();
    const ExcelOptions excel = jobOptions && jobOptions->excelOptions
                                   ? *jobOptions->excelOptions
                                   : ExcelOptions();
    document_ = std::make_unique<KSExcelDocument>(outputPath, pageCount, excel);
    document_->setReplacesExisting(jobOptions && jobOptions->replaceExisting);
    // Sheet i + 1 is named for document page pageNumbers()[i], so with pages 5 and 2, sheet 1
    // notes page 5 and sheet 2 notes page 2.
    for (size_t i = 0; i < pageNumbers().size(); ++i) {
        document_->notePageNumber(static_cast<int32_t>(i) + 1, pageNumbers()[i]);
    }
    const std::string& source = sourcePath();
    // The title is the text after the last slash: /docs/bank.pdf gives bank.pdf, and a path
    // without a slash is used whole.
    document_->setTitle(source.substr(source.rfind('/') == std::string::npos
                                          ? 0
                                          : source.rfind('/') + 1));
    {
        std::lock_guard<std::mutex> guard(errorLock_);
        savedPath_.clear();
    }
    // Made after the document it points to and reset before it, so the registry never outlives the
    // style table.
    fontRegistry_ = std::make_unique<KSExcelDocumentFontRegistry>(document_.get());
    fontIdentifier_ = std::make_unique<XPDFFontIdentifier>();
    document_->resetPageCounters();
    // When this is false, error_ is still empty, so errorMessage reports the document's own
    // message.
    return document_->isOK();
}

namespace
{
// Why page `pageNumber` was stopped, for the end report.
std::string stoppedPageMessage(int32_t pageNumber, KSPageWatchdog::Reason reason,
                               const KSPageLimits& limits)
{
    char text[200];
    switch (reason) {
    case KSPageWatchdog::Reason::TimedOut:
        std::snprintf(text, sizeof text, "Page %d took longer than %g %s and was stopped.",
                      pageNumber, limits.maxSeconds,
                      limits.maxSeconds == 1.0 ? "second" : "seconds");
        break;
    case KSPageWatchdog::Reason::TooManyGlyphs:
        std::snprintf(text, sizeof text, "Page %d shows more than %lld characters and was stopped.",
                      pageNumber, static_cast<long long>(limits.maxGlyphs));
        break;
    case KSPageWatchdog::Reason::TooManyRuns:
        std::snprintf(text, sizeof text,
                      "Page %d holds more than %lld pieces of text and was stopped.", pageNumber,
                      static_cast<long long>(limits.maxRuns));
        break;
    case KSPageWatchdog::Reason::TooMuchContent:
        // The bound is shown in whole megabytes: the default 512 << 20 bytes shifts back to 512.
        std::snprintf(text, sizeof text,
                      "Page %d draws on more than %lld MB of content and was not converted.",
                      pageNumber, static_cast<long long>(limits.maxStreamBytes >> 20));
        break;
    default:
        std::snprintf(text, sizeof text, "Page %d was stopped.", pageNumber);
        break;
    }
    return text;
}
} // namespace

bool KSExcelPDFExporter::convertPDFPage(Page* page, int32_t pageNumber, int32_t pageIndex,
                                        int32_t /*pageTotal*/, const char* cancelFlag,
                                        int32_t /*reserved*/)
{
    // Returns before storing the cancel byte, so an unusable page leaves the stored byte as it
    // was.
    if (!page || !page->isOk()) {
        return false;
    }
    storeCancelFlag(cancelFlag);
    KSExcelDocument* document = document_.get();
    if (!document) {
        return false;
    }
    KSAutoReleasePoolScope pool;

    // The page is scanned with a cancel byte of its own: set by the job's, by its time
    // limit or by a bound it breaks, it stops the page through the usual cancel path.
    const ConversionOptions* conversionOptions = options();
    const KSPageLimits limits = conversionOptions ? conversionOptions->pageLimits : KSPageLimits();
    // A maxSeconds that is not above 0 sets no deadline; the job's byte still stops the page.
    KSPageWatchdog::Watch watch(watchdog_, cancelFlag, limits.maxSeconds);
    const char* pageCancelFlag = watch.cancelFlag();

    KSExcelPDFPageParser parser(fontRegistry_.get(), pageCancelFlag, document->options());
    currentParser_.store(&parser);
    const int32_t rotation = normalizedRotation(page->getRotate());
    const PDFRectangle* media = page->getMediaBox();
    const KSRect box = media ? pageBox(media->x1, media->y1, media->x2, media->y2, rotation)
                             : pageBox(0, 0, 0, 0, rotation);

    // The sheet is numbered by the page's place in the job's list, not by its PDF page number.
    auto sheetPage = ksMake<KSExcelPage>(pageIndex, document->workFolder());
    sheetPage->setScanning(true);
    parser.beginPage(sheetPage.get(), box, rotation);
    {
        const bool includeAnnotations =
            conversionOptions ? conversionOptions->parseAnnotations : true;
        // If the streams are too large, the page's byte is set before scanning, so the scanner
        // stops at once. A false result caused by a job cancellation is still counted as a
        // cancellation below, because the job's byte is checked first.
        if (!contentCheck_.fits(page, limits.maxStreamBytes, pageCancelFlag)) {
            watch.stop(KSPageWatchdog::Reason::TooMuchContent);
        }
        // Wraps the parser so that passing maxGlyphs or maxRuns can stop the page through the
        // watch.
        KSLimitedPageDelegate limited(&parser, sheetPage.get(), &watch, limits.maxGlyphs,
                                      limits.maxRuns);
        XPDFScanner scanner(&limited, document->workFolder(), pageCancelFlag);
        scanner.setFontIdentifier(fontIdentifier_.get());
        parser.setScanner(&scanner);
        scanner.scanPageAtIndex(page, pageIndex, false, includeAnnotations);
        sheetPage->setScanning(false);
        // The scanner is destroyed at the end of this block, so the parser's pointer to it is
        // cleared first.
        parser.setScanner(nullptr);
    }
    // A page read sideways is laid out as wide as the displayed page is high.
    const int32_t turned = parser.finishPage();

    // A page stopped by cancelAll counts as cancelled; one stopped by a bound fails.
    const KSPageWatchdog::Reason stopped = watch.reason();
    // The job's byte is read directly, because the watchdog copies it to the page's byte only on
    // its next tick.
    const bool cancelledAfterScan =
        KSIsCancelFlagSet(cancelFlag) || stopped == KSPageWatchdog::Reason::Cancelled;
    // Any other reason (time, glyphs, runs or content) fails the page with a message and no sheet.
    const bool failedBound = !cancelledAfterScan && stopped != KSPageWatchdog::Reason::None;
    if (!cancelledAfterScan && !failedBound) {
        createPageSheet(sheetPage.get());
    }
    // The size is noted even for a cancelled or failed page; an odd number of quarter turns swaps
    // width and height.
    if (turned % 2 == 1) {
        document->notePageSize(box.size.height, box.size.width);
    } else {
        document->notePageSize(box.size.width, box.size.height);
    }

    bool converted = false;
    if (failedBound) {
        recordError(stoppedPageMessage(pageNumber, stopped, limits));
    } else if (!cancelledAfterScan) {
        // A sheet of its own is written outside the document's lock; a page for the
        // merged sheet is parked until every earlier page is in.
        if (!document->mergesIntoOneSheet() && !document->writePage(sheetPage.get())) {
            recordError(document->errorMessage());
        } else {
            document->addConvertedPage(sheetPage.get());
            converted = true;
        }
    }
    // Cleared only if it still points at this page's parser, since another worker may have stored
    // its own meanwhile.
    KSExcelPDFPageParser* expected = &parser;
    currentParser_.compare_exchange_strong(expected, nullptr);
    return converted;
}

bool KSExcelPDFExporter::convertPDFEnd(int32_t /*reserved*/)
{
    // A cancelled job writes nothing; the stored byte is the one the last page received.
    if (isCancelled()) {
        return false;
    }
    if (!document_) {
        recordError("The conversion was not begun.");
        return false;
    }
    // The saved path is copied before the document is dropped, so savedPath stays readable after
    // the job.
    const bool finished = document_->packetZipFileIfNeed();
    if (finished) {
        std::lock_guard<std::mutex> guard(errorLock_);
        savedPath_ = document_->savedPath();
    }
    if (!finished) {
        recordError(document_->errorMessage());
    }
    // Finished either way: on failure the document has removed its work folder itself.
    fontIdentifier_.reset();
    fontRegistry_.reset();
    document_.reset();
    return finished;
}

void KSExcelPDFExporter::convertPDFCancel()
{
    // Sets every running page's byte at once instead of waiting for the watchdog's next tick.
    watchdog_.cancelAll();
}

std::string KSExcelPDFExporter::errorMessage() const
{
    {
        std::lock_guard<std::mutex> guard(errorLock_);
        if (!error_.empty()) {
            return error_;
        }
    }
    return document_ ? document_->errorMessage() : std::string();
}

bool KSExcelPDFExporter::outputFailed() const
{
    // Also true before convertPDFBegin and after convertPDFEnd, when no document exists.
    return !document_ || !document_->isOK();
}

std::string KSExcelPDFExporter::savedPath() const
{
    std::lock_guard<std::mutex> guard(errorLock_);
    return savedPath_;
}

void KSExcelPDFExporter::createPageSheet(KSExcelPage* page)
{
    KSExcelDocument* document = document_.get();
    // Without a document, the sheet is assembled with default Excel options.
    KSExcelSheetAssembler::createPageSheet(page, document ? document->options() : ExcelOptions(),
                                           document);
}

void KSExcelPDFExporter::discardDocument()
{
    if (!document_) {
        return;
    }
    // The job never reached its end: its work folder holds a partial result.
    document_->discard();
    fontIdentifier_.reset();
    fontRegistry_.reset();
    document_.reset();
}

void KSExcelPDFExporter::recordError(const std::string& message)
{
    std::lock_guard<std::mutex> guard(errorLock_);
    // Keeps only a job's first error; later ones are dropped until convertPDFBegin clears it.
    if (error_.empty()) {
        error_ = message;
    }
}
