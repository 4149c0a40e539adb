// CSkinComboBox_Edit: the text part of an editable skinned drop-down list: a frameless,
// transparent line edit, so the list's own frame image shows around it.
#pragma once

#include <QLineEdit>

class CSkinComboBox_Edit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CSkinComboBox_Edit(QWidget* parent = nullptr);
    ~CSkinComboBox_Edit() override;
};
