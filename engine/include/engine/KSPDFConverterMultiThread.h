// KSPDFConverterMultiThread: runs conversion jobs, one at a time, on threads of its own.
//
// A job is one PDF file, its password, a list of page numbers, an exporter and an output
// path. startConversionJob returns at once; the job runs on a job thread, which validates
// the file, queues the valid pages in the order of the list and lets up to 16 worker
// threads take them one at a time, each on its own copy of the document. The exporter
// writes the output; finished pages reach a merged sheet in list order whatever order the
// workers finish them in. The delegate hears the begin, each page, the saving and the end:
//
//   KSPDFConverterMultiThread converter(&delegate);
//   exporter->setOptions(&options);
//   converter.startConversionJob(exporter, source, password, pages, ext, output, &options);
//   ...                                   // didConvertPage, then didEndConversion
//   converter.waitUntilIdle();            // or react in didEndConversion
//
// The job ends as a failure, with a message, when the file is missing or a folder, the
// document cannot be opened (damaged, or a password the PDF core refuses), no entry of the
// page list names a page of the document, a page cannot be converted (the message names
// the pages), the output cannot be written, or the user cancels; no output file is then
// left behind by the exporter.
//
// Not a KSObject: the application creates one at start-up and keeps it. Destroying it
// cancels a running job and waits for every thread it started; do not destroy it from
// inside one of its delegate's calls.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"

class KSArray;
class KSPDFConverterMultiThreadDelegate;
class KSPDFExporter;
class XPDFDocument;
struct ConversionOptions;

class KSPDFConverterMultiThread
{
public:
    // Most worker threads of one job.
    static constexpr int32_t kMaxThreadCount = 16;
    // Size of sourcePathText in UTF-16 code units.
    static constexpr int32_t kSourcePathTextLength = 1024;

    // End-report messages.
    static const char* const kMessageSourceMissing; // "Source File doesn't exist."
    static const char* const kMessageUnreadable;    // "Can't read the PDF Document."
    static const char* const kMessageSourceIsFolder; // "This is a folder, not a PDF file."
    static const char* const kMessageCancelled;     // "Conversion has been canceled."
    static const char* const kMessageNoValidPage;   // "No valid page to convert."

    // Stores the delegate (not owned; may be null), finds the PDF core's configuration file
    // next to the executable ("Resources.bundle/KSPDFParser.bundle/PDFCMap/cmapfile") and
    // sets the core up with it once per process. When that path cannot be formed,
    // "error, strMapFile == NULL.\n" goes to standard error and the core keeps its
    // built-in data.
    explicit KSPDFConverterMultiThread(KSPDFConverterMultiThreadDelegate* delegate);
    // Cancels a running job, refuses new ones and joins every thread the converter started.
    ~KSPDFConverterMultiThread();
    KSPDFConverterMultiThread(const KSPDFConverterMultiThread&) = delete;
    KSPDFConverterMultiThread& operator=(const KSPDFConverterMultiThread&) = delete;

    // Starts a job and returns at once. Does nothing when `exporter` or `sourcePath` is
    // null, nor while another job runs (not even a begin report). Otherwise retains the
    // strings and the page list (KSArray of KSNumber, page numbers from 1 in the user's
    // order; values are truncated to integers) in place of the previous job's, keeps the
    // options pointer (not owned; it and the exporter must stay alive until
    // didEndConversion), reports didBeginConversion on the calling thread and runs the job
    // on a new job thread. The password (may be null) is given to the PDF core as both the
    // owner and the user password. May be called from inside didEndConversion.
    void startConversionJob(KSPDFExporter* exporter, KSString* sourcePath, KSString* password,
                            KSArray* pages, KSString* outputExtension, KSString* outputPath,
                            const ConversionOptions* options);
    // Asks the running job to stop: waiting workers leave at once, a page being scanned
    // stops at its next glyph, no output is written and the job ends with
    // "Conversion has been canceled.". Safe on any thread, also from the delegate's calls;
    // does nothing useful when no job runs.
    void stopConversionIfNeed();
    // Blocks until no job runs and every job thread has ended, including jobs started from
    // inside didEndConversion. Not to be called from the delegate's calls.
    void waitUntilIdle();

    // The page phase of a job, on the job thread: queues the valid entries of `pages` for
    // `document`, lets min(max(threadMaximum, 1), 16, valid pages) workers convert them
    // with `exporter`, then has the exporter finish the output unless the job was cancelled
    // or a page failed. Returns true when the output was written; otherwise `message` says
    // why (empty after a cancellation, which the caller reports).
    bool _startConvertPDFQueue(KSPDFExporter* exporter, XPDFDocument* document, KSArray* pages,
                               int32_t threadMaximum, std::string* message);

    // True from the start of a job until just before its end report.
    bool isConverting() const { return converting_.load() != 0; }
    // True once the running (or last) job was asked to stop; cleared when a job starts.
    bool isCancelled() const { return cancelled_.load() != 0; }

    KSPDFConverterMultiThreadDelegate* delegate() const { return delegate_; }
    // The PDF core's configuration file (borrowed). The setter retains the new path; call
    // it between jobs only.
    KSString* configPath() const { return configPath_.get(); }
    void setConfigPath(KSString* path);

    // The current (or last) job's values, borrowed; they change only when a job starts,
    // except the password, which is dropped when the job ends.
    KSString* sourcePath() const { return sourcePath_.get(); }
    KSString* password() const { return password_.get(); }
    KSArray* pages() const { return pages_.get(); }
    KSString* outputExtension() const { return outputExtension_.get(); }
    KSString* outputPath() const { return outputPath_.get(); }
    const ConversionOptions* options() const { return options_; }

    // The application's copy of the job's source path (zero-filled at construction) and
    // the job's row in its queue; the converter itself never reads either.
    char16_t* sourcePathText() { return sourcePathText_; }
    int32_t row() const { return row_; }
    void setRow(int32_t row) { row_ = row; }

private:
    struct PageQueue;

    void runJob(KSPDFExporter* exporter);
    void runWorker(KSPDFExporter* exporter, XPDFDocument* document, PageQueue* queue);
    void setCurrentJob(KSPDFExporter* exporter, PageQueue* queue);
    void joinFinishedThreads();
    const char* cancelByte() const;

    KSPDFConverterMultiThreadDelegate* delegate_;
    KSRef<KSString> sourcePath_;
    KSRef<KSString> password_;
    KSRef<KSArray> pages_;
    KSRef<KSString> configPath_;
    KSRef<KSString> outputExtension_;
    KSRef<KSString> outputPath_;
    const ConversionOptions* options_ = nullptr;

    std::atomic<char> converting_{0};
    // The job's cancel byte: the scanner, the page parser and the exporter read it through
    // a plain byte pointer with atomic loads.
    std::atomic<char> cancelled_{0};
    std::atomic<bool> shuttingDown_{false};

    // Guards the clearing of converting_ and the page phase's exporter and queue, so that
    // stopConversionIfNeed never reaches an exporter or a queue that has gone.
    std::mutex lock_;
    KSPDFExporter* currentExporter_ = nullptr;
    PageQueue* currentQueue_ = nullptr;

    // The job threads: the running one and those that ended but were not joined yet (a job
    // started from inside didEndConversion cannot join the thread it runs on).
    std::mutex threadsLock_;
    std::vector<std::thread> jobThreads_;

    char16_t sourcePathText_[kSourcePathTextLength] = {};
    int32_t row_ = 0;
};
