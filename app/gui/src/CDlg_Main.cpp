/*
 * The frameless main window scales a design layout to the screen, then places a caption, an option
 * panel, a status bar and either the queue list or an empty view. The queue and the conversion
 * progress belong to the status bar and are reached through queue() and progress(). The queue's
 * notifications come back as itemChanged, selectionChanged, queueEmptied and similar calls, which
 * refresh the model, the selection and the control states. Moving and resizing run through event
 * filters and system move or resize requests. Closing is decided by ConversionProgress, possibly
 * after a non-blocking question about stopping the run.
 */
#include "gui/CDlg_Main.h"

#include "WindowWidgets_private.h"
#include "app/ConversionProgress.h"
#include "app/FileQueue.h"
#include "gui/CDlg_Caption.h"
#include "gui/CDlg_NoItemUI.h"
#include "gui/CDlg_Option.h"
#include "gui/CDlg_ShadowDown.h"
#include "gui/CDlg_ShadowLeft.h"
#include "gui/CDlg_ShadowRight.h"
#include "gui/CDlg_ShadowUp.h"
#include "gui/CDlg_StatusBar_MultiThread.h"
#include "gui/CSkinListCtrl.h"
#include "gui/CSkinMenu.h"
#include "gui/Dlg_About.h"
#include "gui/Dlg_MoreSetting_Excel.h"
#include "gui/Dlg_Setting.h"
#include "gui/QtFileChooser.h"
#include "gui/QtUserInterface.h"
#include "gui/QueueTableModel.h"
#include "gui/WindowResources.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSizeGrip>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>

#include <functional>

using namespace WindowWidgets;

