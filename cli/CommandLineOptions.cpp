/*
 * Turns the program's arguments into the fields of CommandLineOptions, and supplies the help text
 * and the default thread count. parse walks argv once, starting from its first element. Plain
 * arguments become files. Value-less flags set a boolean, or end parsing at once for help and
 * version. Every other option takes a value, either after '=' or from the next argument, and a
 * helper checks it: pickChoice for named choices, readThreadCount and readPageTimeLimit for
 * bounded numbers, and readPasswordFile. The first bad argument stops parsing with a message in
 * error, and success also needs at least one file.
 */
#include "CommandLineOptions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "KSFoundation/KSFileUtils.h"

namespace
{
// Pairs the word accepted on the command line with the integer stored in the matching settings
// field.
struct Choice
{
    const char* name;
    int32_t value;
};

// The value is what lands in the settings field, e.g. "--sheets rows" stores 1 in
// excelSettings.createSheets.
const Choice kSheetChoices[] = {{"per-page", 0}, {"rows", 1}, {"columns", 2}};
const Choice kStyleChoices[] = {{"keep", 0}, {"data", 1}, {"uniform", 2}};
const Choice kThousandsChoices[] = {
    {"auto", 0}, {"comma", 1}, {"dot", 2}, {"space", 3}, {"apostrophe", 4}};
const Choice kOverlapChoices[] = {{"auto", 0}, {"merge", 1}, {"split", 2}};

// The match is exact and case-sensitive. The names are joined as the loop goes, so a miss lists
// every choice, e.g. "--overlap takes auto|merge|split, not \"x\"". On a miss *value is left
// untouched.
template <size_t N>
bool pickChoice(const Choice (&choices)[N], const std::string& option, const std::string& text,
                int32_t* value, std::string* error)
{
    std::string names;
    for (const Choice& choice : choices) {
        if (text == choice.name) {
            *value = choice.value;
            return true;
        }
        // Puts the '|' before every name but the first.
        names += names.empty() ? "" : "|";
        names += choice.name;
    }
    *error = option + " takes " + names + ", not \"" + text + "\"";
    return false;
}

// The first line of the file, without its line end. The file may hold nothing (no
// password); a file that cannot be read is an error.
bool readPasswordFile(const std::string& path, std::string* password, std::string* error)
{
    // A missing path or a folder yields no file and gets the same message as a file that fails to
    // open.
    bool isFolder = false;
    FILE* file = fileExists(path.c_str(), &isFolder) && !isFolder ? openFileUTF8(path.c_str(), "rb")
                                                                  : nullptr;
    if (!file) {
        *error = "--password-file: cannot read \"" + path + "\"";
        return false;
    }
    std::string text;
    char buffer[256];
    size_t n;
    // A password is one line; reading stops there, so a huge file costs nothing.
    while (text.find('\n') == std::string::npos && text.size() < 65536 &&
           (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, n);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        *error = "--password-file: cannot read \"" + path + "\"";
        return false;
    }
    // When there is no '\n', find returns npos and substr keeps the whole text. A trailing '\r'
    // from a CRLF line end is dropped, and an empty file gives an empty password with success.
    text = text.substr(0, text.find('\n'));
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    *password = text;
    // Clears the stack buffer that last held bytes of the file.
    std::fill(buffer, buffer + sizeof buffer, '\0');
    return true;
}

// Accepts one to three characters, all digits, from 1 to 16. Non-digits still feed value, but
// digits turns false and rejects the text, and three digits cannot overflow. Examples: "016" gives
// 16; "0", "17" and "+4" fail.
bool readThreadCount(const std::string& text, int32_t* count, std::string* error)
{
    int32_t value = 0;
    bool digits = !text.empty() && text.size() <= 3;
    for (char c : text) {
        digits = digits && c >= '0' && c <= '9';
        value = value * 10 + (c - '0');
    }
    if (!digits || value < 1 || value > 16) {
        *error = "--threads takes a number from 1 to 16, not \"" + text + "\"";
        return false;
    }
    *count = value;
    return true;
}

// Accepts at most five digits, so value stays at most 99,999 and within range checks. "00060"
// gives 60, while "086400" fails on its length.
bool readPageTimeLimit(const std::string& text, int32_t* seconds, std::string* error)
{
    int32_t value = 0;
    bool digits = !text.empty() && text.size() <= 5;
    for (char c : text) {
        digits = digits && c >= '0' && c <= '9';
        value = value * 10 + (c - '0');
    }
    if (!digits || value < 1 || value > 86400) {
        *error =
            "--page-time-limit takes a number of seconds from 1 to 86400, not \"" + text + "\"";
        return false;
    }
    *seconds = value;
    return true;
}

} // namespace

