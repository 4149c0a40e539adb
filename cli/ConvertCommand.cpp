#include "ConvertCommand.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSNumber.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "OutputPaths.h"
#include "PasswordPrompt.h"
#include "ProgressReporter.h"
#include "app/ConversionSettings.h"
#include "app/DocumentProbe.h"
#include "app/PageRange.h"
#include "engine/ConversionOptions.h"
#include "engine/KSExcelPDFExporter.h"
#include "engine/KSPDFConverterMultiThread.h"

namespace
{
// The signal handler's view of the command: it only records the signal and writes a byte
// to the wake pipe, both async-signal-safe.
volatile sig_atomic_t gSignal = 0;
volatile sig_atomic_t gWakeFd = -1;

void onSignal(int signal)
{
    const int savedErrno = errno;
    if (gSignal == 0) {
        gSignal = signal;
    }
    const int fd = gWakeFd;
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t ignored = write(fd, &byte, 1);
    }
    errno = savedErrno;
}

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Installs the handlers for the run and restores the previous ones afterwards.
class SignalScope
{
public:
    explicit SignalScope(int wakeFd)
    {
        gSignal = 0;
        gWakeFd = wakeFd;
        struct sigaction action
        {
        };
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (size_t i = 0; i < std::size(kSignals); ++i) {
            sigaction(kSignals[i], &action, &saved_[i]);
        }
        // A reader that went away (tablewright ... | head) must not kill the process in the
        // middle of a conversion: the write fails instead.
        struct sigaction ignore
        {
        };
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &savedPipe_);
    }
    ~SignalScope()
    {
        for (size_t i = 0; i < std::size(kSignals); ++i) {
            sigaction(kSignals[i], &saved_[i], nullptr);
        }
        sigaction(SIGPIPE, &savedPipe_, nullptr);
        gWakeFd = -1;
    }
    SignalScope(const SignalScope&) = delete;
    SignalScope& operator=(const SignalScope&) = delete;

private:
    struct sigaction saved_[std::size(kSignals)] = {};
    struct sigaction savedPipe_ = {};
};





} // namespace

ConvertCommand::ConvertCommand(const CommandLineOptions& options, ProgressReporter* reporter)
    : options_(options), reporter_(reporter)
{}

ConvertCommand::~ConvertCommand()
{
    // The converter joins its threads, which may still report to this object.
    converter_.reset();
    if (wakeRead_ >= 0) {
        close(wakeRead_);
    }
    if (wakeWrite_ >= 0) {
        close(wakeWrite_);
    }
}

std::string ConvertCommand::outputNameForSource(const std::string& source,
                                                const std::string& format)
{
    KSAutoReleasePoolScope pool;
    auto path = ksMake<KSString>(source.c_str(), -1);
    KSString* base = path->lastPathComponent()->stringByDeletingPathExtension();
    if (base->length() > 128) {
        base = base->substringToCharacter(128);
    }
    return base->stringByAppendingPathExtension(format.c_str())->cString();
}

int ConvertCommand::run()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        reporter_->error(std::string("cannot start: ") + std::strerror(errno));
        return ExitFailure;
    }
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
    SignalScope signals(wakeWrite_);

    format_ = options_.format;
    if (!resolveDestination()) {
        return ExitBadArguments;
    }

    converter_ = std::make_unique<KSPDFConverterMultiThread>(this);
    int failures = 0;
    int incomplete = 0;
    for (const std::string& source : options_.files) {
        if (interruptRequested()) {
            break;
        }
        const FileOutcome outcome = convertFile(source);
        if (outcome == FileOutcome::Interrupted) {
            break;
        }
        if (outcome == FileOutcome::Failed) {
            ++failures;
        }
        if (outcome == FileOutcome::ConvertedWithPagesMissing) {
            ++incomplete;
        }
    }
    converter_.reset();
    if (interruptRequested()) {
        if (!interruptReported_) {
            reporter_->interrupted(std::string());
        }
        return ExitSignalBase + gSignal;
    }
    return failures > 0 ? ExitFailure : incomplete > 0 ? ExitPagesMissing : ExitSuccess;
}

