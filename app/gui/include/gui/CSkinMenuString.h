// CSkinMenuString: a menu entry with an icon, a text and a command number.
//
// Painted as: the icon column over the menu's left background image, the text area over its
// right background image, the selected image over the whole entry while it is active, then
// the icon (16 x 16, centred in the column) and the text. A disabled entry shows its text in
// grey and cannot be chosen.
#pragma once

#include "gui/CSkinMenuItem.h"

#include <QString>

class CSkinMenuString : public CSkinMenuItem
{
public:
    CSkinMenuString(int command, const QString& text, const QString& iconPath);
    ~CSkinMenuString() override;

    int command() const { return m_command; }
    QString text() const { return m_text; }
    QString iconPath() const { return m_iconPath; }

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    bool isSelectable() const override { return m_enabled; }
    int designHeight() const override;
    int preferredWidth(const CSkinMenu& menu) const override;
    void paint(QPainter& painter, const QRect& rect, const CSkinMenu& menu,
               bool active) const override;

private:
    int m_command;
    QString m_text;
    QString m_iconPath;
    bool m_enabled = true;
};
