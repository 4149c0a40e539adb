// The shadow windows: where each goes around the main window, that they follow it, and that
// they fade outwards.
#include "GuiTestSupport.h"

#include "gui/CDlg_ShadowDown.h"
#include "gui/CDlg_ShadowLeft.h"
#include "gui/CDlg_ShadowRight.h"
#include "gui/CDlg_ShadowUp.h"

#include <QPixmapCache>
#include <QtTest>

// Each private slot runs as a separate test case under QtTest, and init runs before each one.
class CDlg_ShadowTests : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        GuiTestSupport::useBuiltImages();
        // Clearing the pixmap cache keeps a test from reusing images painted by an earlier one.
        QPixmapCache::clear();
    }

    void placesAndFollows()
    {
        // The window is frameless, so the geometry set below is its outer rectangle and the
        // expected shadow rectangles can be exact.
        QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
        auto* up = new CDlg_ShadowUp(&window);
        auto* down = new CDlg_ShadowDown(&window);
        auto* left = new CDlg_ShadowLeft(&window);
        auto* right = new CDlg_ShadowRight(&window);
        QCOMPARE(up->followedWindow(), &window);
        QVERIFY(up->imagePath().endsWith(QLatin1String("Shadow/up.png")));
        QVERIFY(right->imagePath().endsWith(QLatin1String("Shadow/right.png")));

        // The window spans x 100 to 865 and y 80 to 652. So up sits at (100 - 10, 80 - 10) with
        // width 765 + 2 * 10, down starts at y 80 + 572, and right starts at x 100 + 765.
        window.setGeometry(100, 80, 765, 572);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The shadows appear some time after the window is shown, hence the polling check.
        QTRY_VERIFY(up->isVisible() && down->isVisible() && left->isVisible() &&
                    right->isVisible());
        // 10 deep; top and bottom reach past both corners.
        QCOMPARE(up->geometry(), QRect(90, 70, 785, 10));
        QCOMPARE(down->geometry(), QRect(90, 652, 785, 10));
        QCOMPARE(left->geometry(), QRect(90, 80, 10, 572));
        QCOMPARE(right->geometry(), QRect(865, 80, 10, 572));

        window.move(200, 150);
        // Moving the window by (100, 70) shifts every strip by the same amount.
        QTRY_COMPARE(up->geometry(), QRect(190, 140, 785, 10));
        QCOMPARE(right->geometry(), QRect(965, 150, 10, 572));

        // The first factor scales the side depth and the second the top and bottom depth. The
        // sides become 10 * 2 = 20 wide, and the top becomes 10 * 1.5 = 15 high while reaching 20
        // past each corner.
        for (CDlg_Shadow* shadow : std::initializer_list<CDlg_Shadow*>{up, down, left, right}) {
            shadow->setScale(2.0, 1.5);
        }
        // This is checked without waiting, so rescaling repositions the strips at once.
        QCOMPARE(up->geometry(), QRect(180, 135, 785 + 20, 15));
        QCOMPARE(left->geometry(), QRect(180, 150, 20, 572));

        window.hide();
        QTRY_VERIFY(!up->isVisible());
        QVERIFY(!left->isVisible());
        // The shadows pass mouse events through to whatever lies beneath them.
        QVERIFY(up->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void fadesOutwards()
    {
        QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
        auto* up = new CDlg_ShadowUp(&window);
        auto* left = new CDlg_ShadowLeft(&window);
        window.setGeometry(50, 50, 400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QImage top = up->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QImage side = left->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // The strip is 400 + 2 * 10 wide, since it overhangs both sides of the window.
        QCOMPARE(top.size(), QSize(420, 10));
        // Darkest next to the window, clear at the far edge; the corners are round, so the
        // outer corner is lighter than the middle of the strip at the same depth.
        int middle = top.width() / 2;
        QVERIFY(qAlpha(top.pixel(middle, 9)) > qAlpha(top.pixel(middle, 5)));
        QVERIFY(qAlpha(top.pixel(middle, 5)) > qAlpha(top.pixel(middle, 0)));
        QVERIFY(qAlpha(top.pixel(middle, 9)) >= 30);
        QCOMPARE(qAlpha(top.pixel(middle, 0)), 0);
        QVERIFY(qAlpha(top.pixel(1, 9)) < qAlpha(top.pixel(middle, 9)));
        // Column 9 of the left strip touches the window, and column 1 is near its outer edge.
        QVERIFY(qAlpha(side.pixel(9, 150)) > qAlpha(side.pixel(1, 150)));
    }
};

QTEST_MAIN(CDlg_ShadowTests)
#include "CDlg_ShadowTests.moc"
