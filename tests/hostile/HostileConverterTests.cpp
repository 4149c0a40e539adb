// Hostile PDFs through the real converter (KSPDFConverterMultiThread with the Excel
// exporter): every case ends with a workbook or a clean refusal, within its bound, leaving
// nothing but the workbook in the output folder.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>

#include "HostileCases.h"
#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSNumber.h"
#include "app/DocumentProbe.h"
#include "engine/ConversionOptions.h"
#include "engine/KSExcelPDFExporter.h"
#include "engine/KSPDFConverterMultiThread.h"
#include "engine/KSPDFConverterMultiThreadDelegate.h"

namespace
{
namespace fs = std::filesystem;

// Records the converter's end report so the test thread can wait for it; the begin, page and save
// callbacks are ignored. `wait` and `didEndConversion` meet through the lock and the condition
// variable.
class EndReport : public KSPDFConverterMultiThreadDelegate
{
public:
    void didBeginConversion(KSPDFConverterMultiThread*, int32_t, KSString*) override {}
    void didConvertPage(KSPDFConverterMultiThread*, int32_t, int32_t, bool, KSString*) override {}
    void willSaveDocument(KSPDFConverterMultiThread*) override {}
    // `ended_` is set under the lock before notifying, so a waiter sees it whether it began
    // waiting before or after this call. A null message becomes an empty string.
    void didEndConversion(KSPDFConverterMultiThread*, bool success, KSString* message) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        ended_ = true;
        success_ = success;
        message_ = message ? message->stdString() : std::string();
        condition_.notify_all();
    }
    // Returns true once `didEndConversion` has run, or false when `seconds` pass first. The
    // predicate also covers a report that arrived before waiting began.
    bool wait(double seconds)
    {
        std::unique_lock<std::mutex> lock(lock_);
        return condition_.wait_for(lock, std::chrono::duration<double>(seconds),
                                   [this] { return ended_; });
    }
    // If no end report came, these keep their defaults: false and an empty message.
    bool success() const { return success_; }
    const std::string& message() const { return message_; }

private:
    std::mutex lock_;
    std::condition_variable condition_;
    bool ended_ = false;
    bool success_ = false;
    std::string message_;
};

// `ended` false means no end report within the patience. `seconds` covers the probe as well as the
// conversion.
struct Result
{
    bool ended = false;
    bool success = false;
    std::string message;
    double seconds = 0;
};

// Converts every page of `source` (as the window does: the probe's page count) to `output`.
Result convert(const std::string& source, const std::string& output, const std::string& password,
               const KSPageLimits& limits, double patience)
{
    KSAutoReleasePoolScope pool;
    const auto start = std::chrono::steady_clock::now();
    // With a password, the plain probe is skipped and the page count comes from `checkPassword`
    // instead. A count of 0 leaves the page list empty.
    const ProbeResult probe = password.empty() ? DocumentProbe::probe(source) : ProbeResult();
    int32_t pageCount = probe.pageCount;
    if (!password.empty()) {
        pageCount = DocumentProbe::checkPassword(source, password).pageCount;
    }
    auto pages = ksMake<KSArray>();
    // Page numbers run from 1 to `pageCount`, so `tablePdf` gives 1, 2 and 3.
    for (int32_t n = 1; n <= pageCount; ++n) {
        pages->addObject(ksMake<KSNumber>(n).get());
    }
    ConversionOptions options;
    options.threadCount = 2;
    options.pageLimits = limits;
    KSExcelPDFExporter exporter;
    exporter.setOptions(&options);
    EndReport report;
    Result result;
    {
        // The converter lives in this inner block, so it is destroyed, after any stop request,
        // before the report is read below.
        KSPDFConverterMultiThread converter(&report);
        // Stays null without a password, so `get()` passes null to the job.
        KSRef<KSString> passwordText;
        if (!password.empty()) {
            passwordText = ksMake<KSString>(password.c_str(), -1);
        }
        converter.startConversionJob(&exporter, ksMake<KSString>(source.c_str(), -1).get(),
                                     passwordText.get(), pages.get(),
                                     ksMake<KSString>("xlsx", -1).get(),
                                     ksMake<KSString>(output.c_str(), -1).get(), &options);
        result.ended = report.wait(patience);
        // A run that sent no end report in time is asked to stop. `result.ended` stays false, and
        // the test fails on it.
        if (!result.ended) {
            converter.stopConversionIfNeed();
        }
    }
    result.success = report.success();
    result.message = report.message();
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

class HostileConverterTest : public ::testing::TestWithParam<hostile::HostileCase>
{
};

TEST_P(HostileConverterTest, EndsCleanlyWithinItsBound)
{
    const hostile::HostileCase& c = GetParam();
    const fs::path folder = hostile::scratch("converter-" + c.name);
    const std::string source = hostile::writeCase(folder, c);
    const fs::path outputFolder = folder / "out";
    fs::create_directories(outputFolder);
    const std::string output = (outputFolder / (c.name + ".xlsx")).string();

    // Only a case with `pageSeconds` above 0 changes the time limit, such as 2 seconds for
    // "form-tree-doubling-64-deep".
    KSPageLimits limits = hostile::limitsFor(c);
    // The patience is the case's bound plus 60 seconds: 120 for most cases, and 300 for those
    // bounded by `kSlowCaseSeconds`.
    const Result result = convert(source, output, c.password, limits, c.maxSeconds + 60);

    // The test stops here, because without an end report `success` and `message` hold only their
    // defaults.
    ASSERT_TRUE(result.ended) << "no end report after " << result.seconds << " s";
    hostile::expectOutcome(c, result.success, result.message);
    // Only the finished workbook: no work folder, no picture, nothing else.
    std::set<std::string> expected;
    // A refusal expects the output folder to be empty.
    if (result.success) {
        expected.insert(c.name + ".xlsx");
    }
    EXPECT_EQ(hostile::entries(outputFolder), expected);
    if (result.success) {
        EXPECT_TRUE(hostile::isZip(output));
    }
    // Looks for the escape-target name in the case folder and in its parent, one level above.
    hostile::expectNothingEscaped(folder);
}

// Runs the same cases as the command-line suite. `testName` turns "too-many-runs" into
// "TooManyRuns".
INSTANTIATE_TEST_SUITE_P(Hostile, HostileConverterTest, ::testing::ValuesIn(hostile::cases()),
                         [](const ::testing::TestParamInfo<hostile::HostileCase>& info) {
                             return hostile::testName(info.param.name);
                         });

} // namespace
