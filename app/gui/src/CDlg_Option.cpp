/*
 * Builds the side panel that edits the selected queue row: output format, an apply-to-all tick,
 * page range and output folder, under a preview of the row's first page with its name and info.
 * The controls write into FileQueue for the selected row, or for every row, and into ProfileStore
 * for choices kept between runs; showItem and clearItem go the other way, loading a row into the
 * panel. Focus events on the range edit, caught in eventFilter, pin the item being edited in
 * m_rangeItem and check its range when the focus leaves. Previews render on the global thread
 * pool, and m_previewGeneration lets only the newest request's picture be shown.
 */
#include "gui/CDlg_Option.h"

#include "WindowWidgets_private.h"
#include "app/FileQueue.h"
#include "app/PagePreview.h"
#include "app/PageRange.h"
#include "app/UserInterface.h"
#include "gui/CSkinComboBox.h"
#include "gui/CSkinListCtrl.h"
#include "gui/FileChooser.h"
#include "gui/WindowResources.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>

#include <cstdio>

using namespace WindowWidgets;

namespace
{
// Colours of the preview frame; its fill depends on whether an item is shown.
const QColor kFrameLine(200, 200, 200);
const QColor kFrameFill(245, 245, 245);
const QColor kFrameEmpty(227, 227, 227);

} // namespace

namespace
{
// The selector's entry of an output format: xlsx, csv, txt; anything else shows as xlsx.
int formatIndex(const std::string& format)
{
    // The indexes follow the order in which the constructor adds the three entries, so both must
    // change together.
    if (format == QueueItem::kFormatCsv) {
        return 1;
    }
    return format == QueueItem::kFormatText ? 2 : 0;
}
} // namespace

