// Hostile PDFs through the `tablewright` program: every case ends with exit status 0 (a
// workbook) or 1 (a message on standard error), never a signal, within its bound and
// within a bound on memory, leaving nothing but the workbook in the output folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostileCases.h"
#include "testsupport/ChildProcess.h"

namespace
{
namespace fs = std::filesystem;

// Most memory the program may use on any case, peak resident size.
constexpr long kMaxResidentMegabytes = 1536;

// Runs the program with `args` to its end; killed after `patience` seconds.
testsupport::ChildResult runTool(const std::vector<std::string>& args, double patience)
{
    return testsupport::ChildProcess::run(TW_TABLEWRIGHT_PATH, args, patience);
}

class HostileCliTest : public ::testing::TestWithParam<hostile::HostileCase>
{
};

TEST_P(HostileCliTest, EndsCleanlyWithinItsBounds)
{
    const hostile::HostileCase& c = GetParam();
    const fs::path folder = hostile::scratch("cli-" + c.name);
    const std::string source = hostile::writeCase(folder, c);
    const fs::path outputFolder = folder / "out";
    fs::create_directories(outputFolder);
    const std::string output = (outputFolder / (c.name + ".xlsx")).string();

    std::vector<std::string> args = {"--quiet", "--threads", "2", "-o", output};
    if (c.pageSeconds > 0) {
        args.insert(args.end(), {"--page-time-limit", std::to_string(c.pageSeconds)});
    }
    if (!c.password.empty()) {
        args.insert(args.end(), {"--password", c.password});
    }
    args.push_back(source);
    const testsupport::ChildResult run = runTool(args, c.maxSeconds + 60);

    ASSERT_FALSE(run.killed) << "still running after " << run.seconds << " s";
    // 3: written, with the pages that could not be read or converted left empty.
    EXPECT_TRUE(run.status == 0 || run.status == 1 || run.status == 3)
        << "exit status " << run.status << "\n"
        << run.err;
    EXPECT_LT(run.maxResidentKilobytes / 1024, kMaxResidentMegabytes);
    const bool written = run.status == 0 || run.status == 3;
    hostile::expectOutcome(c, written, run.err, true);
    std::set<std::string> expected;
    if (written) {
        expected.insert(c.name + ".xlsx");
        EXPECT_TRUE(hostile::isZip(output));
    }
    EXPECT_EQ(hostile::entries(outputFolder), expected);
    hostile::expectNothingEscaped(folder);
}

TEST(PageTimeLimitOptionTest, TakesWholeSecondsFromOneToADay)
{
    const fs::path folder = hostile::scratch("page-time-limit");
    const std::string source =
        testsupport::writeFile((folder / "table.pdf").string(), hostile::tablePdf());
    const std::string output = (folder / "table.xlsx").string();
    for (const char* bad : {"0", "86401", "-5", "1.5", "ten", ""}) {
        const testsupport::ChildResult run =
            runTool({"--page-time-limit", bad, "-o", output, source}, 60);
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_NE(run.err.find("--page-time-limit takes a number of seconds from 1 to 86400"),
                  std::string::npos)
            << run.err;
    }
    const testsupport::ChildResult run =
        runTool({"--quiet", "--page-time-limit=86400", "-o", output, source}, 60);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(hostile::isZip(output));
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileCliTest, ::testing::ValuesIn(hostile::cases()),
                         [](const ::testing::TestParamInfo<hostile::HostileCase>& info) {
                             return hostile::testName(info.param.name);
                         });

} // namespace
