#include "PythonJob.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>

#include "ConvertCommand.h"
#include "OutputPaths.h"
#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSNumber.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "app/ConversionSettings.h"
#include "app/DocumentProbe.h"
#include "app/PageRange.h"
#include "engine/ConversionOptions.h"
#include "engine/KSExcelPDFExporter.h"
#include "engine/KSPDFConverterMultiThread.h"
#include "engine/KSPDFConverterMultiThreadDelegate.h"

#include <pybind11/stl.h>

namespace py = pybind11;

namespace
{
// How often the waiting thread looks for signals when no page is reported.
constexpr std::chrono::milliseconds kSignalPoll(50);

// The command line names its options with dashes; Python's keywords have none.
std::string withoutDashes(std::string message)
{
    if (message.compare(0, 2, "--") == 0) {
        message.erase(0, 2);
    }
    // The one option whose keyword differs in more than its dashes.
    static const std::string timeLimit = "page-time-limit";
    if (message.compare(0, timeLimit.size(), timeLimit) == 0) {
        message.replace(0, timeLimit.size(), "page_time_limit");
    }
    return message;
}





// The converter's reports, kept for the waiting thread.
class JobMonitor : public KSPDFConverterMultiThreadDelegate
{
public:
    void didBeginConversion(KSPDFConverterMultiThread*, int32_t, KSString*) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        begun_ = true;
    }

    void didEndConversion(KSPDFConverterMultiThread*, bool success, KSString* message) override
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            ended_ = true;
            succeeded_ = success;
            const char* text = message ? message->cString() : nullptr;
            message_ = text ? text : "";
        }
        changed_.notify_all();
    }

    void didConvertPage(KSPDFConverterMultiThread*, int32_t writtenPages, int32_t, bool,
                        KSString*) override
    {
        {
            std::lock_guard<std::mutex> guard(lock_);
            // Workers report out of order: keep the largest count.
            written_ = std::max(written_, writtenPages);
        }
        changed_.notify_all();
    }

    bool begun()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return begun_;
    }

    // Waits up to `timeout` for the end or for more pages than `known`; returns the pages
    // written and whether the job has ended.
    std::pair<int32_t, bool> wait(int32_t known, std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(lock_);
        changed_.wait_for(lock, timeout, [&] { return ended_ || written_ > known; });
        return {written_, ended_};
    }

    std::pair<bool, std::string> outcome()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return {succeeded_, message_};
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool begun_ = false;
    bool ended_ = false;
    bool succeeded_ = false;
    int32_t written_ = 0;
    std::string message_;
};
} // namespace

