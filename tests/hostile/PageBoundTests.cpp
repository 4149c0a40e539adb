// The page bounds at work: the watchdog's reasons, a page stopped where the PDF core's own
// abort query is never asked, the document reopened after such a stop, and a cancelled
// job reaching a page that the abort query does not reach.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "HostileCases.h"
#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSNumber.h"
#include "engine/ConversionOptions.h"
#include "engine/KSExcelPDFExporter.h"
#include "engine/KSPDFConverterMultiThread.h"
#include "engine/KSPDFConverterMultiThreadDelegate.h"
#include "engine/KSPageContentCheck.h"
#include "engine/KSPageWatchdog.h"

namespace
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Reason = KSPageWatchdog::Reason;

// Uses the steady clock, so a change of the wall clock cannot shorten or stretch the job times
// that runJob reports.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The watch's byte, as the scanner reads it.
bool isStopped(const KSPageWatchdog::Watch& watch)
{
    // The watchdog's thread may set this byte while a test reads it, so it is read atomically; any
    // nonzero value counts as stopped.
    return __atomic_load_n(watch.cancelFlag(), __ATOMIC_RELAXED) != 0;
}

// Waits up to `seconds` for the watch's byte.
bool waitForStop(const KSPageWatchdog::Watch& watch, double seconds)
{
    // Polls every 5 ms. The last read after the loop still reports a stop that landed just as the
    // deadline passed.
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!isStopped(watch) && Clock::now() < end) {
        std::this_thread::sleep_for(5ms);
    }
    return isStopped(watch);
}

// A watch's deadline is in seconds and 0 gives none. Once a watch holds a reason it keeps it,
// whatever comes after: a later stop, the job's byte, or cancelAll.
TEST(PageWatchdogTest, EachWatchStopsForTheFirstReasonThatComes)
{
    KSPageWatchdog watchdog;
    char jobCancel = 0;

    KSPageWatchdog::Watch quiet(watchdog, &jobCancel, 0);
    KSPageWatchdog::Watch timed(watchdog, &jobCancel, 0.1);
    // The 60-second wait only guards against a hang on a loaded machine; the stop itself comes
    // after about 0.1 s.
    ASSERT_TRUE(waitForStop(timed, 60));
    EXPECT_EQ(timed.reason(), Reason::TimedOut);
    EXPECT_EQ(quiet.reason(), Reason::None); // no deadline: only the job stops it

    KSPageWatchdog::Watch bounded(watchdog, &jobCancel, 60);
    bounded.stop(Reason::TooManyGlyphs);
    // The second reason is ignored, because the watch already holds TooManyGlyphs.
    bounded.stop(Reason::TooManyRuns);
    EXPECT_EQ(bounded.reason(), Reason::TooManyGlyphs);
    EXPECT_TRUE(isStopped(bounded));

    // One job byte serves every watch made with it, so setting it reaches quiet (still running)
    // but leaves timed at TimedOut.
    __atomic_store_n(&jobCancel, 1, __ATOMIC_RELAXED); // read by the watchdog's thread
    ASSERT_TRUE(waitForStop(quiet, 60));
    EXPECT_EQ(quiet.reason(), Reason::Cancelled);
    KSPageWatchdog::Watch late(watchdog, &jobCancel, 60); // the job was cancelled before
    EXPECT_EQ(late.reason(), Reason::Cancelled);

    char otherJob = 0;
    // This watch's job byte stays 0, so only cancelAll can give it Cancelled here.
    KSPageWatchdog::Watch waiting(watchdog, &otherJob, 60);
    watchdog.cancelAll();
    EXPECT_EQ(waiting.reason(), Reason::Cancelled);
    EXPECT_EQ(timed.reason(), Reason::TimedOut);
}