int32_t CommandLineOptions::defaultThreadCount()
{
    // hardware_concurrency returns 0 when the count is unknown; the clamp turns that into 1 and
    // caps large machines at the 16 that --threads allows.
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int32_t>(std::clamp(cores, 1u, 16u));
}

const char* CommandLineOptions::usage()
{
    // The ranges stated here match the checks below: --threads 1 to 16, --page-time-limit 1 to
    // 86400, and the choice words of the tables above.
    return "Usage: tablewright [options] FILE.pdf...\n"
           "Converts the tables of PDF documents into .xlsx workbooks, CSV or text sheets.\n"
           "\n"
           "  -o, --output PATH        a folder for the results (several files; created when\n"
           "                           missing), or the result's name .xlsx, .csv or .txt (one\n"
           "                           file); default: the current folder. Existing files\n"
           "                           are not overwritten: a taken name becomes\n"
           "                           \"name (2).xlsx\", ...\n"
           "      --overwrite          replace an existing result of the same name instead\n"
           "      --pages RANGE        pages to convert, e.g. \"1-3,5\" or \"4-\" (default: all\n"
           "                           pages)\n"
           "      --format xlsx|csv|txt\n"
           "                           a workbook; a folder NAME.csv of CSV sheets (comma-\n"
           "                           separated UTF-8); or a folder NAME.txt of Unicode text\n"
           "                           sheets (tab-separated UTF-16) (default: xlsx, or the\n"
           "                           output name's)\n"
           "      --password TEXT      the document's password (an empty text means none);\n"
           "                           other users of the machine can see it: prefer\n"
           "      --password-file FILE the first line of FILE is the password\n"
           "      --sheets per-page|rows|columns\n"
           "                           one sheet per page, or all pages in one sheet one\n"
           "                           below the other (rows) or side by side (columns)\n"
           "      --style keep|data|uniform\n"
           "                           keep the page's formatting and gaps, keep the data\n"
           "                           structure only, or uniform formatting\n"
           "      --thousands auto|comma|dot|space|apostrophe\n"
           "                           the thousands separator of numbers (default: auto)\n"
           "      --overlap auto|merge|split\n"
           "                           text that overlaps on a line: merged into one cell\n"
           "                           or split into several (default: auto)\n"
           "      --threads N          pages converted at once, 1 to 16 (default: cores)\n"
           "      --page-time-limit S  stop a page that takes longer than S seconds and\n"
           "                           count it as failed (default: 120)\n"
           "      --quiet              print nothing but errors\n"
           "      --help               show this help\n"
           "      --version            show the version\n"
           "\n"
           "       tablewright --dump-glyphs [--pages RANGE] [--password TEXT] [--count-only]\n"
           "                   FILE.pdf\n"
           "                           print every glyph of the pages as one JSON object per\n"
           "                           line\n"
           "       tablewright --dump-grid [--pages RANGE] [--password TEXT] FILE.pdf\n"
           "                           print the sheet laid out for each page as\n"
           "                           tab-separated text, with its merged ranges\n"
           "\n"
           "A document that needs a password and has none given is asked for it when a\n"
           "terminal is attached.\n"
           "\n"
           "A page that cannot be read or converted does not stop the others: the result is\n"
           "written with an empty sheet for it, and the page is named with the reason.\n"
           "\n"
           "Exit status: 0 every file converted; 1 a file failed (it is named, with the\n"
           "reason; a page range that does not fit a document fails that file); 2 bad\n"
           "arguments; 3 every result written, but some with pages missing; 130 (143)\n"
           "interrupted by Ctrl-C (SIGTERM): the running conversion is cancelled, its output\n"
           "is not written and later files are not started.\n";
}

