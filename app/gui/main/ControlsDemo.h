// ControlsDemo: a borderless test window that puts every skinned control to work in the
// places the main window will use them: caption bar with its menu, file list, option panel,
// status bar, empty view and shadows. It holds no conversion logic: the list's rows are
// samples, and actions only print what they would do.
#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

class CButtonST;
class CDlg_Shadow;
class CSkinComboBox;
class CSkinListCtrl;
class CSkinMenu;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTimer;

class ControlsDemo : public QWidget
{
    Q_OBJECT

public:
    explicit ControlsDemo(qreal scale = 1.0, QWidget* parent = nullptr);
    ~ControlsDemo() override;

    CSkinListCtrl* list() const { return m_list; }
    CSkinMenu* captionMenu() const { return m_captionMenu; }
    CSkinComboBox* formatBox() const { return m_format; }
    const std::vector<CDlg_Shadow*>& shadows() const { return m_shadows; }

    // Fills the list with the sample rows, or empties it to show the empty view.
    void fillList();
    void clearList();
    // Starts or stops the pretend run (animation and progress of the converting row).
    void setRunning(bool running);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect scaled(int x, int y, int width, int height) const;
    QLabel* label(const QString& text, const QRect& designRect, bool heading = false,
                  bool grey = false);
    void updateQueueControls();
    void showListMenu(const QPoint& position);
    void showAbout();
    void tick();

    qreal m_scale;
    QStandardItemModel* m_model = nullptr;
    CSkinListCtrl* m_list = nullptr;
    CSkinMenu* m_captionMenu = nullptr;
    CSkinComboBox* m_format = nullptr;
    CButtonST* m_captionOption = nullptr;
    CButtonST* m_applyToAll = nullptr;
    CButtonST* m_allPages = nullptr;
    CButtonST* m_custom = nullptr;
    CButtonST* m_remove = nullptr;
    CButtonST* m_cleanAll = nullptr;
    CButtonST* m_convert = nullptr;
    CButtonST* m_emptyAdd = nullptr;
    QLabel* m_applyLabel = nullptr;
    QLabel* m_allLabel = nullptr;
    QLabel* m_customLabel = nullptr;
    QLineEdit* m_range = nullptr;
    QTimer* m_ticker = nullptr;
    std::vector<CDlg_Shadow*> m_shadows;
    bool m_running = false;
    int m_ticks = 0;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
