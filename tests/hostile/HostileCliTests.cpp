// Hostile PDFs through the `tablewright` program: every case ends with exit status 0 (a
// workbook) or 1 (a message on standard error), never a signal, within its bound and
// within a bound on memory, leaving nothing but the workbook in the output folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "HostileCases.h"

namespace
{
namespace fs = std::filesystem;

// Most memory the program may use on any case, peak resident size.
constexpr long kMaxResidentMegabytes = 1536;

struct ToolRun
{
    int status = -1; // exit status, or 128 + signal
    std::string err;
    double seconds = 0;
    long maxResidentMegabytes = 0;
    bool killed = false;
};

// Runs the program with `args`, its standard input closed and its standard error kept in a
// file; killed after `patience` seconds.
ToolRun runTool(const std::vector<std::string>& args, const fs::path& errFile, double patience)
{
    const auto start = std::chrono::steady_clock::now();
    ToolRun run;
    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = open("/dev/null", O_RDWR);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(err, 2);
        setsid();
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(TW_TABLEWRIGHT_PATH));
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execv(TW_TABLEWRIGHT_PATH, argv.data());
        _exit(127);
    }
    if (pid < 0) {
        return run; // nothing started: status -1
    }
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            break;
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(patience)) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            run.killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.maxResidentMegabytes = usage.ru_maxrss / 1024;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ifstream in(errFile);
    run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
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
    const ToolRun run = runTool(args, folder / "stderr.txt", c.maxSeconds + 60);

    ASSERT_FALSE(run.killed) << "still running after " << run.seconds << " s";
    EXPECT_LT(run.seconds, c.maxSeconds);
    EXPECT_TRUE(run.status == 0 || run.status == 1) << "exit status " << run.status << "\n"
                                                    << run.err;
    EXPECT_LT(run.maxResidentMegabytes, kMaxResidentMegabytes);
    hostile::expectOutcome(c, run.status == 0, run.err, true);
    std::set<std::string> expected;
    if (run.status == 0) {
        expected.insert(c.name + ".xlsx");
        EXPECT_TRUE(hostile::isZip(output));
    }
    EXPECT_EQ(hostile::entries(outputFolder), expected);
    hostile::expectNothingEscaped(folder);
}

TEST(PageTimeLimitOptionTest, TakesWholeSecondsFromOneToADay)
{
    const fs::path folder = hostile::scratch("page-time-limit");
    const std::string source = (folder / "table.pdf").string();
    std::ofstream(source, std::ios::binary) << hostile::tablePdf();
    const std::string output = (folder / "table.xlsx").string();
    for (const char* bad : {"0", "86401", "-5", "1.5", "ten", ""}) {
        const ToolRun run =
            runTool({"--page-time-limit", bad, "-o", output, source}, folder / "stderr.txt", 60);
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_NE(run.err.find("--page-time-limit takes a number of seconds from 1 to 86400"),
                  std::string::npos)
            << run.err;
    }
    const ToolRun run = runTool({"--quiet", "--page-time-limit=86400", "-o", output, source},
                                folder / "stderr.txt", 60);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(hostile::isZip(output));
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileCliTest, ::testing::ValuesIn(hostile::cases()),
                         [](const ::testing::TestParamInfo<hostile::HostileCase>& info) {
                             return hostile::testName(info.param.name);
                         });

} // namespace
