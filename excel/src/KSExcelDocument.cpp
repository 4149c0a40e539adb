/*
 * Builds one spreadsheet result from converted pages: either an xlsx package zipped to the output
 * path, or a folder of text sheets (CSV by default) moved into place. The constructor makes a
 * private hidden work folder beside the output, and writePage puts each page's sheet there. When
 * pages merge into one sheet, addConvertedPage parks them instead and
 * mergeDocumentPageTempFileInOrderIfReady appends them in page order. packetZipFileIfNeed runs
 * once at the end: it merges any parked leftovers, writes the package parts or fills in missing
 * text sheets, and places the result. Threads share the error, counters, parked pages and page
 * sizes under lock_, and only the first failure is kept.
 */
#include "excel/KSExcelDocument.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSDictionary.h"
#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSString.h"
#include "KSSecureFile.h"
#include "analysis/KSExcelPage.h"
#include "excel/KSCSVWriter.h"
#include "excel/KSExcelAIOSWriter.h"
#include "excel/KSExcelAppPropertiesWriter.h"
#include "excel/KSExcelContentTypesWriter.h"
#include "excel/KSExcelCorePropertiesWriter.h"
#include "excel/KSExcelDocumentInfo.h"
#include "excel/KSExcelNamespaces.h"
#include "excel/KSExcelPackageRelsWriter.h"
#include "excel/KSExcelRelationships.h"
#include "excel/KSExcelSharedStrings.h"
#include "excel/KSExcelStyle.h"
#include "excel/KSExcelThemeWriter.h"
#include "excel/KSExcelWorkbookRelsWriter.h"
#include "excel/KSExcelWorkbookWriter.h"
#include "excel/KSWorksheetWriter.h"
#include "excel/KSZipPackager.h"

namespace
{
// Keys of pendingPages_ are this prefix followed by the page number, such as "Page_3";
// mergePendingPagesLocked reads the number back from just after it.
const char kPagePrefix[] = "Page_";

// Plain concatenation, so relative must start with "/", as every caller's does.
std::string pathIn(const KSString* folder, const char* relative)
{
    return folder->stdString() + relative;
}

// The work folder beside the output: "." and the output's file name.
KSString* workFolderFor(const KSString* outputPath)
{
    // For "out/report.xlsx" this gives "out/.report.xlsx"; for "report.xlsx" it gives
    // "./.report.xlsx".
    KSString* name = outputPath->lastPathComponent();
    // A bare file name lives in the current folder, not in the root folder.
    if (outputPath->indexOfCharacter('/') < 0) {
        return KSString::stringWithFormat("./.%s", name->cString());
    }
    KSString* folder = outputPath->stringByDeletingLastPathComponent();
    return KSString::stringWithFormat("%s/.%s", folder->cString(), name->cString());
}

// Creates the private work folder at `preferred`, or, when something already stands there
// (a user's own file or folder, or the leftovers of an interrupted run), at the same name
// with a random suffix. Nothing that already exists is ever removed or written into.
// Returns the folder created, or null with `error` set.
KSString* createWorkFolder(KSString* preferred, std::string* error)
{
    // The first attempt's message is not used: errno alone decides between a name already taken
    // and a real failure.
    std::string ignored;
    if (KSSecureFile::createPrivateFolder(preferred->cString(), &ignored)) {
        return preferred;
    }
    if (errno != EEXIST) {
        // The hidden work folder is ours: the user is told about the folder of the result.
        const std::string path = preferred->stdString();
        // The message names the folder that holds the work folder: "out/.report.xlsx" gives "out",
        // and "/.report.xlsx" gives "/".
        const size_t slash = path.rfind('/');
        const std::string folder =
            slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        *error = KSSecureFile::describe("write into the folder", folder.c_str(), errno);
        return nullptr;
    }
    struct stat existing;
    // At most 16 random names are tried, and only while something still stands at the preferred
    // name; lstat also counts a symbolic link there.
    for (int attempt = 0; attempt < 16 && ::lstat(preferred->cString(), &existing) == 0;
         ++attempt) {
        char suffix[9];
        randomText(suffix, 8);
        // The candidate is the preferred name with a dot and the random text appended.
        KSString* candidate = KSString::stringWithFormat("%s.%s", preferred->cString(), suffix);
        if (KSSecureFile::createPrivateFolder(candidate->cString(), error)) {
            // Earlier failed candidates may have left a message in error, so a success clears it.
            error->clear();
            return candidate;
        }
    }
    return nullptr;
}

// The process's file-creation mask, read without changing it (other threads may be
// creating files).
mode_t processUmask()
{
    // 022 is used when /proc/self/status cannot be read or has no Umask line.
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            unsigned int value;
            // The status file gives the mask in octal, hence %o.
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                break;
            }
        }
        std::fclose(status);
    }
    return mask;
}
} // namespace

