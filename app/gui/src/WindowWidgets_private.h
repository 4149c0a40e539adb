// Helpers shared by the window classes: design-to-pixel geometry, the labels, buttons and
// edits every panel makes, and the window's colours.
#pragma once

#include "gui/CButtonST.h"
#include "gui/CSkinComboBox.h"
#include "gui/SkinImages.h"

#include <QColor>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QObject>
#include <QRect>

#include <cmath>

namespace WindowWidgets
{

// The window's colours.
inline const QColor kAccent(55, 142, 192);
inline const QColor kText(4, 4, 4);
inline const QColor kGrey(128, 128, 128);
inline const QColor kDisabledText(167, 173, 182);
inline const QColor kPanel(245, 245, 248);
inline const QColor kLine(227, 230, 234);

// A design rectangle (at 765 x 572) in pixels, edges rounded so that neighbours meet.
inline QRect scaled(qreal scaleX, qreal scaleY, int x, int y, int width, int height)
{
    auto sx = [scaleX](int v) { return static_cast<int>(std::lround(v * scaleX)); };
    auto sy = [scaleY](int v) { return static_cast<int>(std::lround(v * scaleY)); };
    return QRect(sx(x), sy(y), sx(x + width) - sx(x), sy(y + height) - sy(y));
}

// A folder as typed: trimmed, "~" and "~/..." in the home folder.
inline QString expandedFolder(const QString& typed)
{
    const QString folder = typed.trimmed();
    if (folder == QLatin1String("~")) {
        return QDir::homePath();
    }
    if (folder.startsWith(QLatin1String("~/"))) {
        return QDir::homePath() + folder.mid(1);
    }
    return folder;
}

inline QString imageIn(const char* folder, const char* file)
{
    return QString::fromStdString(SkinImages::path(folder, file));
}

enum class LabelStyle
{
    Normal,
    Heading,
    Hint,
};

// A transparent label in the window's text colour (grey for hints, bold for headings).
inline QLabel* makeLabel(QWidget* parent, const QString& text, const QRect& pixels,
                         LabelStyle style = LabelStyle::Normal)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(pixels);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(style == LabelStyle::Heading);
    label->setFont(font);
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, style == LabelStyle::Hint ? kGrey : kText);
    colors.setColor(QPalette::Disabled, QPalette::WindowText, kDisabledText);
    label->setPalette(colors);
    return label;
}

// An image button at `pixels` with the window's scale and a pointing-hand cursor. It takes
// the focus from the keyboard (Tab) only: a click leaves the focus where it was.
inline CButtonST* makeButton(QWidget* parent, CButtonST::Kind kind, const QRect& pixels,
                             qreal scaleX, qreal scaleY)
{
    auto* button = new CButtonST(kind, parent);
    button->setScale(scaleX, scaleY);
    button->setGeometry(pixels);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// The flat look of the window's text edits.
inline void styleEdit(QLineEdit* edit)
{
    edit->setStyleSheet(QStringLiteral(
        "QLineEdit { border: 1px solid rgb(201, 207, 214); border-radius: 3px; "
        "padding: 0 5px; background: white; color: rgb(4, 4, 4); }"
        "QLineEdit:focus { border-color: rgb(55, 142, 192); }"
        "QLineEdit:disabled { background: rgb(240, 241, 243); color: rgb(167, 173, 182); }"));
}

// Makes a label click its check box or radio button, as a click on the box would. The
// filter belongs to the label.
class LabelClick : public QObject
{
public:
    LabelClick(QLabel* label, QAbstractButton* button) : QObject(label), m_button(button)
    {
        label->installEventFilter(this);
        label->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            static_cast<QWidget*>(watched)->isEnabled() && m_button->isEnabled()) {
            m_button->click();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton* m_button;
};

// The headings of the settings dialogs: 20 pixels high (scale x), weight 800.
inline QFont headingFont(const QFont& base, qreal scaleX)
{
    QFont font = base;
    font.setPixelSize(qMax(1, qRound(20 * scaleX)));
    font.setWeight(QFont::ExtraBold);
    return font;
}

// The dialogs' frame: title, fixed size (in pixels) and a white background.
inline void setUpDialog(QDialog* dialog, const QString& title, const QSize& size)
{
    dialog->setWindowTitle(title);
    dialog->setFixedSize(size);
    dialog->setAutoFillBackground(true);
    QPalette colors = dialog->palette();
    colors.setColor(QPalette::Window, Qt::white);
    dialog->setPalette(colors);
}

// A push button in the dialogs' blue, with white text.
inline CButtonST* makeBlueButton(QWidget* parent, const QString& text, const QRect& pixels,
                                 qreal scaleX, qreal scaleY)
{
    CButtonST* button = makeButton(parent, CButtonST::PushButton, pixels, scaleX, scaleY);
    button->setImageFolder(QLatin1String(SkinImages::kSettingsOk));
    button->setText(text);
    for (auto state : {CButtonST::Normal, CButtonST::Hover, CButtonST::Down}) {
        button->setTextColor(state, Qt::white);
    }
    return button;
}

// A check box whose label clicks it too.
inline CButtonST* makeCheckBox(QWidget* parent, const QString& text, const QRect& boxPixels,
                               const QRect& labelPixels, qreal scaleX, qreal scaleY)
{
    CButtonST* box = makeButton(parent, CButtonST::CheckBox, boxPixels, scaleX, scaleY);
    box->setImageFolder(QLatin1String(SkinImages::kCheckBox));
    new LabelClick(makeLabel(parent, text, labelPixels), box);
    return box;
}

// A drop-down list in the settings dialogs' look.
inline CSkinComboBox* makeSettingsList(QWidget* parent, const QRect& pixels, qreal scaleX,
                                       qreal scaleY)
{
    auto* box = new CSkinComboBox(parent);
    box->setScale(scaleX, scaleY);
    box->setImageFolder(QLatin1String(SkinImages::kComboBox));
    box->setFrameColor(QColor(201, 207, 214));
    box->setGeometry(pixels);
    return box;
}

// The dialogs' keys: Enter presses `defaultButton` while it is enabled, Escape rejects the
// dialog. True when the key was one of them.
inline bool handleDialogKey(QDialog* dialog, QKeyEvent* event, QAbstractButton* defaultButton)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (defaultButton && defaultButton->isEnabled()) {
            defaultButton->click();
        }
        event->accept();
        return true;
    case Qt::Key_Escape:
        event->accept();
        dialog->reject();
        return true;
    default:
        return false;
    }
}

// Selects a stored index; one outside the list selects nothing (setCurrentIndex would
// ignore it and leave the first entry selected).
inline void selectStoredIndex(CSkinComboBox* box, int index)
{
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

} // namespace WindowWidgets
