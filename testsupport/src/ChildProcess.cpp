/*
 * Runs a program as a child process through fork and execv, with its standard input from /dev/null
 * and its standard output and error on close-on-exec pipes, and gathers its output and end into a
 * ChildResult. The constructor only starts the child. waitForOutput and finish drain both pipes
 * through readSome, which polls them and closes each one at end of file. finish then calls reap,
 * which polls wait4 until the child ends and kills it once the deadline passes. reaped_ and the -1
 * descriptors are the shared state that keeps finish, signal and the destructor from acting on a
 * child twice.
 */
#include "testsupport/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace testsupport
{
namespace
{
// Rounded up, so that a wait never ends before its deadline.
int millisecondsUntil(std::chrono::steady_clock::time_point deadline)
{
    // Rounded up, so 0.4 ms left gives 1 rather than 0; a deadline already past gives 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

std::chrono::steady_clock::duration secondsFrom(double seconds)
{
    // For example, 0.1 becomes 100 ms in the clock's own units.
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
}
} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args)
    : start_(Clock::now())
{
    // Built before fork(): between fork() and exec() a child of a threaded program may only
    // make async-signal-safe calls, and allocating is not one.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);

    // Close-on-exec, so that children started at the same time from other threads do not
    // hold this child's pipes open.
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        return;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return;
    }
    pid_ = fork();
    // In the child, dup2 gives copies without close-on-exec, so only descriptors 0, 1 and 2
    // survive execv. _exit runs only when execv fails, and it skips the exit handlers and stdio
    // buffers copied from the parent.
    if (pid_ == 0) {
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        setsid();
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent closes the write ends in both cases, so a read sees end of file once the child
    // closes its copies.
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid_ < 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return;
    }
    outFd_ = outPipe[0];
    errFd_ = errPipe[0];
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        reap(Clock::time_point::max());
    }
    closePipes();
}

ChildResult ChildProcess::run(const std::string& program, const std::vector<std::string>& args,
                              double seconds)
{
    ChildProcess child(program, args);
    return child.finish(seconds);
}

bool ChildProcess::waitForOutput(const std::string& text, double seconds)
{
    const Clock::time_point deadline = Clock::now() + secondsFrom(seconds);
    while (result_.out.find(text) == std::string::npos) {
        const int left = millisecondsUntil(deadline);
        // The deadline has passed or both pipes are closed; the text may still have arrived with
        // the last read.
        if (left <= 0 || !readSome(left)) {
            return result_.out.find(text) != std::string::npos;
        }
    }
    return true;
}

void ChildProcess::signal(int number)
{
    if (pid_ > 0 && !reaped_) {
        kill(pid_, number);
    }
}

ChildResult ChildProcess::finish(double seconds)
{
    if (pid_ <= 0 || reaped_) {
        return result_;
    }
    const Clock::time_point deadline = Clock::now() + secondsFrom(seconds);
    // Drains both pipes until each reaches end of file. At the deadline the child is killed, and
    // reap then collects it using the same deadline.
    while (outFd_ >= 0 || errFd_ >= 0) {
        const int left = millisecondsUntil(deadline);
        if (left <= 0) {
            kill(pid_, SIGKILL);
            result_.killed = true;
            break;
        }
        readSome(left);
    }
    reap(deadline);
    closePipes();
    return result_;
}

// Reads what arrives within `milliseconds`; false when both pipes are closed.
bool ChildProcess::readSome(int milliseconds)
{
    if (outFd_ < 0 && errFd_ < 0) {
        return false;
    }
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    // A timeout or a poll error returns true, so the caller checks its deadline again.
    if (poll(fds, 2, milliseconds) <= 0) {
        return true;
    }
    int* pipes[2] = {&outFd_, &errFd_};
    std::string* texts[2] = {&result_.out, &result_.err};
    for (int i = 0; i < 2; ++i) {
        if (*pipes[i] >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            char buffer[4096];
            const ssize_t n = read(*pipes[i], buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(*pipes[i]);
                *pipes[i] = -1;
            }
        }
    }
    return true;
}

// Waits for the child's end, killing it at `deadline`: a child may close its output and
// still run.
void ChildProcess::reap(Clock::time_point deadline)
{
    int status = 0;
    rusage usage{};
    for (;;) {
        // WNOHANG lets the loop check the deadline every 5 ms instead of blocking in wait4.
        const pid_t done = wait4(pid_, &status, WNOHANG, &usage);
        if (done == pid_) {
            break;
        }
        // On any other wait4 failure the child is marked reaped, and status keeps -1.
        if (done < 0 && errno != EINTR) {
            reaped_ = true;
            return;
        }
        if (!result_.killed && Clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            result_.killed = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reaped_ = true;
    // For example, a child ended by SIGKILL (9) gives 137.
    result_.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result_.maxResidentKilobytes = usage.ru_maxrss;
    result_.seconds = std::chrono::duration<double>(Clock::now() - start_).count();
}

void ChildProcess::closePipes()
{
    for (int* fd : {&outFd_, &errFd_}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
}

} // namespace testsupport