KSExcelDocument::KSExcelDocument(KSString* outputPath, int32_t pageCount,
                                 const ExcelOptions& options)
    : options_(options)
{
    // Temporary strings made below are released when this scope ends; the ones kept are held
    // through KSRef.
    KSAutoReleasePoolScope pool;
    outputPath_ = ksMake<KSString>(outputPath);
    workFolder_ = KSRef<KSString>::retain(workFolderFor(outputPath_.get()));
    // There is one sheet per page unless merging, below, sets a single sheet.
    sheetCount_ = pageCount;
    pageCount_ = pageCount;
    pendingPages_ = ksMake<KSDictionary>();
    relationships_ = ksMake<KSArray>();
    media_ = ksMake<KSArray>();
    sheetRelationshipIds_ = ksMake<KSArray>();
    style_ = ksMake<KSExcelStyle>();
    style_->setOptions(options_);

    // The folder is created new and private; whatever already stands at its name is left
    // alone (it may be a user's own ".report.xlsx"), and another name is taken instead.
    if (outputPath_->length() == 0) {
        recordFailure("Could not write the result: no output path given");
    } else {
        std::string error;
        // On failure, workFolder_ keeps the preferred name but ownsWorkFolder_ stays false, which
        // makes writePage refuse pages and packetZipFileIfNeed fail.
        if (KSString* created = createWorkFolder(workFolder_.get(), &error)) {
            workFolder_ = KSRef<KSString>::retain(created);
            ownsWorkFolder_ = true;
        } else {
            recordFailure(error);
        }
    }
    sharedStrings_ = ksMake<KSExcelSharedStrings>(workFolder_.get());
    sharedStrings_->setFormatStyle(options_.formatStyle);

    KSString* sheetPath;
    if (isXlsx()) {
        sheetPath =
            KSString::stringWithFormat("%s/xl/worksheets/sheet1.xml", workFolder_->cString());
        if (ownsWorkFolder_) {
            // The xl folder must exist before the shared strings writer opens its file inside it,
            // and nothing is created in a folder this document did not make.
            createDirectories(pathIn(workFolder_.get(), "/xl").c_str());
            if (!sharedStrings_->openWriter()) {
                recordFailure("Could not write \"" +
                              pathIn(workFolder_.get(), "/xl/sharedStrings.xml") + "\"");
            }
        }
    } else {
        // Text results name their sheets "Sheet N.<extension>", so the first is "Sheet 1.csv" for
        // a CSV output.
        sheetPath = KSString::stringWithFormat("%s/Sheet 1.%s", workFolder_->cString(),
                                               textSheetFormat().extension);
    }
    if (options_.mergeIntoOneSheet) {
        sheetCount_ = 1;
        mergedSheetWriter_ = ksMake<KSExcelAIOSWriter>(sheetPath, options_.formatStyle);
    }
    // Runs after sheetCount_ is final, since it lists one worksheet relationship per sheet.
    buildRelationships();
}

KSExcelDocument::~KSExcelDocument() = default;

bool KSExcelDocument::isOK() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return error_.empty();
}

std::string KSExcelDocument::errorMessage() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return error_;
}

void KSExcelDocument::recordFailure(const std::string& message)
{
    std::lock_guard<std::mutex> guard(lock_);
    // Only the first failure is kept. An empty message becomes a generic one, so a failure is
    // recorded even without text.
    if (error_.empty()) {
        error_ = message.empty() ? std::string("Could not write the result") : message;
    }
}

