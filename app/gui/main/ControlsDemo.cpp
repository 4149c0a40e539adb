/*
 * Builds a fixed-size frameless window from a 765 by 572 design layout: scaled() turns design
 * coordinates into pixels, and each skinned button, menu, combo box and list is wired to handlers
 * that mostly just print through say(). A QStandardItemModel holds sample rows. fillList,
 * clearList and the row-removal handlers change the model and then call updateQueueControls, which
 * swaps the list for the empty-view button, enables or disables the panel and status controls, and
 * repaints. setRunning drives a 30 ms timer whose tick animates the list and advances rows marked
 * Converting. The window paints its own caption, panel and empty-view texts, and it moves when
 * dragged.
 */
#include "ControlsDemo.h"

#include "gui/CButtonST.h"
#include "gui/CDlg_ShadowDown.h"
#include "gui/CDlg_ShadowLeft.h"
#include "gui/CDlg_ShadowRight.h"
#include "gui/CDlg_ShadowUp.h"
#include "gui/CSkinComboBox.h"
#include "gui/CSkinListCtrl.h"
#include "gui/CSkinMenu.h"
#include "gui/SkinImages.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace
{

// Design layout at 765 x 572.
constexpr int kWidth = 765;
constexpr int kHeight = 572;
constexpr int kCaptionHeight = 40;
constexpr int kListWidth = 529;
constexpr int kStatusTop = 504;
constexpr int kStatusHeight = 56;
constexpr int kPanelLeft = 541;
constexpr int kPanelWidth = 212;

const QColor kAccent(55, 142, 192);
const QColor kPanel(245, 245, 248);
const QColor kText(4, 4, 4);
const QColor kGrey(128, 128, 128);
const QColor kLine(227, 230, 234);

// Turns a SkinImages folder and file name into the QString path that the skinned controls'
// setImages and addString take.
QString imageIn(const char* folder, const char* file)
{
    return QString::fromStdString(SkinImages::path(folder, file));
}

// Flushes after each line, so every action appears at once even when standard output goes to a
// pipe or a file and is block-buffered.
void say(const QString& text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

} // namespace

// A scale of zero or below falls back to 1.0, so every scaled() rectangle keeps a positive size.
// The fixed window size is the design size scaled like every child: 765 x 572 at 1.5 becomes 1148
// x 858.
ControlsDemo::ControlsDemo(qreal scale, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_scale(scale > 0 ? scale : 1.0)
{
    setWindowTitle(QStringLiteral("Tablewright"));
    setFixedSize(scaled(0, 0, kWidth, kHeight).size());
    // With WA_OpaquePaintEvent, Qt does not clear the background before painting, so paintEvent
    // must cover the whole rectangle itself, which its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Every button gets the window's scale for its images and a design rectangle converted by
    // scaled(). Each button is parented to the window, which deletes it.
    auto makeButton = [&](CButtonST::Kind kind, const QRect& designRect) {
        auto* button = new CButtonST(kind, this);
        button->setScale(m_scale, m_scale);
        button->setGeometry(
            scaled(designRect.x(), designRect.y(), designRect.width(), designRect.height()));
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };

    // Caption bar.
    auto* exit = makeButton(CButtonST::PushButton, QRect(kWidth - 8 - 32, 6, 32, 28));
    // The three caption buttons run right to left, 8 units in from the right edge and 2 apart:
    // close at x 725, minimise at 691 and options at 657, all in design units.
    exit->setImages(imageIn(SkinImages::kCaptionExit, SkinImages::kNormal),
                    imageIn(SkinImages::kCaptionExit, SkinImages::kHover),
                    imageIn(SkinImages::kCaptionExit, SkinImages::kDown), QString());
    connect(exit, &QAbstractButton::clicked, this, &QWidget::close);
    auto* minimise = makeButton(CButtonST::PushButton, QRect(kWidth - 8 - 66, 6, 32, 28));
    minimise->setImages(imageIn(SkinImages::kCaptionMin, SkinImages::kNormal),
                        imageIn(SkinImages::kCaptionMin, SkinImages::kHover),
                        imageIn(SkinImages::kCaptionMin, SkinImages::kDown), QString());
    connect(minimise, &QAbstractButton::clicked, this, &QWidget::showMinimized);
    // Kept as a member because the menu handler below needs its position and height to place the
    // popup.
    m_captionOption = makeButton(CButtonST::PushButton, QRect(kWidth - 8 - 100, 6, 32, 28));
    m_captionOption->setImages(imageIn(SkinImages::kCaptionOption, SkinImages::kNormal),
                               imageIn(SkinImages::kCaptionOption, SkinImages::kHover),
                               imageIn(SkinImages::kCaptionOption, SkinImages::kDown), QString());

    // One menu lives as long as the window and is reused on each click. The numbers given to
    // addString are what exec() hands back, and the handler compares them with the ones registered
    // for quitting and for the about box.
    m_captionMenu = new CSkinMenu(this);
    m_captionMenu->setScale(m_scale, m_scale);
    m_captionMenu->setPartFolder(QLatin1String(SkinImages::kCaptionMenu));
    m_captionMenu->addString(32791, QStringLiteral("Preferences"),
                             imageIn(SkinImages::kCaptionMenu, SkinImages::kMenuAdvanced));
    m_captionMenu->addString(32779, QStringLiteral("User Manual"),
                             imageIn(SkinImages::kCaptionMenu, SkinImages::kMenuManual));
    m_captionMenu->addString(32778, QStringLiteral("About this App"),
                             imageIn(SkinImages::kCaptionMenu, SkinImages::kMenuAbout));
    m_captionMenu->addSeparator();
    m_captionMenu->addString(32788, QStringLiteral("Quit this App"),
                             imageIn(SkinImages::kCaptionMenu, SkinImages::kMenuQuit));
    // exec() blocks until the menu closes, with the menu opened just under the options button's
    // bottom-left corner. Any other returned id, including the one for a dismissed menu, is only
    // printed.
    connect(m_captionOption, &QAbstractButton::clicked, this, [this] {
        int command =
            m_captionMenu->exec(m_captionOption->mapToGlobal(QPoint(0, m_captionOption->height())));
        say(QStringLiteral("caption menu: command %1").arg(command));
        if (command == 32788) {
            close();
        } else if (command == 32778) {
            showAbout();
        }
    });

    // File list.
    m_model = new QStandardItemModel(0, CSkinListCtrl::ColumnCount, this);
    m_list = new CSkinListCtrl(this);
    m_list->setScale(m_scale, m_scale);
    m_list->setModel(m_model);
    // The list covers design x 0 to 529 and y 40 to 504, between the caption bar and the status
    // bar's top.
    m_list->setGeometry(scaled(0, kCaptionHeight, kListWidth, kStatusTop - kCaptionHeight));
    // CustomContextMenu makes right-clicks emit customContextMenuRequested with a position, which
    // showListMenu turns into the skinned row menu.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, &ControlsDemo::showListMenu);
    // The row index comes from the list. After the row is removed, updateQueueControls switches to
    // the empty view if it was the last one.
    connect(m_list, &CSkinListCtrl::removeButtonClicked, this, [this](int row) {
        say(QStringLiteral("remove row %1").arg(row));
        m_model->removeRow(row);
        updateQueueControls();
    });
    // The three icon handlers read a path from the model through cellText and only print it;
    // nothing is opened.
    connect(m_list, &CSkinListCtrl::pdfIconClicked, this, [this](int row) {
        say(QStringLiteral("open source: ") + m_list->cellText(row, CSkinListCtrl::FileSrc));
    });
    connect(m_list, &CSkinListCtrl::formatIconClicked, this, [this](int row) {
        say(QStringLiteral("open output: ") + m_list->cellText(row, CSkinListCtrl::FileDes));
    });
    connect(m_list, &CSkinListCtrl::searchIconClicked, this, [this](int row) {
        say(QStringLiteral("show output in folder: ") +
            m_list->cellText(row, CSkinListCtrl::FileDes));
    });

    // Empty view button.
    m_emptyAdd = makeButton(CButtonST::PushButton, QRect((kListWidth - 150) / 2, 300, 150, 38));
    // Centred over the list area, at (529 - 150) / 2 = 189 in design units; updateQueueControls
    // shows it only while the model is empty.
    m_emptyAdd->setImages(imageIn(SkinImages::kNoItemAddFiles, SkinImages::kNoItemNormal),
                          imageIn(SkinImages::kNoItemAddFiles, SkinImages::kNoItemHover),
                          imageIn(SkinImages::kNoItemAddFiles, SkinImages::kNoItemDown), QString());
    m_emptyAdd->setText(QStringLiteral("Add files..."));
    m_emptyAdd->setTextMargins(QMargins(24, 0, 8, 0));
    // White text is set for the three interactive states only; no disabled text colour is given
    // here.
    for (auto state : {CButtonST::Normal, CButtonST::Hover, CButtonST::Down}) {
        m_emptyAdd->setTextColor(state, Qt::white);
    }
    // Reloads the sample rows rather than asking for files, as the status bar's Add Files button
    // does.
    connect(m_emptyAdd, &QAbstractButton::clicked, this, &ControlsDemo::fillList);

    // Option panel.
    label(QStringLiteral("Quarterly report 2023.pdf"), QRect(kPanelLeft, 178, kPanelWidth, 18),
          true);
    // The third argument makes a label bold and the fourth picks the grey secondary colour.
    label(QStringLiteral("12 Pages, 2.4 MB"), QRect(kPanelLeft, 196, kPanelWidth, 16), false, true);
    label(QStringLiteral("Options"), QRect(kPanelLeft, 220, kPanelWidth, 18), true);
    label(QStringLiteral("Output Format:"), QRect(kPanelLeft, 240, kPanelWidth, 16));
    m_format = new CSkinComboBox(this);
    m_format->setScale(m_scale, m_scale);
    // The combo box takes its arrow and frame images from this folder; the entries' icons come
    // from the same folder.
    m_format->setImageFolder(QLatin1String(SkinImages::kComboBox));
    m_format->setFrameColor(kAccent);
    m_format->addEntry(QStringLiteral("Microsoft Excel(.xlsx)"), QStringLiteral("xlsx"),
                       imageIn(SkinImages::kComboBox, SkinImages::kComboXlsx));
    m_format->addEntry(QStringLiteral("Comma-Separated Values(.csv)"), QStringLiteral("csv"),
                       imageIn(SkinImages::kComboBox, SkinImages::kComboCsv));
    m_format->setGeometry(scaled(kPanelLeft, 258, 182, 26));
    // Prints the new entry's item data, which is the second addEntry argument, such as "csv".
    connect(m_format, &QComboBox::currentIndexChanged, this, [this](int index) {
        say(QStringLiteral("format: ") + m_format->itemData(index).toString());
    });
    auto* settings = makeButton(CButtonST::PushButton, QRect(kPanelLeft + 188, 259, 24, 24));
    // The normal state is given a full path constant, while the hover, down and disabled images
    // come from imageIn.
    settings->setImages(QLatin1String(SkinImages::kOptionPreferenceNormal),
                        imageIn(SkinImages::kOptionPreference, SkinImages::kHover),
                        imageIn(SkinImages::kOptionPreference, SkinImages::kDown),
                        imageIn(SkinImages::kOptionPreference, SkinImages::kDisabled));
    connect(settings, &QAbstractButton::clicked, this, [] { say("Excel settings"); });

    // Starts ticked. Its label, like the two radio labels below, is made clickable through
    // eventFilter.
    m_applyToAll = makeButton(CButtonST::CheckBox, QRect(kPanelLeft, 293, 16, 16));
    m_applyToAll->setImageFolder(QLatin1String(SkinImages::kCheckBox));
    m_applyToAll->setTicked(true);
    m_applyLabel = label(QStringLiteral("Apply to All"), QRect(kPanelLeft + 22, 292, 150, 18));
    connect(m_applyToAll, &QAbstractButton::toggled, this,
            [](bool on) { say(QStringLiteral("apply to all: %1").arg(on ? 1 : 0)); });

    label(QStringLiteral("Page Range:"), QRect(kPanelLeft, 316, kPanelWidth, 16));
    m_allPages = makeButton(CButtonST::RadioButton, QRect(kPanelLeft, 339, 16, 16));
    m_allPages->setImageFolder(QLatin1String(SkinImages::kRadio));
    m_allPages->setTicked(true);
    m_allLabel = label(QStringLiteral("All Pages"), QRect(kPanelLeft + 22, 338, 120, 18));
    m_custom = makeButton(CButtonST::RadioButton, QRect(kPanelLeft, 363, 16, 16));
    m_custom->setImageFolder(QLatin1String(SkinImages::kRadio));
    m_customLabel = label(QStringLiteral("Custom:"), QRect(kPanelLeft + 22, 362, 60, 18));
    // The range field starts with the text "All Pages" and follows the Custom radio through its
    // toggled signal. Its width of 212 - 84 = 128 matches the hint label under it.
    m_range = new QLineEdit(QStringLiteral("All Pages"), this);
    m_range->setGeometry(scaled(kPanelLeft + 84, 358, kPanelWidth - 84, 24));
    label(QStringLiteral("E.g. 1,5,3-12"), QRect(kPanelLeft + 84, 384, 128, 16), false, true);
    connect(m_custom, &QAbstractButton::toggled, m_range, &QWidget::setEnabled);
    // Set explicitly because the toggled connection fires only on a change, and Custom starts
    // unticked.
    m_range->setEnabled(false);

    label(QStringLiteral("Output Directory:"), QRect(kPanelLeft, 404, kPanelWidth, 16));
    auto* folder = new QLineEdit(QStringLiteral("/home/ann/Documents/Tablewright/"), this);
    folder->setGeometry(scaled(kPanelLeft, 422, kPanelWidth, 24));
    auto* browse = makeButton(CButtonST::PushButton, QRect(kPanelLeft, 452, 100, 26));
    browse->setImageFolder(QLatin1String(SkinImages::kOptionBrowse));
    browse->setText(QStringLiteral("Browse"));
    browse->setTextMargins(QMargins(26, 0, 6, 0));
    connect(browse, &QAbstractButton::clicked, this, [] { say("browse"); });
    auto* reveal = makeButton(CButtonST::PushButton, QRect(kPanelLeft + 112, 452, 100, 26));
    reveal->setImageFolder(QLatin1String(SkinImages::kOptionReveal));
    reveal->setText(QStringLiteral("Reveal"));
    reveal->setTextMargins(QMargins(26, 0, 6, 0));
    connect(reveal, &QAbstractButton::clicked, this, [] { say("reveal"); });

    // The event filters let a mouse release on a label click its button; the hand cursor matches
    // the one the buttons get from makeButton.
    for (QLabel* clickable : {m_applyLabel, m_allLabel, m_customLabel}) {
        clickable->installEventFilter(this);
        clickable->setCursor(Qt::PointingHandCursor);
    }

    // Status bar.
    auto* add = makeButton(CButtonST::PushButton, QRect(12, kStatusTop + 12, 108, 32));
    // The status buttons take all their state images from one folder each; their left text margin
    // of 28 leaves room for the icon in the image.
    add->setImageFolder(QLatin1String(SkinImages::kStatusAddFiles));
    add->setText(QStringLiteral("Add Files"));
    add->setTextMargins(QMargins(28, 0, 8, 0));
    connect(add, &QAbstractButton::clicked, this, &ControlsDemo::fillList);
    // Removes the list's current row. With no current row it removes nothing but still refreshes
    // the controls.
    m_remove = makeButton(CButtonST::PushButton, QRect(128, kStatusTop + 12, 100, 32));
    m_remove->setImageFolder(QLatin1String(SkinImages::kStatusRemove));
    m_remove->setText(QStringLiteral("Remove"));
    m_remove->setTextMargins(QMargins(28, 0, 8, 0));
    connect(m_remove, &QAbstractButton::clicked, this, [this] {
        QModelIndex current = m_list->currentIndex();
        if (current.isValid()) {
            m_model->removeRow(current.row());
        }
        updateQueueControls();
    });
    // Clean All goes through clearList, which also ends a run before emptying the model.
    m_cleanAll = makeButton(CButtonST::PushButton, QRect(236, kStatusTop + 12, 100, 32));
    m_cleanAll->setImageFolder(QLatin1String(SkinImages::kStatusCleanAll));
    m_cleanAll->setText(QStringLiteral("Clean All"));
    m_cleanAll->setTextMargins(QMargins(28, 0, 8, 0));
    connect(m_cleanAll, &QAbstractButton::clicked, this, &ControlsDemo::clearList);
    // Anchored 12 units from the right edge, 2 units higher and 4 taller than the other status
    // buttons. The same button starts and cancels, so each click flips m_running.
    m_convert =
        makeButton(CButtonST::PushButton, QRect(kWidth - 12 - 124, kStatusTop + 10, 124, 36));
    m_convert->setImageFolder(QLatin1String(SkinImages::kStatusConvert));
    m_convert->setText(QStringLiteral("Convert"));
    m_convert->setTextMargins(QMargins(28, 0, 8, 0));
    for (auto state : {CButtonST::Normal, CButtonST::Hover, CButtonST::Down}) {
        m_convert->setTextColor(state, Qt::white);
    }
    // A near-white colour for the disabled caption, which shows while the list is empty.
    m_convert->setTextColor(CButtonST::Disabled, QColor(240, 244, 247));
    connect(m_convert, &QAbstractButton::clicked, this, [this] { setRunning(!m_running); });

    // The ticker runs only between setRunning(true) and setRunning(false). At 30 ms per tick,
    // progress moves every tenth tick, about every 300 ms.
    m_ticker = new QTimer(this);
    m_ticker->setInterval(30);
    connect(m_ticker, &QTimer::timeout, this, &ControlsDemo::tick);

    // Shadows along the four edges.
    m_shadows = {new CDlg_ShadowUp(this), new CDlg_ShadowDown(this), new CDlg_ShadowLeft(this),
                 new CDlg_ShadowRight(this)};
    // The four edge widgets get the window's scale. shadows() hands them to the screenshot code,
    // which composes them around the window.
    for (CDlg_Shadow* shadow : m_shadows) {
        shadow->setScale(m_scale, m_scale);
    }

    // Called last because updateQueueControls touches every control created above; the window
    // opens with the five sample rows and the first one selected.
    fillList();
}

ControlsDemo::~ControlsDemo() = default;

// Clears the model before appending the five fixed samples, so repeated calls never duplicate
// rows. It then selects the first row and refreshes the controls.
void ControlsDemo::fillList()
{
    // One sample row. Its fields are laid into the row's cells in this order, with empty strings
    // in the eighth and tenth cells.
    struct Sample
    {
        const char* name;
        const char* size;
        const char* pages;
        const char* range;
        const char* indicator;
        const char* format;
        const char* status;
        const char* output;
    };
    const Sample samples[] = {
        {"Quarterly report 2023.pdf", "2.4 MB", "12", "All Pages", "100%", "xlsx", "Success",
         "/home/ann/Documents/Tablewright/Quarterly report 2023.xlsx"},
        {"Invoices - March.pdf", "845 KB", "4", "1-3", "45%", "xlsx", "Converting", ""},
        {"Bank statement.pdf", "1.1 MB", "6", "All Pages", "0%", "csv", "Ready!", ""},
        {"Price list with a rather long name for one line.pdf", "3.9 MB", "28", "1,5,3-12", "0%",
         "xlsx", "Failed", ""},
        {"Timetable.pdf", "312 KB", "2", "All Pages", "99%", "csv", "Saving",
         "/home/ann/Documents/Tablewright/Timetable"},
    };
    // Removing rowCount rows from row 0 empties the model; on an empty model it removes nothing.
    m_model->removeRows(0, m_model->rowCount());
    for (const Sample& sample : samples) {
        QList<QStandardItem*> row;
        // Sized by the list's column count, so the row built below has exactly one item per model
        // column.
        const char* texts[CSkinListCtrl::ColumnCount] = {
            sample.name,   sample.size,   sample.pages, sample.range,  sample.indicator,
            sample.format, sample.status, "",           sample.output, ""};
        for (int column = 0; column < CSkinListCtrl::ColumnCount; ++column) {
            row.append(new QStandardItem(QString::fromUtf8(texts[column])));
        }
        // After the plain texts are set, the FileSrc cell is rewritten to a full source path: a
        // downloads folder followed by the file name. The PDF icon handler prints this path.
        row[CSkinListCtrl::FileSrc]->setText(QStringLiteral("/home/ann/Downloads/") +
                                             QString::fromUtf8(sample.name));
        m_model->appendRow(row);
    }
    // Row 0 becomes current, so the Remove button has a target straight away.
    m_list->setCurrentIndex(m_model->index(0, 0));
    updateQueueControls();
}

// Stops a run first, which restores the Convert face and stops the timer, then empties the model
// and switches to the empty view.
void ControlsDemo::clearList()
{
    setRunning(false);
    m_model->removeRows(0, m_model->rowCount());
    updateQueueControls();
}

// While running, the three interactive states all show the cancel image, and the disabled state
// shows its own cancel image. Stopping restores the folder's standard images through
// setImageFolder. The caption and the timer follow the same flag.
void ControlsDemo::setRunning(bool running)
{
    m_running = running;
    QString folder = QLatin1String(SkinImages::kStatusConvert);
    if (running) {
        QString cancel = imageIn(SkinImages::kStatusConvert, SkinImages::kCancel);
        m_convert->setImages(cancel, cancel, cancel,
                             imageIn(SkinImages::kStatusConvert, SkinImages::kCancelDisabled));
        m_convert->setText(QStringLiteral("Cancel"));
        // QTimer::start on an active timer restarts it, so a repeated setRunning(true) only resets
        // the interval.
        m_ticker->start();
    } else {
        m_convert->setImageFolder(folder);
        m_convert->setText(QStringLiteral("Convert"));
        m_ticker->stop();
    }
}

void ControlsDemo::tick()
{
    // The list's animation frame cycles through 0 to 5, one step per tick; progress is touched
    // only on every tenth tick.
    ++m_ticks;
    m_list->setAnimationFrame(m_ticks % 6);
    if (m_ticks % 10 != 0) {
        return;
    }
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem* status = m_model->item(row, CSkinListCtrl::Status);
        QStandardItem* indicator = m_model->item(row, CSkinListCtrl::Indicator);
        // Only rows whose status text is exactly "Converting" advance.
        if (status->text() != QLatin1String("Converting")) {
            continue;
        }
        // chopped(1) drops the trailing percent sign, so "45%" becomes 45 + 1 = 46 and is written
        // back as "46%". A row at 100% goes to 101 and wraps to 1%.
        int percent = indicator->text().chopped(1).toInt() + 1;
        if (percent > 100) {
            percent = 1;
        }
        indicator->setText(QString::number(percent) + QLatin1Char('%'));
    }
}

void ControlsDemo::updateQueueControls()
{
    // The row count is the only input. Every caller runs this after changing the model, so the
    // controls never lag behind it.
    bool empty = m_model->rowCount() == 0;
    m_list->setVisible(!empty);
    m_emptyAdd->setVisible(empty);
    // The labels are disabled together with their buttons, so they turn to the grey disabled
    // colour set in label() and eventFilter ignores clicks on them.
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_remove, m_cleanAll, m_convert, m_format, m_applyToAll, m_applyLabel, m_allPages,
             m_allLabel, m_custom, m_customLabel}) {
        control->setEnabled(!empty);
    }
    // Repaints because paintEvent draws the empty-view texts and the preview frame's fill from the
    // same row count.
    update();
}

