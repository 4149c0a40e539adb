/*
 * Tests the debug log: whether it is compiled in, where its file goes, and that lines written from
 * several threads come out whole and time-stamped. The fixture saves and repoints HOME, the
 * documents folder and the config folder into a scratch folder, and clears the log-file override.
 * It closes the log before and after each test, so every test opens its own stream from its own
 * environment. Which tests compile depends on TW_DEBUG_LOG: the release build checks that nothing
 * is evaluated or written, and the debug build reads the written file back.
 */
#include "KSFoundation/KSLog.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/ScratchFolder.h"

namespace fs = std::filesystem;

namespace
{
#ifdef TW_DEBUG_LOG
// Mirrors the TW_DEBUG_LOG build option so the first test can compare it with isLoggingEnabled();
// the same option picks which tests below are compiled.
const bool kLogCompiledIn = true;
#else
const bool kLogCompiledIn = false;
#endif

// Points every folder the log could use into a scratch folder for one test.
class KSLogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Records, index for index with kVariables, whether each variable was set and its value.
        // This lets TearDown unset a variable that was unset before, instead of setting it to an
        // empty string.
        for (const char* name : kVariables) {
            const char* value = getenv(name);
            saved_.emplace_back(value != nullptr, value ? value : "");
        }
        // A stream opened by an earlier test (debug builds) must not keep its old path.
        closeLog();
        setenv("HOME", folder_.c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (folder_ + "/Documents").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
        // With the override gone, a test that sets nothing sees the default file under the
        // Documents folder.
        unsetenv("TABLEWRIGHT_LOG_FILE");
    }
    void TearDown() override
    {
        // Closes before the environment is restored, so the next test's stream is opened afresh
        // from its own settings.
        closeLog();
        for (size_t i = 0; i < saved_.size(); ++i) {
            saved_[i].first ? setenv(kVariables[i], saved_[i].second.c_str(), 1)
                            : unsetenv(kVariables[i]);
        }
    }

    static constexpr const char* kVariables[] = {"HOME", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME",
                                                 "TABLEWRIGHT_LOG_FILE"};
    std::vector<std::pair<bool, std::string>> saved_;
    testsupport::ScratchFolder scratch_{"log"};
    // Must stay declared after scratch_: members are initialized in declaration order, so the
    // scratch folder has to exist before its path is read here.
    const std::string folder_ = scratch_.path();
};

// Counts calls of expensiveMessage. Each test that reads it resets it first, to show whether a
// message argument was evaluated at all.
int gExpensiveCalls = 0;
const char* expensiveMessage()
{
    ++gExpensiveCalls;
    return "costly";
}

TEST_F(KSLogTest, SwitchFollowsTheBuildOption)
{
    EXPECT_EQ(isLoggingEnabled(), kLogCompiledIn);
}

TEST_F(KSLogTest, CloseWithoutAStreamDoesNothing)
{
    closeLog();
    closeLog();
    EXPECT_TRUE(fs::is_empty(folder_));
}

#ifndef TW_DEBUG_LOG
TEST_F(KSLogTest, SwitchedOffLogTouchesNothingAndBuildsNoMessage)
{
    setenv("TABLEWRIGHT_LOG_FILE", (folder_ + "/chosen.log").c_str(), 1);
    gExpensiveCalls = 0;
    // Only the isLoggingEnabled() guard keeps expensiveMessage from running. The unguarded calls
    // that follow, a null format among them, must still create no file or folder.
    if (isLoggingEnabled()) {
        logPrint("conversionSpendTime: %s", expensiveMessage());
    }
    logPrint("The log path: %s", "anything");
    logPrint(nullptr);
    closeLog();
    EXPECT_EQ(gExpensiveCalls, 0);
    EXPECT_TRUE(fs::is_empty(folder_)) << "neither a log file nor a folder was created";
}
#else
std::vector<std::string> readLines(const std::string& path)
{
    std::ifstream input(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(input, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST_F(KSLogTest, LinesFromManyThreadsAreWholeAndStamped)
{
    const std::string file = folder_ + "/chosen.log";
    setenv("TABLEWRIGHT_LOG_FILE", file.c_str(), 1);
    gExpensiveCalls = 0;
    if (isLoggingEnabled()) {
        logPrint("guarded %s", expensiveMessage());
    }
    EXPECT_EQ(gExpensiveCalls, 1);

    // 4 threads of 200 lines each give 800 worker lines to count.
    const int threads = 4;
    const int perThread = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i) {
                logPrint("worker %d line %d %s", t, i, std::string(100, 'x').c_str());
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    // A message ending in its own newline must not leave an empty line behind, because that line
    // would fail the shape match below.
    logPrint("ends with its own newline\n");
    closeLog();

    // Each line starts with a date, a time to the millisecond and a bracketed number; the message
    // itself is captured as group 1.
    const std::regex shape(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[\d+\] (.*))");
    const std::regex workerLine("worker \\d line \\d+ x{100}");
    int workerLines = 0;
    bool sawGuarded = false;
    bool sawOwnNewline = false;
    for (const std::string& line : readLines(file)) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, shape)) << line;
        const std::string message = match[1];
        // rfind at position 0 is a prefix test. Every worker line must still hold all 100 'x'
        // characters, so a line split or interleaved by another thread fails here.
        if (message.rfind("worker", 0) == 0) {
            EXPECT_TRUE(std::regex_match(message, workerLine)) << line;
            ++workerLines;
        }
        sawGuarded = sawGuarded || message == "guarded costly";
        sawOwnNewline = sawOwnNewline || message == "ends with its own newline";
    }
    EXPECT_EQ(workerLines, threads * perThread);
    EXPECT_TRUE(sawGuarded);
    EXPECT_TRUE(sawOwnNewline);
}

TEST_F(KSLogTest, DefaultFileIsInTheTablewrightDocumentsFolder)
{
    logPrint("The log path: %s", "default");
    closeLog();
    // The location follows XDG_DOCUMENTS_DIR as SetUp set it.
    const std::string file = folder_ + "/Documents/Tablewright/app-debug-log.log";
    ASSERT_TRUE(fs::exists(file));
    const std::vector<std::string> lines = readLines(file);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("The log path: default"), std::string::npos);
}
#endif

} // namespace
