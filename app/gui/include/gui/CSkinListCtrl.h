// CSkinListCtrl: the file list of the main window, one row per queued file.
//
// The list shows any model with the ten columns of a queue item, in the order of Column,
// each cell holding its text (Qt::DisplayRole). Rows are 53 design pixels high (scale y);
// the visible columns are FileName 290, PageRange 50, Indicator 55 and Status 134 (scale x);
// the others are hidden. No scroll bars of its own, one selected row, full-row selection.
//
// Each row is painted in one piece (design pixels from the row's left and top edges):
//
//   5   17      56                          PR-51       PR      I      S       S+60   S+100
//   (x) [PDF]   file name (at most 170)     (o)  range text    45%    status  [XLSX]  (Q)
//               12 Pages, 2.4 MB   [=====progress, 260 x 11, from 166=====]
//
// where PR is the left edge of the PageRange column and S that of the Status column (the
// width of the first six columns). The background is the selected-row image for the
// selected row and the hover image for the row under the pointer. The remove button (15 x
// 15), the PDF icon and the format icon (36 x 36) show their hover image while the pointer
// is over them and their down image while the left button is held on them; the search icon
// (14 x 14) does so only while the row's FileDes is not empty, and shows its disabled image
// while it is empty. The remove button shows its disabled image, and does nothing, while the
// model's RemovableRole of the row reads false (the row being converted). The progress bar
// shows when Indicator ends with "%" and reads as 1 or more. The status icon (14 x 14)
// follows the row's Status (statusIconName()).
//
// Tooltips: each icon says what it does; anywhere else on a row the model's Qt::ToolTipRole
// of the row shows (the file name, and why it failed).
//
// The file-name column takes the width the list has beyond the design widths: the name and
// the progress bar grow with it.
//
// Releasing the left button on the icon zone where it was pressed emits one of the
// *Clicked signals with the row; the zones are tested in the order remove button, PDF icon,
// format icon, search icon. Selection follows Qt's item views (press selects the row).
#pragma once

#include "gui/CSkinControl.h"

#include <QTreeView>

class CSkinHeaderCtrl;

class CSkinListCtrl : public QTreeView, public CSkinControl
{
    Q_OBJECT

public:
    // The columns of a queue item, in order.
    enum Column
    {
        FileName,
        FileSize,
        PageCount,
        PageRange,
        Indicator,
        Format,
        Status,
        FileSrc,
        FileDes,
        PDFPassword,
        ColumnCount
    };
    Q_ENUM(Column)

    // The click zones of a row.
    enum Zone
    {
        NoZone,
        RemoveZone,
        PdfIconZone,
        FormatIconZone,
        SearchIconZone
    };
    Q_ENUM(Zone)

    // Model role (of column 0) telling whether the row's remove button acts; rows without
    // it are removable.
    static constexpr int RemovableRole = Qt::UserRole + 1;

    explicit CSkinListCtrl(QWidget* parent = nullptr);
    ~CSkinListCtrl() override;

    // Shows `model`, which must have ColumnCount columns; the list does not own it.
    void setModel(QAbstractItemModel* model) override;

    // The folder of the list's images ("Resources.bundle/Images/ListCtrl/" by default).
    void setImageFolder(const QString& folder);
    QString imageFolder() const { return m_folder; }

    // The frame of the status animation shown by converting rows (0 to 5; taken modulo 6).
    // Repaints the status icons of the rows that show it.
    void setAnimationFrame(int frame);
    int animationFrame() const { return m_frame; }

    // The file name of the status icon for a Status text: "success.png" when the trimmed,
    // lower-cased text contains "success", else "failure.png" when it contains "failed",
    // else "waiting.png" when it contains "ready" or "cancel", else "1.png" to "6.png" for
    // animation frames 0 to 5.
    static QString statusIconName(const QString& status, int frame);
    // The information line of a row: "1 Page, 2.0 KB", "12 Pages, 2.4 MB".
    static QString infoText(const QString& pageCount, const QString& fileSize);
    // What the tooltip of a zone says.
    static QString zoneToolTip(Zone zone, bool removable = true);
    // Whether the row's remove button acts (RemovableRole).
    bool isRowRemovable(int row) const;

    // The text of one cell; empty when out of range.
    QString cellText(int row, Column column) const;

    // The zone under a viewport position, and its row (-1 with NoZone when on no row).
    Zone zoneAt(const QPoint& position, int* row = nullptr) const;
    // A zone's rectangle in viewport coordinates; empty for NoZone or a row out of range.
    QRect zoneRect(int row, Zone zone) const;
    // The status icon's rectangle in viewport coordinates.
    QRect statusIconRect(int row) const;
    // The file-name area (tooltip) in viewport coordinates.
    QRect nameAreaRect(int row) const;

    int hoverRow() const { return m_hoverRow; }
    Zone hoverZone() const { return m_hoverZone; }
    Zone pressedZone() const { return m_pressZone; }
    int rowHeight() const;

    CSkinHeaderCtrl* skinHeader() const { return m_header; }

signals:
    void removeButtonClicked(int row);
    void pdfIconClicked(int row);
    void formatIconClicked(int row);
    void searchIconClicked(int row);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scaleChanged() override;

private:
    void applyColumnWidths();
    void setHover(int row, Zone zone);
    void resetPointerState();
    QRect rowRect(int row) const;
    QRect zoneRectIn(const QRect& row, Zone zone) const;
    // Pixels the name column has beyond its design width.
    int extraNameWidth() const;
    QString imagePath(const QString& relative) const;

    CSkinHeaderCtrl* m_header = nullptr;
    QString m_folder;
    int m_frame = 0;
    int m_hoverRow = -1;
    Zone m_hoverZone = NoZone;
    int m_pressRow = -1;
    Zone m_pressZone = NoZone;
};
