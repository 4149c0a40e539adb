// CSkinMenu: a skinned pop-up menu whose entries carry an icon, a text and a command number.
//
// It paints the icon column with the left background image, the text area with the right
// background image, the entry under the pointer (or chosen with the arrow keys) with the
// selected image and separators with the separator image, in the font the owner sets
// (setFont). Releasing the left button on an entry, or Return, chooses it: the menu closes
// and emits commandChosen(command). Escape or a click outside closes it without a choice.
// The entries are owned by the menu.
//
//   CSkinMenu menu(window);
//   menu.setPartFolder(SkinImages::kListMenu);
//   menu.addString(32780, "Delete", QString(SkinImages::kListMenu) + "delete.png");
//   menu.addSeparator();
//   int command = menu.exec(QCursor::pos()); // 0 when closed without a choice
#pragma once

#include "gui/CSkinControl.h"

#include <QWidget>

#include <memory>
#include <vector>

class CSkinMenuItem;

class CSkinMenu : public QWidget, public CSkinControl
{
    Q_OBJECT

public:
    enum Part
    {
        LeftBackground,
        RightBackground,
        Selected,
        Separator
    };
    Q_ENUM(Part)

    // Design geometry at scale 1.
    static constexpr int kIconColumnWidth = 30;
    static constexpr int kTextPadding = 10;
    static constexpr int kRightPadding = 28;
    static constexpr int kMinimumWidth = 160;
    static constexpr int kVerticalPadding = 4;

    explicit CSkinMenu(QWidget* owner = nullptr);
    ~CSkinMenu() override;

    // The four part images from one folder ("menu_left_bg.png", "menu_right_bg.png",
    // "menu_selected.png", "menu_separtor.png").
    void setPartFolder(const QString& folder);
    void setPartImage(Part part, const QString& imagePath);
    QString partImage(Part part) const;

    void addString(int command, const QString& text, const QString& iconPath = QString());
    void addSeparator();
    // Enables or disables the entries with `command`: a disabled one is greyed and cannot
    // be chosen.
    void setCommandEnabled(int command, bool enabled);
    void clear();

    int count() const { return static_cast<int>(m_items.size()); }
    const CSkinMenuItem* item(int index) const;

    // The entry under the pointer or chosen with the keys; -1 for none.
    int activeIndex() const { return m_active; }
    void setActiveIndex(int index);
    // An entry's rectangle in the menu's coordinates, and the entry at a position (-1).
    QRect itemRect(int index) const;
    int itemAt(const QPoint& position) const;
    int iconColumnWidth() const;

    // Shows the menu with its top-left corner at `globalPosition`, kept on the screen.
    void popup(const QPoint& globalPosition);
    // Shows the menu and waits until it closes; returns the chosen command, 0 for none.
    int exec(const QPoint& globalPosition);

    QSize sizeHint() const override;

signals:
    void commandChosen(int command);
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void scaleChanged() override;

private:
    void choose(int index);
    void step(int direction);

    std::vector<std::unique_ptr<CSkinMenuItem>> m_items;
    QString m_parts[4];
    int m_active = -1;
    int m_chosen = 0;
};
