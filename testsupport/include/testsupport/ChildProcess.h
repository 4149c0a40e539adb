// A program run as a child process, the way a user's shell would run it, with its output
// collected.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace testsupport
{

// How a child process ended and what it wrote.
struct ChildResult
{
    // The exit status, or 128 + the number of the signal that ended the process; -1 when
    // the process could not be started or waited for.
    int status = -1;
    std::string out;
    std::string err;
    // True when it was killed because it ran longer than finish() allowed.
    bool killed = false;
    // From the start to the end, in seconds.
    double seconds = 0;
    // The process's peak resident size, in kilobytes.
    long maxResidentKilobytes = 0;
};

// Starts `program` (a path, not looked up on the PATH) with `args`: its standard input is
// /dev/null, it runs in a session of its own (without a controlling terminal nothing can
// prompt), and its standard output and error go to pipes that this object reads.
//
// The destructor kills a child that is still running and waits for it, so a failed
// assertion never leaves a process behind.
//
// @code
//     testsupport::ChildResult run = testsupport::ChildProcess::run(tool, {"--help"});
//     EXPECT_EQ(run.status, 0) << run.err;
// @endcode
class ChildProcess
{
public:
    // Starts the child; when it cannot be started, finish() returns status -1 at once, and
    // when `program` cannot be executed the child ends with status 127.
    ChildProcess(const std::string& program, const std::vector<std::string>& args);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Runs `program` to its end; killed after `seconds`.
    static ChildResult run(const std::string& program, const std::vector<std::string>& args,
                           double seconds = 120);

    // Reads output until standard output holds `text` or `seconds` pass; true when it was
    // seen. The child keeps running.
    bool waitForOutput(const std::string& text, double seconds);
    // Sends the signal `number` to the child.
    void signal(int number);
    // Reads all output and waits for the child's end; after `seconds` the child is killed
    // (ChildResult::killed). Once finished, the same result is returned again.
    ChildResult finish(double seconds = 120);

private:
    using Clock = std::chrono::steady_clock;

    bool readSome(int milliseconds);
    void reap(Clock::time_point deadline);
    void closePipes();

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    bool reaped_ = false;
    Clock::time_point start_;
    ChildResult result_;
};

} // namespace testsupport
