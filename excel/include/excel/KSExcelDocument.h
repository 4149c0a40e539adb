// KSExcelDocument: the output side of one conversion.
//
// It owns the work folder in which the parts of the result are written, the shared-strings
// table, the style table, the workbook's relationships and, when all pages go into one
// sheet, the merged-sheet writer. The exporter creates it when a conversion begins, hands
// it each laid-out page, and asks it to finish when the last page is done:
//
//   KSExcelDocument document(outputPath, pageCount);        // creates the work folder
//   if (!document.isOK()) { /* document.errorMessage() names the file */ }
//   // for each page, on any worker thread:
//   document.writePage(page);                               // one sheet per page
//   document.addConvertedPage(page);                        // counts it, or parks it
//   document.mergeDocumentPageTempFileInOrderIfReady();     // merges parked pages in order
//   // once, after every worker has stopped:
//   if (!document.packetZipFileIfNeed()) { /* failed; nothing left at outputPath */ }
//
// The work folder is "." followed by the output's file name, beside the output (for
// /out/report.xlsx it is /out/.report.xlsx). It is created new with mode 0700; when
// something already stands at that name (a user's own file, or what an interrupted run
// left), it is left alone and the folder takes the name with a random suffix instead. A workbook is zipped from it
// under a temporary name and renamed to the output path when complete; a CSV result is the
// work folder itself, renamed to the output path. Any failure along the way ends the
// conversion as failed, with a message naming the file, and leaves nothing at the output
// path.
//
// The output options (one sheet or one per page, by row or by column) are read from the
// Excel output settings when the document is created.
//
// Thread safety: writePage, addConvertedPage, mergeDocumentPageTempFileInOrderIfReady,
// notePageSize, the counters, fontIndexForRun and textCellStyle may be called from several
// worker threads at once. The constructor, buildRelationships and packetZipFileIfNeed run
// on one thread while no worker runs.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "KSFoundation/KSRef.h"
#include "analysis/KSExcelOutputSettings.h"
#include "excel/KSPDFOutputWriter.h"

class KSArray;
class KSDictionary;
class KSExcelAIOSWriter;
class KSExcelPage;
class KSExcelRunText;
class KSExcelSharedStrings;
class KSExcelStringItem;
class KSExcelStyle;
struct KSTextSheetFormat;
class KSString;

class KSExcelDocument : public KSPDFOutputWriter
{
public:
    // Creates the work folder for `outputPath` and prepares the shared strings (their part
    // is opened at once for a workbook), the style table, the relationships and, when the
    // options ask for one sheet, the merged-sheet writer. A failure (for example an output
    // folder that cannot be written) leaves isOK() false and errorMessage() naming the
    // folder or file; such a document writes nothing and packetZipFileIfNeed fails. The
    // job's options go to the style table and the shared strings too.
    KSExcelDocument(KSString* outputPath, int32_t pageCount,
                    const ExcelOptions& options = ExcelOptions());
    // Releases every owned object. The work folder is not touched.
    ~KSExcelDocument() override;

    // False once any step of the output failed.
    bool isOK() const;
    // The first failure, naming the file or folder concerned; empty while isOK().
    std::string errorMessage() const;

    // True when the text after the last "." of the output path is "xlsx" in any case;
    // otherwise the result is a folder of text sheets in the form its extension names
    // ("txt": Unicode text; anything else: CSV).
    bool isXlsx() const;
    const KSTextSheetFormat& textSheetFormat() const;

    KSString* outputPath() const { return outputPath_.get(); }
    // Whether the finished result takes the place of an existing one at the output path
    // instead of the first free name "name (2).ext", ... (see KSSecureFile::placeResult).
    void setReplacesExisting(bool replaces) { replacesExisting_ = replaces; }
    // The workbook's title in its properties (the source document's file name).
    void setTitle(const std::string& title) { title_ = title; }
    // Sheet `sheet` (1-based) holds page `pageNumber` of the document: it is named
    // "Page <pageNumber>" (one merged sheet keeps "Sheet 1"). Safe on any thread.
    void notePageNumber(int32_t sheet, int32_t pageNumber);
    // Where the finished result went: the output path or the free name it took; empty
    // until the result is in place.
    const std::string& savedPath() const { return savedPath_; }
    KSString* workFolder() const { return workFolder_.get(); }
    // Owned by the document (borrowed).
    KSExcelSharedStrings* sharedStrings() const { return sharedStrings_.get(); }
    KSExcelStyle* style() const { return style_.get(); }
    // Present only when all pages go into one sheet (borrowed).
    KSExcelAIOSWriter* mergedSheetWriter() const { return mergedSheetWriter_.get(); }
    // The workbook's relationships (KSExcelRelationships) and the "rId<n>" texts of the
    // worksheet relationships (filled when the relationships part is written). Borrowed.
    KSArray* relationships() const { return relationships_.get(); }
    KSArray* sheetRelationshipIds() const { return sheetRelationshipIds_.get(); }
    // Image files to move into xl/media at the finish step: KSDictionary entries with keys
    // "SourcePath" and "DestPath" (borrowed). The setter retains a new list (null: empty).
    KSArray* media() const { return media_.get(); }
    void setMedia(KSArray* media);

