// The converter against an exporter that converts nothing: page lists, worker counts,
// failures, cancellation and the order of reports. The PDF files are real, since the
// converter opens them and gives each worker its own copy.
#include "engine/KSPDFConverterMultiThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>

#include "EngineTestSupport.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "engine/ConversionOptions.h"

using namespace enginetest;

namespace
{

class ConverterTest : public testing::Test
{
protected:
    // A PDF of `pageCount` pages in this test's folder.
    std::string pdf(int pageCount)
    {
        return writeFile(folder() + "/source.pdf", makePdf(pageCount, pageLabel));
    }
    std::string folder() const { return scratch_.path(); }
    // Starts a job and waits for its end report and for every thread to end.
    void run(KSPDFConverterMultiThread& converter, KSPDFExporter* exporter,
             const std::string& source, const std::vector<float>& pages,
             const char* password = nullptr)
    {
        // Tests that only need the finished job use this, so their assertions read the delegate
        // and exporter counters after the converter is idle rather than while workers may still be
        // reporting.
        start(converter, exporter, source, pages, password);
        converter.waitUntilIdle();
    }
    // Returns as soon as the job is started, so tests that must act in the middle of a job
    // (cancel, start again, destroy) use it and call waitUntilIdle themselves.
    void start(KSPDFConverterMultiThread& converter, KSPDFExporter* exporter,
               const std::string& source, const std::vector<float>& pages,
               const char* password = nullptr)
    {
        // Stays empty unless a password is given, so get() passes nullptr and the job starts with
        // no password at all.
        KSRef<KSString> passwordText;
        if (password) {
            passwordText = text(password);
        }
        // The format and output are always xlsx at out.xlsx in the scratch folder; the options are
        // passed by address, so whatever the test set in the fixture's options before this call is
        // what the job sees.
        converter.startConversionJob(exporter, text(source).get(), passwordText.get(),
                                     pageList(pages).get(), text("xlsx").get(),
                                     text(folder() + "/out.xlsx").get(), &options);
    }

