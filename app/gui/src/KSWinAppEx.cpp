/*
 * Runs one application start. It pushes an autorelease pool and lets the single-instance guard
 * hand the files to a window already running; otherwise it shows the main window with the files
 * until that window closes. exitInstance pops the pool once, whether it is called early, at the
 * end or from the destructor.
 */
#include "gui/KSWinAppEx.h"

#include "gui/CDlg_Main.h"
#include "gui/SingleInstanceGuard.h"

#include "KSFoundation/KSAutoReleasePool.h"

KSWinAppEx::KSWinAppEx(Options options) : m_options(std::move(options)) {}

KSWinAppEx::~KSWinAppEx()
{
    exitInstance();
}

int KSWinAppEx::initInstance()
{
    KSAutoReleasePool::push();
    m_poolPushed = true;

    SingleInstanceGuard guard(m_options.runtimeFolder);
    if (guard.claim(m_options.files) == SingleInstanceGuard::ActivatedOther) {
        // The running window has the files: this start has done its work.
        exitInstance();
        return 0;
    }

    {
        CDlg_Main::Setup setup;
        setup.scale = m_options.scale;
        CDlg_Main window(setup);
        connectGuard(guard, window);
        window.show();
        if (!m_options.files.isEmpty()) {
            window.addPaths(m_options.files);
        }
        window.exec();
    }
    exitInstance();
    return 0;
}

void KSWinAppEx::connectGuard(SingleInstanceGuard& guard, CDlg_Main& window)
{
    QObject::connect(&guard, &SingleInstanceGuard::activationRequested, &window,
                     &CDlg_Main::openFromAnotherStart);
}

void KSWinAppEx::exitInstance()
{
    if (m_poolPushed) {
        m_poolPushed = false;
        KSAutoReleasePool::pop();
    }
}
