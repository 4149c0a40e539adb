/*
 * Drives a conversion run over the file queue, handing one item at a time to the multithreaded
 * converter, starting at the first row. From the converter's reports it updates each row's
 * progress, result and output path, then starts the next row or ends the run. Reports arrive on
 * worker threads: they read the current job's item and path under jobLock_ and post the work to
 * the UI thread through postToUi, whose weak pointer to alive_ drops tasks once this object is
 * gone. The flags converting_, canceling_ and closePending_ carry the stop and close questions
 * across a run, and runFailures_ gathers what the end-of-run summary shows.
 */
#include "app/ConversionProgress.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSNumber.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "KSFoundation/KSUnicode.h"
#include "app/AppPaths.h"
#include "app/ConversionSettings.h"
#include "app/PageRange.h"
#include "app/UiDispatcher.h"
#include "app/UserInterface.h"
#include "engine/ConversionOptions.h"
#include "engine/KSExcelPDFExporter.h"
#include "engine/KSPDFConverterMultiThread.h"

namespace
{
const char kMessageChooseFolder[] = "Do you want to choose another output folder?";
const char kMessageCancelRun[] = "A file is being converted. If you stop now, the file being "
                                 "converted is not written and the files after it are not "
                                 "converted.";
const char kMessageCloseRun[] = "A file is being converted. If you close Tablewright now, the "
                                "conversion stops: the file being converted is not written "
                                "and the files after it are not converted.";
const char kTitleWarning[] = "Warning";
const char kFailureFallback[] = "The conversion failed.";

// Strips leading and trailing white space and lowercases byte by byte, so "  Converting " gives
// "converting". Status texts are matched through it.
std::string lowercaseTrimmed(const std::string& text)
{
    std::string out;
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) {
        ++first;
    }
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) {
        --last;
    }
    for (size_t i = first; i < last; ++i) {
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    }
    return out;
}

// Creates `folder` with its parents. Empty when it exists as a folder afterwards; otherwise
// why not, as a sentence.
std::string createOutputFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    // Every file-system call takes an error_code, so none throws; a failed check simply reads as
    // false.
    if (folder.empty()) {
        return "No output folder is chosen.";
    }
    std::error_code error;
    const fs::path path(folder);
    if (fs::is_directory(path, error)) {
        return std::string();
    }
    if (fs::exists(path, error)) {
        return "\"" + folder + "\" is a file, not a folder.";
    }
    fs::create_directories(path, error);
    if (error) {
        return "Tablewright cannot create the output folder \"" + folder +
               "\": " + error.message() + ".";
    }
    // Checked once more after creation, so the result rests on what is actually there and not only
    // on the absence of an error.
    if (!fs::is_directory(path, error)) {
        return "Tablewright cannot create the output folder \"" + folder + "\".";
    }
    return std::string();
}
} // namespace

// What one job needs kept alive until its end report: the converter holds pointers to the
// exporter and the options while the job runs.
struct ConversionProgress::Job
{
    // Identity of the queue item; applyEnd compares it with the reported item before dropping the
    // job.
    QueueItemId item = 0;
    std::unique_ptr<ConversionOptions> options;
    std::unique_ptr<KSExcelPDFExporter> exporter;
};

ConversionProgress::ConversionProgress(UserInterface& ui, UiDispatcher& dispatcher,
                                       AppSettings settings, ProfileStore profile,
                                       QueueListener* listener)
    : ui_(ui), dispatcher_(dispatcher), settings_(std::move(settings)), listener_(listener),
      queue_(ui, std::move(profile), listener), alive_(std::make_shared<int>(0)), aliveWeak_(alive_)
{
    // A first start: the thread count follows the processor from now on, until the user
    // chooses one.
    bool exists = false;
    if (!settings_.filePath().empty() && !fileExists(settings_.filePath().c_str(), &exists)) {
        Preferences first;
        first.threadMaxIndex = kAutomaticThreads;
        settings_.savePreferences(first);
    }
    // Read once here, while the other preferences are read again for each job, so changes to those
    // apply from the next item on.
    openFileAfterConversion_ = settings_.loadPreferences().openFileAfterConversion;
    converter_ = std::make_unique<KSPDFConverterMultiThread>(this);
}

