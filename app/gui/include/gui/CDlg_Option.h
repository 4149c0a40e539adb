// CDlg_Option: the option panel at the right of the main window: the preview of the
// selected file with its name and information line, the output format with "Apply to All"
// and the Excel settings button, the page range of the selected file, and the output
// folder with "Browse" and "Reveal".
//
// The panel edits the file queue's items (page range, format) and the profile values
// "outputFormat", "applyToAll" and "outputDir"; it keeps no copy of an item. A page range
// the document cannot have is refused when the edit is left: the user is told why, and the
// row and the panel go back to "All Pages" together. Its slots are
// what the controls do, so tests call them as a click would.
//
// The preview of page 1 is drawn by PagePreview on a worker thread and shown when it
// arrives; the placeholder eye image shows until then, and whenever no preview exists.
#pragma once

#include "app/ProfileStore.h"
#include "app/QueueItem.h"

#include <QImage>
#include <QWidget>

class CButtonST;
class CSkinComboBox;
class FileChooser;
class FileQueue;
class QLabel;
class QLineEdit;
class UserInterface;

class CDlg_Option : public QWidget
{
    Q_OBJECT

public:
    // Design width at scale 1 (the panel's height follows the window).
    static constexpr int kDesignWidth = 236;

    // `queue`, `ui` and `chooser` must outlive the panel. The output folder edit starts with
    // the stored "outputDir", or `defaultOutputFolder` when none is stored.
    CDlg_Option(FileQueue& queue, UserInterface& ui, FileChooser& chooser, ProfileStore profile,
                const QString& defaultOutputFolder, qreal scaleX, qreal scaleY,
                QWidget* parent = nullptr);
    ~CDlg_Option() override;

    CSkinComboBox* formatBox() const { return m_format; }
    CButtonST* applyToAllBox() const { return m_applyToAll; }
    QLabel* applyToAllLabel() const { return m_applyLabel; }
    CButtonST* settingsButton() const { return m_settings; }
    CButtonST* allPagesRadio() const { return m_allPages; }
    QLabel* allPagesLabel() const { return m_allLabel; }
    CButtonST* customRadio() const { return m_custom; }
    QLabel* customLabel() const { return m_customLabel; }
    QLineEdit* rangeEdit() const { return m_range; }
    QLineEdit* folderEdit() const { return m_folder; }
    CButtonST* browseButton() const { return m_browse; }
    CButtonST* revealButton() const { return m_reveal; }

    // The output folder as typed (a run takes it trimmed, with "~" for the home folder).
    QString outputFolder() const;
    // Keeps the folder as typed in the profile ("outputDir"), for the next start; nothing
    // for an empty edit. Done when the edit is left, when a run starts and on closing.
    void storeOutputFolder();
    // The format value shown in the selector: "xlsx" or "csv".
    QString shownFormat() const;
    // What the panel shows of the selected file.
    QString fileNameText() const { return m_fileName; }
    QString infoText() const { return m_info; }
    bool hasItem() const { return m_hasItem; }
    // The preview of the shown file (null while none has arrived) and where it is drawn.
    QImage previewImage() const { return m_preview; }
    QRect previewRect() const;
    // The frame of the preview and the area inside it that the page fills.
    QRect previewFrame() const;
    QRect previewArea() const;

    // Enables or disables the format selector, "Apply to All", the range radio buttons with
    // their labels and the range edit (the queue controls of the panel).
    void setQueueControlsEnabled(bool enabled);
    // Shows the item at `row`: name, information line, page range, format and preview.
    void showItem(int row);
    // Shows no item: texts cleared, preview dropped.
    void clearItem();
    // The custom page-range text goes back to "All Pages".
    void resetRangeText();

public slots:
    // The format selector's entry `index` was chosen.
    void chooseFormat(int index);
    // "Apply to All" (box or label) was clicked: the box has its new state.
    void applyToAllClicked();
    // "All Pages" or "Custom:" (radio or label) was clicked.
    void chooseAllPages();
    void chooseCustom();
    // The range edit got the focus, its text was changed, it lost the focus.
    void rangeEditFocused();
    void rangeEditChanged(const QString& text);
    void rangeEditLeft();
    // "Browse" and "Reveal".
    void browse();
    void reveal();

signals:
    // The small settings button was clicked: the window opens the Excel settings.
    void excelSettingsClicked();
    // A preview arrived and is shown (or the placeholder, when drawing failed).
    void previewUpdated();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect scaled(int x, int y, int width, int height) const;
    void requestPreview(const std::string& path, const std::string& password);
    void setRangeTextQuietly(const QString& text);

    FileQueue& m_queue;
    UserInterface& m_ui;
    FileChooser& m_chooser;
    ProfileStore m_profile;
    qreal m_scaleX;
    qreal m_scaleY;

    CSkinComboBox* m_format = nullptr;
    CButtonST* m_applyToAll = nullptr;
    QLabel* m_applyLabel = nullptr;
    CButtonST* m_settings = nullptr;
    CButtonST* m_allPages = nullptr;
    QLabel* m_allLabel = nullptr;
    CButtonST* m_custom = nullptr;
    QLabel* m_customLabel = nullptr;
    QLineEdit* m_range = nullptr;
    QLineEdit* m_folder = nullptr;
    CButtonST* m_browse = nullptr;
    CButtonST* m_reveal = nullptr;

    QString m_fileName;
    QString m_info;
    bool m_hasItem = false;
    QImage m_preview;
    int m_previewGeneration = 0;
    // The item whose range the edit holds, taken when the edit got the focus.
    QueueItemId m_rangeItem = 0;
    bool m_checkingRange = false;
    bool m_settingRange = false;
};
