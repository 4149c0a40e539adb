// The main window driven as a user drives it: files added through the add button's dialog
// and by dropping, the option panel's format, "Apply to All" and page range, the list's
// buttons and menu, real conversions of fixture PDFs with their progress texts, cancelling
// and closing during a run, the password prompt, the settings dialogs and the caption menu.
#include "WindowTestSupport.h"

#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSObject.h"
#include "app/ConversionProgress.h"
#include "app/FileQueue.h"
#include "engine/ConversionOptions.h"
#include "engine/KSPDFConverterMultiThread.h"
#include "gui/CButtonST.h"
#include "gui/CDlg_Caption.h"
#include "gui/CDlg_Main.h"
#include "gui/CDlg_NoItemUI.h"
#include "gui/CDlg_Option.h"
#include "gui/CDlg_StatusBar_MultiThread.h"
#include "gui/CSkinComboBox.h"
#include "gui/CSkinListCtrl.h"
#include "gui/CSkinMenu.h"
#include "gui/Dlg_About.h"
#include "gui/Dlg_Input.h"
#include "gui/Dlg_MoreSetting_Excel.h"
#include "gui/Dlg_Setting.h"
#include "gui/FileOpening.h"
#include "gui/QueueTableModel.h"
#include "gui/SkinImages.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSizeGrip>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <memory>

using namespace WindowTestSupport;

namespace
{

// A window over settings, a profile and a working folder of its own.
struct WindowFixture
{
    // Wires the window's message and chooser hooks to recorders, so messages, opened paths, beeps
    // and dialog answers are recorded or scripted instead of shown. The settings, profile and
    // working folder all lie under the fixture's temporary root, so every test starts with nothing
    // stored.
    WindowFixture()
    {
        setup.ui = &ui;
        setup.chooser = &chooser;
        setup.settings = AppSettings(path("config/Settings.xml").toStdString());
        setup.profile = ProfileStore::atPath(path("config/profile.ini").toStdString());
        setup.workingFolder = path("Documents/Tablewright");
        // The built application folder, which holds the resource bundle; tests that need it
        // missing replace it before open.
        setup.applicationFolder = QStringLiteral(TW_GUI_APPLICATION_FOLDER);
    }

    // Paths below the temporary root, which is removed together with the fixture.
    QString path(const QString& relative) const { return QDir(root.path()).filePath(relative); }

    // A later call replaces the window: the new one is built first and the old one is destroyed by
    // the assignment. A test that needs the old window gone before the new one reads the profile
    // resets it itself, as the output folder test does.
    CDlg_Main& open()
    {
        window = std::make_unique<CDlg_Main>(setup);
        window->show();
        return *window;
    }

    // The texts of one row as the list shows them.
    QString cell(int row, CSkinListCtrl::Column column) const
    {
        return window->fileList()->cellText(row, column);
    }

    // Declared first, so it is destroyed last. The window goes before the recorders and before the
    // folder it writes to, because setup holds plain pointers to ui and chooser.
    QTemporaryDir root;
    RecordingUi ui;
    ScriptedChooser chooser;
    CDlg_MainSetup setup;
    std::unique_ptr<CDlg_Main> window;
};

// Every control that the empty queue disables.
std::vector<QWidget*> queueControls(CDlg_Main& window)
{
    // The controls that only make sense with a queued file. The add buttons, the folder edit and
    // Browse are left out, because they stay usable on an empty queue.
    CDlg_Option* panel = window.optionPanel();
    CDlg_StatusBar_MultiThread* bar = window.statusBar();
    return {bar->removeButton(),    bar->cleanAllButton(),  bar->convertButton(),
            panel->formatBox(),     panel->applyToAllBox(), panel->applyToAllLabel(),
            panel->allPagesRadio(), panel->allPagesLabel(), panel->customRadio(),
            panel->customLabel(),   panel->rangeEdit()};
}

// True when every control's enabled state equals enabled, so allEnabled(controls, false) means
// that all of them are disabled; an empty list gives true.
bool allEnabled(const std::vector<QWidget*>& controls, bool enabled)
{
    for (QWidget* control : controls) {
        if (control->isEnabled() != enabled) {
            return false;
        }
    }
    return true;
}

// Drops local files the way a user would: the enter and drop events go to the window itself, at
// the centre of whichever view is showing, the empty view or the list.
void dropFiles(CDlg_Main& window, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    data.setUrls(urls);
    const QPoint at = window.emptyView()->isVisible() ? window.emptyView()->geometry().center()
                                                      : window.fileList()->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    // If the window refuses the drag, the helper stops here and sends no drop.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
}

// The button of the open stop question: "stopButton" or "keepButton"; null without one.
QPushButton* questionButton(CDlg_Main& window, const char* name)
{
    // Null when no question is open, as after it was answered or withdrawn.
    QMessageBox* question = window.stopQuestion();
    return question ? question->findChild<QPushButton*>(QLatin1String(name)) : nullptr;
}

bool waitUntilIdle(CDlg_Main& window, int milliseconds = 60000)
{
    // Polls while events are processed until the progress reports no conversion. Returns false if
    // it still converts when the timeout, one minute by default, runs out.
    return QTest::qWaitFor([&window] { return !window.progress().isConverting(); }, milliseconds);
}

} // namespace

class CDlg_MainTests : public QObject
{
    Q_OBJECT

private slots:
    // Points every window at the built resources, once for the whole run.
    void initTestCase() { useBuiltResources(); }

    // Takes the live object count and the open pool count before the test, then opens a pool for
    // it, so that cleanup can tell whether the test leaked.
    void init()
    {
        m_objects = KSObject::liveObjectCount();
        m_pools = KSAutoReleasePool::openPoolCount();
        KSAutoReleasePool::push();
    }

    // Each test's fixture is a local and has already been destroyed when cleanup runs. Popping the
    // test's pool must bring both counts back to their snapshots, so any object that the window or
    // a conversion kept alive fails the test.
    void cleanup()
    {
        KSAutoReleasePool::pop();
        QCOMPARE(KSAutoReleasePool::openPoolCount(), m_pools);
        QCOMPARE(KSObject::liveObjectCount(), m_objects);
    }

    // At scale 1 the window opens at its design size of 765 x 572 on the empty view. The queue
    // controls are disabled, while the add, folder and browse controls are usable.
    void startsOnTheEmptyViewWithTheQueueControlsDisabled()
    {
        WindowFixture f;
        CDlg_Main& window = f.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(window.size(), QSize(765, 572));
        // Resizable, down to the size at which everything fits.
        QCOMPARE(window.minimumSize(), QSize(765, 572));
        QVERIFY(window.maximumWidth() > 765 && window.maximumHeight() > 572);
        QCOMPARE(window.windowTitle(), QStringLiteral("Tablewright"));
        QVERIFY(window.isEmptyViewShown());
        QVERIFY(window.emptyView()->isVisible());
        QVERIFY(!window.fileList()->isVisible());
        QVERIFY(allEnabled(queueControls(window), false));
        QVERIFY(window.statusBar()->addFilesButton()->isEnabled());
        QVERIFY(window.emptyView()->addFilesButton()->isEnabled());
        QVERIFY(window.optionPanel()->folderEdit()->isEnabled());
        QVERIFY(window.optionPanel()->browseButton()->isEnabled());
        // The working folder exists from the start and is the default output folder.
        QVERIFY(QFileInfo(f.setup.workingFolder).isDir());
        QCOMPARE(window.optionPanel()->outputFolder(), f.setup.workingFolder);
        // Resources.bundle is in place: no message.
        QVERIFY(f.ui.messages.empty());
        QCOMPARE(window.optionPanel()->shownFormat(), QStringLiteral("xlsx"));
        QVERIFY(window.optionPanel()->applyToAllBox()->isTicked());
        QVERIFY(window.openFileAfterConversion());
    }

    // With an application folder that does not exist, opening records one error message and still
    // shows the window.
    void aMissingResourceFolderIsReportedOnceAndTheWindowStillOpens()
    {
        WindowFixture f;
        f.setup.applicationFolder = f.path("nowhere");
        CDlg_Main& window = f.open();
        QCOMPARE(f.ui.messages.size(), size_t(1));
        QCOMPARE(f.ui.messages[0].text,
                 std::string("Error, The Resources.bundle file cannot be found, please check it"));
        QCOMPARE(f.ui.messages[0].title, std::string("Tablewright"));
        QCOMPARE(f.ui.messages[0].icon, MessageIcon::Error);
        QVERIFY(window.isVisible());
    }