namespace
{
// Runs `ended` once when a dialog hides or goes away; belongs to the dialog.
class ModalEndFilter : public QObject
{
public:
    // The filter is a child of the dialog, so it is destroyed with it. Because the destructor also
    // fires, `ended` runs either on the first Hide or when the dialog is destroyed.
    ModalEndFilter(QWidget* dialog, std::function<void()> ended)
        : QObject(dialog), m_ended(std::move(ended))
    {
        dialog->installEventFilter(this);
    }
    ~ModalEndFilter() override { fire(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            fire();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void fire()
    {
        // m_ended is emptied before the call, so it runs at most once, even if the callback leads
        // back into fire.
        if (m_ended) {
            auto ended = std::move(m_ended);
            m_ended = nullptr;
            ended();
        }
    }
    std::function<void()> m_ended;
};

// The status bar's bottom edge lies this far above the window's.
constexpr int kStatusBottomMargin = 12;

QString defaultWorkingFolder()
{
    // When the platform reports no documents folder, the home folder is used instead. A subfolder
    // named after the product is then appended.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) {
        documents = QDir::homePath();
    }
    return QDir(documents).filePath(QLatin1String(WindowResources::kProductName));
}

// How far into the window, in design pixels, a press resizes it instead of acting.
constexpr int kResizeBorder = 5;

std::vector<std::string> utf8Paths(const QStringList& paths)
{
    std::vector<std::string> converted;
    converted.reserve(static_cast<size_t>(paths.size()));
    for (const QString& path : paths) {
        // toStdString encodes UTF-8, which is the form the queue receives.
        converted.push_back(path.toStdString());
    }
    return converted;
}
} // namespace

CDlg_Main::CDlg_Main(Setup setup, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint),
      m_settings(std::move(setup.settings)),
      m_workingFolder(setup.workingFolder.isEmpty() ? defaultWorkingFolder() : setup.workingFolder),
      m_applicationFolder(setup.applicationFolder.isEmpty() ? CSkinControl::applicationFolder()
                                                            : setup.applicationFolder)
{
    // The screen comes from the parent, else the one under the cursor, else the primary screen. If
    // none is found, `available` is invalid, so the scale is not fitted and the window is not
    // centred.
    QScreen* screen = parent ? parent->screen() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // The requested scale is clamped to [0.5, 4], and fittingScale may lower it further to fit the
    // screen.
    const qreal scale = fittingScale(qBound(0.5, setup.scale, 4.0), available);
    setWindowTitle(QLatin1String(WindowResources::kProductName));
    const QSize designSize =
        WindowWidgets::scaled(scale, scale, 0, 0, kDesignWidth, kDesignHeight).size();
    // Smaller than its design size the panel's controls would not fit.
    setMinimumSize(designSize);
    // The window starts at its minimum size, centred on the available area.
    resize(designSize);
    if (available.isValid()) {
        QRect frame(QPoint(), designSize);
        frame.moveCenter(available.center());
        move(frame.topLeft());
    }
    // The factors are those of the window as laid out, so that rounding is taken into
    // account everywhere.
    m_scaleX = qreal(designSize.width()) / kDesignWidth;
    m_scaleY = qreal(designSize.height()) / kDesignHeight;
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    setWindowIcon(QIcon(CSkinControl::imageFilePath(QLatin1String(WindowResources::kAppIcon))));

    // The interface font: the desktop's own family at 9 points.
    QFont interfaceFont = font();
    // The point size is 9 multiplied by the horizontal factor.
    interfaceFont.setPointSizeF(9.0 * m_scaleX);
    setFont(interfaceFont);

    // A supplied interface or chooser is used but not owned. Otherwise Qt implementations are
    // created and owned here. Only an owned QtUserInterface is told the window, the caption and
    // the factors.
    if (setup.ui) {
        m_ui = setup.ui;
    } else {
        m_ownUi = std::make_unique<QtUserInterface>();
        m_ui = m_ownUi.get();
    }
    if (setup.chooser) {
        m_chooser = setup.chooser;
    } else {
        m_ownChooser = std::make_unique<QtFileChooser>();
        m_chooser = m_ownChooser.get();
    }

    m_caption = new CDlg_Caption(m_scaleX, m_scaleY, this);
    connect(m_caption, &CDlg_Caption::commandChosen, this, &CDlg_Main::runCaptionCommand);
    connect(m_caption, &CDlg_Caption::minimiseClicked, this, &QWidget::showMinimized);
    connect(m_caption, &CDlg_Caption::maximiseClicked, this, &CDlg_Main::toggleMaximised);
    connect(m_caption, &CDlg_Caption::closeClicked, this, &QWidget::close);
    if (m_ownUi) {
        m_ownUi->setWindow(this, m_caption, m_scaleX, m_scaleY);
    }

    ProfileStore profile = setup.profile;
    // The status bar is built before anything that calls queue() or progress(), because both go
    // through m_statusBar.
    m_statusBar = new CDlg_StatusBar_MultiThread(*m_ui, m_settings, profile, this, m_workingFolder,
                                                 m_applicationFolder, m_scaleX, m_scaleY, this);
    connect(m_statusBar, &CDlg_StatusBar_MultiThread::addFilesClicked, this,
            &CDlg_Main::addFilesFromDialog);
    connect(m_statusBar, &CDlg_StatusBar_MultiThread::removeClicked, this,
            &CDlg_Main::removeSelected);
    connect(m_statusBar, &CDlg_StatusBar_MultiThread::cleanAllClicked, this, &CDlg_Main::cleanAll);
    connect(m_statusBar, &CDlg_StatusBar_MultiThread::convertClicked, this,
            &CDlg_Main::convertOrCancel);

    // The option panel and the model take queue(), so they must follow the status bar.
    m_option = new CDlg_Option(queue(), *m_ui, *m_chooser, profile, m_workingFolder, m_scaleX,
                               m_scaleY, this);
    connect(m_option, &CDlg_Option::excelSettingsClicked, this, &CDlg_Main::openExcelSettings);

    m_noItem = new CDlg_NoItemUI(m_scaleX, m_scaleY, this);
    connect(m_noItem, &CDlg_NoItemUI::addFilesClicked, this, &CDlg_Main::addFilesFromDialog);

    m_model = new QueueTableModel(queue(), this);
    m_list = new CSkinListCtrl(this);
    m_list->setScale(m_scaleX, m_scaleY);
    m_list->setModel(m_model);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The viewport filter lets eventFilter resize from the list's edges and select a row on a
    // press.
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QWidget::customContextMenuRequested, this, &CDlg_Main::showListMenu);
    // A row is removed only when the queue allows it.
    connect(m_list, &CSkinListCtrl::removeButtonClicked, this, [this](int row) {
        if (queue().canRemove(row)) {
            queue().removeItem(row);
        }
    });
    connect(m_list, &CSkinListCtrl::pdfIconClicked, this,
            [this](int row) { openPath(row, false, false); });
    connect(m_list, &CSkinListCtrl::formatIconClicked, this,
            [this](int row) { openPath(row, true, false); });
    connect(m_list, &CSkinListCtrl::searchIconClicked, this,
            [this](int row) { openPath(row, true, true); });
    // m_syncingSelection is true while syncListSelection pushes the queue's selection into the
    // view. This stops that change from being written back to the queue.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!m_syncingSelection && current.isValid()) {
                    queue().setSelectedRow(current.row());
                }
            });
    connect(m_statusBar, &CDlg_StatusBar_MultiThread::animationFrameChanged, m_list,
            &CSkinListCtrl::setAnimationFrame);

    // The caption, the panels and the empty view move the borderless window; their outer
    // edges, and the list's, resize it.
    for (QWidget* handle :
         std::initializer_list<QWidget*>{m_caption, m_option, m_statusBar, m_noItem}) {
        handle->installEventFilter(this);
        handle->setMouseTracking(true);
    }
    setMouseTracking(true);
    // resizeEvent finds the grip again by this object name.
    auto* grip = new QSizeGrip(this);
    grip->setObjectName(QStringLiteral("sizeGrip"));
    grip->resize(grip->sizeHint());
    grip->setToolTip(QStringLiteral("Resize"));

    // The keys of the window's commands.
    auto shortcut = [this](const QKeySequence& keys, auto slot) {
        auto* made = new QShortcut(keys, this);
        connect(made, &QShortcut::activated, this, slot);
        return made;
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_O), &CDlg_Main::addFilesFromDialog);
    shortcut(QKeySequence(Qt::Key_Delete), &CDlg_Main::removeSelected);
    shortcut(QKeySequence(Qt::Key_F1), &CDlg_Main::openManual);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), &QWidget::close);

    m_shadows = {new CDlg_ShadowUp(this), new CDlg_ShadowDown(this), new CDlg_ShadowLeft(this),
                 new CDlg_ShadowRight(this)};
    for (CDlg_Shadow* shadow : m_shadows) {
        shadow->setScale(m_scaleX, m_scaleY);
    }

    // The event argument is unused, so a direct call lays out the children before the first show.
    // updateView then picks the list or the empty view.
    resizeEvent(nullptr);
    updateView();
    // The keyboard starts where the work starts: adding files.
    m_noItem->addFilesButton()->setFocus(Qt::OtherFocusReason);
}

