// CSkinComboBox_ListBox: the list that a skinned drop-down list opens.
//
// Entries are 17 design pixels high (scaled by the x factor, as the window has always done)
// and drawn in Microsoft YaHei where installed (the interface font otherwise): the entry
// under the pointer or selected over the selected-entry image, then the entry's icon when it
// has one (the path in IconPathRole, relative to the application folder), then its text.
#pragma once

#include "gui/CSkinControl.h"

#include <QListView>

class CSkinComboBox_ListBox : public QListView, public CSkinControl
{
    Q_OBJECT

public:
    // The model role that holds an entry's icon path (a QString).
    static constexpr int IconPathRole = Qt::UserRole + 101;

    explicit CSkinComboBox_ListBox(QWidget* parent = nullptr);
    ~CSkinComboBox_ListBox() override;

    void setSelectedItemImage(const QString& imagePath);
    QString selectedItemImage() const { return m_selectedImage; }

    // The height of one entry in pixels.
    int itemHeight() const;

protected:
    void scaleChanged() override;

private:
    QString m_selectedImage;
};