    // Number of worksheets: the page count, or 1 when all pages go into one sheet.
    int32_t sheetCount() const { return sheetCount_; }
    int32_t pageCount() const { return pageCount_; }
    // The options read at creation.
    const ExcelOptions& options() const { return options_; }
    bool mergesIntoOneSheet() const { return options_.mergeIntoOneSheet; }

    // Rebuilds the relationships: worksheets 1 to sheetCount, then theme, styles and
    // shared strings.
    void buildRelationships();

    // --- Pages (any worker thread) ---
    // Writes a page as its own sheet now: its worksheet part, or its CSV file. A failure
    // is recorded (the conversion then fails at the finish step) and false returned.
    bool writePage(KSExcelPage* page);
    // Under the document's lock: when merging, keeps the page (retained) under
    // "Page_<pageIndex>" until every earlier page is merged; otherwise counts it written.
    // Either way counts it converted.
    void addConvertedPage(KSExcelPage* page);
    // When merging, hands the parked pages that are next in page order to the merged-sheet
    // writer (by row or by column as the options say); then writes the pending shared
    // strings. False when merging failed (recorded; for example a merge by column past the
    // last column a sheet holds).
    bool mergeDocumentPageTempFileInOrderIfReady();
    // Keeps the largest page width and height seen.
    void notePageSize(float width, float height);
    // The counters and the largest page size, read under the lock.
    int32_t pagesConverted() const;
    int32_t pagesWritten() const;
    float largestPageWidth() const;
    float largestPageHeight() const;
    // Sets both page counters to 0.
    void resetPageCounters();

    // Style lookups used while a page is assembled (see KSExcelStyle).
    int32_t fontIndexForRun(KSExcelRunText* run);
    int32_t textCellStyle(KSExcelStringItem* item, const char* horizontal);

    // Finishes the output once. Workbook: writes the remaining parts, zips the work folder
    // into the output path and removes the work folder. CSV: writes the merged sheet when
    // merging and renames the work folder to the output path. Pages still parked because
    // an earlier page never arrived are merged in page order rather than dropped, and a
    // workbook sheet whose page never arrived is written empty, so the package stays
    // whole. True only when the complete result is at the output path; on failure (isOK()
    // false, errorMessage() naming the file) nothing is left at the output path and the
    // work folder is removed.
    bool packetZipFileIfNeed();
    // Gives up an unfinished result: removes the work folder this document created (never
    // anything it did not create). Safe to call more than once; after packetZipFileIfNeed
    // it does nothing.
    void discard();

private:
    void recordFailure(const std::string& message);
    bool finishWorkbook();
    bool finishCSV();
    void mergePendingPagesLocked(bool skipGaps);
    void moveMedia();
    void writeMissingSheets(std::string* error);

    KSRef<KSString> outputPath_;
    bool replacesExisting_ = false;
    std::string title_;
    // Guarded by lock_: the page number of each sheet, 0 where none is known.
    std::vector<int32_t> sheetPages_;
    std::string savedPath_;
    KSRef<KSString> workFolder_;
    KSRef<KSExcelSharedStrings> sharedStrings_;
    KSRef<KSExcelStyle> style_;
    KSRef<KSDictionary> pendingPages_;
    KSRef<KSArray> relationships_;
    KSRef<KSArray> media_;
    KSRef<KSArray> sheetRelationshipIds_;
    KSRef<KSExcelAIOSWriter> mergedSheetWriter_;
    ExcelOptions options_;
    int32_t sheetCount_ = 0;
    int32_t pageCount_ = 0;
    int32_t pagesConverted_ = 0;
    int32_t pagesWritten_ = 0;
    float largestPageWidth_ = 0;
    float largestPageHeight_ = 0;
    // True once the work folder was created by us: only then is it ours to remove.
    bool ownsWorkFolder_ = false;
    bool finished_ = false;
    bool mergeFailed_ = false;
    std::string error_;
    // Guards the pending pages, the counters, the largest page size, the merged sheet and
    // the recorded failure.
    mutable std::mutex lock_;
};
