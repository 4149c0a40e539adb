// The file list: status icons, click zones and what they emit, the progress bar and the
// icons' hover, down and disabled images, at scale 1 and scaled.
#include "GuiTestSupport.h"

#include "gui/CSkinHeaderCtrl.h"
#include "gui/CSkinListCtrl.h"
#include "gui/SkinImages.h"

#include <QHeaderView>
#include <QPixmapCache>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

using GuiTestSupport::paintedImage;
using GuiTestSupport::visiblyDifferent;

namespace
{

// Holds the texts for one row, in the column order appendRow uses. Output is empty, so a row
// starts with no output file.
struct RowTexts
{
    QString name = QStringLiteral("report.pdf");
    QString size = QStringLiteral("2.4 MB");
    QString pages = QStringLiteral("12");
    QString range = QStringLiteral("All Pages");
    QString indicator = QStringLiteral("0%");
    QString format = QStringLiteral("xlsx");
    QString status = QStringLiteral("Ready!");
    QString source = QStringLiteral("/tmp/report.pdf");
    QString output;
};

// Builds ten items in column order, the last one blank. The list's column constants, such as
// Indicator, Status, Format and FileDes, index into this order.
void appendRow(QStandardItemModel& model, const RowTexts& texts)
{
    QList<QStandardItem*> row;
    for (const QString& text :
         {texts.name, texts.size, texts.pages, texts.range, texts.indicator, texts.format,
          texts.status, texts.source, texts.output, QString()}) {
        row << new QStandardItem(text);
    }
    model.appendRow(row);
}

// A list of 529 x 300 with `rows` plain rows, shown, with the selection cleared.
struct ListFixture
{
    explicit ListFixture(int rows = 3, qreal scale = 1.0)
    {
        model.setColumnCount(CSkinListCtrl::ColumnCount);
        for (int i = 0; i < rows; ++i) {
            RowTexts texts;
            texts.name = QStringLiteral("file %1.pdf").arg(i);
            texts.source = QStringLiteral("/tmp/file %1.pdf").arg(i);
            appendRow(model, texts);
        }
        list.setScale(scale, scale);
        list.setModel(&model);
        list.resize(qRound(529 * scale), qRound(300 * scale));
        list.show();
        // The result is kept as a flag so the test body can check it with QVERIFY.
        exposed = QTest::qWaitForWindowExposed(&list);
        // Every test starts with no row selected, which the background and click checks rely on.
        list.clearSelection();
    }

    QPoint inRow(int row, int x, int yFromTop) const
    {
        // Converts a position measured from a row's top into viewport coordinates; x is used as
        // given.
        return QPoint(x, list.visualRect(model.index(row, 0)).top() + yFromTop);
    }

    QStandardItemModel model;
    CSkinListCtrl list;
    bool exposed = false;
};

} // namespace