CDlg_Main::~CDlg_Main()
{
    // The run logic goes first: its converter's last reports must find the window whole.
    delete m_statusBar;
    m_statusBar = nullptr;
}

FileQueue& CDlg_Main::queue()
{
    // This is valid only while m_statusBar is set, and the destructor clears it.
    return m_statusBar->queue();
}

ConversionProgress& CDlg_Main::progress()
{
    return m_statusBar->progress();
}

bool CDlg_Main::isEmptyViewShown() const
{
    // Visibility is checked relative to this window, so the answer holds before the window is
    // shown.
    return m_noItem->isVisibleTo(this) && !m_list->isVisibleTo(this);
}

bool CDlg_Main::openFileAfterConversion() const
{
    return m_statusBar->progress().openFileAfterConversion();
}

void CDlg_Main::updateView()
{
    // This guard covers calls that arrive while the constructor has not yet created the status bar
    // or list, and after the destructor.
    if (!m_statusBar || !m_list) {
        return;
    }
    const bool empty = queue().isEmpty();
    // Focus is read before the list is hidden, because hiding a focused widget moves its focus
    // elsewhere.
    const bool focusInList = m_list->hasFocus();
    m_list->setVisible(!empty);
    m_noItem->setVisible(empty);
    if (empty && focusInList) {
        // The keyboard stays where the user goes on: adding files.
        m_noItem->addFilesButton()->setFocus(Qt::OtherFocusReason);
    }
    // Queue controls need a non-empty queue and no pending close. The list is disabled only by a
    // pending close.
    const bool enabled = !empty && !m_closePending;
    m_statusBar->setQueueControlsEnabled(enabled);
    m_option->setQueueControlsEnabled(enabled);
    m_list->setEnabled(!m_closePending);
    updateRemoveControls();
}

void CDlg_Main::updateRemoveControls()
{
    if (!m_statusBar || !m_list) {
        return;
    }
    // What would do nothing is disabled: the file being converted stays in the list.
    const bool allowed = !m_closePending;
    // Remove needs the selected row to be removable, and Clean All needs at least one removable
    // item.
    m_statusBar->removeButton()->setEnabled(allowed && queue().canRemove(queue().selectedRow()));
    m_statusBar->cleanAllButton()->setEnabled(allowed && queue().hasRemovableItems());
}

qreal CDlg_Main::fittingScale(qreal requested, const QRect& available)
{
    if (!available.isValid()) {
        return requested;
    }
    // fit is the smaller of the width and height ratios. The result is min(requested, fit), but
    // never below 0.5. For example, a request of 2.0 with a fit of 1.3 gives 1.3, and a fit of 0.4
    // gives 0.5.
    const qreal fit =
        qMin(qreal(available.width()) / kDesignWidth, qreal(available.height()) / kDesignHeight);
    return qMax(0.5, qMin(requested, fit));
}

