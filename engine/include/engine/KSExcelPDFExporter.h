// KSExcelPDFExporter: the exporter that turns PDF pages into a workbook or CSV sheets.
//
// convertPDFBegin creates the workbook document (KSExcelDocument) with its work folder;
// convertPDFPage, on several worker threads at once, scans one page (XPDFScanner) into a
// page parser (KSExcelPDFPageParser), lays the runs out into a sheet and then either
// writes that sheet at once or, when all pages go into one sheet, parks it;
// mergeDocumentPageTempFileInOrderIfReady moves parked pages into the merged sheet strictly
// in page order; convertPDFEnd writes the remaining parts and packages the `.xlsx` (or
// completes the CSV folder).
//
// Whether pages are merged, and by row or by column, comes from the Excel output settings
// installed before the job (KSExcelOutputSettings); the output format from the output
// path's extension ("xlsx": a workbook, anything else: CSV).
//
// A job that does not reach convertPDFEnd (cancelled, failed) leaves nothing behind: the
// document's work folder is removed when the document is discarded, at the next
// convertPDFBegin or when the exporter is destroyed.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "KSFoundation/KSGeometry.h"
#include "engine/KSPDFExporter.h"
#include "engine/KSPageContentCheck.h"
#include "engine/KSPageWatchdog.h"

class KSExcelDocument;
class KSExcelFontRegistry;
class KSExcelPDFPageParser;
class KSExcelPage;
class XPDFFontIdentifier;

class KSExcelPDFExporter : public KSPDFExporter
{
public:
    KSExcelPDFExporter();
    // Discards an unfinished document (removing its work folder).
    ~KSExcelPDFExporter() override;

    // The document's counters, read under its lock; 0 without a document.
    int32_t convertedPageCount() const override;
    int32_t writtenPageCount() const override;
    // Merges the parked pages that are next in page order, then writes the pending shared
    // strings. False without a document or when merging failed (the document records it).
    bool mergeDocumentPageTempFileInOrderIfReady() override;
    // Discards the previous document and creates a new one for `outputPath` with
    // `pageCount` sheets (one when merging). The extension argument is kept but not used:
    // the format follows the output path. False, with errorMessage(), when the work folder
    // cannot be made or no output path is given.
    bool convertPDFBegin(KSString* outputExtension, KSString* outputPath,
                         int32_t pageCount) override;
    // Scans, lays out and writes (or parks) one page; see the class comment. False for a
    // missing or unusable page, without a document, after a cancellation (the page is
    // neither laid out nor written) or when writing the sheet failed.
    bool convertPDFPage(Page* page, int32_t pageNumber, int32_t pageIndex, int32_t pageTotal,
                        const char* cancelFlag, int32_t reserved) override;
    // Finishes the output and destroys the document. Does nothing and returns false after
    // a cancellation (the document stays until it is discarded). True only when the
    // complete result is at the output path.
    bool convertPDFEnd(int32_t reserved) override;
    // Stops every page being converted now, through its own cancel byte.
    void convertPDFCancel() override;
    // The document's first failure (naming the file), or why begin failed.
    std::string errorMessage() const override;
    // Where the last finished result went (the output path, or the free name it took when
    // another file took the path meanwhile); empty until a result is in place.
    std::string savedPath() const;
    // True when the workbook or CSV document has failed (a part could not be written).
    bool outputFailed() const override;

    // The workbook being written (borrowed); null before convertPDFBegin and after
    // convertPDFEnd.
    KSExcelDocument* document() const { return document_.get(); }
    // The parser of the page converted last, while that page is being converted; only
    // informative, since several workers overwrite it.
    KSExcelPDFPageParser* currentParser() const { return currentParser_.load(); }

    // The page's rotation brought into 0..359: -90 gives 270, 450 gives 90.
    static int32_t normalizedRotation(int32_t rotation);
    // The page box from the media box corners (x1, y1, x2, y2): (x1, y1, x2 - x1, y2 - y1),
    // or (0, 0, 595, 842) when a value is at least FLT_MAX, both sides are 0 or less or
    // either side is 0; for a rotation of 90 or 270, (y1, x1, height, width).
    static KSRect pageBox(double x1, double y1, double x2, double y2, int32_t rotation);

protected:
    // Sheet assembly of a scanned page: lays the runs out and builds the page's rows,
    // columns, cells and merged ranges. Runs on the worker thread of the page.
    virtual void createPageSheet(KSExcelPage* page);

private:
    void discardDocument();
    // The pages being converted, each with a cancel byte of its own that the job's byte, the
    // page's time limit and its other bounds (KSPageLimits, from the options) set.
    KSPageWatchdog watchdog_;
    KSPageContentCheck contentCheck_;
    void recordError(const std::string& message);

    std::unique_ptr<KSExcelDocument> document_;
    std::unique_ptr<KSExcelFontRegistry> fontRegistry_;
    // One per document, shared by the scanners of every page and worker: identification
    // depends on the font alone, so each font of the document is identified once.
    std::unique_ptr<XPDFFontIdentifier> fontIdentifier_;
    std::atomic<KSExcelPDFPageParser*> currentParser_{nullptr};
    // Guards error_, which workers write when a sheet cannot be written.
    mutable std::mutex errorLock_;
    std::string error_;
    std::string savedPath_;
};
