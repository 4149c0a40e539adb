// ConvertCommand: the conversion run of `tablewright`, one converter job per PDF file.
//
// Each job is built the way the application's file queue builds it: the page range parsed
// against the document's page count, ConversionOptions with the preferences' defaults and
// the chosen thread count, the Excel output settings installed before the job, one
// KSExcelPDFExporter per file, and an output name made from the source's name (cut to 128
// characters) with the format's extension, made unique so that no existing file is ever
// overwritten ("report (2).xlsx"). The job runs on the converter's threads; this object is
// its delegate and waits on the main thread, drawing the progress.
//
//   CommandLineOptions options;  ... options.parse(...)
//   ProgressReporter reporter(stdout, stderr, ProgressReporter::modeFor(stdout, quiet));
//   return ConvertCommand(options, &reporter).run();
//
// Interruption: SIGINT, SIGTERM and SIGHUP cancel the running job through the converter
// (no output is written and its work folder is removed) and no later file is started; the
// exit status is then 128 + the signal's number. A document that needs a password nobody
// gave is asked for it at the terminal when one is attached (PasswordPrompt). Passwords are
// never printed.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CommandLineOptions.h"
#include "engine/KSPDFConverterMultiThreadDelegate.h"

class KSPDFConverterMultiThread;
class ProgressReporter;

class ConvertCommand : public KSPDFConverterMultiThreadDelegate
{
public:
    enum ExitStatus : int
    {
        ExitSuccess = 0,
        // At least one file was not converted.
        ExitFailure = 1,
        // The arguments cannot be carried out (also reported before anything is converted).
        ExitBadArguments = 2,
        // Every result was written, but pages of some documents could not be read or
        // converted: their sheets are empty.
        ExitPagesMissing = 3,
        // Interrupted: 128 + the signal's number is returned.
        ExitSignalBase = 128,
    };

    // Neither argument is owned; both must outlive the command.
    ConvertCommand(const CommandLineOptions& options, ProgressReporter* reporter);
    ~ConvertCommand() override;
    ConvertCommand(const ConvertCommand&) = delete;
    ConvertCommand& operator=(const ConvertCommand&) = delete;

    // Converts every file in order and returns the exit status: ExitSuccess when every file
    // was converted, ExitFailure when any failed (the others are still converted),
    // ExitPagesMissing when all were written but some with pages missing,
    // ExitBadArguments when the output cannot be used as asked, 128 + signal when
    // interrupted. Installs its signal handlers for the time of the call. Call once.
    int run();

    // The output file name for a source path in a folder: the source's last path component
    // without its extension, cut to 128 characters when longer than 128 bytes, with
    // `format` as extension ("/a/Report.v2.pdf", "xlsx" -> "Report.v2.xlsx").
    static std::string outputNameForSource(const std::string& source, const std::string& format);

    // Delegate reports (the converter's threads).
    void didBeginConversion(KSPDFConverterMultiThread* converter, int32_t started,
                            KSString* message) override;
    void didEndConversion(KSPDFConverterMultiThread* converter, bool success,
                          KSString* message) override;
    void didConvertPage(KSPDFConverterMultiThread* converter, int32_t writtenPages,
                        int32_t pageTotal, bool success, KSString* message) override;
    void willSaveDocument(KSPDFConverterMultiThread* converter) override;

private:
    enum class FileOutcome
    {
        Converted,
        ConvertedWithPagesMissing,
        Failed,
        Interrupted,
    };

    bool resolveDestination();
    FileOutcome convertFile(const std::string& source);
    FileOutcome findPassword(const std::string& source, std::string* password, int32_t* pageCount);
    FileOutcome runJob(const std::string& source, const std::string& password,
                       const std::vector<int32_t>& pages, const std::string& outputPath);
    bool interruptRequested() const;
    void wake();
    void drainWakePipe();

    const CommandLineOptions& options_;
    ProgressReporter* reporter_;
    std::unique_ptr<KSPDFConverterMultiThread> converter_;

    // Where results go: a folder ("." for the current one), or one file for a single source.
    bool toFolder_ = true;
    std::string destination_;
    std::string format_;
    // A file's interruption was reported (else run() says that the run was interrupted).
    bool interruptReported_ = false;

    // The main thread sleeps on this pipe; signals and the delegate write a byte to wake it.
    int wakeRead_ = -1;
    int wakeWrite_ = -1;

    // The running job, written by the converter's threads.
    std::atomic<bool> begun_{false};
    std::atomic<bool> ended_{false};
    std::atomic<bool> saving_{false};
    std::atomic<int32_t> pagesWritten_{0};
    std::mutex endLock_;
    bool succeeded_ = false; // guarded by endLock_
    std::string endMessage_; // guarded by endLock_
};
