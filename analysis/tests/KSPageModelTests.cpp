// Page model: defaults of new objects, run copies, cell references, range intersection,
// number propagation and ownership of a fully built page.
#include <gtest/gtest.h>

#include <string>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelCell.h"
#include "analysis/KSExcelColumn.h"
#include "analysis/KSExcelMergedCell.h"
#include "analysis/KSExcelOutputSettings.h"
#include "analysis/KSExcelPage.h"
#include "analysis/KSExcelPoint.h"
#include "analysis/KSExcelRow.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelRunTextProperty.h"
#include "analysis/KSExcelStringItem.h"
#include "analysis/KSExcelStringItemInfo.h"
#include "analysis/KSExcelTempColumn.h"
#include "analysis/KSExcelTempRow.h"

namespace
{
// Builds a run whose text and font name come from C strings, with a fixed colour (0.2, 0.4, 0.6)
// and only the left and right edges of its glyph box set, so tests can tell copied fields from
// reset ones.
KSRef<KSExcelRunText> makeRun(const char* text, const char* font, float left, float right)
{
    auto run = ksMake<KSExcelRunText>();
    KSString value(text, -1);
    run->setText(&value);
    run->property()->setFontName(ksMake<KSString>(font, -1).get());
    run->property()->setColor(ksMake<KSColor>(0.2f, 0.4f, 0.6f, 1.0f).get());
    run->ctmInfo().left = left;
    run->ctmInfo().right = right;
    return run;
}

// The two points are the range's corners, both inclusive: makeRange(3, 2, 4, 4) covers rows 3 to 4
// and columns 2 to 4.
KSRef<KSExcelMergedCell> makeRange(int32_t row, int32_t column, int32_t toRow, int32_t toColumn)
{
    return ksMake<KSExcelMergedCell>(ksMake<KSExcelPoint>(row, column).get(),
                                     ksMake<KSExcelPoint>(toRow, toColumn).get());
}
} // namespace

TEST(KSPageModelTests, NewObjectsCarryTheirDocumentedDefaults)
{
    auto cell = ksMake<KSExcelCell>();
    EXPECT_EQ(cell->stringItem(), nullptr);
    EXPECT_EQ(cell->alignment(), 0);
    EXPECT_EQ(cell->styleIndex(), -1);
    EXPECT_STREQ(cell->type()->cString(), "s");
    EXPECT_STREQ(cell->value()->cString(), "-1");
    EXPECT_TRUE(cell->hasNoValue());
    // Any value set replaces the "-1" default, and hasNoValue turns false.
    cell->setValue("7");
    EXPECT_FALSE(cell->hasNoValue());

    auto row = ksMake<KSExcelRow>();
    EXPECT_EQ(row->number(), 1);
    EXPECT_STREQ(row->spans()->cString(), "1:1");
    EXPECT_EQ(row->customHeight(), 1);
    EXPECT_EQ(row->cells()->count(), 0);

    auto column = ksMake<KSExcelColumn>();
    EXPECT_EQ(column->customWidth(), 1);
    EXPECT_EQ(column->cells()->count(), 0);

    auto item = ksMake<KSExcelStringItem>();
    // OR-ing the four numbers gives 0 only when each of them is 0, so one check covers all four.
    EXPECT_EQ(item->row() | item->column() | item->rowSpan() | item->columnSpan(), 0);
    EXPECT_EQ(item->runs()->count(), 0);
    EXPECT_EQ(item->info()->frame().size.width, 0.0f);

    auto run = ksMake<KSExcelRunText>();
    EXPECT_EQ(run->text()->length(), 0);
    EXPECT_EQ(run->property()->fontSize(), 12.0);
    EXPECT_EQ(run->property()->charset(), 134);
    EXPECT_EQ(run->property()->fontName(), nullptr);
    EXPECT_EQ(run->width(), 0.0f);
    EXPECT_EQ(run->row() | run->column() | run->rowSpan() | run->columnSpan(), 0);
    EXPECT_STREQ(run->staticClassName(), "KSExcelRunText");
    // The qualified call skips virtual dispatch and reaches the base class's own version rather
    // than the override checked above.
    EXPECT_STREQ(static_cast<KSExcelRun*>(run.get())->KSExcelRun::staticClassName(),
                 "MyClassTemplate");
    EXPECT_EQ(run->frame().size.width, 0.0f);

    auto folder = ksMake<KSString>("/tmp/work", -1);
    auto page = ksMake<KSExcelPage>(3, folder.get());
    // The page holds its own reference to the folder string, next to the test's.
    EXPECT_EQ(folder->retainCount(), 2);
    EXPECT_EQ(page->pageIndex(), 3);
    EXPECT_TRUE(page->isScanning());
    EXPECT_EQ(page->pageMargins().top, 0.0f);
    EXPECT_EQ(page->pageMargins().footer, 0.0f);
    EXPECT_EQ(page->rows()->count() + page->columns()->count() + page->mergedCells()->count() +
                  page->allRunTextArray()->count() + page->allTempRowArray()->count(),
              0);
}

