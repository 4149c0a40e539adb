// CSkinHeaderCtrl: the column header of the file list, drawn flat: a light band with grey
// titles and hairline separators. The file list keeps it hidden unless its owner shows it.
#pragma once

#include "gui/CSkinControl.h"

#include <QHeaderView>

class CSkinHeaderCtrl : public QHeaderView, public CSkinControl
{
    Q_OBJECT

public:
    explicit CSkinHeaderCtrl(QWidget* parent = nullptr);
    ~CSkinHeaderCtrl() override;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void scaleChanged() override;
};
