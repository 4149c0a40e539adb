/*
 * A fixed-size about box, scaled from a 320 by 160 design, with one OK button that accepts it.
 * Painting fills the box white and draws the app icon, the product name in the heading font and a
 * version line built from the build-time version string.
 */
#include "gui/Dlg_About.h"

#include "WindowWidgets_private.h"
#include "gui/WindowResources.h"

#include <QPainter>

using namespace WindowWidgets;

Dlg_About::Dlg_About(qreal scaleX, qreal scaleY, QWidget* parent)
    : QDialog(parent), m_scaleX(scaleX), m_scaleY(scaleY)
{
    setWindowTitle(QStringLiteral("About this App"));
    setFixedSize(scaled(scaleX, scaleY, 0, 0, 320, 160).size());
    // Placed 24 from the right edge and 20 from the bottom: x = 320 - 24 - 88 = 208, y = 160 - 20
    // - 30 = 110.
    m_ok = makeBlueButton(this, QStringLiteral("OK"),
                          scaled(scaleX, scaleY, 320 - 24 - 88, 160 - 20 - 30, 88, 30), scaleX,
                          scaleY);
    connect(m_ok, &QAbstractButton::clicked, this, &QDialog::accept);
}

Dlg_About::~Dlg_About() = default;

// Returns the TW_VERSION macro fixed at build time.
const char* WindowResources::productVersion()
{
    return TW_VERSION;
}

QString Dlg_About::versionText() const
{
    return QStringLiteral("Version: ") + QLatin1String(WindowResources::productVersion());
}

void Dlg_About::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), Qt::white);
    CSkinControl::drawImage(painter, QRectF(scaled(m_scaleX, m_scaleY, 24, 24, 56, 56)),
                            QLatin1String(WindowResources::kAppIcon));
    QFont name = headingFont(font(), m_scaleX);
    painter.setFont(name);
    painter.setPen(kText);
    painter.drawText(scaled(m_scaleX, m_scaleY, 96, 26, 200, 28), Qt::AlignLeft | Qt::AlignVCenter,
                     QLatin1String(WindowResources::kProductName));
    painter.setFont(font());
    painter.setPen(kGrey);
    painter.drawText(scaled(m_scaleX, m_scaleY, 96, 56, 200, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     versionText());
}

void Dlg_About::keyPressEvent(QKeyEvent* event)
{
    // Keys the shared helper leaves unhandled fall through to the normal dialog handling.
    if (!WindowWidgets::handleDialogKey(this, event, m_ok)) {
        QDialog::keyPressEvent(event);
    }
}
