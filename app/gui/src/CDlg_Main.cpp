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
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>

using namespace WindowWidgets;

namespace
{
// The status bar's bottom edge lies this far above the window's.
constexpr int kStatusBottomMargin = 12;

QString defaultWorkingFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) {
        documents = QDir::homePath();
    }
    return QDir(documents).filePath(QLatin1String(WindowResources::kProductName));
}

std::vector<std::string> utf8Paths(const QStringList& paths)
{
    std::vector<std::string> converted;
    converted.reserve(static_cast<size_t>(paths.size()));
    for (const QString& path : paths) {
        converted.push_back(path.toStdString());
    }
    return converted;
}
} // namespace

CDlg_Main::CDlg_Main(Setup setup, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowSystemMenuHint),
      m_settings(std::move(setup.settings)),
      m_workingFolder(setup.workingFolder.isEmpty() ? defaultWorkingFolder() : setup.workingFolder),
      m_applicationFolder(setup.applicationFolder.isEmpty() ? CSkinControl::applicationFolder()
                                                            : setup.applicationFolder)
{
    const qreal scale = qBound(0.5, setup.scale, 4.0);
    setWindowTitle(QLatin1String(WindowResources::kProductName));
    setFixedSize(WindowWidgets::scaled(scale, scale, 0, 0, kDesignWidth, kDesignHeight).size());
    // The factors are those of the window as laid out, so that rounding is taken into
    // account everywhere.
    m_scaleX = qreal(width()) / kDesignWidth;
    m_scaleY = qreal(height()) / kDesignHeight;
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    setWindowIcon(QIcon(CSkinControl::imageFilePath(QLatin1String(WindowResources::kAppIcon))));

    // The interface font: the desktop's own family at 9 points.
    QFont interfaceFont = font();
    interfaceFont.setPointSizeF(9.0 * m_scaleX);
    setFont(interfaceFont);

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
    connect(m_caption, &CDlg_Caption::closeClicked, this, &QWidget::close);
    if (m_ownUi) {
        m_ownUi->setWindow(this, m_caption, m_scaleX, m_scaleY);
    }

    ProfileStore profile = setup.profile;
    m_statusBar = new CDlg_StatusBar_MultiThread(*m_ui, m_settings, profile, this, m_workingFolder,
                                                 m_applicationFolder, m_scaleX, m_scaleY, this);
    connect(m_statusBar, &CDlg_StatusBar_MultiThread::addFilesClicked, this,
            &CDlg_Main::addFilesFromDialog);
    connect(m_statusBar, &CDlg_StatusBar_MultiThread::removeClicked, this,
            &CDlg_Main::removeSelected);
    connect(m_statusBar, &CDlg_StatusBar_MultiThread::cleanAllClicked, this, &CDlg_Main::cleanAll);
    connect(m_statusBar, &CDlg_StatusBar_MultiThread::convertClicked, this,
            &CDlg_Main::convertOrCancel);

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
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QWidget::customContextMenuRequested, this, &CDlg_Main::showListMenu);
    connect(m_list, &CSkinListCtrl::removeButtonClicked, this,
            [this](int row) { queue().removeItem(row); });
    connect(m_list, &CSkinListCtrl::pdfIconClicked, this,
            [this](int row) { openPath(row, false, false); });
    connect(m_list, &CSkinListCtrl::formatIconClicked, this,
            [this](int row) { openPath(row, true, false); });
    connect(m_list, &CSkinListCtrl::searchIconClicked, this,
            [this](int row) { openPath(row, true, true); });
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!m_syncingSelection && current.isValid()) {
                    queue().setSelectedRow(current.row());
                }
            });
    connect(m_statusBar, &CDlg_StatusBar_MultiThread::animationFrameChanged, m_list,
            &CSkinListCtrl::setAnimationFrame);

    // The caption, the panels and the empty view move the borderless window.
    for (QWidget* handle :
         std::initializer_list<QWidget*>{m_caption, m_option, m_statusBar, m_noItem}) {
        handle->installEventFilter(this);
    }

    m_shadows = {new CDlg_ShadowUp(this), new CDlg_ShadowDown(this), new CDlg_ShadowLeft(this),
                 new CDlg_ShadowRight(this)};
    for (CDlg_Shadow* shadow : m_shadows) {
        shadow->setScale(m_scaleX, m_scaleY);
    }

    resizeEvent(nullptr);
    updateView();
}

CDlg_Main::~CDlg_Main()
{
    // The run logic goes first: its converter's last reports must find the window whole.
    delete m_statusBar;
    m_statusBar = nullptr;
}

FileQueue& CDlg_Main::queue()
{
    return m_statusBar->queue();
}

ConversionProgress& CDlg_Main::progress()
{
    return m_statusBar->progress();
}

bool CDlg_Main::isEmptyViewShown() const
{
    return m_noItem->isVisibleTo(this) && !m_list->isVisibleTo(this);
}

bool CDlg_Main::openFileAfterConversion() const
{
    return m_statusBar->progress().openFileAfterConversion();
}

