/*
 * Presents a FileQueue to Qt item views as a flat table, with one row per queued item, one column
 * per CSkinListCtrl column and no child rows. The model keeps only a const reference to the queue
 * and never changes it. After the queue changes, its owner must call rowChanged for an edited row,
 * or reset after rows were added or removed, so that views read the texts again.
 */
#include "gui/QueueTableModel.h"

#include "app/FileQueue.h"
#include "gui/CSkinListCtrl.h"

QueueTableModel::QueueTableModel(const FileQueue& queue, QObject* parent)
    : QAbstractTableModel(parent), m_queue(queue)
{}

QueueTableModel::~QueueTableModel() = default;

int QueueTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_queue.count();
}

int QueueTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : CSkinListCtrl::ColumnCount;
}

QVariant QueueTableModel::data(const QModelIndex& index, int role) const
{
    // A view may still hold an index for a row the queue has already dropped before reset runs;
    // such rows get no data.
    if (!index.isValid() || index.row() >= m_queue.count()) {
        return {};
    }
    const QueueItem& item = m_queue.itemAt(index.row());
    if (role == Qt::ToolTipRole) {
        QString tip = QString::fromStdString(item.fileName);
        const std::string failure = m_queue.failureOfItem(item.id);
        // Only a failed item gets the "Failed: " prefix, e.g. "long.pdf\nFailed: Conversion has
        // been canceled."; any other failure text goes on its own line.
        if (!failure.empty() && item.status == QueueItem::kStatusFailed) {
            tip += QStringLiteral("\nFailed: ") + QString::fromStdString(failure);
        } else if (!failure.empty()) {
            tip += QStringLiteral("\n") + QString::fromStdString(failure);
        }
        return tip;
    }
    if (role == CSkinListCtrl::RemovableRole) {
        return m_queue.canRemove(index.row());
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    const std::string* text = nullptr;
    switch (static_cast<CSkinListCtrl::Column>(index.column())) {
    case CSkinListCtrl::FileName:
        text = &item.fileName;
        break;
    case CSkinListCtrl::FileSize:
        text = &item.fileSize;
        break;
    case CSkinListCtrl::PageCount:
        text = &item.pageCount;
        break;
    case CSkinListCtrl::PageRange:
        text = &item.pageRange;
        break;
    case CSkinListCtrl::Indicator:
        text = &item.indicator;
        break;
    case CSkinListCtrl::Format:
        text = &item.format;
        break;
    case CSkinListCtrl::Status:
        text = &item.status;
        break;
    case CSkinListCtrl::FileSrc:
        text = &item.fileSrc;
        break;
    case CSkinListCtrl::FileDes:
        text = &item.fileDes;
        break;
    case CSkinListCtrl::PDFPassword:
    case CSkinListCtrl::ColumnCount:
        return QString();
    }
    return text ? QString::fromStdString(*text) : QString();
}

QVariant QueueTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char* const titles[CSkinListCtrl::ColumnCount] = {
        "File Name", "Size",   "Pages",  "Page Range", "Progress",
        "Format",    "Status", "Source", "Output",     "Password"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= CSkinListCtrl::ColumnCount) {
        return {};
    }
    return QString::fromLatin1(titles[section]);
}

void QueueTableModel::rowChanged(int row)
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    // Covers the row from its first column to its last, so every cell is read again.
    emit dataChanged(index(row, 0), index(row, CSkinListCtrl::ColumnCount - 1));
}

void QueueTableModel::reset()
{
    // Nothing happens between the two calls: the queue has already changed, and the pair only
    // makes views drop their rows and ask again.
    beginResetModel();
    endResetModel();
}
