// Dlg_Input: the password prompt for a protected PDF file.
//
// A dialog of 450 x 215 design pixels with the window's frame and the title "Password",
// centred on the window it belongs to (placeOver) and kept on its screen. It shows the file
// name and its size text (one line each, shortened with an ellipsis), the password edit
// (which hides what is typed and has the focus), and the "Cancel" and "Finish" buttons.
// "Finish" is enabled while the edit's text trimmed of white space is not empty.
//
// "Finish" (or Enter while it is enabled) hands the typed text to the checker: Accepted
// closes the prompt as accepted, TryAgain keeps it open with the text selected (the checker
// has told the user why), Abandon closes it as rejected. "Cancel", Escape and the window's
// close button close it as rejected. The typed text is a secret: the edit is cleared
// whenever the prompt closes, and nothing keeps it.
#pragma once

#include "app/UserInterface.h"

#include <QDialog>

class CButtonST;
class QLineEdit;

class Dlg_Input : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kDesignWidth = 450;
    static constexpr int kDesignHeight = 215;

    // `request` gives the file name and size text shown; `check` judges each "Finish".
    Dlg_Input(const PasswordRequest& request, PasswordChecker check, qreal scaleX, qreal scaleY,
              QWidget* parent = nullptr);
    ~Dlg_Input() override;

    // Centres the prompt on `window` (a visible widget's window), inside the available area
    // of the window's screen.
    void placeOver(QWidget* window);

    // The prompt is shown with its edit and buttons.
    bool isFullyOpen() const { return m_open; }
    QLineEdit* passwordEdit() const { return m_edit; }
    CButtonST* finishButton() const { return m_finish; }
    CButtonST* cancelButton() const { return m_cancel; }
    int fullHeight() const { return m_fullHeight; }

public slots:
    // What the buttons do.
    void finish();
    void cancel();
    // Escape and the close button: "Cancel" (not while the checker runs).
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateFinish();
    void end(int result);

    PasswordRequest m_request;
    PasswordChecker m_check;
    qreal m_scaleX;
    qreal m_scaleY;
    int m_fullHeight;
    bool m_open = false;
    bool m_ending = false;
    QLineEdit* m_edit = nullptr;
    CButtonST* m_finish = nullptr;
    CButtonST* m_cancel = nullptr;
};
