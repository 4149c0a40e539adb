// KSPDFExporter: the seam between the multi-threaded converter and an output format.
//
// The converter calls convertPDFBegin once, then convertPDFPage and
// mergeDocumentPageTempFileInOrderIfReady for each page on its worker threads (several at
// once), reads writtenPageCount after each page for the progress report, and calls
// convertPDFEnd once when every page is done and the job was neither cancelled nor failed.
// This base class converts nothing: it keeps the output extension and path given to
// convertPDFBegin and answers every other call with "nothing done". KSExcelPDFExporter is
// the spreadsheet exporter.
//
// Not a KSObject: created with new by the application, which sets its options, hands it to
// one job and deletes it when the job has ended.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"

class Page;
struct ConversionOptions;

class KSPDFExporter
{
public:
    KSPDFExporter();
    // Releases the output extension and path.
    virtual ~KSPDFExporter();
    KSPDFExporter(const KSPDFExporter&) = delete;
    KSPDFExporter& operator=(const KSPDFExporter&) = delete;

    // Pages converted so far in this job; 0 here. Safe on any thread.
    virtual int32_t convertedPageCount() const;
    // Pages written to the output so far (for one merged sheet: merged in page order); 0
    // here. Safe on any thread.
    virtual int32_t writtenPageCount() const;
    // Moves finished pages to the output in page order where the format needs that. False
    // when nothing could be done (always, here).
    virtual bool mergeDocumentPageTempFileInOrderIfReady();
    // Prepares the output of a job of `pageCount` pages at `outputPath` ("xlsx" or "csv"
    // in `outputExtension`); both strings are retained here. False when the output cannot
    // be prepared (errorMessage() then says why); the converter then converts no page.
    virtual bool convertPDFBegin(KSString* outputExtension, KSString* outputPath,
                                 int32_t pageCount);
    // Converts one page: `page` is the PDF core's page of the calling worker's own document
    // copy, `pageNumber` its number in the PDF (from 1), `pageIndex` its position in the
    // job's page list (from 1; it numbers the sheet), `pageTotal` the number of pages of the
    // job, `cancelFlag` the job's cancel byte (non-zero: stop; read atomically), `reserved`
    // 0. True when the page was converted and handed to the output; false for a missing or
    // unusable page, a failure or a cancellation (false here).
    virtual bool convertPDFPage(Page* page, int32_t pageNumber, int32_t pageIndex,
                                int32_t pageTotal, const char* cancelFlag, int32_t reserved);
    // Finishes the output once every page is in. True when the complete output is at the
    // output path (true here: nothing to do); false with errorMessage() saying why.
    virtual bool convertPDFEnd(int32_t reserved);
    // Converting a whole document in one call is not offered: false.
    virtual bool convertPDFAllPages();
    // Called by the converter when the user cancels; the cancel byte does the work, so
    // nothing happens here.
    virtual void convertPDFCancel();
    // Why the last begin, page or end failed, naming the file concerned; empty when nothing
    // failed.
    virtual std::string errorMessage() const;

    // The application's options (not owned; may be null, which means the defaults). Set
    // before the job starts.
    const ConversionOptions* options() const { return options_; }
    void setOptions(const ConversionOptions* options) { options_ = options; }

    // The document being converted, as the converter gives it before convertPDFBegin (its
    // file name becomes the result's title).
    const std::string& sourcePath() const { return sourcePath_; }
    void setSourcePath(const std::string& path) { sourcePath_ = path; }
    // The document's page numbers of the job's pages, in the order of their sheets, as the
    // converter gives them before convertPDFBegin (a sheet whose page fails is still named
    // for it).
    const std::vector<int32_t>& pageNumbers() const { return pageNumbers_; }
    void setPageNumbers(const std::vector<int32_t>& numbers) { pageNumbers_ = numbers; }
    // True when the output itself failed (a part could not be written), so that nothing
    // can be written whatever pages are in; false here.
    virtual bool outputFailed() const { return false; }

    // As given to the last convertPDFBegin of this class (borrowed; null before).
    KSString* outputExtension() const { return outputExtension_.get(); }
    KSString* outputPath() const { return outputPath_.get(); }

    // The cancel byte handed to the last convertPDFPage (not owned; null before).
    const char* cancelFlag() const { return cancelFlag_.load(std::memory_order_relaxed); }
    // True when the stored cancel byte is set.
    bool isCancelled() const;

protected:
    // Stores the cancel byte; every worker stores the same one, so the last writer wins.
    void storeCancelFlag(const char* cancelFlag);

private:
    KSRef<KSString> outputExtension_;
    KSRef<KSString> outputPath_;
    const ConversionOptions* options_ = nullptr;
    std::string sourcePath_;
    std::vector<int32_t> pageNumbers_;
    std::atomic<const char*> cancelFlag_{nullptr};
};

// True when `cancelFlag` is set; false for a null pointer. The byte is written by another
// thread, so it is read atomically.
bool KSIsCancelFlagSet(const char* cancelFlag);
