/*
 * Shows conversion jobs as a one-level list of tall rows, each painted wholly by drawRow from the
 * model's cells, one cell per Column value. Column widths and the position of every icon, text
 * line and progress bar come from design constants at scale 1. These are scaled and placed against
 * the header's section positions, and the same zone rectangles drive painting, hit-testing and
 * tooltips. Mouse events keep a hover state and a press state, each a row and zone, which drawRow
 * reads to pick normal, hover or down images; resetPointerState clears them whenever the model's
 * rows change. A left press and release on the same zone emits the matching click signal.
 */
#include "gui/CSkinListCtrl.h"

#include "gui/CSkinHeaderCtrl.h"
#include "gui/SkinImages.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace
{

// Design geometry at scale 1, from the row's left and top edges.
constexpr int kRowHeight = 53;
// Indexed by Column; a 0 hides the column, and the FileName width is only a minimum that
// applyColumnWidths stretches.
constexpr int kColumnWidths[CSkinListCtrl::ColumnCount] = {290, 0, 0, 50, 55, 0, 134, 0, 0, 0};
constexpr int kRemoveLeft = 5;
constexpr int kRemoveSide = 15;
constexpr int kPdfLeft = 17;
constexpr int kPdfSide = 36;
constexpr int kFormatOffset = 60; // from the Status column's left edge
constexpr int kFormatSide = 36;
constexpr int kSearchOffset = 100;
constexpr int kSearchSide = 14;
constexpr int kTextLeft = 56;
constexpr int kNameWidth = 170;
constexpr int kNameAreaWidth = 200; // tooltip area
constexpr int kNameAreaHeight = 36;
constexpr int kLineTop = 8; // first line; the second is 20 below it
constexpr int kLineGap = 20;
constexpr int kLineHeight = 17;
constexpr int kStatusIconBack = 51; // left of the PageRange column
constexpr int kStatusIconSide = 14;
constexpr int kProgressOffset = 110; // right of the text's left edge
constexpr int kProgressWidth = 260;
constexpr int kProgressHeight = 11;
constexpr int kProgressDrop = 3; // below the second line's top

const QColor kBlack(0, 0, 0);
const QColor kGrey(128, 128, 128);
const QColor kProgressOutline(200, 200, 200);
const QColor kProgressTrack(182, 225, 254);
const QColor kProgressDone(153, 223, 152);

// Rows take their height from the list; cells are painted by drawRow.
class RowHeightDelegate : public QStyledItemDelegate
{
public:
    // The width of 1 is unused because drawRow paints the whole row; only the height matters, and
    // uniform row heights let the view take it from one row.
    explicit RowHeightDelegate(CSkinListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(1, m_list->rowHeight());
    }

private:
    CSkinListCtrl* m_list;
};

// The leading integer of a text, as C's atoi reads it: leading blanks, an optional sign,
// then digits; 0 when there are none.
long leadingInteger(const QString& text)
{
    int i = 0;
    while (i < text.size() && text[i].isSpace()) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    long value = 0;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        value = value * 10 + (text[i].unicode() - '0');
        // Stops reading once the value passes 1000000, so a long run of digits cannot overflow;
        // "99999999" returns 9999999.
        if (value > 1000000) {
            break;
        }
        ++i;
    }
    // For example " -42%" gives -42 and "abc" gives 0.
    return negative ? -value : value;
}

} // namespace

CSkinListCtrl::CSkinListCtrl(QWidget* parent) : QTreeView(parent)
{
    m_folder = QLatin1String(SkinImages::kListCtrl);
    m_header = new CSkinHeaderCtrl(this);
    setHeader(m_header);
    setHeaderHidden(true);
    setItemDelegate(new RowHeightDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::white);
    setPalette(colors);
}

CSkinListCtrl::~CSkinListCtrl() = default;