    // Shared by every case of a looped test, so each case that depends on threadCount sets it
    // itself.
    ConversionOptions options;
    // Used by tests that run one job; looped tests make their own RecordingDelegate per case so
    // that begins, ends and progress start from zero.
    RecordingDelegate delegate;

private:
    // Every source, damaged file and output lives under this folder, so all of them are kept apart
    // from other tests.
    testsupport::ScratchFolder scratch_{"engine"};
};

TEST_F(ConverterTest, PageListsQueueValidPagesInListOrder)
{
    struct Case
    {
        const char* name;
        std::vector<float> list;
        // (PDF page, position in the job) of every page converted, by position.
        std::vector<std::pair<int32_t, int32_t>> expected;
    };
    // Worked case: with a 5-page PDF, {2, 9, 3} drops 9 as past the end, and pages 2 and 3 get
    // positions 1 and 2, so positions count queued pages, not list entries; {0, -1, 6, 5} leaves
    // only page 5, at position 1; 2.7 becomes page 2.
    const std::vector<Case> cases = {
        {"out-of-range entries skipped", {2, 9, 3}, {{2, 1}, {3, 2}}},
        {"list order, not page order", {3, 1, 2}, {{3, 1}, {1, 2}, {2, 3}}},
        {"zero, negative, past the end", {0, -1, 6, 5}, {{5, 1}}},
        {"fractions truncated", {2.7f, 1.2f}, {{2, 1}, {1, 2}}},
        {"a page twice", {4, 4}, {{4, 1}, {4, 2}}},
    };
    // All cases share one 5-page source, since none of them changes the page count.
    const std::string source = pdf(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDelegate reports;
        // A fresh converter and exporter per case, so recorded calls and end counts belong to this
        // case alone.
        KSPDFConverterMultiThread converter(&reports);
        FakeExporter exporter;
        // Three workers finish pages in no fixed order, which is why the calls are sorted by
        // position before comparing.
        options.threadCount = 3;
        KSRef<KSString> path = text(source);
        converter.startConversionJob(&exporter, path.get(), nullptr, pageList(c.list).get(),
                                     text("xlsx").get(), text(folder() + "/out.xlsx").get(),
                                     &options);
        converter.waitUntilIdle();

        // The number of valid pages, which every report and call must give as the total.
        const auto total = static_cast<int32_t>(c.expected.size());
        ASSERT_EQ(reports.ends, 1);
        EXPECT_TRUE(reports.endSuccess[0]) << reports.endMessage[0];
        EXPECT_EQ(reports.endMessage[0], "");
        // The workbook is told how many pages will come: the valid ones only.
        EXPECT_EQ(exporter.beginPageCount, total);
        std::vector<std::pair<int32_t, int32_t>> seen;
        for (const FakeExporter::Call& call : exporter.calls) {
            seen.emplace_back(call.pageNumber, call.pageIndex);
            EXPECT_EQ(call.pageTotal, total);
        }
        // Positions are unique in each case, so sorting by them gives one order however the
        // workers were scheduled.
        std::sort(seen.begin(), seen.end(),
                  [](const auto& a, const auto& b) { return a.second < b.second; });
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(exporter.pagesWithObject, total);
        // Progress reaches its total.
        ASSERT_EQ(reports.progress.size(), c.expected.size());
        // Progress reports from several workers may arrive out of order, so the largest written
        // count, not the last one, is checked against the total.
        int32_t mostWritten = 0;
        for (const auto& report : reports.progress) {
            EXPECT_EQ(report.total, total);
            EXPECT_TRUE(report.success);
            mostWritten = std::max(mostWritten, report.written);
        }
        EXPECT_EQ(mostWritten, total);
        // A successful job saves once and ends the exporter once.
        EXPECT_EQ(reports.saves, 1);
        EXPECT_EQ(exporter.endCalls, 1);
    }
}

TEST_F(ConverterTest, JobsWithoutAnyValidPageFail)
{
    const std::string source = pdf(3);
    // A 3-page PDF with only invalid entries (zero, past the end, negative) and an empty list must
    // fail the same way.
    for (const std::vector<float>& list : {std::vector<float>{0, 4, -2}, std::vector<float>{}}) {
        RecordingDelegate reports;
        KSPDFConverterMultiThread converter(&reports);
        FakeExporter exporter;
        converter.startConversionJob(&exporter, text(source).get(), nullptr, pageList(list).get(),
                                     text("xlsx").get(), text(folder() + "/out.xlsx").get(),
                                     &options);
        converter.waitUntilIdle();
        ASSERT_EQ(reports.ends, 1);
        EXPECT_FALSE(reports.endSuccess[0]);
        EXPECT_EQ(reports.endMessage[0], "No valid page to convert.");
        // Nothing was prepared, so nothing is left behind.
        EXPECT_EQ(exporter.begins, 0);
        EXPECT_EQ(exporter.endCalls, 0);
        EXPECT_TRUE(reports.progress.empty());
    }
}

TEST_F(ConverterTest, WorkerCountFollowsThreadMaximumWithinLimits)
{
    struct Case
    {
        int32_t maximum;
        int pages;
        int expectedWorkers;
    };
    // Worked cases: 0 and -5 give one worker; 2 with 6 pages gives 2; 8 with 3 pages gives 3, as
    // there are only three pages; 40 with 20 pages gives 16, so a ceiling of 16 holds even when
    // pages would allow more.
    const std::vector<Case> cases = {
        {0, 3, 1}, {-5, 3, 1}, {2, 6, 2}, {8, 3, 3}, {40, 20, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("maximum " + std::to_string(c.maximum) + ", pages " + std::to_string(c.pages));
        // The page count differs per case, so each case rewrites source.pdf with its own pages.
        const std::string source = pdf(c.pages);
        RecordingDelegate reports;
        KSPDFConverterMultiThread converter(&reports);
        FakeExporter exporter;
        // Every page waits until the expected number of workers is busy, then takes a
        // while, so an extra worker would get a page too.
        exporter.concurrentPages = c.expectedWorkers;
        for (int n = 1; n <= c.pages; ++n) {
            exporter.delays[n] = 20ms;
        }
        options.threadCount = c.maximum;
        std::vector<float> list;
        for (int n = 1; n <= c.pages; ++n) {
            list.push_back(static_cast<float>(n));
        }
        run(converter, &exporter, source, list);

        ASSERT_EQ(reports.ends, 1);
        EXPECT_TRUE(reports.endSuccess[0]) << reports.endMessage[0];
        // Distinct thread ids among the calls give the number of workers that actually took a
        // page.
        std::set<std::thread::id> workers;
        for (const FakeExporter::Call& call : exporter.calls) {
            workers.insert(call.thread);
        }
        EXPECT_EQ(static_cast<int>(workers.size()), c.expectedWorkers);
        // The peak of pages in progress at once must match too, so workers that run one after
        // another would not pass.
        EXPECT_EQ(exporter.maxActive, c.expectedWorkers);
        EXPECT_EQ(static_cast<int>(exporter.calls.size()), c.pages);
        // Progress comes from the worker that did the page, never from the job thread.
        for (const auto& report : reports.progress) {
            EXPECT_EQ(workers.count(report.thread), 1u);
        }
    }
}

TEST_F(ConverterTest, FailedPagesLeaveTheRestToBeWrittenAndAreNamed)
{
    struct Case
    {
        std::set<int32_t> failing;
        bool outputBroken;
        std::string message;
    };
    // Failed pages are named in ascending order whatever order they failed in: {4, 1} gives "pages
    // 1, 4.", one page gives the singular "page".
    const std::vector<Case> cases = {
        {{2}, false, "Failed to convert page 2."},
        {{4, 1}, false, "Failed to convert pages 1, 4."},
        // When the output itself failed, nothing is written.
        {{3}, true, "Failed to convert page 3."},
    };
    const std::string source = pdf(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        RecordingDelegate reports;
        KSPDFConverterMultiThread converter(&reports);
        FakeExporter exporter;
        exporter.failingPages = c.failing;
        exporter.outputBroken = c.outputBroken;
        options.threadCount = 2;
        // Two workers over four pages, so a failing page is met while another worker may still be
        // converting.
        run(converter, &exporter, source, {1, 2, 3, 4});
        ASSERT_EQ(reports.ends, 1);
        // Failed pages alone leave the job successful; only a broken output makes it fail, and the
        // page failure message is still the one reported.
        EXPECT_EQ(reports.endSuccess[0], !c.outputBroken);
        EXPECT_EQ(reports.endMessage[0], c.message);
        // Every page went through; the output is written unless it failed.
        EXPECT_EQ(exporter.calls.size(), 4u);
        EXPECT_EQ(exporter.endCalls, c.outputBroken ? 0 : 1);
        EXPECT_EQ(reports.saves, c.outputBroken ? 0 : 1);
        // Each failing page gives exactly one progress report marked unsuccessful.
        int failedReports = 0;
        for (const auto& report : reports.progress) {
            failedReports += report.success ? 0 : 1;
        }
        EXPECT_EQ(failedReports, static_cast<int>(c.failing.size()));
    }
}

TEST_F(ConverterTest, OutputFailuresFailTheJobWithTheExportersMessage)
{
    const std::string source = pdf(2);
    // true fails the workbook's begin and lets its end succeed; false lets begin succeed and fails
    // the end.
    for (bool failAtBegin : {true, false}) {
        SCOPED_TRACE(failAtBegin ? "begin" : "end");
        RecordingDelegate reports;
        KSPDFConverterMultiThread converter(&reports);
        FakeExporter exporter;
        exporter.beginResult = !failAtBegin;
        exporter.endResult = failAtBegin;
        // This text must come back unchanged as the job's end message.
        exporter.error = "Cannot write /nowhere/out.xlsx.";
        run(converter, &exporter, source, {1, 2});
        ASSERT_EQ(reports.ends, 1);
        EXPECT_FALSE(reports.endSuccess[0]);
        EXPECT_EQ(reports.endMessage[0], "Cannot write /nowhere/out.xlsx.");
        // A failed begin stops the job before any page; a failed end comes only after both pages
        // were converted.
        EXPECT_EQ(exporter.calls.size(), failAtBegin ? 0u : 2u);
    }
}

TEST_F(ConverterTest, SourcesThatCannotBeReadEndTheJobBeforeAnyPage)
{
    const std::string encrypted = dataFile("three-pages-user-password.pdf");
    // A PDF header followed by bytes that are not a PDF.
    const std::string damaged = writeFile(folder() + "/damaged.pdf", "%PDF-1.7\nnot a pdf\n");
    struct Case
    {
        std::string source;
        const char* password;
        std::string message;
    };
    // Missing files, folders, damaged files, and encrypted files without the right password all
    // end with a message and no page; both passwords of the encrypted file open it and give an
    // empty message.
    const std::vector<Case> cases = {
        {folder() + "/missing.pdf", nullptr, "Source File doesn't exist."},
        {folder(), nullptr, "This is a folder, not a PDF file."},
        {damaged, nullptr, "Can't read the PDF Document."},
        {encrypted, nullptr, "Can't read the PDF Document."},
        {encrypted, "wrong", "Can't read the PDF Document."},
        {encrypted, "owner-pw", ""},
        // The user password opens the file too: it is given as the user password as well.
        {encrypted, "secret", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source + " / " + (c.password ? c.password : "no password"));
        RecordingDelegate reports;
        KSPDFConverterMultiThread converter(&reports);
        FakeExporter exporter;
        KSRef<KSString> password;
        if (c.password) {
            password = text(c.password);
        }
        converter.startConversionJob(&exporter, text(c.source).get(), password.get(),
                                     pageList({1, 2, 3}).get(), text("xlsx").get(),
                                     text(folder() + "/out.xlsx").get(), &options);
        converter.waitUntilIdle();
        // Even a source that cannot be opened gets exactly one begin and one end report.
        ASSERT_EQ(reports.begins, 1);
        ASSERT_EQ(reports.ends, 1);
        EXPECT_EQ(reports.endMessage[0], c.message);
        // A job succeeds exactly when its end message is empty.
        EXPECT_EQ(reports.endSuccess[0], c.message.empty());
        EXPECT_EQ(exporter.calls.size(), c.message.empty() ? 3u : 0u);
        EXPECT_EQ(exporter.begins, c.message.empty() ? 1 : 0);
        // The password is not kept past its job.
        EXPECT_EQ(converter.password(), nullptr);
    }
}

TEST_F(ConverterTest, ReportsComeInOrderAndTheConverterIsIdleAtTheEnd)
{
    const std::string source = pdf(2);
    KSPDFConverterMultiThread converter(&delegate);
    FakeExporter exporter;
    run(converter, &exporter, source, {1, 2});
    EXPECT_EQ(delegate.begins, 1);
    EXPECT_EQ(delegate.beginStarted, 1);
    EXPECT_EQ(delegate.beginMessage, "");
    EXPECT_EQ(delegate.progress.size(), 2u);
    EXPECT_EQ(delegate.saves, 1);
    ASSERT_EQ(delegate.ends, 1);
    EXPECT_TRUE(delegate.endSuccess[0]);
    // When the end report is delivered, the converter no longer says it is converting.
    EXPECT_FALSE(delegate.endWhileConverting);
    EXPECT_FALSE(converter.isConverting());
    // The output path is kept by both the converter and the exporter after the job.
    EXPECT_EQ(std::string(converter.outputPath()->cString()), folder() + "/out.xlsx");
    EXPECT_EQ(std::string(exporter.outputPath()->cString()), folder() + "/out.xlsx");
}

// A null exporter or a null source returns without starting anything, so neither a begin nor an
// end report is made.
TEST_F(ConverterTest, MissingExporterOrSourceIsIgnoredWithoutAnyReport)
{
    KSPDFConverterMultiThread converter(&delegate);
    FakeExporter exporter;
    converter.startConversionJob(nullptr, text(pdf(1)).get(), nullptr, pageList({1}).get(),
                                 text("xlsx").get(), text(folder() + "/out.xlsx").get(), &options);
    converter.startConversionJob(&exporter, nullptr, nullptr, pageList({1}).get(),
                                 text("xlsx").get(), text(folder() + "/out.xlsx").get(), &options);
    // Returns at once, as no job was started.
    converter.waitUntilIdle();
    EXPECT_EQ(delegate.begins, 0);
    EXPECT_EQ(delegate.ends, 0);
    EXPECT_FALSE(converter.isConverting());
}

TEST_F(ConverterTest, CancellingWhileAPageScansStopsThatPageAndWritesNothing)
{
    const std::string source = pdf(3);
    KSPDFConverterMultiThread converter(&delegate);
    FakeExporter exporter;
    // A single worker stuck on page 1 means pages 2 and 3 are still queued when the stop comes.
    exporter.stuckPage = 1;
    options.threadCount = 1;
    start(converter, &exporter, source, {1, 2, 3});
    // Makes sure the page is inside the exporter before stopping, so the cancellation meets a page
    // in progress.
    ASSERT_TRUE(exporter.waitForStuckPage());
    EXPECT_TRUE(converter.isConverting());
    converter.stopConversionIfNeed();
    converter.waitUntilIdle();

    ASSERT_EQ(delegate.ends, 1);
    EXPECT_FALSE(delegate.endSuccess[0]);
    EXPECT_EQ(delegate.endMessage[0], "Conversion has been canceled.");
    // The page in progress is asked to cancel exactly once.
    EXPECT_EQ(exporter.cancels, 1);
    // The one worker took no page after the cancellation.
    EXPECT_EQ(exporter.calls.size(), 1u);
    // A cancelled job neither ends the workbook nor saves it.
    EXPECT_EQ(exporter.endCalls, 0);
    EXPECT_EQ(delegate.saves, 0);
}

TEST_F(ConverterTest, CancellingWhileTheJobWaitsOnItsLastPages)
{
    // Page 3 is the last one and stays busy; the other worker has nothing left and has
    // gone, the job thread waits. The stop comes from a progress report on a worker.
    const std::string source = pdf(3);
    KSPDFConverterMultiThread converter(&delegate);
    FakeExporter exporter;
    // With two workers, the last page stays busy while the other worker runs out of pages.
    exporter.stuckPage = 3;
    options.threadCount = 2;
    start(converter, &exporter, source, {1, 2, 3});
    ASSERT_TRUE(exporter.waitForStuckPage());
    converter.stopConversionIfNeed();
    converter.waitUntilIdle();
    ASSERT_EQ(delegate.ends, 1);
    EXPECT_FALSE(delegate.endSuccess[0]);
    EXPECT_EQ(delegate.endMessage[0], "Conversion has been canceled.");
    EXPECT_EQ(exporter.endCalls, 0);
}

TEST_F(ConverterTest, CancellingFromAProgressReportLeavesTheRemainingPagesAlone)
{
    const std::string source = pdf(4);
    KSPDFConverterMultiThread converter(&delegate);
    FakeExporter exporter;
    options.threadCount = 1;
    // Stops the job from the first progress report, on the worker's own thread; with one worker no
    // other page is in progress then.
    delegate.onPage = [](KSPDFConverterMultiThread* c) { c->stopConversionIfNeed(); };
    run(converter, &exporter, source, {1, 2, 3, 4});
    ASSERT_EQ(delegate.ends, 1);
    EXPECT_FALSE(delegate.endSuccess[0]);
    EXPECT_EQ(delegate.endMessage[0], "Conversion has been canceled.");
    // Only the page that made the report was converted; the three others were never given to the
    // exporter.
    EXPECT_EQ(exporter.calls.size(), 1u);
    EXPECT_EQ(exporter.endCalls, 0);
}

TEST_F(ConverterTest, ASecondStartWhileAJobRunsDoesNothing)
{
    const std::string source = pdf(2);
    KSPDFConverterMultiThread converter(&delegate);
    FakeExporter first;
    first.stuckPage = 1;
    options.threadCount = 1;
    start(converter, &first, source, {1, 2});
    ASSERT_TRUE(first.waitForStuckPage());

    FakeExporter second;
    // A different exporter, format and output, so any effect of this call would show.
    converter.startConversionJob(&second, text(source).get(), nullptr, pageList({2}).get(),
                                 text("csv").get(), text(folder() + "/other.csv").get(), &options);
    // The running job keeps its only begin and its output path.
    EXPECT_EQ(delegate.begins, 1);
    EXPECT_EQ(std::string(converter.outputPath()->cString()), folder() + "/out.xlsx");

    // Releases the stuck first job so the converter can become idle.
    converter.stopConversionIfNeed();
    converter.waitUntilIdle();
    EXPECT_EQ(delegate.ends, 1);
    // The second exporter was never begun nor given a page.
    EXPECT_EQ(second.begins, 0);
    EXPECT_TRUE(second.calls.empty());
}

TEST_F(ConverterTest, TheNextJobMayStartFromInsideTheEndReport)
{
    // As the application's queue does: each end report starts the next file's job, on the
    // thread of the job that just ended.
    const std::string source = pdf(2);
    KSPDFConverterMultiThread converter(&delegate);
    FakeExporter exporters[3];
    // Starts at 1 because exporters[0] belongs to the job started by run.
    std::atomic<int> next{1};
    delegate.onEnd = [&](KSPDFConverterMultiThread* c) {
        // Atomic because each end report runs on the thread of the job that just ended.
        const int index = next.fetch_add(1);
        // The third end report gets index 3 and starts nothing, so the chain stops after three
        // jobs.
        if (index < 3) {
            c->startConversionJob(&exporters[index], text(source).get(), nullptr,
                                  pageList({2, 1}).get(), text("xlsx").get(),
                                  text(folder() + "/out" + std::to_string(index) + ".xlsx").get(),
                                  &options);
        }
    };
    // Waiting here covers the whole chain, since each next job starts before the previous one's
    // end report returns.
    run(converter, &exporters[0], source, {1, 2});
    ASSERT_EQ(delegate.ends, 3);
    EXPECT_EQ(delegate.begins, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(delegate.endSuccess[i]) << delegate.endMessage[i];
        EXPECT_EQ(exporters[i].calls.size(), 2u);
        EXPECT_EQ(exporters[i].endCalls, 1);
    }
    // The converter keeps the last job's output path.
    EXPECT_EQ(std::string(converter.outputPath()->cString()), folder() + "/out2.xlsx");
}

TEST_F(ConverterTest, ANewJobClearsThePreviousCancellation)
{
    const std::string source = pdf(2);
    KSPDFConverterMultiThread converter(&delegate);
    // Stopping with no job running still sets the cancelled flag that the next job has to clear.
    converter.stopConversionIfNeed();
    EXPECT_TRUE(converter.isCancelled());
    FakeExporter exporter;
    run(converter, &exporter, source, {1, 2});
    ASSERT_EQ(delegate.ends, 1);
    EXPECT_TRUE(delegate.endSuccess[0]) << delegate.endMessage[0];
    EXPECT_FALSE(converter.isCancelled());
}

TEST_F(ConverterTest, DestroyingTheConverterCancelsAndWaitsForTheJob)
{
    const std::string source = pdf(3);
    FakeExporter exporter;
    exporter.stuckPage = 2;
    options.threadCount = 3;
    {
        KSPDFConverterMultiThread converter(&delegate);
        start(converter, &exporter, source, {1, 2, 3});
        // Leaving the block only after the stuck page is reached means the destructor meets a job
        // that is still running.
        ASSERT_TRUE(exporter.waitForStuckPage());
    }
    // Every thread has ended: the reports are complete and nothing runs on.
    ASSERT_EQ(delegate.ends, 1);
    EXPECT_FALSE(delegate.endSuccess[0]);
    EXPECT_EQ(delegate.endMessage[0], "Conversion has been canceled.");
    EXPECT_EQ(exporter.endCalls, 0);
}

} // namespace