void CDlg_Main::resizeEvent(QResizeEvent*)
{
    // The caption spans the top. The status bar spans the width, with its bottom
    // kStatusBottomMargin above the window's. The option panel runs down the right between the
    // two. The list and the empty view share the remaining rectangle, with only one of them
    // visible. The strip below the status bar is left to mousePressEvent.
    const int captionHeight = qRound(CDlg_Caption::kDesignHeight * m_scaleY);
    const int statusBottom = height() - qRound(kStatusBottomMargin * m_scaleY);
    const int statusTop =
        statusBottom - qRound(CDlg_StatusBar_MultiThread::kDesignHeight * m_scaleY);
    const int panelWidth = qRound(CDlg_Option::kDesignWidth * m_scaleX);
    m_caption->setGeometry(0, 0, width(), captionHeight);
    m_statusBar->setGeometry(0, statusTop, width(), statusBottom - statusTop);
    m_option->setGeometry(width() - panelWidth, captionHeight, panelWidth,
                          statusTop - captionHeight);
    const QRect rest(0, captionHeight, width() - panelWidth, statusTop - captionHeight);
    if (m_list) {
        m_list->setGeometry(rest);
    }
    m_noItem->setGeometry(rest);
    if (auto* grip = findChild<QSizeGrip*>(QStringLiteral("sizeGrip"))) {
        grip->move(width() - grip->width(), height() - grip->height());
        // The grip shows only in a normal window state.
        grip->setVisible(!isMaximized() && !isFullScreen());
    }
}

void CDlg_Main::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window handle exists only once the window is shown. UniqueConnection keeps repeated
    // shows from connecting twice.
    if (QWindow* handle = windowHandle()) {
        connect(handle, &QWindow::screenChanged, this, &CDlg_Main::keepOnScreen,
                Qt::UniqueConnection);
    }
    keepOnScreen();
}

void CDlg_Main::keepOnScreen()
{
    if (isMaximized() || isFullScreen() || !screen()) {
        return;
    }
    const QRect available = screen()->availableGeometry();
    const QRect now = geometry();
    // The size is first bounded by the available area, then raised back to the minimum size.
    QRect placed(now.topLeft(), now.size().boundedTo(available.size()).expandedTo(minimumSize()));
    // The edges are pushed in the order right, bottom, left, top, so a window still larger than
    // the area keeps its top-left corner visible. For example, an 800-wide window at x 1500 on a
    // 1920-wide area moves to x 1120.
    if (placed.right() > available.right()) {
        placed.moveRight(available.right());
    }
    if (placed.bottom() > available.bottom()) {
        placed.moveBottom(available.bottom());
    }
    if (placed.left() < available.left()) {
        placed.moveLeft(available.left());
    }
    if (placed.top() < available.top()) {
        placed.moveTop(available.top());
    }
    if (placed != now) {
        setGeometry(placed);
    }
}

void CDlg_Main::toggleMaximised()
{
    if (isMaximized()) {
        showNormal();
    } else {
        showMaximized();
    }
}

void CDlg_Main::changeEvent(QEvent* event)
{
    // The caption swaps its maximise and restore images, and the relayout shows or hides the grip.
    // The m_caption check covers state changes before the caption exists.
    if (event->type() == QEvent::WindowStateChange && m_caption) {
        m_caption->setMaximised(isMaximized());
        resizeEvent(nullptr);
    }
    QDialog::changeEvent(event);
}

Qt::Edges CDlg_Main::edgesAt(const QPoint& global) const
{
    // A maximised or full-screen window has no resize edges.
    Qt::Edges edges;
    if (isMaximized() || isFullScreen()) {
        return edges;
    }
    const QRect frame = geometry();
    // The band is kResizeBorder design pixels, scaled and at least 3. For example, at scale 1 it
    // is 5 pixels, so a point 2 pixels right of the frame's left gives LeftEdge. Left is tested
    // before right and top before bottom, so each axis yields at most one edge, while corners
    // combine two.
    const int border = qMax(3, qRound(kResizeBorder * m_scaleX));
    if (global.x() < frame.left() + border) {
        edges |= Qt::LeftEdge;
    } else if (global.x() > frame.right() - border) {
        edges |= Qt::RightEdge;
    }
    if (global.y() < frame.top() + border) {
        edges |= Qt::TopEdge;
    } else if (global.y() > frame.bottom() - border) {
        edges |= Qt::BottomEdge;
    }
    return edges;
}

bool CDlg_Main::startResize(const QPoint& global)
{
    const Qt::Edges edges = edgesAt(global);
    // This is true only when the point is on an edge and the platform began a system resize.
    // Callers fall back to their own handling otherwise.
    return edges && windowHandle() && windowHandle()->startSystemResize(edges);
}

