/*
 * Draws the horizontal header of the skinned list. Each section is flat grey, with a bottom rule,
 * a short divider and elided grey title text taken from the model's header data. All sizes are
 * scaled by the shared skin factors.
 */
#include "gui/CSkinHeaderCtrl.h"

#include <QPainter>

CSkinHeaderCtrl::CSkinHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

CSkinHeaderCtrl::~CSkinHeaderCtrl() = default;

QSize CSkinHeaderCtrl::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // At least 24 scaled pixels, and taller when the font plus 8 pixels of padding needs it.
    size.setHeight(qMax(scaledY(24), fontMetrics().height() + scaledY(8)));
    return size;
}

void CSkinHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid()) {
        return;
    }
    painter->save();
    painter->fillRect(rect, QColor(247, 248, 250));
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), QColor(227, 230, 234));
    // The divider covers the middle half of the section's right edge.
    painter->fillRect(QRect(rect.right(), rect.top() + rect.height() / 4, 1, rect.height() / 2),
                      QColor(227, 230, 234));
    QString title;
    if (model() != nullptr) {
        title = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    }
    QRect textRect = rect.adjusted(scaledX(8), 0, -scaledX(4), 0);
    painter->setPen(QColor(128, 128, 128));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      fontMetrics().elidedText(title, Qt::ElideRight, textRect.width()));
    painter->restore();
}

void CSkinHeaderCtrl::scaleChanged()
{
    // updateGeometry makes the owning view ask sizeHint again for the new height.
    updateGeometry();
    viewport()->update();
}