namespace
{
// The text after the last "." of the path, in lower case ("" without one).
std::string lowerExtension(const KSString* path)
{
    // Uses the last dot anywhere, so "Report.XLSX" gives "xlsx" and "report" gives "".
    const int32_t dot = path->lastIndexOfCharacter('.');
    std::string extension = dot >= 0 ? std::string(path->cString() + dot + 1) : std::string();
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension;
}
} // namespace

bool KSExcelDocument::isXlsx() const
{
    // Any output not ending in .xlsx, in any letter case, takes the text-sheet path.
    return lowerExtension(outputPath_.get()) == "xlsx";
}

const KSTextSheetFormat& KSExcelDocument::textSheetFormat() const
{
    const KSTextSheetFormat* format =
        KSTextSheetFormat::forExtension(lowerExtension(outputPath_.get()));
    // An extension that no format claims falls back to CSV.
    return format ? *format : KSTextSheetFormat::csv();
}

void KSExcelDocument::setMedia(KSArray* media)
{
    // A null array becomes an empty one, so moveMedia always has a list to walk.
    media_ = media ? KSRef<KSArray>::retain(media) : ksMake<KSArray>();
}

void KSExcelDocument::buildRelationships()
{
    using namespace KSExcelNamespaces;
    // Cleared first, so rebuilding in finishWorkbook does not list any relationship twice.
    relationships_->removeAllObjects();
    // Sheets come first, as "worksheets/sheet1.xml" to "worksheets/sheetN.xml", followed by theme,
    // styles and shared strings; targets are relative to the xl folder.
    for (int32_t sheet = 1; sheet <= sheetCount_; ++sheet) {
        auto target =
            KSRef<KSString>::adopt(KSString::newWithFormat("worksheets/sheet%d.xml", sheet));
        relationships_->addObject(
            ksMake<KSExcelRelationships>(kWorksheetType, target->cString()).get());
    }
    relationships_->addObject(ksMake<KSExcelRelationships>(kThemeType, "theme/theme1.xml").get());
    relationships_->addObject(ksMake<KSExcelRelationships>(kStylesType, "styles.xml").get());
    relationships_->addObject(
        ksMake<KSExcelRelationships>(kSharedStringsType, "sharedStrings.xml").get());
}

bool KSExcelDocument::writePage(KSExcelPage* page)
{
    // Returns false without recording anything when there is no page or no work folder of this
    // document's own.
    if (!page || !ownsWorkFolder_) {
        return false;
    }
    bool ok;
    std::string error;
    if (isXlsx()) {
        int errorNumber = 0;
        // On failure, errorNumber carries the system's error code for the message below.
        ok = KSWorksheetWriter::writeSheetXML(page, options_.formatStyle, &errorNumber);
        if (!ok) {
            KSAutoReleasePoolScope pool;
            // Named for the user's result, with the system's reason (a full disk, ...).
            error = KSSecureFile::describe(
                "write the sheet of the page into",
                outputPath_->cString(),
                errorNumber);
        }
    } else {
        ok = KSCSVWriter::writeCSV(page, textSheetFormat(), &error);
    }
    if (!ok) {
        recordFailure(error);
    }
    return ok;
}

void KSExcelDocument::addConvertedPage(KSExcelPage* page)
{
    std::lock_guard<std::mutex> guard(lock_);
    // When merging, the page is parked until its turn, and pagesWritten_ then advances only as
    // pages are merged. Otherwise the page was already written as its own sheet and counts as
    // written now.
    if (options_.mergeIntoOneSheet) {
        // A null page is counted as converted but never parked, so the in-order merge stops at its
        // number until the final merge skips the gap.
        if (page) {
            auto key = KSRef<KSString>::adopt(
                KSString::newWithFormat("%s%d", kPagePrefix, page->pageIndex()));
            pendingPages_->setObject(page, key.get());
        }
    } else {
        pagesWritten_ += 1;
    }
    pagesConverted_ += 1;
}

