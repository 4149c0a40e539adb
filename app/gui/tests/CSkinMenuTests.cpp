// The pop-up menu: geometry, what the pointer and the keys choose, what it reports, and that
// the active entry paints differently.
#include "GuiTestSupport.h"

#include "gui/CSkinMenu.h"
#include "gui/CSkinMenuString.h"
#include "gui/SkinImages.h"

#include <QPixmapCache>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using GuiTestSupport::paintedImage;
using GuiTestSupport::visiblyDifferent;

namespace
{

// The list's context menu: Delete, a separator, then four entries.
void fillListMenu(CSkinMenu& menu)
{
    // One folder serves both as the menu's part folder and as the prefix of every entry's icon
    // path.
    const QString folder = QLatin1String(SkinImages::kListMenu);
    menu.setPartFolder(folder);
    // Items are indexed in the order they are added: 0 is this entry, 1 the separator, and 2 to 5
    // the four entries below. The tests reach entries by these indices and expect back the numbers
    // given here as the reported commands.
    menu.addString(32780, QStringLiteral("Delete"), folder + SkinImages::kListMenuDelete);
    menu.addSeparator();
    menu.addString(32781, QStringLiteral("Open Sourece File"), folder + SkinImages::kListMenuPdf);
    menu.addString(32790, QStringLiteral("Open Sourece Directory"),
                   folder + SkinImages::kListMenuDir);
    menu.addString(32782, QStringLiteral("Open Output File"), folder + SkinImages::kListMenuXlsx);
    menu.addString(32783, QStringLiteral("Open Output Directory"),
                   folder + SkinImages::kListMenuDirOutput);
}

} // namespace

