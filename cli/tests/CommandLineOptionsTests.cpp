// tablewright's arguments: what each option sets, which arguments are refused, and the
// output names made from source names.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "CliTestSupport.h"
#include "CommandLineOptions.h"
#include "ConvertCommand.h"

namespace
{
// One parse's outcome: whether it succeeded, the error text it left, and the options it filled, so
// a test can check any of the three.
struct Parsed
{
    bool ok = false;
    std::string error;
    CommandLineOptions options;
};

// The vector is taken by value so each string's buffer stays alive and writable while parse reads
// the char* pointers into it. No program name goes first, matching what main passes after skipping
// argv[0].
Parsed parse(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    Parsed parsed;
    parsed.ok = parsed.options.parse(static_cast<int>(argv.size()), argv.data(), &parsed.error);
    return parsed;
}
} // namespace

TEST(CommandLineOptionsTest, Defaults)
{
    Parsed p = parse({"a.pdf"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.action, CommandLineOptions::Action::Convert);
    EXPECT_EQ(p.options.files, std::vector<std::string>{"a.pdf"});
    EXPECT_EQ(p.options.pageRange, "All Pages");
    EXPECT_EQ(p.options.format, "xlsx");
    EXPECT_FALSE(p.options.formatGiven);
    EXPECT_EQ(p.options.password, "");
    EXPECT_EQ(p.options.excelSettings.createSheets, 0);
    EXPECT_EQ(p.options.excelSettings.formatStyle, 0);
    EXPECT_EQ(p.options.excelSettings.thousandSeparator, 0);
    EXPECT_EQ(p.options.excelSettings.overlapText, 0);
    // The default is the hardware's core count held to 1..16, so a hardware_concurrency of 0
    // (unknown) gives 1 and 32 cores give 16.
    const int32_t cores = static_cast<int32_t>(std::thread::hardware_concurrency());
    EXPECT_EQ(p.options.threadCount, std::clamp(cores, 1, 16));
    EXPECT_FALSE(p.options.quiet);
}

TEST(CommandLineOptionsTest, EachOptionSetsItsValue)
{
    // "--password=" with nothing after it is accepted and sets an empty password. After "--", a
    // name starting with a dash is a file, not an option. The page range is kept exactly as given,
    // spaces included.
    Parsed p = parse({"--sheets",    "columns",     "--style=uniform",
                      "--thousands", "apostrophe",  "--overlap",
                      "split",       "--threads",   "16",
                      "--format",    "csv",         "--pages",
                      " 1-3,5 ",     "-o",          "out",
                      "--quiet",     "--password=", "--",
                      "-x.pdf",      "b.pdf"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.excelSettings.createSheets, 2);
    EXPECT_EQ(p.options.excelSettings.formatStyle, 2);
    EXPECT_EQ(p.options.excelSettings.thousandSeparator, 4);
    EXPECT_EQ(p.options.excelSettings.overlapText, 2);
    EXPECT_EQ(p.options.threadCount, 16);
    EXPECT_EQ(p.options.format, "csv");
    EXPECT_TRUE(p.options.formatGiven);
    EXPECT_EQ(p.options.pageRange, " 1-3,5 ");
    EXPECT_EQ(p.options.outputPath, "out");
    EXPECT_TRUE(p.options.quiet);
    EXPECT_EQ(p.options.password, "");
    EXPECT_EQ(p.options.files, (std::vector<std::string>{"-x.pdf", "b.pdf"}));

    struct Case
    {
        std::vector<std::string> args;
        int32_t createSheets, formatStyle, thousands, overlap;
    };
    // Each remaining value is tried on its own, with the other three settings expected at their
    // default of 0. per-page and auto also map to 0, so they are the same as leaving the option
    // out.
    const std::vector<Case> cases = {
        {{"--sheets", "rows"}, 1, 0, 0, 0},   {{"--sheets", "per-page"}, 0, 0, 0, 0},
        {{"--style", "data"}, 0, 1, 0, 0},    {{"--thousands", "comma"}, 0, 0, 1, 0},
        {{"--thousands", "dot"}, 0, 0, 2, 0}, {{"--thousands", "space"}, 0, 0, 3, 0},
        {{"--overlap", "merge"}, 0, 0, 0, 1}, {{"--overlap", "auto"}, 0, 0, 0, 0},
    };
    // Taken by value so that pushing the file name does not change the table.
    for (Case c : cases) {
        c.args.push_back("a.pdf");
        Parsed q = parse(c.args);
        ASSERT_TRUE(q.ok) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(q.options.excelSettings.createSheets, c.createSheets) << c.args[1];
        EXPECT_EQ(q.options.excelSettings.formatStyle, c.formatStyle) << c.args[1];
        EXPECT_EQ(q.options.excelSettings.thousandSeparator, c.thousands) << c.args[1];
        EXPECT_EQ(q.options.excelSettings.overlapText, c.overlap) << c.args[1];
    }
}

TEST(CommandLineOptionsTest, PasswordFileGivesItsFirstLine)
{
    clitest::ScratchFolder folder;
    const struct
    {
        const char* content;
        const char* password;
    } cases[] = {{"user\n", "user"},
                 {"user\r\nsecond line\n", "user"},
                 {"s p a c e", "s p a c e"},
                 {"", ""}};
    // The same file is rewritten for each case. Only the first line counts, with its LF or CR LF
    // removed; inner spaces are kept, and an empty file gives an empty password.
    for (const auto& c : cases) {
        clitest::writeFile(folder / "pw", c.content);
        Parsed p = parse({"--password-file", folder / "pw", "a.pdf"});
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_EQ(p.options.password, c.password);
    }
    // A missing file and a folder are both refused at parse time, before any conversion starts.
    Parsed missing = parse({"--password-file", folder / "none", "a.pdf"});
    EXPECT_FALSE(missing.ok);
    Parsed isFolder = parse({"--password-file", folder.path(), "a.pdf"});
    EXPECT_FALSE(isFolder.ok);
}

TEST(CommandLineOptionsTest, BadArgumentsAreRefusedWithTheOptionNamed)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* named; // part of the error text
    };
    // Ranges here fail on their text alone: blank, decimal, backwards, starting at zero or missing
    // a first page. Format names are matched by case, so XLSX is refused.
    const std::vector<Case> cases = {
        {{}, "no PDF file"},
        {{"--bogus", "a.pdf"}, "--bogus"},
        {{"a.pdf", "--pages"}, "--pages needs a value"},
        {{"--threads", "0", "a.pdf"}, "--threads"},
        {{"--threads", "17", "a.pdf"}, "--threads"},
        {{"--threads", "4x", "a.pdf"}, "--threads"},
        {{"--threads", "-1", "a.pdf"}, "--threads"},
        {{"--format", "pdf", "a.pdf"}, "--format"},
        {{"--format", "XLSX", "a.pdf"}, "--format"},
        {{"--sheets", "pages", "a.pdf"}, "per-page|rows|columns"},
        {{"--style", "", "a.pdf"}, "--style"},
        {{"--thousands", "blank", "a.pdf"}, "--thousands"},
        {{"--overlap", "join", "a.pdf"}, "--overlap"},
        {{"--pages", "1.5", "a.pdf"}, "--pages"},
        {{"--pages", "", "a.pdf"}, "--pages"},
        {{"--pages", "   ", "a.pdf"}, "--pages"},
        {{"--pages", " All Pages", "a.pdf"}, "--pages"},
        {{"--pages", "-", "a.pdf"}, "no first page"},
        {{"--pages", ",", "a.pdf"}, "missing between two commas"},
        {{"--pages", "4-2", "a.pdf"}, "runs backwards"},
        {{"--pages", "0-5", "a.pdf"}, "numbered from 1"},
        {{"--pages", "-2", "a.pdf"}, "no first page"},
        {{"-o", "", "a.pdf"}, "-o"},
        {{"--password", "a", "--password", "b", "a.pdf"}, "once"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        // An empty argument list has no args[0] to print, hence the placeholder.
        EXPECT_FALSE(p.ok) << (c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_NE(p.error.find(c.named), std::string::npos) << p.error;
    }
    // Texts that fit no document only because of the numbers are left to each file.
    EXPECT_TRUE(parse({"--pages", "400-", "a.pdf"}).ok);
    // A range whose start and end are equal is not taken as running backwards.
    EXPECT_TRUE(parse({"--pages", "4-4", "a.pdf"}).ok);
}

TEST(CommandLineOptionsTest, HelpAndVersionEndTheParsing)
{
    // What stands before them is checked; what follows is not read.
    EXPECT_FALSE(parse({"--bogus", "--help"}).ok);
    // --help after a file name still replaces converting, and the unknown option after it is never
    // seen.
    Parsed help = parse({"a.pdf", "--help", "--bogus"});
    EXPECT_TRUE(help.ok);
    EXPECT_EQ(help.options.action, CommandLineOptions::Action::Help);
    Parsed version = parse({"--version"});
    EXPECT_TRUE(version.ok);
    EXPECT_EQ(version.options.action, CommandLineOptions::Action::Version);
}

TEST(CommandLineOptionsTest, OutputNames)
{
    // 130 ASCII characters are over the limit; the expected name keeps 128 of them and then adds
    // the new extension.
    const std::string longBase(130, 'a');
    // 130 two-byte characters: cut to 128 characters, not 128 bytes.
    std::string longWide;
    for (int i = 0; i < 130; ++i) {
        // Each character here is two bytes, so 128 characters are 256 bytes; that is why the
        // expected name takes substr(0, 256).
        longWide += "\xC3\xA9";
    }
    struct Case
    {
        std::string source, format, name;
    };
    // Only the last extension is replaced, whatever its case (.PDF too). A name without one gets
    // the extension appended, and a dot in a folder name is not taken for an extension.
    const std::vector<Case> cases = {
        {"/data/report.pdf", "xlsx", "report.xlsx"},
        {"report.pdf", "csv", "report.csv"},
        {"/data/Report.v2.PDF", "xlsx", "Report.v2.xlsx"},
        {"/data/noextension", "xlsx", "noextension.xlsx"},
        {"/data.d/plain", "xlsx", "plain.xlsx"},
        {"/data/" + longBase + ".pdf", "xlsx", std::string(128, 'a') + ".xlsx"},
        {"/data/" + longWide + ".pdf", "xlsx", longWide.substr(0, 256) + ".xlsx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertCommand::outputNameForSource(c.source, c.format), c.name) << c.source;
    }
}
