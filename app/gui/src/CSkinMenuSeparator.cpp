/*
 * A menu row that draws a divider: it fills the icon column and the text area with the menu's two
 * background images, then lays the separator image over the whole row, whether or not the row is
 * active.
 */
#include "gui/CSkinMenuSeparator.h"

#include "gui/CSkinMenu.h"

#include <QPainter>

CSkinMenuSeparator::CSkinMenuSeparator() = default;

CSkinMenuSeparator::~CSkinMenuSeparator() = default;

int CSkinMenuSeparator::designHeight() const
{
    return 9;
}

// Asks for no more than the icon column, so a separator never widens the menu.
int CSkinMenuSeparator::preferredWidth(const CSkinMenu& menu) const
{
    return menu.iconColumnWidth();
}

void CSkinMenuSeparator::paint(QPainter& painter, const QRect& rect, const CSkinMenu& menu,
                               bool) const
{
    QRect column(rect.left(), rect.top(), menu.iconColumnWidth(), rect.height());
    QRect textArea(column.right() + 1, rect.top(), rect.right() - column.right(), rect.height());
    CSkinControl::drawImage(painter, QRectF(column), menu.partImage(CSkinMenu::LeftBackground));
    CSkinControl::drawImage(painter, QRectF(textArea), menu.partImage(CSkinMenu::RightBackground));
    CSkinControl::drawImage(painter, QRectF(rect), menu.partImage(CSkinMenu::Separator));
}