// Scales the two edges and takes their difference, rather than scaling width and height, so
// rectangles that touch in design units still touch after rounding. At 1.25, x 2 with width 2
// gives s(2) = 3 and s(4) = 5, and a neighbour at x 4 starts exactly at 5.
QRect ControlsDemo::scaled(int x, int y, int width, int height) const
{
    auto s = [this](int v) { return static_cast<int>(std::lround(v * m_scale)); };
    return QRect(s(x), s(y), s(x + width) - s(x), s(y + height) - s(y));
}

// Creates a plain-text label at a design rectangle. heading makes it bold and grey picks the
// secondary colour. A separate disabled colour lets updateQueueControls grey it out.
QLabel* ControlsDemo::label(const QString& text, const QRect& r, bool heading, bool grey)
{
    auto* shown = new QLabel(text, this);
    shown->setGeometry(scaled(r.x(), r.y(), r.width(), r.height()));
    QFont font = shown->font();
    font.setBold(heading);
    shown->setFont(font);
    QPalette colors = shown->palette();
    colors.setColor(QPalette::WindowText, grey ? kGrey : kText);
    colors.setColor(QPalette::Disabled, QPalette::WindowText, QColor(167, 173, 182));
    shown->setPalette(colors);
    shown->setTextFormat(Qt::PlainText);
    return shown;
}

