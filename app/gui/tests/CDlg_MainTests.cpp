// The main window driven as a user drives it: files added through the add button's dialog
// and by dropping, the option panel's format, "Apply to All" and page range, the list's
// buttons and menu, real conversions of fixture PDFs with their progress texts, cancelling
// and closing during a run, the password prompt, the settings dialogs and the caption menu.
#include "WindowTestSupport.h"

#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSObject.h"
#include "app/ConversionProgress.h"
#include "app/FileQueue.h"
#include "gui/CButtonST.h"
#include "gui/CDlg_Caption.h"
#include "gui/CDlg_Main.h"
#include "gui/CDlg_NoItemUI.h"
#include "gui/CDlg_Option.h"
#include "gui/CDlg_StatusBar_MultiThread.h"
#include "gui/CSkinComboBox.h"
#include "gui/CSkinListCtrl.h"
#include "gui/CSkinMenu.h"
#include "gui/Dlg_Input.h"
#include "gui/Dlg_MoreSetting_Excel.h"
#include "gui/Dlg_Setting.h"
#include "gui/FileOpening.h"
#include "gui/QueueTableModel.h"
#include "gui/SkinImages.h"

#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace WindowTestSupport;

namespace
{

// A window over settings, a profile and a working folder of its own.
struct WindowFixture
{
    WindowFixture()
    {
        setup.ui = &ui;
        setup.chooser = &chooser;
        setup.settings = AppSettings(path("config/Settings.xml").toStdString());
        setup.profile = ProfileStore::atPath(path("config/profile.ini").toStdString());
        setup.workingFolder = path("Documents/Tablewright");
        setup.applicationFolder = QStringLiteral(TW_GUI_APPLICATION_FOLDER);
    }

    QString path(const QString& relative) const { return QDir(root.path()).filePath(relative); }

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

    QTemporaryDir root;
    RecordingUi ui;
    ScriptedChooser chooser;
    CDlg_MainSetup setup;
    std::unique_ptr<CDlg_Main> window;
};

// Every control that the empty queue disables.
std::vector<QWidget*> queueControls(CDlg_Main& window)
{
    CDlg_Option* panel = window.optionPanel();
    CDlg_StatusBar_MultiThread* bar = window.statusBar();
    return {bar->removeButton(),    bar->cleanAllButton(),  bar->convertButton(),
            panel->formatBox(),     panel->applyToAllBox(), panel->applyToAllLabel(),
            panel->allPagesRadio(), panel->allPagesLabel(), panel->customRadio(),
            panel->customLabel(),   panel->rangeEdit()};
}

bool allEnabled(const std::vector<QWidget*>& controls, bool enabled)
{
    for (QWidget* control : controls) {
        if (control->isEnabled() != enabled) {
            return false;
        }
    }
    return true;
}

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
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
}

bool waitUntilIdle(CDlg_Main& window, int milliseconds = 60000)
{
    return QTest::qWaitFor([&window] { return !window.progress().isConverting(); }, milliseconds);
}

} // namespace

