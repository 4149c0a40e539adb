// Image buttons, check boxes and radio buttons: which image each state shows, that every
// state paints differently, what clicks emit, and that a missing bundle still clicks.
#include "GuiTestSupport.h"

#include "gui/CButtonST.h"
#include "gui/SkinImages.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using GuiTestSupport::paintedImage;
using GuiTestSupport::visiblyDifferent;

namespace
{

// Sends an enter event straight to the widget, with local, scene and global positions all at (2,
// 2), so the button acts as if the pointer were over it without the real cursor moving.
void hover(QWidget* widget)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(widget, &enter);
}

// The matching leave event, which takes the button out of its hover state.
void unhover(QWidget* widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

} // namespace

// Each test builds its own buttons, so the only state that passes between tests is the skin folder
// and the pixmap cache that init sets up again.
class CButtonSTTests : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test: points the skin at the built images again and empties QPixmapCache,
    // so no pixmap cached under another folder, such as the empty one in missingBundleStillClicks,
    // is reused.
    void init()
    {
        GuiTestSupport::useBuiltImages();
        QPixmapCache::clear();
    }

    // The rows fix the priorities: disabled wins over everything, a pressed push button shows Down
    // even under the pointer, and for check boxes and radios the tick decides Down, while a press
    // on an unticked box only shows Hover.
    void stateFollowsTheRules_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<int>("expected");
        const int push = CButtonST::PushButton;
        const int check = CButtonST::CheckBox;
        const int radio = CButtonST::RadioButton;
        QTest::newRow("resting") << push << true << false << false << false
                                 << int(CButtonST::Normal);
        QTest::newRow("pointer over")
            << push << true << false << false << true << int(CButtonST::Hover);
        QTest::newRow("pressed beats hover")
            << push << true << true << false << true << int(CButtonST::Down);
        QTest::newRow("disabled under the pointer")
            << push << false << false << false << true << int(CButtonST::Disabled);
        QTest::newRow("ticked check box")
            << check << true << false << true << false << int(CButtonST::Down);
        QTest::newRow("ticked check box under the pointer")
            << check << true << false << true << true << int(CButtonST::Down);
        QTest::newRow("pressed unticked check box")
            << check << true << true << false << true << int(CButtonST::Hover);
        QTest::newRow("disabled ticked check box")
            << check << false << false << true << false << int(CButtonST::Disabled);
        QTest::newRow("selected radio")
            << radio << true << false << true << false << int(CButtonST::Down);
        QTest::newRow("unselected radio")
            << radio << true << false << false << false << int(CButtonST::Normal);
    }

    // The inputs are applied in a fixed order (tick, press, pointer, then enabled), so the
    // disabled rows prove that disabling overrides a hover already received.
    void stateFollowsTheRules()
    {
        QFETCH(int, kind);
        QFETCH(bool, enabled);
        QFETCH(bool, pressed);
        QFETCH(bool, ticked);
        QFETCH(bool, hovered);
        QFETCH(int, expected);
        CButtonST button(static_cast<CButtonST::Kind>(kind));
        button.setTicked(ticked);
        button.setDown(pressed);
        if (hovered) {
            hover(&button);
        }
        button.setEnabled(enabled);
        QCOMPARE(int(button.currentState()), expected);
    }

    void eachStatePaintsItsOwnImage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QSize>("size");
        QTest::newRow("convert") << int(CButtonST::PushButton)
                                 << QString(SkinImages::kStatusConvert) << QSize(124, 36);
        QTest::newRow("browse") << int(CButtonST::PushButton) << QString(SkinImages::kOptionBrowse)
                                << QSize(84, 26);
        QTest::newRow("check box")
            << int(CButtonST::CheckBox) << QString(SkinImages::kCheckBox) << QSize(16, 16);
        QTest::newRow("radio") << int(CButtonST::RadioButton) << QString(SkinImages::kRadio)
                               << QSize(16, 16);
    }

    // Each state is added on top of the previous ones: the pointer stays over the button for Down
    // and Disabled. Down comes from setDown for a push button but from the tick for a check box or
    // radio.
    void eachStatePaintsItsOwnImage()
    {
        QFETCH(int, kind);
        QFETCH(QString, folder);
        QFETCH(QSize, size);
        CButtonST button(static_cast<CButtonST::Kind>(kind));
        button.setImageFolder(folder);
        button.resize(size);
        QImage normal = paintedImage(&button);
        hover(&button);
        QImage hovered = paintedImage(&button);
        if (kind == CButtonST::PushButton) {
            button.setDown(true);
        } else {
            button.setTicked(true);
        }
        QImage down = paintedImage(&button);
        button.setEnabled(false);
        QImage disabled = paintedImage(&button);

        const QImage states[] = {normal, hovered, down, disabled};
        // Compares every pair once, i below j, which gives six pairs for the four images; the
        // indexes name the states in the order normal, hovered, down, disabled.
        for (int i = 0; i < 4; ++i) {
            for (int j = i + 1; j < 4; ++j) {
                QVERIFY2(visiblyDifferent(states[i], states[j]),
                         qPrintable(QStringLiteral("states %1 and %2 look alike").arg(i).arg(j)));
            }
        }

        // What is painted is the state's image stretched over the button, over the window.
        QImage expected(size, QImage::Format_ARGB32);
        // The reference is built by hand: the window colour as background, then the Disabled image
        // scaled smoothly over the full size. A disabled button must draw just that, with nothing
        // of its hover or down state.
        expected.fill(button.palette().color(QPalette::Window));
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QRect(QPoint(0, 0), size),
                           CSkinControl::image(folder + QLatin1String(SkinImages::kDisabled)));
        painter.end();
        QVERIFY(!visiblyDifferent(disabled, expected));
    }

    // A disabled convert button keeps the same pixels, and the Disabled state, when the pointer
    // enters.
    void disabledConvertIgnoresThePointer()
    {
        CButtonST convert;
        convert.setImageFolder(QLatin1String(SkinImages::kStatusConvert));
        convert.resize(124, 36);
        convert.setEnabled(false);
        QImage resting = paintedImage(&convert);
        hover(&convert);
        QCOMPARE(paintedImage(&convert), resting);
        QCOMPARE(convert.currentState(), CButtonST::Disabled);
    }

    void swappedImagesShowAtOnce()
    {
        // The status bar turns the convert button into the cancel button during a run.
        CButtonST convert;
        convert.setImageFolder(QLatin1String(SkinImages::kStatusConvert));
        convert.resize(124, 36);
        QImage before = paintedImage(&convert);
        QString cancel = QString::fromStdString(
            SkinImages::path(SkinImages::kStatusConvert, SkinImages::kCancel));
        // The cancel image serves normal, hover and down, and the disabled state gets its own
        // image. The very next paint must already differ, with no other call to refresh the
        // button.
        convert.setImages(cancel, cancel, cancel,
                          QString::fromStdString(SkinImages::path(SkinImages::kStatusConvert,
                                                                  SkinImages::kCancelDisabled)));
        QVERIFY(visiblyDifferent(before, paintedImage(&convert)));
        QCOMPARE(convert.image(CButtonST::Hover), cancel);
    }

    void backgroundAndEmptyPaths()
    {
        // No images at all: only the state's background colour shows.
        CButtonST button;
        // A 20 x 10 button with background colours only; the pixel at (10, 5) is its centre.
        button.resize(20, 10);
        button.setBackgroundColor(CButtonST::Normal, QColor(10, 20, 30));
        button.setBackgroundColor(CButtonST::Hover, QColor(200, 100, 0));
        QImage normal = paintedImage(&button);
        QCOMPARE(normal.pixel(10, 5), qRgb(10, 20, 30));
        hover(&button);
        QCOMPARE(paintedImage(&button).pixel(10, 5), qRgb(200, 100, 0));
        // Leaving drops the hover, so the state falls back to Normal.
        unhover(&button);
        QCOMPARE(button.currentState(), CButtonST::Normal);
    }

    void missingBundleStillClicks()
    {
        // An application folder with no images in it, so none of the bundle's images can be found.
        QTemporaryDir empty;
        CSkinControl::setApplicationFolder(empty.path());
        CButtonST button;
        button.setImageFolder(QLatin1String(SkinImages::kStatusAddFiles));
        // The pointer may rest on the button: every state gets the colour.
        for (auto state : {CButtonST::Normal, CButtonST::Hover, CButtonST::Down}) {
            button.setBackgroundColor(state, QColor(1, 2, 3));
        }
        button.resize(108, 32);
        // Shown for real, so that the click below goes through the window system.
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QImage painted = paintedImage(&button);
        // Two opposite corners and the centre of the 108 x 32 button all show the colour, so it
        // fills the whole rectangle.
        for (QPoint p : {QPoint(0, 0), QPoint(54, 16), QPoint(107, 31)}) {
            QCOMPARE(painted.pixel(p), qRgb(1, 2, 3));
        }
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        // The click lands at the centre, and clicked is still emitted once although the button has
        // no image to draw.
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(54, 16));
        QCOMPARE(clicked.count(), 1);
    }

    void clicksAndToggles()
    {
        // All four buttons share one parent, 16 pixels wide and placed 20 pixels apart, so no two
        // overlap and both radios have the same parent.
        QWidget parent;
        auto* push = new CButtonST(CButtonST::PushButton, &parent);
        auto* check = new CButtonST(CButtonST::CheckBox, &parent);
        auto* first = new CButtonST(CButtonST::RadioButton, &parent);
        auto* second = new CButtonST(CButtonST::RadioButton, &parent);
        for (CButtonST* button : {push, check, first, second}) {
            button->resize(16, 16);
        }
        check->move(20, 0);
        first->move(40, 0);
        second->move(60, 0);
        parent.resize(100, 20);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));

        QSignalSpy pushed(push, &QAbstractButton::clicked);
        QTest::mouseClick(push, Qt::LeftButton, {}, QPoint(8, 8));
        QCOMPARE(pushed.count(), 1);
        QVERIFY(!push->isChecked());
        // Released outside: no click.
        QTest::mousePress(push, Qt::LeftButton, {}, QPoint(8, 8));
        QCOMPARE(push->currentState(), CButtonST::Down);
        // (40, 40) lies outside the 16 x 16 button, so the release is no click and the count stays
        // at one.
        QTest::mouseRelease(push, Qt::LeftButton, {}, QPoint(40, 40));
        QCOMPARE(pushed.count(), 1);

        QSignalSpy toggled(check, &QAbstractButton::toggled);
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, 8));
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, 8));
        QCOMPARE(toggled.count(), 2);
        // toggled carries the new state: ticked after the first click, unticked after the second.
        QCOMPARE(toggled.at(0).at(0).toBool(), true);
        QCOMPARE(toggled.at(1).at(0).toBool(), false);
        QVERIFY(!check->isTicked());

        first->setTicked(true);
        QSignalSpy firstToggled(first, &QAbstractButton::toggled);
        // The two radios exclude each other: selecting the second unticks the first, which reports
        // a single toggled(false).
        QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(8, 8));
        QVERIFY(second->isTicked());
        QVERIFY(!first->isTicked());
        QCOMPARE(firstToggled.count(), 1);
        QCOMPARE(firstToggled.at(0).at(0).toBool(), false);
        // Clicking the selected radio keeps it selected.
        QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(8, 8));
        QVERIFY(second->isTicked());
    }

    // After hide, isHovered is false even though the test sent no leave event.
    void hiddenButtonForgetsHover()
    {
        CButtonST button;
        button.resize(16, 16);
        button.show();
        hover(&button);
        QVERIFY(button.isHovered());
        button.hide();
        QVERIFY(!button.isHovered());
    }

    // The hint is the design size times the scale on each axis: 124 x 1.5 = 186 and 36 x 2 = 72. A
    // zero or negative scale is not applied, and the hint falls back to the unscaled design size.
    void sizeHintScales()
    {
        CButtonST button;
        button.setDesignSize(QSize(124, 36));
        QCOMPARE(button.sizeHint(), QSize(124, 36));
        button.setScale(1.5, 2.0);
        QCOMPARE(button.sizeHint(), QSize(186, 72));
        button.setScale(0, -1);
        QCOMPARE(button.sizeHint(), QSize(124, 36));
    }
};

// Creates the application object that the widgets need, then runs each private slot of
// CButtonSTTests as a test.
QTEST_MAIN(CButtonSTTests)
#include "CButtonSTTests.moc"