void ControlsDemo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The first fill covers the whole widget, which the opaque-paint attribute requires.
    painter.fillRect(rect(), Qt::white);
    // Caption bar.
    QRect caption = scaled(0, 0, kWidth, kCaptionHeight);
    painter.fillRect(caption, kAccent);
    QFont title = font();
    title.setBold(true);
    // The title uses the widget font, bold and 1.15 times its point size.
    title.setPointSizeF(title.pointSizeF() * 1.15);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(scaled(16, 0, 300, kCaptionHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Tablewright"));
    // Option panel.
    QRect panel =
        scaled(kListWidth, kCaptionHeight, kWidth - kListWidth, kStatusTop - kCaptionHeight);
    painter.fillRect(panel, kPanel);
    // A one-pixel line marks the panel's left edge against the list.
    painter.fillRect(QRect(panel.left(), panel.top(), 1, panel.height()), kLine);
    // The preview frame is inset one pixel on each side, so the 2-pixel pen, which is centred on
    // the path, stays inside the design rectangle.
    QRectF frame = QRectF(scaled(kPanelLeft, 52, kPanelWidth, 120)).adjusted(1, 1, -1, -1);
    bool empty = m_model->rowCount() == 0;
    painter.setPen(QPen(QColor(200, 200, 200), 2));
    // The fill is darker while the list is empty.
    painter.setBrush(empty ? QColor(227, 227, 227) : QColor(245, 245, 245));
    // The corner radius follows the scale like every other length.
    painter.drawRoundedRect(frame, 5.5 * m_scale, 5.5 * m_scale);
    // The eye image keeps a square of 64 design units and is centred in the frame whatever the
    // scale.
    QRect eye = scaled(0, 0, 64, 64);
    eye.moveCenter(frame.center().toPoint());
    CSkinControl::drawImage(painter, QRectF(eye), QLatin1String(SkinImages::kDefaultEye));
    // Status bar: a hairline above it.
    painter.fillRect(QRect(0, scaled(0, kStatusTop, 1, 1).top(), width(), 1), kLine);
    // Empty view texts.
    if (empty) {
        // The empty-view texts sit above the centred add button (button at y 300, texts at 220 and
        // 260), across the list's width.
        QFont big = font();
        big.setPointSizeF(big.pointSizeF() * 1.5);
        painter.setFont(big);
        painter.setPen(QColor(60, 66, 74));
        painter.drawText(scaled(0, 220, kListWidth, 30), Qt::AlignCenter,
                         QStringLiteral("Drag files here to get started"));
        painter.setFont(font());
        painter.setPen(kGrey);
        painter.drawText(scaled(0, 260, kListWidth, 24), Qt::AlignCenter,
                         QStringLiteral("Or click here to"));
    }
}

// Presses on a child widget go to that child, so only the window's bare areas start a drag. The
// offset is the pointer's distance from the window's top-left: a press at (140, 50) with the
// window at (100, 30) stores (40, 20).
void ControlsDemo::mousePressEvent(QMouseEvent* event)
{
    // The window has no system frame: the caption bar and the panels move it.
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
}

void ControlsDemo::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        // Keeps that offset under the pointer: moving to (200, 90) places the window at (160, 70).
        move(event->globalPosition().toPoint() - m_dragOffset);
    }
}