TEST(KSPageModelTests, RunCopyKeepsTextFontAndNumberingButNotTheGlyphBox)
{
    auto run = makeRun("Total", "Helvetica", 10.0f, 40.0f);
    run->property()->setBold(true);
    run->property()->setFontSize(9.5);
    run->setIndex(4);
    run->setWidth(30.0f);
    run->setRow(2);
    run->setColumn(3);
    run->setRowSpan(1);
    run->setColumnSpan(2);
    run->setColumnKey(10);
    run->ctmInfo().baseline = 100.0f;

    // adopt takes over the reference copy() hands back instead of adding one, so the copy is
    // released when `copy` goes out of scope.
    auto copy = KSRef<KSExcelRunText>::adopt(static_cast<KSExcelRunText*>(run->copy()));
    EXPECT_STREQ(copy->text()->cString(), "Total");
    // The copy gets its own string object with equal contents, not the original's pointer.
    EXPECT_NE(copy->text(), run->text());
    EXPECT_EQ(copy->index(), 4);
    EXPECT_EQ(copy->width(), 30.0f);
    EXPECT_EQ(copy->row(), 2);
    EXPECT_EQ(copy->column(), 3);
    EXPECT_EQ(copy->rowSpan(), 1);
    EXPECT_EQ(copy->columnSpan(), 2);
    // The glyph box is the caller's to set.
    EXPECT_EQ(copy->ctmInfo().left, 0.0f);
    EXPECT_EQ(copy->ctmInfo().right, 0.0f);
    EXPECT_EQ(copy->ctmInfo().baseline, 0.0f);

    // The property is a deep copy: changing the copy's colour or name leaves the original.
    KSExcelRunTextProperty* property = copy->property();
    ASSERT_NE(property, run->property());
    EXPECT_TRUE(property->isEqualToProperty(run->property()));
    EXPECT_TRUE(property->isBold());
    EXPECT_EQ(property->fontSize(), 9.5);
    EXPECT_STREQ(property->fontName()->cString(), "Helvetica");
    ASSERT_NE(property->color(), run->property()->color());
    // Changing the copy's colour object in place, then replacing it, must leave the original's red
    // at 0.2; that only holds if the two never shared one colour object.
    property->color()->darkenIfLight(0.3f);
    property->setColor(ksMake<KSColor>(1.0f, 0.0f, 0.0f).get());
    // Appending in place to the copy's name leaves the original "Helvetica", so the name string
    // was copied too.
    property->fontName()->appendCString("-Bold");
    EXPECT_FLOAT_EQ(run->property()->color()->red(), 0.2f);
    EXPECT_STREQ(run->property()->fontName()->cString(), "Helvetica");
    EXPECT_FALSE(property->isEqualToProperty(run->property()));
}

TEST(KSPageModelTests, PropertyEqualityUsesFontTolerances)
{
    struct Case
    {
        const char* what;
        double size;
        const char* name;
        float red;
        bool bold;
        bool equal;
    };
    // Each case changes one field from the base (10.0, "Arial", red 0.5, not bold): a size 0.08
    // away still matches but 0.2 does not, and a red 0.005 away matches but 0.05 does not.
    const Case cases[] = {
        {"identical", 10.0, "Arial", 0.5f, false, true},
        {"size within 0.1", 10.08, "Arial", 0.5f, false, true},
        {"size 0.2 apart", 10.2, "Arial", 0.5f, false, false},
        {"colour within 0.01", 10.0, "Arial", 0.505f, false, true},
        {"colour 0.05 apart", 10.0, "Arial", 0.55f, false, false},
        {"other name", 10.0, "Times", 0.5f, false, false},
        {"bold", 10.0, "Arial", 0.5f, true, false},
    };
    auto base = ksMake<KSExcelRunTextProperty>();
    base->setFontSize(10.0);
    base->setFontName(ksMake<KSString>("Arial", -1).get());
    base->setColor(ksMake<KSColor>(0.5f, 0.5f, 0.5f).get());
    for (const Case& c : cases) {
        auto other = ksMake<KSExcelRunTextProperty>();
        other->setFontSize(c.size);
        other->setFontName(ksMake<KSString>(c.name, -1).get());
        other->setColor(ksMake<KSColor>(c.red, 0.5f, 0.5f).get());
        other->setBold(c.bold);
        // The case's label is printed with any failure, so the failing row can be found.
        EXPECT_EQ(base->isEqualToProperty(other.get()), c.equal) << c.what;
    }
}

