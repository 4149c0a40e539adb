/*
 * Draws the drop-down list of a skinned combo box. The list view hands every entry to a private
 * delegate, which paints a highlight image, an optional icon and elided text. The delegate reads
 * its geometry and highlight image back from the list box, whose scaledX and itemHeight turn
 * design pixels into device pixels. After a scale change, scaleChanged must lay the items out
 * again so the cached uniform sizes are measured anew.
 */
#include "gui/CSkinComboBox_ListBox.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace
{

// Paints one entry of the list; the list's geometry comes from the list box.
class EntryDelegate : public QStyledItemDelegate
{
public:
    explicit EntryDelegate(CSkinComboBox_ListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        // Hover counts as well as selection; the constructor enables mouse tracking so that the
        // view reports State_MouseOver.
        bool active = option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
        if (active) {
            CSkinControl::drawImage(*painter, QRectF(r), m_list->selectedItemImage());
        }
        int x = r.left() + m_list->scaledX(6);
        QString icon = index.data(CSkinComboBox_ListBox::IconPathRole).toString();
        if (!icon.isEmpty()) {
            int side = qMin(m_list->scaledX(14), r.height());
            // The icon is a square no taller than the row and centred vertically; at scale 1 with
            // the row at x 0 it spans 6 to 19, and the text then starts at 26.
            QRect box(x, r.top() + (r.height() - side) / 2, side, side);
            CSkinControl::drawImage(*painter, QRectF(box), icon);
            x = box.right() + 1 + m_list->scaledX(6);
        }
        bool enabled =
            (option.state & QStyle::State_Enabled) && (index.flags() & Qt::ItemIsEnabled);
        painter->save();
        painter->setFont(option.font);
        painter->setPen(enabled ? QColor(31, 35, 41) : QColor(167, 173, 182));
        QRect textRect(x, r.top(), r.right() - x - m_list->scaledX(4), r.height());
        QString text = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                     Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        int width = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
        // Room for the 6-pixel margin, the 14-pixel icon, the 6-pixel gap and 8 more pixels is
        // reserved even for entries without an icon.
        width += m_list->scaledX(6 + 14 + 6 + 8);
        return QSize(width, m_list->itemHeight());
    }

private:
    CSkinComboBox_ListBox* m_list;
};

} // namespace

CSkinComboBox_ListBox::CSkinComboBox_ListBox(QWidget* parent) : QListView(parent)
{
    setItemDelegate(new EntryDelegate(this));
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    QFont entryFont = font();
    entryFont.setFamilies({QStringLiteral("Microsoft YaHei"), entryFont.family()});
    setFont(entryFont);
    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::white);
    setPalette(colors);
}

CSkinComboBox_ListBox::~CSkinComboBox_ListBox() = default;

void CSkinComboBox_ListBox::setSelectedItemImage(const QString& imagePath)
{
    m_selectedImage = imagePath;
    viewport()->update();
}

int CSkinComboBox_ListBox::itemHeight() const
{
    return qMax(1, scaledX(17));
}

void CSkinComboBox_ListBox::scaleChanged()
{
    // Uniform sizes are cached; a new scale must measure the entries again.
    doItemsLayout();
    viewport()->update();
}