class CSkinListCtrlTests : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        GuiTestSupport::useBuiltImages();
        QPixmapCache::clear();
    }

    void statusIcons_data()
    {
        // The status is matched after trimming and regardless of case. Success, failure and
        // waiting icons ignore the frame. Any other status, even an empty one, takes animation
        // image frame % 6 + 1, so frame 7 gives 2.png.
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("frame");
        QTest::addColumn<QString>("icon");
        QTest::newRow("success") << "Success" << 0 << "success.png";
        QTest::newRow("padded upper case") << "  SUCCESS " << 3 << "success.png";
        QTest::newRow("failed") << "Failed" << 1 << "failure.png";
        QTest::newRow("ready") << "Ready!" << 2 << "waiting.png";
        QTest::newRow("canceling") << "Canceling" << 2 << "waiting.png";
        QTest::newRow("converting frame 0") << "Converting" << 0 << "1.png";
        QTest::newRow("converting frame 5") << "Converting" << 5 << "6.png";
        QTest::newRow("frame taken modulo 6") << "Converting" << 7 << "2.png";
        QTest::newRow("saving keeps the frame") << "Saving" << 4 << "5.png";
        QTest::newRow("completed keeps the frame") << "Completed" << 3 << "4.png";
        QTest::newRow("empty") << "" << 0 << "1.png";
    }

    void statusIcons()
    {
        QFETCH(QString, status);
        QFETCH(int, frame);
        QFETCH(QString, icon);
        QCOMPARE(CSkinListCtrl::statusIconName(status, frame), icon);
    }

    void layoutAtScaleOne()
    {
        ListFixture f;
        QVERIFY(f.exposed);
        QCOMPARE(f.list.rowHeight(), 53);
        QCOMPARE(f.list.visualRect(f.model.index(1, 0)).height(), 53);
        QHeaderView* header = f.list.header();
        // Column positions at scale 1 are: page range at 290, indicator at 340, status at 395.
        QCOMPARE(header->sectionPosition(CSkinListCtrl::PageRange), 290);
        QCOMPARE(header->sectionPosition(CSkinListCtrl::Indicator), 340);
        QCOMPARE(header->sectionPosition(CSkinListCtrl::Status), 395);
        // Only the name, page range, indicator and status columns stay visible. The header is
        // hidden too, though it is still the skin's header class.
        for (int hidden : {1, 2, 5, 7, 8, 9}) {
            QVERIFY(f.list.isColumnHidden(hidden));
        }
        QVERIFY(f.list.isHeaderHidden());
        QVERIFY(qobject_cast<CSkinHeaderCtrl*>(f.list.header()) != nullptr);

        // Row 1 starts at 53; zones are centred vertically in it.
        QCOMPARE(f.list.zoneRect(1, CSkinListCtrl::RemoveZone), QRect(5, 53 + 19, 15, 15));
        // The remove rect (19 + 15 + 19) and the pdf rect (8 + 36 + 9) both fill the 53-pixel row.
        // The status icon sits 51 left of the page range column, and the name area runs from 56 to
        // 256.
        QCOMPARE(f.list.zoneRect(1, CSkinListCtrl::PdfIconZone), QRect(17, 53 + 8, 36, 36));
        QCOMPARE(f.list.zoneRect(1, CSkinListCtrl::FormatIconZone), QRect(455, 53 + 8, 36, 36));
        QCOMPARE(f.list.zoneRect(1, CSkinListCtrl::SearchIconZone), QRect(495, 53 + 19, 14, 14));
        QCOMPARE(f.list.statusIconRect(1).left(), 290 - 51);
        QCOMPARE(f.list.statusIconRect(1).size(), QSize(14, 14));
        QCOMPARE(f.list.nameAreaRect(1), QRect(56, 53 + 8, 200, 36));
        // The fixture has three rows, so row 7 gives an empty rectangle.
        QCOMPARE(f.list.zoneRect(7, CSkinListCtrl::RemoveZone), QRect());
    }

    void zonesAreTestedInOrder_data()
    {
        QTest::addColumn<QPoint>("point"); // from the row's top-left corner
        QTest::addColumn<int>("zone");
        QTest::newRow("remove button") << QPoint(10, 26) << int(CSkinListCtrl::RemoveZone);
        // The point (18, 26) lies both in the remove rect (x 5 to 19, y 19 to 33) and in the pdf
        // rect (x 17 to 52), and remove is tested first. At y 40 the remove rect is missed, so pdf
        // takes the point.
        QTest::newRow("overlap goes to remove") << QPoint(18, 26) << int(CSkinListCtrl::RemoveZone);
        QTest::newRow("pdf icon below the remove button")
            << QPoint(18, 40) << int(CSkinListCtrl::PdfIconZone);
        QTest::newRow("pdf icon") << QPoint(30, 26) << int(CSkinListCtrl::PdfIconZone);
        QTest::newRow("above the remove button") << QPoint(10, 10) << int(CSkinListCtrl::NoZone);
        QTest::newRow("file name") << QPoint(100, 26) << int(CSkinListCtrl::NoZone);
        QTest::newRow("format icon") << QPoint(470, 26) << int(CSkinListCtrl::FormatIconZone);
        // x 493 falls between the format icon, which ends at 490, and the search icon, which
        // starts at 495. y 40 lies below the search icon's rows 19 to 32.
        QTest::newRow("between the icons") << QPoint(493, 26) << int(CSkinListCtrl::NoZone);
        QTest::newRow("search icon") << QPoint(500, 26) << int(CSkinListCtrl::SearchIconZone);
        QTest::newRow("search icon, too low") << QPoint(500, 40) << int(CSkinListCtrl::NoZone);
    }

    void zonesAreTestedInOrder()
    {
        QFETCH(QPoint, point);
        QFETCH(int, zone);
        ListFixture f;
        // Starting at -2 shows that zoneAt writes -1 when nothing is hit and the row index when a
        // zone is hit.
        int row = -2;
        QCOMPARE(int(f.list.zoneAt(f.inRow(2, point.x(), point.y()), &row)), zone);
        QCOMPARE(row, zone == CSkinListCtrl::NoZone ? -1 : 2);
    }

    void zonesScale()
    {
        ListFixture f(2, 2.0);
        // At scale 2 the row height, column positions and zone rects all double. 53 becomes 106,
        // 395 becomes 790, and remove (5, 19, 15, 15) becomes (10, 38, 30, 30).
        QCOMPARE(f.list.rowHeight(), 106);
        QCOMPARE(f.list.header()->sectionPosition(CSkinListCtrl::Status), 790);
        QCOMPARE(f.list.zoneRect(0, CSkinListCtrl::RemoveZone), QRect(10, 38, 30, 30));
        QCOMPARE(f.list.zoneRect(0, CSkinListCtrl::SearchIconZone), QRect(990, 39, 28, 28));
        // zoneAt is called here without a row pointer. The point (1000, 53) lies in row 0's search
        // rect, x 990 to 1017 and y 39 to 66.
        QCOMPARE(int(f.list.zoneAt(QPoint(1000, 53))), int(CSkinListCtrl::SearchIconZone));
    }

    void releasingOnAZoneEmitsItsSignal()
    {
        ListFixture f;
        QWidget* viewport = f.list.viewport();
        QSignalSpy removed(&f.list, &CSkinListCtrl::removeButtonClicked);
        QSignalSpy pdf(&f.list, &CSkinListCtrl::pdfIconClicked);
        QSignalSpy format(&f.list, &CSkinListCtrl::formatIconClicked);
        QSignalSpy search(&f.list, &CSkinListCtrl::searchIconClicked);

        // Each signal carries the clicked row: pdf in row 1, format in row 2, search in row 0.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, f.inRow(1, 30, 26));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, f.inRow(2, 470, 26));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, f.inRow(0, 500, 26));
        QCOMPARE(pdf.count(), 1);
        QCOMPARE(pdf.at(0).at(0).toInt(), 1);
        QCOMPARE(format.count(), 1);
        QCOMPARE(format.at(0).at(0).toInt(), 2);
        QCOMPARE(search.count(), 1);
        QCOMPARE(search.at(0).at(0).toInt(), 0);
        // The click selected its row, as any click does.
        QVERIFY(f.list.selectionModel()->isRowSelected(0, QModelIndex()));

        // Pressed on one zone, released on another or on another row: nothing.
        QTest::mousePress(viewport, Qt::LeftButton, {}, f.inRow(1, 10, 26));
        // A signal needs press and release on the same zone in the same row. A click on the file
        // name hits no zone, and the pressed zone is cleared after every release.
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, f.inRow(1, 30, 26));
        QTest::mousePress(viewport, Qt::LeftButton, {}, f.inRow(1, 10, 26));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, f.inRow(2, 10, 26));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, f.inRow(1, 100, 26));
        QCOMPARE(removed.count(), 0);
        QCOMPARE(pdf.count(), 1);
        QCOMPARE(f.list.pressedZone(), CSkinListCtrl::NoZone);

        // The receiver may remove the row at once.
        connect(&f.list, &CSkinListCtrl::removeButtonClicked, &f.model,
                [&f](int row) { f.model.removeRow(row); });
        // The slot removes row 1 while the signal is being emitted. Afterwards the old row 2 is
        // row 1, and no row counts as hovered.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, f.inRow(1, 10, 26));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).toInt(), 1);
        QCOMPARE(f.model.rowCount(), 2);
        QCOMPARE(f.list.cellText(1, CSkinListCtrl::FileName), QStringLiteral("file 2.pdf"));
        QCOMPARE(f.list.hoverRow(), -1);
    }

    void progressBar_data()
    {
        QTest::addColumn<QString>("indicator");
        QTest::addColumn<int>("doneUpTo"); // x where the green part ends, -1 for no bar
        // The bar spans 166 to 426 (110 right of the text at 56, 260 wide); its top is 3 below
        // the second line (28), 11 high: rows 31 to 42.
        QTest::newRow("45%") << "45%" << 166 + 117;
        // 45% of 260 is 117, and 1% is 2.6, drawn as 3. 250% is clamped to the bar's end at 426.
        QTest::newRow("1%") << "1%" << 166 + 3;
        QTest::newRow("100%") << "100%" << 426;
        QTest::newRow("above 100 stays in the bar") << "250%" << 426;
        // No bar is drawn for 0%, for text without a percent sign, or for text that is not a
        // number.
        QTest::newRow("0%") << "0%" << -1;
        QTest::newRow("no percent sign") << "45" << -1;
        QTest::newRow("not a number") << "abc%" << -1;
    }

    void progressBar()
    {
        QFETCH(QString, indicator);
        QFETCH(int, doneUpTo);
        ListFixture f(1);
        f.model.item(0, CSkinListCtrl::Indicator)->setText(indicator);
        QImage painted = paintedImage(f.list.viewport());
        // y 37 lies inside the bar's rows 31 to 42.
        const int y = 37;
        const QRgb track = qRgb(182, 225, 254);
        const QRgb done = qRgb(153, 223, 152);
        const QRgb white = qRgb(255, 255, 255);
        if (doneUpTo < 0) {
            // With no bar, three points spread over the bar's span must stay white.
            for (int x : {170, 300, 420}) {
                QCOMPARE(painted.pixel(x, y), white);
            }
            return;
        }
        // x 168 is just inside the bar's start at 166. Points two pixels either side of doneUpTo
        // separate green from track.
        QCOMPARE(painted.pixel(168, y), done);
        QCOMPARE(painted.pixel(doneUpTo - 2, y), done);
        // At 100% or more the green reaches 426, leaving no track to check.
        if (doneUpTo < 420) {
            QCOMPARE(painted.pixel(doneUpTo + 2, y), track);
            QCOMPARE(painted.pixel(420, y), track);
        }
        // Past the bar's right end, and two rows above and below it, the row stays white.
        QCOMPARE(painted.pixel(430, y), white);
        QCOMPARE(painted.pixel(300, 31 - 2), white);
        QCOMPARE(painted.pixel(300, 42 + 2), white);
    }

    void iconsFollowThePointer()
    {
        ListFixture f(2);
        QWidget* viewport = f.list.viewport();
        const QRect pdf = f.list.zoneRect(0, CSkinListCtrl::PdfIconZone);
        const QRect search = f.list.zoneRect(0, CSkinListCtrl::SearchIconZone);
        QImage normalPdf = paintedImage(viewport, pdf);

        // Hovering the pdf icon records the row and zone and swaps in the hover image; pressing
        // swaps in the down image.
        QTest::mouseMove(viewport, pdf.center());
        QCOMPARE(f.list.hoverRow(), 0);
        QCOMPARE(f.list.hoverZone(), CSkinListCtrl::PdfIconZone);
        QImage hoverPdf = paintedImage(viewport, pdf);
        QVERIFY(visiblyDifferent(normalPdf, hoverPdf));
        QTest::mousePress(viewport, Qt::LeftButton, {}, pdf.center());
        QImage downPdf = paintedImage(viewport, pdf);
        QVERIFY(visiblyDifferent(hoverPdf, downPdf));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, pdf.center());

        // Without an output file the search icon stays disabled under the pointer.
        QTest::mouseMove(viewport, search.center());
        QCOMPARE(f.list.hoverZone(), CSkinListCtrl::SearchIconZone);
        QImage disabledSearch = paintedImage(viewport, search);
        // Giving the row an output file enables the search icon, and a further move inside the
        // icon then shows its hover image.
        f.model.item(0, CSkinListCtrl::FileDes)->setText(QStringLiteral("/tmp/report.xlsx"));
        QTest::mouseMove(viewport, search.center() + QPoint(1, 0));
        QImage hoverSearch = paintedImage(viewport, search);
        QVERIFY(visiblyDifferent(disabledSearch, hoverSearch));
        f.model.item(0, CSkinListCtrl::FileDes)->setText(QString());
        // Clearing the output brings back the disabled image without any pointer move.
        QCOMPARE(paintedImage(viewport, search), disabledSearch);
        // Once the pointer moves to row 1, row 0's search icon no longer shows its hover image.
        QTest::mouseMove(viewport, f.inRow(1, 100, 26));
        QVERIFY(visiblyDifferent(hoverSearch, paintedImage(viewport, search)));
    }

    void rowBackgrounds()
    {
        ListFixture f(3);
        QWidget* viewport = f.list.viewport();
        const QPoint probe(250, 50 - 2); // inside row 0, clear of text and icons
        // Row 0 is white while neither hovered nor selected.
        QCOMPARE(paintedImage(viewport).pixel(probe), qRgb(255, 255, 255));
        QTest::mouseMove(viewport, f.inRow(0, 100, 26));
        QRgb hovered = paintedImage(viewport).pixel(probe);
        QVERIFY(hovered != qRgb(255, 255, 255));
        // The pointer is still on row 0, so the selected colour wins over the hover colour, and it
        // stays once the pointer moves away.
        f.list.setCurrentIndex(f.model.index(0, 0));
        QRgb selected = paintedImage(viewport).pixel(probe);
        QVERIFY(selected != hovered && selected != qRgb(255, 255, 255));
        QTest::mouseMove(viewport, f.inRow(2, 100, 26));
        QCOMPARE(paintedImage(viewport).pixel(probe), selected);
    }

    void formatIconFollowsTheFormat()
    {
        ListFixture f(1);
        const QRect icon = f.list.zoneRect(0, CSkinListCtrl::FormatIconZone);
        QImage xlsx = paintedImage(f.list.viewport(), icon);
        // The format icon is chosen from the text of the Format column.
        f.model.item(0, CSkinListCtrl::Format)->setText(QStringLiteral("csv"));
        QVERIFY(visiblyDifferent(xlsx, paintedImage(f.list.viewport(), icon)));
    }

    void animationRepaintsConvertingRows()
    {
        ListFixture f(2);
        // Only row 1 is converting; row 0 keeps its Ready! status and waiting icon.
        f.model.item(1, CSkinListCtrl::Status)->setText(QStringLiteral("Converting"));
        const QRect icon = f.list.statusIconRect(1);
        QImage frame0 = paintedImage(f.list.viewport(), icon);
        QImage waiting = paintedImage(f.list.viewport(), f.list.statusIconRect(0));
        // The frame is stored modulo 6, so 9 becomes 3 and -1 wraps to 5. Only the converting
        // row's icon changes.
        f.list.setAnimationFrame(9);
        QCOMPARE(f.list.animationFrame(), 3);
        QVERIFY(visiblyDifferent(frame0, paintedImage(f.list.viewport(), icon)));
        QCOMPARE(paintedImage(f.list.viewport(), f.list.statusIconRect(0)), waiting);
        f.list.setAnimationFrame(-1);
        QCOMPARE(f.list.animationFrame(), 5);
    }
};

QTEST_MAIN(CSkinListCtrlTests)
#include "CSkinListCtrlTests.moc"
