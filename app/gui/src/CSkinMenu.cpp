/*
 * Shows a frameless popup menu of owned string and separator items, stacked vertically; each item
 * is sized by its design height and paints itself. The menu paints the background images and a
 * 1-pixel border, and keeps one active index that the mouse and arrow keys move over selectable
 * items only. choose records the picked command, hides the menu and then emits commandChosen.
 * Every hide emits closed, which ends the nested loop that exec runs, so exec returns the command,
 * or 0 when nothing was chosen.
 */
#include "gui/CSkinMenu.h"

#include "gui/CSkinMenuSeparator.h"
#include "gui/CSkinMenuString.h"
#include "gui/SkinImages.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

CSkinMenu::CSkinMenu(QWidget* owner) : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint)
{
    setMouseTracking(true);
    // Closing only hides the menu, so exec can still read the chosen command afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
}

CSkinMenu::~CSkinMenu() = default;

void CSkinMenu::setPartFolder(const QString& folder)
{
    // Each part name is appended to the folder as is, replacing any image set earlier by
    // setPartImage.
    m_parts[LeftBackground] = folder + QLatin1String(SkinImages::kMenuLeftBackground);
    m_parts[RightBackground] = folder + QLatin1String(SkinImages::kMenuRightBackground);
    m_parts[Selected] = folder + QLatin1String(SkinImages::kMenuSelected);
    m_parts[Separator] = folder + QLatin1String(SkinImages::kMenuSeparator);
    update();
}

void CSkinMenu::setPartImage(Part part, const QString& imagePath)
{
    m_parts[part] = imagePath;
    update();
}

QString CSkinMenu::partImage(Part part) const
{
    return m_parts[part];
}

void CSkinMenu::addString(int command, const QString& text, const QString& iconPath)
{
    m_items.push_back(std::make_unique<CSkinMenuString>(command, text, iconPath));
    updateGeometry();
    update();
}

void CSkinMenu::setCommandEnabled(int command, bool enabled)
{
    // Every string with that command changes, duplicates included; the cast skips items that are
    // not strings.
    for (const auto& entry : m_items) {
        if (auto* string = dynamic_cast<CSkinMenuString*>(entry.get());
            string && string->command() == command) {
            string->setEnabled(enabled);
        }
    }
    update();
}

void CSkinMenu::addSeparator()
{
    m_items.push_back(std::make_unique<CSkinMenuSeparator>());
    updateGeometry();
    update();
}

void CSkinMenu::clear()
{
    m_items.clear();
    // The active index is dropped because it would point past the emptied list.
    m_active = -1;
    updateGeometry();
    update();
}

const CSkinMenuItem* CSkinMenu::item(int index) const
{
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    return m_items[static_cast<size_t>(index)].get();
}

void CSkinMenu::setActiveIndex(int index)
{
    const CSkinMenuItem* entry = item(index);
    // Out-of-range indices and unselectable items both clear the active item.
    int active = entry != nullptr && entry->isSelectable() ? index : -1;
    if (active != m_active) {
        m_active = active;
        update();
    }
}

QRect CSkinMenu::itemRect(int index) const
{
    if (index < 0 || index >= count()) {
        return QRect();
    }
    // Items start below the 1-pixel border and the top padding; heights are scaled one item at a
    // time, as sizeHint adds them, so the rectangles and the menu height agree.
    int top = 1 + scaledY(kVerticalPadding);
    for (int i = 0; i < index; ++i) {
        top += scaledY(m_items[static_cast<size_t>(i)]->designHeight());
    }
    int height = scaledY(m_items[static_cast<size_t>(index)]->designHeight());
    return QRect(1, top, width() - 2, height);
}

int CSkinMenu::itemAt(const QPoint& position) const
{
    for (int i = 0; i < count(); ++i) {
        if (itemRect(i).contains(position)) {
            return i;
        }
    }
    return -1;
}

int CSkinMenu::iconColumnWidth() const
{
    return scaledX(kIconColumnWidth);
}

QSize CSkinMenu::sizeHint() const
{
    int width = scaledX(kMinimumWidth);
    int height = 2 + 2 * scaledY(kVerticalPadding);
    for (const auto& entry : m_items) {
        width = qMax(width, entry->preferredWidth(*this) + 2);
        height += scaledY(entry->designHeight());
    }
    return QSize(width, height);
}

