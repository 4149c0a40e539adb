/*
 * Paints the window's caption strip, made of an accent fill, the application icon and the bold
 * white product name. It also hosts four skinned buttons, whose clicks it re-emits as its own
 * signals. The menu button opens a CSkinMenu built once in the constructor, and commandChosen
 * carries the chosen command id. Every position is a design coordinate multiplied by the scale
 * factors given at construction. resizeEvent anchors the buttons to the right edge, and
 * setMaximised swaps the maximise button between maximise and restore looks.
 */
#include "gui/CDlg_Caption.h"

#include "WindowWidgets_private.h"
#include "gui/CSkinMenu.h"
#include "gui/WindowResources.h"

#include <QMouseEvent>
#include <QPainter>

using namespace WindowWidgets;

CDlg_Caption::CDlg_Caption(qreal scaleX, qreal scaleY, QWidget* parent)
    : QWidget(parent), m_scaleX(scaleX), m_scaleY(scaleY)
{
    // paintEvent fills every pixel with kAccent, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Only three images are set, and the Disabled path is empty. All four states get a kAccent
    // background so that any transparent parts of the images show the caption colour.
    auto threeStates = [](CButtonST* button, const char* folder) {
        button->setImages(imageIn(folder, SkinImages::kNormal), imageIn(folder, SkinImages::kHover),
                          imageIn(folder, SkinImages::kDown), QString());
        for (auto state :
             {CButtonST::Normal, CButtonST::Hover, CButtonST::Down, CButtonST::Disabled}) {
            button->setBackgroundColor(state, kAccent);
        }
    };
    // The geometry is left empty here, and resizeEvent places each button.
    m_close = makeButton(this, CButtonST::PushButton, QRect(), scaleX, scaleY);
    threeStates(m_close, SkinImages::kCaptionExit);
    m_close->setToolTip(QStringLiteral("Close"));
    m_minimise = makeButton(this, CButtonST::PushButton, QRect(), scaleX, scaleY);
    threeStates(m_minimise, SkinImages::kCaptionMin);
    m_minimise->setToolTip(QStringLiteral("Minimize"));
    m_maximise = makeButton(this, CButtonST::PushButton, QRect(), scaleX, scaleY);
    threeStates(m_maximise, SkinImages::kCaptionMax);
    m_maximise->setToolTip(QStringLiteral("Maximize"));
    m_menuButton = makeButton(this, CButtonST::PushButton, QRect(), scaleX, scaleY);
    threeStates(m_menuButton, SkinImages::kCaptionOption);
    m_menuButton->setToolTip(QStringLiteral("Menu"));
    m_maximise->setAccessibleName(QStringLiteral("Maximize"));
    m_minimise->setAccessibleName(QStringLiteral("Minimize"));
    m_close->setAccessibleName(QStringLiteral("Close"));
    m_menuButton->setAccessibleName(QStringLiteral("Menu"));
    connect(m_close, &QAbstractButton::clicked, this, &CDlg_Caption::closeClicked);
    connect(m_minimise, &QAbstractButton::clicked, this, &CDlg_Caption::minimiseClicked);
    connect(m_maximise, &QAbstractButton::clicked, this, &CDlg_Caption::maximiseClicked);
    connect(m_menuButton, &QAbstractButton::clicked, this, &CDlg_Caption::openMenu);

    m_menu = new CSkinMenu(this);
    m_menu->setScale(scaleX, scaleY);
    QFont menuFont = font();
    // The menu font is 12 design pixels high, scaled by scaleX and never below 1 pixel.
    menuFont.setPixelSize(qMax(1, qRound(12 * scaleX)));
    m_menu->setFont(menuFont);
    m_menu->setPartFolder(QLatin1String(SkinImages::kCaptionMenu));
    m_menu->addString(kCommandPreferences, QStringLiteral("Preferences"),
                      imageIn(SkinImages::kCaptionMenu, SkinImages::kMenuAdvanced));
    m_menu->addString(kCommandUserManual, QStringLiteral("User Manual"),
                      imageIn(SkinImages::kCaptionMenu, SkinImages::kMenuManual));
    m_menu->addString(kCommandAbout, QStringLiteral("About this App"),
                      imageIn(SkinImages::kCaptionMenu, SkinImages::kMenuAbout));
    m_menu->addSeparator();
    m_menu->addString(kCommandQuit, QStringLiteral("Quit this App"),
                      imageIn(SkinImages::kCaptionMenu, SkinImages::kMenuQuit));
}

CDlg_Caption::~CDlg_Caption() = default;

void CDlg_Caption::setMaximised(bool maximised)
{
    // When maximised, the button shows the restore images. Its tooltip and accessible name switch
    // with it.
    const char* folder = maximised ? SkinImages::kCaptionRestore : SkinImages::kCaptionMax;
    m_maximise->setImages(imageIn(folder, SkinImages::kNormal), imageIn(folder, SkinImages::kHover),
                          imageIn(folder, SkinImages::kDown), QString());
    const QString text = maximised ? QStringLiteral("Restore") : QStringLiteral("Maximize");
    m_maximise->setToolTip(text);
    m_maximise->setAccessibleName(text);
}

void CDlg_Caption::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only a left double-click on the caption itself toggles maximising. Any other button goes to
    // QWidget's default handling.
    if (event->button() == Qt::LeftButton) {
        emit maximiseClicked();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void CDlg_Caption::openMenu()
{
    // The menu's right edge lines up with the menu button's, just under it.
    const QPoint corner = m_menuButton->mapToGlobal(
        QPoint(m_menuButton->width() - m_menu->sizeHint().width(), m_menuButton->height()));
    // exec blocks until the menu closes. A result of 0 is never emitted.
    const int command = m_menu->exec(corner);
    if (command != 0) {
        emit commandChosen(command);
    }
}

void CDlg_Caption::resizeEvent(QResizeEvent*)
{
    // right is the caption width in design pixels. Each button is 32 by 28 at y 6, with an 8-pixel
    // right gap and 2 pixels between buttons. For example, a width of 900 at scale 1 puts close at
    // x 860, maximise at 826, minimise at 792 and the menu at 758.
    const int right = qRound(width() / m_scaleX);
    m_close->setGeometry(scaled(m_scaleX, m_scaleY, right - 8 - 32, 6, 32, 28));
    m_maximise->setGeometry(scaled(m_scaleX, m_scaleY, right - 8 - 66, 6, 32, 28));
    m_minimise->setGeometry(scaled(m_scaleX, m_scaleY, right - 8 - 100, 6, 32, 28));
    m_menuButton->setGeometry(scaled(m_scaleX, m_scaleY, right - 8 - 134, 6, 32, 28));
}

void CDlg_Caption::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), kAccent);
    // The icon is a 24-pixel square at design (12, 8). The title starts at x 44 and is centred
    // vertically over the full design height, at 1.15 times the font's point size.
    CSkinControl::drawImage(painter, QRectF(scaled(m_scaleX, m_scaleY, 12, 8, 24, 24)),
                            QLatin1String(WindowResources::kAppIcon));
    QFont title = font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() * 1.15);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(scaled(m_scaleX, m_scaleY, 44, 0, 300, kDesignHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QLatin1String(WindowResources::kProductName));
}