ConversionProgress::~ConversionProgress()
{
    // Joins the converter's threads while everything their reports touch still exists.
    converter_.reset();
    // With alive_ gone, every task posted earlier and still waiting in the dispatcher finds its
    // weak pointer expired and does nothing.
    alive_.reset();
    queue_.setRunningItem(0);
}

template <class Task> void ConversionProgress::postToUi(Task task)
{
    // Only a weak copy travels with the task, so a pending task never keeps alive_ alive, and
    // `this` is used only when lock() succeeds.
    std::weak_ptr<int> alive = aliveWeak_;
    dispatcher_.post([alive, task = std::move(task)]() {
        if (alive.lock()) {
            task();
        }
    });
}

QueueItemId ConversionProgress::currentJobItem() const
{
    // Worker threads read the job's item through here while the UI thread replaces it, hence the
    // lock.
    std::lock_guard<std::mutex> guard(jobLock_);
    return jobItem_;
}

// --- Runs -------------------------------------------------------------------------------

bool ConversionProgress::startConversion(const std::string& outputFolder)
{
    if (converting_) {
        return false;
    }
    // A run always converts the whole queue again, items that succeeded before included.
    queue_.resetForRun();
    outputFolder_ = outputFolder;
    const std::string problem = createOutputFolder(outputFolder_);
    if (!problem.empty()) {
        const MessageAnswer answer =
            ui_.showMessage(problem + "\n\n" + kMessageChooseFolder, kTitleWarning,
                            MessageIcon::Warning, MessageButtons::OkCancel);
        // Only an OK answer asks the listener for another folder; either way, this press starts
        // nothing.
        if (answer == MessageAnswer::Ok && listener_) {
            listener_->chooseOutputFolder();
        }
        return false;
    }
    // Checked after the folder, so an empty queue still gets its output folder created.
    if (queue_.isEmpty()) {
        return false;
    }
    // From here the run owns the button: it stays Cancel until endRun turns it back into Convert.
    converting_ = true;
    canceling_ = false;
    closePending_ = false;
    lastJobSucceeded_ = false;
    runFailures_.clear();
    setConvertButton(ConvertButtonState::Cancel);
    if (_doConvertPDFItem(0)) {
        return true;
    }
    // The first row could not start, for example because its page range does not parse. endRun
    // puts the button back and clears converting_.
    endRun();
    return false;
}