void CSkinListCtrl::setModel(QAbstractItemModel* model)
{
    // Dropping every connection from the old model keeps its row changes from resetting this
    // list's state.
    if (this->model() != nullptr) {
        disconnect(this->model(), nullptr, this, nullptr);
    }
    QTreeView::setModel(model);
    resetPointerState();
    if (model != nullptr) {
        // Rows move under a stale pointer state; start over when they do.
        connect(model, &QAbstractItemModel::rowsRemoved, this, &CSkinListCtrl::resetPointerState);
        connect(model, &QAbstractItemModel::rowsInserted, this, &CSkinListCtrl::resetPointerState);
        connect(model, &QAbstractItemModel::modelReset, this, &CSkinListCtrl::resetPointerState);
        connect(model, &QAbstractItemModel::layoutChanged, this, &CSkinListCtrl::resetPointerState);
    }
    // Column widths can only be applied once the model's columns exist.
    applyColumnWidths();
}

void CSkinListCtrl::setImageFolder(const QString& folder)
{
    m_folder = folder;
    viewport()->update();
}

void CSkinListCtrl::setAnimationFrame(int frame)
{
    // Wraps negative frames into range: with n frames, frame -1 becomes n - 1.
    m_frame = ((frame % SkinImages::kStatusFrameCount) + SkinImages::kStatusFrameCount) %
              SkinImages::kStatusFrameCount;
    if (model() == nullptr) {
        return;
    }
    // Only rows showing an animation frame change between frames, and only their status icon
    // rectangle is repainted.
    for (int row = 0; row < model()->rowCount(); ++row) {
        QString icon = statusIconName(cellText(row, Status), m_frame);
        if (icon.size() == 5) { // "1.png" to "6.png"
            viewport()->update(statusIconRect(row));
        }
    }
}

QString CSkinListCtrl::statusIconName(const QString& status, int frame)
{
    QString text = status.trimmed().toLower();
    // The checks run in this order, so a status containing both "success" and "failed" takes the
    // success icon; any status matching none counts as in progress and is animated.
    if (text.contains(QLatin1String("success"))) {
        return QLatin1String(SkinImages::kStatusSuccess);
    }
    if (text.contains(QLatin1String("failed"))) {
        return QLatin1String(SkinImages::kStatusFailure);
    }
    if (text.contains(QLatin1String("ready")) || text.contains(QLatin1String("cancel"))) {
        return QLatin1String(SkinImages::kStatusWaiting);
    }
    int n = SkinImages::kStatusFrameCount;
    // Frames map to 1-based file names: with 6 frames, frame 7 gives 7 % 6 + 1 and so "2.png".
    return QString::number(((frame % n) + n) % n + 1) + QLatin1String(".png");
}

QString CSkinListCtrl::infoText(const QString& pageCount, const QString& fileSize)
{
    // Only the trimmed text "1" is singular, but pageCount itself is inserted untrimmed; ("3",
    // "1.2 MB") gives "3 Pages, 1.2 MB".
    const QString pages = pageCount.trimmed() == QLatin1String("1") ? QStringLiteral(" Page, ")
                                                                    : QStringLiteral(" Pages, ");
    return pageCount + pages + fileSize;
}

QString CSkinListCtrl::zoneToolTip(Zone zone, bool removable)
{
    switch (zone) {
    case RemoveZone:
        return removable ? QStringLiteral("Remove from the list")
                         : QStringLiteral("Being converted: cannot be removed now");
    case PdfIconZone:
        return QStringLiteral("Open the PDF file");
    case FormatIconZone:
        return QStringLiteral("Open the converted file");
    case SearchIconZone:
        return QStringLiteral("Show the converted file in its folder");
    case NoZone:
        break;
    }
    return QString();
}

bool CSkinListCtrl::isRowRemovable(int row) const
{
    if (model() == nullptr || row < 0 || row >= model()->rowCount()) {
        return false;
    }
    const QVariant removable = model()->index(row, 0).data(RemovableRole);
    // A row without RemovableRole data counts as removable.
    return !removable.isValid() || removable.toBool();
}

int CSkinListCtrl::extraNameWidth() const
{
    // How far the stretched name column exceeds its design width; it widens the name text and the
    // progress bar, and it is never negative.
    return qMax(0, header()->sectionSize(FileName) - scaledX(kColumnWidths[FileName]));
}

QString CSkinListCtrl::cellText(int row, Column column) const
{
    if (model() == nullptr || row < 0 || row >= model()->rowCount() || column < 0 ||
        column >= model()->columnCount()) {
        return QString();
    }
    return model()->index(row, column).data(Qt::DisplayRole).toString();
}

int CSkinListCtrl::rowHeight() const
{
    return qMax(1, scaledY(kRowHeight));
}

