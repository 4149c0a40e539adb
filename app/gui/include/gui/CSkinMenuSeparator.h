// CSkinMenuSeparator: a line between groups of menu entries, painted with the menu's
// separator image over the icon column's and the text area's backgrounds.
#pragma once

#include "gui/CSkinMenuItem.h"

class CSkinMenuSeparator : public CSkinMenuItem
{
public:
    CSkinMenuSeparator();
    ~CSkinMenuSeparator() override;

    bool isSelectable() const override { return false; }
    int designHeight() const override;
    int preferredWidth(const CSkinMenu& menu) const override;
    void paint(QPainter& painter, const QRect& rect, const CSkinMenu& menu,
               bool active) const override;
};