class CSkinMenuTests : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function: points the controls at the built images and empties Qt's
    // pixmap cache, so no test sees pixmaps left by an earlier one.
    void init()
    {
        GuiTestSupport::useBuiltImages();
        QPixmapCache::clear();
    }

    void geometry()
    {
        CSkinMenu menu;
        fillListMenu(menu);
        // The count includes the separator: 5 entries plus 1 separator gives 6.
        QCOMPARE(menu.count(), 6);
        // 1-pixel border and 4 of padding at the top and bottom, 26 per entry, 9 per separator.
        QCOMPARE(menu.sizeHint().height(), 2 + 8 + 5 * 26 + 9);
        QVERIFY(menu.sizeHint().width() >= 160);
        menu.resize(menu.sizeHint());
        // Entries start below the top border and padding, at 1 + 4 = 5, and are inset by the
        // 1-pixel border on each side. The separator follows at 5 + 26 = 31, and the next entry at
        // 31 + 9 = 40.
        QCOMPARE(menu.itemRect(0), QRect(1, 5, menu.width() - 2, 26));
        QCOMPARE(menu.itemRect(1), QRect(1, 31, menu.width() - 2, 9));
        QCOMPARE(menu.itemRect(2).top(), 40);
        // y 35 falls in the separator's rows 31 to 39, so the separator is hit. y 2 falls in the
        // border and padding, which belong to no item.
        QCOMPARE(menu.itemAt(QPoint(50, 35)), 1);
        QCOMPARE(menu.itemAt(QPoint(50, 2)), -1);

        // Doubling the scale doubles the padding, the entry heights and the separator, but not the
        // border: 2 + 16 + 260 + 18 = 296.
        menu.setScale(2.0, 2.0);
        QCOMPARE(menu.sizeHint().height(), 2 + 16 + 5 * 52 + 18);
        QCOMPARE(menu.iconColumnWidth(), 60);
        QVERIFY(menu.partImage(CSkinMenu::Separator).endsWith(QLatin1String("menu_separtor.png")));
    }

    void clickChoosesAndReports()
    {
        CSkinMenu menu;
        fillListMenu(menu);
        QSignalSpy chosen(&menu, &CSkinMenu::commandChosen);
        QSignalSpy closed(&menu, &CSkinMenu::closed);
        // popup returns without waiting, so the test waits for the window to be exposed before
        // sending pointer events.
        menu.popup(QPoint(20, 20));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));

        // The separator is not an entry: the pointer over it chooses nothing.
        QTest::mouseMove(&menu, menu.itemRect(1).center());
        QCOMPARE(menu.activeIndex(), -1);
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.itemRect(1).center());
        QCOMPARE(chosen.count(), 0);
        QVERIFY(menu.isVisible());

        // Index 4 is the third entry after the separator, added with 32782.
        QTest::mouseMove(&menu, menu.itemRect(4).center());
        QCOMPARE(menu.activeIndex(), 4);
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.itemRect(4).center());
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toInt(), 32782);
        // One choice both hides the menu and emits closed once.
        QVERIFY(!menu.isVisible());
        QCOMPARE(closed.count(), 1);
    }

    void keysChooseAndEscapeCloses()
    {
        CSkinMenu menu;
        fillListMenu(menu);
        menu.popup(QPoint(20, 20));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // With nothing active, Down activates index 0, and the next Down skips the separator at 1
        // to land on 2. Up then returns to 0, and the next Up wraps past the top to 5, the last
        // entry.
        QTest::keyClick(&menu, Qt::Key_Down);
        QCOMPARE(menu.activeIndex(), 0);
        QTest::keyClick(&menu, Qt::Key_Down); // over the separator
        QCOMPARE(menu.activeIndex(), 2);
        QTest::keyClick(&menu, Qt::Key_Up);
        QTest::keyClick(&menu, Qt::Key_Up); // wraps to the last entry
        QCOMPARE(menu.activeIndex(), 5);

        // The spy is created only now, so it counts from the Escape on.
        QSignalSpy chosen(&menu, &CSkinMenu::commandChosen);
        QTest::keyClick(&menu, Qt::Key_Escape);
        QVERIFY(!menu.isVisible());
        QCOMPARE(chosen.count(), 0);
    }

    void execReturnsTheCommand()
    {
        CSkinMenu menu;
        fillListMenu(menu);
        // exec blocks in its own loop, so the key is queued with a zero-delay timer that fires
        // once that loop runs. Index 3 carries 32790, the value exec must return.
        QTimer::singleShot(0, &menu, [&menu] {
            menu.setActiveIndex(3);
            QTest::keyClick(&menu, Qt::Key_Return);
        });
        QCOMPARE(menu.exec(QPoint(10, 10)), 32790);

        // Escape ends the menu without a choice, and exec then reports 0.
        QTimer::singleShot(0, &menu, [&menu] { QTest::keyClick(&menu, Qt::Key_Escape); });
        QCOMPARE(menu.exec(QPoint(10, 10)), 0);
    }

    void activeEntryPaintsSelected()
    {
        CSkinMenu menu;
        fillListMenu(menu);
        menu.resize(menu.sizeHint());
        // Only the rows of entry 2 are grabbed and compared.
        const QRect entry = menu.itemRect(2);
        QImage resting = paintedImage(&menu, entry);
        menu.setActiveIndex(2);
        // visiblyDifferent requires at least 2% of the pixels, and at least 4, to differ by more
        // than 24 in some channel.
        QVERIFY(visiblyDifferent(resting, paintedImage(&menu, entry)));
        // Trying to make a separator active clears the active entry instead, and entry 2 then
        // paints exactly as it did at rest.
        menu.setActiveIndex(1); // a separator cannot be active
        QCOMPARE(menu.activeIndex(), -1);
        QCOMPARE(paintedImage(&menu, entry), resting);
        // item() returns the base type, so the cast checks that entry 2 is a string item before
        // reading back the text and command that fillListMenu gave it.
        auto* string = dynamic_cast<const CSkinMenuString*>(menu.item(2));
        QVERIFY(string != nullptr);
        QCOMPARE(string->text(), QStringLiteral("Open Sourece File"));
        QCOMPARE(string->command(), 32781);
    }
};

QTEST_MAIN(CSkinMenuTests)
#include "CSkinMenuTests.moc"
