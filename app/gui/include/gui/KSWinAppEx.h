// KSWinAppEx: the desktop application: start-up, the main window's modal run, and the end.
//
// initInstance(), in order: pushes the main thread's autorelease pool (drained by
// exitInstance()); claims the single-instance guard, and when another Tablewright window
// of this user runs, hands it the files given on the command line, brings it forward and
// returns 0 without showing anything; otherwise makes the main window (which creates the
// working folder and checks Resources.bundle), shows it, adds the files given on the
// command line, and runs it until it closes (later starts hand their files to it); returns
// 0. A QApplication must exist.
//
//   QApplication app(argc, argv);
//   KSWinAppEx application(options);
//   return application.initInstance();
#pragma once

#include <QString>
#include <QStringList>

class CDlg_Main;
class SingleInstanceGuard;

class KSWinAppEx
{
public:
    struct Options
    {
        // PDF files to add once the window is open.
        QStringList files;
        // The window's scale factors.
        qreal scale = 1.0;
        // Where the single-instance guard keeps its lock and socket; empty: the user's
        // runtime folder.
        QString runtimeFolder;
    };

    explicit KSWinAppEx(Options options);
    // Calls exitInstance() if initInstance() has not.
    ~KSWinAppEx();
    KSWinAppEx(const KSWinAppEx&) = delete;
    KSWinAppEx& operator=(const KSWinAppEx&) = delete;

    // Runs the application; returns the process's exit code.
    int initInstance();
    // Drains the main thread's autorelease pool.
    void exitInstance();

    // What the first instance does when a later start reaches it: the window comes forward
    // and queues the later start's files.
    static void connectGuard(SingleInstanceGuard& guard, CDlg_Main& window);

private:
    Options m_options;
    bool m_poolPushed = false;
};