bool ConversionProgress::_doConvertPDFItem(int32_t row)
{
    // A busy converter refuses a second job, so at most one item runs at a time.
    if (row < 0 || row >= queue_.count() || converter_->isConverting()) {
        return false;
    }
    KSAutoReleasePoolScope pool;
    const QueueItem item = queue_.itemAt(row);
    const int32_t pageCount = item.pageCountValue();

    std::vector<int32_t> pages;
    // A range that does not fit the document's page count stops the run at this row. The row is
    // selected with the focus, the problem is explained, and the caller ends the run.
    if (parsePageRange(item.pageRange, pageCount, pages) != PageRangeAccepted) {
        queue_.setSelectedRow(row, true);
        ui_.showMessage(pageRangeMessage(item.fileName, item.pageRange, pageCount),
                        kApplicationName, MessageIcon::Error, MessageButtons::Ok);
        return false;
    }
    auto pageList = ksMake<KSArray>();
    for (int32_t page : pages) {
        pageList->addObject(ksMake<KSNumber>(page).get());
    }

    // An empty path means no output name could be made, and the row is not started.
    const std::string outputPath = outputPathFor(item.fileSrc, outputFolder_, item.format);
    if (outputPath.empty()) {
        return false;
    }

    auto job = std::make_unique<Job>();
    job->item = item.id;
    const Preferences preferences = settings_.loadPreferences();
    job->options =
        std::make_unique<ConversionOptions>(conversionOptionsFromPreferences(preferences));
    // Inside the class this name resolves to ConversionProgress::threadCountForIndex. That version
    // turns an out-of-range index into the automatic count instead of the 0 the settings' version
    // gives.
    job->options->threadCount = threadCountForIndex(preferences.threadMaxIndex);
    const ExcelSettings excelSettings = settings_.loadExcelSettings();
    job->options->excelOptions = excelOptionsFromSettings(excelSettings);
    job->exporter = std::make_unique<KSExcelPDFExporter>();
    job->exporter->setOptions(job->options.get());

    // The converter keeps the source path in a fixed buffer, cut to its size; the reports
    // find their item by the job's identity instead, so a longer path loses nothing.
    {
        std::u16string wide;
        utf8ToUTF16(item.fileSrc.data(), static_cast<int32_t>(item.fileSrc.size()), wide);
        // One unit is kept for the terminator: with room R, a longer path copies R units and the
        // terminator lands at index R.
        const size_t room = KSPDFConverterMultiThread::kSourcePathTextLength - 1;
        const size_t length = std::min(wide.size(), room);
        std::copy(wide.begin(), wide.begin() + static_cast<std::ptrdiff_t>(length),
                  converter_->sourcePathText());
        converter_->sourcePathText()[length] = u'\0';
        converter_->setRow(row);
    }

    {
        // Published before startConversionJob, so the first report from a worker already finds
        // this item and path.
        std::lock_guard<std::mutex> guard(jobLock_);
        jobItem_ = item.id;
        jobOutputPath_ = outputPath;
    }
    // The job moves into job_ before the converter starts, because the converter keeps pointers to
    // its exporter and options until applyEnd drops it.
    job_ = std::move(job);
    queue_.setRunningItem(item.id);

    auto source = ksMake<KSString>(item.fileSrc.c_str(), static_cast<int32_t>(item.fileSrc.size()));
    std::string secret = queue_.passwordOfItem(item.id);
    KSRef<KSString> password;
    if (!secret.empty()) {
        password = ksMake<KSString>(secret.c_str(), static_cast<int32_t>(secret.size()));
        // The plain copy is overwritten once the converter's string has been made from it.
        std::fill(secret.begin(), secret.end(), '\0');
    }
    auto extension =
        ksMake<KSString>(item.format.c_str(), static_cast<int32_t>(item.format.size()));
    auto output = ksMake<KSString>(outputPath.c_str(), static_cast<int32_t>(outputPath.size()));
    converter_->startConversionJob(job_->exporter.get(), source.get(), password.get(),
                                   pageList.get(), extension.get(), output.get(),
                                   job_->options.get());
    return true;
}

bool ConversionProgress::cancelConversion()
{
    if (!converting_) {
        return true;
    }
    // Each call passes the stop request on, even a repeated one; only the first call marks the row
    // and disables the button.
    converter_->stopConversionIfNeed();
    if (canceling_) {
        return false;
    }
    canceling_ = true;
    const int32_t row = queue_.rowOfItem(currentJobItem());
    if (row >= 0) {
        queue_.setItemState(row, "10%", QueueItem::kStatusCanceling);
    }
    setConvertButton(ConvertButtonState::CancelDisabled);
    // False means the run is still going; it ends through applyEnd once the converter reports the
    // job's end.
    return false;
}

ConversionProgress::QuestionText ConversionProgress::questionText(StopQuestion question)
{
    // Each answer gives the message, the title, and the labels of the stopping and the keeping
    // button.
    if (question == StopQuestion::CancelRun) {
        return {std::string(kMessageCancelRun) + "\n\nDo you want to stop converting?",
                kTitleWarning, "Stop converting", "Keep converting"};
    }
    return {std::string(kMessageCloseRun) + "\n\nDo you want to stop converting and close?",
            kTitleWarning, "Stop and close", "Keep converting"};
}

ConversionProgress::ConvertPress
ConversionProgress::convertButtonPressed(const std::string& outputFolder)
{
    if (!converting_) {
        return startConversion(outputFolder) ? ConvertPress::Started : ConvertPress::NotStarted;
    }
    // During a run the press only warns; stopping goes through answerStopQuestion.
    ui_.beep(BeepKind::Warning);
    return ConvertPress::AskToStop;
}

ConversionProgress::CloseAnswer ConversionProgress::requestClose()
{
    // A second close, while a close is already waiting for the run's end, goes through at once.
    if (!converting_ || closePending_) {
        return CloseAnswer::CloseNow;
    }
    ui_.beep(BeepKind::Warning);
    return CloseAnswer::AskFirst;
}

