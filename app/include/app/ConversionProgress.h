// ConversionProgress: the runs of the file queue and the converter's reports about them;
// the logic of the main window's status bar (CDlg_StatusBar_MultiThread), free of any window.
//
// It owns the file queue and the one multi-threaded converter, whose delegate it is. A run
// converts the queue from the first item to the last, one job per item:
//
//   ConversionProgress progress(ui, dispatcher, AppSettings(), ProfileStore(), &listener);
//   progress.queue().addFiles(paths);
//   progress.startConversion("/home/ann/Documents/Tablewright"); // first job starts
//   ...   // the dispatcher runs the reports: "Converting", "33%", "Saving", "Success", ...
//
// For each item it parses the page range, reads the preferences and the Excel settings,
// installs the Excel output settings, chooses a free output path ("name.xlsx", else
// "name (2).xlsx", ...) in the run's output folder and starts the job. The converter reports
// from its own threads; every report is posted to the user-interface thread through the
// UiDispatcher and applied there, to the item the job belongs to (found by its identity, not
// by its path), and the end report starts the next item's job from there too. Nothing here
// ever blocks a converter thread on the user-interface thread.
//
// Item texts through one job: "Ready!" 0% -> "Converting" 1% -> progress ("Converting" n%,
// at the last page "Completed" or "Failed" 100%) -> "Saving" 99% -> "Success" 100%; or, when
// the job fails or is cancelled, "Failed" 0% with the converter's reason as the item's
// failure (FileQueue::failureOfItem). A cancelled item shows "Canceling" 10% until its job
// ends. A run with failed files (cancelled ones aside) ends with one summary message that
// names each file and its reason.
//
// Every public call belongs to the user-interface thread, except the delegate's operations,
// which the converter calls. Not copyable.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/AppSettings.h"
#include "app/FileQueue.h"
#include "app/ProfileStore.h"
#include "app/ProgressReport.h"
#include "app/QueueListener.h"
#include "engine/KSPDFConverterMultiThreadDelegate.h"

class KSPDFConverterMultiThread;
class UiDispatcher;
class UserInterface;

class ConversionProgress : public KSPDFConverterMultiThreadDelegate
{
public:
    // The output base name is cut to this many bytes (at a character boundary), so that the
    // name with " (n)", the extension and the work folder's "." stays within the file
    // system's 255 bytes.
    static constexpr int32_t kMaxOutputBaseBytes = 200;

    // Creates the converter with this object as its delegate. Preferences and Excel settings
    // are read from `settings` at each job (and the open-after-conversion flag now); the
    // default format of new items from `profile`. `ui`, `dispatcher` and `listener` (may be
    // null) must outlive this object.
    ConversionProgress(UserInterface& ui, UiDispatcher& dispatcher, AppSettings settings,
                       ProfileStore profile, QueueListener* listener = nullptr);
    // Cancels a running job and waits for the converter's threads. Reports still waiting in
    // the dispatcher then do nothing.
    ~ConversionProgress() override;
    ConversionProgress(const ConversionProgress&) = delete;
    ConversionProgress& operator=(const ConversionProgress&) = delete;

    FileQueue& queue() { return queue_; }
    const FileQueue& queue() const { return queue_; }
    KSPDFConverterMultiThread& converter() { return *converter_; }

    // True from the start of a run until it ends.
    bool isConverting() const { return converting_; }
    // True once the user cancelled in this run; cleared when a new run starts.
    bool isCanceling() const { return canceling_; }
    // The output folder of the current (or last) run.
    const std::string& outputFolder() const { return outputFolder_; }

    // The preference "isOpenFileAfterConversion": each successful item's output is opened.
    // Loaded when this object is made; the window sets it again after the settings dialogs.
    bool openFileAfterConversion() const { return openFileAfterConversion_; }
    void setOpenFileAfterConversion(bool open) { openFileAfterConversion_ = open; }

    // Starts a run into `outputFolder` (UTF-8): every item back to "Ready!" 0%, then the
    // first item's job. A missing folder is created first, with its parents, as the command
    // line does. When it cannot be created (or the path names a file, or is empty), says
    // why and asks (OK / Cancel) whether to choose another; on OK the listener opens the
    // folder picker; nothing is converted. True when a job started; false also while a run
    // is in progress (nothing changes) or for an empty queue.
    bool startConversion(const std::string& outputFolder);
    // Starts the job of the item at `row`. False, with pageRangeMessage and the row
    // selected, when its page range does not fit its page count; false also for a row out
    // of range or a converter still busy. True when the converter took the job (its begin
    // report is then posted).
    bool _doConvertPDFItem(int32_t row);
    // True when no run is in progress. Otherwise asks the converter to stop and, the first
    // time in this run, marks the running item "Canceling" 10% and disables the cancel
    // button; returns false. The run ends when the job's end report has been applied.
    bool cancelConversion();

    // The two questions asked before a run is stopped, and their texts. The window asks
    // them without blocking anything: the run goes on until the answer, and a question
    // still open when the run ends is withdrawn unanswered (the listener hears
    // convertButtonChanged(Convert) then).
    enum class StopQuestion
    {
        // The convert button, while it reads "Cancel".
        CancelRun,
        // Closing the window.
        CloseWindow,
    };
    struct QuestionText
    {
        std::string text;
        std::string title;
        // The button that stops the run ("Stop converting", "Stop and close").
        std::string stopButton;
        // The button that lets the run go on ("Keep converting").
        std::string keepButton;
    };
    static QuestionText questionText(StopQuestion question);

    enum class ConvertPress
    {
        // A run started.
        Started,
        // No run started (the reasons were told to the user, if any).
        NotStarted,
        // A run is in progress: ask StopQuestion::CancelRun (the warning beep has sounded).
        AskToStop,
    };
    // The convert button: starts a run into `outputFolder` when none is in progress.
    ConvertPress convertButtonPressed(const std::string& outputFolder);

