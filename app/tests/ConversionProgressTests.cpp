#include "app/ConversionProgress.h"

#include <gtest/gtest.h>

#include "QueueTestSupport.h"
#include "engine/KSPDFConverterMultiThread.h"

using namespace queuetest;

namespace
{
const char kLatin1Password[] = "p\xC3\xA4ssw\xC3\xB6rd"; // "pässwörd", as typed (UTF-8)

class ConversionProgressTest : public testing::Test
{
protected:
    ConversionProgressTest()
        : scratch_("run"), settings_(scratch_.file("config/Settings.xml")),
          profile_(ProfileStore::atPath(scratch_.file("config/profile.ini")))
    {
        // One worker thread, so that the progress of a job comes page by page.
        Preferences preferences;
        preferences.threadMaxIndex = 0;
        settings_.savePreferences(preferences);
        fs::create_directories(scratch_.file("in"));
        fs::create_directories(scratch_.file("out"));
        progress_ =
            std::make_unique<ConversionProgress>(ui_, dispatcher_, settings_, profile_, &listener_);
        listener_.queue = &progress_->queue();
    }
    ~ConversionProgressTest() override
    {
        // A test that failed half-way must not leave a converter thread waiting at the gate.
        dispatcher_.openGate();
        if (progress_ && progress_->isConverting()) {
            progress_->cancelConversion();
            dispatcher_.runUntil([&] { return !progress_->isConverting(); });
        }
        progress_.reset();
        dispatcher_.runPending();
    }

    std::string input(const std::string& name, int pages = 3)
    {
        return writeFile(scratch_.file("in/" + name), makePdf(pages));
    }
    std::string output(const std::string& name) const { return scratch_.file("out/" + name); }
    std::string outputFolder() const { return scratch_.file("out"); }
    FileQueue& queue() { return progress_->queue(); }
    const QueueItem& item(int32_t row) { return progress_->queue().itemAt(row); }
    std::vector<std::string> historyOf(int32_t row) { return listener_.history[item(row).id]; }
    // Runs the reports until the run has ended.
    bool finishRun()
    {
        return dispatcher_.runUntil([&] { return !progress_->isConverting(); });
    }
    std::vector<std::string> outputNames() const { return testsupport::listFolder(outputFolder()); }

    ScratchFolder scratch_;
    AppSettings settings_;
    ProfileStore profile_;
    StubUi ui_;
    StubDispatcher dispatcher_;
    RecordingListener listener_;
    std::unique_ptr<ConversionProgress> progress_;
};

bool isWorkbook(const std::string& path)
{
    return readFile(path).rfind("PK\x03\x04", 0) == 0;
}

const std::vector<std::string> kThreePageSuccess = {
    "Ready! 0%",      "Converting 1%", "Converting 33%", "Converting 67%",
    "Completed 100%", "Saving 99%",    "Success 100%",
};
} // namespace

TEST(ConversionProgressText, PercentageIsDoneOverTotalKeptWithinOneToHundred)
{
    struct Case
    {
        int32_t done;
        int32_t total;
        bool success;
        const char* indicator;
        const char* status;
    };
    const Case cases[] = {
        {0, 0, true, "1%", "Converting"}, // the total is raised to 1, the percentage to 1
        {1, 0, true, "100%", "Completed"},      {0, 5, true, "1%", "Converting"},
        {1, 3, true, "33%", "Converting"},      {2, 3, true, "67%", "Converting"},
        {3, 3, true, "100%", "Completed"},      {3, 3, false, "100%", "Failed"},
        {1, 8, true, "13%", "Converting"}, // 12.5: halves go up
        {199, 200, true, "100%", "Converting"}, {5, 3, true, "100%", "Completed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConversionProgress::indicatorText(c.done, c.total), c.indicator)
            << c.done << "/" << c.total;
        EXPECT_STREQ(ConversionProgress::progressStatus(c.done, c.total, c.success), c.status)
            << c.done << "/" << c.total;
    }
}

TEST(ConversionProgressText, StatusIconFollowsTheStatusText)
{
    using Icon = ConversionProgress::StatusIcon;
    const std::pair<const char*, Icon> cases[] = {
        {"Success", Icon::Success},      {" FAILED ", Icon::Failure},
        {"Ready!", Icon::Waiting},       {"Canceling", Icon::Waiting},
        {"Converting", Icon::Animation}, {"Saving", Icon::Animation},
        {"Completed", Icon::Animation},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConversionProgress::statusIconFor(c.first), c.second) << c.first;
    }
}

