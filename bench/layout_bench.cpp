// Measures page layout and sheet assembly on pages of thousands of runs and prints runs
// per second. Not a test: run it by hand on a quiet machine.
//
//   build/analysis/layout_bench [ROUNDS]       (default 5 rounds per page)
//
// Pages, built from runs as run-text collection leaves them:
//   statement     10 columns x 200 rows of amounts under a label column (2,000 runs)
//   statement-5x  the same, 1,000 rows (10,000 runs)
//   prose         100 lines of 20 words, each word a run, ragged left edges (2,000 runs)
//   prose-5x      500 lines (10,000 runs)
//   dashes-5x     the 10,000-run statement with every amount "-" (one text, many runs)
//   far-glyph     the statement plus one glyph at x = 1e9
// For each page: layout alone (KSExcelLayout::layoutAllRunTexts) and the whole assembly
// (KSExcelSheetAssembler::createPageSheet with a CSV document in a temporary folder), the
// best of the rounds.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelLayout.h"
#include "analysis/KSExcelOutputSettings.h"
#include "analysis/KSExcelPage.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelRunTextProperty.h"
#include "excel/KSExcelDocument.h"
#include "excel/KSExcelSharedStrings.h"
#include "excel/KSExcelSheetAssembler.h"

namespace
{
struct RunBox
{
    std::string text;
    float left;
    float right;
    float top;
};

KSRef<KSExcelPage> makePage(const std::vector<RunBox>& boxes)
{
    auto page = ksMake<KSExcelPage>(1);
    page->setScanning(false);
    auto name = ksMake<KSString>("Arial", -1);
    int32_t index = 0;
    for (const RunBox& box : boxes) {
        auto run = ksMake<KSExcelRunText>();
        KSString text(box.text.c_str(), int32_t(box.text.size()));
        run->setText(&text);
        run->setIndex(index++);
        run->property()->setFontName(name.get());
        run->property()->setMatchName(name.get());
        run->property()->setFontSize(9);
        run->property()->setColor(ksMake<KSColor>(0.0f, 0.0f, 0.0f).get());
        KSCTMInfo& info = run->ctmInfo();
        info.left = box.left;
        info.right = box.right;
        info.top = box.top;
        info.baseline = box.top + 7;
        info.bottom = box.top + 9;
        run->setWidth(box.right - box.left);
        page->allRunTextArray()->addObject(run.get());
    }
    return page;
}

// Amounts right-aligned in 10 columns 50 points apart, a label column at the left.
std::vector<RunBox> statement(int32_t rows)
{
    std::vector<RunBox> boxes;
    for (int32_t r = 0; r < rows; ++r) {
        const float top = 40.0f + 12.0f * float(r);
        boxes.push_back({"Account " + std::to_string(r), 20, 80, top});
        for (int32_t c = 1; c < 10; ++c) {
            const int32_t cents = (r * 7919 + c * 104729) % 10000000;
            std::string amount =
                std::to_string(cents / 100) + "." + std::to_string(100 + cents % 100).substr(1);
            if ((r + c) % 7 == 0) {
                amount = "(" + amount + ")";
            }
            const float right = 90.0f + 50.0f * float(c);
            const float width = 4.5f * float(amount.size());
            boxes.push_back({amount, right - width, right, top});
        }
    }
    return boxes;
}

// Words of running text with word gaps too wide to be joined, ragged line starts.
std::vector<RunBox> prose(int32_t lines)
{
    static const char* const kWords[] = {"the",      "quarterly", "results", "show", "an",
                                         "increase", "in",        "revenue", "of",   "twelve",
                                         "percent",  "over",      "last",    "year", "while"};
    std::vector<RunBox> boxes;
    for (int32_t l = 0; l < lines; ++l) {
        const float top = 40.0f + 12.0f * float(l);
        float x = 20.0f + float((l * 37) % 11);
        for (int32_t w = 0; w < 20; ++w) {
            const std::string word = kWords[(l * 20 + w) % 15];
            const float width = 4.6f * float(word.size());
            boxes.push_back({word, x, x + width, top});
            x += width + 6.0f;
        }
    }
    return boxes;
}

// The shortest of the rounds; each round returns the seconds of its measured part.
double bestSeconds(int32_t rounds, const std::function<double()>& round)
{
    double best = 1e30;
    for (int32_t i = 0; i < rounds; ++i) {
        best = std::min(best, round());
    }
    return best;
}

template <class Work> double secondsOf(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

int main(int argc, char** argv)
{
    const int32_t rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    KSAutoReleasePool::push();
    ExcelOptions options;
    options.thousandSeparatorIndex = 1; // ","

    char folderTemplate[] = "/tmp/layout_bench.XXXXXX";
    const char* folder = mkdtemp(folderTemplate);
    if (!folder) {
        std::perror("mkdtemp");
        return 1;
    }
    auto output = ksMake<KSString>((std::string(folder) + "/bench.csv").c_str(), -1);
    auto* document = new KSExcelDocument(output.get(), 1, options);

    struct Page
    {
        const char* name;
        std::vector<RunBox> runs;
    };
    std::vector<Page> pages = {{"statement", statement(200)},  {"statement-5x", statement(1000)},
                               {"prose", prose(100)},          {"prose-5x", prose(500)},
                               {"dashes-5x", statement(1000)}, {"far-glyph", statement(200)}};
    for (RunBox& box : pages[4].runs) {
        if (box.text.compare(0, 7, "Account") != 0) {
            box.text = "-";
        }
    }
    pages.back().runs.push_back({"far", 1e9f, 1e9f, 60});

    std::printf("%-14s %8s %12s %14s %14s %14s\n", "page", "runs", "layout ms", "layout runs/s",
                "assembly ms", "assembly runs/s");
    for (const Page& sample : pages) {
        // Only the call is timed; building the page's runs is not.
        const double layout = bestSeconds(rounds, [&] {
            KSAutoReleasePoolScope pool;
            KSRef<KSExcelPage> page = makePage(sample.runs);
            return secondsOf(
                [&] { KSExcelLayout::layoutAllRunTexts(page.get(), options.overlapTextMode); });
        });
        const double assembly = bestSeconds(rounds, [&] {
            KSAutoReleasePoolScope pool;
            KSRef<KSExcelPage> page = makePage(sample.runs);
            const double seconds = secondsOf(
                [&] { KSExcelSheetAssembler::createPageSheet(page.get(), options, document); });
            document->sharedStrings()->flush();
            return seconds;
        });
        const double runs = double(sample.runs.size());
        std::printf("%-14s %8zu %12.2f %14.0f %14.2f %14.0f\n", sample.name, sample.runs.size(),
                    layout * 1e3, runs / layout, assembly * 1e3, runs / assembly);
    }
    std::printf("(best of %d rounds; assembly includes layout)\n", rounds);

    delete document;
    KSAutoReleasePool::pop();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return 0;
}
