/*
 * Draws one edge of a drop shadow as a separate frameless tool window that takes no focus and lets
 * input pass through. `follow` installs an event filter on the target window. Each move, resize,
 * show, hide or state change of that window then calls `updatePlacement`, which places the strip
 * using `geometryFor` and the target's frame. The strip is hidden while the target is hidden,
 * minimized, maximized or full screen. `paintEvent` stretches the edge image over the strip, and
 * `scaleChanged` reruns placement and repaints.
 */
#include "gui/CDlg_Shadow.h"

#include <QEvent>
#include <QPainter>

CDlg_Shadow::CDlg_Shadow(Edge edge, const QString& imagePath, QWidget* window)
    : QWidget(window, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint),
      m_edge(edge), m_imagePath(imagePath)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    follow(window);
}

CDlg_Shadow::~CDlg_Shadow() = default;

void CDlg_Shadow::follow(QWidget* window)
{
    // The filter is removed from the previous window first, so following a new window leaves no
    // stale filter still moving this strip.
    if (m_window != nullptr) {
        m_window->removeEventFilter(this);
    }
    m_window = window;
    if (window != nullptr) {
        window->installEventFilter(this);
        updatePlacement();
    }
}

QRect CDlg_Shadow::geometryFor(const QRect& frame) const
{
    int dx = scaledX(kDesignDepth);
    int dy = scaledY(kDesignDepth);
    switch (m_edge) {
    case Up:
        // Up and Down are wider than the frame by dx on each side, so they cover the corners; Left
        // and Right span only the frame height. With frame (100,50) 400x300 and depth 10, Up is
        // (90,40) 420x10 and Down starts at y = 50+299+1 = 350.
        return QRect(frame.left() - dx, frame.top() - dy, frame.width() + 2 * dx, dy);
    case Down:
        return QRect(frame.left() - dx, frame.bottom() + 1, frame.width() + 2 * dx, dy);
    case Left:
        return QRect(frame.left() - dx, frame.top(), dx, frame.height());
    case Right:
        return QRect(frame.right() + 1, frame.top(), dx, frame.height());
    }
    return QRect();
}

void CDlg_Shadow::updatePlacement()
{
    if (m_window == nullptr) {
        return;
    }
    setGeometry(geometryFor(m_window->frameGeometry()));
    bool shown = m_window->isVisible() && !m_window->isMinimized() && !m_window->isMaximized() &&
                 !m_window->isFullScreen();
    // The strip's visibility is toggled only when it differs, which avoids redundant show and hide
    // calls on every move.
    if (shown != isVisible()) {
        setVisible(shown);
    }
}

bool CDlg_Shadow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            updatePlacement();
            break;
        default:
            break;
        }
    }
    // The base result is always returned, so the watched window still gets every event.
    return QWidget::eventFilter(watched, event);
}

void CDlg_Shadow::paintEvent(QPaintEvent*)
{
    QPixmap pixmap = image(m_imagePath);
    if (pixmap.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Source mode writes the image's alpha as it is instead of blending it over the translucent
    // background.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRectF target(rect());
    if (m_edge == Left || m_edge == Right) {
        painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
        return;
    }
    // Three slices: square ends as deep as the strip, the middle stretched.
    const qreal sourceEnd = pixmap.height();
    // With a 420x10 strip and a 60x10 image, sourceEnd and targetEnd are both 10, and the 40-wide
    // middle stretches to 400. In a strip narrower than twice its depth, the ends shrink to half
    // the width.
    const qreal targetEnd = qMin(target.height(), target.width() / 2);
    const QRectF sourceMiddle(sourceEnd, 0, pixmap.width() - 2 * sourceEnd, pixmap.height());
    painter.drawPixmap(QRectF(0, 0, targetEnd, target.height()), pixmap,
                       QRectF(0, 0, sourceEnd, pixmap.height()));
    painter.drawPixmap(QRectF(targetEnd, 0, target.width() - 2 * targetEnd, target.height()),
                       pixmap, sourceMiddle);
    painter.drawPixmap(QRectF(target.width() - targetEnd, 0, targetEnd, target.height()), pixmap,
                       QRectF(pixmap.width() - sourceEnd, 0, sourceEnd, pixmap.height()));
}

void CDlg_Shadow::scaleChanged()
{
    updatePlacement();
    update();
}