    // The chooser hands two fixtures to the empty view's add button. Both become rows with their
    // derived texts, and the output cell stays empty until a run fills it.
    void filesAddedByDialogAndByDropShowInTheListAndThePanel()
    {
        WindowFixture f;
        CDlg_Main& window = f.open();
        f.chooser.files = {fixture("three-pages.pdf"), fixture("owner-password-only.pdf")};
        window.emptyView()->addFilesButton()->click();
        QCOMPARE(f.chooser.fileDialogs, 1);

        QCOMPARE(window.model()->rowCount(), 2);
        QVERIFY(!window.isEmptyViewShown());
        QVERIFY(window.fileList()->isVisible());
        QVERIFY(allEnabled(queueControls(window), true));
        QCOMPARE(f.cell(0, CSkinListCtrl::FileName), QStringLiteral("three-pages.pdf"));
        QCOMPARE(f.cell(0, CSkinListCtrl::FileSize), QStringLiteral("1.1 KB")); // 1161 bytes
        QCOMPARE(f.cell(0, CSkinListCtrl::PageCount), QStringLiteral("3"));
        QCOMPARE(f.cell(0, CSkinListCtrl::PageRange), QStringLiteral("All Pages"));
        QCOMPARE(f.cell(0, CSkinListCtrl::Indicator), QStringLiteral("0%"));
        QCOMPARE(f.cell(0, CSkinListCtrl::Format), QStringLiteral("xlsx"));
        QCOMPARE(f.cell(0, CSkinListCtrl::Status), QStringLiteral("Ready!"));
        QCOMPARE(f.cell(0, CSkinListCtrl::FileSrc), fixture("three-pages.pdf"));
        QCOMPARE(f.cell(0, CSkinListCtrl::FileDes), QString());
        // The last file is selected and shown, with a preview of its first page.
        QCOMPARE(window.fileList()->currentIndex().row(), 1);
        QCOMPARE(window.optionPanel()->fileNameText(), QStringLiteral("owner-password-only.pdf"));
        QCOMPARE(window.optionPanel()->infoText(), QStringLiteral("3 Pages, 2.0 KB"));
        QTRY_VERIFY(!window.optionPanel()->previewImage().isNull());
        QVERIFY(window.optionPanel()->previewArea().contains(window.optionPanel()->previewRect()));

        // A drop adds in drop order and selects the last one; a file already queued is
        // refused with its message.
        QTemporaryDir more;
        // A copy in another folder is a different path, so it is accepted, while the first path of
        // the drop is refused as already queued.
        const QString copy = QDir(more.path()).filePath(QStringLiteral("copy.pdf"));
        QVERIFY(QFile::copy(fixture("three-pages.pdf"), copy));
        dropFiles(window, {fixture("three-pages.pdf"), copy});
        QCOMPARE(window.model()->rowCount(), 3);
        QCOMPARE(f.ui.messages.size(), size_t(1));
        QCOMPARE(f.ui.messages[0].text, fixture("three-pages.pdf").toStdString() +
                                            "\nYou have previously added this file.");
        QCOMPARE(f.ui.messages[0].title, std::string("Warning"));
        QCOMPARE(window.fileList()->currentIndex().row(), 2);
        QCOMPARE(window.optionPanel()->fileNameText(), QStringLiteral("copy.pdf"));

        // Clicking a row shows it in the panel; a click on no row selects the first.
        window.selectRow(0);
        QCOMPARE(window.queue().selectedRow(), 0);
        QCOMPARE(window.optionPanel()->fileNameText(), QStringLiteral("three-pages.pdf"));
        // Five pixels above the bottom of the viewport lies below every row, and the selection
        // stays at row 0.
        QTest::mouseClick(window.fileList()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(200, window.fileList()->viewport()->height() - 5));
        QCOMPARE(window.queue().selectedRow(), 0);
    }

    // The apply-to-all box decides whether a format choice reaches only the selected row or every
    // row. Each choice is written to the profile at once, as reading the profile file again shows.
    void theFormatGoesToTheSelectedRowOrToAllRows()
    {
        WindowFixture f;
        CDlg_Main& window = f.open();
        window.addPaths({fixture("three-pages.pdf"), fixture("owner-password-only.pdf")});
        CDlg_Option* panel = window.optionPanel();
        window.selectRow(0);

        // Not ticked: only the selected row.
        panel->applyToAllBox()->click();
        QVERIFY(!panel->applyToAllBox()->isTicked());
        QCOMPARE(ProfileStore::atPath(f.path("config/profile.ini").toStdString()).applyToAll(),
                 false);
        // The box shows the new entry and chooseFormat delivers the same index, which is csv.
        panel->formatBox()->setCurrentIndex(1);
        panel->chooseFormat(1);
        QCOMPARE(f.cell(0, CSkinListCtrl::Format), QStringLiteral("csv"));
        QCOMPARE(f.cell(1, CSkinListCtrl::Format), QStringLiteral("xlsx"));
        QCOMPARE(ProfileStore::atPath(f.path("config/profile.ini").toStdString()).outputFormat(),
                 std::string("csv"));

        // Ticking the box (through its label) gives every row the format shown.
        QTest::mouseClick(panel->applyToAllLabel(), Qt::LeftButton);
        QVERIFY(panel->applyToAllBox()->isTicked());
        QCOMPARE(f.cell(1, CSkinListCtrl::Format), QStringLiteral("csv"));

        // Ticked: a new choice reaches every row; selecting a row shows its format.
        panel->formatBox()->setCurrentIndex(0);
        panel->chooseFormat(0);
        QCOMPARE(f.cell(0, CSkinListCtrl::Format), QStringLiteral("xlsx"));
        QCOMPARE(f.cell(1, CSkinListCtrl::Format), QStringLiteral("xlsx"));
        // The format is set on the queue directly, bypassing the panel. Selecting the row then
        // proves that the panel shows the row's own format, not the last choice made.
        window.queue().setFormat(1, "csv");
        window.selectRow(1);
        QCOMPARE(panel->shownFormat(), QStringLiteral("csv"));
    }

    // Focusing the range edit ticks Custom. The row follows the text as it is typed, and the range
    // is checked against the page count only when the edit loses the focus.
    void aWrongCustomRangeIsRejectedWhenTheEditLosesTheFocus()
    {
        WindowFixture f;
        CDlg_Main& window = f.open();
        window.addPaths({fixture("three-pages.pdf")});
        CDlg_Option* panel = window.optionPanel();
        QVERIFY(panel->allPagesRadio()->isTicked());
        QCOMPARE(panel->rangeEdit()->text(), QStringLiteral("All Pages"));

        struct Case
        {
            const char* typed;
            const char* kept; // the row's range after the edit lost the focus
            bool message;
        };
        // Traced against the 3-page fixture: " 2-3 " is trimmed and kept; "1-3,x" has a part that
        // is no number; "5" lies past the last page; "1,3" names two pages in range. The two bad
        // ones put the row back to All Pages, each with one error message.
        const Case cases[] = {
            {" 2-3 ", "2-3", false},
            {"1-3,x", "All Pages", true},
            {"5", "All Pages", true},
            {"1,3", "1,3", false},
        };
        for (const Case& c : cases) {
            f.ui.messages.clear();
            panel->rangeEditFocused();
            QVERIFY(panel->customRadio()->isTicked());
            QVERIFY(!panel->allPagesRadio()->isTicked());
            panel->rangeEdit()->setText(QString::fromUtf8(c.typed));
            // While the text is typed, the row already shows it trimmed, whether it is right or
            // wrong.
            QCOMPARE(f.cell(0, CSkinListCtrl::PageRange), QString::fromUtf8(c.typed).trimmed());
            panel->rangeEditLeft();
            QCOMPARE(f.cell(0, CSkinListCtrl::PageRange), QString::fromUtf8(c.kept));
            QCOMPARE(f.ui.messages.size(), size_t(c.message ? 1 : 0));
            if (c.message) {
                QCOMPARE(f.ui.messages[0].text,
                         "The page range \"" + QString::fromUtf8(c.typed).trimmed().toStdString() +
                             "\" does not fit \"three-pages.pdf\", which has 3 pages.\nType "
                             "page numbers up to 3 and ranges, separated by commas, for "
                             "example \"1-3,5\".");
                QCOMPARE(f.ui.messages[0].icon, MessageIcon::Error);
                // The panel says what the row has: "All Pages", chosen.
                QCOMPARE(panel->rangeEdit()->text(), QStringLiteral("All Pages"));
                QVERIFY(panel->allPagesRadio()->isTicked());
                QVERIFY(!panel->customRadio()->isTicked());
            }
        }

        // "All Pages" through its label puts the row back; showing the row again keeps it.
        QTest::mouseClick(panel->allPagesLabel(), Qt::LeftButton);
        QVERIFY(panel->allPagesRadio()->isTicked());
        QCOMPARE(f.cell(0, CSkinListCtrl::PageRange), QStringLiteral("All Pages"));
        // A range set on the queue directly; selecting the row must show Custom with that text.
        window.queue().setPageRange(0, "2");
        window.selectRow(0);
        QVERIFY(panel->customRadio()->isTicked());
        QCOMPARE(panel->rangeEdit()->text(), QStringLiteral("2"));
    }

