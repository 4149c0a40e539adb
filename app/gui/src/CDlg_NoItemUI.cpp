/*
 * Shows the empty-queue page: a white background, a dashed drop zone, a drawn tray with a downward
 * arrow, two centred lines of text and an "Add files..." button whose clicks are passed on as the
 * addFilesClicked signal. All positions are written in design units and turned into pixels with
 * the scale factors given at construction. Both resizeEvent and paintEvent first turn the widget
 * size back into design units, so the button and the drawing share the same vertical middle.
 */
#include "gui/CDlg_NoItemUI.h"

#include "WindowWidgets_private.h"

#include <QPainter>
#include <QPainterPath>

using namespace WindowWidgets;

namespace
{
// Button size in design units, before scaling.
constexpr int kButtonWidth = 150;
constexpr int kButtonHeight = 38;
} // namespace

CDlg_NoItemUI::CDlg_NoItemUI(qreal scaleX, qreal scaleY, QWidget* parent)
    : QWidget(parent), m_scaleX(scaleX), m_scaleY(scaleY)
{
    // The paint event fills the whole rectangle white, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The geometry is left empty here; resizeEvent gives the button its place.
    m_add = makeButton(this, CButtonST::PushButton, QRect(), scaleX, scaleY);
    m_add->setImages(imageIn(SkinImages::kNoItemAddFiles, SkinImages::kNoItemNormal),
                     imageIn(SkinImages::kNoItemAddFiles, SkinImages::kNoItemHover),
                     imageIn(SkinImages::kNoItemAddFiles, SkinImages::kNoItemDown), QString());
    m_add->setText(QStringLiteral("Add files..."));
    m_add->setTextMargins(QMargins(24, 0, 8, 0));
    // The label stays white in every state, so it reads on each of the three images.
    for (auto state : {CButtonST::Normal, CButtonST::Hover, CButtonST::Down}) {
        m_add->setTextColor(state, Qt::white);
    }
    // Signal-to-signal connection: the widget does nothing with the click itself.
    connect(m_add, &QAbstractButton::clicked, this, &CDlg_NoItemUI::addFilesClicked);
}

CDlg_NoItemUI::~CDlg_NoItemUI() = default;

void CDlg_NoItemUI::resizeEvent(QResizeEvent*)
{
    // With a width of 900 pixels at scale 1.5 the design width is 600, so the button's left edge
    // is (600 - 150) / 2 = 225 design units, which centres it.
    const int designWidth = qRound(width() / m_scaleX);
    const int designHeight = qRound(height() / m_scaleY);
    // The button top is 50 units below the middle, just under the second text line, which ends at
    // middle + 34.
    m_add->setGeometry(scaled(m_scaleX, m_scaleY, (designWidth - kButtonWidth) / 2,
                              designHeight / 2 + 50, kButtonWidth, kButtonHeight));
}

void CDlg_NoItemUI::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    const int designWidth = qRound(width() / m_scaleX);
    const int designHeight = qRound(height() / m_scaleY);
    const int middle = designHeight / 2;

    // A dashed drop zone around the texts and the button, with a tray drawn above them.
    QRectF zone = QRectF(scaled(m_scaleX, m_scaleY, 40, middle - 150, designWidth - 80, 270));
    // The zone runs from 150 units above the middle to 120 below, with 40-unit side margins, so it
    // holds the tray, both texts and the button, whose bottom is at middle + 88.
    painter.setPen(QPen(QColor(190, 208, 222), 1.5 * m_scaleX, Qt::DashLine));
    painter.setBrush(QColor(250, 252, 254));
    painter.drawRoundedRect(zone, 12 * m_scaleX, 12 * m_scaleY);

    // A 64 by 56 unit box centred horizontally, from middle - 118 to middle - 62; the 40-unit
    // circle is drawn around its centre.
    QRectF tray = QRectF(scaled(m_scaleX, m_scaleY, designWidth / 2 - 32, middle - 118, 64, 56));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 241, 248));
    painter.drawEllipse(tray.center(), 40 * m_scaleX, 40 * m_scaleY);
    QPainterPath sheet;
    // Insetting 14 units at the sides and 2 at top and bottom leaves a 36 by 52 unit page.
    QRectF page = tray.adjusted(14 * m_scaleX, 2 * m_scaleY, -14 * m_scaleX, -2 * m_scaleY);
    sheet.addRoundedRect(page, 4 * m_scaleX, 4 * m_scaleY);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(kAccent, 2 * m_scaleX));
    painter.drawPath(sheet);
    painter.setPen(QPen(kAccent, 2 * m_scaleX, Qt::SolidLine, Qt::RoundCap));
    // The shaft runs from 12 units below the page top to 10 above its bottom; the two 7-unit
    // strokes rise from its lower end to form a downward arrowhead.
    const QPointF top(page.center().x(), page.top() + 12 * m_scaleY);
    const QPointF bottom(page.center().x(), page.bottom() - 10 * m_scaleY);
    painter.drawLine(top, bottom);
    painter.drawLine(bottom, bottom + QPointF(-7 * m_scaleX, -7 * m_scaleY));
    painter.drawLine(bottom, bottom + QPointF(7 * m_scaleX, -7 * m_scaleY));

    QFont big = font();
    // The title is bold and 1.5 times the widget's own point size.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    painter.setFont(big);
    painter.setPen(QColor(60, 66, 74));
    painter.drawText(scaled(m_scaleX, m_scaleY, 0, middle - 40, designWidth, 30), Qt::AlignCenter,
                     QStringLiteral("Drag files here to get started"));
    painter.setFont(font());
    painter.setPen(kGrey);
    // This line ends just above the button, whose label finishes the sentence.
    painter.drawText(scaled(m_scaleX, m_scaleY, 0, middle + 10, designWidth, 24), Qt::AlignCenter,
                     QStringLiteral("Or click here to"));
}
