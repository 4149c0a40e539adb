/*
 * Provides the scaling and image helpers shared by the skinned controls. setScale stores two
 * positive factors and calls the virtual scaleChanged only when they change, and scaledX and
 * scaledY round design pixels to device pixels. Images are resolved against the application
 * folder, loaded once into the global pixmap cache and stretched into a target rectangle.
 */
#include "gui/CSkinControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPixmapCache>

#include <cmath>

namespace
{

QString& folderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

CSkinControl::~CSkinControl() = default;

void CSkinControl::setScale(qreal scaleX, qreal scaleY)
{
    // Zero or negative factors fall back to 1.0, so a control is never scaled to nothing.
    qreal x = scaleX > 0 ? scaleX : 1.0;
    qreal y = scaleY > 0 ? scaleY : 1.0;
    if (x == m_scaleX && y == m_scaleY) {
        return;
    }
    m_scaleX = x;
    m_scaleY = y;
    scaleChanged();
}

int CSkinControl::scaledX(qreal designX) const
{
    // Rounds halves away from zero: 14 at 1.25 gives 17.5 and so 18.
    return static_cast<int>(std::lround(designX * m_scaleX));
}

int CSkinControl::scaledY(qreal designY) const
{
    return static_cast<int>(std::lround(designY * m_scaleY));
}

QString CSkinControl::applicationFolder()
{
    if (!folderOverride().isEmpty()) {
        return folderOverride();
    }
    return QCoreApplication::applicationDirPath();
}

void CSkinControl::setApplicationFolder(const QString& folder)
{
    folderOverride() = folder;
}

QString CSkinControl::imageFilePath(const QString& imagePath)
{
    if (imagePath.isEmpty()) {
        return QString();
    }
    return QDir::cleanPath(applicationFolder() + QLatin1Char('/') + imagePath);
}

QPixmap CSkinControl::image(const QString& imagePath)
{
    QString file = imageFilePath(imagePath);
    if (file.isEmpty()) {
        return QPixmap();
    }
    // Keyed by the absolute path, so a different application folder never sees another
    // folder's pixels.
    const QString key = QStringLiteral("tw-skin:") + file;
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) {
        return pixmap;
    }
    // A failed load is not cached, so the file is tried again on the next call.
    if (!pixmap.load(file)) {
        return QPixmap();
    }
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

bool CSkinControl::drawImage(QPainter& painter, const QRectF& target, const QString& imagePath)
{
    QPixmap pixmap = image(imagePath);
    if (pixmap.isNull() || target.isEmpty()) {
        return false;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The whole pixmap is stretched into the target without keeping its aspect ratio.
    painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
    painter.restore();
    return true;
}
