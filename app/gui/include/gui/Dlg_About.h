// Dlg_About: the about box: the product name "Tablewright", "Version: " with the version,
// and an OK button.
#pragma once

#include <QDialog>

class CButtonST;

class Dlg_About : public QDialog
{
    Q_OBJECT

public:
    Dlg_About(qreal scaleX, qreal scaleY, QWidget* parent = nullptr);
    ~Dlg_About() override;

    CButtonST* okButton() const { return m_ok; }
    // The version line as shown.
    QString versionText() const;

protected:
    // Enter presses "OK", Escape closes the box.
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_scaleX;
    qreal m_scaleY;
    CButtonST* m_ok = nullptr;
};
