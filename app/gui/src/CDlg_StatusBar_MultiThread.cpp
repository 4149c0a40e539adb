/*
 * Bottom bar holding the Add Files, Remove, Clean All and Convert/Cancel buttons, which owns the
 * `ConversionProgress` behind the file queue. Button clicks are forwarded as this widget's own
 * signals. `setConvertButtonState` switches the last button between convert and cancel looks and
 * starts a 30 ms ticker while progress is animating. `tick` advances the animation, emits the
 * frame, and stops itself when animating ends. `ConversionProgress` is both created and destroyed
 * inside an autorelease pool scope.
 */
#include "gui/CDlg_StatusBar_MultiThread.h"

#include "WindowWidgets_private.h"
#include "app/ConversionProgress.h"
#include "app/UserInterface.h"
#include "gui/QtUiDispatcher.h"
#include "gui/WindowResources.h"

#include "KSFoundation/KSAutoReleasePool.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTimer>

using namespace WindowWidgets;

CDlg_StatusBar_MultiThread::CDlg_StatusBar_MultiThread(UserInterface& ui, AppSettings settings,
                                                       ProfileStore profile,
                                                       QueueListener* listener,
                                                       const QString& workingFolder,
                                                       const QString& applicationFolder,
                                                       qreal scaleX, qreal scaleY, QWidget* parent)
    : QWidget(parent), m_scaleX(scaleX), m_scaleY(scaleY),
      m_dispatcher(std::make_unique<QtUiDispatcher>())
{
    // Opaque painting is allowed because `paintEvent` fills the whole rect white.
    setAttribute(Qt::WA_OpaquePaintEvent);
    {
        // Making the converter sets the PDF core up, which autoreleases.
        KSAutoReleasePoolScope pool;
        QDir().mkpath(workingFolder);
        // `m_dispatcher` is already built in the initializer list, so the reference passed here is
        // valid.
        m_progress = std::make_unique<ConversionProgress>(ui, *m_dispatcher, std::move(settings),
                                                          std::move(profile), listener);
        QFile config(
            QDir(applicationFolder).filePath(QLatin1String(WindowResources::kCoreConfigFile)));
        // A missing config file only shows an error; construction goes on.
        if (!config.open(QIODevice::ReadOnly)) {
            ui.showMessage("Error, The Resources.bundle file cannot be found, please check it",
                           WindowResources::kProductName, MessageIcon::Error, MessageButtons::Ok);
        }
    }

    // Buttons start with an empty rect; `resizeEvent` places them.
    auto button = [this](const char* folder, const QString& text) {
        auto* made = makeButton(this, CButtonST::PushButton, QRect(), m_scaleX, m_scaleY);
        made->setImageFolder(QLatin1String(folder));
        made->setText(text);
        made->setTextMargins(QMargins(28, 0, 8, 0));
        return made;
    };
    m_add = button(SkinImages::kStatusAddFiles, QStringLiteral("Add Files"));
    m_remove = button(SkinImages::kStatusRemove, QStringLiteral("Remove"));
    m_cleanAll = button(SkinImages::kStatusCleanAll, QStringLiteral("Clean All"));
    m_convert = button(SkinImages::kStatusConvert, QStringLiteral("Convert"));
    m_add->setToolTip(QStringLiteral("Add PDF files (Ctrl+O)"));
    m_remove->setToolTip(QStringLiteral("Remove the selected file from the list (Delete)"));
    m_cleanAll->setToolTip(QStringLiteral("Remove every file that is not being converted"));
    // The convert button's text is white in Normal, Hover and Down, and light gray when disabled.
    for (auto state : {CButtonST::Normal, CButtonST::Hover, CButtonST::Down}) {
        m_convert->setTextColor(state, Qt::white);
    }
    m_convert->setTextColor(CButtonST::Disabled, QColor(240, 244, 247));
    connect(m_add, &QAbstractButton::clicked, this, &CDlg_StatusBar_MultiThread::addFilesClicked);
    connect(m_remove, &QAbstractButton::clicked, this, &CDlg_StatusBar_MultiThread::removeClicked);
    connect(m_cleanAll, &QAbstractButton::clicked, this,
            &CDlg_StatusBar_MultiThread::cleanAllClicked);
    connect(m_convert, &QAbstractButton::clicked, this,
            &CDlg_StatusBar_MultiThread::convertClicked);

    m_ticker = new QTimer(this);
    m_ticker->setInterval(30);
    connect(m_ticker, &QTimer::timeout, this, &CDlg_StatusBar_MultiThread::tick);
}