    enum class CloseAnswer
    {
        // Close the window now.
        CloseNow,
        // The user chose to stay.
        Stay,
        // The run was cancelled; listener->closeWindow() follows when it has ended.
        CloseWhenRunEnds,
        // A run is in progress: ask StopQuestion::CloseWindow (the warning beep has sounded).
        AskFirst,
    };
    // The window's close request: CloseNow without a run, and while a close already waits
    // for the cancelled run; AskFirst during a run.
    CloseAnswer requestClose();

    // The user's answer to `question`, `stop` for its stop button. CancelRun: cancels a run
    // still in progress on stop; answers Stay. CloseWindow: Stay unless `stop`; then
    // CloseNow when no run is left, otherwise cancels it and answers CloseWhenRunEnds (the
    // listener hears closePending()).
    CloseAnswer answerStopQuestion(StopQuestion question, bool stop);

    // --- Threads ---
    // The stored "threadMax_Index" that means "as many as the processor has cores"; written
    // into a settings file that does not exist yet when this object is made.
    static constexpr int32_t kAutomaticThreads = -1;
    // Threads a job uses for a stored "threadMax_Index": 0 to 15 give 1 to 16 (the
    // converter's maximum), anything else automaticThreadCount().
    static int32_t threadCountForIndex(int32_t index);
    // The processor's cores, 1 to the converter's maximum.
    static int32_t automaticThreadCount();

    // The summary shown when a run ends with failed files: one line per file with the
    // reason, e.g. "2 files could not be converted:\n\na.pdf: Can't read the PDF
    // Document.\nb.pdf: ...". `failures` holds (file name, reason) pairs.
    static std::string
    failureSummary(const std::vector<std::pair<std::string, std::string>>& failures);

    // --- The status icon of the file list ---
    enum class StatusIcon
    {
        Success,
        Failure,
        Waiting,
        // The current animation frame (animationFrame()).
        Animation,
    };
    // The icon for a status text: trimmed and lower-cased, "success", else "failed", else
    // "ready" or "cancel" (waiting); anything else is animated.
    static StatusIcon statusIconFor(const std::string& status);
    // The animation frame, 0 to 5 (images "1.png" to "6.png").
    int32_t animationFrame() const { return animationFrame_; }
    // True while the animation should run: converting and not cancelling.
    bool isAnimating() const { return converting_ && !canceling_; }
    // One 30 ms animation tick: advances the frame and returns the rows whose status contains
    // "converting", whose icons need repainting. Does nothing (returns none) when not
    // animating.
    std::vector<int32_t> tickAnimation();

    // --- Progress texts ---
    // done / total × 100 in single precision, limited to 1..100, rounded to the nearest
    // whole number (halves upwards), with "%": "33%". A total below 1 counts as 1.
    static std::string indicatorText(int32_t done, int32_t total);
    // "Converting" while done < total; then "Completed" or, without success, "Failed".
    static const char* progressStatus(int32_t done, int32_t total, bool success);
    // Applies one progress report to its item; a report for an item that is gone is dropped.
    void applyProgressReport(const ProgressReport& report);

    // The output path for a source file: the file name without its extension, cut to
    // kMaxOutputBaseBytes at a character boundary, with `format` as extension, in `folder`,
    // made unique (uniqueOutputPath). Empty for invalid arguments.
    static std::string outputPathFor(const std::string& sourcePath, const std::string& folder,
                                     const std::string& format);

    // --- KSPDFConverterMultiThreadDelegate; called by the converter on its threads ---
    void didBeginConversion(KSPDFConverterMultiThread* converter, int32_t started,
                            KSString* message) override;
    void didEndConversion(KSPDFConverterMultiThread* converter, bool success,
                          KSString* message) override;
    void didConvertPage(KSPDFConverterMultiThread* converter, int32_t writtenPages,
                        int32_t pageTotal, bool success, KSString* message) override;
    void willSaveDocument(KSPDFConverterMultiThread* converter) override;

private:
    struct Job;

    // Posts `task` to the user-interface thread; it runs only while this object exists.
    template <class Task> void postToUi(Task task);
    QueueItemId currentJobItem() const;
    void applyBegin(QueueItemId item);
    void applySaving(QueueItemId item, const std::string& outputPath);
    void applyEnd(QueueItemId item, bool success, const std::string& outputPath,
                  const std::string& message);
    void endRun();
    void setConvertButton(ConvertButtonState state);

    UserInterface& ui_;
    UiDispatcher& dispatcher_;
    AppSettings settings_;
    QueueListener* listener_;
    FileQueue queue_;

    bool converting_ = false;
    bool canceling_ = false;
    bool closePending_ = false;
    bool lastJobSucceeded_ = false;
    bool openFileAfterConversion_ = true;
    std::string outputFolder_;
    // (file name, reason) of every file that failed in this run, for the summary.
    std::vector<std::pair<std::string, std::string>> runFailures_;
    int32_t animationTicks_ = 0;
    int32_t animationFrame_ = 0;

    // The running job: its item, output path, exporter, options and page list. The item and
    // the output path are also read by the converter's threads, under jobLock_.
    std::unique_ptr<Job> job_;
    mutable std::mutex jobLock_;
    QueueItemId jobItem_ = 0;
    std::string jobOutputPath_;

    // Tasks posted to the dispatcher hold a weak reference and do nothing once this is gone.
    std::shared_ptr<int> alive_;
    std::weak_ptr<int> aliveWeak_;
    // Last member: made after, and destroyed (threads joined) before, everything above.
    std::unique_ptr<KSPDFConverterMultiThread> converter_;
};