// Decides between a folder for the results and a single result file, and makes the
// folders that are missing. False, with the reason reported, when the output cannot be
// used as asked.
bool ConvertCommand::resolveDestination()
{
    const std::string& path = options_.outputPath;
    if (path.empty()) {
        toFolder_ = true;
        destination_ = ".";
        return true;
    }
    bool isFolder = false;
    const bool exists = fileExists(path.c_str(), &isFolder);
    const std::string extension = lowercase(extensionOf(path));
    const bool namesFolder = path.back() == '/' || (exists && isFolder);
    const bool namesResult = !namesFolder && isOutputFormat(extension);
    if (path == "-") {
        reporter_->error("--output: results cannot go to the standard output; name a folder or "
                         "a .xlsx, .csv or .txt file");
        return false;
    }
    // A name with an extension stands for a file: a folder of that name is made only when
    // the name ends in "/".
    if (!namesFolder && !extension.empty() && (options_.files.size() > 1 || !namesResult)) {
        reporter_->error("--output: \"" + path + "\" names a file" +
                         (options_.files.size() > 1
                              ? "; several PDF files need a folder (end its name with \"/\" to "
                                "make one of that name)"
                              : ", not a .xlsx, .csv or .txt result (end its name with \"/\" for "
                                "a folder)"));
        return false;
    }
    if (namesFolder || !namesResult || options_.files.size() > 1) {
        if (exists && !isFolder) {
            reporter_->error("--output: \"" + path + "\" is a file, not a folder" +
                             (options_.files.size() > 1 ? "; several PDF files need a folder"
                                                        : ""));
            return false;
        }
        if (!exists && !createDirectories(path.c_str())) {
            reporter_->error("--output: cannot create the folder \"" + path + "\"");
            return false;
        }
        toFolder_ = true;
        destination_ = path;
        return true;
    }

    // One result file: its extension chooses the format unless --format did.
    if (options_.formatGiven && extension != options_.format) {
        reporter_->error("--output: \"" + path + "\" does not end in ." + options_.format +
                         " as --format asks");
        return false;
    }
    toFolder_ = false;
    format_ = extension;
    // The name as the user spelled it: the writer takes "XLSX" for "xlsx".
    destination_ = path;
    const std::string parent = parentFolderOf(destination_);
    if (parent.empty()) {
        // A bare name is in the current folder; the writer puts its work folder beside it.
        destination_ = "./" + destination_;
    } else if (!createDirectories(parent.c_str())) {
        reporter_->error("--output: cannot create the folder \"" + parent + "\"");
        return false;
    }
    return true;
}

ConvertCommand::FileOutcome ConvertCommand::convertFile(const std::string& source)
{
    KSAutoReleasePoolScope pool;
    std::string password = options_.password;
    int32_t pageCount = -1;
    const FileOutcome found = findPassword(source, &password, &pageCount);
    if (found != FileOutcome::Converted) {
        std::fill(password.begin(), password.end(), '\0');
        return found;
    }

    // A document the probe could not read gets an empty page list: the converter then
    // reports, in its own words, why it cannot read it.
    std::vector<int32_t> pages;
    if (pageCount >= 0 &&
        parsePageRange(options_.pageRange, pageCount, pages) != PageRangeAccepted) {
        reporter_->fileFailed(source, pageRangeMessage(options_.pageRange, pageCount));
        return FileOutcome::Failed;
    }

    std::string target;
    if (toFolder_) {
        const std::string name = outputNameForSource(source, format_);
        target = KSString(destination_.c_str(), -1)
                     .stringByAppendingPathComponent(name.c_str())
                     ->cString();
    } else {
        target = destination_;
    }
    // The name is taken for good when the finished result is moved into place: a name
    // that another process takes meanwhile is passed over then (or replaced, when asked).
    const std::string output =
        options_.overwrite ? target : std::string(uniqueOutputPath(target.c_str())->cString());
    const FileOutcome outcome = runJob(source, password, pages, output);
    std::fill(password.begin(), password.end(), '\0');
    return outcome;
}

