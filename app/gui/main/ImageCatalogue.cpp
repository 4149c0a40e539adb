/*
 * Draws every path from SkinImages::allImagePaths, grouped by folder, as one labelled block of
 * wrapped image cells per folder. layout() serves both sizeHint, by running with no painter, and
 * paintEvent, so the measured height always matches the painted one.
 */
#include "ImageCatalogue.h"

#include "gui/CSkinControl.h"
#include "gui/SkinImages.h"

#include <QPainter>

#include <map>
#include <vector>

namespace
{

constexpr int kWidth = 1500;
constexpr int kLabelWidth = 300;
constexpr int kGap = 12;
constexpr int kMaxImageWidth = 420;
constexpr int kMaxImageHeight = 120;

} // namespace

ImageCatalogue::ImageCatalogue(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills the whole widget first, as the opaque-paint attribute requires.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize ImageCatalogue::sizeHint() const
{
    // The width is fixed; the height comes from a dry run of the layout.
    return QSize(kWidth, layout(nullptr));
}

void ImageCatalogue::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(250, 251, 252));
    layout(&painter);
}

int ImageCatalogue::layout(QPainter* painter) const
{
    // Folders in the order the list names them.
    std::vector<QString> folders;
    std::map<QString, std::vector<QString>> files;
    for (const std::string& path : SkinImages::allImagePaths()) {
        QString full = QString::fromStdString(path);
        // The folder keeps its trailing slash. A path with no slash gives lastIndexOf -1 and an
        // empty folder.
        QString folder = full.left(full.lastIndexOf(QLatin1Char('/')) + 1);
        // The vector records each folder the first time it appears; the map alone would sort the
        // folders.
        if (files.find(folder) == files.end()) {
            folders.push_back(folder);
        }
        files[folder].push_back(full);
    }
    const QString prefix = QStringLiteral("Resources.bundle/Images/");
    int y = kGap;
    for (const QString& folder : folders) {
        int x = kLabelWidth;
        int rowHeight = 0;
        int rowTop = y;
        // These three folders get the accent colour behind each image instead of light grey.
        bool onAccent = folder.contains(QLatin1String("Caption/Exit")) ||
                        folder.contains(QLatin1String("Caption/Min")) ||
                        folder.contains(QLatin1String("Caption/Option"));
        for (const QString& path : files[folder]) {
            QPixmap pixmap = CSkinControl::image(path);
            // An image that cannot be loaded takes a 40 x 40 cell marked "missing" in red.
            QSize size = pixmap.isNull() ? QSize(40, 40) : pixmap.size();
            // Shrinks within 420 x 120 while keeping the aspect ratio and never enlarges: an 840 x
            // 60 image is fitted into 420 x 60 and becomes 420 x 30.
            size = size.scaled(
                QSize(qMin(size.width(), kMaxImageWidth), qMin(size.height(), kMaxImageHeight)),
                Qt::KeepAspectRatio);
            QString name = path.mid(folder.size());
            // Cells are at least 70 wide, and the name below is given the cell width plus 6.
            int cellWidth = qMax(size.width(), 70);
            // Wraps to a new line unless the cell is first on its line, so an image wider than the
            // space is still placed.
            if (x + cellWidth > kWidth - kGap && x > kLabelWidth) {
                x = kLabelWidth;
                y += rowHeight + kGap;
                rowHeight = 0;
            }
            if (painter != nullptr) {
                QRect box(x, y, size.width(), size.height());
                painter->fillRect(box.adjusted(-3, -3, 3, 3),
                                  onAccent ? QColor(55, 142, 192) : QColor(233, 236, 239));
                if (pixmap.isNull()) {
                    painter->setPen(Qt::red);
                    painter->drawText(box, Qt::AlignCenter, QStringLiteral("missing"));
                } else {
                    painter->drawPixmap(box, pixmap);
                }
                painter->setPen(QColor(90, 96, 104));
                painter->drawText(QRect(x - 3, y + size.height() + 4, cellWidth + 6, 16),
                                  Qt::AlignLeft | Qt::AlignTop, name);
            }
            x += cellWidth + kGap + 6;
            // Adds 22 below each image for the name line.
            rowHeight = qMax(rowHeight, size.height() + 22);
        }
        if (painter != nullptr) {
            painter->setPen(QColor(31, 35, 41));
            // The folder name is drawn at the block's first line after its images, with the first
            // prefix.size() characters cut off.
            painter->drawText(QRect(kGap, rowTop, kLabelWidth - 2 * kGap, 20),
                              Qt::AlignLeft | Qt::AlignVCenter, folder.mid(prefix.size()));
            painter->fillRect(QRect(kGap, y + rowHeight + kGap / 2, kWidth - 2 * kGap, 1),
                              QColor(222, 226, 230));
        }
        y += rowHeight + kGap;
    }
    return y;
}
