// CommandLineOptions: what a `tablewright` conversion run was asked to do, parsed from argv.
//
//   CommandLineOptions options;
//   std::string error;
//   if (!options.parse(argc - 1, argv + 1, &error)) { fprintf(stderr, ...); return 2; }
//
// Parsing reads nothing but the arguments and, for --password-file, that file. Whether a
// page range fits a document is decided per file later (it depends on the page count);
// here a range is only refused when it holds characters that no range can hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/ExcelSettings.h"
#include "app/PageRange.h"

class CommandLineOptions
{
public:
    enum class Action
    {
        Convert,
        Help,
        Version,
    };

    // Parses the arguments after the program name. True on success; false with `*error`
    // set to a one-line reason (naming the option) for a bad argument. --help and
    // --version end the parsing successfully where they stand (what follows is not read).
    bool parse(int argc, char** argv, std::string* error);

    // The text --help prints.
    static const char* usage();
    // The number of cores, at least 1 and at most 16.
    static int32_t defaultThreadCount();

    Action action = Action::Convert;
    // The PDF files, in the order given.
    std::vector<std::string> files;
    // -o/--output as given; empty when not given (the current folder).
    std::string outputPath;
    // --pages; "All Pages" selects every page.
    std::string pageRange = kAllPagesText;
    // "xlsx" or "csv".
    std::string format = "xlsx";
    // True when --format was given (otherwise an output file name may choose the format).
    bool formatGiven = false;
    // The password from --password or --password-file; empty means none. Never printed.
    std::string password;
    // The Excel output choices (--sheets, --style, --thousands, --overlap).
    ExcelSettings excelSettings;
    // --threads, 1 to 16.
    int32_t threadCount = defaultThreadCount();
    // --page-time-limit, 1 to 86400 seconds; 0 when not given (the converter's default).
    int32_t pageTimeLimit = 0;
    // --quiet: errors only.
    bool quiet = false;
    // --overwrite: a result replaces an existing one of its name.
    bool overwrite = false;
};