// Finds the password that opens the document and its page count (-1 when the document
// cannot be read at all, which the converter then reports). Asks at the terminal when the
// document needs a password and none was given.
ConvertCommand::FileOutcome ConvertCommand::findPassword(const std::string& source,
                                                         std::string* password, int32_t* pageCount)
{
    const ProbeResult probe = DocumentProbe::probe(source);
    if (probe.outcome == ProbeOutcome::Opened) {
        *pageCount = probe.pageCount;
        return FileOutcome::Converted;
    }
    if (probe.outcome == ProbeOutcome::Unreadable) {
        *pageCount = -1;
        return FileOutcome::Converted;
    }

    const std::string unreadable = KSPDFConverterMultiThread::kMessageUnreadable;
    if (!password->empty()) {
        const DocumentProbe::PasswordCheck check = DocumentProbe::checkPassword(source, *password);
        if (check.outcome == DocumentProbe::PasswordOutcome::Accepted) {
            *pageCount = check.pageCount;
            return FileOutcome::Converted;
        }
        if (check.outcome == DocumentProbe::PasswordOutcome::Unreadable) {
            *pageCount = -1;
            return FileOutcome::Converted;
        }
        reporter_->fileFailed(source, unreadable + " The password is not accepted.");
        return FileOutcome::Failed;
    }
    if (!PasswordPrompt::isAvailable()) {
        reporter_->fileFailed(source, unreadable +
                                          " It needs a password: give it with --password-file "
                                          "or --password.");
        return FileOutcome::Failed;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        drainWakePipe();
        if (interruptRequested()) {
            return FileOutcome::Interrupted;
        }
        const PasswordPrompt::Result answer =
            PasswordPrompt::ask("Password for " + source + ": ", wakeRead_, password);
        if (answer == PasswordPrompt::Result::Interrupted || interruptRequested()) {
            reporter_->interrupted(source);
            interruptReported_ = true;
            return FileOutcome::Interrupted;
        }
        if (answer == PasswordPrompt::Result::NoAnswer) {
            break;
        }
        const DocumentProbe::PasswordCheck check = DocumentProbe::checkPassword(source, *password);
        if (check.outcome == DocumentProbe::PasswordOutcome::Accepted) {
            *pageCount = check.pageCount;
            return FileOutcome::Converted;
        }
        if (check.outcome == DocumentProbe::PasswordOutcome::Unreadable) {
            *pageCount = -1;
            return FileOutcome::Converted;
        }
        reporter_->fileFailed(source, "the password is not accepted");
    }
    reporter_->fileFailed(source, unreadable + " No password that opens it was given.");
    return FileOutcome::Failed;
}