class CDlg_MainTests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useBuiltResources(); }

    void init()
    {
        m_objects = KSObject::liveObjectCount();
        m_pools = KSAutoReleasePool::openPoolCount();
        KSAutoReleasePool::push();
    }

    void cleanup()
    {
        KSAutoReleasePool::pop();
        QCOMPARE(KSAutoReleasePool::openPoolCount(), m_pools);
        QCOMPARE(KSObject::liveObjectCount(), m_objects);
    }

    void startsOnTheEmptyViewWithTheQueueControlsDisabled()
    {
        WindowFixture f;
        CDlg_Main& window = f.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(window.size(), QSize(765, 572));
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
        QTest::mouseClick(window.fileList()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(200, window.fileList()->viewport()->height() - 5));
        QCOMPARE(window.queue().selectedRow(), 0);
    }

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
        window.queue().setFormat(1, "csv");
        window.selectRow(1);
        QCOMPARE(panel->shownFormat(), QStringLiteral("csv"));
    }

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
            QCOMPARE(f.cell(0, CSkinListCtrl::PageRange), QString::fromUtf8(c.typed).trimmed());
            panel->rangeEditLeft();
            QCOMPARE(f.cell(0, CSkinListCtrl::PageRange), QString::fromUtf8(c.kept));
            QCOMPARE(f.ui.messages.size(), size_t(c.message ? 1 : 0));
            if (c.message) {
                QCOMPARE(f.ui.messages[0].text,
                         std::string("\"three-pages.pdf, 3 Pages \n\n You may filled in the "
                                     "error page range value, E.g. 1,5,3-12, and the max page "
                                     "number is 3!"));
                QCOMPARE(f.ui.messages[0].icon, MessageIcon::Error);
                QCOMPARE(panel->rangeEdit()->text(), QStringLiteral("All Pages"));
                QVERIFY(panel->customRadio()->isTicked());
            }
        }

        // "All Pages" through its label puts the row back; showing the row again keeps it.
        QTest::mouseClick(panel->allPagesLabel(), Qt::LeftButton);
        QVERIFY(panel->allPagesRadio()->isTicked());
        QCOMPARE(f.cell(0, CSkinListCtrl::PageRange), QStringLiteral("All Pages"));
        window.queue().setPageRange(0, "2");
        window.selectRow(0);
        QVERIFY(panel->customRadio()->isTicked());
        QCOMPARE(panel->rangeEdit()->text(), QStringLiteral("2"));
    }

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

        window.addPaths({fixture("three-pages.pdf"), fixture("owner-password-only.pdf")});
        window.statusBar()->cleanAllButton()->click();
        QVERIFY(window.isEmptyViewShown());
        QVERIFY(!window.statusBar()->convertButton()->isEnabled());

        // With the focus in the list, as after a click on a row: the list goes and the
        // focus moves on (to the panel's range edit) while the queue empties.
        for (bool cleanAll : {true, false}) {
            window.addPaths({fixture("three-pages.pdf")});
            window.activateWindow();
            QApplication::setActiveWindow(&window);
            window.selectRow(0);
            window.fileList()->setFocus();
            QTRY_VERIFY(window.fileList()->hasFocus());
            if (cleanAll) {
                window.cleanAll();
            } else {
                window.removeSelected();
            }
            QVERIFY(window.isEmptyViewShown());
            QCOMPARE(window.queue().count(), 0);
        }
    }

    void theListOpensFilesAndShowsThemInTheirFolders()
    {
        WindowFixture f;
        CDlg_Main& window = f.open();
        window.addPaths({fixture("three-pages.pdf")});
        const std::string source = fixture("three-pages.pdf").toStdString();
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
        QCOMPARE(f.chooser.folderTitles,
                 QStringList{QStringLiteral("Please select the output directory:")});
        QCOMPARE(window.optionPanel()->outputFolder(), f.path("elsewhere") + "/");
        QCOMPARE(ProfileStore::atPath(f.path("config/profile.ini").toStdString()).outputDir(),
                 (f.path("elsewhere") + "/").toStdString());
    }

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
        // The converting row cannot be removed: a beep, and the row stays.
        window.selectRow(0);
        bar->removeButton()->click();
        QCOMPARE(window.model()->rowCount(), 2);
        QCOMPARE(f.ui.beeps.size(), size_t(1));
        QCOMPARE(f.ui.beeps[0], BeepKind::Error);

        QVERIFY(waitUntilIdle(window));
        const QString folder = f.setup.workingFolder;
        QCOMPARE(f.cell(0, CSkinListCtrl::Status), QStringLiteral("Success"));
        QCOMPARE(f.cell(0, CSkinListCtrl::Indicator), QStringLiteral("100%"));
        QCOMPARE(f.cell(0, CSkinListCtrl::FileDes), folder + "/long.xlsx");
        QCOMPARE(f.cell(1, CSkinListCtrl::Status), QStringLiteral("Success"));
        QCOMPARE(f.cell(1, CSkinListCtrl::FileDes), folder + "/three-pages.csv");
        QVERIFY(QFileInfo(folder + "/long.xlsx").isFile());
        QVERIFY(QFileInfo(folder + "/three-pages.csv/Sheet 1.csv").isFile());
        // Each result was opened as it was done; the end of the run beeps once more.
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
        QTRY_VERIFY(!bar->isAnimationRunning());

        // A second run writes new files beside the first ones.
        f.ui.opened.clear();
        window.convertOrCancel();
        QVERIFY(waitUntilIdle(window));
        QCOMPARE(f.cell(0, CSkinListCtrl::FileDes), folder + "/long (2).xlsx");
        QCOMPARE(f.ui.opened.size(), size_t(2));
    }

    void aRunIntoAMissingFolderAsksForAnotherOne()
    {
        WindowFixture f;
        CDlg_Main& window = f.open();
        window.addPaths({fixture("three-pages.pdf")});
        window.optionPanel()->folderEdit()->setText(f.path("gone"));
        f.chooser.folder = f.path("Documents");
        window.convertOrCancel();
        QCOMPARE(f.ui.messages.size(), size_t(1));
        QCOMPARE(f.ui.messages[0].text,
                 std::string("The output folder does not exist. Please reselect an output "
                             "folder and try again!"));
        QCOMPARE(f.ui.messages[0].buttons, MessageButtons::OkCancel);
        QCOMPARE(f.chooser.folderTitles.size(), 1);
        QCOMPARE(window.optionPanel()->outputFolder(), f.path("Documents") + "/");
        QCOMPARE(f.cell(0, CSkinListCtrl::Status), QStringLiteral("Ready!"));
        QCOMPARE(window.statusBar()->convertButtonState(), ConvertButtonState::Convert);
    }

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

        // The question, then the running file is being cancelled and the button disabled.
        f.ui.answers = {MessageAnswer::Ok};
        bar->convertButton()->click();
        QCOMPARE(f.ui.messages.back().text,
                 std::string("The document is being converted. Canceling the conversion will "
                             "lose the conversion progress. Do you want to cancel?\n"));
        QCOMPARE(f.ui.messages.back().title, std::string("Warning"));
        QCOMPARE(f.ui.messages.back().icon, MessageIcon::Warning);
        QCOMPARE(bar->convertButtonState(), ConvertButtonState::CancelDisabled);
        QVERIFY(!bar->convertButton()->isEnabled());
        QCOMPARE(bar->convertButton()->currentState(), CButtonST::Disabled);
        QCOMPARE(bar->convertButton()->image(CButtonST::Disabled),
                 QString::fromStdString(
                     SkinImages::path(SkinImages::kStatusConvert, SkinImages::kCancelDisabled)));
        QCOMPARE(f.cell(1, CSkinListCtrl::Status), QStringLiteral("Canceling"));
        QCOMPARE(f.cell(1, CSkinListCtrl::Indicator), QStringLiteral("10%"));

        QVERIFY(waitUntilIdle(window));
        QCOMPARE(f.cell(0, CSkinListCtrl::Status), QStringLiteral("Success"));
        QCOMPARE(f.cell(1, CSkinListCtrl::Status), QStringLiteral("Failed"));
        QCOMPARE(f.cell(1, CSkinListCtrl::Indicator), QStringLiteral("0%"));
        QCOMPARE(f.cell(2, CSkinListCtrl::Status), QStringLiteral("Ready!"));
        QCOMPARE(f.cell(2, CSkinListCtrl::Indicator), QStringLiteral("0%"));
        QCOMPARE(bar->convertButtonState(), ConvertButtonState::Convert);
        QVERIFY(bar->convertButton()->isEnabled());
        QVERIFY(!QFileInfo::exists(f.setup.workingFolder + "/long.xlsx"));
    }

    void closingDuringARunWaitsForTheCancelledJob()
    {
        WindowFixture f;
        const QString longPdf = f.path("long.pdf");
        QVERIFY(writeLongPdf(longPdf, 300, 50));
        CDlg_Main& window = f.open();
        window.addPaths({longPdf, fixture("three-pages.pdf")});

        // "Cancel" keeps the window and the run.
        window.convertOrCancel();
        f.ui.answers = {MessageAnswer::Cancel};
        window.caption()->closeButton()->click();
        QCOMPARE(f.ui.messages.back().text,
                 std::string("The document is being converted. Canceling the conversion will "
                             "lose the conversion progress. Do you want to close app?\n"));
        QVERIFY(window.isVisible());
        QVERIFY(window.progress().isConverting());
        QVERIFY(!window.progress().isCanceling());

        // "OK" cancels; the list and the queue controls wait disabled, then the window goes.
        f.ui.answers = {MessageAnswer::Ok};
        window.runCaptionCommand(CDlg_Caption::kCommandQuit);
        if (window.progress().isConverting()) {
            QVERIFY(window.isVisible());
            QVERIFY(!window.fileList()->isEnabled());
            QVERIFY(allEnabled(queueControls(window), false));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 30000);
        QVERIFY(!window.progress().isConverting());
        QCOMPARE(f.cell(0, CSkinListCtrl::Status), QStringLiteral("Failed"));
        QCOMPARE(f.cell(1, CSkinListCtrl::Status), QStringLiteral("Ready!"));
    }

    void closingDuringARunThenDestroyingTheWindowEndsTheJob()
    {
        WindowFixture f;
        const QString longPdf = f.path("long.pdf");
        QVERIFY(writeLongPdf(longPdf, 300, 50));
        CDlg_Main& window = f.open();
        window.addPaths({longPdf});
        window.convertOrCancel();
        f.ui.answers = {MessageAnswer::Ok};
        window.close();
        // The window goes at once, reports still on their way included.
        f.window.reset();
    }

    void aProtectedFileAsksForItsPassword()
    {
        WindowFixture f;
        CDlg_Main& window = f.open();
        int prompts = 0;
        // A wrong password keeps the prompt open with the message; the right one adds the
        // file with the page count the prompt read.
        whenShown<Dlg_Input>(
            [&prompts](Dlg_Input* prompt) {
                ++prompts;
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
        QCOMPARE(f.cell(0, CSkinListCtrl::PDFPassword), QString());
        QTRY_VERIFY(!window.optionPanel()->previewImage().isNull());

        // "Cancel" leaves the file out and the next file of the drop still comes in.
        whenShown<Dlg_Input>([](Dlg_Input* prompt) { prompt->cancelButton()->click(); },
                             [](Dlg_Input* prompt) { return prompt->isFullyOpen(); });
        window.cleanAll();
        dropFiles(window, {fixture("user-password-aes-256.pdf"), fixture("three-pages.pdf")});
        QCOMPARE(window.model()->rowCount(), 1);
        QCOMPARE(f.cell(0, CSkinListCtrl::FileName), QStringLiteral("three-pages.pdf"));
    }

    void thePasswordPromptUnrollsAndEnablesFinishForText()
    {
        PasswordRequest request{"/x/a.pdf", "a.pdf", "2.4 MB"};
        int checks = 0;
        Dlg_Input prompt(
            request,
            [&checks](const std::string& password) {
                ++checks;
                return password == "right" ? PasswordVerdict::Accepted : PasswordVerdict::TryAgain;
            },
            1.0, 1.0);
        prompt.show();
        QCOMPARE(prompt.height(), 0);
        QVERIFY(!prompt.passwordEdit()->isVisible());
        QTRY_VERIFY(prompt.isFullyOpen());
        QCOMPARE(prompt.size(), QSize(450, 215));
        QVERIFY(prompt.passwordEdit()->isVisible());
        QCOMPARE(prompt.passwordEdit()->echoMode(), QLineEdit::Password);
        prompt.passwordEdit()->setText(QStringLiteral("   "));
        QVERIFY(!prompt.finishButton()->isEnabled());
        prompt.finish();
        QCOMPARE(checks, 0);
        prompt.passwordEdit()->setText(QStringLiteral("nope"));
        QVERIFY(prompt.finishButton()->isEnabled());
        // Enter, Escape and the close request do nothing.
        QTest::keyClick(&prompt, Qt::Key_Escape);
        QTest::keyClick(&prompt, Qt::Key_Return);
        prompt.close();
        QVERIFY(prompt.isVisible());
        prompt.finish();
        QCOMPARE(checks, 1);
        QVERIFY(prompt.isVisible());
        prompt.passwordEdit()->setText(QStringLiteral("right"));
        prompt.finish();
        QCOMPARE(prompt.result(), int(QDialog::Accepted));
        QVERIFY(!prompt.isVisible());
        QVERIFY(prompt.passwordEdit()->text().isEmpty());
    }

    void thePreferencesShowTheStoredValuesAndSaveOnlyOnOk()
    {
        QTemporaryDir root;
        AppSettings settings(QDir(root.path()).filePath("Settings.xml").toStdString());
        {
            Dlg_Setting dialog(settings, 1.0, 1.0);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Preferences"));
            QCOMPARE(dialog.threadsBox()->count(), 10);
            QCOMPARE(dialog.threadsBox()->currentText(), QStringLiteral("4 threads (Default)"));
            QCOMPARE(dialog.threadsBox()->itemText(0), QStringLiteral("1 threads"));
            QCOMPARE(dialog.resolutionBox()->count(), 9);
            QCOMPARE(dialog.resolutionBox()->currentText(), QStringLiteral("144 dpi (Default)"));
            QCOMPARE(dialog.resolutionBox()->itemText(8), QStringLiteral("600 dpi"));
            QCOMPARE(dialog.qualityBox()->count(), 5);
            QCOMPARE(dialog.qualityBox()->currentText(), QStringLiteral("92% (Default)"));
            QCOMPARE(dialog.qualityBox()->itemText(2), QStringLiteral("83%"));
            QVERIFY(dialog.annotationsBox()->isTicked());
            QVERIFY(dialog.openFileBox()->isTicked());

            // Closing without OK writes nothing.
            dialog.threadsBox()->setCurrentIndex(1);
            dialog.reject();
        }
        QVERIFY(!QFileInfo::exists(QString::fromStdString(settings.filePath())));
        {
            Dlg_Setting dialog(settings, 1.0, 1.0);
            dialog.threadsBox()->setCurrentIndex(1);
            dialog.resolutionBox()->setCurrentIndex(0);
            dialog.openFileBox()->click();
            dialog.okButton()->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        const Preferences saved = settings.loadPreferences();
        QCOMPARE(saved.threadMaxIndex, 1);
        QCOMPARE(saved.imageDPIIndex, 0);
        QCOMPARE(saved.imageQualityIndex, 3);
        QCOMPARE(saved.openFileAfterConversion, false);
        QCOMPARE(saved.parseAnnotations, true);

        // A stored index outside its list selects nothing, and OK stores -1.
        Preferences odd;
        odd.threadMaxIndex = 12;
        QVERIFY(settings.savePreferences(odd));
        Dlg_Setting dialog(settings, 1.0, 1.0);
        QCOMPARE(dialog.threadsBox()->currentIndex(), -1);
        dialog.accept();
        QCOMPARE(settings.loadPreferences().threadMaxIndex, -1);
    }

    void theExcelSettingsShowTheStoredValuesAndSaveOnlyOnOk()
    {
        QTemporaryDir root;
        AppSettings settings(QDir(root.path()).filePath("Settings.xml").toStdString());
        {
            Dlg_MoreSetting_Excel dialog(settings, 1.0, 1.0);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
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
        QCOMPARE(window.caption()->menu()->count(), 5);
        window.runCaptionCommand(CDlg_Caption::kCommandUserManual);
        QVERIFY(f.ui.messages.empty());
        QCOMPARE(f.ui.opened.size(), size_t(1));
        const QString manual = QString::fromStdString(f.ui.opened[0].path);
        QVERIFY(
            manual.endsWith(QStringLiteral("Resources.bundle/Images/Operation manual/index.html")));
        QVERIFY(QFileInfo(manual).isFile());

        bool shown = false;
        whenShown<QDialog>(
            [&shown](QDialog* about) {
                shown = true;
                about->accept();
            },
            [](QDialog* dialog) { return dialog->windowTitle() == "About this App"; });
        window.runCaptionCommand(CDlg_Caption::kCommandAbout);
        QVERIFY(shown);

        // Without the manual a message comes first.
        WindowFixture g;
        g.setup.applicationFolder = g.path("bare");
        CDlg_Main& bare = g.open();
        g.ui.messages.clear();
        bare.openManual();
        QCOMPARE(g.ui.messages.size(), size_t(1));
        QVERIFY(g.ui.messages[0].text.find("does not exist") != std::string::npos);
        QCOMPARE(g.ui.opened.size(), size_t(1));
    }

private:
    int64_t m_objects = 0;
    int64_t m_pools = 0;
};

QTEST_MAIN(CDlg_MainTests)
#include "CDlg_MainTests.moc"
