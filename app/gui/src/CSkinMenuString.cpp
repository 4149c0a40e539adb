/*
 * A menu row holding a command number, a label and an icon path. Its width is the icon column plus
 * text padding, the label's advance and a right padding. Painting splits the row into the icon
 * column and a text area, overlays the selection image when the row is active, centres the icon
 * and draws the label cut short to fit.
 */
#include "gui/CSkinMenuString.h"

#include "gui/CSkinMenu.h"

#include <QPainter>

CSkinMenuString::CSkinMenuString(int command, const QString& text, const QString& iconPath)
    : m_command(command), m_text(text), m_iconPath(iconPath)
{}

CSkinMenuString::~CSkinMenuString() = default;

int CSkinMenuString::designHeight() const
{
    return 26;
}

int CSkinMenuString::preferredWidth(const CSkinMenu& menu) const
{
    return menu.iconColumnWidth() + menu.scaledX(CSkinMenu::kTextPadding) +
           menu.fontMetrics().horizontalAdvance(m_text) + menu.scaledX(CSkinMenu::kRightPadding);
}

void CSkinMenuString::paint(QPainter& painter, const QRect& rect, const CSkinMenu& menu,
                            bool active) const
{
    QRect column(rect.left(), rect.top(), menu.iconColumnWidth(), rect.height());
    // The text area starts one pixel past the column's last pixel, and its width reaches exactly
    // to rect.right().
    QRect textArea(column.right() + 1, rect.top(), rect.right() - column.right(), rect.height());
    CSkinControl::drawImage(painter, QRectF(column), menu.partImage(CSkinMenu::LeftBackground));
    CSkinControl::drawImage(painter, QRectF(textArea), menu.partImage(CSkinMenu::RightBackground));
    if (active) {
        CSkinControl::drawImage(painter, QRectF(rect), menu.partImage(CSkinMenu::Selected));
    }
    // The icon is a square capped by the row height: with scaledX(16) of 16, a 26-high row and a
    // 30-wide column, it lands 7 pixels in and 5 down.
    int side = qMin(menu.scaledX(16), rect.height());
    QRect icon(column.left() + (column.width() - side) / 2, rect.top() + (rect.height() - side) / 2,
               side, side);
    CSkinControl::drawImage(painter, QRectF(icon), m_iconPath);

    QRect text = textArea.adjusted(menu.scaledX(CSkinMenu::kTextPadding), 0,
                                   -menu.scaledX(CSkinMenu::kRightPadding) / 2, 0);
    painter.save();
    painter.setFont(menu.font());
    // Disabled items take the lighter grey.
    painter.setPen(m_enabled ? QColor(31, 35, 41) : QColor(167, 173, 182));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     menu.fontMetrics().elidedText(m_text, Qt::ElideRight, text.width()));
    painter.restore();
}
