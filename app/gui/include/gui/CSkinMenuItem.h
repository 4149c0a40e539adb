// CSkinMenuItem: one entry of a CSkinMenu: a string entry or a separator.
#pragma once

#include <QRect>

class CSkinMenu;
class QPainter;

class CSkinMenuItem
{
public:
    virtual ~CSkinMenuItem();

    // Whether the pointer and the keys can choose it.
    virtual bool isSelectable() const = 0;
    // The height in design pixels (scaled by the menu's y factor).
    virtual int designHeight() const = 0;
    // The width the entry needs, in pixels, with the menu's font and scale.
    virtual int preferredWidth(const CSkinMenu& menu) const = 0;
    // Paints the entry over `rect`; `active` when it is the entry under the pointer.
    virtual void paint(QPainter& painter, const QRect& rect, const CSkinMenu& menu,
                       bool active) const = 0;
};