ConversionProgress::CloseAnswer ConversionProgress::answerStopQuestion(StopQuestion question,
                                                                       bool stop)
{
    if (question == StopQuestion::CancelRun) {
        // The run may have ended while the question was open: then there is nothing to stop.
        if (stop && converting_) {
            cancelConversion();
        }
        return CloseAnswer::Stay;
    }
    if (!stop) {
        return CloseAnswer::Stay;
    }
    // Nothing runs, or the user has already chosen to close, so the window may go now.
    if (!converting_ || closePending_) {
        return CloseAnswer::CloseNow;
    }
    cancelConversion();
    if (!converting_) {
        return CloseAnswer::CloseNow;
    }
    // The run's end closes the window: endRun sees closePending_ and calls closeWindow instead of
    // showing the summary.
    closePending_ = true;
    if (listener_) {
        listener_->closePending();
    }
    return CloseAnswer::CloseWhenRunEnds;
}

int32_t ConversionProgress::automaticThreadCount()
{
    // hardware_concurrency may report 0 when it cannot tell. The clamp turns that into 1 and caps
    // large counts at kMaxThreadCount.
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int32_t>(
        std::clamp<unsigned>(cores, 1u, KSPDFConverterMultiThread::kMaxThreadCount));
}

int32_t ConversionProgress::threadCountForIndex(int32_t index)
{
    // Index 0 means one thread and index 3 means four. Any index outside 0 to kMaxThreadCount - 1
    // falls back to the processor's count.
    if (index >= 0 && index < KSPDFConverterMultiThread::kMaxThreadCount) {
        return index + 1;
    }
    return automaticThreadCount();
}

std::string
ConversionProgress::failureSummary(const std::vector<std::pair<std::string, std::string>>& failures)
{
    // With two failures the text is "2 files could not be converted:", then a blank line, then one
    // "name: reason" line per file.
    std::string text = failures.size() == 1
                           ? std::string("1 file could not be converted:\n")
                           : std::to_string(failures.size()) + " files could not be converted:\n";
    for (const auto& failure : failures) {
        text += "\n" + failure.first + ": " + failure.second;
    }
    return text;
}

void ConversionProgress::endRun()
{
    // converting_ is cleared first, so a report or question handled while the message below waits
    // sees no run.
    converting_ = false;
    queue_.setRunningItem(0);
    setConvertButton(ConvertButtonState::Convert);
    // Only the last job's result decides the beep, not the outcome of the run as a whole.
    if (lastJobSucceeded_) {
        ui_.beep(BeepKind::Information);
    }
    // A pending close skips the summary; runFailures_ is left for the next startConversion to
    // clear.
    if (closePending_) {
        closePending_ = false;
        if (listener_) {
            listener_->closeWindow();
        }
        return;
    }
    if (!runFailures_.empty()) {
        // The message waits for the user: a new run may start meanwhile.
        const std::string summary = failureSummary(runFailures_);
        runFailures_.clear();
        ui_.showMessage(summary, kApplicationName, MessageIcon::Warning, MessageButtons::Ok);
    }
}

void ConversionProgress::setConvertButton(ConvertButtonState state)
{
    if (listener_) {
        listener_->convertButtonChanged(state);
    }
}

// --- Status icon and animation -----------------------------------------------------------

ConversionProgress::StatusIcon ConversionProgress::statusIconFor(const std::string& status)
{
    // The order of the tests decides mixed texts. "success" wins over "failed", any status with
    // "ready" or "cancel" gets the waiting icon, and every other text animates.
    const std::string text = lowercaseTrimmed(status);
    if (text.find("success") != std::string::npos) {
        return StatusIcon::Success;
    }
    if (text.find("failed") != std::string::npos) {
        return StatusIcon::Failure;
    }
    if (text.find("ready") != std::string::npos || text.find("cancel") != std::string::npos) {
        return StatusIcon::Waiting;
    }
    return StatusIcon::Animation;
}