QRect CSkinListCtrl::rowRect(int row) const
{
    if (model() == nullptr || row < 0 || row >= model()->rowCount()) {
        return QRect();
    }
    // The FileName cell supplies only the row's top and height.
    QRect cell = visualRect(model()->index(row, FileName));
    int left = -header()->offset();
    // The row spans the whole header, shifted left by the horizontal scroll offset, and reaches at
    // least the viewport's right edge.
    int width = qMax(viewport()->width() - left, header()->length());
    return QRect(left, cell.top(), width, cell.height());
}

QRect CSkinListCtrl::zoneRectIn(const QRect& row, Zone zone) const
{
    if (!row.isValid()) {
        return QRect();
    }
    // left is already in device pixels, while width and side are design sizes; the box is centred
    // vertically, so at scale 1 in a 53-pixel row the remove box is (5, 19, 15, 15) relative to
    // the row.
    auto centred = [&](int left, int width, int side) {
        int w = scaledX(width);
        int h = scaledY(side);
        return QRect(row.left() + left, row.top() + (row.height() - h) / 2, w, h);
    };
    // The format and search icons move with the Status column, so they follow any change in column
    // widths.
    int statusLeft = header()->sectionPosition(Status);
    switch (zone) {
    case RemoveZone:
        return centred(scaledX(kRemoveLeft), kRemoveSide, kRemoveSide);
    case PdfIconZone:
        return centred(scaledX(kPdfLeft), kPdfSide, kPdfSide);
    case FormatIconZone:
        return centred(statusLeft + scaledX(kFormatOffset), kFormatSide, kFormatSide);
    case SearchIconZone:
        return centred(statusLeft + scaledX(kSearchOffset), kSearchSide, kSearchSide);
    case NoZone:
        break;
    }
    return QRect();
}

QRect CSkinListCtrl::zoneRect(int row, Zone zone) const
{
    return zoneRectIn(rowRect(row), zone);
}

QRect CSkinListCtrl::statusIconRect(int row) const
{
    QRect r = rowRect(row);
    if (!r.isValid()) {
        return QRect();
    }
    int left = r.left() + header()->sectionPosition(PageRange) - scaledX(kStatusIconBack);
    int side = scaledY(kStatusIconSide);
    int top = r.top() + scaledY(kLineTop) + (scaledY(kLineHeight) - side) / 2;
    return QRect(left, top, scaledX(kStatusIconSide), side);
}

QRect CSkinListCtrl::nameAreaRect(int row) const
{
    QRect r = rowRect(row);
    if (!r.isValid()) {
        return QRect();
    }
    int height = scaledY(kNameAreaHeight);
    return QRect(r.left() + scaledX(kTextLeft), r.top() + (r.height() - height) / 2,
                 scaledX(kNameAreaWidth), height);
}

CSkinListCtrl::Zone CSkinListCtrl::zoneAt(const QPoint& position, int* row) const
{
    QModelIndex index = indexAt(position);
    int found = index.isValid() ? index.row() : -1;
    if (row != nullptr) {
        *row = -1;
    }
    if (found < 0) {
        return NoZone;
    }
    QRect r = rowRect(found);
    // Zones are tried in this order and the first rectangle containing the point wins; *row stays
    // -1 unless a zone is hit.
    for (Zone zone : {RemoveZone, PdfIconZone, FormatIconZone, SearchIconZone}) {
        if (zoneRectIn(r, zone).contains(position)) {
            if (row != nullptr) {
                *row = found;
            }
            return zone;
        }
    }
    return NoZone;
}

QString CSkinListCtrl::imagePath(const QString& relative) const
{
    // The folder is prefixed as it is, with no separator added.
    return m_folder + relative;
}

void CSkinListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    const int row = index.row();
    // Same extent as rowRect, so painted icons and hit zones line up.
    const QRect r(-header()->offset(), option.rect.top(),
                  qMax(viewport()->width() + header()->offset(), header()->length()),
                  option.rect.height());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // 1. Background.
    bool selected =
        selectionModel() != nullptr && selectionModel()->isRowSelected(row, QModelIndex());
    // Selection takes precedence over hover for the background.
    if (selected) {
        drawImage(*painter, QRectF(r), QLatin1String(SkinImages::kListRowSelected));
    } else if (row == m_hoverRow) {
        drawImage(*painter, QRectF(r), QLatin1String(SkinImages::kListRowHover));
    }

    // The state of an icon: down while pressed on it, hover while the pointer is over it.
    auto iconState = [&](Zone zone) -> const char* {
        // Down is shown only while the pointer is still over the pressed zone, so sliding off
        // drops it.
        if (row == m_pressRow && zone == m_pressZone && row == m_hoverRow && zone == m_hoverZone) {
            return SkinImages::kDown;
        }
        if (row == m_hoverRow && zone == m_hoverZone) {
            return SkinImages::kHover;
        }
        return SkinImages::kNormal;
    };
    // Strips the SkinImages::kListCtrl prefix from a full image folder and puts m_folder in its
    // place, so setImageFolder relocates every icon.
    auto folderOf = [&](const char* full) {
        // The list's folder may be moved; the sub-folders keep their names.
        return imagePath(QString::fromLatin1(full).mid(int(qstrlen(SkinImages::kListCtrl))));
    };

    // 2. Name column.
    drawImage(*painter, QRectF(zoneRectIn(r, RemoveZone)),
              folderOf(SkinImages::kListRemove) + QLatin1String(isRowRemovable(row)
                                                                    ? iconState(RemoveZone)
                                                                    : SkinImages::kDisabled));
    drawImage(*painter, QRectF(zoneRectIn(r, PdfIconZone)),
              folderOf(SkinImages::kListPdf) + QLatin1String(iconState(PdfIconZone)));

    const int textLeft = r.left() + scaledX(kTextLeft);
    // Lines are at least as tall as the font, so text is not clipped at small scales.
    const int lineHeight = qMax(scaledY(kLineHeight), fontMetrics().height());
    // The name text keeps its design width plus whatever the stretched column adds.
    const int nameWidth = scaledX(kNameWidth) + extraNameWidth();
    const QRect firstLine(textLeft, r.top() + scaledY(kLineTop), nameWidth, lineHeight);
    const QRect secondLine = firstLine.translated(0, scaledY(kLineGap));
    const QFontMetrics metrics = fontMetrics();
    auto drawLine = [&](const QRect& box, const QString& text, const QColor& color,
                        Qt::Alignment alignment = Qt::AlignLeft) {
        // Boxes squeezed to no width draw nothing.
        if (box.width() <= 0) {
            return;
        }
        painter->setPen(color);
        painter->drawText(box, alignment | Qt::AlignVCenter | Qt::TextSingleLine,
                          metrics.elidedText(text, Qt::ElideRight, box.width()));
    };
    painter->setFont(font());
    drawLine(firstLine, cellText(row, FileName), kBlack);
    QString info = infoText(cellText(row, PageCount), cellText(row, FileSize));
    QRect infoBox = secondLine;
    // With a bar, the information text stops 4 scaled pixels before the bar's left edge.
    infoBox.setWidth(scaledX(kProgressOffset) - scaledX(4));
    QString indicator = cellText(row, Indicator);
    // Only an Indicator ending in '%' counts as progress: "45%" gives 45, while "Done" or "0%"
    // give no bar.
    long percent = indicator.endsWith(QLatin1Char('%')) ? leadingInteger(indicator) : 0;
    if (percent < 1) {
        // Without a bar the information line may use the whole name width.
        infoBox.setWidth(nameWidth);
    }
    drawLine(infoBox, info, kGrey);
    if (percent >= 1) {
        QRectF bar(textLeft + scaledX(kProgressOffset), secondLine.top() + scaledY(kProgressDrop),
                   scaledX(kProgressWidth) + extraNameWidth(), scaledY(kProgressHeight));
        // The half-pixel inset puts the 1-pixel outline on whole pixels.
        bar.adjust(0.5, 0.5, -0.5, -0.5);
        // Corners round to at most half the bar height, which gives a pill shape on thin bars.
        qreal radius = qMin(bar.height() / 2, 4.0 * scaleY());
        QPainterPath track;
        track.addRoundedRect(bar, radius, radius);
        painter->setPen(QPen(kProgressOutline, 1.0));
        painter->setBrush(kProgressTrack);
        painter->drawPath(track);
        // Percent is capped at 100: at 50% on a 259-pixel bar the fill is 129.5 pixels wide.
        qreal doneWidth = bar.width() * qMin<long>(percent, 100) / 100.0;
        painter->save();
        // Clipping to the rounded track keeps the square fill inside the corners; the outline is
        // stroked again afterwards so the fill does not cover it.
        painter->setClipPath(track);
        painter->fillRect(QRectF(bar.left(), bar.top(), doneWidth, bar.height()), kProgressDone);
        painter->restore();
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(track);
    }

    // 3. Page-range column: the status icon, then the range text up to the column's end.
    const QRect statusIcon = statusIconRect(row);
    drawImage(*painter, QRectF(statusIcon),
              folderOf(SkinImages::kListStatus) + statusIconName(cellText(row, Status), m_frame));
    const int rangeRight = r.left() + header()->sectionPosition(Indicator);
    // The range text starts 5 scaled pixels after the status icon and ends 4 before the Indicator
    // column.
    QRect rangeBox(statusIcon.right() + 1 + scaledX(5), firstLine.top(), 0, lineHeight);
    rangeBox.setRight(rangeRight - scaledX(4));
    drawLine(rangeBox, cellText(row, PageRange), kGrey);

    // 4. Indicator and status columns, then the format and search icons.
    const int indicatorLeft = r.left() + header()->sectionPosition(Indicator);
    const int statusLeft = r.left() + header()->sectionPosition(Status);
    QRect indicatorBox(indicatorLeft + scaledX(4), firstLine.top(),
                       statusLeft - indicatorLeft - scaledX(8), lineHeight);
    drawLine(indicatorBox, indicator, kGrey);
    const QRect formatIcon = zoneRectIn(r, FormatIconZone);
    QRect statusBox(statusLeft + scaledX(2), firstLine.top(), 0, lineHeight);
    // The status text stops 3 scaled pixels before the format icon, which sits inside the Status
    // column.
    statusBox.setRight(formatIcon.left() - scaledX(3));
    drawLine(statusBox, cellText(row, Status), kGrey);

    QString format = cellText(row, Format).trimmed().toLower();
    // Any format other than "xlsx", empty included, shows the csv icon.
    const char* formatFolder =
        format == QLatin1String("xlsx") ? SkinImages::kListXlsx : SkinImages::kListCsv;
    drawImage(*painter, QRectF(formatIcon),
              folderOf(formatFolder) + QLatin1String(iconState(FormatIconZone)));
    // The search icon is disabled while the row has no FileDes text.
    bool hasOutput = !cellText(row, FileDes).isEmpty();
    drawImage(*painter, QRectF(zoneRectIn(r, SearchIconZone)),
              folderOf(SkinImages::kListSearch) +
                  QLatin1String(hasOutput ? iconState(SearchIconZone) : SkinImages::kDisabled));
    painter->restore();
}

void CSkinListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    QPoint position = event->position().toPoint();
    int row = -1;
    // zoneAt leaves row at -1 when the pointer is off every zone, so the row is looked up again to
    // keep the row's hover background.
    Zone zone = zoneAt(position, &row);
    if (zone == NoZone) {
        QModelIndex index = indexAt(position);
        row = index.isValid() ? index.row() : -1;
    }
    setHover(row, zone);
    QTreeView::mouseMoveEvent(event);
}

void CSkinListCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        int row = -1;
        // A press outside every zone clears the press state, so no icon is drawn down.
        m_pressZone = zoneAt(event->position().toPoint(), &row);
        m_pressRow = m_pressZone == NoZone ? -1 : row;
        // A press comes with the pointer over the zone, even without a move before it.
        if (m_pressZone != NoZone) {
            setHover(row, m_pressZone);
        }
        viewport()->update();
    }
    // The base class still runs, so the press also selects the row.
    QTreeView::mousePressEvent(event);
}

void CSkinListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    Zone pressed = m_pressZone;
    int pressedRow = m_pressRow;
    // Press state is cleared before any signal goes out, which keeps the list consistent if the
    // receiver changes the model.
    m_pressZone = NoZone;
    m_pressRow = -1;
    viewport()->update();
    if (pressed == NoZone) {
        return;
    }
    int row = -1;
    Zone zone = zoneAt(event->position().toPoint(), &row);
    // Only a release on the zone that was pressed acts: sliding off cancels, as with any
    // button.
    if (zone != pressed || row != pressedRow) {
        return;
    }
    // The receiver may remove the row at once: nothing of this list is used after emitting.
    switch (zone) {
    case RemoveZone:
        // Removability is checked again at release, since the row may have become busy while the
        // button was held.
        if (isRowRemovable(row)) {
            emit removeButtonClicked(row);
        }
        break;
    case PdfIconZone:
        emit pdfIconClicked(row);
        break;
    case FormatIconZone:
        emit formatIconClicked(row);
        break;
    case SearchIconZone:
        emit searchIconClicked(row);
        break;
    case NoZone:
        break;
    }
}

void CSkinListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click on an icon is two clicks on it, not an edit or expand request.
    if (zoneAt(event->position().toPoint()) != NoZone) {
        // Treating the second press as a new press lets its release emit a second click.
        mousePressEvent(event);
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

bool CSkinListCtrl::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave) {
        // Leaving the viewport clears hover, so no row or icon stays highlighted.
        setHover(-1, NoZone);
    } else if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        int row = -1;
        const Zone zone = zoneAt(help->pos(), &row);
        QModelIndex index = indexAt(help->pos());
        QString text;
        QRect area;
        if (zone != NoZone) {
            // Icon zones take precedence; the tooltip area is the zone, so the tip hides once the
            // pointer leaves it.
            text = zoneToolTip(zone, isRowRemovable(row));
            area = zoneRect(row, zone);
        } else if (index.isValid()) {
            // Elsewhere in a row, the tip comes from column 0's ToolTipRole and stays while the
            // pointer is within the row.
            text = model()->index(index.row(), 0).data(Qt::ToolTipRole).toString();
            area = rowRect(index.row());
        }
        if (!text.isEmpty()) {
            QToolTip::showText(help->globalPos(), text, viewport(), area);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        // The tooltip event is handled here in full, so the base view does not show its own item
        // tips.
        return true;
    }
    return QTreeView::viewportEvent(event);
}

void CSkinListCtrl::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    // Recomputed on every resize, because the name column fills the width left by the others.
    applyColumnWidths();
}

void CSkinListCtrl::scaleChanged()
{
    // The header gets the same factors, so its own sizes match the rows.
    m_header->setScale(scaleX(), scaleY());
    applyColumnWidths();
    // Uniform row heights are cached, so the rows are laid out again with the new height.
    doItemsLayout();
    viewport()->update();
}

void CSkinListCtrl::applyColumnWidths()
{
    if (model() == nullptr) {
        return;
    }
    // A zero minimum lets sections be resized below the style's default minimum width.
    header()->setMinimumSectionSize(0);
    for (int column = 0; column < ColumnCount && column < model()->columnCount(); ++column) {
        // A zero design width hides the column; columns beyond what the model has are left alone.
        bool hidden = kColumnWidths[column] == 0;
        setColumnHidden(column, hidden);
        if (!hidden) {
            header()->resizeSection(column, scaledX(kColumnWidths[column]));
        }
    }
    // The name column takes what is left of the list's width.
    int others = 0;
    // Only columns after FileName are summed, and hidden ones count as 0.
    for (int column = FileName + 1; column < ColumnCount && column < model()->columnCount();
         ++column) {
        others += isColumnHidden(column) ? 0 : header()->sectionSize(column);
    }
    // The name column never drops below its scaled design width: at scale 1, if the other columns
    // add up to 239, an 800-pixel viewport gives 561 and a 400-pixel one keeps 290.
    const int nameWidth = qMax(scaledX(kColumnWidths[FileName]), viewport()->width() - others);
    if (header()->sectionSize(FileName) != nameWidth) {
        header()->resizeSection(FileName, nameWidth);
        viewport()->update();
    }
}

void CSkinListCtrl::setHover(int row, Zone zone)
{
    // An unchanged state returns early, so pointer moves within one zone cause no repaint.
    if (row == m_hoverRow && zone == m_hoverZone) {
        return;
    }
    m_hoverRow = row;
    m_hoverZone = zone;
    viewport()->update();
}

void CSkinListCtrl::resetPointerState()
{
    m_hoverRow = -1;
    m_hoverZone = NoZone;
    m_pressRow = -1;
    m_pressZone = NoZone;
    viewport()->update();
}