std::vector<int32_t> JobError::failedPagesOf(const std::string& message)
{
    // "Page 4 is missing from the document.", "Pages 4, 5 are missing ...", "Failed to
    // convert page 2.", "Failed to convert pages 1, 3.": every page these sentences name.
    static const std::regex sentence(
        "(?:^|\\. )(?:Pages? ([0-9, ]+) (?:is|are) missing|Failed to convert pages? ([0-9, ]+)\\.)");
    static const std::regex number("[0-9]+");
    std::vector<int32_t> pages;
    for (auto it = std::sregex_iterator(message.begin(), message.end(), sentence);
         it != std::sregex_iterator(); ++it) {
        const std::string list = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
        for (auto n = std::sregex_iterator(list.begin(), list.end(), number);
             n != std::sregex_iterator(); ++n) {
            const std::string digits = n->str();
            pages.push_back(digits.size() > 9 ? INT32_MAX : std::stoi(digits));
        }
    }
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

PythonJob::PythonJob(std::string source, const std::vector<std::string>& arguments,
                     std::string password)
    : source_(std::move(source)), password_(std::move(password))
{
    std::vector<std::string> texts = arguments;
    texts.push_back("--");
    texts.push_back(source_);
    std::vector<char*> argv;
    for (std::string& text : texts) {
        argv.push_back(text.data());
    }
    std::string error;
    if (!options_.parse(static_cast<int>(argv.size()), argv.data(), &error)) {
        throw JobError(JobError::Kind::BadArgument, withoutDashes(error));
    }
    if (options_.action != CommandLineOptions::Action::Convert || options_.files.size() != 1) {
        throw JobError(JobError::Kind::BadArgument, "give one PDF file");
    }
}

PythonJob::~PythonJob()
{
    std::fill(password_.begin(), password_.end(), '\0');
}

void PythonJob::prepare()
{
    // Probing reads the file; other Python threads may run meanwhile.
    int32_t pageCount = -1;
    {
        py::gil_scoped_release release;
        const std::string unreadable = KSPDFConverterMultiThread::kMessageUnreadable;
        const ProbeResult probe = DocumentProbe::probe(source_);
        if (probe.outcome == ProbeOutcome::Opened) {
            pageCount = probe.pageCount;
        } else if (probe.outcome == ProbeOutcome::Protected) {
            if (password_.empty()) {
                throw JobError(JobError::Kind::Password,
                               unreadable + " It needs a password: give it with password=.");
            }
            const DocumentProbe::PasswordCheck check =
                DocumentProbe::checkPassword(source_, password_);
            if (check.outcome == DocumentProbe::PasswordOutcome::Incorrect) {
                throw JobError(JobError::Kind::Password,
                               unreadable + " The password is not accepted.");
            }
            if (check.outcome == DocumentProbe::PasswordOutcome::Accepted) {
                pageCount = check.pageCount;
            }
        }
    }
    pages_.clear();
    // A document the probe could not read gets no pages: the converter then says why.
    if (pageCount >= 0 &&
        parsePageRange(options_.pageRange, pageCount, pages_) != PageRangeAccepted) {
        throw JobError(JobError::Kind::BadArgument,
                       pageRangeMessage(options_.pageRange, pageCount));
    }
}

std::string PythonJob::resolveOutput(std::string* format) const
{
    KSAutoReleasePoolScope pool;
    const std::string& path = options_.outputPath;
    std::string target;
    *format = options_.format;
    bool isFolder = false;
    const bool exists = !path.empty() && fileExists(path.c_str(), &isFolder);
    const std::string extension = lowercase(extensionOf(path));
    // The command line's rules: a name with an extension stands for a result file, a
    // folder is made only for a name without one or ending in "/".
    const bool namesFolder = !path.empty() && (path.back() == '/' || (exists && isFolder));
    const bool namesResult = !path.empty() && !namesFolder && isOutputFormat(extension);
    if (!path.empty() && !namesFolder && !extension.empty() && !namesResult) {
        throw JobError(JobError::Kind::BadArgument,
                       "output: \"" + path +
                           "\" names a file, not a .xlsx, .csv or .txt result (end its name "
                           "with \"/\" for a folder)");
    }
    if (path.empty() || namesFolder || !namesResult) {
        const std::string folder = path.empty() ? std::string(".") : path;
        if (exists && !isFolder) {
            throw JobError(JobError::Kind::BadArgument,
                           "output: \"" + path + "\" is a file, not a folder");
        }
        if (!path.empty() && !exists && !createDirectories(path.c_str())) {
            throw JobError(JobError::Kind::BadArgument,
                           "output: cannot create the folder \"" + path + "\"");
        }
        const std::string name = ConvertCommand::outputNameForSource(source_, *format);
        target =
            KSString(folder.c_str(), -1).stringByAppendingPathComponent(name.c_str())->cString();
    } else {
        // One result file: its extension chooses the format unless one was given.
        if (options_.formatGiven && extension != options_.format) {
            throw JobError(JobError::Kind::BadArgument, "output: \"" + path +
                                                            "\" does not end in ." +
                                                            options_.format + " as format asks");
        }
        *format = extension;
        // The name as the user spelled it: the writer takes "XLSX" for "xlsx".
        target = path;
        const std::string parent = parentFolderOf(target);
        if (parent.empty()) {
            target = "./" + target;
        } else if (!createDirectories(parent.c_str())) {
            throw JobError(JobError::Kind::BadArgument,
                           "output: cannot create the folder \"" + parent + "\"");
        }
    }
    // The name is taken for good when the finished result moves into place: a name that
    // another process takes meanwhile is passed over then (or replaced, when asked).
    return options_.overwrite ? target : std::string(uniqueOutputPath(target.c_str())->cString());
}

std::string PythonJob::run(KSExcelPDFExporter* exporter, const std::string& outputPath,
                           const py::object& progress)
{
    KSAutoReleasePoolScope pool;
    auto pageList = ksMake<KSArray>();
    for (int32_t page : pages_) {
        pageList->addObject(ksMake<KSNumber>(page).get());
    }

    // The same options as a job of the command line.
    ConversionOptions conversionOptions = conversionOptionsFromPreferences(Preferences());
    conversionOptions.threadCount = options_.threadCount;
    if (options_.pageTimeLimit > 0) {
        conversionOptions.pageLimits.maxSeconds = options_.pageTimeLimit;
    }
    conversionOptions.excelOptions = excelOptionsFromSettings(options_.excelSettings);
    conversionOptions.replaceExisting = options_.overwrite;
    exporter->setOptions(&conversionOptions);

    auto sourceText = ksMake<KSString>(source_.c_str(), -1);
    auto outputText = ksMake<KSString>(outputPath.c_str(), -1);
    const std::string extension = extensionOf(outputPath);
    auto extensionText = ksMake<KSString>(extension.c_str(), -1);
    KSRef<KSString> passwordText;
    if (!password_.empty()) {
        passwordText = ksMake<KSString>(password_.c_str(), -1);
    }

    JobMonitor monitor;
    // Destroyed before the monitor and the options: it cancels and joins a job still running.
    auto converter = std::make_unique<KSPDFConverterMultiThread>(&monitor);
    converter->startConversionJob(exporter, sourceText.get(), passwordText.get(), pageList.get(),
                                  extensionText.get(), outputText.get(), &conversionOptions);
    if (!monitor.begun()) {
        throw JobError(JobError::Kind::Conversion, "the conversion could not be started");
    }

    const auto total = static_cast<int32_t>(pages_.size());
    const bool reports = !progress.is_none();
    std::optional<py::error_already_set> interruption;
    int32_t known = 0;
    int32_t reported = 0;
    for (;;) {
        std::pair<int32_t, bool> state;
        {
            py::gil_scoped_release release;
            state = monitor.wait(known, kSignalPoll);
        }
        known = state.first;
        if (!interruption) {
            if (PyErr_CheckSignals() != 0) {
                interruption.emplace();
            } else if (reports && known > reported) {
                reported = known;
                try {
                    progress(reported, total);
                } catch (py::error_already_set& error) {
                    interruption.emplace(std::move(error));
                }
            }
            if (interruption) {
                converter->stopConversionIfNeed();
            }
        }
        if (state.second) {
            break;
        }
    }
    {
        py::gil_scoped_release release;
        converter->waitUntilIdle();
        converter.reset();
    }
    exporter->setOptions(nullptr);

    if (interruption) {
        // Whether or not the job got to its end first, the run stops here.
        throw std::move(*interruption);
    }
    const auto [succeeded, message] = monitor.outcome();
    if (!succeeded) {
        if (message == KSPDFConverterMultiThread::kMessageSourceMissing) {
            throw JobError(JobError::Kind::SourceMissing, message);
        }
        if (message == KSPDFConverterMultiThread::kMessageSourceIsFolder) {
            throw JobError(JobError::Kind::SourceIsFolder, message);
        }
        throw JobError(JobError::Kind::Conversion,
                       message.empty() ? std::string("the conversion failed") : message,
                       JobError::failedPagesOf(message));
    }
    if (reports && reported < total) {
        progress(total, total);
    }
    if (!message.empty()) {
        // Written, with empty sheets for the pages that could not be read or converted.
        py::object warning = py::module_::import("tablewright.errors").attr("PagesMissingWarning");
        py::module_::import("warnings")
            .attr("warn")(warning(message, JobError::failedPagesOf(message), source_),
                          py::arg("stacklevel") = 3);
    }
    const std::string savedPath = exporter->savedPath();
    return savedPath.empty() ? outputPath : savedPath;
}