void KSExcelDocument::mergePendingPagesLocked(bool skipGaps)
{
    // The pages' numbers, ascending, when gaps may be skipped; otherwise strictly the next.
    std::vector<int32_t> waiting;
    // Only the final merge lists the parked numbers; for keys "Page_5" and "Page_3" the order is
    // 3, 5.
    if (skipGaps) {
        for (int32_t i = 0; i < pendingPages_->count(); ++i) {
            const char* key = pendingPages_->keyAtIndex(i)->cString();
            // The number is read from just after the prefix, so "Page_12" gives 12.
            waiting.push_back(std::atoi(key + sizeof kPagePrefix - 1));
        }
        std::sort(waiting.begin(), waiting.end());
    }
    size_t next = 0;
    // Once a merge has failed, no page is merged again, in this call or any later one.
    while (!mergeFailed_) {
        int32_t number;
        if (skipGaps) {
            if (next == waiting.size()) {
                break;
            }
            number = waiting[next++];
        } else {
            if (pagesWritten_ >= pageCount_) {
                break;
            }
            // In order, the wanted page is always pagesWritten_ + 1. With 2 written and pages 3
            // and 5 parked, page 3 goes in, page 4 is missing, and the loop stops with 5 still
            // parked.
            number = pagesWritten_ + 1;
        }
        auto key = KSRef<KSString>::adopt(KSString::newWithFormat("%s%d", kPagePrefix, number));
        auto page = KSRef<KSExcelPage>::retain(
            static_cast<KSExcelPage*>(pendingPages_->objectForKey(key.get())));
        if (!page) {
            break;
        }
        std::string error;
        bool ok = options_.mergeByRow ? mergedSheetWriter_->addPageByRow(page.get(), &error)
                                      : mergedSheetWriter_->addPageByColumn(page.get(), &error);
        if (!ok) {
            // Later pages cannot go in either: the job fails with this message.
            mergeFailed_ = true;
            // The caller already holds lock_, so the error is set directly; recordFailure would
            // try to lock it again.
            if (error_.empty()) {
                error_ = error;
            }
            break;
        }
        // The page is removed and counted only after it went in, so a failed page stays parked.
        pendingPages_->removeObjectForKey(key.get());
        pagesWritten_ += 1;
    }
}

bool KSExcelDocument::mergeDocumentPageTempFileInOrderIfReady()
{
    bool ok = true;
    if (options_.mergeIntoOneSheet && mergedSheetWriter_) {
        // Merging touches the parked pages and counters, which other threads change under lock_.
        std::lock_guard<std::mutex> guard(lock_);
        mergePendingPagesLocked(false);
        ok = !mergeFailed_;
    }
    // The shared strings are flushed on every call, whether merging or not.
    sharedStrings_->flush();
    return ok;
}

void KSExcelDocument::notePageNumber(int32_t sheet, int32_t pageNumber)
{
    // Sheets are numbered from 1, and lower numbers are ignored.
    if (sheet < 1) {
        return;
    }
    std::lock_guard<std::mutex> guard(lock_);
    // The list grows to the sheet's number, and sheets never noted keep 0 as their page number.
    if (sheetPages_.size() < size_t(sheet)) {
        sheetPages_.resize(size_t(sheet), 0);
    }
    sheetPages_[size_t(sheet) - 1] = pageNumber;
}

void KSExcelDocument::notePageSize(float width, float height)
{
    std::lock_guard<std::mutex> guard(lock_);
    // Keeps the largest width and the largest height seen over all pages, each on its own.
    largestPageWidth_ = std::max(largestPageWidth_, width);
    largestPageHeight_ = std::max(largestPageHeight_, height);
}

int32_t KSExcelDocument::pagesConverted() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return pagesConverted_;
}

int32_t KSExcelDocument::pagesWritten() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return pagesWritten_;
}

float KSExcelDocument::largestPageWidth() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return largestPageWidth_;
}

float KSExcelDocument::largestPageHeight() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return largestPageHeight_;
}

void KSExcelDocument::resetPageCounters()
{
    std::lock_guard<std::mutex> guard(lock_);
    // Only the counters go back to 0; parked pages and noted page numbers stay.
    pagesConverted_ = 0;
    pagesWritten_ = 0;
}

int32_t KSExcelDocument::fontIndexForRun(KSExcelRunText* run)
{
    return style_->fontIndexForRun(run);
}

int32_t KSExcelDocument::textCellStyle(KSExcelStringItem* item, const char* horizontal)
{
    return style_->textCellStyle(item, horizontal);
}

