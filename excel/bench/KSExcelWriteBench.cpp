// Benchmark: writes a workbook of 1,000 sheets of 50 x 10 cells and prints how fast the
// parts reach the disk, next to a plain copy of the same number of bytes, so the figure
// shows whether writing is bound by the disk or by our code.
//
//   excel_bench [output folder] [sheets]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelCell.h"
#include "analysis/KSExcelColumn.h"
#include "analysis/KSExcelPage.h"
#include "analysis/KSExcelRow.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelRunTextProperty.h"
#include "analysis/KSExcelStringItem.h"
#include "excel/KSExcelDocument.h"
#include "excel/KSExcelDocumentInfo.h"
#include "excel/KSExcelSharedStrings.h"

namespace
{
constexpr int32_t kRows = 50;
constexpr int32_t kColumns = 10;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A laid-out page as sheet assembly leaves it: every other cell a number.
KSRef<KSExcelPage> makePage(KSExcelDocument& document, int32_t index)
{
    auto page = ksMake<KSExcelPage>(index, document.workFolder());
    page->setDocument(&document);
    auto font = ksMake<KSString>("Arial", -1);
    auto black = ksMake<KSColor>(0.0f, 0.0f, 0.0f);
    std::vector<KSRef<KSExcelColumn>> columns;
    for (int32_t c = 1; c <= kColumns; ++c) {
        auto column = ksMake<KSExcelColumn>();
        column->setNumber(c);
        column->setFrame(KSRect{{0, 0}, {60, 0}});
        page->columns()->addObject(column.get());
        columns.push_back(column);
    }
    for (int32_t r = 1; r <= kRows; ++r) {
        auto row = ksMake<KSExcelRow>();
        row->setNumber(r);
        row->setFrame(KSRect{{0, 0}, {0, 14}});
        for (int32_t c = 1; c <= kColumns; ++c) {
            auto item = ksMake<KSExcelStringItem>();
            item->setRow(r);
            item->setColumn(c);
            auto run = ksMake<KSExcelRunText>();
            auto text = KSRef<KSString>::adopt(
                (c % 2) ? KSString::newWithFormat("Item %d-%d of page %d", r, c, index)
                        : KSString::newWithFormat("%d.%02d", r * 1000 + c, index % 100));
            run->setText(text.get());
            run->property()->setFontName(font.get());
            run->property()->setColor(black.get());
            item->runs()->addObject(run.get());
            auto cell = ksMake<KSExcelCell>();
            cell->setStringItem(item.get());
            if (c % 2) {
                cell->setStyleIndex(document.textCellStyle(item.get(), "left"));
                auto value = KSRef<KSString>::adopt(KSString::newWithFormat(
                    "%d", document.sharedStrings()->addStringItem(item.get())));
                cell->setValue(value.get());
            } else {
                cell->setType("n");
                cell->setValue(text.get());
            }
            row->cells()->addObject(cell.get());
            columns[static_cast<size_t>(c - 1)]->cells()->addObject(cell.get());
        }
        page->rows()->addObject(row.get());
    }
    return page;
}

// Copies the file with plain reads and writes of 1 MiB: the disk's own pace.
bool plainCopy(const std::string& from, const std::string& to)
{
    FILE* in = std::fopen(from.c_str(), "rb");
    FILE* out = std::fopen(to.c_str(), "wb");
    bool ok = in && out;
    std::vector<char> buffer(1 << 20);
    size_t got;
    while (ok && (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
        ok = std::fwrite(buffer.data(), 1, got, out) == got;
    }
    if (in) {
        std::fclose(in);
    }
    if (out) {
        ok = std::fclose(out) == 0 && ok;
    }
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    std::string folder = argc > 1 ? argv[1] : "/tmp";
    int32_t sheets = argc > 2 ? std::atoi(argv[2]) : 1000;
    KSAutoReleasePoolScope pool;
    KSExcelDocumentInfo::install("Tablewright", "Tablewright");
    std::string output = folder + "/tablewright-bench-" + std::to_string(getpid()) + ".xlsx";
    auto outputPath = ksMake<KSString>(output.c_str(), -1);

    KSExcelDocument document(outputPath.get(), sheets);
    if (!document.isOK()) {
        std::fprintf(stderr, "%s\n", document.errorMessage().c_str());
        return 1;
    }
    auto buildStart = Clock::now();
    std::vector<KSRef<KSExcelPage>> pages;
    for (int32_t index = 1; index <= sheets; ++index) {
        pages.push_back(makePage(document, index));
    }
    double buildSeconds = secondsSince(buildStart);

    // What the exporter does once a page is laid out, then the finish step.
    auto writeStart = Clock::now();
    for (KSRef<KSExcelPage>& page : pages) {
        document.writePage(page.get());
        document.addConvertedPage(page.get());
        document.mergeDocumentPageTempFileInOrderIfReady();
        page.reset();
    }
    double sheetSeconds = secondsSince(writeStart);
    bool ok = document.packetZipFileIfNeed();
    double writeSeconds = secondsSince(writeStart);
    if (!ok) {
        std::fprintf(stderr, "%s\n", document.errorMessage().c_str());
        return 1;
    }

    struct stat info;
    stat(output.c_str(), &info);
    double megabytes = static_cast<double>(info.st_size) / (1024.0 * 1024.0);
    std::string copy = output + ".copy";
    auto copyStart = Clock::now();
    plainCopy(output, copy);
    double copySeconds = secondsSince(copyStart);
    unlink(copy.c_str());
    unlink(output.c_str());

    std::printf("sheets: %d of %d x %d cells, parts: %.1f MB (stored archive)\n", sheets, kRows,
                kColumns, megabytes);
    std::printf("building pages (not timed below): %.2f s\n", buildSeconds);
    std::printf("writing sheets + shared strings: %.2f s\n", sheetSeconds);
    std::printf("finish step (remaining parts, zip, cleanup): %.2f s = %.1f MB/s\n",
                writeSeconds - sheetSeconds, megabytes / (writeSeconds - sheetSeconds));
    std::printf("writing all parts and zipping: %.2f s = %.1f MB/s of parts\n", writeSeconds,
                megabytes / writeSeconds);
    std::printf("plain copy of the same bytes: %.2f s = %.1f MB/s\n", copySeconds,
                megabytes / copySeconds);
    std::printf("parts are written twice (files, then archive): our pace is %.0f%% of two "
                "plain copies\n",
                100.0 * (2.0 * copySeconds) / writeSeconds);
    return 0;
}
