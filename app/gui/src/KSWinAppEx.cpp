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
    if (guard.claim() == SingleInstanceGuard::ActivatedOther) {
        exitInstance();
        return 1;
    }

    {
        CDlg_Main::Setup setup;
        setup.scale = m_options.scale;
        CDlg_Main window(setup);
        QObject::connect(&guard, &SingleInstanceGuard::activationRequested, &window,
                         &CDlg_Main::activate);
        window.show();
        if (!m_options.files.isEmpty()) {
            window.addPaths(m_options.files);
        }
        window.exec();
    }
    exitInstance();
    return 0;
}

void KSWinAppEx::exitInstance()
{
    if (m_poolPushed) {
        m_poolPushed = false;
        KSAutoReleasePool::pop();
    }
}