std::vector<int32_t> ConversionProgress::tickAnimation()
{
    std::vector<int32_t> rows;
    if (!isAnimating()) {
        return rows;
    }
    ++animationTicks_;
    // The frame cycles from 0 to 5, one step per tick. Only rows whose status contains
    // "converting" are returned for redrawing.
    animationFrame_ = animationTicks_ % 6;
    for (int32_t row = 0; row < queue_.count(); ++row) {
        if (lowercaseTrimmed(queue_.itemAt(row).status).find("converting") != std::string::npos) {
            rows.push_back(row);
        }
    }
    return rows;
}

// --- Progress texts ----------------------------------------------------------------------

std::string ConversionProgress::indicatorText(int32_t done, int32_t total)
{
    // A total under 1 counts as 1. For example, 5 of 8 gives 62.5, rounded to "63%", and 0 of 10
    // gives 0, raised to "1%" so a started job never shows zero.
    const float percent =
        static_cast<float>(done) / static_cast<float>(std::max(total, 1)) * 100.0f;
    const float limited = std::min(std::max(percent, 1.0f), 100.0f);
    return std::to_string(static_cast<int32_t>(std::floor(limited + 0.5f))) + "%";
}

const char* ConversionProgress::progressStatus(int32_t done, int32_t total, bool success)
{
    // Uses the same floor of 1 as the percentage: 3 of 3 ends the converting state, and then
    // `success` picks completed or failed.
    if (done < std::max(total, 1)) {
        return QueueItem::kStatusConverting;
    }
    return success ? QueueItem::kStatusCompleted : QueueItem::kStatusFailed;
}

void ConversionProgress::applyProgressReport(const ProgressReport& report)
{
    // The row may have gone or moved since the report was posted, so it is found again by the
    // item's identity.
    const int32_t row = queue_.rowOfItem(report.item);
    if (row < 0) {
        return;
    }
    queue_.setItemState(row, indicatorText(report.done, report.total),
                        progressStatus(report.done, report.total, report.success));
}

std::string ConversionProgress::outputPathFor(const std::string& sourcePath,
                                              const std::string& folder, const std::string& format)
{
    if (sourcePath.empty() || folder.empty() || format.empty()) {
        return std::string();
    }
    KSAutoReleasePoolScope pool;
    auto source = ksMake<KSString>(sourcePath.c_str(), static_cast<int32_t>(sourcePath.size()));
    // Example: "/in/report.pdf" into "/out" as "xlsx" gives "/out/report.xlsx" before
    // uniqueOutputPath chooses the final name.
    KSString* base = source->lastPathComponent()->stringByDeletingPathExtension();
    if (base->length() > kMaxOutputBaseBytes) {
        // A long base is cut to the prefix whose length utf8CompletePrefixLength picks within
        // kMaxOutputBaseBytes.
        base = base->prefixBytes(utf8CompletePrefixLength(base->cString(), kMaxOutputBaseBytes));
    }
    auto outputFolder = ksMake<KSString>(folder.c_str(), static_cast<int32_t>(folder.size()));
    KSString* path = outputFolder->stringByAppendingPathComponent(
        base->stringByAppendingPathExtension(format.c_str()));
    KSString* unique = uniqueOutputPath(path);
    return unique ? unique->stdString() : std::string();
}

// --- Converter reports -------------------------------------------------------------------

void ConversionProgress::didBeginConversion(KSPDFConverterMultiThread*, int32_t, KSString*)
{
    // Only the item's identity is carried over to the UI thread.
    const QueueItemId item = currentJobItem();
    postToUi([this, item] { applyBegin(item); });
}

void ConversionProgress::didConvertPage(KSPDFConverterMultiThread*, int32_t writtenPages,
                                        int32_t pageTotal, bool success, KSString*)
{
    // On a worker thread: only the report leaves here; the queue is read on its own thread.
    ProgressReport report;
    report.item = currentJobItem();
    report.done = writtenPages;
    report.total = std::max(pageTotal, 1);
    report.success = success;
    postToUi([this, report] { applyProgressReport(report); });
}

