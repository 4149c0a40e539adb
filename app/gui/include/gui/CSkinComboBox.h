// CSkinComboBox: a skinned drop-down list.
//
// Paints, from back to front: the frame image of its state (normal; "mouse down" while its
// list is open; "mouse down 2" while hovered or focused), an outline in the frame colour the
// owner gives (none by default), the current entry's icon and text, and the arrow button:
// the disabled image when disabled, the down image while pressed or open, the highlight
// image while the pointer is over it, the normal image otherwise. The list it opens is a
// CSkinComboBox_ListBox at most 250 design pixels (scale y) high; an editable list types
// into a CSkinComboBox_Edit.
//
// Choosing an entry emits QComboBox's signals (currentIndexChanged, activated).
//
//   auto* format = new CSkinComboBox(panel);
//   format->setImageFolder(SkinImages::kComboBox);
//   format->setFrameColor(QColor(55, 142, 192));
//   format->addEntry("Microsoft Excel(.xlsx)", "xlsx",
//                    SkinImages::path(SkinImages::kComboBox, SkinImages::kComboXlsx).c_str());
#pragma once

#include "gui/CSkinControl.h"

#include <QColor>
#include <QComboBox>

class CSkinComboBox_ListBox;

class CSkinComboBox : public QComboBox, public CSkinControl
{
    Q_OBJECT

public:
    enum ArrowState
    {
        ArrowNormal,
        ArrowHighlight,
        ArrowDown,
        ArrowDisabled
    };
    Q_ENUM(ArrowState)

    enum FrameState
    {
        FrameNormal,
        FrameDown,
        FrameFocus
    };
    Q_ENUM(FrameState)

    explicit CSkinComboBox(QWidget* parent = nullptr);
    ~CSkinComboBox() override;

    // Sets every image from one folder with the standard names (frameBorderEffect_*.png,
    // inputbtn_*.png, listitem_select.png).
    void setImageFolder(const QString& folder);
    void setArrowImage(ArrowState state, const QString& imagePath);
    QString arrowImage(ArrowState state) const;
    void setFrameImage(FrameState state, const QString& imagePath);
    QString frameImage(FrameState state) const;
    // The image behind the selected entry of the open list.
    void setSelectedItemImage(const QString& imagePath);

    // The outline colour; an invalid colour draws no outline.
    void setFrameColor(const QColor& color);
    QColor frameColor() const { return m_frameColor; }

    // Appends an entry with its value (itemData) and the path of its icon (may be empty).
    void addEntry(const QString& text, const QVariant& value, const QString& iconPath = {});
    void setEntryIcon(int index, const QString& iconPath);
    QString entryIcon(int index) const;

    // Lets the user type the entry (a CSkinComboBox_Edit), or back to a plain list.
    void setEditableText(bool editable);

    // What the next paint shows.
    ArrowState arrowState() const;
    FrameState frameState() const;
    bool isPopupShown() const { return m_popupShown; }

    CSkinComboBox_ListBox* listBox() const { return m_list; }

    void showPopup() override;
    void hidePopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scaleChanged() override;

private:
    QRect arrowRect() const;
    QRect textRect() const;
    void placeEdit();

    CSkinComboBox_ListBox* m_list = nullptr;
    QString m_arrowImages[4];
    QString m_frameImages[3];
    QColor m_frameColor;
    bool m_hover = false;
    bool m_pressed = false;
    bool m_popupShown = false;
};