    // Removing the selected first row selects the row that moves into its place. Removing the last
    // row brings the empty view back and clears the panel's name, information and preview.
    void removingTheLastFileShowsTheEmptyViewAgain()
    {
        WindowFixture f;
        CDlg_Main& window = f.open();
        window.addPaths({fixture("three-pages.pdf"), fixture("owner-password-only.pdf")});
        window.selectRow(0);
        window.statusBar()->removeButton()->click();
        QCOMPARE(window.model()->rowCount(), 1);
        QCOMPARE(f.cell(0, CSkinListCtrl::FileName), QStringLiteral("owner-password-only.pdf"));
        QCOMPARE(window.queue().selectedRow(), 0);
        QCOMPARE(window.optionPanel()->fileNameText(), QStringLiteral("owner-password-only.pdf"));

        // The list's context menu "Delete" on the last row.
        window.runListCommand(CDlg_Main::kCommandDelete, 0);
        QCOMPARE(window.model()->rowCount(), 0);
        QVERIFY(window.isEmptyViewShown());
        QVERIFY(allEnabled(queueControls(window), false));
        QCOMPARE(window.optionPanel()->fileNameText(), QString());
        QCOMPARE(window.optionPanel()->infoText(), QString());
        QVERIFY(window.optionPanel()->previewImage().isNull());

        // Clean All empties the queue in one step, and the convert button is disabled with it.
        window.addPaths({fixture("three-pages.pdf"), fixture("owner-password-only.pdf")});
        window.statusBar()->cleanAllButton()->click();
        QVERIFY(window.isEmptyViewShown());
        QVERIFY(!window.statusBar()->convertButton()->isEnabled());

        // With the focus in the list, as after a click on a row: the list goes and the
        // focus moves on to the empty view's add button while the queue empties.
        for (bool cleanAll : {true, false}) {
            window.addPaths({fixture("three-pages.pdf")});
            // The window is activated so that setFocus can take effect.
            window.activateWindow();
            QApplication::setActiveWindow(&window);
            window.selectRow(0);
            window.fileList()->setFocus();
            // QTRY waits until the list really has the focus, which needs the window to be active.
            QTRY_VERIFY(window.fileList()->hasFocus());
            if (cleanAll) {
                window.cleanAll();
            } else {
                window.removeSelected();
            }
            QVERIFY(window.isEmptyViewShown());
            QCOMPARE(window.queue().count(), 0);
            // The focus ends on the add button once the list is gone, so a keyboard user still has
            // a focused control.
            QTRY_VERIFY(window.emptyView()->addFilesButton()->hasFocus());
        }
    }

    // Each list command opens or reveals either the source or the output. The recorder shows which
    // path was used and whether a show-in-folder was asked for.
    void theListOpensFilesAndShowsThemInTheirFolders()
    {
        WindowFixture f;
        CDlg_Main& window = f.open();
        window.addPaths({fixture("three-pages.pdf")});
        const std::string source = fixture("three-pages.pdf").toStdString();
        // An output path for the row, so that the output commands have something to open. The file
        // need not exist, because opening is only recorded.
        window.queue().setItemOutputPath(0, "/tmp/out/three-pages.xlsx");

        struct Case
        {
            int command;
            std::string path;
            bool showInFolder;
        };
        const Case cases[] = {
            {CDlg_Main::kCommandOpenSource, source, false},
            {CDlg_Main::kCommandOpenSourceFolder, source, true},
            {CDlg_Main::kCommandOpenOutput, "/tmp/out/three-pages.xlsx", false},
            {CDlg_Main::kCommandOpenOutputFolder, "/tmp/out/three-pages.xlsx", true},
        };
        for (const Case& c : cases) {
            f.ui.opened.clear();
            window.runListCommand(c.command, 0);
            QCOMPARE(f.ui.opened.size(), size_t(1));
            QCOMPARE(f.ui.opened[0].path, c.path);
            QCOMPARE(f.ui.opened[0].showInFolder, c.showInFolder);
        }

        // The row's icons: the PDF icon opens the source, the search icon shows the output.
        f.ui.opened.clear();
        CSkinListCtrl* list = window.fileList();
        // The clicks land at the centres of the row's icon zones, as the list reports them.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->zoneRect(0, CSkinListCtrl::PdfIconZone).center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->zoneRect(0, CSkinListCtrl::SearchIconZone).center());
        QCOMPARE(f.ui.opened.size(), size_t(2));
        QCOMPARE(f.ui.opened[0].path, source);
        QCOMPARE(f.ui.opened[0].showInFolder, false);
        QCOMPARE(f.ui.opened[1].path, std::string("/tmp/out/three-pages.xlsx"));
        QCOMPARE(f.ui.opened[1].showInFolder, true);

        // "Reveal" opens the output folder; "Browse" stores the chosen one with a separator.
        f.ui.opened.clear();
        window.optionPanel()->revealButton()->click();
        QCOMPARE(f.ui.opened.size(), size_t(1));
        QCOMPARE(f.ui.opened[0].path, f.setup.workingFolder.toStdString());
        f.chooser.folder = f.path("elsewhere");
        window.optionPanel()->browseButton()->click();
        // The chooser records the title it was asked with. The chosen folder is kept with a
        // trailing separator, both in the panel and in the profile.
        QCOMPARE(f.chooser.folderTitles,
                 QStringList{QStringLiteral("Please select the output directory:")});
        QCOMPARE(window.optionPanel()->outputFolder(), f.path("elsewhere") + "/");
        QCOMPARE(ProfileStore::atPath(f.path("config/profile.ini").toStdString()).outputDir(),
                 (f.path("elsewhere") + "/").toStdString());
    }

