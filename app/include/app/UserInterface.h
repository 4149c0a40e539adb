// UserInterface: what the file queue and its runs need from a window: message boxes, beeps,
// the password prompt and opening files in the file manager.
//
// Every call is made on the user-interface thread. Texts are UTF-8. The window supplies the
// real implementation; tests supply stubs that record the calls and give scripted answers.
#pragma once

#include <functional>
#include <string>

enum class MessageIcon
{
    Information,
    Warning,
    Error,
};

enum class MessageButtons
{
    Ok,
    OkCancel,
};

enum class MessageAnswer
{
    Ok,
    Cancel,
};

enum class BeepKind
{
    Information,
    Warning,
    Error,
};

// What the password prompt shows: the document, its file name and its size text.
struct PasswordRequest
{
    std::string path;
    std::string fileName;
    std::string sizeText;
};

// The queue's answer to a password the user confirmed in the prompt.
enum class PasswordVerdict
{
    // The password opens the document: the prompt closes as confirmed.
    Accepted,
    // Refused (the queue has said why, or the text is blank): the prompt stays open.
    TryAgain,
    // The document cannot be opened whatever the password: the prompt closes as cancelled.
    Abandon,
};

// Judges one confirmed password. The text is a secret: an implementation neither stores nor
// logs it beyond this call.
using PasswordChecker = std::function<PasswordVerdict(const std::string& password)>;

class UserInterface
{
public:
    virtual ~UserInterface() = default;

    // Shows a modal message box and returns the button pressed (Ok for an Ok-only box).
    virtual MessageAnswer showMessage(const std::string& text, const std::string& title,
                                      MessageIcon icon, MessageButtons buttons) = 0;
    // Sounds the system's beep of that kind.
    virtual void beep(BeepKind kind) = 0;
    // Shows the password prompt for `request` and calls `check` with the text of every
    // "Finish"; the prompt stays open while the answer is TryAgain. True when `check`
    // answered Accepted; false when the user pressed "Cancel" or `check` answered Abandon.
    // The typed texts are secrets: never stored or logged by the prompt.
    virtual bool runPasswordPrompt(const PasswordRequest& request,
                                   const PasswordChecker& check) = 0;
    // Opens the file at `path` with its application, or, with `showInFolder`, opens its
    // folder in the file manager with the file selected. Failures are the file manager's to
    // show.
    virtual void openFile(const std::string& path, bool showInFolder) = 0;
};
