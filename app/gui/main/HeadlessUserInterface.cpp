/*
 * Answers the UserInterface calls without any window: messages go to standard error with their
 * title and are answered Ok, password prompts are reported as skipped and refused, and beeps and
 * file opening do nothing.
 */
#include "HeadlessUserInterface.h"

#include <cstdio>

MessageAnswer HeadlessUserInterface::showMessage(const std::string& text, const std::string& title,
                                                 MessageIcon, MessageButtons)
{
    std::fprintf(stderr, "tablewright-gui: [%s] %s\n", title.c_str(), text.c_str());
    return MessageAnswer::Ok;
}

void HeadlessUserInterface::beep(BeepKind) {}

bool HeadlessUserInterface::runPasswordPrompt(const PasswordRequest& request,
                                              const PasswordChecker&)
{
    std::fprintf(stderr, "tablewright-gui: %s needs a password; skipped\n",
                 request.fileName.c_str());
    return false;
}

void HeadlessUserInterface::openFile(const std::string&, bool) {}
