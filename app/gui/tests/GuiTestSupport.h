// Helpers shared by the window-control tests.
#pragma once

#include "gui/CSkinControl.h"

#include <QImage>
#include <QWidget>

#include <cstdlib>

namespace GuiTestSupport
{

// Points the controls at the images drawn by the build.
inline void useBuiltImages()
{
    CSkinControl::setApplicationFolder(QStringLiteral(TW_GUI_APPLICATION_FOLDER));
}

// What a widget paints, as a 32-bit image.
inline QImage paintedImage(QWidget* widget, const QRect& area = QRect())
{
    QImage image = (area.isValid() ? widget->grab(area) : widget->grab()).toImage();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// How many pixels differ by more than `tolerance` in any channel; images of different sizes
// differ everywhere.
inline int differingPixels(const QImage& a, const QImage& b, int tolerance = 8)
{
    if (a.size() != b.size()) {
        return qMax(a.width() * a.height(), b.width() * b.height());
    }
    QImage x = a.convertToFormat(QImage::Format_ARGB32);
    QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            if (std::abs(qRed(p[column]) - qRed(q[column])) > tolerance ||
                std::abs(qGreen(p[column]) - qGreen(q[column])) > tolerance ||
                std::abs(qBlue(p[column]) - qBlue(q[column])) > tolerance ||
                std::abs(qAlpha(p[column]) - qAlpha(q[column])) > tolerance) {
                ++count;
            }
        }
    }
    return count;
}

// Whether two pictures differ visibly: at least 2% of their pixels, and at least 4 pixels.
inline bool visiblyDifferent(const QImage& a, const QImage& b)
{
    int pixels = a.width() * a.height();
    return differingPixels(a, b, 24) >= qMax(4, pixels / 50);
}

} // namespace GuiTestSupport
