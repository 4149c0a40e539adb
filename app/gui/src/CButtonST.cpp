/*
 * A skinnable button that paints itself from per-state image paths, background colours and text
 * colours, each held in an array indexed by State. currentState derives one of four states from
 * the enabled flag, the pressed or checked flag and a private hover flag. paintEvent uses that
 * state to choose the fill, the image, the label colour and the focus ring. Its Kind decides
 * whether it is a plain push button, a checkable button or an auto-exclusive radio button. Its
 * size comes from a design size or from the label's metrics, scaled through scaledX and scaledY.
 */
#include "gui/CButtonST.h"

#include "gui/SkinImages.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

CButtonST::CButtonST(QWidget* parent) : CButtonST(PushButton, parent) {}

// Three states get a dark label and Disabled a grey one. Mouse tracking and WA_Hover make move and
// hover events arrive even with no button held, which keeps m_hover current.
CButtonST::CButtonST(Kind kind, QWidget* parent) : QAbstractButton(parent)
{
    m_text[Normal] = QColor(31, 35, 41);
    m_text[Hover] = QColor(31, 35, 41);
    m_text[Down] = QColor(31, 35, 41);
    m_text[Disabled] = QColor(167, 173, 182);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setKind(kind);
}

CButtonST::~CButtonST() = default;

// Every kind except PushButton is checkable, and only RadioButton is auto-exclusive, so sibling
// radio buttons uncheck one another.
void CButtonST::setKind(Kind kind)
{
    m_kind = kind;
    setCheckable(kind != PushButton);
    setAutoExclusive(kind == RadioButton);
    update();
}

void CButtonST::setImage(State state, const QString& imagePath)
{
    m_images[state] = imagePath;
    update();
}

QString CButtonST::image(State state) const
{
    return m_images[state];
}

void CButtonST::setImages(const QString& normal, const QString& hover, const QString& down,
                          const QString& disabled)
{
    m_images[Normal] = normal;
    m_images[Hover] = hover;
    m_images[Down] = down;
    m_images[Disabled] = disabled;
    updateGeometry();
    update();
}

// The folder is joined directly to each SkinImages name, with no separator added between them.
void CButtonST::setImageFolder(const QString& folder)
{
    setImages(folder + QLatin1String(SkinImages::kNormal),
              folder + QLatin1String(SkinImages::kHover), folder + QLatin1String(SkinImages::kDown),
              folder + QLatin1String(SkinImages::kDisabled));
}

void CButtonST::setBackgroundColor(State state, const QColor& color)
{
    m_background[state] = color;
    update();
}

void CButtonST::setTextColor(State state, const QColor& color)
{
    m_text[state] = color;
    update();
}

void CButtonST::setTextMargins(const QMargins& designMargins)
{
    m_textMargins = designMargins;
    update();
}

void CButtonST::setDesignSize(const QSize& size)
{
    m_designSize = size;
    updateGeometry();
}

// Precedence is Disabled, then Down, then Hover, then Normal. A checkable kind counts as down
// while checked, so a checked radio button keeps its Down look without being pressed.
CButtonST::State CButtonST::currentState() const
{
    if (!isEnabled()) {
        return Disabled;
    }
    bool down = m_kind == PushButton ? isDown() : isChecked();
    if (down) {
        return Down;
    }
    if (m_hover) {
        return Hover;
    }
    return Normal;
}

// A valid design size wins. Otherwise the width is the label plus both text margins plus 16 design
// pixels, and the height is the label plus 8, with each at least 16 scaled. For example, a
// 60-pixel label with margins of 4 and 4 at scale 1 gives a width of max(16, 60+24) = 84.
QSize CButtonST::sizeHint() const
{
    if (m_designSize.isValid()) {
        return QSize(scaledX(m_designSize.width()), scaledY(m_designSize.height()));
    }
    QSize label = fontMetrics().size(Qt::TextSingleLine, text());
    return QSize(qMax(scaledX(16),
                      label.width() + scaledX(m_textMargins.left() + m_textMargins.right() + 16)),
                 qMax(scaledY(16), label.height() + scaledY(8)));
}

// The minimum equals the hint, so layouts never squeeze the button below its own size.
QSize CButtonST::minimumSizeHint() const
{
    return sizeHint();
}

void CButtonST::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    State state = currentState();
    // A colour left invalid means no fill at all, and only the image paints.
    if (m_background[state].isValid()) {
        painter.fillRect(rect(), m_background[state]);
    }
    drawImage(painter, QRectF(rect()), m_images[state]);

    if (!text().isEmpty()) {
        QRect area =
            rect().adjusted(scaledX(m_textMargins.left()), scaledY(m_textMargins.top()),
                            -scaledX(m_textMargins.right()), -scaledY(m_textMargins.bottom()));
        if (state == Down && m_kind == PushButton) {
            // The pressed images sink by one pixel; the label follows.
            area.translate(0, 1);
        }
        painter.setPen(m_text[state]);
        painter.setFont(font());
        // The label is elided at the right to the margin-reduced width, so long text never
        // overflows the image.
        QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, shown);
    }

    if (hasFocus()) {
        // The keyboard's place: a dotted ring inside the edge, in the text's colour (light
        // on dark images), so that it shows on every image.
        painter.setRenderHint(QPainter::Antialiasing, false);
        // A disabled button draws its ring in the Normal label colour rather than the grey
        // Disabled one.
        QPen ring(m_text[state == Disabled ? Normal : state], 1, Qt::DotLine);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        // Push buttons inset the ring by 3 design pixels, and by no less than 2 real pixels. Other
        // kinds draw it on the edge. The extra -1 keeps the one-pixel pen inside rect().
        const int inset = m_kind == PushButton ? qMax(2, scaledX(3)) : 0;
        painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
    }
}

// A repaint shows or hides the focus ring.
void CButtonST::focusInEvent(QFocusEvent* event)
{
    update();
    QAbstractButton::focusInEvent(event);
}

void CButtonST::focusOutEvent(QFocusEvent* event)
{
    update();
    QAbstractButton::focusOutEvent(event);
}

void CButtonST::enterEvent(QEnterEvent* event)
{
    setHover(true);
    QAbstractButton::enterEvent(event);
}

void CButtonST::leaveEvent(QEvent* event)
{
    setHover(false);
    QAbstractButton::leaveEvent(event);
}

void CButtonST::mouseMoveEvent(QMouseEvent* event)
{
    setHover(rect().contains(event->position().toPoint()));
    QAbstractButton::mouseMoveEvent(event);
}

void CButtonST::hideEvent(QHideEvent* event)
{
    // A hidden button gets no leave event; it must not come back hovered.
    setHover(false);
    QAbstractButton::hideEvent(event);
}

// An enabled change moves the button into or out of Disabled, so it repaints.
void CButtonST::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        update();
    }
    QAbstractButton::changeEvent(event);
}

void CButtonST::scaleChanged()
{
    updateGeometry();
    update();
}

// The button repaints only on a real change, so constant mouse moves do not cause redraws.
void CButtonST::setHover(bool hover)
{
    if (m_hover != hover) {
        m_hover = hover;
        update();
    }
}
