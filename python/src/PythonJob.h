// PythonJob: one conversion run for the Python module, built the way the command-line
// tool builds its jobs (cli/ConvertCommand.cpp).
//
// The options are the command line's, parsed by its own parser from the same texts
// ("--style=data", "--pages=1-3,5", ...), so they accept exactly the same values and fail
// with the same reasons. The document is probed first (a missing file, a password that is
// needed or refused), the page range parsed against its page count, and the job run on a
// KSPDFConverterMultiThread with the preferences' defaults, the chosen thread count and the
// Excel settings, while the calling thread waits with the GIL released:
//
//   PythonJob job(source, arguments, password);   // throws JobError for a bad option
//   job.prepare();                                // probe and pages; throws JobError
//   TableCapture exporter(job.pages());
//   job.run(&exporter, outputPath, progress);     // throws JobError, or the Python error
//
// While it waits, the calling thread wakes every few hundredths of a second and whenever
// a page is done: it runs the Python signal handlers (PyErr_CheckSignals, so Ctrl-C raises
// KeyboardInterrupt) and calls the progress callback with (pages done, pages in the job)
// each time the count grows. An exception from either cancels the job through the
// converter, which writes nothing; once the job has ended the exception is raised again.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "CommandLineOptions.h"

class KSExcelPDFExporter;

// A failure the Python layer raises as its own exception type.
class JobError : public std::runtime_error
{
public:
    enum class Kind
    {
        // A bad option value or page range: ValueError.
        BadArgument,
        // The source file does not exist: FileNotFoundError.
        SourceMissing,
        // The source is a folder: IsADirectoryError.
        SourceIsFolder,
        // The document needs a password that was not given or not accepted: PasswordError.
        Password,
        // The converter could not convert the document: ConversionError.
        Conversion,
    };

    JobError(Kind kind, const std::string& message, std::vector<int32_t> failedPages = {})
        : std::runtime_error(message), kind_(kind), failedPages_(std::move(failedPages))
    {}

    Kind kind() const { return kind_; }
    // Conversion only: the pages the converter names as failed, ascending.
    const std::vector<int32_t>& failedPages() const { return failedPages_; }

    // The pages named by a converter message that starts "Failed to convert page 3." or
    // "Failed to convert pages 2, 5."; empty for any other message.
    static std::vector<int32_t> failedPagesOf(const std::string& message);

private:
    Kind kind_;
    std::vector<int32_t> failedPages_;
};

class PythonJob
{
public:
    // `arguments`: command-line options with their values ("--style=data"); the source is
    // added by the job. An empty password means none. Throws JobError (BadArgument) with
    // the parser's reason, the option named without its dashes ("style takes ...").
    PythonJob(std::string source, const std::vector<std::string>& arguments, std::string password);
    ~PythonJob();
    PythonJob(const PythonJob&) = delete;
    PythonJob& operator=(const PythonJob&) = delete;

    const CommandLineOptions& options() const { return options_; }

    // Opens the document as the command line does and picks the pages. Throws JobError:
    // Password when a password is needed and missing or refused, BadArgument when the page
    // range does not fit the document. A document that cannot be read at all goes on with
    // no page, so that run() reports, in the converter's words, why (a missing file among
    // them).
    void prepare();
    // The pages chosen by prepare(), ascending.
    const std::vector<int32_t>& pages() const { return pages_; }

    // The result path for the command line's --output, --format and --overwrite
    // (options()): a folder (made when missing) gets "<source name>.<format>", a .xlsx or
    // .csv name is the result itself; unless overwriting, a name already taken becomes
    // "name (2).xlsx", ... Throws JobError (BadArgument) when the output cannot be used as
    // asked. `format` receives "xlsx" or "csv".
    std::string resolveOutput(std::string* format) const;

    // Runs the job with `exporter` into `outputPath` (its extension chooses a workbook or
    // CSV), waits for its end and returns where the result went (the first free name at
    // the moment it moved into place). Call with the GIL held; `progress` may be None.
    // Throws JobError for a failed conversion, or pybind11::error_already_set for the
    // exception that cancelled it.
    std::string run(KSExcelPDFExporter* exporter, const std::string& outputPath,
                    const pybind11::object& progress);

private:
    std::string source_;
    std::string password_;
    CommandLineOptions options_;
    std::vector<int32_t> pages_;
};
