// CDlg_Shadow: a borderless, per-pixel transparent window that lays a soft shadow along one
// edge of a borderless main window and follows it.
//
// Each edge has its own class (CDlg_ShadowUp, CDlg_ShadowDown, CDlg_ShadowLeft,
// CDlg_ShadowRight) with its image. The shadow is 10 design pixels deep (scaled by the
// main window's factors). The top and bottom strips reach past both corners and keep their
// ends unstretched, so the rounded corner fades stay round; the side strips run along the
// window's height. The shadow never takes the focus or the pointer. It shows, hides and
// moves with the window it follows; a missing image leaves it transparent.
#pragma once

#include "gui/CSkinControl.h"

#include <QPointer>
#include <QWidget>

class CDlg_Shadow : public QWidget, public CSkinControl
{
    Q_OBJECT

public:
    enum Edge
    {
        Up,
        Down,
        Left,
        Right
    };
    Q_ENUM(Edge)

    // Depth of the shadow at scale 1.
    static constexpr int kDesignDepth = 10;

    ~CDlg_Shadow() override;

    Edge edge() const { return m_edge; }
    QString imagePath() const { return m_imagePath; }

    // Follows `window` from now on (nullptr stops following); the shadow is a tool window
    // of it and is deleted with it.
    void follow(QWidget* window);
    QWidget* followedWindow() const { return m_window; }

    // Where the shadow goes for a window frame (global coordinates).
    QRect geometryFor(const QRect& windowFrame) const;
    // Moves the shadow to the followed window's frame and shows it when the window shows.
    void updatePlacement();

protected:
    CDlg_Shadow(Edge edge, const QString& imagePath, QWidget* window);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scaleChanged() override;

private:
    Edge m_edge;
    QString m_imagePath;
    QPointer<QWidget> m_window;
};
