// The drop-down list: arrow and frame states, what each paints, the open list's entries,
// and the outline colour.
#include "GuiTestSupport.h"

#include "gui/CSkinComboBox.h"
#include "gui/CSkinComboBox_Edit.h"
#include "gui/CSkinComboBox_ListBox.h"
#include "gui/SkinImages.h"

#include <QEnterEvent>
#include <QPixmapCache>
#include <QSignalSpy>
#include <QtTest>

using GuiTestSupport::paintedImage;
using GuiTestSupport::visiblyDifferent;

namespace
{

// The enter event is sent straight to the widget rather than by moving the real cursor, so the
// state change does not depend on where the system pointer is.
void hover(QWidget* widget)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(widget, &enter);
}

void fillFormats(CSkinComboBox& box)
{
    // Index 0 is xlsx and index 1 is csv. Each entry holds display text, a data value and an icon
    // path under the combo box image folder.
    box.setImageFolder(QLatin1String(SkinImages::kComboBox));
    box.addEntry(
        QStringLiteral("Microsoft Excel(.xlsx)"), QStringLiteral("xlsx"),
        QString::fromStdString(SkinImages::path(SkinImages::kComboBox, SkinImages::kComboXlsx)));
    box.addEntry(
        QStringLiteral("Comma-Separated Values(.csv)"), QStringLiteral("csv"),
        QString::fromStdString(SkinImages::path(SkinImages::kComboBox, SkinImages::kComboCsv)));
}

} // namespace

