// QueueTableModel: the file queue as the file list shows it, one row per item, one column
// per item field in the list's column order (CSkinListCtrl::Column).
//
// The model reads the queue; it never changes it. The owner tells it when the queue changed
// (rowChanged, reset). The password column always reads empty: passwords are never shown.
#pragma once

#include <QAbstractTableModel>

class FileQueue;

class QueueTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // `queue` must outlive the model.
    explicit QueueTableModel(const FileQueue& queue, QObject* parent = nullptr);
    ~QueueTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // The field's text for Qt::DisplayRole; as tooltip the file name, with the reason on a
    // line of its own ("Failed: ...") when the item's last job failed; for
    // CSkinListCtrl::RemovableRole whether the queue would remove the item now.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The texts of the item at `row` changed.
    void rowChanged(int row);
    // Items were added or removed.
    void reset();

private:
    const FileQueue& m_queue;
};