// Every position below is in design units and goes through scaled(); the profile is moved into its
// member.
CDlg_Option::CDlg_Option(FileQueue& queue, UserInterface& ui, FileChooser& chooser,
                         ProfileStore profile, const QString& defaultOutputFolder, qreal scaleX,
                         qreal scaleY, QWidget* parent)
    : QWidget(parent), m_queue(queue), m_ui(ui), m_chooser(chooser), m_profile(std::move(profile)),
      m_scaleX(scaleX), m_scaleY(scaleY)
{
    setAttribute(Qt::WA_OpaquePaintEvent);

    // The area above y = 176 belongs to the preview frame, file name and info line, which
    // paintEvent draws.
    makeLabel(this, QStringLiteral("Options"), scaled(12, 182, 212, 18), LabelStyle::Heading);
    makeLabel(this, QStringLiteral("Output Format:"), scaled(12, 202, 212, 16));
    m_format = new CSkinComboBox(this);
    m_format->setScale(m_scaleX, m_scaleY);
    m_format->setImageFolder(QLatin1String(SkinImages::kComboBox));
    m_format->setFrameColor(kAccent);
    m_format->addEntry(QStringLiteral("Microsoft Excel(.xlsx)"),
                       QLatin1String(QueueItem::kFormatXlsx),
                       imageIn(SkinImages::kComboBox, SkinImages::kComboXlsx));
    m_format->addEntry(QStringLiteral("Comma-Separated Values(.csv)"),
                       QLatin1String(QueueItem::kFormatCsv),
                       imageIn(SkinImages::kComboBox, SkinImages::kComboCsv));
    m_format->addEntry(QStringLiteral("Unicode Text(.txt)"),
                       QLatin1String(QueueItem::kFormatText),
                       imageIn(SkinImages::kComboBox, SkinImages::kComboCsv));
    m_format->setGeometry(scaled(12, 220, 212, 26));
    // The selector starts on the saved format; an unknown one shows as xlsx.
    m_format->setCurrentIndex(formatIndex(m_profile.outputFormat()));
    // activated fires only on a user's choice and not on setCurrentIndex, so showItem can load a
    // row's format without writing it back.
    connect(m_format, &QComboBox::activated, this, &CDlg_Option::chooseFormat);

    // The settings button sits at the end of the label's line, so that the selector has
    // room for its longest entry.
    m_settings =
        makeButton(this, CButtonST::PushButton, scaled(202, 197, 22, 22), m_scaleX, m_scaleY);
    m_settings->setImages(QLatin1String(SkinImages::kOptionPreferenceNormal),
                          imageIn(SkinImages::kOptionPreference, SkinImages::kHover),
                          imageIn(SkinImages::kOptionPreference, SkinImages::kDown),
                          imageIn(SkinImages::kOptionPreference, SkinImages::kDisabled));
    m_settings->setToolTip(QStringLiteral("Excel settings"));
    m_settings->setAccessibleName(QStringLiteral("Excel settings"));
    connect(m_settings, &QAbstractButton::clicked, this, &CDlg_Option::excelSettingsClicked);

    m_applyToAll =
        makeButton(this, CButtonST::CheckBox, scaled(12, 256, 16, 16), m_scaleX, m_scaleY);
    m_applyToAll->setImageFolder(QLatin1String(SkinImages::kCheckBox));
    // The tick is restored from the profile.
    m_applyToAll->setTicked(m_profile.applyToAll());
    m_applyLabel = makeLabel(this, QStringLiteral("Apply to All"), scaled(34, 255, 150, 18));
    connect(m_applyToAll, &QAbstractButton::clicked, this, &CDlg_Option::applyToAllClicked);

    makeLabel(this, QStringLiteral("Page Range:"), scaled(12, 282, 212, 16), LabelStyle::Heading);
    m_allPages =
        makeButton(this, CButtonST::RadioButton, scaled(12, 305, 16, 16), m_scaleX, m_scaleY);
    m_allPages->setImageFolder(QLatin1String(SkinImages::kRadio));
    // All Pages starts chosen; showItem sets the choice for each row it loads.
    m_allPages->setTicked(true);
    m_allLabel = makeLabel(this, QStringLiteral("All Pages"), scaled(34, 304, 100, 18));
    m_custom =
        makeButton(this, CButtonST::RadioButton, scaled(12, 330, 16, 16), m_scaleX, m_scaleY);
    m_custom->setImageFolder(QLatin1String(SkinImages::kRadio));
    m_customLabel = makeLabel(this, QStringLiteral("Custom:"), scaled(34, 329, 60, 18));
    m_range = new QLineEdit(QLatin1String(QueueItem::kAllPages), this);
    m_range->setGeometry(scaled(96, 326, 128, 24));
    styleEdit(m_range);
    makeLabel(this, QStringLiteral("E.g. 1,5,3-12"), scaled(96, 352, 128, 16), LabelStyle::Hint);
    connect(m_allPages, &QAbstractButton::clicked, this, &CDlg_Option::chooseAllPages);
    connect(m_custom, &QAbstractButton::clicked, this, &CDlg_Option::chooseCustom);
    // textChanged also fires on setText from code, which is why setRangeTextQuietly raises
    // m_settingRange.
    connect(m_range, &QLineEdit::textChanged, this, &CDlg_Option::rangeEditChanged);
    // The filter sees the edit's focus coming in and going out.
    m_range->installEventFilter(this);

    makeLabel(this, QStringLiteral("Output Directory:"), scaled(12, 374, 212, 16),
              LabelStyle::Heading);
    QString folder = QString::fromStdString(m_profile.outputDir());
    // An empty saved folder falls back to the default passed in.
    m_folder = new QLineEdit(folder.isEmpty() ? defaultOutputFolder : folder, this);
    m_folder->setGeometry(scaled(12, 392, 212, 24));
    styleEdit(m_folder);
    m_folder->setToolTip(QStringLiteral("The folder the converted files are written to; a "
                                        "missing folder is created"));
    // editingFinished fires on Return or when the edit loses focus.
    connect(m_folder, &QLineEdit::editingFinished, this, &CDlg_Option::storeOutputFolder);
    m_browse =
        makeButton(this, CButtonST::PushButton, scaled(12, 424, 100, 26), m_scaleX, m_scaleY);
    m_browse->setImageFolder(QLatin1String(SkinImages::kOptionBrowse));
    m_browse->setText(QStringLiteral("Browse"));
    m_browse->setTextMargins(QMargins(26, 0, 6, 0));
    connect(m_browse, &QAbstractButton::clicked, this, &CDlg_Option::browse);
    m_reveal =
        makeButton(this, CButtonST::PushButton, scaled(124, 424, 100, 26), m_scaleX, m_scaleY);
    m_reveal->setImageFolder(QLatin1String(SkinImages::kOptionReveal));
    m_reveal->setText(QStringLiteral("Reveal"));
    m_reveal->setTextMargins(QMargins(26, 0, 6, 0));
    connect(m_reveal, &QAbstractButton::clicked, this, &CDlg_Option::reveal);

    // Clicking one of these labels acts on its control, through eventFilter.
    for (QLabel* clickable : {m_applyLabel, m_allLabel, m_customLabel}) {
        clickable->installEventFilter(this);
        clickable->setCursor(Qt::PointingHandCursor);
    }
}