TEST(ConversionProgressText, StopQuestionsSayWhatTheirButtonsDo)
{
    using Question = ConversionProgress::StopQuestion;
    const auto cancel = ConversionProgress::questionText(Question::CancelRun);
    EXPECT_EQ(cancel.stopButton, "Stop converting");
    EXPECT_EQ(cancel.keepButton, "Keep converting");
    EXPECT_NE(cancel.text.find("Do you want to stop converting?"), std::string::npos);
    const auto close = ConversionProgress::questionText(Question::CloseWindow);
    EXPECT_EQ(close.stopButton, "Stop and close");
    EXPECT_EQ(close.keepButton, "Keep converting");
}

TEST(ConversionProgressText, OutputPathKeepsTheNameWithinTheFileSystemsLimit)
{
    ScratchFolder scratch("names");
    const std::string folder = scratch.path();
    const std::string cjk = "\xE8\xA1\xA8"; // 表, 3 bytes
    std::string longCjk;
    for (int i = 0; i < 83; ++i) {
        longCjk += cjk; // 249 bytes: with ".pdf" as long as a name may be
    }
    std::string cut66;
    for (int i = 0; i < 66; ++i) {
        cut66 += cjk; // 198 bytes: the 67th character would pass 200
    }
    struct Case
    {
        std::string source;
        std::string format;
        std::string name;
    };
    const Case cases[] = {
        {"/in/report.pdf", "xlsx", "report.xlsx"},
        {"/in/report", "csv", "report.csv"},
        {"/in/v1.2.final.PDF", "xlsx", "v1.2.final.xlsx"},
        {"/in/dir.d/report", "xlsx", "report.xlsx"},
        {"/in/" + longCjk + ".pdf", "xlsx", cut66 + ".xlsx"},
        {"/in/" + std::string(250, 'a') + ".pdf", "csv", std::string(200, 'a') + ".csv"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConversionProgress::outputPathFor(c.source, folder, c.format),
                  folder + "/" + c.name)
            << c.name;
    }

    // Taken names are never reused.
    writeFile(folder + "/report.xlsx", "mine");
    fs::create_directory(folder + "/report.csv");
    EXPECT_EQ(ConversionProgress::outputPathFor("/in/report.pdf", folder, "xlsx"),
              folder + "/report (2).xlsx");
    EXPECT_EQ(ConversionProgress::outputPathFor("/in/report.pdf", folder, "csv"),
              folder + "/report (2).csv");
    EXPECT_EQ(ConversionProgress::outputPathFor("", folder, "xlsx"), "");
}

