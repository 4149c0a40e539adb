// tablewright-gui: the Tablewright desktop window.
//
//   tablewright-gui [--scale FACTOR] [FILE.pdf...]          the main window
//   tablewright-gui --screenshots FOLDER [FILE.pdf...]     its pictures, then exit
//   tablewright-gui --controls-demo [--scale FACTOR] [--screenshots FOLDER]
//
// The main window starts once per user: a second start hands its files to the first window,
// which queues them and comes forward, and ends with status 0.
// With --screenshots the program renders the main window (empty, with the files, after
// converting them), the dialogs and the menus to PNG files in FOLDER and exits; with
// --controls-demo it shows, or renders, a test window of the skinned controls. Run it with
// QT_QPA_PLATFORM=offscreen where there is no display.
#include "ControlsDemo.h"
#include "HeadlessUserInterface.h"
#include "ImageCatalogue.h"

#include "app/ConversionProgress.h"
#include "app/FileQueue.h"
#include "gui/CDlg_Caption.h"
#include "gui/CDlg_Main.h"
#include "gui/CDlg_Option.h"
#include "gui/CDlg_StatusBar_MultiThread.h"
#include "gui/Dlg_About.h"
#include "gui/Dlg_Input.h"
#include "gui/Dlg_MoreSetting_Excel.h"
#include "gui/Dlg_Setting.h"
#include "gui/KSWinAppEx.h"
#include "gui/WindowResources.h"

#include "KSFoundation/KSAutoReleasePool.h"

#include "gui/CButtonST.h"
#include "gui/CDlg_Shadow.h"
#include "gui/CSkinComboBox.h"
#include "gui/CSkinListCtrl.h"
#include "gui/CSkinMenu.h"
#include "gui/SkinImages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

// Handles pending events five times over, so shows, layouts, repaints and posted events settle
// before a grab.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