void CDlg_Main::showResizeCursor(QWidget* widget, const QPoint& global)
{
    const Qt::Edges edges = edgesAt(global);
    const bool diagonalDown =
        edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
    const bool diagonalUp =
        edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge);
    // Opposite corners share a diagonal cursor. Away from every edge, the widget's own cursor
    // returns.
    if (diagonalDown) {
        widget->setCursor(Qt::SizeFDiagCursor);
    } else if (diagonalUp) {
        widget->setCursor(Qt::SizeBDiagCursor);
    } else if (edges & (Qt::LeftEdge | Qt::RightEdge)) {
        widget->setCursor(Qt::SizeHorCursor);
    } else if (edges & (Qt::TopEdge | Qt::BottomEdge)) {
        widget->setCursor(Qt::SizeVerCursor);
    } else {
        widget->unsetCursor();
    }
}

void CDlg_Main::mousePressEvent(QMouseEvent* event)
{
    // The strip under the status bar: its edges resize, the rest moves the window.
    if (event->button() == Qt::LeftButton) {
        const QPoint global = event->globalPosition().toPoint();
        // When neither a resize nor a system move starts, the press goes to QDialog.
        if (startResize(global) || (windowHandle() && windowHandle()->startSystemMove())) {
            return;
        }
    }
    QDialog::mousePressEvent(event);
}

void CDlg_Main::mouseMoveEvent(QMouseEvent* event)
{
    // The cursor shape updates only with no button held, so it is not changed mid-drag.
    if (event->buttons() == Qt::NoButton) {
        showResizeCursor(this, event->globalPosition().toPoint());
    }
    QDialog::mouseMoveEvent(event);
}

void CDlg_Main::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The window paints a white background and a one-pixel grey border. The -1 keeps the right and
    // bottom lines inside the widget.
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(201, 207, 214));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// --- Adding and removing -----------------------------------------------------------------

void CDlg_Main::addFilesFromDialog()
{
    // A cancelled or empty choice adds nothing.
    const QStringList chosen = m_chooser->choosePdfFiles(this);
    if (!chosen.isEmpty()) {
        addPaths(chosen);
    }
}

void CDlg_Main::addPaths(const QStringList& paths)
{
    if (paths.isEmpty()) {
        return;
    }
    // The queue selects the last row and tells the window, which shows it.
    queue().addFiles(utf8Paths(paths));
}

void CDlg_Main::removeSelected()
{
    const int row = queue().selectedRow();
    // Nothing happens while a close is pending or when the queue refuses the row.
    if (!m_closePending && queue().canRemove(row)) {
        queue().removeItem(row);
    }
}

void CDlg_Main::cleanAll()
{
    if (!m_closePending) {
        queue().cleanAll();
    }
}

void CDlg_Main::convertOrCancel()
{
    // The request is ignored while closing or while a stop question is already open.
    if (m_closePending || m_stopQuestion) {
        return;
    }
    // The panel's folder is stored before it is read, then expanded and passed on as a
    // std::string. AskToStop means a run is in progress, so the user is asked whether to cancel
    // it.
    m_option->storeOutputFolder();
    const std::string folder = expandedFolder(m_option->outputFolder()).toStdString();
    if (progress().convertButtonPressed(folder) == ConversionProgress::ConvertPress::AskToStop) {
        askToStop(int(ConversionProgress::StopQuestion::CancelRun));
    }
}

void CDlg_Main::askToStop(int which)
{
    using Question = ConversionProgress::StopQuestion;
    const auto question = Question(which);
    const ConversionProgress::QuestionText text = ConversionProgress::questionText(question);
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(text.title),
                                QString::fromStdString(text.text), QMessageBox::NoButton, this);
    box->setTextFormat(Qt::PlainText);
    // The box deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* stop =
        box->addButton(QString::fromStdString(text.stopButton), QMessageBox::DestructiveRole);
    QPushButton* keep =
        box->addButton(QString::fromStdString(text.keepButton), QMessageBox::RejectRole);
    stop->setObjectName(QStringLiteral("stopButton"));
    keep->setObjectName(QStringLiteral("keepButton"));
    // Going on is the safe answer: Enter and Escape keep the run.
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    m_stopQuestion = box;
    // The handler compares box to m_stopQuestion, so a question withdrawn by withdrawStopQuestion
    // gives no answer. Only a CloseWindow question answered with CloseNow closes the window.
    // m_closeAllowed is set first, so that closeEvent does not ask again.
    connect(box, &QDialog::finished, this, [this, box, stop, question] {
        if (m_stopQuestion != box) {
            return; // withdrawn
        }
        m_stopQuestion = nullptr;
        const bool stopping = box->clickedButton() == stop;
        const auto answer = progress().answerStopQuestion(question, stopping);
        if (question == Question::CloseWindow &&
            answer == ConversionProgress::CloseAnswer::CloseNow) {
            m_closeAllowed = true;
            close();
        }
    });
    // Window-modal and not waited for: the run's reports go on arriving.
    box->open();
}