TEST_F(ConversionProgressTest, RunConvertsEveryItemIntoItsOwnNewFile)
{
    const std::string a = input("a.pdf");
    const std::string b = input("b.pdf");
    const std::string locked = writeFile(scratch_.file("in/locked.pdf"),
                                         readFile(dataFile("user-password-rc4-128-latin1.pdf")));
    // A file of the user's that has the first output's name.
    writeFile(output("a.xlsx"), "the user's own file");
    ui_.prompts = {{kLatin1Password}};
    ASSERT_EQ(queue().addFiles({a, b, locked}), 3);
    queue().setPageRange(1, "2-3");
    queue().setFormat(1, "csv");

    ASSERT_TRUE(progress_->startConversion(outputFolder()));
    EXPECT_TRUE(progress_->isConverting());
    ASSERT_TRUE(finishRun());

    EXPECT_EQ(historyOf(0), kThreePageSuccess);
    EXPECT_EQ(historyOf(1),
              (std::vector<std::string>{"Ready! 0%", "Converting 1%", "Converting 50%",
                                        "Completed 100%", "Saving 99%", "Success 100%"}));
    EXPECT_EQ(historyOf(2), kThreePageSuccess);

    EXPECT_EQ(item(0).fileDes, output("a (2).xlsx"));
    EXPECT_EQ(item(1).fileDes, output("b.csv"));
    EXPECT_EQ(item(2).fileDes, output("locked.xlsx"));
    EXPECT_EQ(readFile(output("a.xlsx")), "the user's own file");
    EXPECT_TRUE(isWorkbook(output("a (2).xlsx")));
    EXPECT_TRUE(isWorkbook(output("locked.xlsx")));
    // The CSV result is a folder with one sheet per converted page: pages 2 and 3.
    EXPECT_EQ(outputNames(),
              (std::vector<std::string>{"a (2).xlsx", "a.xlsx", "b.csv", "locked.xlsx"}));
    const std::string sheet1 = readFile(output("b.csv") + "/Sheet 1.csv");
    const std::string sheet2 = readFile(output("b.csv") + "/Sheet 2.csv");
    EXPECT_EQ(sheet1.rfind("\xEF\xBB\xBF", 0), 0u); // UTF-8 with its byte-order mark
    EXPECT_NE(sheet1.find("Page 2"), std::string::npos);
    EXPECT_NE(sheet2.find("Page 3"), std::string::npos);
    EXPECT_FALSE(fs::exists(output("b.csv") + "/Sheet 3.csv"));

    // Each result was opened after its job; the run ended with the information beep.
    EXPECT_EQ(ui_.opened,
              (std::vector<std::pair<std::string, bool>>{{output("a (2).xlsx"), false},
                                                         {output("b.csv"), false},
                                                         {output("locked.xlsx"), false}}));
    EXPECT_EQ(ui_.beeps, std::vector<BeepKind>{BeepKind::Information});
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(listener_.buttons, (std::vector<ConvertButtonState>{ConvertButtonState::Cancel,
                                                                  ConvertButtonState::Convert}));
    // The password reached the converter and nothing that is stored.
    EXPECT_EQ(readFile(settings_.filePath()).find("ssw"), std::string::npos);

    // A second run converts everything again into new names; nothing is overwritten.
    ui_.opened.clear();
    progress_->setOpenFileAfterConversion(false);
    ASSERT_TRUE(progress_->startConversion(outputFolder()));
    ASSERT_TRUE(finishRun());
    for (int32_t row = 0; row < 3; ++row) {
        EXPECT_EQ(item(row).status, "Success") << row;
    }
    EXPECT_EQ(item(0).fileDes, output("a (3).xlsx"));
    EXPECT_EQ(item(1).fileDes, output("b (2).csv"));
    EXPECT_EQ(item(2).fileDes, output("locked (2).xlsx"));
    EXPECT_EQ(outputNames(),
              (std::vector<std::string>{"a (2).xlsx", "a (3).xlsx", "a.xlsx", "b (2).csv", "b.csv",
                                        "locked (2).xlsx", "locked.xlsx"}));
    EXPECT_EQ(readFile(output("a.xlsx")), "the user's own file");
    EXPECT_TRUE(ui_.opened.empty());
}

