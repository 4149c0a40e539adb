// Dlg_Setting: the preferences dialog ("Preferences"): the conversion's thread count, image
// resolution and image quality, and the flags "Convert PDF annotations" and "Open file
// after conversion".
//
// It loads the preferences from the settings file when made and writes them only on "OK"
// (accept()); closing it any other way keeps the file as it was. A stored index outside a
// list leaves that list without a selection, which "OK" stores as -1.
#pragma once

#include "app/AppSettings.h"

#include <QDialog>

class CButtonST;
class CSkinComboBox;

class Dlg_Setting : public QDialog
{
    Q_OBJECT

public:
    Dlg_Setting(AppSettings settings, qreal scaleX, qreal scaleY, QWidget* parent = nullptr);
    ~Dlg_Setting() override;

    CSkinComboBox* threadsBox() const { return m_threads; }
    CSkinComboBox* resolutionBox() const { return m_resolution; }
    CSkinComboBox* qualityBox() const { return m_quality; }
    CButtonST* annotationsBox() const { return m_annotations; }
    CButtonST* openFileBox() const { return m_openFile; }
    CButtonST* okButton() const { return m_ok; }

    // The values the controls show now.
    Preferences shownPreferences() const;

public slots:
    // "OK": saves the shown values and closes. A file that cannot be written is left as it
    // was, without a message.
    void accept() override;

private:
    AppSettings m_settings;
    CSkinComboBox* m_threads = nullptr;
    CSkinComboBox* m_resolution = nullptr;
    CSkinComboBox* m_quality = nullptr;
    CButtonST* m_annotations = nullptr;
    CButtonST* m_openFile = nullptr;
    CButtonST* m_ok = nullptr;
};
