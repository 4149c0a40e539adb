// CSkinControl: what every skinned control shares: the main window's scale factors and the
// interface images read from the application folder.
//
// Every size of the interface is a design size at a 765 x 572 main window multiplied by the
// scale factors. Image paths are relative to the application folder ("Resources.bundle/
// Images/..."); a doubled "/" reads as a single one. A control whose image file is missing
// draws nothing for it and reports nothing, so the window still works by clicking.
//
// Images are read once and kept in Qt's pixmap cache under their absolute path: repaints
// (every hover change repaints) draw the same pixels without touching the disk. Files that
// are missing are not cached, so an image that appears later is picked up. All of this runs
// on the user-interface thread only.
#pragma once

#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

class CSkinControl
{
public:
    CSkinControl() = default;
    virtual ~CSkinControl();

    CSkinControl(const CSkinControl&) = delete;
    CSkinControl& operator=(const CSkinControl&) = delete;

    // The main window's scale factors (client width / 765, client height / 572); both 1 by
    // default. Values of 0 or below are taken as 1. Repaints and re-lays out the control.
    void setScale(qreal scaleX, qreal scaleY);
    qreal scaleX() const { return m_scaleX; }
    qreal scaleY() const { return m_scaleY; }

    // Design sizes to pixels, rounded to the nearest pixel.
    int scaledX(qreal designX) const;
    int scaledY(qreal designY) const;

    // The folder that holds Resources.bundle: the executable's folder unless set. Tests and
    // tools point it elsewhere; an empty folder restores the default.
    static QString applicationFolder();
    static void setApplicationFolder(const QString& folder);

    // The absolute, cleaned file path of an image path; empty for an empty path.
    static QString imageFilePath(const QString& imagePath);

    // The image at `imagePath`; a null pixmap when the path is empty or the file is missing
    // or unreadable.
    static QPixmap image(const QString& imagePath);

    // Draws the image stretched over `target`; draws nothing when there is no image.
    // Returns whether something was drawn.
    static bool drawImage(QPainter& painter, const QRectF& target, const QString& imagePath);

protected:
    // Called after the scale factors changed.
    virtual void scaleChanged() {}

private:
    qreal m_scaleX = 1.0;
    qreal m_scaleY = 1.0;
};
