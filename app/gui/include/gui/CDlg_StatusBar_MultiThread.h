// CDlg_StatusBar_MultiThread: the status bar of the main window: the buttons add files,
// remove, clean all and convert, and the conversion of the file queue behind them.
//
// It owns the run logic (ConversionProgress: the file queue, the converter and the
// converter's reports) and shows it: the convert button becomes the cancel button while a
// run is in progress (its disabled image while the run is being cancelled), and a 30 ms
// timer drives the status animation of the converting rows. The converter's reports reach
// the user-interface thread through a QtUiDispatcher owned here.
//
// Made at start-up: it creates the working folder and checks that the PDF core's
// configuration file in Resources.bundle can be read; if not it shows "Error, The
// Resources.bundle file cannot be found, please check it" once, and the window still opens.
#pragma once

#include "app/AppSettings.h"
#include "app/ProfileStore.h"
#include "app/QueueListener.h"

#include <QWidget>

#include <memory>

class CButtonST;
class ConversionProgress;
class FileQueue;
class QTimer;
class QtUiDispatcher;
class UserInterface;

class CDlg_StatusBar_MultiThread : public QWidget
{
    Q_OBJECT

public:
    // Design height at scale 1.
    static constexpr int kDesignHeight = 56;

    // `ui` and `listener` must outlive the status bar. `workingFolder` is created if
    // missing; `applicationFolder` holds Resources.bundle.
    CDlg_StatusBar_MultiThread(UserInterface& ui, AppSettings settings, ProfileStore profile,
                               QueueListener* listener, const QString& workingFolder,
                               const QString& applicationFolder, qreal scaleX, qreal scaleY,
                               QWidget* parent = nullptr);
    // Cancels a running job and waits for the converter's threads.
    ~CDlg_StatusBar_MultiThread() override;

    ConversionProgress& progress() { return *m_progress; }
    FileQueue& queue();

    CButtonST* addFilesButton() const { return m_add; }
    CButtonST* removeButton() const { return m_remove; }
    CButtonST* cleanAllButton() const { return m_cleanAll; }
    CButtonST* convertButton() const { return m_convert; }
    ConvertButtonState convertButtonState() const { return m_convertState; }
    bool isAnimationRunning() const;

    // Enables or disables remove, clean all and convert (convert stays disabled while a
    // run is being cancelled).
    void setQueueControlsEnabled(bool enabled);
    // Shows the convert button's face for the run's state and starts or stops the
    // animation timer.
    void setConvertButtonState(ConvertButtonState state);

signals:
    void addFilesClicked();
    void removeClicked();
    void cleanAllClicked();
    void convertClicked();
    // An animation tick repainted these rows' status icons with this frame.
    void animationFrameChanged(int frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void tick();

    qreal m_scaleX;
    qreal m_scaleY;
    // Declared before the run logic: the converter's last reports are posted to it while the
    // run logic is destroyed.
    std::unique_ptr<QtUiDispatcher> m_dispatcher;
    std::unique_ptr<ConversionProgress> m_progress;
    CButtonST* m_add = nullptr;
    CButtonST* m_remove = nullptr;
    CButtonST* m_cleanAll = nullptr;
    CButtonST* m_convert = nullptr;
    QTimer* m_ticker = nullptr;
    ConvertButtonState m_convertState = ConvertButtonState::Convert;
    bool m_queueControlsEnabled = true;
};
