// Dlg_MoreSetting_Excel: the Excel settings dialog ("Settings"): the output format style,
// the thousands separator, the handling of overlapping text, how sheets are made, and "Open
// file after conversion".
//
// It loads the Excel settings from the settings file when made and writes them only on
// "OK" (accept()); closing it any other way keeps the file as it was.
#pragma once

#include "app/AppSettings.h"

#include <QDialog>

class CButtonST;
class CSkinComboBox;

class Dlg_MoreSetting_Excel : public QDialog
{
    Q_OBJECT

public:
    Dlg_MoreSetting_Excel(AppSettings settings, qreal scaleX, qreal scaleY,
                          QWidget* parent = nullptr);
    ~Dlg_MoreSetting_Excel() override;

    CButtonST* keepFormattingRadio() const { return m_keep; }
    CButtonST* retainStructureRadio() const { return m_retain; }
    CSkinComboBox* separatorBox() const { return m_separator; }
    CSkinComboBox* overlapBox() const { return m_overlap; }
    CSkinComboBox* sheetsBox() const { return m_sheets; }
    CButtonST* openFileBox() const { return m_openFile; }
    CButtonST* okButton() const { return m_ok; }

    // The values the controls show now.
    ExcelSettings shownSettings() const;

public slots:
    // "OK": saves the shown values and closes.
    void accept() override;

protected:
    // Enter presses "OK", Escape closes without saving.
    void keyPressEvent(QKeyEvent* event) override;

private:
    AppSettings m_settings;
    CButtonST* m_keep = nullptr;
    CButtonST* m_retain = nullptr;
    CSkinComboBox* m_separator = nullptr;
    CSkinComboBox* m_overlap = nullptr;
    CSkinComboBox* m_sheets = nullptr;
    CButtonST* m_openFile = nullptr;
    CButtonST* m_ok = nullptr;
};