TEST_F(ConversionProgressTest, FailedItemsAreMarkedAndABadRangeStopsTheRunThere)
{
    const std::string first = input("first.pdf");
    const std::string vanished = input("vanished.pdf");
    const std::string second = input("second.pdf", 2);
    const std::string badRange = input("bad-range.pdf", 12);
    const std::string after = input("after.pdf");
    ASSERT_EQ(queue().addFiles({first, vanished, second, badRange, after}), 5);
    fs::remove(vanished);
    queue().setPageRange(3, "0");
    queue().setSelectedRow(0);

    ASSERT_TRUE(progress_->startConversion(outputFolder()));
    ASSERT_TRUE(finishRun());

    EXPECT_EQ(historyOf(0), kThreePageSuccess);
    EXPECT_EQ(historyOf(1), (std::vector<std::string>{"Ready! 0%", "Converting 1%", "Failed 0%"}));
    EXPECT_EQ(item(2).status, "Success");
    // No job was started for the bad range: the item and the one after it stay ready.
    EXPECT_EQ(historyOf(3), std::vector<std::string>{"Ready! 0%"});
    EXPECT_EQ(historyOf(4), std::vector<std::string>{"Ready! 0%"});
    // The range is refused with its message, then the run's failures are summed up once,
    // each with its reason, which the failed item keeps for its tooltip.
    ASSERT_EQ(ui_.messages.size(), 2u);
    EXPECT_EQ(ui_.messages[0].text, pageRangeMessage("bad-range.pdf", "0", 12));
    EXPECT_EQ(ui_.messages[0].title, "Tablewright");
    EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(ui_.messages[1].text,
              "1 file could not be converted:\n\nvanished.pdf: Source File doesn't exist.");
    EXPECT_EQ(ui_.messages[1].icon, MessageIcon::Warning);
    EXPECT_EQ(ui_.messages[1].buttons, MessageButtons::Ok);
    EXPECT_EQ(queue().failureOfItem(item(1).id), "Source File doesn't exist.");
    EXPECT_EQ(queue().failureOfItem(item(0).id), "");
    EXPECT_EQ(queue().selectedRow(), 3);
    EXPECT_EQ(listener_.selections.back(), std::make_pair(3, true));

    EXPECT_EQ(outputNames(), (std::vector<std::string>{"first.xlsx", "second.xlsx"}));
    // The run ended after a successful job.
    EXPECT_EQ(ui_.beeps, std::vector<BeepKind>{BeepKind::Information});
    EXPECT_EQ(listener_.buttons.back(), ConvertButtonState::Convert);

    // A new run forgets the reasons: the failed item converts once its file is back.
    writeFile(vanished, makePdf(1));
    queue().setPageRange(3, "All Pages");
    ASSERT_TRUE(progress_->startConversion(outputFolder()));
    EXPECT_EQ(queue().failureOfItem(item(1).id), "");
    ASSERT_TRUE(finishRun());
    EXPECT_EQ(item(1).status, "Success");
    EXPECT_EQ(ui_.messages.size(), 2u);
}

TEST_F(ConversionProgressTest, AResultWithPagesMissingIsWrittenAndSaysWhichPages)
{
    // The page tree claims a page more than it holds.
    std::string pdf = makePdf(2);
    const size_t count = pdf.find("/Count 2");
    ASSERT_NE(count, std::string::npos);
    pdf.replace(count, 8, "/Count 3");
    const std::string source = writeFile(scratch_.file("in/short.pdf"), pdf);
    ASSERT_EQ(queue().addFiles({source}), 1);
    ASSERT_TRUE(progress_->startConversion(outputFolder()));
    ASSERT_TRUE(finishRun());
    EXPECT_EQ(item(0).status, "Success");
    EXPECT_EQ(outputNames(), std::vector<std::string>{"short.xlsx"});
    const std::string note =
        "Written with empty sheets for pages it lacks: Page 3 is missing from the document.";
    EXPECT_EQ(queue().failureOfItem(item(0).id), note);
    ASSERT_FALSE(ui_.messages.empty());
    EXPECT_NE(ui_.messages.back().text.find("short.pdf: " + note), std::string::npos)
        << ui_.messages.back().text;
}

TEST(ConversionProgressText, FailureSummaryNamesEachFileWithItsReason)
{
    EXPECT_EQ(ConversionProgress::failureSummary({{"a.pdf", "Can't read the PDF Document."},
                                                  {"b.pdf", "Failed to convert page 3."}}),
              "2 files could not be converted:\n\na.pdf: Can't read the PDF Document.\n"
              "b.pdf: Failed to convert page 3.");
}

TEST(ConversionProgressText, StoredThreadIndexesUpToTheConvertersMaximumElseTheCores)
{
    const int32_t cores = ConversionProgress::automaticThreadCount();
    EXPECT_GE(cores, 1);
    EXPECT_LE(cores, KSPDFConverterMultiThread::kMaxThreadCount);
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 1}, {3, 4}, {9, 10}, {15, 16}, {16, cores}, {-1, cores}, {-7, cores}, {99, cores}};
    for (const auto& c : cases) {
        EXPECT_EQ(ConversionProgress::threadCountForIndex(c.first), c.second) << c.first;
    }
}