CDlg_Option::~CDlg_Option() = default;

QRect CDlg_Option::scaled(int x, int y, int width, int height) const
{
    return WindowWidgets::scaled(m_scaleX, m_scaleY, x, y, width, height);
}

QString CDlg_Option::outputFolder() const
{
    return m_folder->text();
}

QString CDlg_Option::shownFormat() const
{
    return m_format->currentData().toString();
}

// The preview frame is 212 by 120 design units at the panel's top left.
QRect CDlg_Option::previewFrame() const
{
    return scaled(12, 12, 212, 120);
}

QRect CDlg_Option::previewArea() const
{
    // The inset is in pixels, not design units: 3 on each side and 2 at top and bottom.
    return previewFrame().adjusted(3, 2, -3, -2);
}

QRect CDlg_Option::previewRect() const
{
    if (m_preview.isNull()) {
        return {};
    }
    // The page keeps its proportions and sits in the middle of the area.
    const QRect area = previewArea();
    // The smaller ratio wins, so the page fits both ways. With a 206 by 116 area and an 800 by
    // 1000 page the factor is min(0.2575, 0.116) = 0.116, giving 93 by 116, centred horizontally.
    const qreal factor =
        qMin(qreal(area.width()) / m_preview.width(), qreal(area.height()) / m_preview.height());
    QRect shown(0, 0, qRound(m_preview.width() * factor), qRound(m_preview.height() * factor));
    shown.moveCenter(area.center());
    return shown;
}

void CDlg_Option::setQueueControlsEnabled(bool enabled)
{
    // The settings button and the output-folder controls are not in this list and keep their
    // state.
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_format, m_applyToAll, m_applyLabel, m_allPages,
                                         m_allLabel, m_custom, m_customLabel, m_range}) {
        control->setEnabled(enabled);
    }
}

void CDlg_Option::setRangeTextQuietly(const QString& text)
{
    // Showing a row's range must not write it back into another row.
    m_settingRange = true;
    // setText emits textChanged at once; rangeEditChanged sees the flag and writes nothing.
    m_range->setText(text);
    m_settingRange = false;
}

void CDlg_Option::showItem(int row)
{
    // An out-of-range row leaves the panel as it was.
    if (row < 0 || row >= m_queue.count()) {
        return;
    }
    const QueueItem& item = m_queue.itemAt(row);
    m_hasItem = true;
    m_fileName = QString::fromStdString(item.fileName);
    m_info = CSkinListCtrl::infoText(QString::fromStdString(item.pageCount),
                                     QString::fromStdString(item.fileSize));
    // Only the exact all-pages text chooses All Pages; any other range chooses Custom and enables
    // the edit.
    if (item.pageRange == QueueItem::kAllPages) {
        m_allPages->setTicked(true);
        setRangeTextQuietly(QLatin1String(QueueItem::kAllPages));
    } else {
        m_custom->setTicked(true);
        m_range->setEnabled(true);
        setRangeTextQuietly(QString::fromStdString(item.pageRange));
    }
    m_format->setCurrentIndex(formatIndex(item.format));
    // The old picture is dropped at once, so the previous row's page never shows under this row's
    // name.
    m_preview = QImage();
    update();
    requestPreview(item.fileSrc, m_queue.passwordOfItem(item.id));
}

void CDlg_Option::clearItem()
{
    m_hasItem = false;
    m_fileName.clear();
    m_info.clear();
    m_preview = QImage();
    // Raising the generation makes any render still running be discarded when it finishes.
    ++m_previewGeneration;
    update();
}

void CDlg_Option::resetRangeText()
{
    setRangeTextQuietly(QLatin1String(QueueItem::kAllPages));
}