TEST(KSPageModelTests, ColumnLettersAndReferences)
{
    // The expected letters count in base 26 with digits A = 1 to Z = 26 and no zero: 703 = 1*676 +
    // 1*26 + 1 gives "AAA", and 16384 = 24*676 + 6*26 + 4 gives X, F, D. Zero and negative numbers
    // give an empty string.
    const std::pair<int32_t, const char*> cases[] = {
        {1, "A"},    {2, "B"},     {26, "Z"},      {27, "AA"}, {52, "AZ"}, {53, "BA"},
        {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}, {0, ""},    {-5, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KSExcelPoint::columnLetters(c.first), c.second) << c.first;
    }
    // The largest int32 column still gives a result of seven letters.
    EXPECT_EQ(KSExcelPoint::columnLetters(2147483647), "FXSHRXW");

    // The pool scope collects objects returned here without a KSRef holding them, such as the
    // point, and releases them when the test ends.
    KSAutoReleasePoolScope pool;
    EXPECT_STREQ(KSExcelPoint::pointWithRowColumn(3, 2)->reference()->cString(), "B3");
    // The reference is column letters followed by row number for each corner: column 2, row 3
    // gives B3, and column 4, row 4 gives D4.
    EXPECT_STREQ(makeRange(3, 2, 4, 4)->refText()->cString(), "B3:D4");
    EXPECT_STREQ(makeRange(1, 27, 10, 28)->refText()->cString(), "AA1:AB10");
}

TEST(KSPageModelTests, MergedRangesIntersectOnlyWhenTheyShareACell)
{
    struct Case
    {
        const char* what;
        int32_t a[4]; // row, column, to row, to column
        int32_t b[4];
        bool intersect;
    };
    // Ranges include their last row and column, so ranges whose edges only touch, such as columns
    // 1 to 2 and 3 to 4, share no cell.
    const Case cases[] = {
        {"side by side, touching", {1, 1, 2, 2}, {1, 3, 2, 4}, false},
        {"stacked, touching", {1, 1, 2, 2}, {3, 1, 4, 2}, false},
        {"share one corner cell", {1, 1, 2, 2}, {2, 2, 3, 3}, true},
        {"one inside the other", {1, 1, 5, 5}, {2, 2, 3, 3}, true},
        {"same single cell", {4, 4, 4, 4}, {4, 4, 4, 4}, true},
        {"apart", {1, 1, 1, 1}, {5, 5, 6, 6}, false},
        {"overlap in rows only", {1, 1, 3, 1}, {2, 2, 4, 2}, false},
    };
    for (const Case& c : cases) {
        auto a = makeRange(c.a[0], c.a[1], c.a[2], c.a[3]);
        auto b = makeRange(c.b[0], c.b[1], c.b[2], c.b[3]);
        // The member call and the static call get their arguments in opposite orders, so each case
        // also checks that the result does not depend on order.
        EXPECT_EQ(a->intersects(b.get()), c.intersect) << c.what;
        EXPECT_EQ(KSExcelMergedCell::intersect(b.get(), a.get()), c.intersect) << c.what;
    }
}