void CDlg_Main::withdrawStopQuestion()
{
    // The pointer is cleared before closing, so the finished handler treats the box as withdrawn.
    if (QMessageBox* box = m_stopQuestion) {
        m_stopQuestion = nullptr;
        box->close();
    }
}

void CDlg_Main::selectRow(int row)
{
    if (queue().isEmpty()) {
        return;
    }
    // An out-of-range row selects row 0 instead, and the second argument is true.
    queue().setSelectedRow(row >= 0 && row < queue().count() ? row : 0, true);
}

void CDlg_Main::openPath(int row, bool output, bool showInFolder)
{
    // Rows outside the queue are ignored. output picks fileDes rather than fileSrc, and an empty
    // path opens nothing.
    if (row < 0 || row >= queue().count()) {
        return;
    }
    const QueueItem& item = queue().itemAt(row);
    const std::string path = output ? item.fileDes : item.fileSrc;
    if (!path.empty()) {
        m_ui->openFile(path, showInFolder);
    }
}

// --- Menus -------------------------------------------------------------------------------

void CDlg_Main::runCaptionCommand(int command)
{
    // Unknown commands, including 0, do nothing.
    switch (command) {
    case CDlg_Caption::kCommandPreferences:
        openPreferences();
        break;
    case CDlg_Caption::kCommandUserManual:
        openManual();
        break;
    case CDlg_Caption::kCommandAbout:
        showAbout();
        break;
    case CDlg_Caption::kCommandQuit:
        close();
        break;
    default:
        break;
    }
}

void CDlg_Main::runListCommand(int command, int row)
{
    switch (command) {
    case kCommandDelete:
        if (!m_closePending && queue().canRemove(row)) {
            queue().removeItem(row);
        }
        break;
    case kCommandOpenSource:
        openPath(row, false, false);
        break;
    case kCommandOpenSourceFolder:
        openPath(row, false, true);
        break;
    case kCommandOpenOutput:
        openPath(row, true, false);
        break;
    case kCommandOpenOutputFolder:
        openPath(row, true, true);
        break;
    default:
        break;
    }
}

void CDlg_Main::showListMenu(const QPoint& position)
{
    const QModelIndex index = m_list->indexAt(position);
    // A click outside every row shows no menu.
    if (!index.isValid()) {
        return;
    }
    const int row = index.row();
    CSkinMenu menu(this);
    menu.setScale(m_scaleX, m_scaleY);
    QFont menuFont = font();
    menuFont.setPixelSize(qMax(1, qRound(12 * m_scaleX)));
    menu.setFont(menuFont);
    menu.setPartFolder(QLatin1String(SkinImages::kListMenu));
    menu.addString(kCommandDelete, QStringLiteral("Delete"),
                   imageIn(SkinImages::kListMenu, SkinImages::kListMenuDelete));
    // Delete is disabled under the same rule that runListCommand checks again.
    menu.setCommandEnabled(kCommandDelete, !m_closePending && queue().canRemove(row));
    menu.addSeparator();
    menu.addString(kCommandOpenSource, QStringLiteral("Open Source File"),
                   imageIn(SkinImages::kListMenu, SkinImages::kListMenuPdf));
    menu.addString(kCommandOpenSourceFolder, QStringLiteral("Open Source Directory"),
                   imageIn(SkinImages::kListMenu, SkinImages::kListMenuDir));
    menu.addString(kCommandOpenOutput, QStringLiteral("Open Output File"),
                   imageIn(SkinImages::kListMenu, SkinImages::kListMenuXlsx));
    menu.addString(kCommandOpenOutputFolder, QStringLiteral("Open Output Directory"),
                   imageIn(SkinImages::kListMenu, SkinImages::kListMenuDirOutput));
    // The item is followed by its identity: the menu waits while a run may remove rows.
    const QueueItemId item = queue().itemAt(row).id;
    const int command = menu.exec(m_list->viewport()->mapToGlobal(position));
    // The row is looked up again by id after the menu closes. If the item is gone, rowNow is
    // negative and nothing runs.
    const int rowNow = queue().rowOfItem(item);
    if (command != 0 && rowNow >= 0) {
        runListCommand(command, rowNow);
    }
}

