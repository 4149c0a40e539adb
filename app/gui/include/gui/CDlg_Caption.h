// CDlg_Caption: the main window's caption bar: the application icon, the title
// "Tablewright", the menu button, the minimise button, the maximise button (restore while
// the window is maximised) and the close button. A double click on the bar maximises or
// restores too.
//
// The menu button opens the application menu under itself ("Preferences", "User Manual",
// "About this App", "Quit this App") and emits commandChosen with the entry's command. The
// caption only reports: the main window acts on the commands and the buttons.
#pragma once

#include <QWidget>

class CButtonST;
class CSkinMenu;

class CDlg_Caption : public QWidget
{
    Q_OBJECT

public:
    // Menu commands.
    static constexpr int kCommandPreferences = 32791;
    static constexpr int kCommandUserManual = 32779;
    static constexpr int kCommandAbout = 32778;
    static constexpr int kCommandQuit = 32788;

    // Design height at scale 1.
    static constexpr int kDesignHeight = 40;

    CDlg_Caption(qreal scaleX, qreal scaleY, QWidget* parent = nullptr);
    ~CDlg_Caption() override;

    CButtonST* menuButton() const { return m_menuButton; }
    CButtonST* minimiseButton() const { return m_minimise; }
    CButtonST* maximiseButton() const { return m_maximise; }
    CButtonST* closeButton() const { return m_close; }
    // The application menu (filled, not shown).
    CSkinMenu* menu() const { return m_menu; }

    // Shows the maximise button as "Restore" while the window is maximised.
    void setMaximised(bool maximised);

public slots:
    // Opens the menu under the menu button and waits for a choice.
    void openMenu();

signals:
    void commandChosen(int command);
    void minimiseClicked();
    // The maximise button, or a double click on the bar.
    void maximiseClicked();
    void closeClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    qreal m_scaleX;
    qreal m_scaleY;
    CButtonST* m_menuButton = nullptr;
    CButtonST* m_minimise = nullptr;
    CButtonST* m_maximise = nullptr;
    CButtonST* m_close = nullptr;
    CSkinMenu* m_menu = nullptr;
};
