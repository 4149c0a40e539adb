#include "engine/KSPDFConverterMultiThread.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <system_error>

#include <GfxState.h>
#include <Page.h>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSLog.h"
#include "KSFoundation/KSNumber.h"
#include "engine/ConversionOptions.h"
#include "engine/KSPDFConverterMultiThreadDelegate.h"
#include "engine/KSPDFExporter.h"
#include "pdfscan/XPDFDocument.h"
#include "pdfscan/XPDFGlobalParams.h"

// The scanner, the page parser and the exporter read the cancel byte through a plain byte
// pointer with atomic loads: the atomic must be that byte and nothing more.
static_assert(sizeof(std::atomic<char>) == 1 && std::atomic<char>::is_always_lock_free,
              "the cancel byte must be a lock-free single byte");

const char* const KSPDFConverterMultiThread::kMessageSourceMissing = "Source File doesn't exist.";
const char* const KSPDFConverterMultiThread::kMessageUnreadable = "Can't read the PDF Document.";
const char* const KSPDFConverterMultiThread::kMessageSourceIsFolder =
    "This is a folder, not a PDF file.";
const char* const KSPDFConverterMultiThread::kMessageCancelled = "Conversion has been canceled.";
const char* const KSPDFConverterMultiThread::kMessageNoValidPage = "No valid page to convert.";

namespace
{
const char kMessageNoWorker[] = "Could not start a conversion thread.";
const char kMessageOutputNotPrepared[] = "The output could not be prepared.";
const char kMessageOutputNotWritten[] = "The output could not be written.";

// "Failed to convert page 3." or "Failed to convert pages 2, 5.", ascending.
// The ascending distinct page numbers, joined by ", ".
std::string pageList(std::vector<int32_t> pages)
{
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    std::string text;
    for (size_t i = 0; i < pages.size(); ++i) {
        text += (i > 0 ? ", " : "") + std::to_string(pages[i]);
    }
    return text;
}

// How many distinct pages the list names.
size_t distinctCount(std::vector<int32_t> pages)
{
    std::sort(pages.begin(), pages.end());
    return size_t(std::unique(pages.begin(), pages.end()) - pages.begin());
}

std::string failedPagesText(const std::vector<int32_t>& pages)
{
    if (pages.empty()) {
        return std::string();
    }
    return std::string(distinctCount(pages) == 1 ? "Failed to convert page "
                                                 : "Failed to convert pages ") +
           pageList(pages) + ".";
}

std::string missingPagesText(const std::vector<int32_t>& pages)
{
    if (pages.empty()) {
        return std::string();
    }
    const bool one = distinctCount(pages) == 1;
    return std::string(one ? "Page " : "Pages ") + pageList(pages) +
           (one ? " is" : " are") + " missing from the document.";
}

// The PDF core sets up its shared colour profiles (GfxState's sRGB and XYZ profiles) the
// first time a graphics state is made, without a lock: two workers displaying their first
// pages at once race on them, and one frees the profile the other has just stored. One
// graphics state made before any worker exists sets them up for the whole process.
void prepareCoreForThreads()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const PDFRectangle box(0, 0, 1, 1);
        GfxState state(72, 72, &box, 0, false);
    });
}

void appendSentence(std::string* text, const std::string& sentence)
{
    if (sentence.empty() || text->find(sentence) != std::string::npos) {
        return;
    }
    if (!text->empty()) {
        *text += " ";
    }
    *text += sentence;
}
} // namespace

// The pages of one job's page phase. It lives on the job thread's stack while the workers
// run; stopConversionIfNeed reaches it through currentQueue_ under the converter's lock.
struct KSPDFConverterMultiThread::PageQueue
{
    struct Entry
    {
        int32_t pageNumber; // in the PDF, from 1
        int32_t pageIndex;  // in the job's list of valid pages, from 0
        int32_t pageTotal;  // valid pages of the job
    };

    std::mutex mutex;
    std::condition_variable condition;
    // Guarded by mutex.
    std::deque<Entry> entries;
    bool stop = false; // no more entries will be added
    std::vector<int32_t> failedPages;
    // Pages the page tree counts but does not hold.
    std::vector<int32_t> missingPages;
    std::string failure; // what failed besides single pages
    // Set when any page or worker failed; only ever goes from clear to set.
    std::atomic<char> failed{0};