CDlg_StatusBar_MultiThread::~CDlg_StatusBar_MultiThread()
{
    // The ticker is stopped first so that no timeout reaches `tick` after `m_progress` is gone.
    m_ticker->stop();
    KSAutoReleasePoolScope pool;
    // `m_progress` is reset explicitly, inside a pool, while `m_dispatcher`, which it references,
    // is still alive.
    m_progress.reset();
}

FileQueue& CDlg_StatusBar_MultiThread::queue()
{
    // Valid only while `m_progress` exists, that is between the constructor and the destructor.
    return m_progress->queue();
}

bool CDlg_StatusBar_MultiThread::isAnimationRunning() const
{
    return m_ticker->isActive();
}

void CDlg_StatusBar_MultiThread::setQueueControlsEnabled(bool enabled)
{
    m_queueControlsEnabled = enabled;
    m_remove->setEnabled(enabled);
    m_cleanAll->setEnabled(enabled);
    // Convert also stays off in CancelDisabled, so re-enabling the queue controls cannot wake a
    // disabled cancel.
    m_convert->setEnabled(enabled && m_convertState != ConvertButtonState::CancelDisabled);
}

void CDlg_StatusBar_MultiThread::setConvertButtonState(ConvertButtonState state)
{
    m_convertState = state;
    // Going back to Convert restores the images and text and stops the animation.
    if (state == ConvertButtonState::Convert) {
        m_convert->setImageFolder(QLatin1String(SkinImages::kStatusConvert));
        m_convert->setText(QStringLiteral("Convert"));
        m_convert->setEnabled(m_queueControlsEnabled);
        m_ticker->stop();
        return;
    }
    // Cancel and CancelDisabled share these images; Normal, Hover and Down use one picture. The
    // button is enabled only in Cancel with queue controls on.
    const QString cancel = imageIn(SkinImages::kStatusConvert, SkinImages::kCancel);
    m_convert->setImages(cancel, cancel, cancel,
                         imageIn(SkinImages::kStatusConvert, SkinImages::kCancelDisabled));
    m_convert->setText(QStringLiteral("Cancel"));
    m_convert->setEnabled(state == ConvertButtonState::Cancel && m_queueControlsEnabled);
    // The ticker is started only when it is idle, because starting an active timer restarts its
    // interval.
    if (m_progress->isAnimating() && !m_ticker->isActive()) {
        m_ticker->start();
    }
}

void CDlg_StatusBar_MultiThread::tick()
{
    if (!m_progress->isAnimating()) {
        m_ticker->stop();
        return;
    }
    // The changed rows are unused; only the frame index is emitted.
    const std::vector<int32_t> rows = m_progress->tickAnimation();
    (void)rows;
    emit animationFrameChanged(m_progress->animationFrame());
}

void CDlg_StatusBar_MultiThread::resizeEvent(QResizeEvent*)
{
    // `right` is the width in the design units the other rects use. For example, 800 px at scale
    // 1.25 gives 640, so Convert's x is 640-12-124 = 504, which keeps a 12-unit right margin.
    const int right = qRound(width() / m_scaleX);
    m_add->setGeometry(scaled(m_scaleX, m_scaleY, 12, 12, 108, 32));
    m_remove->setGeometry(scaled(m_scaleX, m_scaleY, 128, 12, 100, 32));
    m_cleanAll->setGeometry(scaled(m_scaleX, m_scaleY, 236, 12, 100, 32));
    m_convert->setGeometry(scaled(m_scaleX, m_scaleY, right - 12 - 124, 10, 124, 36));
}

void CDlg_StatusBar_MultiThread::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The separator line stretches over the whole width.
    painter.fillRect(QRect(0, 0, width(), 1), kLine);
}