TEST(ConversionProgressSettings, AFirstStartLetsTheThreadsFollowTheCores)
{
    ScratchFolder scratch("first-start");
    StubUi ui;
    StubDispatcher dispatcher;
    // No settings file yet: one is written with automatic threads.
    AppSettings fresh(scratch.file("fresh/Settings.xml"));
    {
        ConversionProgress progress(ui, dispatcher, fresh, ProfileStore::atPath(""), nullptr);
    }
    EXPECT_EQ(fresh.loadPreferences().threadMaxIndex, ConversionProgress::kAutomaticThreads);
    // A file the user already has keeps the choice in it, including a missing one.
    AppSettings chosen(scratch.file("chosen/Settings.xml"));
    ExcelSettings excel;
    ASSERT_TRUE(chosen.saveExcelSettings(excel));
    {
        ConversionProgress progress(ui, dispatcher, chosen, ProfileStore::atPath(""), nullptr);
    }
    EXPECT_EQ(chosen.loadPreferences().threadMaxIndex, Preferences().threadMaxIndex);
}

TEST_F(ConversionProgressTest, RunDoesNotStartWithoutAnOutputFolderOrItems)
{
    // An empty queue changes nothing.
    EXPECT_FALSE(progress_->startConversion(outputFolder()));
    EXPECT_FALSE(progress_->isConverting());
    EXPECT_TRUE(listener_.buttons.empty());
    EXPECT_TRUE(ui_.messages.empty());

    ASSERT_EQ(queue().addFiles({input("a.pdf")}), 1);
    queue().setItemState(0, "100%", "Success");
    const std::string aFile = writeFile(scratch_.file("a-file"), "not a folder");
    struct Case
    {
        std::string folder;
        std::string problem;
    };
    const Case cases[] = {
        {aFile, "\"" + aFile + "\" is a file, not a folder."},
        {aFile + "/below",
         "Tablewright cannot create the output folder \"" + aFile + "/below\": Not a directory."},
        {"", "No output folder is chosen."},
    };
    ui_.answers = {MessageAnswer::Ok, MessageAnswer::Cancel, MessageAnswer::Cancel};
    for (const Case& c : cases) {
        EXPECT_FALSE(progress_->startConversion(c.folder)) << c.folder;
    }
    ASSERT_EQ(ui_.messages.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ui_.messages[i].text,
                  cases[i].problem + "\n\nDo you want to choose another output folder?");
        EXPECT_EQ(ui_.messages[i].title, "Warning");
        EXPECT_EQ(ui_.messages[i].icon, MessageIcon::Warning);
        EXPECT_EQ(ui_.messages[i].buttons, MessageButtons::OkCancel);
    }
    // OK opened the folder picker, Cancel did not.
    EXPECT_EQ(listener_.folderPickers, 1);
    EXPECT_FALSE(progress_->isConverting());
    EXPECT_EQ(item(0).status, "Ready!");
    EXPECT_TRUE(outputNames().empty());
    EXPECT_TRUE(dispatcher_.runPending() == 0);

    // A folder that is missing is made, with its parents, and the run goes into it.
    const std::string deep = scratch_.file("made/for/the/run");
    ASSERT_TRUE(progress_->startConversion(deep));
    ASSERT_TRUE(finishRun());
    EXPECT_EQ(item(0).status, "Success");
    EXPECT_TRUE(fs::is_regular_file(deep + "/a.xlsx"));
    EXPECT_EQ(ui_.messages.size(), 3u);
}