    void recordFailedPage(int32_t pageNumber)
    {
        failed.store(1);
        std::lock_guard<std::mutex> guard(mutex);
        failedPages.push_back(pageNumber);
    }
    void recordMissingPage(int32_t pageNumber)
    {
        failed.store(1);
        std::lock_guard<std::mutex> guard(mutex);
        missingPages.push_back(pageNumber);
    }
    void recordFailure(const char* text)
    {
        failed.store(1);
        std::lock_guard<std::mutex> guard(mutex);
        appendSentence(&failure, text);
    }
};

KSPDFConverterMultiThread::KSPDFConverterMultiThread(KSPDFConverterMultiThreadDelegate* delegate)
    : delegate_(delegate)
{
    KSAutoReleasePoolScope pool;
    configPath_ = KSRef<KSString>::retain(XPDFDefaultConfigPath());
    if (configPath_) {
        _XPDFInitializeGlobalParams(configPath_->cString());
    } else {
        std::fputs("error, strMapFile == NULL.\n", stderr);
    }
    prepareCoreForThreads();
}

KSPDFConverterMultiThread::~KSPDFConverterMultiThread()
{
    shuttingDown_.store(true);
    if (isConverting()) {
        stopConversionIfNeed();
    }
    waitUntilIdle();
}

void KSPDFConverterMultiThread::setConfigPath(KSString* path)
{
    configPath_ = KSRef<KSString>::retain(path);
}

const char* KSPDFConverterMultiThread::cancelByte() const
{
    return reinterpret_cast<const char*>(&cancelled_);
}

void KSPDFConverterMultiThread::startConversionJob(KSPDFExporter* exporter, KSString* sourcePath,
                                                   KSString* password, KSArray* pages,
                                                   KSString* outputExtension, KSString* outputPath,
                                                   const ConversionOptions* options)
{
    if (!exporter || !sourcePath || shuttingDown_.load()) {
        return;
    }
    // Test and set in one step, so that two callers cannot both start a job.
    if (converting_.exchange(1) != 0) {
        logPrint("Already converting, ignore new request.");
        return;
    }
    sourcePath_ = KSRef<KSString>::retain(sourcePath);
    password_ = KSRef<KSString>::retain(password);
    pages_ = KSRef<KSArray>::retain(pages);
    outputExtension_ = KSRef<KSString>::retain(outputExtension);
    outputPath_ = KSRef<KSString>::retain(outputPath);
    options_ = options;
    cancelled_.store(0);

    if (delegate_) {
        KSRef<KSString> empty = ksMake<KSString>();
        delegate_->didBeginConversion(this, 1, empty.get());
    }

    std::lock_guard<std::mutex> guard(threadsLock_);
    joinFinishedThreads();
    try {
        jobThreads_.emplace_back(&KSPDFConverterMultiThread::runJob, this, exporter);
    } catch (const std::system_error& error) {
        logPrint("Thread creation failed: %s", error.what());
        {
            std::lock_guard<std::mutex> lock(lock_);
            converting_.store(0);
        }
        if (delegate_) {
            KSRef<KSString> text = ksMake<KSString>(kMessageNoWorker, -1);
            delegate_->didEndConversion(this, false, text.get());
        }
    }
}

// Joins every job thread but the calling one. The previous job has cleared converting_
// before its end report, so its thread is ending; a job started from inside that report
// runs on the previous job's thread, which stays in the list until a later call.
void KSPDFConverterMultiThread::joinFinishedThreads()
{
    const std::thread::id self = std::this_thread::get_id();
    for (auto it = jobThreads_.begin(); it != jobThreads_.end();) {
        if (it->get_id() == self) {
            ++it;
            continue;
        }
        if (it->joinable()) {
            it->join();
        }
        it = jobThreads_.erase(it);
    }
}

void KSPDFConverterMultiThread::waitUntilIdle()
{
    const std::thread::id self = std::this_thread::get_id();
    for (;;) {
        std::vector<std::thread> ending;
        {
            std::lock_guard<std::mutex> guard(threadsLock_);
            for (auto it = jobThreads_.begin(); it != jobThreads_.end();) {
                if (it->get_id() == self) {
                    ++it;
                    continue;
                }
                ending.push_back(std::move(*it));
                it = jobThreads_.erase(it);
            }
        }
        if (ending.empty()) {
            return;
        }
        // Joined outside the lock: a job ending now may start the next one from its report.
        for (std::thread& thread : ending) {
            if (thread.joinable()) {
                thread.join();
            }
        }
    }
}