bool CommandLineOptions::parse(int argc, char** argv, std::string* error)
{
    // A null error is redirected to a local string, so every path below can write *error without
    // checking.
    std::string ignored;
    if (!error) {
        error = &ignored;
    }
    error->clear();
    // One flag covers both password forms, so giving either twice, or both, is an error.
    bool passwordGiven = false;
    bool onlyFiles = false;
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        // Empty arguments, a lone "-", anything not starting with '-', and everything after "--"
        // are all taken as files.
        if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyFiles = true;
            continue;
        }
        // Help and version end parsing at once: later arguments are not read, and the no-files
        // check is skipped.
        if (arg == "--help" || arg == "-h") {
            action = Action::Help;
            return true;
        }
        if (arg == "--version") {
            action = Action::Version;
            return true;
        }
        if (arg == "--overwrite") {
            overwrite = true;
            continue;
        }
        if (arg == "--quiet" || arg == "-q") {
            quiet = true;
            continue;
        }

        // Every other option takes a value: "--name value", "--name=value" or "-o value".
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        const size_t equals = arg.find('=');
        // Only "--" options are split at '='. "-o=x" stays whole and is rejected as unknown.
        // "--quiet=1" splits to "--quiet", which is not a value option and so is unknown too.
        if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            hasValue = true;
        }
        static const char* const kValueOptions[] = {
            "-o",       "--output", "--pages",     "--format",  "--password", "--password-file",
            "--sheets", "--style",  "--thousands", "--overlap", "--threads",  "--page-time-limit"};
        const bool known = std::any_of(std::begin(kValueOptions), std::end(kValueOptions),
                                       [&](const char* option) { return name == option; });
        if (!known) {
            *error = "unknown option " + name;
            return false;
        }
        // The next argument is taken as the value even if it starts with '-'. For example,
        // "--output --quiet" sets outputPath to "--quiet".
        if (!hasValue) {
            if (i + 1 >= argc) {
                *error = name + " needs a value";
                return false;
            }
            value = argv[++i];
        }

        // Repeating any option but the password replaces its earlier value.
        if (name == "-o" || name == "--output") {
            // "--output=" reaches here with an empty value and is refused.
            if (value.empty()) {
                *error = name + " needs a path";
                return false;
            }
            outputPath = value;
        } else if (name == "--pages") {
            std::string why;
            // Only the syntax is checked here; the text is stored as given, and whether it fits a
            // document is not decided in this file.
            if (!isPageRangeText(value, &why)) {
                *error = "--pages: \"" + value + "\" is not a page range: " + why +
                         " (pages and ranges such as 1-3,5 or 4-)";
                return false;
            }
            pageRange = value;
        } else if (name == "--format") {
            if (value != "xlsx" && value != "csv" && value != "txt") {
                *error = "--format takes xlsx|csv|txt, not \"" + value + "\"";
                return false;
            }
            format = value;
            // formatGiven records that the format was chosen explicitly, since format alone cannot
            // tell that from a default.
            formatGiven = true;
        } else if (name == "--password" || name == "--password-file") {
            if (passwordGiven) {
                *error = "give the password once, with --password or --password-file";
                return false;
            }
            passwordGiven = true;
            if (name == "--password") {
                password = value;
            } else if (!readPasswordFile(value, &password, error)) {
                return false;
            }
        } else if (name == "--sheets") {
            // pickChoice writes straight into the settings field and leaves it unchanged on
            // failure.
            if (!pickChoice(kSheetChoices, name, value, &excelSettings.createSheets, error)) {
                return false;
            }
        } else if (name == "--style") {
            if (!pickChoice(kStyleChoices, name, value, &excelSettings.formatStyle, error)) {
                return false;
            }
        } else if (name == "--thousands") {
            if (!pickChoice(kThousandsChoices, name, value, &excelSettings.thousandSeparator,
                            error)) {
                return false;
            }
        } else if (name == "--overlap") {
            if (!pickChoice(kOverlapChoices, name, value, &excelSettings.overlapText, error)) {
                return false;
            }
        } else if (name == "--threads") {
            if (!readThreadCount(value, &threadCount, error)) {
                return false;
            }
        } else if (name == "--page-time-limit") {
            if (!readPageTimeLimit(value, &pageTimeLimit, error)) {
                return false;
            }
        }
    }
    // This is checked only after every argument has been read, so an option error is reported
    // before a missing file.
    if (files.empty()) {
        *error = "no PDF file given";
        return false;
    }
    return true;
}