void ControlsDemo::mouseReleaseEvent(QMouseEvent*)
{
    // A release of any button ends the drag.
    m_dragging = false;
}

bool ControlsDemo::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on release rather than press, and only for enabled labels, so the greyed labels of an
    // empty list do nothing.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QWidget*>(watched)->isEnabled()) {
        // A label clicks its check box or radio button.
        if (watched == m_applyLabel) {
            // click() behaves like a real click: it ticks or unticks the button and emits toggled,
            // which prints the state or enables the range field.
            m_applyToAll->click();
        } else if (watched == m_allLabel) {
            m_allPages->click();
        } else if (watched == m_customLabel) {
            m_custom->click();
        }
    }
    // The base filter's answer is returned, so the label still gets the event.
    return QWidget::eventFilter(watched, event);
}

void ControlsDemo::showListMenu(const QPoint& position)
{
    // The position is in the list viewport's coordinates, as item views report it. A click below
    // the last row gives an invalid index and no menu.
    QModelIndex index = m_list->indexAt(position);
    if (!index.isValid()) {
        return;
    }
    // A fresh menu is built on the stack for every right-click and destroyed when this returns.
    CSkinMenu menu(this);
    menu.setScale(m_scale, m_scale);
    menu.setPartFolder(QLatin1String(SkinImages::kListMenu));
    menu.addString(32780, QStringLiteral("Delete"),
                   imageIn(SkinImages::kListMenu, SkinImages::kListMenuDelete));
    menu.addSeparator();
    menu.addString(32781, QStringLiteral("Open Sourece File"),
                   imageIn(SkinImages::kListMenu, SkinImages::kListMenuPdf));
    menu.addString(32790, QStringLiteral("Open Sourece Directory"),
                   imageIn(SkinImages::kListMenu, SkinImages::kListMenuDir));
    menu.addString(32782, QStringLiteral("Open Output File"),
                   imageIn(SkinImages::kListMenu, SkinImages::kListMenuXlsx));
    menu.addString(32783, QStringLiteral("Open Output Directory"),
                   imageIn(SkinImages::kListMenu, SkinImages::kListMenuDirOutput));
    // exec() blocks until the menu closes and returns the chosen entry's number.
    int command = menu.exec(m_list->viewport()->mapToGlobal(position));
    say(QStringLiteral("list menu: command %1 on row %2").arg(command).arg(index.row()));
    // Only Delete changes anything; the other entries are just printed with the row.
    if (command == 32780) {
        m_model->removeRow(index.row());
        updateQueueControls();
    }
}

