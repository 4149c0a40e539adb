/*
 * Carries out the user-facing calls with Qt: message boxes, beeps, the password prompt and opening
 * files. The boxes and the prompt are parented to the window given to setWindow, and the prompt
 * uses its scale factors.
 */
#include "gui/QtUserInterface.h"

#include "gui/Dlg_Input.h"
#include "gui/FileOpening.h"

#include <QApplication>
#include <QMessageBox>

QtUserInterface::QtUserInterface() = default;

QtUserInterface::~QtUserInterface() = default;

void QtUserInterface::setWindow(QWidget* window, QWidget* captionBar, qreal scaleX, qreal scaleY)
{
    m_window = window;
    m_caption = captionBar;
    m_scaleX = scaleX;
    m_scaleY = scaleY;
}

MessageAnswer QtUserInterface::showMessage(const std::string& text, const std::string& title,
                                           MessageIcon icon, MessageButtons buttons)
{
    QMessageBox::Icon shown = QMessageBox::Information;
    switch (icon) {
    case MessageIcon::Information:
        shown = QMessageBox::Information;
        break;
    case MessageIcon::Warning:
        shown = QMessageBox::Warning;
        break;
    case MessageIcon::Error:
        shown = QMessageBox::Critical;
        break;
    }
    QMessageBox box(shown, QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Ok, m_window);
    // Plain text, so any markup in the message is shown as written.
    box.setTextFormat(Qt::PlainText);
    if (buttons == MessageButtons::OkCancel) {
        box.addButton(QMessageBox::Cancel);
    }
    box.setDefaultButton(QMessageBox::Ok);
    // Any result other than OK, such as the Cancel button, reads as Cancel.
    return box.exec() == QMessageBox::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

void QtUserInterface::beep(BeepKind)
{
    // The kind is ignored, so every beep is the same.
    QApplication::beep();
}

bool QtUserInterface::runPasswordPrompt(const PasswordRequest& request,
                                        const PasswordChecker& check)
{
    Dlg_Input prompt(request, check, m_scaleX, m_scaleY, m_window);
    if (m_window) {
        // The prompt is centred over the top-level window holding m_window and kept on its screen.
        prompt.placeOver(m_window->window());
    }
    // Only an accepting verdict from the checker ends the prompt with Accepted.
    return prompt.exec() == QDialog::Accepted;
}

void QtUserInterface::openFile(const std::string& path, bool showInFolder)
{
    FileOpening::open(FileOpening::plan(QString::fromStdString(path), showInFolder));
}