class CSkinComboBoxTests : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        GuiTestSupport::useBuiltImages();
        QPixmapCache::clear();
    }

    void arrowAndFrameStates()
    {
        CSkinComboBox box;
        fillFormats(box);
        box.resize(200, 26);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The leave event and clearFocus undo any hover or focus that showing the window gave, so
        // the first snapshot is the normal state.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&box, &leave);
        box.clearFocus();
        QCOMPARE(box.arrowState(), CSkinComboBox::ArrowNormal);
        QCOMPARE(box.frameState(), CSkinComboBox::FrameNormal);
        // The arrow is drawn in the rightmost 24 pixels over the full height, and only that area
        // is compared between states.
        QRect arrow(box.width() - 24, 0, 24, box.height());
        QImage normal = paintedImage(&box, arrow);

        hover(&box);
        QCOMPARE(box.arrowState(), CSkinComboBox::ArrowHighlight);
        QCOMPARE(box.frameState(), CSkinComboBox::FrameFocus);
        QImage highlight = paintedImage(&box, arrow);

        // While the popup is open, both arrow and frame are in their down state. Once it is hidden
        // the arrow leaves that state, whichever state it returns to.
        box.showPopup();
        QVERIFY(box.isPopupShown());
        QCOMPARE(box.arrowState(), CSkinComboBox::ArrowDown);
        QCOMPARE(box.frameState(), CSkinComboBox::FrameDown);
        QImage down = paintedImage(&box, arrow);
        box.hidePopup();
        QVERIFY(!box.isPopupShown());
        QVERIFY(box.arrowState() != CSkinComboBox::ArrowDown);

        // The box is hovered first, which shows that disabling overrides hover for the arrow and
        // drops the frame back to normal.
        hover(&box);
        box.setEnabled(false);
        QCOMPARE(box.arrowState(), CSkinComboBox::ArrowDisabled);
        QCOMPARE(box.frameState(), CSkinComboBox::FrameNormal);
        QImage disabled = paintedImage(&box, arrow);

        // Every pair of the four snapshots, six pairs in all, must differ visibly.
        const QImage states[] = {normal, highlight, down, disabled};
        for (int i = 0; i < 4; ++i) {
            for (int j = i + 1; j < 4; ++j) {
                QVERIFY2(visiblyDifferent(states[i], states[j]),
                         qPrintable(QStringLiteral("arrow states %1 and %2").arg(i).arg(j)));
            }
        }
    }

    void outlineInTheOwnersColour()
    {
        CSkinComboBox box;
        fillFormats(box);
        box.resize(200, 26);
        box.setFrameColor(QColor(55, 142, 192));
        QImage painted = paintedImage(&box);
        // The middle of the left and bottom edges, away from the rounded corners.
        QCOMPARE(painted.pixel(0, 13), qRgb(55, 142, 192));
        QCOMPARE(painted.pixel(100, 25), qRgb(55, 142, 192));
        // An invalid colour drops the owner's outline colour, so the left edge no longer matches
        // it.
        box.setFrameColor(QColor());
        QVERIFY(paintedImage(&box).pixel(0, 13) != qRgb(55, 142, 192));
    }

    void entriesCarryValuesAndIcons()
    {
        CSkinComboBox box;
        fillFormats(box);
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.itemData(1).toString(), QStringLiteral("csv"));
        QVERIFY(box.entryIcon(1).endsWith(QLatin1String("ComboBox/csv.png")));
        // The list box's selected-row image comes from the same folder as the entry icons.
        QCOMPARE(box.listBox()->selectedItemImage(),
                 QString::fromStdString(
                     SkinImages::path(SkinImages::kComboBox, SkinImages::kComboItemSelected)));

        // The shown entry's icon and text change with the choice.
        box.resize(260, 26);
        QImage first = paintedImage(&box);
        // Changing the index from code fires currentIndexChanged exactly once.
        QSignalSpy changed(&box, &QComboBox::currentIndexChanged);
        box.setCurrentIndex(1);
        QCOMPARE(changed.count(), 1);
        QVERIFY(visiblyDifferent(first, paintedImage(&box)));

        // Choosing in the open list.
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.showPopup();
        QSignalSpy activated(&box, &QComboBox::activated);
        // The open list starts on csv. Up moves to xlsx, and Return activates it, which also
        // closes the popup.
        QTest::keyClick(box.view(), Qt::Key_Up);
        QTest::keyClick(box.view(), Qt::Key_Return);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(box.currentData().toString(), QStringLiteral("xlsx"));
        QVERIFY(!box.isPopupShown());
    }

    void listGeometryFollowsTheScale()
    {
        CSkinComboBox box;
        // The list's height limit is 250 scaled by the second factor, and the item height is 17
        // scaled by the first. The visible count is their integer quotient.
        QCOMPARE(box.listBox()->itemHeight(), 17);
        QCOMPARE(box.maxVisibleItems(), 14); // 250 / 17
        box.setScale(2.0, 1.0);
        QCOMPARE(box.listBox()->itemHeight(), 34);
        QCOMPARE(box.maxVisibleItems(), 7); // 250 / 34
        box.setScale(1.0, 2.0);
        QCOMPARE(box.maxVisibleItems(), 29); // 500 / 17
        fillFormats(box);
        // The delegate's size hint must agree with the list box's item height, which is 17 again
        // because the first factor is back to 1.0.
        QStyleOptionViewItem option;
        option.initFrom(box.listBox());
        QCOMPARE(box.listBox()->itemDelegate()->sizeHint(option, box.model()->index(0, 0)).height(),
                 17);
    }

    void editableListTypesIntoASkinEdit()
    {
        CSkinComboBox box;
        fillFormats(box);
        box.resize(200, 26);
        // Editable text installs the skin's own frameless line edit, kept clear of the 22-pixel
        // arrow area. Turning it off removes the line edit.
        box.setEditableText(true);
        auto* edit = qobject_cast<CSkinComboBox_Edit*>(box.lineEdit());
        QVERIFY(edit != nullptr);
        QVERIFY(!edit->hasFrame());
        QVERIFY(edit->geometry().right() < box.width() - 22);
        box.setEditableText(false);
        QVERIFY(box.lineEdit() == nullptr);
    }
};

QTEST_MAIN(CSkinComboBoxTests)
#include "CSkinComboBoxTests.moc"