// Prints the written path to standard output, or an error to standard error. Callers AND the
// result into their status, so one failed file does not stop the others.
bool save(const QPixmap& pixmap, const QString& folder, const QString& name)
{
    QString file = QDir(folder).filePath(name);
    if (!pixmap.save(file, "PNG")) {
        std::fprintf(stderr, "tablewright-gui: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

// A window with its four shadows, on a plain desktop colour.
QPixmap windowWithShadows(QWidget& window, const std::vector<CDlg_Shadow*>& shadows)
{
    // Frame and shadow geometries share one coordinate space, so their union is the area to draw,
    // with a 24-pixel margin of desktop colour around it.
    const QRect frame = window.frameGeometry();
    QRect all = frame;
    for (CDlg_Shadow* shadow : shadows) {
        all = all.united(shadow->geometry());
    }
    const int margin = 24;
    QPixmap picture(all.size() + QSize(2 * margin, 2 * margin));
    picture.fill(QColor(214, 219, 225));
    QPainter painter(&picture);
    // Maps that space into the picture. With the union's corner at (30, 20), origin is (6, -4),
    // and a window at (40, 30) is drawn at (34, 34).
    const QPoint origin = all.topLeft() - QPoint(margin, margin);
    for (CDlg_Shadow* shadow : shadows) {
        // Shadows are drawn first, then the window on top of them.
        painter.drawPixmap(shadow->geometry().topLeft() - origin, shadow->grab());
    }
    painter.drawPixmap(frame.topLeft() - origin, window.grab());
    return picture;
}

// Every image button set in each of its states, made by real controls: hover through an
// enter event, down by pressing (or ticking), disabled by disabling.
QPixmap buttonStates(qreal scale)
{
    // One button set per row: size is in design units, lightText gives white text, onAccent gives
    // the caption colour behind it, and threeStates leaves out the disabled cell.
    struct Row
    {
        const char* title;
        const char* folder;
        CButtonST::Kind kind;
        const char* text;
        QSize size;
        bool lightText;
        bool onAccent;
        bool threeStates;
    };
    const Row rows[] = {
        {"Caption: menu",
         SkinImages::kCaptionOption,
         CButtonST::PushButton,
         "",
         {32, 28},
         false,
         true,
         true},
        {"Caption: minimise",
         SkinImages::kCaptionMin,
         CButtonST::PushButton,
         "",
         {32, 28},
         false,
         true,
         true},
        {"Caption: close",
         SkinImages::kCaptionExit,
         CButtonST::PushButton,
         "",
         {32, 28},
         false,
         true,
         true},
        {"Status: add files",
         SkinImages::kStatusAddFiles,
         CButtonST::PushButton,
         "Add Files",
         {108, 32},
         false,
         false,
         false},
        {"Status: remove",
         SkinImages::kStatusRemove,
         CButtonST::PushButton,
         "Remove",
         {100, 32},
         false,
         false,
         false},
        {"Status: clean all",
         SkinImages::kStatusCleanAll,
         CButtonST::PushButton,
         "Clean All",
         {100, 32},
         false,
         false,
         false},
        {"Status: convert",
         SkinImages::kStatusConvert,
         CButtonST::PushButton,
         "Convert",
         {124, 36},
         true,
         false,
         false},
        {"Option: browse",
         SkinImages::kOptionBrowse,
         CButtonST::PushButton,
         "Browse",
         {100, 26},
         false,
         false,
         false},
        {"Option: reveal",
         SkinImages::kOptionReveal,
         CButtonST::PushButton,
         "Reveal",
         {100, 26},
         false,
         false,
         false},
        {"Option: settings",
         SkinImages::kOptionPreference,
         CButtonST::PushButton,
         "",
         {24, 24},
         false,
         false,
         false},
        {"Check box (down = ticked)",
         SkinImages::kCheckBox,
         CButtonST::CheckBox,
         "",
         {16, 16},
         false,
         false,
         false},
        {"Radio (down = selected)",
         SkinImages::kRadio,
         CButtonST::RadioButton,
         "",
         {16, 16},
         false,
         false,
         false},
        {"Settings: OK",
         SkinImages::kSettingsOk,
         CButtonST::PushButton,
         "OK",
         {88, 30},
         true,
         false,
         false},
        {"Empty view: add files",
         SkinImages::kNoItemAddFiles,
         CButtonST::PushButton,
         "Add files...",
         {150, 38},
         true,
         false,
         true},
    };
    // Row height and button size follow the scale, while the label column and the cell width stay
    // at 200 and 170.
    const int labelWidth = 200;
    const int cellWidth = 170;
    const int rowHeight = static_cast<int>(52 * scale);
    // The sheet is never shown; grab() renders it as it is. Every label and button is its child
    // and is freed with it.
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    QPalette colors = sheet.palette();
    colors.setColor(QPalette::Window, Qt::white);
    sheet.setPalette(colors);
    const char* headings[] = {"normal", "hover", "down", "disabled"};
    for (int c = 0; c < 4; ++c) {
        auto* heading = new QLabel(QString::fromLatin1(headings[c]), &sheet);
        heading->setGeometry(labelWidth + c * cellWidth, 8, cellWidth, 20);
    }
    int y = 32;
    for (const Row& row : rows) {
        auto* title = new QLabel(QString::fromLatin1(row.title), &sheet);
        title->setGeometry(12, y, labelWidth - 12, rowHeight);
        for (int c = 0; c < 4; ++c) {
            if (row.threeStates && c == 3) {
                continue;
            }
            auto* button = new CButtonST(row.kind, &sheet);
            button->setScale(scale, scale);
            QString folder = QString::fromLatin1(row.folder);
            // The empty-view button's images have their own file names, so they are given as paths
            // rather than as a folder.
            if (folder == QLatin1String(SkinImages::kNoItemAddFiles)) {
                button->setImages(folder + SkinImages::kNoItemNormal,
                                  folder + SkinImages::kNoItemHover,
                                  folder + SkinImages::kNoItemDown, QString());
            } else {
                button->setImageFolder(folder);
            }
            button->setText(QString::fromLatin1(row.text));
            // Push buttons wider than 60 design units, except OK, get margins of 26 left and 6
            // right. Add Files at 108 gets them, but the 32-wide caption buttons and the 88-wide
            // OK do not.
            button->setTextMargins(row.size.width() > 60 && row.kind == CButtonST::PushButton &&
                                           folder != QLatin1String(SkinImages::kSettingsOk)
                                       ? QMargins(26, 0, 6, 0)
                                       : QMargins());
            if (row.lightText) {
                for (auto state : {CButtonST::Normal, CButtonST::Hover, CButtonST::Down}) {
                    button->setTextColor(state, Qt::white);
                }
            }
            if (row.onAccent) {
                for (auto state :
                     {CButtonST::Normal, CButtonST::Hover, CButtonST::Down, CButtonST::Disabled}) {
                    button->setBackgroundColor(state, QColor(55, 142, 192));
                }
            }
            QSize size(static_cast<int>(row.size.width() * scale),
                       static_cast<int>(row.size.height() * scale));
            // Centred in the row: at scale 1 a row is 52 high, so a 32-high button sits 10 below
            // the row's top.
            button->setGeometry(labelWidth + c * cellWidth, y + (rowHeight - size.height()) / 2,
                                size.width(), size.height());
            if (c == 1) {
                // An enter event sent straight to the button puts it in its hover state without a
                // real pointer.
                QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
                QCoreApplication::sendEvent(button, &enter);
            } else if (c == 2) {
                // Push buttons show the down state while held, and check boxes and radios show it
                // when ticked.
                if (row.kind == CButtonST::PushButton) {
                    button->setDown(true);
                } else {
                    button->setTicked(true);
                }
            } else if (c == 3) {
                button->setEnabled(false);
            }
        }
        y += rowHeight;
    }
    // The sheet is 200 + 4 * 170 = 880 wide.
    sheet.resize(labelWidth + 4 * cellWidth, y + 12);
    return sheet.grab();
}

// Saves the demo window, its caption menu, the format list, the button-state sheet, the image
// catalogue and, last, the empty view, because clearList empties the demo for good. Every save is
// tried, and the result is 0 only if all of them succeeded.
int takeScreenshots(ControlsDemo& demo, qreal scale, const QString& folder)
{
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "tablewright-gui: cannot create %s\n", qPrintable(folder));
        return 1;
    }
    bool ok = true;
    // A fixed position keeps the window and shadow geometries the same from run to run.
    demo.move(40, 30);
    demo.show();
    settle();

    // The pointer over the second row's PDF icon, the first row selected.
    CSkinListCtrl* list = demo.list();
    // A synthetic move to the centre of the second row's PDF icon zone, in viewport coordinates,
    // makes the list draw its hover state.
    QPoint over = list->zoneRect(1, CSkinListCtrl::PdfIconZone).center();
    QMouseEvent move(QEvent::MouseMove, QPointF(over), QPointF(list->viewport()->mapToGlobal(over)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &move);
    settle();
    ok &=
        save(windowWithShadows(demo, demo.shadows()), folder, QStringLiteral("controls-demo.png"));

    CSkinMenu* menu = demo.captionMenu();
    // popup() does not block, unlike exec(), so the open menu can be grabbed. It sits 8 pixels in
    // from the right edge and 40 down.
    menu->popup(demo.mapToGlobal(QPoint(demo.width() - menu->sizeHint().width() - 8, 40)));
    // Highlights the third entry as if the pointer rested on it.
    menu->setActiveIndex(2);
    settle();
    ok &= save(menu->grab(), folder, QStringLiteral("caption-menu.png"));
    menu->hide();

    CSkinComboBox* format = demo.formatBox();
    format->showPopup();
    settle();
    // The drop-down list lives in its own window, so that window is grabbed rather than the combo
    // box.
    ok &= save(format->view()->window()->grab(), folder, QStringLiteral("format-list.png"));
    QPixmap withList = demo.grab(format->geometry().adjusted(-8, -8, 8, 8));
    format->hidePopup();

    ok &= save(buttonStates(scale), folder, QStringLiteral("button-states.png"));

    ImageCatalogue catalogue;
    // sizeHint gives the catalogue's full height, so the whole image set fits in one picture.
    catalogue.resize(catalogue.sizeHint());
    ok &= save(catalogue.grab(), folder, QStringLiteral("images.png"));

    demo.clearList();
    settle();
    ok &= save(windowWithShadows(demo, demo.shadows()), folder, QStringLiteral("empty-view.png"));
    return ok ? 0 : 1;
}

// Runs the event loop until `done` answers true or `milliseconds` have passed.
template <class Condition> bool waitFor(Condition done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    // Returns true as soon as done() holds, and false once the time has run out.
    while (!done()) {
        if (clock.elapsed() > milliseconds) {
            return false;
        }
        // Each round handles events for at most 20 ms, so the clock is checked often.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The main window with its shadows, the dialogs and the menus, rendered with the user's
// settings in a throw-away folder and the given files converted into it.
int takeWindowScreenshots(qreal scale, const QString& folder, const QStringList& files)
{
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "tablewright-gui: cannot create %s\n", qPrintable(folder));
        return 1;
    }
    // The settings file, profile and working folder all point into this folder, which is deleted
    // when it goes out of scope.
    QTemporaryDir scratch;
    KSAutoReleasePoolScope pool;
    // The pool, the scratch folder and ui are declared before the window, so they outlive it.
    HeadlessUserInterface ui;
    CDlg_Main::Setup setup;
    setup.ui = &ui;
    setup.scale = scale;
    setup.settings = AppSettings(QDir(scratch.path()).filePath("Settings.xml").toStdString());
    setup.profile =
        ProfileStore::atPath(QDir(scratch.path()).filePath("profile.ini").toStdString());
    setup.workingFolder = QDir(scratch.path()).filePath(QStringLiteral("Tablewright"));
    bool ok = true;
    {
        // The inner block destroys the window and the dialogs parented to it before the scratch
        // folder, the interface it points to and the pool go away.
        CDlg_Main window(setup);
        window.move(40, 30);
        window.show();
        settle();
        auto windowPicture = [&window]() { return windowWithShadows(window, window.shadows()); };
        ok &= save(windowPicture(), folder, QStringLiteral("window-empty.png"));

        if (!files.isEmpty()) {
            // Waits up to 5 s for the option panel's preview of the first row. A timeout is not
            // checked; the picture is taken anyway.
            window.addPaths(files);
            window.selectRow(0);
            waitFor([&window] { return !window.optionPanel()->previewImage().isNull(); }, 5000);
            settle();
            ok &= save(windowPicture(), folder, QStringLiteral("window-files.png"));

            // Starts converting, then waits up to 60 s for the progress to stop before selecting
            // the first row again for a fresh preview.
            window.convertOrCancel();
            waitFor([&window] { return !window.progress().isConverting(); }, 60000);
            window.selectRow(0);
            waitFor([&window] { return !window.optionPanel()->previewImage().isNull(); }, 5000);
            settle();
            ok &= save(windowPicture(), folder, QStringLiteral("window-converted.png"));
        }

        // The caption menu is opened under the caption bar, 8 pixels in from the right edge, with
        // its first entry highlighted.
        CSkinMenu* menu = window.caption()->menu();
        menu->popup(window.mapToGlobal(
            QPoint(window.width() - menu->sizeHint().width() - 8, window.caption()->height())));
        menu->setActiveIndex(0);
        settle();
        ok &= save(menu->grab(), folder, QStringLiteral("window-caption-menu.png"));
        menu->hide();

        // The dialogs use the window's scale factors and the same settings object.
        Dlg_Setting preferences(setup.settings, window.scaleX(), window.scaleY(), &window);
        preferences.show();
        settle();
        ok &= save(preferences.grab(), folder, QStringLiteral("dialog-preferences.png"));
        preferences.hide();

        Dlg_MoreSetting_Excel excel(setup.settings, window.scaleX(), window.scaleY(), &window);
        excel.show();
        settle();
        ok &= save(excel.grab(), folder, QStringLiteral("dialog-excel-settings.png"));
        excel.hide();

        Dlg_About about(window.scaleX(), window.scaleY(), &window);
        about.show();
        settle();
        ok &= save(about.grab(), folder, QStringLiteral("dialog-about.png"));
        about.hide();

        PasswordRequest request;
        request.path = "/home/ann/Statements/Bank statement 2023.pdf";
        request.fileName = "Bank statement 2023.pdf";
        request.sizeText = "1.1 MB";
        // A default PasswordChecker is enough, because the prompt is only shown, grabbed and
        // cancelled.
        Dlg_Input prompt(request, PasswordChecker(), window.scaleX(), window.scaleY(), &window);
        prompt.placeOver(&window);
        prompt.show();
        // Waits up to 2 s for the prompt to finish opening before the grab.
        waitFor([&prompt] { return prompt.isFullyOpen(); }, 2000);
        settle();
        ok &= save(prompt.grab(), folder, QStringLiteral("dialog-password.png"));
        prompt.cancel();
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The application's name is the window's class (WM_CLASS), which the desktop entry's
    // StartupWMClass names; the desktop file's name is its application id.
    QApplication::setApplicationName(QLatin1String(WindowResources::kProductName));
    QApplication::setApplicationVersion(QLatin1String(WindowResources::productVersion()));
    QGuiApplication::setDesktopFileName(QLatin1String(WindowResources::kDesktopFileName));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tablewright desktop window"));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption demoOption(QStringLiteral("controls-demo"),
                                  QStringLiteral("Show a test window of the skinned controls."));
    QCommandLineOption scaleOption(QStringLiteral("scale"),
                                   QStringLiteral("Scale factor of the window (default 1)."),
                                   QStringLiteral("factor"), QStringLiteral("1"));
    QCommandLineOption shotsOption(
        QStringLiteral("screenshots"),
        QStringLiteral("Render the window to PNG files in <folder> and exit."),
        QStringLiteral("folder"));
    parser.addOptions({demoOption, scaleOption, shotsOption});
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("PDF files to add."),
                                 QStringLiteral("[FILE.pdf...]"));
    // process() handles --help and --version itself and exits on an unknown option.
    parser.process(app);

    bool scaleOk = false;
    // The option defaults to "1", so leaving it out passes. Text that is not a number, or a value
    // such as 0.4 or 5, ends the program with status 2.
    qreal scale = parser.value(scaleOption).toDouble(&scaleOk);
    if (!scaleOk || scale < 0.5 || scale > 4) {
        std::fprintf(stderr, "tablewright-gui: --scale takes a factor from 0.5 to 4\n");
        return 2;
    }
    if (!parser.isSet(demoOption)) {
        QStringList files;
        for (const QString& file : parser.positionalArguments()) {
            // Paths are made absolute against this process's working directory before they reach
            // the screenshot code or KSWinAppEx.
            files << QFileInfo(file).absoluteFilePath();
        }
        if (parser.isSet(shotsOption)) {
            return takeWindowScreenshots(scale, parser.value(shotsOption), files);
        }
        KSWinAppEx::Options options;
        options.files = files;
        options.scale = scale;
        KSWinAppEx application(options);
        // The result of initInstance becomes the exit status.
        return application.initInstance();
    }
    // Only the demo sets the font: 9 points times the scale, applied before ControlsDemo builds
    // its widgets.
    QFont interfaceFont = QApplication::font();
    interfaceFont.setPointSizeF(9.0 * scale);
    QApplication::setFont(interfaceFont);

    ControlsDemo demo(scale);
    if (parser.isSet(shotsOption)) {
        // Screenshot mode returns without entering the event loop.
        return takeScreenshots(demo, scale, parser.value(shotsOption));
    }
    demo.show();
    return app.exec();
}
