// QtUserInterface: message boxes, beeps, the password prompt and opening files for the file
// queue and its runs, with Qt's widgets and the desktop's services.
//
// Message boxes and the prompt are modal over the window set with setWindow() and centred
// on it. Tests derive from it to record and script the
// calls they do not want on screen.
#pragma once

#include "app/UserInterface.h"

#include <QPointer>
#include <QWidget>

class QtUserInterface : public UserInterface
{
public:
    QtUserInterface();
    ~QtUserInterface() override;

    // The window the boxes belong to, its caption bar (the prompt's anchor; may be null) and
    // its scale factors. Either widget may go away before this object.
    void setWindow(QWidget* window, QWidget* captionBar, qreal scaleX, qreal scaleY);

    // A QMessageBox with the title, text and icon, and OK or OK and Cancel.
    MessageAnswer showMessage(const std::string& text, const std::string& title, MessageIcon icon,
                              MessageButtons buttons) override;
    // The system's beep (one sound for every kind).
    void beep(BeepKind kind) override;
    // Dlg_Input, centred on the window and run modally until it ends.
    bool runPasswordPrompt(const PasswordRequest& request, const PasswordChecker& check) override;
    // FileOpening::open(FileOpening::plan(path, showInFolder)).
    void openFile(const std::string& path, bool showInFolder) override;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_caption;
    qreal m_scaleX = 1.0;
    qreal m_scaleY = 1.0;
};