void KSExcelDocument::moveMedia()
{
    // Each media file moves from its SourcePath into xl/media, under the file name of its
    // DestPath.
    std::string folder = pathIn(workFolder_.get(), "/xl/media");
    if (!ensureDirectory(folder.c_str())) {
        recordFailure("Could not create the folder \"" + folder + "\"");
        return;
    }
    for (int32_t i = 0; i < media_->count(); ++i) {
        auto* entry = static_cast<KSDictionary*>(media_->objectAtIndex(i));
        auto* source = static_cast<KSString*>(entry->objectForKey("SourcePath"));
        auto* dest = static_cast<KSString*>(entry->objectForKey("DestPath"));
        // Entries lacking either path are skipped without recording a failure.
        if (!source || !dest) {
            continue;
        }
        // Only the last component of DestPath counts, so "a/image1.png" lands as
        // xl/media/image1.png.
        std::string target = folder + "/" + dest->lastPathComponent()->stdString();
        std::string error;
        // A failed move is recorded, and the remaining files are still moved.
        if (!KSSecureFile::renamePath(source->cString(), target.c_str(), &error)) {
            recordFailure(error);
        }
    }
}

void KSExcelDocument::writeMissingSheets(std::string* error)
{
    // The package lists sheets 1 to sheetCount; a sheet whose page never arrived (it
    // failed to convert) would leave a listed part missing, which spreadsheet programs
    // treat as a damaged file. It gets an empty sheet instead.
    for (int32_t sheet = 1; sheet <= sheetCount_; ++sheet) {
        KSString* path = KSString::stringWithFormat("%s/xl/worksheets/sheet%d.xml",
                                                    workFolder_->cString(), sheet);
        if (fileExists(path)) {
            continue;
        }
        // An empty page for this sheet number, written into the work folder; only the first
        // failure's message is kept.
        auto page = ksMake<KSExcelPage>(sheet, workFolder_.get());
        if (!KSWorksheetWriter::writeSheetXML(page.get(), options_.formatStyle) &&
            error->empty()) {
            *error = "Could not write \"" + path->stdString() + "\"";
        }
    }
}

bool KSExcelDocument::finishWorkbook()
{
    KSString* folder = workFolder_.get();
    std::string error;
    // A copy of the shared info, so the title and sheet names set here stay with this document.
    KSExcelDocumentInfo info = KSExcelDocumentInfo::current();
    info.title = title_;
    // Sheet names from page numbers are used only when each page has its own sheet; a merged
    // result gets none.
    if (!mergedSheetWriter_) {
        std::lock_guard<std::mutex> guard(lock_);
        for (int32_t page : sheetPages_) {
            // Page 7 gives "Page 7"; a sheet with no noted page gets an empty name, the case
            // sheetNameIn fills with "Sheet N".
            info.sheetNames.push_back(page > 0 ? "Page " + std::to_string(page) : std::string());
        }
    }
    // All the writers take the same error string, and the checks below set it only while it is
    // still empty.
    KSExcelPackageRelsWriter::writeToFolder(folder, &error);
    KSExcelContentTypesWriter::writeToFolder(folder, sheetCount_, &error);
    KSExcelAppPropertiesWriter::writeToFolder(folder, sheetCount_, info, &error);
    KSExcelCorePropertiesWriter::writeToFolder(folder, info, std::time(nullptr), &error);
    // Rebuilt from sheetCount_ just before the rels writer lists the relationships.
    buildRelationships();
    KSExcelWorkbookRelsWriter::writeToFolder(folder, relationships_.get(),
                                             sheetRelationshipIds_.get(), &error);
    moveMedia();
    // The xl folder is made here in case nothing has created it yet, before the shared strings and
    // styles are written into it.
    ensureDirectory(pathIn(folder, "/xl").c_str());
    if (!sharedStrings_->endDocument() && error.empty()) {
        error = "Could not write \"" + pathIn(folder, "/xl/sharedStrings.xml") + "\"";
    }
    if (!style_->writeToFolder(folder) && error.empty()) {
        error = "Could not write \"" + pathIn(folder, "/xl/styles.xml") + "\"";
    }
    KSExcelThemeWriter::writeToFolder(folder, nullptr, &error);
    // Runs after the rels writer; both are given sheetRelationshipIds_.
    KSExcelWorkbookWriter::writeToFolder(folder, sheetRelationshipIds_.get(), &error,
                                         info.sheetNames);
    if (mergedSheetWriter_) {
        mergedSheetWriter_->writeSheetXML(&error);
    } else {
        // Without a merged sheet, each sheet that never arrived is written empty.
        writeMissingSheets(&error);
    }
    // The temporary media folder is removed before zipping, so it does not go into the archive.
    removePath(pathIn(folder, "/tempMedia").c_str());
    if (!error.empty()) {
        recordFailure(error);
    }
    // Also stops on failures recorded earlier by pages, merging or media moves.
    if (!isOK()) {
        return false;
    }
    // The whole work folder becomes the archive at the output path, and savedPath_ receives where
    // it was saved.
    if (!KSZipPackager::zipFolder(folder->cString(), outputPath_->cString(), replacesExisting_,
                                  &savedPath_, &error)) {
        recordFailure(error);
        return false;
    }
    return true;
}