void ConversionProgress::willSaveDocument(KSPDFConverterMultiThread*)
{
    QueueItemId item;
    std::string outputPath;
    {
        // The item and the planned output path are read under one lock, so they belong to the same
        // job.
        std::lock_guard<std::mutex> guard(jobLock_);
        item = jobItem_;
        outputPath = jobOutputPath_;
    }
    postToUi([this, item, outputPath] { applySaving(item, outputPath); });
}

namespace
{
// Before the pages a written result lacks.
const std::string kPagesMissing = "Written with empty sheets for pages it lacks: ";
} // namespace

void ConversionProgress::didEndConversion(KSPDFConverterMultiThread*, bool success,
                                          KSString* message)
{
    QueueItemId item;
    std::string outputPath;
    {
        std::lock_guard<std::mutex> guard(jobLock_);
        item = jobItem_;
        outputPath = jobOutputPath_;
    }
    // Copied into a std::string here, so the posted task carries its own text.
    std::string reason = message ? message->stdString() : std::string();
    postToUi(
        [this, item, success, outputPath, reason] { applyEnd(item, success, outputPath, reason); });
}

void ConversionProgress::applyBegin(QueueItemId item)
{
    const int32_t row = queue_.rowOfItem(item);
    if (row >= 0) {
        queue_.setItemState(row, "1%", QueueItem::kStatusConverting);
    }
}

void ConversionProgress::applySaving(QueueItemId item, const std::string& outputPath)
{
    const int32_t row = queue_.rowOfItem(item);
    if (row < 0) {
        return;
    }
    queue_.setItemState(row, "99%", QueueItem::kStatusSaving);
    // This is the planned path; applyEnd may replace it with the name the exporter actually saved
    // under.
    queue_.setItemOutputPath(row, outputPath);
}

void ConversionProgress::applyEnd(QueueItemId item, bool success, const std::string& outputPath,
                                  const std::string& message)
{
    // The converter is idle: nothing reads the job's exporter or options any more. The
    // result may have taken another free name as it moved into place.
    std::string savedPath = outputPath;
    // A job whose item does not match the report is left in place.
    if (job_ && job_->item == item) {
        if (job_->exporter && !job_->exporter->savedPath().empty()) {
            savedPath = job_->exporter->savedPath();
        }
        job_.reset();
    }
    {
        // No job runs until the next one starts: a cancel in between marks no item.
        std::lock_guard<std::mutex> guard(jobLock_);
        jobItem_ = 0;
        jobOutputPath_.clear();
    }
    lastJobSucceeded_ = success;
    int32_t row = queue_.rowOfItem(item);
    if (row >= 0) {
        if (success) {
            queue_.setItemState(row, "100%", QueueItem::kStatusSuccess);
            if (!savedPath.empty()) {
                queue_.setItemOutputPath(row, savedPath);
            }
            // Written, but pages that could not be read or converted are empty sheets: the
            // row and the run's summary say which.
            queue_.setItemFailure(row, message.empty() ? std::string() : kPagesMissing + message);
            if (!message.empty()) {
                runFailures_.emplace_back(queue_.itemAt(row).fileName, kPagesMissing + message);
            }
            // fileDes is the path just set above, which is the saved one when the exporter
            // reported it.
            if (openFileAfterConversion_) {
                ui_.openFile(queue_.itemAt(row).fileDes, false);
            }
        } else {
            const std::string reason = message.empty() ? kFailureFallback : message;
            queue_.setItemFailure(row, reason);
            queue_.setItemState(row, "0%", QueueItem::kStatusFailed);
            // A job the user cancelled is no failure to report.
            if (!canceling_) {
                runFailures_.emplace_back(queue_.itemAt(row).fileName, reason);
            }
        }
    }
    // Released before the next row starts, and that row then sets its own running item.
    queue_.setRunningItem(0);
    if (!converting_) {
        return;
    }
    // Opening the file may have run an event loop in which items were removed: find the row
    // again. The running item cannot be removed, so it is still there.
    row = queue_.rowOfItem(item);
    // The run moves on only when nothing was cancelled and a next row exists. A next row that
    // cannot start, such as one with a bad page range, ends the whole run here.
    if (!canceling_ && row >= 0 && row + 1 < queue_.count() && _doConvertPDFItem(row + 1)) {
        return;
    }
    endRun();
}
