// PasswordPrompt: asks the user at the terminal for a document's password, without echo.
//
// The prompt goes to the controlling terminal (/dev/tty) and the answer is read from it,
// so it works while the standard streams are redirected; it is offered only when standard
// input is a terminal, since a script with no one to answer must not hang. The typed text
// is never echoed, printed or logged, and the terminal's settings are restored however the
// prompt ends.
#pragma once

#include <string>

class PasswordPrompt
{
public:
    // True when standard input is a terminal and the controlling terminal can be opened.
    static bool isAvailable();

    enum class Result
    {
        // A line was read into the password (possibly empty).
        Answered,
        // End of input, or no terminal to ask.
        NoAnswer,
        // `wakeFd` became readable (the run is being interrupted) before a line was read.
        Interrupted,
    };

    // Writes `prompt` to the terminal with echo switched off, reads one line into
    // `*password` (without its line end) and ends the line on the terminal. While waiting it
    // also watches `wakeFd` (-1: none) and gives up as soon as that has something to read.
    static Result ask(const std::string& prompt, int wakeFd, std::string* password);
};