void CDlg_Main::reloadOpenFileFlag()
{
    // The open-after-conversion flag is reloaded from the saved preferences, which happens only
    // when a settings dialog is accepted.
    progress().setOpenFileAfterConversion(m_settings.loadPreferences().openFileAfterConversion);
}

void CDlg_Main::openPreferences()
{
    Dlg_Setting dialog(m_settings, m_scaleX, m_scaleY, this);
    if (dialog.exec() == QDialog::Accepted) {
        reloadOpenFileFlag();
    }
}

void CDlg_Main::openExcelSettings()
{
    Dlg_MoreSetting_Excel dialog(m_settings, m_scaleX, m_scaleY, this);
    if (dialog.exec() == QDialog::Accepted) {
        reloadOpenFileFlag();
    }
}

void CDlg_Main::openManual()
{
    const QString manual =
        QDir(m_applicationFolder).filePath(QLatin1String(WindowResources::kManual));
    // A missing manual produces an information message. The open call below follows in either
    // case.
    if (!QFileInfo::exists(manual)) {
        m_ui->showMessage("The user manual (" + manual.toStdString() +
                              ") does not exist. Please reinstall Tablewright, or contact "
                              "Kestrune technical support for a copy.",
                          WindowResources::kProductName, MessageIcon::Information,
                          MessageButtons::Ok);
    }
    m_ui->openFile(manual.toStdString(), false);
}

void CDlg_Main::showAbout()
{
    Dlg_About about(m_scaleX, m_scaleY, this);
    about.exec();
}

void CDlg_Main::openFromAnotherStart(const QStringList& files)
{
    // The window comes forward first. The files are then queued and added now or once a modal
    // dialog has closed.
    activate();
    m_pendingPaths += files;
    addPendingPaths();
}

void CDlg_Main::addPendingPaths()
{
    if (m_pendingPaths.isEmpty()) {
        return;
    }
    // A dialog of this window is open (a password prompt waits inside an add, a message
    // inside a run's report): the files come in after it has closed.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        QPointer<CDlg_Main> window(this);
        new ModalEndFilter(modal, [window] {
            if (window) {
                QMetaObject::invokeMethod(window, &CDlg_Main::addPendingPaths,
                                          Qt::QueuedConnection);
            }
        });
        return;
    }
    // The list is copied and cleared before adding, so paths that arrive during the add are kept
    // for a later pass.
    const QStringList paths = m_pendingPaths;
    m_pendingPaths.clear();
    addPaths(paths);
}

void CDlg_Main::activate()
{
    // showNormal runs only for a minimised window, so a maximised window stays maximised.
    if (isMinimized()) {
        showNormal();
    }
    show();
    raise();
    activateWindow();
    // A modal dialog of this window (a message, a prompt) comes forward too.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        modal->raise();
        modal->activateWindow();
    }
}

// --- What the queue tells ----------------------------------------------------------------

void CDlg_Main::itemChanged(int32_t row)
{
    // Notifications that arrive before the model exists are ignored. A changed item may become
    // removable or stop being so.
    if (m_model) {
        m_model->rowChanged(row);
        updateRemoveControls();
    }
}

void CDlg_Main::itemsChanged()
{
    if (!m_model) {
        return;
    }
    // The model is reset, then the view and controls follow. The selection is restored because a
    // reset clears the view's selection.
    m_model->reset();
    updateView();
    // The panel keeps showing its item: the queue tells when the selection moves.
    syncListSelection(queue().selectedRow(), false);
}

void CDlg_Main::selectionChanged(int32_t row, bool focus)
{
    // A notification before the list exists is ignored. A negative row leaves the option panel as
    // it is.
    if (!m_list) {
        return;
    }
    syncListSelection(row, focus);
    if (row >= 0) {
        m_option->showItem(row);
    }
    updateRemoveControls();
}

