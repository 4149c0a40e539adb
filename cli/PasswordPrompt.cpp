/*
 * Reads a password from the controlling terminal with echo switched off. Terminal opens /dev/tty,
 * saves the settings when echo is switched off, and on destruction restores them and closes the
 * descriptor, so every return from `ask` leaves the terminal as it found it. `ask` polls the
 * terminal together with an optional wake descriptor and reads one byte at a time until a line
 * end.
 */
#include "PasswordPrompt.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace
{
// The controlling terminal, closed and its settings restored when the prompt ends.
class Terminal
{
public:
    // `fd_` is negative when the terminal cannot be opened; the destructor and `ask` both check
    // for that.
    Terminal() : fd_(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
    ~Terminal()
    {
        if (fd_ < 0) {
            return;
        }
        if (echoOff_) {
            // TCSAFLUSH also discards input not yet read, so anything typed after an interrupted
            // or finished prompt is dropped.
            tcsetattr(fd_, TCSAFLUSH, &saved_);
        }
        close(fd_);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    int fd() const { return fd_; }

    bool switchEchoOff()
    {
        if (tcgetattr(fd_, &saved_) != 0) {
            return false;
        }
        termios quiet = saved_;
        // The line discipline still edits the line and turns Ctrl-C into SIGINT.
        quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL));
        if (tcsetattr(fd_, TCSAFLUSH, &quiet) != 0) {
            return false;
        }
        echoOff_ = true;
        return true;
    }

    void write(const std::string& text) const
    {
        size_t done = 0;
        while (done < text.size()) {
            // Retries after EINTR and continues partial writes; on any other error, or on a write
            // of zero bytes, it gives up silently.
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return;
            }
            done += static_cast<size_t>(n);
        }
    }

private:
    int fd_;
    termios saved_{};
    bool echoOff_ = false;
};
} // namespace

bool PasswordPrompt::isAvailable()
{
    if (!isatty(STDIN_FILENO)) {
        return false;
    }
    // Opened only to test that it can be, then closed at once.
    const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

PasswordPrompt::Result PasswordPrompt::ask(const std::string& prompt, int wakeFd,
                                           std::string* password)
{
    // Cleared first, so every result other than Answered leaves the password empty.
    password->clear();
    if (!isatty(STDIN_FILENO)) {
        return Result::NoAnswer;
    }
    Terminal terminal;
    if (terminal.fd() < 0 || !terminal.switchEchoOff()) {
        return Result::NoAnswer;
    }
    terminal.write(prompt);

    std::string line;
    Result result = Result::NoAnswer;
    for (;;) {
        pollfd fds[2] = {{terminal.fd(), POLLIN, 0}, {wakeFd, POLLIN, 0}};
        // Blocks with no timeout; the wake descriptor joins the poll only when it is non-negative.
        const int ready = poll(fds, wakeFd >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        // The wake descriptor is checked before terminal input, so when both are ready the prompt
        // ends as Interrupted.
        if (wakeFd >= 0 && (fds[1].revents & POLLIN) != 0) {
            result = Result::Interrupted;
            break;
        }
        // A hang-up or error also leads to the read, which then fails or returns 0 and ends the
        // prompt with NoAnswer.
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
            continue;
        }
        char c = 0;
        const ssize_t n = read(terminal.fd(), &c, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        if (c == '\n' || c == '\r') {
            *password = line;
            result = Result::Answered;
            break;
        }
        line.push_back(c);
    }
    // Overwrites the local copy before it is freed; the copy in `*password` belongs to the caller.
    std::fill(line.begin(), line.end(), '\0');
    // Echo is off, so the user's Enter did not move the cursor; this ends the prompt line.
    terminal.write("\n");
    return result;
}