void ControlsDemo::showAbout()
{
    // A modal dialog on the stack; the labels and the button are its children and go with it.
    QDialog about(this);
    about.setWindowTitle(QStringLiteral("About this App"));
    about.setFixedSize(scaled(0, 0, 300, 150).size());
    auto* name = new QLabel(QStringLiteral("Tablewright"), &about);
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    name->setFont(bold);
    name->setGeometry(scaled(24, 20, 252, 24));
    auto* version = new QLabel(QStringLiteral("Version: 2.0.2.0"), &about);
    version->setGeometry(scaled(24, 50, 252, 20));
    auto* ok = new CButtonST(&about);
    ok->setScale(m_scale, m_scale);
    ok->setImageFolder(QLatin1String(SkinImages::kSettingsOk));
    ok->setText(QStringLiteral("OK"));
    for (auto state : {CButtonST::Normal, CButtonST::Hover, CButtonST::Down}) {
        ok->setTextColor(state, Qt::white);
    }
    // Placed at x 188 and y 100 in design units, which leaves 24 units on the right and 20 at the
    // bottom of the 300 x 150 dialog.
    ok->setGeometry(scaled(300 - 24 - 88, 150 - 20 - 30, 88, 30));
    // accept() ends exec(), which then returns, and the dialog is destroyed.
    connect(ok, &QAbstractButton::clicked, &about, &QDialog::accept);
    about.exec();
}
