// Dlg_Setting: the preferences dialog ("Preferences"): the conversion's thread count, image
// resolution and image quality, and the flags "Convert PDF annotations" and "Open file
// after conversion".
//
// The thread list starts with the default, "All cores (N)": as many threads as the
// processor has cores, stored as
// ConversionProgress::kAutomaticThreads, then "1 thread" to "16 threads" (the converter's
// maximum), stored as the count less one; a stored value the list does not have shows the
// default.
//
// It loads the preferences from the settings file when made and writes them only on "OK"
// (accept(), or Enter); closing it any other way keeps the file as it was. A stored index
// outside the resolution or quality list leaves that list without a selection, which "OK"
// stores as -1.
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

protected:
    // Enter presses "OK", Escape closes without saving.
    void keyPressEvent(QKeyEvent* event) override;

private:
    AppSettings m_settings;
    CSkinComboBox* m_threads = nullptr;
    CSkinComboBox* m_resolution = nullptr;
    CSkinComboBox* m_quality = nullptr;
    CButtonST* m_annotations = nullptr;
    CButtonST* m_openFile = nullptr;
    CButtonST* m_ok = nullptr;
};
