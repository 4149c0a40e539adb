// The single-instance guard: the first start holds the lock, a second start hands over its
// files, brings the first forward and ends, and a lock nobody answers for lets the second
// start run. A second start of the real program hands its file to a running window.
#include "WindowTestSupport.h"

#include "KSFoundation/KSAutoReleasePool.h"
#include "app/FileQueue.h"
#include "gui/CDlg_Main.h"
#include "gui/KSWinAppEx.h"
#include "gui/SingleInstanceGuard.h"

#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

class SingleInstanceGuardTests : public QObject
{
    Q_OBJECT

private slots:
    void aSecondStartHandsItsFilesToTheFirst()
    {
        QTemporaryDir runtime;
        SingleInstanceGuard first(runtime.path());
        QCOMPARE(first.claim(), SingleInstanceGuard::First);
        QVERIFY(QFileInfo::exists(first.lockFilePath()));
        QSignalSpy activated(&first, &SingleInstanceGuard::activationRequested);

        // The second start is another process in life; here a thread, so that this thread's
        // event loop can answer it. Paths may hold any character.
        const QList<QStringList> starts = {
            {},
            {QStringLiteral("/home/ann/Q1 report.pdf"), QStringLiteral("/tmp/line\nbreak.pdf"),
             QString::fromUtf8("/home/ann/\xE8\xA1\xA8.pdf")},
        };
        for (const QStringList& files : starts) {
            std::atomic<int> outcome{-1};
            QThread* second = QThread::create([&outcome, &files, folder = runtime.path()] {
                SingleInstanceGuard guard(folder);
                outcome = guard.claim(files);
            });
            second->start();
            QTRY_VERIFY_WITH_TIMEOUT(second->isFinished(), 10000);
            delete second;
            QCOMPARE(outcome.load(), int(SingleInstanceGuard::ActivatedOther));
            QTRY_COMPARE(activated.count(), 1);
            QCOMPARE(activated.takeFirst().at(0).toStringList(), files);
        }
    }

    void aSecondProgramStartQueuesItsFileInTheRunningWindow()
    {
        KSAutoReleasePool::push();
        {
            QTemporaryDir root;
            const QString runtime = QDir(root.path()).filePath("runtime");
            QVERIFY(QDir().mkpath(runtime));
            QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            SingleInstanceGuard guard(runtime);
            QCOMPARE(guard.claim(), SingleInstanceGuard::First);
            WindowTestSupport::RecordingUi ui;
            CDlg_MainSetup setup;
            setup.ui = &ui;
            setup.settings = AppSettings(QDir(root.path()).filePath("Settings.xml").toStdString());
            setup.profile =
                ProfileStore::atPath(QDir(root.path()).filePath("profile.ini").toStdString());
            setup.workingFolder = QDir(root.path()).filePath("Tablewright");
            setup.applicationFolder = QStringLiteral(TW_GUI_APPLICATION_FOLDER);
            CDlg_Main window(setup);
            KSWinAppEx::connectGuard(guard, window);
            window.show();
            window.showMinimized();

            // As a file manager's "Open with" does: the program, a file, the user's runtime
            // folder; the path is relative to where it starts.
            QProcess second;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("XDG_RUNTIME_DIR", runtime);
            environment.insert("QT_QPA_PLATFORM", "offscreen");
            second.setProcessEnvironment(environment);
            second.setWorkingDirectory(QStringLiteral(TW_SOURCE_DIR "/app/tests"));
            second.start(QStringLiteral(TW_GUI_PROGRAM), {QStringLiteral("data/three-pages.pdf")});
            QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 20000);
            QCOMPARE(second.exitStatus(), QProcess::NormalExit);
            QCOMPARE(second.exitCode(), 0);
            QTRY_COMPARE(window.queue().count(), 1);
            QCOMPARE(QString::fromStdString(window.queue().itemAt(0).fileSrc),
                     WindowTestSupport::fixture("three-pages.pdf"));
            // The window came forward.
            QTRY_VERIFY(!window.isMinimized());
            QVERIFY(ui.messages.empty());
        }
        KSAutoReleasePool::pop();
    }

    void initTestCase() { WindowTestSupport::useBuiltResources(); }

    void aLockThatNobodyAnswersForLetsTheSecondStartRun()
    {
        QTemporaryDir runtime;
        SingleInstanceGuard probe(runtime.path());
        // A live lock without a listening instance (a hung first start, or a leftover).
        QLockFile held(probe.lockFilePath());
        QVERIFY(held.tryLock(0));
        SingleInstanceGuard second(runtime.path());
        QCOMPARE(second.claim(), SingleInstanceGuard::Unguarded);
    }

    void aLockLeftByAnEndedInstanceIsTakenOver()
    {
        QTemporaryDir runtime;
        {
            SingleInstanceGuard first(runtime.path());
            QCOMPARE(first.claim(), SingleInstanceGuard::First);
        }
        SingleInstanceGuard again(runtime.path());
        QCOMPARE(again.claim(), SingleInstanceGuard::First);
        // Its socket answers again.
        QSignalSpy activated(&again, &SingleInstanceGuard::activationRequested);
        std::atomic<int> outcome{-1};
        QThread* second = QThread::create([&outcome, folder = runtime.path()] {
            SingleInstanceGuard guard(folder);
            outcome = guard.claim();
        });
        second->start();
        QTRY_VERIFY_WITH_TIMEOUT(second->isFinished(), 10000);
        delete second;
        QCOMPARE(outcome.load(), int(SingleInstanceGuard::ActivatedOther));
        QCOMPARE(activated.count(), 1);
    }
};

QTEST_MAIN(SingleInstanceGuardTests)
#include "SingleInstanceGuardTests.moc"