// The form is named twice (/A and /B) but counted once, so the total is 1048576 + 300000 = 1348576
// bytes. That fits 2 << 20 (2097152) and not 1 << 20. A set cancel byte makes fits fail even under
// the limit.
TEST(PageContentCheckTest, CountsEachStreamAPageDrawsOnOnce)
{
    KSAutoReleasePoolScope pool;
    // A 1 MB blank content stream, and a form of 300000 blanks drawn twice.
    testpdf::Builder b;
    // Reserved first, so that the page can name the tree's number before the tree's body, which
    // lists the page, is set.
    const int catalog = b.reserve();
    const int tree = b.reserve();
    const int form =
        b.addStream("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", std::string(300000, ' '));
    const int contents = b.add(hostile::blankBomb(1 << 20, "", ""));
    const int page = b.add("<< /Type /Page /Parent " + std::to_string(tree) +
                           " 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /A " +
                           std::to_string(form) + " 0 R /B " + std::to_string(form) +
                           " 0 R >> >> /Contents " + std::to_string(contents) + " 0 R >>");
    b.set(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    auto document = testpdf::open(testpdf::writeFile("content-check.pdf", b.build(catalog)));
    ASSERT_TRUE(document->isOk());

    KSPageContentCheck check;
    int64_t bytes = 0;
    EXPECT_TRUE(check.fits(document->pageAtIndex(1), 2 << 20, nullptr, &bytes));
    EXPECT_EQ(bytes, (1 << 20) + 300000);
    EXPECT_FALSE(check.fits(document->pageAtIndex(1), 1 << 20, nullptr, &bytes));
    // Only a count above the limit is required here, not the exact total.
    EXPECT_GT(bytes, 1 << 20);
    char cancelled = 1;
    EXPECT_FALSE(check.fits(document->pageAtIndex(1), 2 << 20, &cancelled));
}

// Page 2 of 3 draws soft masks that draw themselves; pages 1 and 3 show a word each.
std::string softMaskBetweenTwoPages()
{
    // The group's content applies /GS, whose soft mask's /G is that same group, so drawing the
    // mask draws the mask again.
    testpdf::Builder b;
    const int catalog = b.reserve();
    const int tree = b.reserve();
    const int group = b.addStream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group "
                                  "<< /S /Transparency /CS /DeviceGray >>",
                                  "/GS gs /GS gs");
    // All three pages share these resources, but only page 2's content applies /GS, so pages 1 and
    // 3 draw their word normally.
    const std::string resources = "/Resources << " + hostile::kFont +
                                  " /ExtGState << /GS << /ca 0.6 /SMask << /Type /Mask /S "
                                  "/Luminosity /G " +
                                  std::to_string(group) + " 0 R >> >> >> >>";
    std::string kids;
    for (int n = 1; n <= 3; ++n) {
        const std::string text = "BT /F1 10 Tf 72 700 Td (Word" + std::to_string(n) + ") Tj ET";
        const int contents = b.addStream("", n == 2 ? "/GS gs " + text : text);
        kids += std::to_string(b.add("<< /Type /Page /Parent " + std::to_string(tree) +
                                     " 0 R /MediaBox [0 0 612 792] " + resources + " /Contents " +
                                     std::to_string(contents) + " 0 R >>")) +
                " 0 R ";
    }
    b.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count 3 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    return b.build(catalog);
}

// A thread sets the scanner's cancel byte after 300 ms while page 2 draws its soft masks. The
// document then reports the interruption, and a copy made with copyForThread starts without it and
// scans page 3.
TEST(PageBoundTest, AStopEndsPagesTheAbortQueryNeverReachesAndTheDocumentIsOpenedAgain)
{
    KSAutoReleasePoolScope pool;
    auto document = testpdf::open(testpdf::writeFile("soft-mask.pdf", softMaskBetweenTwoPages()));
    ASSERT_TRUE(document->isOk());
    char cancel = 0;
    std::thread stopper([&] {
        std::this_thread::sleep_for(300ms);
        __atomic_store_n(&cancel, 1, __ATOMIC_RELAXED);
    });
    testpdf::Recorder stopped;
    {
        XPDFScanner scanner(&stopped, nullptr, &cancel);
        scanner.scanPageAtIndex(document->pageAtIndex(2), 2, false, true);
    }
    // Joined before the checks; destroying a std::thread that is still joinable would call
    // std::terminate.
    stopper.join();
    EXPECT_TRUE(document->wasInterrupted());

    // The copy is owned here and freed at the end of the test.
    std::unique_ptr<XPDFDocument> fresh(document->copyForThread());
    EXPECT_FALSE(fresh->wasInterrupted());
    testpdf::Recorder after;
    XPDFScanner scanner(&after, nullptr, nullptr);
    scanner.scanPageAtIndex(fresh->pageAtIndex(3), 3, false, true);
    EXPECT_EQ(after.text(), "Word3");
}