void CDlg_Option::requestPreview(const std::string& path, const std::string& password)
{
    // Each request takes a new number; results are matched against the latest.
    const int generation = ++m_previewGeneration;
    const qreal ratio = devicePixelRatioF();
    PreviewRequest request;
    request.path = path;
    request.pageNumber = 1;
    // The size is asked for in device pixels: a 206-pixel-wide area at ratio 2 asks for 412. qMax
    // keeps it at least 1.
    request.maxWidth = qMax(1, qRound(previewArea().width() * ratio));
    request.maxHeight = qMax(1, qRound(previewArea().height() * ratio));
    request.password = password;
    // The guard becomes null if the panel is destroyed before the result arrives.
    QPointer<CDlg_Option> panel(this);
    // Drawing a page can take a while: it runs on a worker, and only the latest request's
    // picture is shown, on the user-interface thread.
    QThreadPool::globalInstance()->start([panel, request, generation, ratio]() {
        PreviewImage image;
        QImage picture;
        if (PagePreview::render(request, image) == PreviewStatus::Rendered) {
            // QImage only wraps image.pixels here; copy() makes the picture own its data before
            // image goes out of scope. Each row is width * 4 bytes of RGBA.
            picture = QImage(image.pixels.data(), image.width, image.height, image.width * 4,
                             QImage::Format_RGBA8888)
                          .copy();
            // With the ratio set, the picture's logical size matches the area it was rendered for.
            picture.setDevicePixelRatio(ratio);
        }
        // A queued call on qApp runs the lambda on the user-interface thread. A failed render
        // sends a null picture, so the placeholder eye stays.
        QMetaObject::invokeMethod(
            qApp,
            [panel, picture, generation]() {
                // Stale results, or results for a destroyed panel, are dropped.
                if (!panel || generation != panel->m_previewGeneration) {
                    return;
                }
                panel->m_preview = picture;
                panel->update();
                emit panel->previewUpdated();
            },
            Qt::QueuedConnection);
    });
}

void CDlg_Option::chooseFormat(int index)
{
    // The item data is the format string given to addEntry.
    const std::string format = m_format->itemData(index).toString().toStdString();
    if (format.empty()) {
        return;
    }
    m_profile.setOutputFormat(format);
    // With apply-to-all ticked the choice goes to every row; otherwise it goes only to the
    // selected row. With nothing selected, only the profile changes.
    if (m_applyToAll->isTicked()) {
        m_queue.setFormatForAll(format);
    } else if (m_queue.selectedRow() >= 0) {
        m_queue.setFormat(m_queue.selectedRow(), format);
    }
}

void CDlg_Option::applyToAllClicked()
{
    m_profile.setApplyToAll(m_applyToAll->isTicked());
    m_queue.setFormatForEveryItem(shownFormat().toStdString());
}

void CDlg_Option::chooseAllPages()
{
    // The button is ticked even with no selection, but a range is written only to a selected row.
    m_allPages->setTicked(true);
    const int row = m_queue.selectedRow();
    if (row < 0) {
        return;
    }
    setRangeTextQuietly(QLatin1String(QueueItem::kAllPages));
    m_queue.setPageRange(row, QueueItem::kAllPages);
}

void CDlg_Option::chooseCustom()
{
    m_custom->setTicked(true);
    const int row = m_queue.selectedRow();
    if (row < 0) {
        return;
    }
    // The edit's current text is written as it is, which may still be the all-pages text.
    m_queue.setPageRange(row, m_range->text().toStdString());
    m_range->setEnabled(true);
}

void CDlg_Option::rangeEditFocused()
{
    const int row = m_queue.selectedRow();
    if (row < 0) {
        m_rangeItem = 0;
        return;
    }
    // The item id is kept rather than the row, and rangeEditLeft looks the row up again by it.
    m_rangeItem = m_queue.itemAt(row).id;
    // Entering the edit counts as choosing Custom.
    m_custom->setTicked(true);
    m_queue.setPageRange(row, m_range->text().toStdString());
}

void CDlg_Option::rangeEditChanged(const QString& text)
{
    const int row = m_queue.selectedRow();
    // Quiet writes from setRangeTextQuietly and edits with no selection are skipped.
    if (m_settingRange || row < 0) {
        return;
    }
    m_queue.setPageRange(row, text.toStdString());
}

void CDlg_Option::rangeEditLeft()
{
    // The message box below takes the focus from the edit again: check once.
    if (m_checkingRange) {
        return;
    }
    // The row is found from the item that was pinned when the edit took focus, not from the
    // current selection.
    const int row = m_queue.rowOfItem(m_rangeItem);
    if (row < 0) {
        return;
    }
    const QueueItem& item = m_queue.itemAt(row);
    const int pageCount = item.pageCountValue();
    // When the page count is not known, the range cannot be checked and is kept.
    if (pageCount <= 0) {
        return;
    }
    std::vector<int32_t> pages;
    // An accepted range is left untouched; the parsed pages are not used further.
    if (parsePageRange(m_range->text().toStdString(), pageCount, pages) == PageRangeAccepted) {
        return;
    }
    m_checkingRange = true;
    const std::string message =
        pageRangeMessage(item.fileName, m_range->text().trimmed().toStdString(), pageCount);
    m_ui.showMessage(message, WindowResources::kProductName, MessageIcon::Error,
                     MessageButtons::Ok);
    m_checkingRange = false;
    // The row is looked up again after the message rather than reusing the row found above.
    const int rowNow = m_queue.rowOfItem(m_rangeItem);
    if (rowNow >= 0) {
        // A rejected range is replaced by all pages.
        m_queue.setPageRange(rowNow, QueueItem::kAllPages);
    }
    if (rowNow >= 0 && m_queue.selectedRow() == rowNow) {
        // The panel shows what the row now has: "All Pages", chosen.
        m_allPages->setTicked(true);
        setRangeTextQuietly(QLatin1String(QueueItem::kAllPages));
    }
}