void KSPDFConverterMultiThread::stopConversionIfNeed()
{
    cancelled_.store(1);
    std::lock_guard<std::mutex> guard(lock_);
    if (currentQueue_) {
        // Taking the queue's mutex orders the flag before any worker's next look at the
        // queue, so none of them goes back to sleep having missed it.
        std::lock_guard<std::mutex> queueGuard(currentQueue_->mutex);
        currentQueue_->condition.notify_all();
    }
    if (currentExporter_) {
        currentExporter_->convertPDFCancel();
    }
}

void KSPDFConverterMultiThread::setCurrentJob(KSPDFExporter* exporter, PageQueue* queue)
{
    std::lock_guard<std::mutex> guard(lock_);
    currentExporter_ = exporter;
    currentQueue_ = queue;
}

void KSPDFConverterMultiThread::runJob(KSPDFExporter* exporter)
{
    const auto start = std::chrono::steady_clock::now();
    bool success = false;
    std::string message;
    {
        KSAutoReleasePoolScope pool;
        bool isFolder = false;
        if (!fileExists(sourcePath_.get(), &isFolder)) {
            message = kMessageSourceMissing;
        } else if (isFolder) {
            message = kMessageSourceIsFolder;
        } else {
            // The user's text goes in both fields: the core tries the owner password only as
            // the owner's, and would refuse every file that has a user password.
            auto document = std::make_unique<XPDFDocument>(sourcePath_.get(), configPath_.get(),
                                                           password_.get(), password_.get());
            if (!document->isOk()) {
                message = kMessageUnreadable;
            } else {
                const int32_t threads =
                    options_ ? options_->threadCount : ConversionOptions().threadCount;
                success = _startConvertPDFQueue(exporter, document.get(), pages_.get(), threads,
                                                &message);
                // A cancellation that came after the output was complete changes nothing.
                if (!success && isCancelled()) {
                    message = kMessageCancelled;
                }
            }
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    logPrint("Conversion of %s ended after %.3f s: %s", sourcePath_->cString(), seconds,
             success ? "success" : message.c_str());

    {
        std::lock_guard<std::mutex> guard(lock_);
        // The password is a secret: it is kept for the job only.
        password_.reset();
        converting_.store(0);
    }
    // From here on the job's fields may be replaced by the next job, which the delegate may
    // start from inside its end report.
    if (delegate_) {
        // On success the message names the pages that are missing from the output, if any.
        KSRef<KSString> text = ksMake<KSString>(message.c_str(), -1);
        delegate_->didEndConversion(this, success, text.get());
    }
}

bool KSPDFConverterMultiThread::_startConvertPDFQueue(KSPDFExporter* exporter,
                                                      XPDFDocument* document, KSArray* pages,
                                                      int32_t threadMaximum, std::string* message)
{
    std::string ignored;
    if (!message) {
        message = &ignored;
    }
    message->clear();
    if (!exporter || !document) {
        *message = kMessageUnreadable;
        return false;
    }

    PageQueue queue;
    const int32_t pageCount = document->numberOfPages();
    const int32_t entryCount = pages ? pages->count() : 0;
    for (int32_t i = 0; i < entryCount; ++i) {
        auto* number = dynamic_cast<KSNumber*>(pages->objectAtIndex(i));
        const double value = number ? number->doubleValue() : 0;
        // Compared as a double first, so huge values and NaN never reach the conversion.
        if (!(value >= 1 && value < static_cast<double>(pageCount) + 1)) {
            logPrint("Invalid page index: %d", number ? number->intValue() : 0);
            continue;
        }
        const auto pageNumber = static_cast<int32_t>(value);
        queue.entries.push_back({pageNumber, static_cast<int32_t>(queue.entries.size()), 0});
    }
    // The total counts the valid pages only: the workbook declares one sheet per page it
    // will receive, and the progress can reach its end.
    const auto validCount = static_cast<int32_t>(queue.entries.size());
    for (PageQueue::Entry& entry : queue.entries) {
        entry.pageTotal = validCount;
    }
    if (validCount == 0) {
        logPrint("No valid pages to convert.");
        *message = kMessageNoValidPage;
        return false;
    }

    setCurrentJob(exporter, &queue);
    exporter->setSourcePath(sourcePath_->stdString());
    std::vector<int32_t> pageNumbers;
    for (const PageQueue::Entry& entry : queue.entries) {
        pageNumbers.push_back(entry.pageNumber);
    }
    exporter->setPageNumbers(pageNumbers);
    if (!exporter->convertPDFBegin(outputExtension_.get(), outputPath_.get(), validCount)) {
        setCurrentJob(nullptr, nullptr);
        *message = exporter->errorMessage();
        if (message->empty()) {
            *message = kMessageOutputNotPrepared;
        }
        return false;
    }

    const int32_t workerCount = std::min(std::clamp(threadMaximum, 1, kMaxThreadCount), validCount);
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(workerCount));
    for (int32_t i = 0; i < workerCount; ++i) {
        try {
            workers.emplace_back(&KSPDFConverterMultiThread::runWorker, this, exporter, document,
                                 &queue);
        } catch (const std::system_error& error) {
            logPrint("Thread creation failed: %s", error.what());
            queue.recordFailure(kMessageNoWorker);
            break;
        }
    }
    {
        std::lock_guard<std::mutex> guard(queue.mutex);
        queue.stop = true;
    }
    queue.condition.notify_all();
    for (std::thread& worker : workers) {
        worker.join();
    }
    setCurrentJob(nullptr, nullptr);

    if (isCancelled()) {
        return false;
    }
    if (queue.failed.load() != 0) {
        *message = missingPagesText(queue.missingPages);
        appendSentence(message, failedPagesText(queue.failedPages));
        appendSentence(message, queue.failure);
        appendSentence(message, exporter->errorMessage());
        // Pages that failed alone leave the rest to be written; a failure of the job itself
        // (a worker, the output), or of every page, writes nothing.
        std::vector<int32_t> lost = queue.failedPages;
        lost.insert(lost.end(), queue.missingPages.begin(), queue.missingPages.end());
        std::sort(lost.begin(), lost.end());
        lost.erase(std::unique(lost.begin(), lost.end()), lost.end());
        if (!queue.failure.empty() || exporter->outputFailed() ||
            static_cast<int32_t>(lost.size()) >= validCount) {
            return false;
        }
    }
    if (delegate_) {
        delegate_->willSaveDocument(this);
    }
    const std::string missing = *message;
    if (!exporter->convertPDFEnd(0)) {
        *message = exporter->errorMessage();
        if (message->empty()) {
            *message = kMessageOutputNotWritten;
        }
        return false;
    }
    *message = missing;
    return true;
}

void KSPDFConverterMultiThread::runWorker(KSPDFExporter* exporter, XPDFDocument* document,
                                          PageQueue* queue)
{
    KSAutoReleasePoolScope workerPool;
    // The core's document objects are not shared between threads: each worker reads the
    // file again.
    std::unique_ptr<XPDFDocument> copy(document->copyForThread());
    if (!copy || !copy->isOk()) {
        queue->recordFailure(kMessageUnreadable);
        return;
    }
    for (;;) {
        PageQueue::Entry entry{};
        {
            std::unique_lock<std::mutex> lock(queue->mutex);
            queue->condition.wait(
                lock, [&] { return !queue->entries.empty() || queue->stop || isCancelled(); });
            if (isCancelled() || queue->entries.empty()) {
                return;
            }
            entry = queue->entries.front();
            queue->entries.pop_front();
        }

        bool converted = false;
        {
            KSAutoReleasePoolScope pagePool;
            Page* page = copy->pageAtIndex(entry.pageNumber);
            if (!page) {
                logPrint("Cannot read page: %d", entry.pageNumber);
                queue->recordMissingPage(entry.pageNumber);
            } else {
                if (page->isOk()) {
                    converted =
                        exporter->convertPDFPage(page, entry.pageNumber, entry.pageIndex + 1,
                                                 entry.pageTotal, cancelByte(), 0);
                }
                if (converted) {
                    exporter->mergeDocumentPageTempFileInOrderIfReady();
                } else {
                    logPrint("Failed to convert page: %d", entry.pageNumber);
                    queue->recordFailedPage(entry.pageNumber);
                }
                copy->releasePageAtIndex(entry.pageNumber);
            }
        }
        // A page stopped by cutting off the file's reads may have left the copy without
        // objects it could not read: later pages get a fresh copy.
        if (copy->wasInterrupted() && !isCancelled()) {
            copy.reset(document->copyForThread());
            if (!copy || !copy->isOk()) {
                queue->recordFailure(kMessageUnreadable);
                return;
            }
        }
        if (delegate_) {
            KSRef<KSString> empty = ksMake<KSString>();
            delegate_->didConvertPage(this, exporter->writtenPageCount(), entry.pageTotal,
                                      converted, empty.get());
        }
    }
}