TEST_F(ConversionProgressTest, CancellingStopsTheRunningItemAndKeepsTheRestReady)
{
    const std::string one = input("one.pdf");
    const std::string two = input("two.pdf", 4);
    const std::string three = input("three.pdf");
    const std::string four = input("four.pdf");
    ASSERT_EQ(queue().addFiles({one, two, three, four}), 4);
    const QueueItemId firstId = item(0).id;
    // When the first item is done, hold the second job's first report: the job cannot end
    // while the test acts.
    listener_.onItemChanged = [&](const QueueItem& changed) {
        if (changed.id == firstId && changed.status == "Success") {
            dispatcher_.armGate();
        }
    };

    ASSERT_TRUE(progress_->startConversion(outputFolder()));
    ASSERT_TRUE(dispatcher_.runUntil([&] {
        return dispatcher_.gateHeld() && item(1).status == "Converting" &&
               item(1).indicator != "1%";
    }));
    EXPECT_EQ(item(0).status, "Success");
    EXPECT_EQ(item(1).indicator, "25%");

    // The animation runs for the converting row.
    ASSERT_TRUE(progress_->isAnimating());
    const int32_t frame = progress_->animationFrame();
    EXPECT_EQ(progress_->tickAnimation(), std::vector<int32_t>{1});
    EXPECT_EQ(progress_->animationFrame(), (frame + 1) % 6);

    // While converting: the converting item stays, a waiting one may go.
    EXPECT_FALSE(queue().removeItem(1));
    EXPECT_EQ(ui_.beeps, std::vector<BeepKind>{BeepKind::Error});
    EXPECT_TRUE(queue().removeItem(3));
    EXPECT_EQ(queue().count(), 3);

    // The convert button asks first, and nothing stops until the answer; "Keep converting"
    // lets the run go on.
    using Question = ConversionProgress::StopQuestion;
    EXPECT_EQ(progress_->convertButtonPressed(outputFolder()),
              ConversionProgress::ConvertPress::AskToStop);
    EXPECT_EQ(ui_.beeps.back(), BeepKind::Warning);
    EXPECT_FALSE(progress_->isCanceling());
    EXPECT_EQ(item(1).status, "Converting");
    progress_->answerStopQuestion(Question::CancelRun, false);
    EXPECT_FALSE(progress_->isCanceling());
    EXPECT_TRUE(ui_.messages.empty());

    // "Stop converting".
    EXPECT_EQ(progress_->convertButtonPressed(outputFolder()),
              ConversionProgress::ConvertPress::AskToStop);
    progress_->answerStopQuestion(Question::CancelRun, true);
    EXPECT_TRUE(progress_->isCanceling());
    EXPECT_EQ(item(1).status, "Canceling");
    EXPECT_EQ(item(1).indicator, "10%");
    EXPECT_FALSE(queue().removeItem(1));
    // A second request changes nothing.
    EXPECT_FALSE(progress_->cancelConversion());
    EXPECT_EQ(listener_.buttons,
              (std::vector<ConvertButtonState>{ConvertButtonState::Cancel,
                                               ConvertButtonState::CancelDisabled}));
    EXPECT_FALSE(progress_->isAnimating());
    EXPECT_TRUE(progress_->tickAnimation().empty());

    dispatcher_.openGate();
    ASSERT_TRUE(finishRun());
    EXPECT_EQ(historyOf(0), kThreePageSuccess);
    EXPECT_EQ(historyOf(1).back(), "Failed 0%");
    EXPECT_EQ(historyOf(2), std::vector<std::string>{"Ready! 0%"});
    EXPECT_EQ(listener_.buttons.back(), ConvertButtonState::Convert);
    // The run ended with a cancelled job: no information beep, and no summary: the
    // cancelled item is no failure to report, though its tooltip says what happened.
    EXPECT_EQ(std::count(ui_.beeps.begin(), ui_.beeps.end(), BeepKind::Information), 0);
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(queue().failureOfItem(item(1).id), "Conversion has been canceled.");
    // An answer that comes after the run has ended stops nothing.
    const size_t buttonChanges = listener_.buttons.size();
    progress_->answerStopQuestion(Question::CancelRun, true);
    EXPECT_EQ(listener_.buttons.size(), buttonChanges);
    EXPECT_FALSE(progress_->isConverting());
    // Nothing of the cancelled job is left in the output folder.
    EXPECT_EQ(outputNames(), std::vector<std::string>{"one.xlsx"});
    EXPECT_TRUE(progress_->cancelConversion());

    // The next run starts afresh.
    listener_.onItemChanged = nullptr;
    ASSERT_TRUE(progress_->startConversion(outputFolder()));
    EXPECT_FALSE(progress_->isCanceling());
    ASSERT_TRUE(finishRun());
    EXPECT_EQ(item(1).status, "Success");
    EXPECT_EQ(item(2).status, "Success");
}