void CSkinMenu::popup(const QPoint& globalPosition)
{
    // Both are cleared so that a reused menu neither returns an old command nor shows an old
    // highlight.
    m_chosen = 0;
    m_active = -1;
    QSize size = sizeHint();
    QRect wanted(globalPosition, size);
    if (QScreen* screen = QGuiApplication::screenAt(globalPosition)) {
        QRect available = screen->availableGeometry();
        if (wanted.right() > available.right()) {
            wanted.moveRight(available.right());
        }
        if (wanted.bottom() > available.bottom()) {
            // A menu that would run off the bottom opens upwards instead, ending just above the
            // point.
            wanted.moveBottom(globalPosition.y() - 1);
        }
        // The final clamp to the screen's left and top edges wins if the menu is larger than the
        // screen.
        wanted.moveLeft(qMax(wanted.left(), available.left()));
        wanted.moveTop(qMax(wanted.top(), available.top()));
    }
    setGeometry(wanted);
    show();
    setFocus(Qt::PopupFocusReason);
}

int CSkinMenu::exec(const QPoint& globalPosition)
{
    QEventLoop loop;
    connect(this, &CSkinMenu::closed, &loop, &QEventLoop::quit);
    // The guard lets exec return 0 instead of reading a member if the menu is deleted while the
    // loop runs.
    QPointer<CSkinMenu> guard(this);
    popup(globalPosition);
    // If the popup did not show, no hide would come to emit closed and end the loop.
    if (isVisible()) {
        loop.exec();
    }
    return guard ? m_chosen : 0;
}

void CSkinMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Column and text area run the full height, padding included.
    QRect column(1, 1, iconColumnWidth(), height() - 2);
    QRect area(column.right() + 1, 1, width() - 2 - column.width(), height() - 2);
    drawImage(painter, QRectF(column), m_parts[LeftBackground]);
    drawImage(painter, QRectF(area), m_parts[RightBackground]);
    for (int i = 0; i < count(); ++i) {
        m_items[static_cast<size_t>(i)]->paint(painter, itemRect(i), *this, i == m_active);
    }
    painter.setPen(QColor(213, 218, 224));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CSkinMenu::mouseMoveEvent(QMouseEvent* event)
{
    setActiveIndex(itemAt(event->position().toPoint()));
}

void CSkinMenu::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (!rect().contains(event->position().toPoint())) {
        // Released outside after a press that opened the menu: keep it open.
        return;
    }
    // A release on a separator, on a disabled entry or between items does nothing, and the menu
    // stays open.
    choose(itemAt(event->position().toPoint()));
}

void CSkinMenu::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        step(-1);
        break;
    case Qt::Key_Down:
        step(1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Enter with no active item does nothing, since choose ignores -1.
        choose(m_active);
        break;
    case Qt::Key_Escape:
        close();
        break;
    default:
        QWidget::keyPressEvent(event);
        break;
    }
}

void CSkinMenu::leaveEvent(QEvent* event)
{
    setActiveIndex(-1);
    QWidget::leaveEvent(event);
}

void CSkinMenu::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Emitted on every hide, whether from choose, Escape or a click outside the popup, so exec's
    // loop ends.
    emit closed();
}

void CSkinMenu::scaleChanged()
{
    updateGeometry();
    update();
}

void CSkinMenu::choose(int index)
{
    auto* entry = dynamic_cast<const CSkinMenuString*>(item(index));
    if (entry == nullptr || !entry->isEnabled()) {
        return;
    }
    m_chosen = entry->command();
    int command = m_chosen;
    QPointer<CSkinMenu> guard(this);
    // m_chosen is set before hiding, because hiding emits closed and exec then returns its value.
    hide();
    // The owner may delete the menu from its slot.
    if (guard) {
        emit commandChosen(command);
    }
}

void CSkinMenu::step(int direction)
{
    if (count() == 0) {
        return;
    }
    int index = m_active;
    // At most count() tries, so a menu with no selectable item keeps its active index.
    for (int tries = 0; tries < count(); ++tries) {
        // Wraps around: with 4 items, Down from index 3 gives (3 + 1 + 4) % 4 = 0; with no active
        // item, Down starts at 0 and Up at the last item.
        index =
            index < 0 ? (direction > 0 ? 0 : count() - 1) : (index + direction + count()) % count();
        if (m_items[static_cast<size_t>(index)]->isSelectable()) {
            setActiveIndex(index);
            return;
        }
    }
}
