// Dlg_Input: the password prompt for a protected PDF file.
//
// A borderless panel of 450 x 215 design pixels that unrolls downwards from the main
// window's caption bar: it starts 0 high and grows by a fifth of its height every 20 ms;
// once at full height it shows the password edit (which hides what is typed) and the
// "Cancel" and "Finish" buttons and gives the edit the focus. "Finish" is enabled, checked
// every 100 ms, while the edit's text trimmed of white space is not empty. The background
// image is stretched over the panel inside a one-pixel border; the file name and its size
// text are drawn on one line each, shortened with an ellipsis.
//
// "Finish" hands the typed text to the checker: Accepted closes the prompt as accepted,
// TryAgain keeps it open (the checker has told the user why), Abandon closes it as
// rejected. "Cancel" closes it as rejected. Enter, Escape and the window's close request do
// nothing. The typed text is a secret: the edit is cleared whenever the prompt closes, and
// nothing keeps it.
#pragma once

#include "app/UserInterface.h"

#include <QDialog>

class CButtonST;
class QLineEdit;
class QTimer;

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

    // Places the prompt horizontally centred on `caption` (global coordinates), its top at
    // the caption's bottom edge.
    void placeUnder(const QRect& caption);

    // The full height is reached and the edit and buttons are shown.
    bool isFullyOpen() const { return m_open; }
    QLineEdit* passwordEdit() const { return m_edit; }
    CButtonST* finishButton() const { return m_finish; }
    CButtonST* cancelButton() const { return m_cancel; }
    int fullHeight() const { return m_fullHeight; }

public slots:
    // What the buttons do.
    void finish();
    void cancel();
    // Ends the prompt as rejected, whatever the user does (the owner gives up).
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void grow();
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
    QTimer* m_growTimer = nullptr;
};
