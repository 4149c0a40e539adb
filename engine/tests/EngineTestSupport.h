// Helpers of the engine's tests: PDF files written from hand-made PDF syntax, a delegate that
// records every report, and an exporter that converts nothing but lets a test make pages
// slow, failing or stuck until cancelled.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSNumber.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "engine/KSPDFConverterMultiThread.h"
#include "engine/KSPDFConverterMultiThreadDelegate.h"
#include "engine/KSPDFExporter.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPdfWriter.h"

namespace enginetest
{

using namespace std::chrono_literals;

// How long a test waits for something that should happen at once.
constexpr auto kPatience = 20s;

// A PDF of `pageCount` US-letter pages; `content(n)` gives page n's content stream, which
// may use the font /F1 (Helvetica). With `annotationText`, every page also carries a
// FreeText annotation whose appearance shows that text.
inline std::string makePdf(int pageCount, const std::function<std::string(int)>& content,
                           const std::string& annotationText = std::string())
{
    if (annotationText.empty()) {
        return testsupport::textPagesPdf(pageCount, content);
    }
    return testsupport::textPagesPdf(pageCount, content, [&](testsupport::TestPdfWriter& pdf, int) {
        const int appearance =
            pdf.addStream("/Type /XObject /Subtype /Form /BBox [0 0 200 20] /Resources << "
                          "/Font << /F1 3 0 R >> >>",
                          "BT /F1 12 Tf 2 6 Td (" + annotationText + ") Tj ET");
        return " /Annots [<< /Type /Annot /Subtype /FreeText /Rect [72 500 272 520] "
               "/DA (/F1 12 Tf 0 g) /Contents (" +
               annotationText + ") /AP << /N " + std::to_string(appearance) + " 0 R >> >>]";
    });
}

// Page n shows "Page n" at the top left.
inline std::string pageLabel(int n)
{
    return "BT /F1 12 Tf 72 720 Td (Page " + std::to_string(n) + ") Tj ET";
}

using testsupport::writeFile;

inline std::string dataFile(const std::string& name)
{
    return testsupport::sourcePath("engine/tests/data/" + name);
}

inline KSRef<KSString> text(const std::string& value)
{
    return KSRef<KSString>::adopt(new KSString(value.c_str(), static_cast<int32_t>(value.size())));
}

inline KSRef<KSArray> pageList(const std::vector<float>& numbers)
{
    auto list = ksMake<KSArray>();
    for (float number : numbers) {
        // Whole numbers as integers, the rest as floats, as a caller might build them.
        if (number == static_cast<float>(static_cast<int32_t>(number))) {
            list->addObject(ksMake<KSNumber>(static_cast<int32_t>(number)).get());
        } else {
            list->addObject(ksMake<KSNumber>(number).get());
        }
    }
    return list;
}

// Records every report; tests wait for the end report.
class RecordingDelegate : public KSPDFConverterMultiThreadDelegate
{
public:
    struct Progress
    {
        int32_t written;
        int32_t total;
        bool success;
        std::thread::id thread;
    };

    std::function<void(KSPDFConverterMultiThread*)> onPage;
    std::function<void(KSPDFConverterMultiThread*)> onEnd;

    void didBeginConversion(KSPDFConverterMultiThread*, int32_t started, KSString* message) override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        ++begins;
        beginStarted = started;
        beginMessage = message ? message->stdString() : "(null)";
    }
    void didEndConversion(KSPDFConverterMultiThread* converter, bool success,
                          KSString* message) override
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            ++ends;
            endSuccess.push_back(success);
            endMessage.push_back(message ? message->stdString() : "(null)");
            endWhileConverting = converter->isConverting();
        }
        if (onEnd) {
            onEnd(converter);
        }
        condition_.notify_all();
    }
    void didConvertPage(KSPDFConverterMultiThread* converter, int32_t written, int32_t total,
                        bool success, KSString*) override
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            progress.push_back({written, total, success, std::this_thread::get_id()});
        }
        if (onPage) {
            onPage(converter);
        }
    }
    void willSaveDocument(KSPDFConverterMultiThread*) override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        ++saves;
    }

    size_t progressCount()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return progress.size();
    }

    // Waits until `count` end reports arrived; false after kPatience.
    bool waitForEnds(int count = 1)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return condition_.wait_for(lock, kPatience, [&] { return ends >= count; });
    }

    // Read after the job has ended (the converter has joined its threads).
    int begins = 0;
    int32_t beginStarted = 0;
    std::string beginMessage;
    int ends = 0;
    std::vector<bool> endSuccess;
    std::vector<std::string> endMessage;
    bool endWhileConverting = true;
    int saves = 0;
    std::vector<Progress> progress;

