// CDlg_Main: the application's main window: a borderless dialog with the caption bar, the
// file list (or the empty view while the queue is empty), the option panel and the status
// bar, with a soft shadow along each edge.
//
// The window shows the file queue and forwards what the user does to it; the queue and its
// runs (CDlg_StatusBar_MultiThread's ConversionProgress) decide everything else and tell
// the window what changed through QueueListener. Every size is a design size at 765 x 572
// multiplied by the window's scale factors.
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
    // The scale factors of a larger window (both at least 0.5).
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
    // The convert button: starts a run into the panel's output folder, or asks whether to
    // cancel the run in progress.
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

    bool m_syncingSelection = false;
    bool m_closePending = false;
    bool m_closeAllowed = false;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
