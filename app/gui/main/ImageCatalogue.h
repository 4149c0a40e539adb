// ImageCatalogue: every interface image, grouped by folder, each state next to the others,
// for checking the image set by eye (tablewright-gui --controls-demo --screenshots).
#pragma once

#include <QWidget>

class ImageCatalogue : public QWidget
{
    Q_OBJECT

public:
    explicit ImageCatalogue(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the catalogue out; paints when `painter` is given, and returns the height used.
    int layout(QPainter* painter) const;
};