void CDlg_Main::updateView()
{
    if (!m_statusBar || !m_list) {
        return;
    }
    const bool empty = queue().isEmpty();
    m_list->setVisible(!empty);
    m_noItem->setVisible(empty);
    const bool enabled = !empty && !m_closePending;
    m_statusBar->setQueueControlsEnabled(enabled);
    m_option->setQueueControlsEnabled(enabled);
    m_list->setEnabled(!m_closePending);
}

void CDlg_Main::resizeEvent(QResizeEvent*)
{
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
}

void CDlg_Main::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(201, 207, 214));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// --- Adding and removing -----------------------------------------------------------------

void CDlg_Main::addFilesFromDialog()
{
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
    if (row >= 0) {
        queue().removeItem(row);
    }
}

void CDlg_Main::cleanAll()
{
    queue().cleanAll();
}

void CDlg_Main::convertOrCancel()
{
    progress().convertButtonPressed(m_option->outputFolder().toStdString());
}

void CDlg_Main::selectRow(int row)
{
    if (queue().isEmpty()) {
        return;
    }
    queue().setSelectedRow(row >= 0 && row < queue().count() ? row : 0, true);
}

void CDlg_Main::openPath(int row, bool output, bool showInFolder)
{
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
        if (row >= 0 && row < queue().count()) {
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
    menu.addSeparator();
    menu.addString(kCommandOpenSource, QStringLiteral("Open Sourece File"),
                   imageIn(SkinImages::kListMenu, SkinImages::kListMenuPdf));
    menu.addString(kCommandOpenSourceFolder, QStringLiteral("Open Sourece Directory"),
                   imageIn(SkinImages::kListMenu, SkinImages::kListMenuDir));
    menu.addString(kCommandOpenOutput, QStringLiteral("Open Output File"),
                   imageIn(SkinImages::kListMenu, SkinImages::kListMenuXlsx));
    menu.addString(kCommandOpenOutputFolder, QStringLiteral("Open Output Directory"),
                   imageIn(SkinImages::kListMenu, SkinImages::kListMenuDirOutput));
    // The item is followed by its identity: the menu waits while a run may remove rows.
    const QueueItemId item = queue().itemAt(row).id;
    const int command = menu.exec(m_list->viewport()->mapToGlobal(position));
    const int rowNow = queue().rowOfItem(item);
    if (command != 0 && rowNow >= 0) {
        runListCommand(command, rowNow);
    }
}

void CDlg_Main::reloadOpenFileFlag()
{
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

void CDlg_Main::activate()
{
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
    if (m_model) {
        m_model->rowChanged(row);
    }
}

void CDlg_Main::itemsChanged()
{
    if (!m_model) {
        return;
    }
    m_model->reset();
    updateView();
    // The panel keeps showing its item: the queue tells when the selection moves.
    syncListSelection(queue().selectedRow(), false);
}

void CDlg_Main::selectionChanged(int32_t row, bool focus)
{
    if (!m_list) {
        return;
    }
    syncListSelection(row, focus);
    if (row >= 0) {
        m_option->showItem(row);
    }
}

void CDlg_Main::syncListSelection(int row, bool focus)
{
    m_syncingSelection = true;
    QItemSelectionModel* selection = m_list->selectionModel();
    if (row < 0 || row >= m_model->rowCount()) {
        selection->clear();
    } else {
        const QModelIndex index = m_model->index(row, 0);
        selection->setCurrentIndex(index,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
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
    m_option->clearItem();
}

void CDlg_Main::convertButtonChanged(ConvertButtonState state)
{
    m_statusBar->setConvertButtonState(state);
}

void CDlg_Main::chooseOutputFolder()
{
    m_option->browse();
}

void CDlg_Main::closePending()
{
    m_closePending = true;
    updateView();
}

void CDlg_Main::closeWindow()
{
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
    if (!m_closeAllowed) {
        switch (progress().requestClose()) {
        case ConversionProgress::CloseAnswer::CloseNow:
            break;
        case ConversionProgress::CloseAnswer::Stay:
        case ConversionProgress::CloseAnswer::CloseWhenRunEnds:
            event->ignore();
            return;
        }
    }
    m_closeAllowed = true;
    m_option->clearItem();
    event->accept();
    QDialog::done(QDialog::Rejected);
}

// --- Drag and drop, moving ---------------------------------------------------------------

void CDlg_Main::dragEnterEvent(QDragEnterEvent* event)
{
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
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    event->acceptProposedAction();
    addPaths(paths);
}

bool CDlg_Main::eventFilter(QObject* watched, QEvent* event)
{
    if (m_list && watched == m_list->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() == Qt::LeftButton || press->button() == Qt::RightButton) {
                const QModelIndex index = m_list->indexAt(press->position().toPoint());
                selectRow(index.isValid() ? index.row() : 0);
            }
        }
        return QDialog::eventFilter(watched, event);
    }
    // An empty part of the caption, a panel or the empty view moves the window.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton) {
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
        if (m_dragging) {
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