private:
    std::mutex mutex_;
    std::condition_variable condition_;
};

// An exporter that converts nothing: it records the calls and does what the test asks of
// each page.
class FakeExporter : public KSPDFExporter
{
public:
    struct Call
    {
        int32_t pageNumber;
        int32_t pageIndex;
        int32_t pageTotal;
        std::thread::id thread;
    };

    // Pages (PDF numbers) that fail.
    std::set<int32_t> failingPages;
    // Extra time some pages take.
    std::map<int32_t, std::chrono::milliseconds> delays;
    // A page whose conversion runs until the cancel byte is set, like a long scan.
    int32_t stuckPage = 0;
    // Every page waits until this many pages are being converted at once (or kPatience
    // passed), so that each worker thread is seen.
    int concurrentPages = 0;
    bool beginResult = true;
    bool endResult = true;
    // The output itself has failed: nothing may be written.
    bool outputBroken = false;
    bool outputFailed() const override { return outputBroken; }
    std::string error;

    bool convertPDFBegin(KSString* extension, KSString* path, int32_t pageCount) override
    {
        KSPDFExporter::convertPDFBegin(extension, path, pageCount);
        std::lock_guard<std::mutex> guard(mutex_);
        ++begins;
        beginPageCount = pageCount;
        return beginResult;
    }
    bool convertPDFPage(Page* page, int32_t pageNumber, int32_t pageIndex, int32_t pageTotal,
                        const char* cancelFlag, int32_t) override
    {
        storeCancelFlag(cancelFlag);
        {
            std::unique_lock<std::mutex> lock(mutex_);
            calls.push_back({pageNumber, pageIndex, pageTotal, std::this_thread::get_id()});
            pagesWithObject += page ? 1 : 0;
            ++active_;
            maxActive = std::max(maxActive, active_);
            ++arrived_;
            condition_.notify_all();
            if (concurrentPages > 0) {
                condition_.wait_for(lock, kPatience, [&] { return arrived_ >= concurrentPages; });
            }
        }
        bool result = failingPages.count(pageNumber) == 0;
        auto delay = delays.find(pageNumber);
        if (delay != delays.end()) {
            std::this_thread::sleep_for(delay->second);
        }
        if (pageNumber == stuckPage) {
            {
                std::lock_guard<std::mutex> guard(mutex_);
                stuckPageRunning = true;
            }
            condition_.notify_all();
            const auto deadline = std::chrono::steady_clock::now() + kPatience;
            while (!KSIsCancelFlagSet(cancelFlag) && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(1ms);
            }
            result = false;
        }
        std::lock_guard<std::mutex> guard(mutex_);
        --active_;
        if (result) {
            ++converted_;
        }
        return result;
    }
    bool mergeDocumentPageTempFileInOrderIfReady() override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        ++merges;
        written_ = converted_;
        return true;
    }
    int32_t writtenPageCount() const override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return written_;
    }
    bool convertPDFEnd(int32_t) override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        ++endCalls;
        return endResult;
    }
    void convertPDFCancel() override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        ++cancels;
    }
    std::string errorMessage() const override { return error; }

    // Waits until the stuck page is being converted; false after kPatience.
    bool waitForStuckPage()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return condition_.wait_for(lock, kPatience, [&] { return stuckPageRunning; });
    }

    // Read after the job has ended.
    int begins = 0;
    int32_t beginPageCount = -1;
    int endCalls = 0;
    int cancels = 0;
    int merges = 0;
    int pagesWithObject = 0;
    int maxActive = 0;
    bool stuckPageRunning = false;
    std::vector<Call> calls;

private:
    mutable std::mutex mutex_;
    std::condition_variable condition_;
    int active_ = 0;
    int arrived_ = 0;
    int32_t converted_ = 0;
    int32_t written_ = 0;
};

} // namespace enginetest
