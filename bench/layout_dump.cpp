// Lays out random pages and prints everything layout decides, so that two builds can be
// compared on thousands of pages: run both with the same arguments and diff the outputs
// (bench/layout_diff.sh does all of it). Not a test.
//
//   layout_dump [PAGES] [SEED]        (default 2000 pages, seed 1)
//
// Each page is laid out in the three overlap-text modes. Printed: every run of the page in
// its final order (index, text, row, column, spans, box and width, exactly), then the band
// tree (kind, runs by index and text, nested bands).
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelLayout.h"
#include "analysis/KSExcelPage.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelRunTextProperty.h"
#include "analysis/KSExcelTempColumn.h"
#include "analysis/KSExcelTempRow.h"

namespace
{
struct RunShape
{
    std::string text;
    float left;
    float right;
    float top;
    float baseline;
    float bottom;
    float red;
    double size;
    bool otherName;
};

// Lines of runs with gaps around the join limits, lines stacked close under each other,
// copies drawn twice, mixed styles, now and then a far-away or a zero-width run; one page
// in ten a statement of dashes.
std::vector<RunShape> randomPage(std::mt19937& random)
{
    static const char* const kTexts[] = {"a", "b", "-", "12", " ", "", "Total", "1,234.50", "x y"};
    std::uniform_int_distribution<int> pick(0, 999);
    auto chance = [&](int perMille) { return pick(random) < perMille; };
    auto between = [&](float low, float high) {
        return low + (high - low) * float(pick(random)) / 999.0f;
    };
    std::vector<RunShape> shapes;
    if (chance(100)) {
        // A statement of dashes, some drawn twice: many runs of one text.
        const int rows = 5 + pick(random) % 20;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < 8; ++c) {
                const float left = 40.0f * float(c) + between(-1, 1);
                const float top = 12.0f * float(r) + between(-0.5f, 0.5f);
                RunShape dash{"-", left, left + 4, top, top + 8, top + 10, 0, 12, false};
                shapes.push_back(dash);
                if (chance(300)) {
                    dash.left += between(-2, 2);
                    dash.baseline += between(-1.2f, 1.2f);
                    dash.otherName = chance(300);
                    shapes.push_back(dash);
                }
            }
        }
        return shapes;
    }
    const int lines = 1 + pick(random) % 14;
    float top = between(0, 40);
    for (int line = 0; line < lines; ++line) {
        const float height = between(6, 14);
        float x = between(0, 60);
        const int runs = 1 + pick(random) % 7;
        for (int r = 0; r < runs; ++r) {
            RunShape shape;
            shape.text = kTexts[pick(random) % 9];
            shape.left = x;
            shape.right = x + (chance(50) ? 0.0f : between(-2, 70));
            shape.top = top + (chance(300) ? between(-2, 2) : 0.0f);
            shape.baseline = shape.top + height * 0.8f + (chance(200) ? between(-1.5f, 1.5f) : 0.0f);
            shape.bottom = shape.top + height + (chance(100) ? between(0, 20) : 0.0f);
            shape.red = chance(150) ? 0.5f : 0.0f;
            shape.size = chance(150) ? 9.0 : 12.0;
            shape.otherName = chance(200);
            if (chance(10)) {
                shape.left += 1e7f;
                shape.right += 1e7f;
            }
            shapes.push_back(shape);
            if (chance(120)) {
                RunShape copy = shape;
                copy.left += between(-2, 2);
                copy.baseline += between(-1.2f, 1.2f);
                shapes.push_back(copy);
            }
            // The next run starts near this one's end (joins) or further on.
            x = chance(400) ? shape.right + between(-4, 4) : shape.right + between(4, 80);
        }
        // The next line close under this one (stacked) or further down.
        top = chance(300) ? top + height + between(-2.5f, 2.5f) : top + height + between(2, 30);
        if (chance(100)) {
            top -= height * 2;
        }
    }
    return shapes;
}

KSRef<KSExcelPage> makePage(const std::vector<RunShape>& shapes)
{
    auto page = ksMake<KSExcelPage>(1);
    page->setScanning(false);
    auto arial = ksMake<KSString>("Arial", -1);
    auto helvetica = ksMake<KSString>("Helvetica", -1);
    int32_t index = 0;
    for (const RunShape& shape : shapes) {
        auto run = ksMake<KSExcelRunText>();
        KSString text(shape.text.c_str(), int32_t(shape.text.size()));
        run->setText(&text);
        run->setIndex(index++);
        KSExcelRunTextProperty* property = run->property();
        KSString* name = shape.otherName ? helvetica.get() : arial.get();
        property->setFontName(name);
        property->setMatchName(name);
        property->setFontSize(shape.size);
        property->setColor(ksMake<KSColor>(shape.red, 0.0f, 0.0f, 1.0f).get());
        KSCTMInfo& box = run->ctmInfo();
        box.left = shape.left;
        box.right = shape.right;
        box.top = shape.top;
        box.baseline = shape.baseline;
        box.bottom = shape.bottom;
        run->setWidth(shape.right - shape.left);
        page->allRunTextArray()->addObject(run.get());
    }
    return page;
}

void printRun(const KSExcelRunText* run)
{
    const KSCTMInfo& box = run->ctmInfo();
    std::printf(" %d[%s]%d,%d+%d,%d %a %a %a %a %a %a", run->index(),
                run->text() ? run->text()->cString() : "(null)", run->row(), run->column(),
                run->rowSpan(), run->columnSpan(), double(box.left), double(box.right),
                double(box.top), double(box.baseline), double(box.bottom), double(run->width()));
}

void printBands(const KSArray* bands, int depth);

void printBand(const KSArray* runs, const KSArray* children, const char* kind, int depth)
{
    std::printf("%*s%s", depth * 2, "", kind);
    for (int32_t i = 0; i < runs->count(); ++i) {
        const auto* run = runs->objectAtIndexAs<KSExcelRunText>(i);
        std::printf(" %d[%s]", run->index(), run->text() ? run->text()->cString() : "");
    }
    std::printf("\n");
    printBands(children, depth + 1);
}

void printBands(const KSArray* bands, int depth)
{
    for (int32_t i = 0; i < bands->count(); ++i) {
        KSObject* band = bands->objectAtIndex(i);
        if (auto* row = dynamic_cast<KSExcelTempRow*>(band)) {
            printBand(row->runs(), row->children(), "row", depth);
        } else if (auto* column = dynamic_cast<KSExcelTempColumn*>(band)) {
            printBand(column->runs(), column->children(), "column", depth);
        }
    }
}
} // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : 2000;
    std::mt19937 random(argc > 2 ? unsigned(std::atoi(argv[2])) : 1u);
    KSAutoReleasePoolScope pool;
    for (int p = 0; p < pages; ++p) {
        const std::vector<RunShape> shapes = randomPage(random);
        for (int32_t mode = 0; mode <= 2; ++mode) {
            KSAutoReleasePoolScope pagePool;
            KSRef<KSExcelPage> page = makePage(shapes);
            KSExcelLayout::layoutAllRunTexts(page.get(), mode);
            std::printf("page %d mode %d:", p, mode);
            for (int32_t i = 0; i < page->allRunTextArray()->count(); ++i) {
                printRun(page->allRunTextArray()->objectAtIndexAs<KSExcelRunText>(i));
            }
            std::printf("\n");
            printBands(page->allTempRowArray(), 1);
        }
    }
    return 0;
}
