// CDlg_NoItemUI: the view that takes the file list's place while the queue is empty: the
// texts "Drag files here to get started" and "Or click here to", and the button
// "Add files...", which asks for files as the status bar's add button does.
#pragma once

#include <QWidget>

class CButtonST;

class CDlg_NoItemUI : public QWidget
{
    Q_OBJECT

public:
    CDlg_NoItemUI(qreal scaleX, qreal scaleY, QWidget* parent = nullptr);
    ~CDlg_NoItemUI() override;

    CButtonST* addFilesButton() const { return m_add; }

signals:
    void addFilesClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    qreal m_scaleX;
    qreal m_scaleY;
    CButtonST* m_add = nullptr;
};
