// CButtonST: an image button, also used as check box and radio button.
//
// The button holds four image paths (normal, hover, down, disabled) and paints, on every
// paint: its background colour for the current state (none by default), then the image of
// the current state stretched over the whole button, then its text, if it has one, centred
// inside the text margins. The current state is chosen in this order:
//   1. disabled: the button is disabled, whatever the pointer does;
//   2. down: a push button is pressed; a check box or radio button is ticked;
//   3. hover: the pointer is over the button;
//   4. normal.
// An empty path or a missing file leaves that state's image undrawn; clicks still work.
//
// While the button has the keyboard focus a dotted ring in the text colour is drawn inside
// its edge (Space clicks it then).
//
// A push button emits clicked() on release over it; a check box toggles its tick on each
// click and emits toggled(); radio buttons with the same parent untick each other
// (toggled(false) for the one left). The tick flag is the button's checked state. A button
// may carry its own cursor (QWidget::setCursor), shown while the pointer is over it.
//
//   auto* convert = new CButtonST(statusBar);
//   convert->setImageFolder(SkinImages::kStatusConvert);
//   convert->setText("Convert");
//   connect(convert, &QAbstractButton::clicked, statusBar, &StatusBar::startOrCancel);
#pragma once

#include "gui/CSkinControl.h"

#include <QAbstractButton>
#include <QColor>
#include <QMargins>
#include <QSize>

class CButtonST : public QAbstractButton, public CSkinControl
{
    Q_OBJECT

public:
    enum State
    {
        Normal,
        Hover,
        Down,
        Disabled
    };
    Q_ENUM(State)

    enum Kind
    {
        PushButton,
        CheckBox,
        RadioButton
    };
    Q_ENUM(Kind)

    explicit CButtonST(QWidget* parent = nullptr);
    CButtonST(Kind kind, QWidget* parent = nullptr);
    ~CButtonST() override;

    // A check box or radio button is checkable; a radio button is exclusive among its
    // siblings. Changing the kind keeps the images.
    void setKind(Kind kind);
    Kind kind() const { return m_kind; }

    // Sets the image of one state (a path relative to the application folder).
    void setImage(State state, const QString& imagePath);
    QString image(State state) const;
    // Sets all four: the disabled image may be empty for sets without one.
    void setImages(const QString& normal, const QString& hover, const QString& down,
                   const QString& disabled);
    // A four-state set: folder + "normal.png", "hover.png", "down.png", "disable.png".
    void setImageFolder(const QString& folder);

    // The check box and radio button's tick flag (the checked state).
    void setTicked(bool ticked) { setChecked(ticked); }
    bool isTicked() const { return isChecked(); }

    // Background colour per state; an invalid colour (the default) fills nothing.
    void setBackgroundColor(State state, const QColor& color);
    // Text colour per state: dark grey by default, light grey when disabled; owners of
    // dark images set light colours.
    void setTextColor(State state, const QColor& color);
    // Room kept free of text at each side, in design pixels (the glyph of the image sits in
    // the left margin).
    void setTextMargins(const QMargins& designMargins);
    // The size the button has at scale 1; sizeHint() scales it.
    void setDesignSize(const QSize& size);

    // The state the next paint shows.
    State currentState() const;
    bool isHovered() const { return m_hover; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scaleChanged() override;

private:
    void setHover(bool hover);

    Kind m_kind = PushButton;
    QString m_images[4];
    QColor m_background[4];
    QColor m_text[4];
    QMargins m_textMargins;
    QSize m_designSize;
    bool m_hover = false;
};
