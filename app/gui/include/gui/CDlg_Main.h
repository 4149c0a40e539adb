// CDlg_Main: the application's main window: a borderless dialog with the caption bar, the
// file list (or the empty view while the queue is empty), the option panel and the status
// bar, with a soft shadow along each edge.
//
// The window shows the file queue and forwards what the user does to it; the queue and its
// runs (CDlg_StatusBar_MultiThread's ConversionProgress) decide everything else and tell
// the window what changed through QueueListener. Every size is a design size at 765 x 572
// multiplied by the window's scale factors.
//
// The window opens at its design size, centred on its screen, and can be resized (by its
// edges and the grip in the bottom-right corner) down to that size, maximised and restored
// (the caption's button or a double click on it). Its scale is the one asked for, made
// smaller when the window would not fit the screen's available area; the window keeps
// inside that area when it moves to another screen. The file list takes the extra width,
// the option panel the extra height.
//
// Keys: Ctrl+O adds files, Delete removes the selected file, F1 opens the manual, Ctrl+Q
// quits (as the close button does), Escape closes the window.
//
// Stopping a run asks first (the convert button while it reads "Cancel", or closing): the
// question is window-modal and stops nothing until it is answered; the run goes on behind
// it, and the question is withdrawn, unanswered, if the run ends first.
//
// The slots are what the window's buttons, menus and list do, so tests drive the window
// as a user would; file dialogs go through the FileChooser of the Setup, and message boxes,
// the password prompt and opening files through its UserInterface.
//
//   CDlg_Main window;            // the user's settings, profile and documents folder
//   window.addPaths({"/home/ann/report.pdf"});
//   window.exec();
#pragma once

#include "app/AppSettings.h"
#include "app/ProfileStore.h"
#include "app/QueueListener.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <vector>

class CDlg_Caption;
class CDlg_NoItemUI;
class CDlg_Option;
class CDlg_Shadow;
class CDlg_StatusBar_MultiThread;
class CSkinListCtrl;
class ConversionProgress;
class FileChooser;
class FileQueue;
class QMessageBox;
class QtUserInterface;
class QueueTableModel;
class UserInterface;

// Where the window finds its services and stores; every default is the real one.
struct CDlg_MainSetup
{
    // Message boxes, beeps, the password prompt and opening files; null: Qt's, over this
    // window. Must outlive the window.
    UserInterface* ui = nullptr;
    // File and folder pickers; null: the system's. Must outlive the window.
    FileChooser* chooser = nullptr;
    // The preferences and Excel settings file, and the profile.
    AppSettings settings;
    ProfileStore profile;
    // The working folder, created if missing and the default output folder; empty:
    // "Tablewright" in the user's documents folder.
    QString workingFolder;
    // The folder that holds Resources.bundle; empty: the executable's folder.
    QString applicationFolder;
    // The scale factors of a larger window (both at least 0.5), lowered when the window
    // would not fit its screen's available area.
    qreal scale = 1.0;
};

class CDlg_Main : public QDialog, public QueueListener
{
    Q_OBJECT

public:
    // Context menu commands of the file list.
    static constexpr int kCommandDelete = 32780;
    static constexpr int kCommandOpenSource = 32781;
    static constexpr int kCommandOpenSourceFolder = 32790;
    static constexpr int kCommandOpenOutput = 32782;
    static constexpr int kCommandOpenOutputFolder = 32783;

    static constexpr int kDesignWidth = 765;
    static constexpr int kDesignHeight = 572;

    using Setup = CDlg_MainSetup;

    explicit CDlg_Main(Setup setup = Setup(), QWidget* parent = nullptr);
    // Cancels a running job and waits for it before the window's parts go.
    ~CDlg_Main() override;

    qreal scaleX() const { return m_scaleX; }
    qreal scaleY() const { return m_scaleY; }
    QString workingFolder() const { return m_workingFolder; }
    QString applicationFolder() const { return m_applicationFolder; }