TEST(KSPageModelTests, RowsAndColumnsPropagateTheirNumbersToTheirItems)
{
    auto row = ksMake<KSExcelRow>();
    auto column = ksMake<KSExcelColumn>();
    KSRef<KSExcelStringItem> items[2] = {ksMake<KSExcelStringItem>(), ksMake<KSExcelStringItem>()};
    for (auto& item : items) {
        auto cell = ksMake<KSExcelCell>();
        cell->setStringItem(item.get());
        row->cells()->addObject(cell.get());
        column->cells()->addObject(cell.get());
    }
    // This cell has no string item; propagation must pass over it rather than write through a null
    // item.
    row->cells()->addObject(ksMake<KSExcelCell>().get()); // a cell without text is skipped
    row->setNumber(7);
    column->setNumber(4);
    // Each call writes its own number into the string item of every cell it holds, so an item in
    // both a row and a column gets its row from one and its column from the other.
    row->propagateNumber();
    column->propagateNumber();
    for (auto& item : items) {
        EXPECT_EQ(item->row(), 7);
        EXPECT_EQ(item->column(), 4);
    }
}

TEST(KSPageModelTests, BandsCopyTheirRunArray)
{
    auto runs = ksMake<KSArray>();
    auto run = makeRun("a", "Arial", 0, 5);
    runs->addObject(run.get());
    // Both bands take the array as it is now: the run added on the next line reaches neither of
    // them.
    auto band = ksMake<KSExcelTempRow>(runs.get());
    auto columnBand = ksMake<KSExcelTempColumn>(runs.get());
    runs->addObject(makeRun("b", "Arial", 6, 9).get());
    EXPECT_EQ(band->runs()->count(), 1);
    EXPECT_EQ(columnBand->runs()->count(), 1);
    // The array is copied but its runs are not; the band holds the same run object.
    EXPECT_EQ(band->runs()->objectAtIndex(0), run.get());
    EXPECT_EQ(band->children()->count(), 0);
    band->children()->addObject(columnBand.get());
    // A band built without an array starts with an empty run list.
    EXPECT_EQ(ksMake<KSExcelTempRow>()->runs()->count(), 0);
}

// A page holding every kind of object, each shared the way layout and assembly share them,
// frees everything when released (the shared test main checks no KSObject stays alive).
TEST(KSPageModelTests, ReleasingAFullPageFreesEverything)
{
    // Objects are shared here as layout shares them: the run sits in the page's list and in the
    // item, the cell in both a row and a column, and the column band inside the row band.
    auto page = ksMake<KSExcelPage>(1, ksMake<KSString>("/tmp/w", -1).get());
    auto run = makeRun("x", "Arial", 1, 2);
    page->allRunTextArray()->addObject(run.get());
    auto band = ksMake<KSExcelTempRow>(page->allRunTextArray());
    band->children()->addObject(ksMake<KSExcelTempColumn>(page->allRunTextArray()).get());
    page->allTempRowArray()->addObject(band.get());
    auto item = ksMake<KSExcelStringItem>();
    item->runs()->addObject(run.get());
    auto cell = ksMake<KSExcelCell>();
    cell->setStringItem(item.get());
    auto rows = ksMake<KSArray>();
    auto row = ksMake<KSExcelRow>();
    row->cells()->addObject(cell.get());
    rows->addObject(row.get());
    page->setRows(rows.get());
    auto columns = ksMake<KSArray>();
    auto column = ksMake<KSExcelColumn>();
    column->cells()->addObject(cell.get());
    columns->addObject(column.get());
    page->setColumns(columns.get());
    page->mergedCells()->addObject(makeRange(1, 1, 1, 2).get());
    // Passing null puts an empty list in place of the old one, which drops the only reference to
    // the range added above.
    page->setMergedCells(nullptr); // an empty list in its place
    EXPECT_EQ(page->mergedCells()->count(), 0);
    // setRows keeps the given array object itself, not a copy of it.
    EXPECT_EQ(page->rows(), rows.get());
}

TEST(KSPageModelTests, OutputOptionsName)
{
    ExcelOptions options;
    EXPECT_TRUE(options.recogniseNumbers);
    EXPECT_FALSE(keepsColors(options));
    // The static lookup by index and thousandSeparatorOf on options holding that index must agree;
    // indices 1, 5 and -1 all expect a comma.
    const char* expected[] = {"", ",", ".", " ", "'", ",", ","};
    const int32_t indices[] = {0, 1, 2, 3, 4, 5, -1};
    for (int i = 0; i < 7; ++i) {
        EXPECT_STREQ(KSExcelOutputSettings::thousandSeparatorForIndex(indices[i]), expected[i]);
        options.thousandSeparatorIndex = indices[i];
        EXPECT_STREQ(thousandSeparatorOf(options), expected[i]);
    }
}