bool KSExcelDocument::finishCSV()
{
    KSString* folder = workFolder_.get();
    std::string error;
    // A merged result is written as one text sheet.
    if (mergedSheetWriter_ && !mergedSheetWriter_->writeCSV(&error)) {
        recordFailure(error);
    }
    if (!mergedSheetWriter_) {
        // A page that failed still has its sheet, empty, so the sheets keep the pages' order.
        for (int32_t sheet = 1; sheet <= sheetCount_ && isOK(); ++sheet) {
            auto page = ksMake<KSExcelPage>(sheet, folder);
            const std::string path = folder->stdString() + "/Sheet " + std::to_string(sheet) +
                                     "." + textSheetFormat().extension;
            if (!fileExists(path.c_str()) &&
                !KSCSVWriter::writeCSV(page.get(), textSheetFormat(), &error)) {
                recordFailure(error);
            }
        }
    }
    removePath(pathIn(folder, "/tempMedia").c_str());
    // Nothing is placed once any failure is recorded. Otherwise, with a umask of 022, the folder
    // gets 0755 below.
    if (!isOK()) {
        return false;
    }
    // The folder was private while it was built; the result gets the permissions of any
    // folder the user creates.
    ::chmod(folder->cString(), 0777 & ~processUmask());
    // The folder was built under its hidden name; only the complete result gets the
    // output's name.
    if (!KSSecureFile::placeResult(folder->cString(), outputPath_->cString(), replacesExisting_,
                                   &savedPath_, &error)) {
        recordFailure(error);
        return false;
    }
    // The folder is now the result, so packetZipFileIfNeed must not remove it.
    ownsWorkFolder_ = false;
    return true;
}

void KSExcelDocument::discard()
{
    // Only a folder this document created is removed, and finished_ then makes a later
    // packetZipFileIfNeed return false.
    if (ownsWorkFolder_) {
        removePath(workFolder_->cString());
        ownsWorkFolder_ = false;
    }
    finished_ = true;
}

bool KSExcelDocument::packetZipFileIfNeed()
{
    // Runs at most once; a second call, or one after discard, returns false without recording a
    // failure.
    if (finished_) {
        return false;
    }
    finished_ = true;
    // Without its own work folder, no result can be built.
    if (!ownsWorkFolder_) {
        recordFailure("Could not write \"" + outputPath_->stdString() + "\"");
        return false;
    }
    KSAutoReleasePoolScope pool;
    if (!ensureDirectory(workFolder_.get())) {
        recordFailure("Could not create the folder \"" + workFolder_->stdString() + "\"");
    }
    if (mergedSheetWriter_) {
        // Pages still parked here wait for a page that never came (it failed); they go in
        // in page order instead of being lost.
        std::lock_guard<std::mutex> guard(lock_);
        // Pages still parked go in ascending order, skipping numbers that never arrived.
        mergePendingPagesLocked(true);
    }
    bool ok = isXlsx() ? finishWorkbook() : finishCSV();
    // After a workbook the folder is still owned and is removed. After a CSV success, ownership
    // was already given up, so the placed result stays.
    if (ownsWorkFolder_) {
        // Never leaves a half-built result behind: the workbook's parts are in the archive
        // by now, and a failed CSV result must not appear at all.
        removePath(workFolder_->cString());
        ownsWorkFolder_ = false;
    }
    // Also false when an earlier failure was recorded.
    return ok && isOK();
}