    CDlg_Caption* caption() const { return m_caption; }
    CDlg_Option* optionPanel() const { return m_option; }
    CDlg_StatusBar_MultiThread* statusBar() const { return m_statusBar; }
    CDlg_NoItemUI* emptyView() const { return m_noItem; }
    CSkinListCtrl* fileList() const { return m_list; }
    QueueTableModel* model() const { return m_model; }
    const std::vector<CDlg_Shadow*>& shadows() const { return m_shadows; }
    FileQueue& queue();
    ConversionProgress& progress();
    UserInterface& ui() const { return *m_ui; }

    // True while the queue is empty and the empty view replaces the list.
    bool isEmptyViewShown() const;
    // The open question about stopping the run (its buttons: "Stop converting" or "Stop and
    // close", and "Keep converting"), or null.
    QMessageBox* stopQuestion() const { return m_stopQuestion; }
    // The scale that fits a window of design size 765 x 572 into `available`: `requested`,
    // or less when it would not fit (never below 0.5).
    static qreal fittingScale(qreal requested, const QRect& available);
    // The open-after-conversion flag the runs use.
    bool openFileAfterConversion() const;

public slots:
    // The add buttons: the file dialog, then addPaths with the chosen files.
    void addFilesFromDialog();
    // Adds files (dropped, chosen, or given on the command line) in order; each is checked
    // and may be refused with a message. The last row is then selected and shown.
    void addPaths(const QStringList& paths);
    // The status bar's remove button: removes the selected row.
    void removeSelected();
    // The status bar's clean-all button.
    void cleanAll();
    // The convert button: starts a run into the panel's output folder (created when
    // missing; "~" stands for the home folder), or asks whether to stop the run in progress.
    void convertOrCancel();
    // A click on the list: selects `row` and shows it in the panel (row 0 for a click on no
    // row); nothing while the queue is empty.
    void selectRow(int row);
    // The caption menu's commands and the file list's context menu commands.
    void runCaptionCommand(int command);
    void runListCommand(int command, int row);
    // The caption menu's entries.
    void openPreferences();
    void openExcelSettings();
    void openManual();
    void showAbout();
    // Brings the window forward (a second start of the program asked for it).
    void activate();
    // A later start of the program handed over `files`: the window comes forward and adds
    // them, once no dialog of its own is open (a password prompt, a message).
    void openFromAnotherStart(const QStringList& files);
    // The caption's maximise button: maximises, or restores a maximised window.
    void toggleMaximised();

public:
    // --- QueueListener ---
    void itemChanged(int32_t row) override;
    void itemsChanged() override;
    void selectionChanged(int32_t row, bool focus) override;
    void customPageRangeReset() override;
    void queueEmptied() override;
    void convertButtonChanged(ConvertButtonState state) override;
    void chooseOutputFolder() override;
    void closePending() override;
    void closeWindow() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateView();
    // Selects `row` in the list (none for -1) without telling the queue back.
    void syncListSelection(int row, bool focus);
    void showListMenu(const QPoint& position);
    void reloadOpenFileFlag();
    void openPath(int row, bool output, bool showInFolder);
    void updateRemoveControls();
    void askToStop(int question);
    void withdrawStopQuestion();
    void addPendingPaths();
    void keepOnScreen();
    // The window edges under a global position, for resizing; none while maximised.
    Qt::Edges edgesAt(const QPoint& global) const;
    bool startResize(const QPoint& global);
    void showResizeCursor(QWidget* widget, const QPoint& global);

    std::unique_ptr<QtUserInterface> m_ownUi;
    std::unique_ptr<FileChooser> m_ownChooser;
    UserInterface* m_ui = nullptr;
    FileChooser* m_chooser = nullptr;
    AppSettings m_settings;
    QString m_workingFolder;
    QString m_applicationFolder;
    qreal m_scaleX = 1.0;
    qreal m_scaleY = 1.0;

    CDlg_Caption* m_caption = nullptr;
    CDlg_StatusBar_MultiThread* m_statusBar = nullptr;
    CDlg_Option* m_option = nullptr;
    CDlg_NoItemUI* m_noItem = nullptr;
    CSkinListCtrl* m_list = nullptr;
    QueueTableModel* m_model = nullptr;
    std::vector<CDlg_Shadow*> m_shadows;

    QMessageBox* m_stopQuestion = nullptr;
    QStringList m_pendingPaths;
    bool m_syncingSelection = false;
    bool m_closePending = false;
    bool m_closeAllowed = false;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