void CDlg_Main::syncListSelection(int row, bool focus)
{
    // The flag brackets the update, so the currentRowChanged handler does not echo it back to the
    // queue.
    m_syncingSelection = true;
    QItemSelectionModel* selection = m_list->selectionModel();
    // An out-of-range row, including -1, clears the view's selection.
    if (row < 0 || row >= m_model->rowCount()) {
        selection->clear();
    } else {
        const QModelIndex index = m_model->index(row, 0);
        selection->setCurrentIndex(index,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Only a focused selection scrolls the list and takes keyboard focus.
        if (focus) {
            m_list->scrollTo(index);
            m_list->setFocus();
        }
    }
    m_syncingSelection = false;
}

void CDlg_Main::customPageRangeReset()
{
    m_option->resetRangeText();
}

void CDlg_Main::queueEmptied()
{
    updateView();
    // When the queue empties, the empty view replaces the list and the option panel drops its
    // item.
    m_option->clearItem();
}

void CDlg_Main::convertButtonChanged(ConvertButtonState state)
{
    m_statusBar->setConvertButtonState(state);
    // The Convert state means no run is going on.
    if (state == ConvertButtonState::Convert) {
        // The run has ended: a question about stopping it has no object any more.
        withdrawStopQuestion();
    }
    updateRemoveControls();
}

void CDlg_Main::chooseOutputFolder()
{
    m_option->browse();
}

void CDlg_Main::closePending()
{
    // From now on updateView disables the queue controls, the remove buttons and the list.
    m_closePending = true;
    updateView();
}

void CDlg_Main::closeWindow()
{
    // Setting m_closeAllowed lets closeEvent skip ConversionProgress.
    m_closeAllowed = true;
    close();
}

// --- Closing -----------------------------------------------------------------------------

void CDlg_Main::reject()
{
    // Escape closes the window as the close button does, with the same question.
    close();
}

void CDlg_Main::closeEvent(QCloseEvent* event)
{
    // While a stop question is open, a second close request is ignored. Otherwise
    // ConversionProgress decides: CloseNow proceeds, and AskFirst opens the question and refuses
    // the close for now. Stay and CloseWhenRunEnds both refuse.
    if (!m_closeAllowed) {
        if (m_stopQuestion) {
            event->ignore();
            return;
        }
        switch (progress().requestClose()) {
        case ConversionProgress::CloseAnswer::CloseNow:
            break;
        case ConversionProgress::CloseAnswer::AskFirst:
            askToStop(int(ConversionProgress::StopQuestion::CloseWindow));
            event->ignore();
            return;
        case ConversionProgress::CloseAnswer::Stay:
        case ConversionProgress::CloseAnswer::CloseWhenRunEnds:
            event->ignore();
            return;
        }
    }
    // An accepted close withdraws any question and stores the output folder. It then ends any exec
    // of the dialog with Rejected.
    m_closeAllowed = true;
    withdrawStopQuestion();
    m_option->storeOutputFolder();
    m_option->clearItem();
    event->accept();
    QDialog::done(QDialog::Rejected);
}

// --- Drag and drop, moving ---------------------------------------------------------------

void CDlg_Main::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag is accepted if at least one URL is a local file.
    if (event->mimeData()->hasUrls()) {
        for (const QUrl& url : event->mimeData()->urls()) {
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
        }
    }
    event->ignore();
}

void CDlg_Main::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void CDlg_Main::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Non-local URLs are skipped, and addPaths ignores an empty list.
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    event->acceptProposedAction();
    addPaths(paths);
}

bool CDlg_Main::eventFilter(QObject* watched, QEvent* event)
{
    // On the list viewport, hovering sets the resize cursor, and a left press near an edge starts
    // a resize and is consumed. Any other left or right press first selects the row under the
    // pointer, or row 0 over empty space, and then passes on.
    if (m_list && watched == m_list->viewport()) {
        if (event->type() == QEvent::MouseMove &&
            static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
            showResizeCursor(m_list->viewport(),
                             static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        }
        if (event->type() == QEvent::MouseButtonPress) {
            auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() == Qt::LeftButton &&
                startResize(press->globalPosition().toPoint())) {
                return true;
            }
            if (press->button() == Qt::LeftButton || press->button() == Qt::RightButton) {
                const QModelIndex index = m_list->indexAt(press->position().toPoint());
                selectRow(index.isValid() ? index.row() : 0);
            }
        }
        return QDialog::eventFilter(watched, event);
    }
    // An empty part of the caption, a panel or the empty view moves the window.
    switch (event->type()) {
    // On the caption, panels and empty view, a left press resizes at the edges, else asks for a
    // system move. If the window is maximised it does neither and the press passes on. If the
    // system move is refused, the window drags by hand, keeping the offset between the pointer and
    // the frame's top-left.
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton) {
            break;
        }
        if (startResize(press->globalPosition().toPoint())) {
            return true;
        }
        if (isMaximized()) {
            break;
        }
        if (windowHandle() && windowHandle()->startSystemMove()) {
            return true;
        }
        m_dragging = true;
        m_dragOffset = press->globalPosition().toPoint() - frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove:
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
            showResizeCursor(static_cast<QWidget*>(watched),
                             static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        }
        if (m_dragging) {
            // The frame follows the pointer minus the stored offset until release.
            move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_dragOffset);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