void CDlg_Option::browse()
{
    const QString chosen = m_chooser.chooseFolder(
        window(), QStringLiteral("Please select the output directory:"), m_folder->text());
    if (chosen.isEmpty()) {
        return;
    }
    QString folder = chosen;
    // A browsed folder gets a trailing slash; a typed folder is stored trimmed and as typed.
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    m_folder->setText(folder);
    m_profile.setOutputDir(folder.toStdString());
}

void CDlg_Option::storeOutputFolder()
{
    const QString folder = m_folder->text().trimmed();
    // An emptied field is not stored, so the profile keeps its last folder; an unchanged folder is
    // not written again.
    if (folder.isEmpty() || folder.toStdString() == m_profile.outputDir()) {
        return;
    }
    m_profile.setOutputDir(folder.toStdString());
}

void CDlg_Option::reveal()
{
    // An empty result from expandedFolder opens nothing.
    const QString folder = expandedFolder(m_folder->text());
    if (folder.isEmpty()) {
        return;
    }
    m_ui.openFile(folder.toStdString(), false);
}

bool CDlg_Option::eventFilter(QObject* watched, QEvent* event)
{
    // The edit's events are passed on, so it still handles its own focus change.
    if (watched == m_range) {
        if (event->type() == QEvent::FocusIn) {
            rangeEditFocused();
        } else if (event->type() == QEvent::FocusOut) {
            rangeEditLeft();
        }
        return QWidget::eventFilter(watched, event);
    }
    // Disabled labels are ignored, so setQueueControlsEnabled(false) also stops clicks through
    // them.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        static_cast<QWidget*>(watched)->isEnabled()) {
        // A label clicks its check box or radio button.
        if (watched == m_applyLabel) {
            // click() emits clicked, so the same slots run as for a direct click.
            m_applyToAll->click();
        } else if (watched == m_allLabel) {
            m_allPages->click();
        } else if (watched == m_customLabel) {
            m_custom->click();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CDlg_Option::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), m_hasItem ? kPanel : palette().color(QPalette::Window));
    // A one-pixel line down the left edge.
    painter.fillRect(QRect(0, 0, 1, height()), kLine);

    // The frame is inset by 1 pixel so that the 2-pixel pen is not clipped.
    const QRectF frame = QRectF(previewFrame()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(kFrameLine, 2));
    painter.setBrush(m_hasItem ? kFrameFill : kFrameEmpty);
    painter.drawRoundedRect(frame, 11, 11);
    if (!m_preview.isNull()) {
        const QRect shown = previewRect();
        painter.drawImage(shown, m_preview);
        painter.setPen(QPen(QColor(214, 217, 222), 1));
        painter.setBrush(Qt::NoBrush);
        // The border sits half a pixel outside the picture.
        painter.drawRect(QRectF(shown).adjusted(-0.5, -0.5, 0.5, 0.5));
    } else {
        // With no picture (no item, a render pending, or a failed render), a 64-unit eye is
        // centred in the frame instead.
        QRect eye = scaled(0, 0, 64, 64);
        eye.moveCenter(frame.center().toPoint());
        CSkinControl::drawImage(painter, QRectF(eye), QLatin1String(SkinImages::kDefaultEye));
    }

    const QRect nameRect = scaled(12, 138, 212, 18);
    const QRect infoRect = scaled(12, 157, 212, 16);
    QFont nameFont = font();
    nameFont.setBold(true);
    painter.setFont(nameFont);
    painter.setPen(kText);
    // Middle elision keeps both the start and the end of a long file name.
    painter.drawText(
        nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        painter.fontMetrics().elidedText(m_fileName, Qt::ElideMiddle, nameRect.width()));
    painter.setFont(font());
    painter.setPen(kGrey);
    painter.drawText(infoRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(m_info, Qt::ElideRight, infoRect.width()));
    // A hairline between the file and the options.
    painter.fillRect(
        QRect(scaled(12, 176, 212, 1).topLeft(), QSize(scaled(12, 176, 212, 1).width(), 1)), kLine);
}
