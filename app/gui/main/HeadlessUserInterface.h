// HeadlessUserInterface: what the screenshot run uses instead of message boxes: messages and
// beeps go to standard error, questions are answered OK, no prompt is shown and nothing is
// opened.
#pragma once

#include "app/UserInterface.h"

class HeadlessUserInterface : public UserInterface
{
public:
    MessageAnswer showMessage(const std::string& text, const std::string& title, MessageIcon icon,
                              MessageButtons buttons) override;
    void beep(BeepKind kind) override;
    bool runPasswordPrompt(const PasswordRequest& request, const PasswordChecker& check) override;
    void openFile(const std::string& path, bool showInFolder) override;
};