// Records what the converter reports at the job's end, and runs onPage, when set, after each
// converted page.
class EndReport : public KSPDFConverterMultiThreadDelegate
{
public:
    void didBeginConversion(KSPDFConverterMultiThread*, int32_t, KSString*) override {}
    void didConvertPage(KSPDFConverterMultiThread* converter, int32_t, int32_t, bool,
                        KSString*) override
    {
        if (onPage) {
            onPage(converter);
        }
    }
    void willSaveDocument(KSPDFConverterMultiThread*) override {}
    void didEndConversion(KSPDFConverterMultiThread*, bool ok, KSString* text) override
    {
        success = ok;
        // A null text gives an empty message.
        message = text ? text->stdString() : std::string();
    }
    std::function<void(KSPDFConverterMultiThread*)> onPage;
    bool success = false;
    std::string message;
};

struct JobResult
{
    bool success;
    std::string message;
    double seconds;
};

// Converts pages 1 to 3 of `source` to xlsx with `pageSeconds` as the time limit of each page. The
// converter lives in an inner scope, so the time measured includes its destruction, and the report
// that outlives it is read afterwards.
JobResult runJob(const std::string& source, const fs::path& output, double pageSeconds,
                 EndReport& report)
{
    auto pages = ksMake<KSArray>();
    for (int32_t n = 1; n <= 3; ++n) {
        pages->addObject(ksMake<KSNumber>(n).get());
    }
    ConversionOptions options;
    options.threadCount = 1; // one document copy takes every page, in order
    options.pageLimits.maxSeconds = pageSeconds;
    KSExcelPDFExporter exporter;
    exporter.setOptions(&options);
    const auto start = Clock::now();
    {
        KSPDFConverterMultiThread converter(&report);
        converter.startConversionJob(&exporter, ksMake<KSString>(source.c_str(), -1).get(), nullptr,
                                     pages.get(), ksMake<KSString>("xlsx", -1).get(),
                                     ksMake<KSString>(output.c_str(), -1).get(), &options);
        // Blocks until the job has ended, so didEndConversion has filled the report before runJob
        // reads it.
        converter.waitUntilIdle();
    }
    return {report.success, report.message, secondsSince(start)};
}

// With a 1-second limit, page 2 is stopped alone. The job still succeeds and names page 2 with the
// reason, and the folder holds only the source and the finished workbook.
TEST(PageBoundTest, AStoppedPageFailsAloneAndTheOthersAreWritten)
{
    KSAutoReleasePoolScope pool;
    const fs::path folder = hostile::scratch("stopped-page");
    const std::string source = (folder / "soft-mask.pdf").string();
    std::ofstream(source, std::ios::binary) << softMaskBetweenTwoPages();
    EndReport report;
    const JobResult result = runJob(source, folder / "out.xlsx", 1, report);
    // Written, with page 2's sheet empty, and page 2 named with the reason.
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.message,
              "Failed to convert page 2. Page 2 took longer than 1 second and was stopped.");
    // Any temporary file left next to the output would show up in this set.
    EXPECT_EQ(hostile::entries(folder), (std::set<std::string>{"out.xlsx", "soft-mask.pdf"}));
    EXPECT_TRUE(hostile::isZip((folder / "out.xlsx").string()));
}

// The limit of 600 s leaves only the cancel to stop page 2's soft masks. A cancelled job ends
// unsuccessfully and writes no workbook.
TEST(PageBoundTest, CancellingTheJobStopsAPageTheAbortQueryNeverReaches)
{
    KSAutoReleasePoolScope pool;
    const fs::path folder = hostile::scratch("cancelled-page");
    const std::string source = (folder / "soft-mask.pdf").string();
    std::ofstream(source, std::ios::binary) << softMaskBetweenTwoPages();
    EndReport report;
    // Page 1 done: cancel while page 2 runs, long before its time limit.
    std::atomic<bool> started{false};
    std::thread canceller;
    report.onPage = [&](KSPDFConverterMultiThread* converter) {
        // exchange makes only the first converted page (page 1) start a canceller, even though
        // onPage runs after every page.
        if (!started.exchange(true)) {
            // The converter stays alive meanwhile, because page 2 cannot end on its own before
            // this cancel.
            canceller = std::thread([converter] {
                std::this_thread::sleep_for(200ms);
                converter->stopConversionIfNeed();
            });
        }
    };
    const JobResult result = runJob(source, folder / "out.xlsx", 600, report);
    // If no page was converted, canceller was never started, and calling join on it would throw.
    if (canceller.joinable()) {
        canceller.join();
    }
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "Conversion has been canceled.");
    EXPECT_EQ(hostile::entries(folder), std::set<std::string>{"soft-mask.pdf"});
}

} // namespace