    // Blank paths plan nothing, and surrounding spaces are trimmed. An archive ending in .zip or
    // .rar, in any case, is shown in its folder even when opening was asked. A name that only
    // contains .zip, and a folder, are opened.
    void openingFollowsTheArchiveRule_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("showInFolder");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("planned");
        const int none = int(FileOpening::Action::None);
        const int open = int(FileOpening::Action::Open);
        const int show = int(FileOpening::Action::ShowInFolder);
        QTest::newRow("empty") << QString() << false << none << QString();
        QTest::newRow("blank") << QStringLiteral("  ") << true << none << QString();
        QTest::newRow("file") << QStringLiteral(" /a/b.xlsx ") << false << open
                              << QStringLiteral("/a/b.xlsx");
        QTest::newRow("show") << QStringLiteral("/a/b.xlsx") << true << show
                              << QStringLiteral("/a/b.xlsx");
        QTest::newRow("zip upper")
            << QStringLiteral("/a/out.ZIP") << false << show << QStringLiteral("/a/out.ZIP");
        QTest::newRow("rar") << QStringLiteral("/a/out.rar") << false << show
                             << QStringLiteral("/a/out.rar");
        QTest::newRow("zip inside") << QStringLiteral("/a/out.zip.xlsx") << false << open
                                    << QStringLiteral("/a/out.zip.xlsx");
        QTest::newRow("folder") << QStringLiteral("/a/csv folder") << false << open
                                << QStringLiteral("/a/csv folder");
    }

    // FileOpening::plan is checked on its own, without a window.
    void openingFollowsTheArchiveRule()
    {
        QFETCH(QString, path);
        QFETCH(bool, showInFolder);
        QFETCH(int, action);
        QFETCH(QString, planned);
        const FileOpening::Plan plan = FileOpening::plan(path, showInFolder);
        QCOMPARE(int(plan.action), action);
        QCOMPARE(plan.path, planned);
    }

    // Two files, the second set to csv. The run turns the convert button into a cancel button,
    // reports progress on each row and opens each result once it is done.
    void aRunConvertsEveryFileAndOpensEachResult()
    {
        WindowFixture f;
        // Long enough to watch its progress.
        const QString longPdf = f.path("long.pdf");
        QVERIFY(writeLongPdf(longPdf, 60, 50));
        CDlg_Main& window = f.open();
        window.addPaths({longPdf, fixture("three-pages.pdf")});
        window.queue().setFormat(1, "csv");
        CDlg_StatusBar_MultiThread* bar = window.statusBar();
        QCOMPARE(bar->convertButton()->text(), QStringLiteral("Convert"));

        bar->convertButton()->click();
        // The first job has begun: the button cancels now, the row converts, the icon moves.
        QCOMPARE(bar->convertButtonState(), ConvertButtonState::Cancel);
        QCOMPARE(bar->convertButton()->text(), QStringLiteral("Cancel"));
        QCOMPARE(bar->convertButton()->image(CButtonST::Normal),
                 QString::fromStdString(
                     SkinImages::path(SkinImages::kStatusConvert, SkinImages::kCancel)));
        QVERIFY(bar->convertButton()->isEnabled());
        QTRY_COMPARE(f.cell(0, CSkinListCtrl::Status), QStringLiteral("Converting"));
        QVERIFY(f.cell(0, CSkinListCtrl::Indicator).endsWith(QLatin1Char('%')));
        QVERIFY(f.cell(0, CSkinListCtrl::Indicator) != QStringLiteral("0%"));
        QCOMPARE(f.cell(1, CSkinListCtrl::Status), QStringLiteral("Ready!"));
        QVERIFY(bar->isAnimationRunning());
        // The converting row cannot be removed, and its controls say so: Remove is disabled
        // while it is selected, and so are its own remove button and its "Delete"; the
        // waiting row can go, and "Clean All" would remove it.
        window.selectRow(0);
        QVERIFY(!bar->removeButton()->isEnabled());
        QVERIFY(bar->cleanAllButton()->isEnabled());
        CSkinListCtrl* list = window.fileList();
        QVERIFY(!list->isRowRemovable(0));
        QVERIFY(list->isRowRemovable(1));
        QCOMPARE(CSkinListCtrl::zoneToolTip(CSkinListCtrl::RemoveZone, false),
                 QStringLiteral("Being converted: cannot be removed now"));
        // The row's remove icon, the Delete key and the menu's Delete are each tried on the
        // converting row; none removes it, as the row count shows.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->zoneRect(0, CSkinListCtrl::RemoveZone).center());
        QTest::keyClick(list, Qt::Key_Delete);
        window.runListCommand(CDlg_Main::kCommandDelete, 0);
        QCOMPARE(window.model()->rowCount(), 2);
        window.selectRow(1);
        QVERIFY(bar->removeButton()->isEnabled());

        // Outputs go to the working folder, named after the source with the new extension; the csv
        // result is a folder holding one file per sheet.
        QVERIFY(waitUntilIdle(window));
        const QString folder = f.setup.workingFolder;
        QCOMPARE(f.cell(0, CSkinListCtrl::Status), QStringLiteral("Success"));
        QCOMPARE(f.cell(0, CSkinListCtrl::Indicator), QStringLiteral("100%"));
        QCOMPARE(f.cell(0, CSkinListCtrl::FileDes), folder + "/long.xlsx");
        QCOMPARE(f.cell(1, CSkinListCtrl::Status), QStringLiteral("Success"));
        QCOMPARE(f.cell(1, CSkinListCtrl::FileDes), folder + "/three-pages.csv");
        QVERIFY(QFileInfo(folder + "/long.xlsx").isFile());
        QVERIFY(QFileInfo(folder + "/three-pages.csv/Sheet 1.csv").isFile());
        // Each result was opened as it was done; the end of the run beeps.
        QVERIFY(f.ui.messages.empty());
        QCOMPARE(f.ui.opened.size(), size_t(2));
        QCOMPARE(f.ui.opened[0].path, (folder + "/long.xlsx").toStdString());
        QCOMPARE(f.ui.opened[0].showInFolder, false);
        QCOMPARE(f.ui.opened[1].path, (folder + "/three-pages.csv").toStdString());
        QCOMPARE(f.ui.beeps.back(), BeepKind::Information);
        QCOMPARE(bar->convertButtonState(), ConvertButtonState::Convert);
        QCOMPARE(bar->convertButton()->text(), QStringLiteral("Convert"));
        QCOMPARE(bar->convertButton()->image(CButtonST::Normal),
                 QString::fromStdString(
                     SkinImages::path(SkinImages::kStatusConvert, SkinImages::kNormal)));
        QVERIFY(bar->convertButton()->isEnabled());
        // QTRY, because the animation may stop only after the button's state has changed.
        QTRY_VERIFY(!bar->isAnimationRunning());
        window.selectRow(0);
        QVERIFY(bar->removeButton()->isEnabled());
        QVERIFY(list->isRowRemovable(0));

        // A second run writes new files beside the first ones.
        f.ui.opened.clear();
        // The same sources again: the first outputs still exist, so the new ones get " (2)" before
        // the extension instead of replacing them.
        window.convertOrCancel();
        QVERIFY(waitUntilIdle(window));
        QCOMPARE(f.cell(0, CSkinListCtrl::FileDes), folder + "/long (2).xlsx");
        QCOMPARE(f.ui.opened.size(), size_t(2));
    }

    // A missing output folder is made before the run. A folder that cannot be made stops the run
    // before it starts, with a question whose OK opens the folder chooser.
    void aMissingOutputFolderIsCreatedAndOneThatCannotBeIsExplained()
    {
        WindowFixture f;
        CDlg_Main& window = f.open();
        window.addPaths({fixture("three-pages.pdf")});

        // Typed, missing: made with its parents, as the command line does, and kept for the
        // next start.
        const QString typed = f.path("new/output");
        // The two trailing spaces are trimmed: the file lands in the typed folder, and the profile
        // stores it without them.
        window.optionPanel()->folderEdit()->setText(typed + "  ");
        window.convertOrCancel();
        QVERIFY(waitUntilIdle(window));
        QVERIFY(f.ui.messages.empty());
        QCOMPARE(f.cell(0, CSkinListCtrl::Status), QStringLiteral("Success"));
        QVERIFY(QFileInfo(typed + "/three-pages.xlsx").isFile());
        QCOMPARE(ProfileStore::atPath(f.path("config/profile.ini").toStdString()).outputDir(),
                 typed.toStdString());
        // The first window is destroyed before the second opens, so the second reads the folder
        // from the stored profile.
        f.window.reset();
        CDlg_Main& again = f.open();
        QCOMPARE(again.optionPanel()->outputFolder(), typed);

        // A folder that cannot be made is explained, and OK offers the folder picker.
        QFile blocker(f.path("a-file"));
        // A plain file named a-file makes a-file/out impossible to create, since its parent is no
        // folder; the message carries the system's reason, "Not a directory".
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        again.addPaths({fixture("three-pages.pdf")});
        again.optionPanel()->folderEdit()->setText(f.path("a-file/out"));
        f.chooser.folder = f.path("Documents");
        again.convertOrCancel();
        QCOMPARE(f.ui.messages.size(), size_t(1));
        QCOMPARE(f.ui.messages[0].text,
                 "Tablewright cannot create the output folder \"" +
                     f.path("a-file/out").toStdString() +
                     "\": Not a directory.\n\nDo you want to choose another output folder?");
        QCOMPARE(f.ui.messages[0].buttons, MessageButtons::OkCancel);
        QCOMPARE(f.chooser.folderTitles.size(), 1);
        QCOMPARE(again.optionPanel()->outputFolder(), f.path("Documents") + "/");
        // After the folder choice nothing has run: the row is still ready, and the button still
        // says Convert.
        QCOMPARE(f.cell(0, CSkinListCtrl::Status), QStringLiteral("Ready!"));
        QCOMPARE(again.statusBar()->convertButtonState(), ConvertButtonState::Convert);
    }

    // Leaving the folder edit stores the text just as typed, "~" included; it is expanded only
    // where the folder is used.
    void aFolderTypedIsKeptWhenTheEditIsLeft()
    {
        WindowFixture f;
        CDlg_Main& window = f.open();
        QLineEdit* edit = window.optionPanel()->folderEdit();
        edit->setText(QStringLiteral("~/Spreadsheets"));
        emit edit->editingFinished();
        QCOMPARE(ProfileStore::atPath(f.path("config/profile.ini").toStdString()).outputDir(),
                 std::string("~/Spreadsheets"));
        // "~" is the home folder for Reveal (and for runs).
        window.optionPanel()->revealButton()->click();
        QCOMPARE(f.ui.opened.back().path, (QDir::homePath() + "/Spreadsheets").toStdString());
    }

    // A 1-300 page range keeps the second file converting long enough to ask, answer and cancel
    // while it runs. The first file finishes before that, and the third never starts.
    void cancellingStopsTheRunningFileAndLeavesTheRestReady()
    {
        WindowFixture f;
        const QString longPdf = f.path("long.pdf");
        QVERIFY(writeLongPdf(longPdf, 300, 50));
        CDlg_Main& window = f.open();
        window.addPaths({fixture("three-pages.pdf"), longPdf, fixture("owner-password-only.pdf")});
        window.queue().setPageRange(1, "1-300");
        CDlg_StatusBar_MultiThread* bar = window.statusBar();
        bar->convertButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(f.cell(1, CSkinListCtrl::Status), QStringLiteral("Converting"),
                                  30000);

        // The question stops nothing until it is answered: its buttons say what they do,
        // "Keep converting" (also Escape) lets the run go on.
        bar->convertButton()->click();
        QVERIFY(window.stopQuestion() && window.stopQuestion()->isVisible());
        // The question is window modal, so it blocks only this window, and the run goes on
        // reporting while it is open.
        QCOMPARE(window.stopQuestion()->windowModality(), Qt::WindowModal);
        QCOMPARE(questionButton(window, "stopButton")->text(), QStringLiteral("Stop converting"));
        QCOMPARE(questionButton(window, "keepButton")->text(), QStringLiteral("Keep converting"));
        QVERIFY(window.stopQuestion()->text().endsWith("Do you want to stop converting?"));
        QCOMPARE(f.ui.beeps.back(), BeepKind::Warning);
        QVERIFY(!window.progress().isCanceling());
        const QString before = f.cell(1, CSkinListCtrl::Indicator);
        // The indicator moves on while the question is open, which shows that the question did not
        // pause the run.
        QTRY_VERIFY_WITH_TIMEOUT(f.cell(1, CSkinListCtrl::Indicator) != before, 30000);
        // Escape answers Keep converting: the question goes and nothing is cancelled.
        QTest::keyClick(window.stopQuestion(), Qt::Key_Escape);
        QVERIFY(!window.stopQuestion());
        QVERIFY(!window.progress().isCanceling());
        QCOMPARE(f.cell(1, CSkinListCtrl::Status), QStringLiteral("Converting"));

        // "Stop converting": the running file is being cancelled and the button disabled.
        bar->convertButton()->click();
        // Stop converting puts the running row into Canceling and disables the button until the
        // job has ended.
        questionButton(window, "stopButton")->click();
        QVERIFY(!window.stopQuestion());
        QVERIFY(f.ui.messages.empty());
        QCOMPARE(bar->convertButtonState(), ConvertButtonState::CancelDisabled);
        QVERIFY(!bar->convertButton()->isEnabled());
        QCOMPARE(bar->convertButton()->currentState(), CButtonST::Disabled);
        QCOMPARE(bar->convertButton()->image(CButtonST::Disabled),
                 QString::fromStdString(
                     SkinImages::path(SkinImages::kStatusConvert, SkinImages::kCancelDisabled)));
        QCOMPARE(f.cell(1, CSkinListCtrl::Status), QStringLiteral("Canceling"));
        QCOMPARE(f.cell(1, CSkinListCtrl::Indicator), QStringLiteral("10%"));

        // Once idle, the finished row keeps its success, the cancelled row is Failed at 0% with no
        // output file, and the row that never started is untouched.
        QVERIFY(waitUntilIdle(window));
        QCOMPARE(f.cell(0, CSkinListCtrl::Status), QStringLiteral("Success"));
        QCOMPARE(f.cell(1, CSkinListCtrl::Status), QStringLiteral("Failed"));
        QCOMPARE(f.cell(1, CSkinListCtrl::Indicator), QStringLiteral("0%"));
        QCOMPARE(f.cell(2, CSkinListCtrl::Status), QStringLiteral("Ready!"));
        QCOMPARE(f.cell(2, CSkinListCtrl::Indicator), QStringLiteral("0%"));
        QCOMPARE(bar->convertButtonState(), ConvertButtonState::Convert);
        QVERIFY(bar->convertButton()->isEnabled());
        QVERIFY(!QFileInfo::exists(f.setup.workingFolder + "/long.xlsx"));
        // A cancelled file is no failure to report; its tooltip says what happened.
        QVERIFY(f.ui.messages.empty());
        // The cancelled row's tooltip takes the failed form, with the reason after "Failed: ".
        QCOMPARE(window.model()->index(1, 0).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("long.pdf\nFailed: Conversion has been canceled."));
    }

    // For a question opened by the button and one opened by closing the window, a run that ends
    // before any answer removes the question without stopping, closing or losing a result.
    void aQuestionStillOpenWhenTheRunEndsIsWithdrawn()
    {
        WindowFixture f;
        const QString longPdf = f.path("long.pdf");
        QVERIFY(writeLongPdf(longPdf, 40, 50));
        CDlg_Main& window = f.open();
        window.addPaths({longPdf, fixture("three-pages.pdf")});
        for (bool closing : {false, true}) {
            f.ui.opened.clear();
            window.convertOrCancel();
            QVERIFY(window.progress().isConverting());
            // Closing asks the close form of the question, whose stop button reads Stop and close.
            if (closing) {
                window.close();
                QCOMPARE(questionButton(window, "stopButton")->text(),
                         QStringLiteral("Stop and close"));
            } else {
                window.statusBar()->convertButton()->click();
            }
            QVERIFY(window.stopQuestion());
            // Unanswered, it stops nothing: both files are converted and opened, then it
            // goes; the window stays.
            QVERIFY(waitUntilIdle(window));
            QVERIFY(!window.stopQuestion());
            QCOMPARE(f.cell(0, CSkinListCtrl::Status), QStringLiteral("Success"));
            QCOMPARE(f.cell(1, CSkinListCtrl::Status), QStringLiteral("Success"));
            QCOMPARE(f.ui.opened.size(), size_t(2));
            QVERIFY(window.isVisible());
            // No modal widget is left active once the question has been withdrawn.
            QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        }
    }

    // Closing during a run asks first. Keep converting leaves the window and the run in place.
    // Stopping cancels the job, and the window closes only after the cancelled job has ended.
    void closingDuringARunWaitsForTheCancelledJob()
    {
        WindowFixture f;
        const QString longPdf = f.path("long.pdf");
        QVERIFY(writeLongPdf(longPdf, 300, 50));
        CDlg_Main& window = f.open();
        window.addPaths({longPdf, fixture("three-pages.pdf")});

        // "Keep converting" keeps the window and the run.
        window.convertOrCancel();
        window.caption()->closeButton()->click();
        QVERIFY(window.stopQuestion());
        QVERIFY(
            window.stopQuestion()->text().endsWith("Do you want to stop converting and close?"));
        questionButton(window, "keepButton")->click();
        QVERIFY(window.isVisible());
        QVERIFY(window.progress().isConverting());
        QVERIFY(!window.progress().isCanceling());

        // "Stop and close" cancels; the list and the queue controls wait disabled, then the
        // window goes.
        window.runCaptionCommand(CDlg_Caption::kCommandQuit);
        questionButton(window, "stopButton")->click();
        // The job may already have ended here. Only while it still runs does the window stay
        // visible, with the list and the queue controls disabled.
        if (window.progress().isConverting()) {
            QVERIFY(window.isVisible());
            QVERIFY(!window.fileList()->isEnabled());
            QVERIFY(allEnabled(queueControls(window), false));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 30000);
        QVERIFY(!window.progress().isConverting());
        // The running file failed by the cancel, and the second file never started.
        QCOMPARE(f.cell(0, CSkinListCtrl::Status), QStringLiteral("Failed"));
        QCOMPARE(f.cell(1, CSkinListCtrl::Status), QStringLiteral("Ready!"));
    }

    // The window is destroyed right after Stop and close, while the job and its reports may still
    // be on their way. The test passes if nothing crashes and cleanup finds no object left alive.
    void closingDuringARunThenDestroyingTheWindowEndsTheJob()
    {
        WindowFixture f;
        const QString longPdf = f.path("long.pdf");
        QVERIFY(writeLongPdf(longPdf, 300, 50));
        CDlg_Main& window = f.open();
        window.addPaths({longPdf});
        window.convertOrCancel();
        window.close();
        questionButton(window, "stopButton")->click();
        // The window goes at once, reports still on their way included.
        f.window.reset();
    }

    // The callback gets the prompt once it reports itself fully open. A wrong password must keep
    // the prompt visible and record one error message; the right one closes the prompt and lets
    // the file in.
    void aProtectedFileAsksForItsPassword()
    {
        WindowFixture f;
        CDlg_Main& window = f.open();
        int prompts = 0;
        // A wrong password keeps the prompt open with the message; the right one adds the
        // file with the page count the prompt read.
        whenShown<Dlg_Input>(
            [&prompts, &window](Dlg_Input* prompt) {
                ++prompts;
                // Over the middle of the window, with the window's frame.
                QVERIFY(!(prompt->windowFlags() & Qt::FramelessWindowHint));
                const QPoint offset =
                    prompt->frameGeometry().center() - window.frameGeometry().center();
                // A few pixels of rounding are allowed between the two centres.
                QVERIFY2(offset.manhattanLength() <= 4,
                         qPrintable(QString::number(offset.manhattanLength())));
                prompt->passwordEdit()->setText(QStringLiteral("wrong"));
                prompt->finish();
                QVERIFY(prompt->isVisible());
                prompt->passwordEdit()->setText(QStringLiteral("user"));
                prompt->finish();
            },
            [](Dlg_Input* prompt) { return prompt->isFullyOpen(); });
        window.addPaths({fixture("user-password-aes-256.pdf")});
        QCOMPARE(prompts, 1);
        QCOMPARE(f.ui.messages.size(), size_t(1));
        QCOMPARE(f.ui.messages[0].text,
                 std::string("Incorrect password,\nPlease input correct password"));
        QCOMPARE(f.ui.messages[0].title, std::string("Error"));
        QCOMPARE(window.model()->rowCount(), 1);
        QCOMPARE(f.cell(0, CSkinListCtrl::PageCount), QStringLiteral("3"));
        // The model returns an empty string for the password column, whatever the row holds.
        QCOMPARE(f.cell(0, CSkinListCtrl::PDFPassword), QString());
        QTRY_VERIFY(!window.optionPanel()->previewImage().isNull());

        // "Cancel" leaves the file out and the next file of the drop still comes in.
        whenShown<Dlg_Input>([](Dlg_Input* prompt) { prompt->cancelButton()->click(); },
                             [](Dlg_Input* prompt) { return prompt->isFullyOpen(); });
        // The queue is emptied first, so the drop starts from no rows.
        window.cleanAll();
        dropFiles(window, {fixture("user-password-aes-256.pdf"), fixture("three-pages.pdf")});
        QCOMPARE(window.model()->rowCount(), 1);
        QCOMPARE(f.cell(0, CSkinListCtrl::FileName), QStringLiteral("three-pages.pdf"));
    }

    // The prompt alone, at scale 1. The checker counts its calls and accepts only "right", so the
    // count shows exactly when a password was checked.
    void thePasswordPromptAnswersEnterAndEscape()
    {
        PasswordRequest request{"/x/a.pdf", "a.pdf", "2.4 MB"};
        int checks = 0;
        auto checker = [&checks](const std::string& password) {
            ++checks;
            return password == "right" ? PasswordVerdict::Accepted : PasswordVerdict::TryAgain;
        };
        {
            Dlg_Input prompt(request, checker, 1.0, 1.0);
            prompt.show();
            QVERIFY(QTest::qWaitForWindowExposed(&prompt));
            QVERIFY(prompt.isFullyOpen());
            QCOMPARE(prompt.size(), QSize(450, 215));
            QVERIFY(prompt.passwordEdit()->isVisible());
            QCOMPARE(prompt.passwordEdit()->echoMode(), QLineEdit::Password);
            // Blank text: "Finish" is disabled and Enter does nothing.
            prompt.passwordEdit()->setText(QStringLiteral("   "));
            // Spaces only count as blank.
            QVERIFY(!prompt.finishButton()->isEnabled());
            QTest::keyClick(prompt.passwordEdit(), Qt::Key_Return);
            QCOMPARE(checks, 0);
            QVERIFY(prompt.isVisible());
            // Enter in the edit presses "Finish"; a refused password keeps the prompt.
            prompt.passwordEdit()->setText(QStringLiteral("nope"));
            QVERIFY(prompt.finishButton()->isEnabled());
            QTest::keyClick(prompt.passwordEdit(), Qt::Key_Return);
            QCOMPARE(checks, 1);
            QVERIFY(prompt.isVisible());
            // A refused password stays in the edit, selected, so typing replaces it.
            QCOMPARE(prompt.passwordEdit()->selectedText(), QStringLiteral("nope"));
            prompt.passwordEdit()->setText(QStringLiteral("right"));
            QTest::keyClick(prompt.passwordEdit(), Qt::Key_Enter);
            QCOMPARE(checks, 2);
            QCOMPARE(prompt.result(), int(QDialog::Accepted));
            QVERIFY(!prompt.isVisible());
            // An accepted prompt clears the edit, so the password does not stay in the widget.
            QVERIFY(prompt.passwordEdit()->text().isEmpty());
        }
        // Escape, and the window's close button, cancel.
        for (bool escape : {true, false}) {
            Dlg_Input prompt(request, checker, 1.0, 1.0);
            prompt.show();
            QVERIFY(QTest::qWaitForWindowExposed(&prompt));
            prompt.passwordEdit()->setText(QStringLiteral("typed"));
            if (escape) {
                QTest::keyClick(prompt.passwordEdit(), Qt::Key_Escape);
            } else {
                prompt.close();
            }
            QCOMPARE(prompt.result(), int(QDialog::Rejected));
            QVERIFY(!prompt.isVisible());
            QVERIFY(prompt.passwordEdit()->text().isEmpty());
        }
        // Still two: cancelling, by key or by closing, never calls the checker.
        QCOMPARE(checks, 2);
    }

    // The preferences dialog reads the settings file and writes it only when accepted.
    void thePreferencesShowTheStoredValuesAndSaveOnlyOnOk()
    {
        QTemporaryDir root;
        AppSettings settings(QDir(root.path()).filePath("Settings.xml").toStdString());
        {
            Dlg_Setting dialog(settings, 1.0, 1.0);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Preferences"));
            // The default follows the processor; then 1 to 16 threads, the converter's most.
            const int cores = ConversionProgress::automaticThreadCount();
            // 17 entries: the automatic default at index 0, then 1 to 16 threads.
            QCOMPARE(dialog.threadsBox()->count(), 17);
            QCOMPARE(dialog.threadsBox()->currentIndex(), 0);
            QCOMPARE(dialog.threadsBox()->currentText(),
                     QStringLiteral("All cores (%1)").arg(cores));
            QCOMPARE(dialog.threadsBox()->itemText(1), QStringLiteral("1 thread"));
            QCOMPARE(dialog.threadsBox()->itemText(2), QStringLiteral("2 threads"));
            QCOMPARE(dialog.threadsBox()->itemText(16), QStringLiteral("16 threads"));
            // What users read is spelt right.
            QStringList texts;
            for (QLabel* label : dialog.findChildren<QLabel*>()) {
                texts << label->text();
            }
            QVERIFY(texts.contains(QStringLiteral("General Settings")));
            QVERIFY(texts.contains(QStringLiteral("Conversion threads:")));
            QVERIFY(texts.contains(QStringLiteral("Image Element Quality - JPEG only:")));
            QCOMPARE(dialog.resolutionBox()->count(), 9);
            QCOMPARE(dialog.resolutionBox()->currentText(), QStringLiteral("144 dpi (Default)"));
            QCOMPARE(dialog.resolutionBox()->itemText(8), QStringLiteral("600 dpi"));
            QCOMPARE(dialog.qualityBox()->count(), 5);
            QCOMPARE(dialog.qualityBox()->currentText(), QStringLiteral("92% (Default)"));
            QCOMPARE(dialog.qualityBox()->itemText(2), QStringLiteral("83%"));
            QVERIFY(dialog.annotationsBox()->isTicked());
            QVERIFY(dialog.openFileBox()->isTicked());

            // Closing without OK (Escape) writes nothing.
            dialog.threadsBox()->setCurrentIndex(1);
            dialog.show();
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        // The settings file was never written, so rejecting changed nothing on disk.
        QVERIFY(!QFileInfo::exists(QString::fromStdString(settings.filePath())));
        {
            // Enter is OK.
            Dlg_Setting dialog(settings, 1.0, 1.0);
            dialog.threadsBox()->setCurrentIndex(2);
            dialog.resolutionBox()->setCurrentIndex(0);
            dialog.openFileBox()->click();
            dialog.show();
            QTest::keyClick(&dialog, Qt::Key_Return);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        const Preferences saved = settings.loadPreferences();
        // List entry 2, "2 threads", is stored as 1, one less than its place in the list, which
        // starts with the automatic entry.
        QCOMPARE(saved.threadMaxIndex, 1); // 2 threads
        QCOMPARE(saved.imageDPIIndex, 0);
        // Values left untouched keep their defaults.
        QCOMPARE(saved.imageQualityIndex, 3);
        QCOMPARE(saved.openFileAfterConversion, false);
        QCOMPARE(saved.parseAnnotations, true);

        // A stored count the list does not have shows the default, which OK stores as such;
        // a resolution outside its list selects nothing, and OK stores -1.
        Preferences odd;
        // Both stored indexes lie outside their lists.
        odd.threadMaxIndex = 40;
        odd.imageDPIIndex = 12;
        QVERIFY(settings.savePreferences(odd));
        Dlg_Setting dialog(settings, 1.0, 1.0);
        QCOMPARE(dialog.threadsBox()->currentIndex(), 0);
        // The resolution box shows no entry at all, while the thread box falls back to automatic.
        QCOMPARE(dialog.resolutionBox()->currentIndex(), -1);
        dialog.accept();
        QCOMPARE(settings.loadPreferences().threadMaxIndex, ConversionProgress::kAutomaticThreads);
        QCOMPARE(settings.loadPreferences().imageDPIIndex, -1);
    }

    // The Excel settings dialog, in the same way: closing writes nothing, and OK writes every
    // changed value.
    void theExcelSettingsShowTheStoredValuesAndSaveOnlyOnOk()
    {
        QTemporaryDir root;
        AppSettings settings(QDir(root.path()).filePath("Settings.xml").toStdString());
        {
            Dlg_MoreSetting_Excel dialog(settings, 1.0, 1.0);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
            QStringList texts;
            for (QLabel* label : dialog.findChildren<QLabel*>()) {
                texts << label->text();
            }
            QVERIFY(texts.contains(QStringLiteral("Output Format Style:")));
            QVERIFY(texts.contains(QStringLiteral("Retain Data Structure")));
            QVERIFY(dialog.keepFormattingRadio()->isTicked());
            QVERIFY(!dialog.retainStructureRadio()->isTicked());
            QCOMPARE(dialog.separatorBox()->currentText(), QStringLiteral("Automatic detection"));
            QCOMPARE(dialog.separatorBox()->itemText(4),
                     QStringLiteral("Separate By Apostrophe(')"));
            QCOMPARE(dialog.overlapBox()->itemText(2), QStringLiteral("Split into multiple cells"));
            QCOMPARE(dialog.sheetsBox()->itemText(2),
                     QStringLiteral("Merge all pages to 1 sheet by column"));
            QVERIFY(dialog.openFileBox()->isTicked());
            dialog.retainStructureRadio()->click();
            dialog.close();
        }
        // Choosing Retain Data Structure and then closing left the stored style at 0.
        QCOMPARE(settings.loadExcelSettings().formatStyle, 0);
        {
            Dlg_MoreSetting_Excel dialog(settings, 1.0, 1.0);
            dialog.retainStructureRadio()->click();
            QVERIFY(!dialog.keepFormattingRadio()->isTicked());
            dialog.separatorBox()->setCurrentIndex(2);
            dialog.overlapBox()->setCurrentIndex(1);
            dialog.sheetsBox()->setCurrentIndex(2);
            dialog.openFileBox()->click();
            dialog.okButton()->click();
        }
        const ExcelSettings saved = settings.loadExcelSettings();
        QCOMPARE(saved.formatStyle, 1);
        QCOMPARE(saved.thousandSeparator, 2);
        QCOMPARE(saved.overlapText, 1);
        QCOMPARE(saved.createSheets, 2);
        QCOMPARE(saved.openFileAfterConversion, false);
    }

    // Changes made in either settings dialog reach the next run of the same window.
    void theSettingsDialogsChangeTheNextRuns()
    {
        WindowFixture f;
        CDlg_Main& window = f.open();
        window.addPaths({fixture("three-pages.pdf")});

        // The panel's settings button: all pages on one sheet, and no opening of results.
        whenShown<Dlg_MoreSetting_Excel>([](Dlg_MoreSetting_Excel* dialog) {
            dialog->sheetsBox()->setCurrentIndex(1);
            dialog->openFileBox()->click();
            dialog->okButton()->click();
        });
        window.optionPanel()->settingsButton()->click();
        // The Excel dialog's open box controls the window's open-after-conversion setting, and the
        // preferences dialog shows that same setting.
        QVERIFY(!window.openFileAfterConversion());
        QCOMPARE(f.setup.settings.loadExcelSettings().createSheets, 1);
        window.convertOrCancel();
        QVERIFY(waitUntilIdle(window));
        QCOMPARE(f.cell(0, CSkinListCtrl::Status), QStringLiteral("Success"));
        QVERIFY(f.ui.opened.empty());

        // The caption menu's "Preferences" turns the opening back on; its close box would
        // not have.
        whenShown<Dlg_Setting>([](Dlg_Setting* dialog) {
            QVERIFY(!dialog->openFileBox()->isTicked());
            dialog->openFileBox()->click();
            dialog->okButton()->click();
        });
        window.runCaptionCommand(CDlg_Caption::kCommandPreferences);
        QVERIFY(window.openFileAfterConversion());
        // Unticking and then closing without OK leaves the setting on.
        whenShown<Dlg_Setting>([](Dlg_Setting* dialog) {
            dialog->openFileBox()->click();
            dialog->close();
        });
        window.runCaptionCommand(CDlg_Caption::kCommandPreferences);
        QVERIFY(window.openFileAfterConversion());
        window.convertOrCancel();
        QVERIFY(waitUntilIdle(window));
        QCOMPARE(f.ui.opened.size(), size_t(1));
    }

    void theCaptionMenuOpensTheManualAndTheAboutBox()
    {
        WindowFixture f;
        CDlg_Main& window = f.open();
        // The caption menu has five entries.
        QCOMPARE(window.caption()->menu()->count(), 5);
        window.runCaptionCommand(CDlg_Caption::kCommandUserManual);
        QVERIFY(f.ui.messages.empty());
        QCOMPARE(f.ui.opened.size(), size_t(1));
        const QString manual = QString::fromStdString(f.ui.opened[0].path);
        QVERIFY(
            manual.endsWith(QStringLiteral("Resources.bundle/Images/Operation manual/index.html")));
        // The manual's page exists in the built bundle.
        QVERIFY(QFileInfo(manual).isFile());

        // The about box tells the build's version; Enter (OK) and Escape close it.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            // The same about box is checked once for each closing key.
            bool shown = false;
            whenShown<Dlg_About>([&shown, key, &window](Dlg_About* about) {
                shown = true;
                // The expected version comes from the build's project version macro.
                QCOMPARE(about->versionText(), QStringLiteral("Version: " TW_PROJECT_VERSION));
                const QPoint offset =
                    about->frameGeometry().center() - window.frameGeometry().center();
                QVERIFY(offset.manhattanLength() <= 4);
                QTest::keyClick(about, key);
                QVERIFY(!about->isVisible());
            });
            window.runCaptionCommand(CDlg_Caption::kCommandAbout);
            QVERIFY(shown);
        }

        // Without the manual a message comes first.
        WindowFixture g;
        // A second window whose application folder has no manual: opening it records a message,
        // and the open is still requested.
        g.setup.applicationFolder = g.path("bare");
        CDlg_Main& bare = g.open();
        g.ui.messages.clear();
        bare.openManual();
        QCOMPARE(g.ui.messages.size(), size_t(1));
        QVERIFY(g.ui.messages[0].text.find("does not exist") != std::string::npos);
        QCOMPARE(g.ui.opened.size(), size_t(1));
    }

    // Two of the three files are copies deleted after they were queued, so they fail at conversion
    // while the fixture between them succeeds.
    void aFailedFileSaysWhyInItsTooltipAndInOneSummary()
    {
        WindowFixture f;
        CDlg_Main& window = f.open();
        QTemporaryDir inputs;
        const QString first = QDir(inputs.path()).filePath("first.pdf");
        const QString second = QDir(inputs.path()).filePath("second.pdf");
        QVERIFY(QFile::copy(fixture("three-pages.pdf"), first));
        QVERIFY(QFile::copy(fixture("three-pages.pdf"), second));
        window.addPaths({first, fixture("three-pages.pdf"), second});
        QFile::remove(first);
        QFile::remove(second);
        window.convertOrCancel();
        QVERIFY(waitUntilIdle(window));
        QCOMPARE(f.cell(0, CSkinListCtrl::Status), QStringLiteral("Failed"));
        QCOMPARE(f.cell(1, CSkinListCtrl::Status), QStringLiteral("Success"));
        QCOMPARE(f.cell(2, CSkinListCtrl::Status), QStringLiteral("Failed"));
        // One message for the run, naming every failed file with its reason.
        QCOMPARE(f.ui.messages.size(), size_t(1));
        QCOMPARE(f.ui.messages[0].text,
                 std::string("2 files could not be converted:\n\nfirst.pdf: Source File doesn't "
                             "exist.\nsecond.pdf: Source File doesn't exist."));
        QCOMPARE(f.ui.messages[0].icon, MessageIcon::Warning);
        // The row's tooltip, anywhere on the row but its icons.
        QCOMPARE(window.model()->index(0, 0).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("first.pdf\nFailed: Source File doesn't exist."));
        // A row without failure text has only its name as tooltip.
        QCOMPARE(window.model()->index(1, 0).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("three-pages.pdf"));
        CSkinListCtrl* list = window.fileList();
        // A tooltip event at the failed row's status icon makes the list show the model's tooltip
        // text.
        const QPoint onStatus = list->statusIconRect(0).center();
        QHelpEvent help(QEvent::ToolTip, onStatus, list->viewport()->mapToGlobal(onStatus));
        QCoreApplication::sendEvent(list->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(),
                     QStringLiteral("first.pdf\nFailed: Source File doesn't exist."));
        QToolTip::hideText();
    }

    // Ctrl+O opens the add dialog, Delete removes a file only outside text edits, F1 opens the
    // manual and Ctrl+Q quits.
    void theKeysAddRemoveOpenTheManualAndQuit()
    {
        WindowFixture f;
        CDlg_Main& window = f.open();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        f.chooser.files = {fixture("three-pages.pdf"), fixture("owner-password-only.pdf")};
        QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(f.chooser.fileDialogs, 1);
        QCOMPARE(window.model()->rowCount(), 2);

        // Delete in a text edit edits the text; elsewhere it removes the selected file.
        QLineEdit* folder = window.optionPanel()->folderEdit();
        folder->setFocus();
        // With the cursor at the start, Delete removes the folder text's first character and no
        // row.
        folder->setCursorPosition(0);
        const QString text = folder->text();
        QTest::keyClick(folder, Qt::Key_Delete);
        QCOMPARE(folder->text(), text.mid(1));
        QCOMPARE(window.model()->rowCount(), 2);
        window.selectRow(0);
        QTest::keyClick(window.fileList(), Qt::Key_Delete);
        QCOMPARE(window.model()->rowCount(), 1);
        QCOMPARE(f.cell(0, CSkinListCtrl::FileName), QStringLiteral("owner-password-only.pdf"));

        QTest::keyClick(&window, Qt::Key_F1);
        QCOMPARE(f.ui.opened.size(), size_t(1));
        QVERIFY(QString::fromStdString(f.ui.opened[0].path).endsWith("index.html"));

        // The buttons take the focus from the keyboard and show it.
        CButtonST* add = window.statusBar()->addFilesButton();
        QCOMPARE(add->focusPolicy(), Qt::TabFocus);
        // A button with the focus must paint differently from one without it.
        const QImage plain = add->grab().toImage();
        add->setFocus(Qt::TabFocusReason);
        QVERIFY(add->hasFocus());
        QVERIFY(add->grab().toImage() != plain);

        QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!window.isVisible());
    }

    void everyIconButtonSaysWhatItDoes()
    {
        WindowFixture f;
        CDlg_Main& window = f.open();
        CDlg_Caption* caption = window.caption();
        CDlg_StatusBar_MultiThread* bar = window.statusBar();
        for (QWidget* button : std::initializer_list<QWidget*>{
                 caption->menuButton(), caption->minimiseButton(), caption->maximiseButton(),
                 caption->closeButton(), bar->addFilesButton(), bar->removeButton(),
                 bar->cleanAllButton(), window.optionPanel()->settingsButton()}) {
            // A missing tooltip prints the object name, so the failure names the button.
            QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->objectName()));
        }
        QCOMPARE(bar->addFilesButton()->toolTip(), QStringLiteral("Add PDF files (Ctrl+O)"));
        for (auto zone : {CSkinListCtrl::RemoveZone, CSkinListCtrl::PdfIconZone,
                          CSkinListCtrl::FormatIconZone, CSkinListCtrl::SearchIconZone}) {
            QVERIFY(!CSkinListCtrl::zoneToolTip(zone).isEmpty());
        }
        // The list menu says "Source" and the information line counts pages in words.
        QCOMPARE(CSkinListCtrl::infoText("1", "2.0 KB"), QStringLiteral("1 Page, 2.0 KB"));
        QCOMPARE(CSkinListCtrl::infoText("12", "2.4 MB"), QStringLiteral("12 Pages, 2.4 MB"));
    }

    // The window can grow, maximise and restore, and a requested scale too large for the screen is
    // lowered until the window fits.
    void theWindowResizesMaximisesAndKeepsOnItsScreen()
    {
        WindowFixture f;
        CDlg_Main& window = f.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.addPaths({fixture("three-pages.pdf")});
        CSkinListCtrl* list = window.fileList();
        const int nameColumn = list->header()->sectionSize(CSkinListCtrl::FileName);

        // Wider and taller: the list takes the width, the panel the height, the bar stays
        // at the bottom with Convert at the right.
        window.resize(1000, 700);
        QTRY_COMPARE(window.size(), QSize(1000, 700));
        // The window gained 1000 - 765 = 235 pixels of width, and all of them went to the file
        // name column.
        QCOMPARE(list->header()->sectionSize(CSkinListCtrl::FileName), nameColumn + 235);
        QCOMPARE(window.optionPanel()->geometry().right(), 999);
        QCOMPARE(window.optionPanel()->width(), 236);
        const QRect convert =
            window.statusBar()->convertButton()->geometry().translated(window.statusBar()->pos());
        // Convert keeps within 20 pixels of the right edge and inside the window's height.
        QVERIFY(convert.right() > 1000 - 20 && convert.bottom() < 700);
        QVERIFY(window.findChild<QSizeGrip*>()->isVisible());
        // Asked to shrink below its minimum, the window stays at 765 x 572.
        window.resize(300, 200);
        QCOMPARE(window.size(), QSize(765, 572));

        // The caption's button maximises and restores.
        window.caption()->maximiseButton()->click();
        QTRY_VERIFY(window.isMaximized());
        QCOMPARE(window.caption()->maximiseButton()->toolTip(), QStringLiteral("Restore"));
        window.caption()->maximiseButton()->click();
        QTRY_VERIFY(!window.isMaximized());
        QCOMPARE(window.caption()->maximiseButton()->toolTip(), QStringLiteral("Maximize"));

        // A scale too large for the screen is lowered until the window fits, Convert
        // included.
        const QRect available = window.screen()->availableGeometry();
        WindowFixture g;
        g.setup.scale = 4.0;
        CDlg_Main& large = g.open();
        QVERIFY(QTest::qWaitForWindowExposed(&large));
        // The whole frame, not only the client area, must fit inside the available screen area.
        QVERIFY2(available.contains(large.frameGeometry()),
                 qPrintable(QStringLiteral("%1x%2").arg(large.width()).arg(large.height())));
        const QRect shownConvert(large.statusBar()->convertButton()->mapToGlobal(QPoint(0, 0)),
                                 large.statusBar()->convertButton()->size());
        QVERIFY(available.contains(shownConvert));
        // The window's scale equals what fittingScale gives for the screen it opened on.
        QCOMPARE(large.scaleX(), CDlg_Main::fittingScale(4.0, available));
        struct Case
        {
            qreal requested;
            QRect available;
            qreal scale;
        };
        // At 2.0, a 1600 x 1000 screen holds 765 x 2 = 1530 in width but not 572 x 2 = 1144 in
        // height, so the height limits the scale to 1000 / 572. 3840 x 2160 holds 2.0 as asked.
        // 640 x 480 allows 640 / 765 in width against 480 / 572 in height, and the smaller width
        // ratio wins. For 200 x 200 the expected value is 0.5, although the screen allows less.
        const Case cases[] = {
            {1.0, QRect(0, 0, 1600, 1000), 1.0}, {2.0, QRect(0, 0, 1600, 1000), 1000.0 / 572},
            {2.0, QRect(0, 0, 3840, 2160), 2.0}, {1.0, QRect(0, 0, 640, 480), 640.0 / 765},
            {1.0, QRect(0, 0, 200, 200), 0.5},
        };
        for (const Case& c : cases) {
            QCOMPARE(CDlg_Main::fittingScale(c.requested, c.available), c.scale);
        }
    }

    // A first start stores the automatic thread setting, and its run uses one thread per core, as
    // the converter's options show.
    void aFirstStartConvertsWithAThreadPerCore()
    {
        WindowFixture f;
        const QString longPdf = f.path("long.pdf");
        QVERIFY(writeLongPdf(longPdf, 30, 50));
        CDlg_Main& window = f.open();
        QCOMPARE(f.setup.settings.loadPreferences().threadMaxIndex,
                 ConversionProgress::kAutomaticThreads);
        window.addPaths({longPdf});
        window.convertOrCancel();
        QVERIFY(window.progress().isConverting());
        // The converter's options carry the thread count the run was started with.
        QCOMPARE(window.progress().converter().options()->threadCount,
                 ConversionProgress::automaticThreadCount());
        QVERIFY(waitUntilIdle(window));
    }

private:
    // Counts taken in init and checked again in cleanup.
    int64_t m_objects = 0;
    int64_t m_pools = 0;
};

// Creates the application, then runs each private slot of CDlg_MainTests as a test.
QTEST_MAIN(CDlg_MainTests)
#include "CDlg_MainTests.moc"