ConvertCommand::FileOutcome ConvertCommand::runJob(const std::string& source,
                                                   const std::string& password,
                                                   const std::vector<int32_t>& pages,
                                                   const std::string& outputPath)
{
    KSAutoReleasePoolScope pool;
    auto pageList = ksMake<KSArray>();
    for (int32_t page : pages) {
        auto number = ksMake<KSNumber>(page);
        pageList->addObject(number.get());
    }

    // The same options as a job of the window: the preferences' defaults, the thread count
    // asked for, and the Excel settings of the job's analysis and output.
    ConversionOptions conversionOptions = conversionOptionsFromPreferences(Preferences());
    conversionOptions.threadCount = options_.threadCount;
    if (options_.pageTimeLimit > 0) {
        conversionOptions.pageLimits.maxSeconds = options_.pageTimeLimit;
    }
    conversionOptions.excelOptions = excelOptionsFromSettings(options_.excelSettings);
    conversionOptions.replaceExisting = options_.overwrite;
    auto exporter = std::make_unique<KSExcelPDFExporter>();
    exporter->setOptions(&conversionOptions);

    begun_.store(false);
    ended_.store(false);
    saving_.store(false);
    pagesWritten_.store(0);
    {
        std::lock_guard<std::mutex> guard(endLock_);
        succeeded_ = false;
        endMessage_.clear();
    }
    drainWakePipe();
    if (interruptRequested()) {
        return FileOutcome::Interrupted;
    }

    // A document the probe could not read has no pages to announce: the converter says why.
    if (!pages.empty()) {
        reporter_->beginFile(source, static_cast<int32_t>(pages.size()));
    }
    auto sourceText = ksMake<KSString>(source.c_str(), -1);
    auto outputText = ksMake<KSString>(outputPath.c_str(), -1);
    auto extensionText = ksMake<KSString>(format_.c_str(), -1);
    KSRef<KSString> passwordText;
    if (!password.empty()) {
        passwordText = ksMake<KSString>(password.c_str(), -1);
    }
    converter_->startConversionJob(exporter.get(), sourceText.get(), passwordText.get(),
                                   pageList.get(), extensionText.get(), outputText.get(),
                                   &conversionOptions);
    if (!begun_.load()) {
        reporter_->fileFailed(source, "the conversion could not be started");
        return FileOutcome::Failed;
    }

    bool stopRequested = false;
    bool savingShown = false;
    const int timeout = reporter_->mode() == ProgressReporter::Mode::Bar ? 100 : 500;
    while (!ended_.load()) {
        pollfd fd{wakeRead_, POLLIN, 0};
        poll(&fd, 1, timeout);
        drainWakePipe();
        if (!stopRequested && interruptRequested()) {
            stopRequested = true;
            converter_->stopConversionIfNeed();
        }
        reporter_->updatePages(pagesWritten_.load());
        if (saving_.load() && !savingShown) {
            savingShown = true;
            reporter_->saving();
        }
    }
    converter_->waitUntilIdle();
    const std::string savedPath = exporter->savedPath();
    // An unfinished document's work folder goes with the exporter.
    exporter.reset();

    bool succeeded = false;
    std::string message;
    {
        std::lock_guard<std::mutex> guard(endLock_);
        succeeded = succeeded_;
        message = endMessage_;
    }
    if (succeeded) {
        reporter_->updatePages(pagesWritten_.load());
        reporter_->fileSucceeded(savedPath.empty() ? outputPath : savedPath);
        if (!message.empty()) {
            // Written, with empty sheets where pages could not be read or converted.
            reporter_->fileIncomplete(source, message);
        }
        // A signal that came while the finished output was being saved still ends the run.
        if (interruptRequested()) {
            return FileOutcome::Interrupted;
        }
        return message.empty() ? FileOutcome::Converted : FileOutcome::ConvertedWithPagesMissing;
    }
    if (stopRequested || interruptRequested()) {
        reporter_->interrupted(source);
        interruptReported_ = true;
        return FileOutcome::Interrupted;
    }
    reporter_->fileFailed(source, message.empty() ? "the conversion failed" : message);
    return FileOutcome::Failed;
}

bool ConvertCommand::interruptRequested() const
{
    return gSignal != 0;
}

void ConvertCommand::wake()
{
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(wakeWrite_, &byte, 1);
}

void ConvertCommand::drainWakePipe()
{
    char buffer[64];
    while (read(wakeRead_, buffer, sizeof buffer) > 0) {
    }
}

void ConvertCommand::didBeginConversion(KSPDFConverterMultiThread* /*converter*/,
                                        int32_t /*started*/, KSString* /*message*/)
{
    begun_.store(true);
}

void ConvertCommand::didEndConversion(KSPDFConverterMultiThread* /*converter*/, bool success,
                                      KSString* message)
{
    {
        std::lock_guard<std::mutex> guard(endLock_);
        succeeded_ = success;
        // An empty message may have no bytes at all.
        const char* text = message ? message->cString() : nullptr;
        endMessage_ = text ? text : "";
    }
    ended_.store(true);
    wake();
}

void ConvertCommand::didConvertPage(KSPDFConverterMultiThread* /*converter*/, int32_t writtenPages,
                                    int32_t /*pageTotal*/, bool /*success*/, KSString* /*message*/)
{
    // Workers report out of order: keep the largest count.
    int32_t known = pagesWritten_.load();
    while (writtenPages > known && !pagesWritten_.compare_exchange_weak(known, writtenPages)) {
    }
    wake();
}

void ConvertCommand::willSaveDocument(KSPDFConverterMultiThread* /*converter*/)
{
    saving_.store(true);
    wake();
}
