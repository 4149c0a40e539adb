/*
 * A combo box that paints its own frame, current entry (with an optional icon) and arrow from
 * image paths picked by state. Hover, pressed and popup-open flags are updated by the event
 * handlers and by `showPopup`/`hidePopup`. `arrowState` and `frameState` turn those flags, plus
 * enabled and focus, into image slots. Each entry's icon path is kept in item data under
 * `CSkinComboBox_ListBox::IconPathRole`. Sizes come from design constants passed through
 * `scaledX`/`scaledY`; `scaleChanged` refreshes the list scale, visible item count and edit
 * placement. `textRect` is shared by painting and the line edit.
 */
#include "gui/CSkinComboBox.h"

#include "gui/CSkinComboBox_Edit.h"
#include "gui/CSkinComboBox_ListBox.h"
#include "gui/SkinImages.h"

#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace
{

// Design geometry at scale 1.
constexpr int kArrowWidth = 22;
constexpr int kArrowHeight = 24;
constexpr int kIconSide = 16;
constexpr int kPadding = 7;
// `kListHeight` and `kEntryHeight` are used only to work out how many entries the open list shows.
constexpr int kListHeight = 250;
constexpr int kEntryHeight = 17;

const QColor kTextColor(31, 35, 41);
const QColor kDisabledTextColor(167, 173, 182);

} // namespace

CSkinComboBox::CSkinComboBox(QWidget* parent) : QComboBox(parent)
{
    m_list = new CSkinComboBox_ListBox(this);
    setView(m_list);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    scaleChanged();
}

CSkinComboBox::~CSkinComboBox() = default;

void CSkinComboBox::setImageFolder(const QString& folder)
{
    // Every frame and arrow slot, plus the list's selected image, is overwritten, replacing any
    // path set one by one.
    m_frameImages[FrameNormal] = folder + QLatin1String(SkinImages::kComboFrameNormal);
    m_frameImages[FrameDown] = folder + QLatin1String(SkinImages::kComboFrameDown);
    m_frameImages[FrameFocus] = folder + QLatin1String(SkinImages::kComboFrameFocus);
    m_arrowImages[ArrowNormal] = folder + QLatin1String(SkinImages::kComboArrowNormal);
    m_arrowImages[ArrowHighlight] = folder + QLatin1String(SkinImages::kComboArrowHighlight);
    m_arrowImages[ArrowDown] = folder + QLatin1String(SkinImages::kComboArrowDown);
    m_arrowImages[ArrowDisabled] = folder + QLatin1String(SkinImages::kComboArrowDisabled);
    m_list->setSelectedItemImage(folder + QLatin1String(SkinImages::kComboItemSelected));
    update();
}

void CSkinComboBox::setArrowImage(ArrowState state, const QString& imagePath)
{
    m_arrowImages[state] = imagePath;
    update();
}

QString CSkinComboBox::arrowImage(ArrowState state) const
{
    return m_arrowImages[state];
}

void CSkinComboBox::setFrameImage(FrameState state, const QString& imagePath)
{
    m_frameImages[state] = imagePath;
    update();
}

QString CSkinComboBox::frameImage(FrameState state) const
{
    return m_frameImages[state];
}

void CSkinComboBox::setSelectedItemImage(const QString& imagePath)
{
    m_list->setSelectedItemImage(imagePath);
}

void CSkinComboBox::setFrameColor(const QColor& color)
{
    m_frameColor = color;
    update();
}

void CSkinComboBox::addEntry(const QString& text, const QVariant& value, const QString& iconPath)
{
    addItem(text, value);
    // The icon goes on the entry just appended, at index count()-1.
    setEntryIcon(count() - 1, iconPath);
}

void CSkinComboBox::setEntryIcon(int index, const QString& iconPath)
{
    setItemData(index, iconPath, CSkinComboBox_ListBox::IconPathRole);
    update();
}

QString CSkinComboBox::entryIcon(int index) const
{
    return itemData(index, CSkinComboBox_ListBox::IconPathRole).toString();
}

void CSkinComboBox::setEditableText(bool editable)
{
    // Nothing happens when the mode is unchanged, so an existing edit is not replaced.
    if (editable == isEditable()) {
        return;
    }
    if (editable) {
        auto* edit = new CSkinComboBox_Edit(this);
        edit->setFont(font());
        // `setLineEdit` makes the combo editable, and the combo takes ownership of the edit.
        setLineEdit(edit);
        placeEdit();
    } else {
        setEditable(false);
    }
    update();
}

CSkinComboBox::ArrowState CSkinComboBox::arrowState() const
{
    // Priority order is disabled, then pressed or open, then hover.
    if (!isEnabled()) {
        return ArrowDisabled;
    }
    if (m_pressed || m_popupShown) {
        return ArrowDown;
    }
    if (m_hover) {
        return ArrowHighlight;
    }
    return ArrowNormal;
}

CSkinComboBox::FrameState CSkinComboBox::frameState() const
{
    // A disabled combo always shows the normal frame; open beats hover or focus.
    if (isEnabled() && m_popupShown) {
        return FrameDown;
    }
    if (isEnabled() && (m_hover || hasFocus())) {
        return FrameFocus;
    }
    return FrameNormal;
}

