// The single-instance guard: the first start holds the lock, a second start brings the
// first forward and ends, and a lock nobody answers for lets the second start run.
#include "gui/SingleInstanceGuard.h"

#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

class SingleInstanceGuardTests : public QObject
{
    Q_OBJECT

private slots:
    void aSecondStartActivatesTheFirst()
    {
        QTemporaryDir runtime;
        SingleInstanceGuard first(runtime.path());
        QCOMPARE(first.claim(), SingleInstanceGuard::First);
        QVERIFY(QFileInfo::exists(first.lockFilePath()));
        QSignalSpy activated(&first, &SingleInstanceGuard::activationRequested);

        // The second start is another process in life; here a thread, so that this thread's
        // event loop can answer it.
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
