/*
 * A frameless line edit with a transparent base and dark text, so the combo box's own skin image
 * shows behind what is typed.
 */
#include "gui/CSkinComboBox_Edit.h"

#include <QPalette>

CSkinComboBox_Edit::CSkinComboBox_Edit(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, QColor(31, 35, 41));
    setPalette(colors);
    setAutoFillBackground(false);
}

CSkinComboBox_Edit::~CSkinComboBox_Edit() = default;