void CSkinComboBox::showPopup()
{
    m_popupShown = true;
    update();
    // The open list may be wider than the field, never narrower: entries stay readable.
    m_list->setMinimumWidth(qMax(width(), m_list->sizeHintForColumn(0) + 2));
    QComboBox::showPopup();
}

void CSkinComboBox::hidePopup()
{
    QComboBox::hidePopup();
    m_popupShown = false;
    m_pressed = false;
    // The pointer may have left or come back while the list had it.
    m_hover = isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
    update();
}

QSize CSkinComboBox::sizeHint() const
{
    int widest = 0;
    for (int i = 0; i < count(); ++i) {
        widest = qMax(widest, fontMetrics().horizontalAdvance(itemText(i)));
    }
    // Width is the widest item text plus padding, icon, 6 gap, arrow and 8 trailing, at least 120;
    // height is at least 26 or the font height plus 8.
    int width = widest + scaledX(kPadding + kIconSide + 6 + kArrowWidth + 8);
    int height = qMax(scaledY(26), fontMetrics().height() + scaledY(8));
    return QSize(qMax(width, scaledX(120)), height);
}

QSize CSkinComboBox::minimumSizeHint() const
{
    return QSize(scaledX(kArrowWidth + 40), sizeHint().height());
}

void CSkinComboBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    if (!isEnabled()) {
        // The dimming applies to the frame only; opacity is reset to 1 before the text and the
        // arrow, since the disabled arrow has its own image.
        painter.setOpacity(0.6);
    }
    drawImage(painter, frame, m_frameImages[frameState()]);
    if (m_frameColor.isValid()) {
        painter.setPen(QPen(m_frameColor, 1.0));
        painter.setBrush(Qt::NoBrush);
        // The radius scales with the smaller axis; the half-pixel inset puts the 1 px pen on pixel
        // centers.
        qreal radius = 4.0 * std::min(scaleX(), scaleY());
        painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }

    // In editable mode the line edit shows the text, so only the arrow is painted over it.
    if (!isEditable()) {
        QRect text = textRect();
        QString icon = entryIcon(currentIndex());
        if (currentIndex() >= 0 && !icon.isEmpty()) {
            // The icon side is at most the text height, centered vertically; the text then starts
            // 6 scaled units past it.
            int side = qMin(scaledX(kIconSide), text.height());
            QRect box(text.left(), text.top() + (text.height() - side) / 2, side, side);
            drawImage(painter, QRectF(box), icon);
            text.setLeft(box.right() + 1 + scaledX(6));
        }
        painter.setOpacity(1.0);
        painter.setPen(isEnabled() ? kTextColor : kDisabledTextColor);
        painter.setFont(font());
        QString shown = fontMetrics().elidedText(currentText(), Qt::ElideRight, text.width());
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
    }
    painter.setOpacity(1.0);
    drawImage(painter, QRectF(arrowRect()), m_arrowImages[arrowState()]);
}

void CSkinComboBox::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QComboBox::enterEvent(event);
}

void CSkinComboBox::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QComboBox::leaveEvent(event);
}

void CSkinComboBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
    QComboBox::mousePressEvent(event);
}

void CSkinComboBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        update();
    }
    QComboBox::mouseReleaseEvent(event);
}

void CSkinComboBox::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    placeEdit();
}

void CSkinComboBox::showEvent(QShowEvent* event)
{
    QComboBox::showEvent(event);
    placeEdit();
}

void CSkinComboBox::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    update();
}

void CSkinComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    update();
}

void CSkinComboBox::scaleChanged()
{
    m_list->setScale(scaleX(), scaleY());
    // The open list is 250 high: as many entries as fit.
    setMaxVisibleItems(
        qMax(1, static_cast<int>(std::floor(kListHeight * scaleY() / (kEntryHeight * scaleX())))));
    placeEdit();
    updateGeometry();
    update();
}

QRect CSkinComboBox::arrowRect() const
{
    int width = scaledX(kArrowWidth);
    int height = qMin(scaledY(kArrowHeight), this->height());
    // The arrow is right-aligned with a 2-unit margin, centered vertically, and no taller than the
    // widget.
    return QRect(this->width() - width - scaledX(2), (this->height() - height) / 2, width, height);
}

QRect CSkinComboBox::textRect() const
{
    QRect arrow = arrowRect();
    int left = scaledX(kPadding);
    // The text runs from the left padding to 4 units before the arrow, 1 px in from top and
    // bottom; width and height are clamped at 0.
    return QRect(left, 1, qMax(0, arrow.left() - scaledX(4) - left), qMax(0, height() - 2));
}

void CSkinComboBox::placeEdit()
{
    if (lineEdit() != nullptr) {
        // The edit sits 2 px further in vertically. It is called on resize, show, scale change and
        // when editing is turned on, so the edit follows `textRect`.
        lineEdit()->setGeometry(textRect().adjusted(0, 2, 0, -2));
    }
}