TEST_F(ConversionProgressTest, ClosingDuringARunWaitsForTheCancelledJob)
{
    ASSERT_EQ(queue().addFiles({input("one.pdf"), input("two.pdf")}), 2);
    EXPECT_EQ(progress_->requestClose(), ConversionProgress::CloseAnswer::CloseNow);

    dispatcher_.armGate();
    ASSERT_TRUE(progress_->startConversion(outputFolder()));
    ASSERT_TRUE(dispatcher_.runUntil([&] { return dispatcher_.gateHeld(); }));

    using Answer = ConversionProgress::CloseAnswer;
    using Question = ConversionProgress::StopQuestion;
    EXPECT_EQ(progress_->requestClose(), Answer::AskFirst);
    EXPECT_EQ(ui_.beeps, std::vector<BeepKind>{BeepKind::Warning});
    EXPECT_EQ(progress_->answerStopQuestion(Question::CloseWindow, false), Answer::Stay);
    EXPECT_FALSE(progress_->isCanceling());

    EXPECT_EQ(progress_->requestClose(), Answer::AskFirst);
    EXPECT_EQ(progress_->answerStopQuestion(Question::CloseWindow, true), Answer::CloseWhenRunEnds);
    EXPECT_EQ(listener_.closesPending, 1);
    EXPECT_EQ(item(0).status, "Canceling");
    EXPECT_EQ(listener_.closes, 0);
    // Asked again while the close waits: close at once, without another question.
    EXPECT_EQ(progress_->requestClose(), Answer::CloseNow);
    EXPECT_EQ(ui_.beeps.size(), 2u);
    EXPECT_TRUE(ui_.messages.empty());

    dispatcher_.openGate();
    ASSERT_TRUE(finishRun());
    EXPECT_EQ(listener_.closes, 1);
    EXPECT_EQ(item(0).status, "Failed");
    EXPECT_EQ(item(1).status, "Ready!");
    EXPECT_TRUE(outputNames().empty());
}

TEST_F(ConversionProgressTest, LongPathsAndLongNamesConvert)
{
    // A source path past the converter's 1,023-character buffer: the reports still find
    // their item.
    fs::path deep = scratch_.file("in");
    while (deep.string().size() < 1100) {
        deep /= std::string(100, 'd');
    }
    fs::create_directories(deep);
    const std::string longPath = writeFile((deep / "deep.pdf").string(), makePdf(3));
    // A name of 83 three-byte characters (253 bytes with ".pdf"): the output name is cut at
    // a character boundary so that " (2)" and the work files still fit.
    std::string longName;
    for (int i = 0; i < 83; ++i) {
        longName += "\xE8\xA1\xA8";
    }
    const std::string cjk = input(longName + ".pdf");
    ASSERT_EQ(queue().addFiles({longPath, cjk}), 2);

    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(progress_->startConversion(outputFolder()));
        ASSERT_TRUE(finishRun());
        EXPECT_EQ(item(0).status, "Success") << run;
        EXPECT_EQ(item(1).status, "Success") << run;
    }
    EXPECT_EQ(historyOf(0).back(), "Success 100%");
    std::string base;
    for (int i = 0; i < 66; ++i) {
        base += "\xE8\xA1\xA8";
    }
    EXPECT_EQ(outputNames(), (std::vector<std::string>{"deep (2).xlsx", "deep.xlsx",
                                                       base + " (2).xlsx", base + ".xlsx"}));
}

TEST_F(ConversionProgressTest, DestroyedDuringARunLeavesItsReportsHarmless)
{
    ASSERT_EQ(queue().addFiles({input("one.pdf", 8), input("two.pdf")}), 2);
    ASSERT_TRUE(progress_->startConversion(outputFolder()));
    listener_.queue = nullptr;
    progress_.reset();
    // Reports that were still queued find nothing to change.
    dispatcher_.runPending();
    EXPECT_EQ(std::count(ui_.beeps.begin(), ui_.beeps.end(), BeepKind::Information), 0);
}
