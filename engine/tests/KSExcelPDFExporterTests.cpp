// The spreadsheet exporter: page geometry, the real scan of each page into runs, sheets in
// list order, merged sheets in page order although workers finish out of order, and
// nothing left behind by a cancelled job.
//
// Sheets here are built by hand from the runs the scan collected (row 1: the page's text
// and its position in the job), so that these tests do not depend on the table layout.
#include "engine/KSExcelPDFExporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <set>

#include "EngineTestSupport.h"
#include "KSExcelOutputTestSupport.h"
#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "analysis/KSExcelOutputSettings.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelRunTextProperty.h"
#include "engine/ConversionOptions.h"
#include "excel/KSExcelDocument.h"
#include "pdfscan/XPDFDocument.h"

using namespace enginetest;

namespace
{

// The texts of a page's runs, joined with single blanks.
std::string runTexts(KSExcelPage* page)
{
    std::string joined;
    KSArray* runs = page->allRunTextArray();
    for (int32_t i = 0; i < runs->count(); ++i) {
        auto* run = static_cast<KSExcelRunText*>(runs->objectAtIndex(i));
        std::string piece = run->text() ? run->text()->stdString() : std::string();
        if (!joined.empty() && !piece.empty() && joined.back() != ' ' && piece.front() != ' ') {
            joined += ' ';
        }
        joined += piece;
    }
    return joined;
}

class HandMadeSheetExporter : public KSExcelPDFExporter
{
public:
    // The page at this position in the job is laid out only once slowPageMayGo() is true
    // (or kPatience passed), so that it finishes after the others.
    int32_t slowPageIndex = 0;
    std::function<bool()> slowPageMayGo;

    // Positions in the order their sheets were finished.
    std::vector<int32_t> finishOrder()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return finishOrder_;
    }
    std::vector<std::string> texts()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return texts_;
    }

protected:
    void createPageSheet(KSExcelPage* page) override
    {
        if (page->pageIndex() == slowPageIndex && slowPageMayGo) {
            const auto deadline = std::chrono::steady_clock::now() + kPatience;
            while (!slowPageMayGo() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(1ms);
            }
        }
        const std::string text = runTexts(page);
        testsupport::PageBuilder builder(page->pageIndex(), page->folderPath());
        builder.addText(1, 1, text, document()->sharedStrings());
        builder.addText(1, 2, "at " + std::to_string(page->pageIndex()),
                        document()->sharedStrings());
        page->setColumns(builder.page()->columns());
        page->setRows(builder.page()->rows());
        std::lock_guard<std::mutex> guard(mutex_);
        finishOrder_.push_back(page->pageIndex());
        texts_.push_back(text);
    }

private:
    std::mutex mutex_;
    std::vector<int32_t> finishOrder_;
    std::vector<std::string> texts_;
};

class ExporterTest : public testing::Test
{
protected:
    // The sheet choice of the next jobs, in their options as the application sets it.
    void installSheets(bool merge, bool byRow)
    {
        ExcelOptions excel;
        excel.thousandSeparatorIndex = 1; // ","
        excel.mergeIntoOneSheet = merge;
        excel.mergeByRow = byRow;
        options.excelOptions = excel;
    }

    // Runs one job through the converter and waits for it.
    void convert(KSPDFExporter* exporter, const std::string& source,
                 const std::vector<float>& pages, const std::string& output, int32_t threads = 2,
                 RecordingDelegate* reports = nullptr)
    {
        options.threadCount = threads;
        exporter->setOptions(&options);
        KSPDFConverterMultiThread converter(reports ? reports : &delegate);
        const std::string extension = output.substr(output.rfind('.') + 1);
        converter.startConversionJob(exporter, text(source).get(), nullptr, pageList(pages).get(),
                                     text(extension).get(), text(output).get(), &options);
        converter.waitUntilIdle();
    }

    testsupport::ScratchFolder scratch_{"engine"};
    const std::string folder_ = scratch_.path();
    ConversionOptions options;
    RecordingDelegate delegate;
};

TEST(ExporterGeometryTest, RotationIsBroughtIntoZeroTo359)
{
    const std::vector<std::pair<int32_t, int32_t>> cases = {
        {0, 0},     {90, 90},   {359, 359},       {360, 0},         {450, 90},
        {-90, 270}, {-1, 359},  {-360, 0},        {-450, 270},      {720, 0},
        {-720, 0},  {-270, 90}, {INT32_MIN, 232}, {INT32_MAX, 127},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KSExcelPDFExporter::normalizedRotation(c.first), c.second) << c.first;
    }
}

TEST(ExporterGeometryTest, PageBoxFromMediaBox)
{
    struct Case
    {
        const char* name;
        double x1, y1, x2, y2;
        int32_t rotation;
        KSRect expected;
    };
    const double huge = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        {"letter", 0, 0, 612, 792, 0, KSRectMake(0, 0, 612, 792)},
        {"offset origin", 10, 20, 110, 220, 180, KSRectMake(10, 20, 100, 200)},
        {"quarter turn swaps", 10, 20, 110, 220, 90, KSRectMake(20, 10, 200, 100)},
        {"three quarters swaps", 10, 20, 110, 220, 270, KSRectMake(20, 10, 200, 100)},
        {"zero width", 0, 0, 0, 792, 0, KSRectMake(0, 0, 595, 842)},
        {"zero height, turned", 0, 0, 612, 0, 90, KSRectMake(0, 0, 842, 595)},
        {"both negative", 50, 50, 10, 10, 0, KSRectMake(0, 0, 595, 842)},
        {"infinite corner", 0, 0, huge, 792, 0, KSRectMake(0, 0, 595, 842)},
    };
    for (const Case& c : cases) {
        const KSRect box = KSExcelPDFExporter::pageBox(c.x1, c.y1, c.x2, c.y2, c.rotation);
        EXPECT_EQ(box.origin.x, c.expected.origin.x) << c.name;
        EXPECT_EQ(box.origin.y, c.expected.origin.y) << c.name;
        EXPECT_EQ(box.size.width, c.expected.size.width) << c.name;
        EXPECT_EQ(box.size.height, c.expected.size.height) << c.name;
    }
}

TEST_F(ExporterTest, SheetsAreNumberedInListOrder)
{
    installSheets(false, false);
    const std::string source = writeFile(folder_ + "/three.pdf", makePdf(3, pageLabel));
    const std::string output = folder_ + "/out.xlsx";
    HandMadeSheetExporter exporter;
    convert(&exporter, source, {3, 1, 2}, output);

    ASSERT_EQ(delegate.ends, 1);
    ASSERT_TRUE(delegate.endSuccess[0]) << delegate.endMessage[0];
    std::string description;
    ASSERT_EQ(testsupport::describeWithOpenpyxl(output, &description), 0) << description;
    // Each sheet is named after its page.
    EXPECT_EQ(description, "sheet Page 3\nA1=Page 3\nB1=at 1\n"
                           "sheet Page 1\nA1=Page 1\nB1=at 2\n"
                           "sheet Page 2\nA1=Page 2\nB1=at 3\n");
    // Only the workbook is left: no work folder beside it.
    EXPECT_EQ(testsupport::listFolder(folder_),
              (std::vector<std::string>{"out.xlsx", "three.pdf"}));
    EXPECT_EQ(exporter.document(), nullptr);
}

TEST_F(ExporterTest, MergedSheetsTakePagesInOrderThoughAnEarlierPageFinishesLast)
{
    struct Case
    {
        const char* name;
        bool byRow;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"by row", true,
         "sheet Sheet 1\nA1=Page 1\nB1=at 1\nA2=Page 2\nB2=at 2\nA3=Page 3\nB3=at 3\n"},
        {"by column", false,
         "sheet Sheet 1\nA1=Page 1\nB1=at 1\nC1=Page 2\nD1=at 2\nE1=Page 3\nF1=at 3\n"},
    };
    const std::string source = writeFile(folder_ + "/three.pdf", makePdf(3, pageLabel));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installSheets(true, c.byRow);
        const std::string output = folder_ + "/" + c.name + ".xlsx";
        HandMadeSheetExporter exporter;
        RecordingDelegate reports;
        // The first page waits until the two others are converted and reported.
        exporter.slowPageIndex = 1;
        exporter.slowPageMayGo = [&] { return reports.progressCount() >= 2; };
        convert(&exporter, source, {1, 2, 3}, output, 3, &reports);

        ASSERT_EQ(reports.ends, 1);
        ASSERT_TRUE(reports.endSuccess[0]) << reports.endMessage[0];
        // The first page really was the last one done.
        const std::vector<int32_t> order = exporter.finishOrder();
        ASSERT_EQ(order.size(), 3u);
        EXPECT_EQ(order.back(), 1);
        std::string description;
        ASSERT_EQ(testsupport::describeWithOpenpyxl(output, &description), 0) << description;
        EXPECT_EQ(description, c.expected);
        // Nothing was merged before the first page: the written count stayed at 0 until
        // then, and the first page's report has all three.
        ASSERT_EQ(reports.progress.size(), 3u);
        EXPECT_EQ(reports.progress[0].written, 0);
        EXPECT_EQ(reports.progress[1].written, 0);
        EXPECT_EQ(reports.progress[2].written, 3);
    }
}

TEST_F(ExporterTest, CsvSheetsGoIntoAFolderNamedLikeTheOutput)
{
    installSheets(false, false);
    const std::string source = writeFile(folder_ + "/two.pdf", makePdf(2, pageLabel));
    const std::string output = folder_ + "/out.csv";
    HandMadeSheetExporter exporter;
    convert(&exporter, source, {2, 1}, output);
    ASSERT_EQ(delegate.ends, 1);
    ASSERT_TRUE(delegate.endSuccess[0]) << delegate.endMessage[0];
    EXPECT_EQ(testsupport::listFolder(output),
              (std::vector<std::string>{"Sheet 1.csv", "Sheet 2.csv"}));
    const std::string first = testsupport::readFile(output + "/Sheet 1.csv");
    EXPECT_EQ(first.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_NE(first.find("Page 2"), std::string::npos);
    EXPECT_NE(testsupport::readFile(output + "/Sheet 2.csv").find("Page 1"), std::string::npos);
}

TEST_F(ExporterTest, AnnotationTextFollowsTheOption)
{
    installSheets(false, false);
    const std::string source = writeFile(folder_ + "/annotated.pdf", makePdf(1, pageLabel, "Note"));
    for (bool parse : {true, false}) {
        SCOPED_TRACE(parse ? "annotations parsed" : "annotations left out");
        options.parseAnnotations = parse;
        HandMadeSheetExporter exporter;
        RecordingDelegate reports;
        convert(&exporter, source, {1}, folder_ + "/annotated-" + std::to_string(parse) + ".xlsx",
                1, &reports);
        ASSERT_EQ(reports.ends, 1);
        EXPECT_TRUE(reports.endSuccess[0]) << reports.endMessage[0];
        ASSERT_EQ(exporter.texts().size(), 1u);
        EXPECT_EQ(exporter.texts()[0], parse ? "Page 1 Note" : "Page 1");
    }
}

TEST_F(ExporterTest, ACancelledJobLeavesNoOutputAndNoWorkFolder)
{
    installSheets(false, false);
    const std::string source = writeFile(folder_ + "/four.pdf", makePdf(4, pageLabel));
    const std::string output = folder_ + "/out.xlsx";
    {
        HandMadeSheetExporter exporter;
        delegate.onPage = [](KSPDFConverterMultiThread* c) { c->stopConversionIfNeed(); };
        convert(&exporter, source, {1, 2, 3, 4}, output, 1);
        ASSERT_EQ(delegate.ends, 1);
        EXPECT_FALSE(delegate.endSuccess[0]);
        EXPECT_EQ(delegate.endMessage[0], "Conversion has been canceled.");
        EXPECT_FALSE(testsupport::exists(output));
    }
    // The exporter is gone, and with it the partial work folder.
    EXPECT_EQ(testsupport::listFolder(folder_), std::vector<std::string>{"four.pdf"});
}

TEST_F(ExporterTest, ACancelFlagSetBeforeThePageStopsItUnwritten)
{
    installSheets(false, false);
    const std::string source = writeFile(folder_ + "/one.pdf", makePdf(1, pageLabel));
    const std::string output = folder_ + "/out.xlsx";
    HandMadeSheetExporter exporter;
    ASSERT_TRUE(exporter.convertPDFBegin(text("xlsx").get(), text(output).get(), 1));
    XPDFDocument document(text(source).get(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(document.isOk());
    const char cancelled = 1;
    EXPECT_FALSE(exporter.convertPDFPage(document.pageAtIndex(1), 1, 1, 1, &cancelled, 0));
    // Not scanned, not laid out, not counted.
    EXPECT_TRUE(exporter.texts().empty());
    EXPECT_EQ(exporter.convertedPageCount(), 0);
    EXPECT_EQ(exporter.writtenPageCount(), 0);
    EXPECT_FALSE(exporter.convertPDFEnd(0));
    EXPECT_FALSE(testsupport::exists(output));
    EXPECT_NE(exporter.document(), nullptr);
}

TEST_F(ExporterTest, PagesWithoutADocumentOrAPageAreRefused)
{
    const std::string source = writeFile(folder_ + "/one.pdf", makePdf(1, pageLabel));
    XPDFDocument document(text(source).get(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(document.isOk());
    HandMadeSheetExporter exporter;
    const char running = 0;
    EXPECT_FALSE(exporter.convertPDFPage(document.pageAtIndex(1), 1, 1, 1, &running, 0));
    ASSERT_TRUE(exporter.convertPDFBegin(text("xlsx").get(), text(folder_ + "/o.xlsx").get(), 1));
    EXPECT_FALSE(exporter.convertPDFPage(nullptr, 1, 1, 1, &running, 0));
    EXPECT_FALSE(exporter.convertPDFAllPages());
}

TEST_F(ExporterTest, AnOutputFolderThatCannotBeWrittenFailsTheJobNamingIt)
{
    installSheets(false, false);
    const std::string source = writeFile(folder_ + "/one.pdf", makePdf(1, pageLabel));
    // A file where the output folder should be.
    const std::string blocker = writeFile(folder_ + "/blocker", "x");
    HandMadeSheetExporter exporter;
    convert(&exporter, source, {1}, blocker + "/out.xlsx");
    ASSERT_EQ(delegate.ends, 1);
    EXPECT_FALSE(delegate.endSuccess[0]);
    EXPECT_NE(delegate.endMessage[0].find(blocker), std::string::npos) << delegate.endMessage[0];
}

} // namespace

namespace
{

// The whole way: scan, runs, layout, cells, numbers, package.
// Records the font of each page's runs instead of laying the page out.
class FontRecordingExporter : public KSExcelPDFExporter
{
public:
    std::map<int32_t, std::set<std::string>> fontsByPage()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return fonts_;
    }

protected:
    void createPageSheet(KSExcelPage* page) override
    {
        std::set<std::string> names;
        KSArray* runs = page->allRunTextArray();
        for (int32_t i = 0; i < runs->count(); ++i) {
            KSString* name =
                static_cast<KSExcelRunText*>(runs->objectAtIndex(i))->property()->fontName();
            names.insert(name ? name->stdString() : std::string());
        }
        std::lock_guard<std::mutex> guard(mutex_);
        fonts_[page->pageIndex()] = names;
    }

private:
    std::mutex mutex_;
    std::map<int32_t, std::set<std::string>> fonts_;
};

// A document whose pages each give their own font, written straight into the page's
// resources (no object of its own), under the same resource name /F1.
std::string pagesWithTheirOwnFonts(const std::vector<std::string>& baseFonts)
{
    testsupport::TestPdfWriter pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    std::string kids;
    for (size_t n = 0; n < baseFonts.size(); ++n) {
        const int stream =
            pdf.addStream("", "BT /F1 12 Tf 72 720 Td (Page " + std::to_string(n + 1) + ") Tj ET");
        const int page =
            pdf.add("<< /Type /Page /Parent " + std::to_string(tree) +
                    " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 << "
                    "/Type /Font /Subtype /Type1 /BaseFont /" +
                    baseFonts[n] + " >> >> >> /Contents " + std::to_string(stream) + " 0 R >>");
        kids += std::to_string(page) + " 0 R ";
    }
    pdf.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                      std::to_string(baseFonts.size()) + " >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    return pdf.build(catalog);
}

// The pages of a job share what font identification finds, yet each page's font keeps its
// own name, whether the pages go through one worker or two: "Courier" becomes the
// catalogue's "Courier New"; "Helvetica-Bold" becomes "Helvetica Bold", which is not
// installed here, so the run is written in its stand-in, the generic sans family "Arial".
TEST_F(ExporterTest, EachPageKeepsTheNamesOfItsOwnFonts)
{
    installSheets(false, true);
    const std::string source = writeFile(
        folder_ + "/fonts.pdf", pagesWithTheirOwnFonts({"Courier", "Helvetica-Bold", "Courier"}));
    for (int32_t threads : {1, 2}) {
        FontRecordingExporter exporter;
        const std::string output = folder_ + "/fonts-" + std::to_string(threads) + ".xlsx";
        convert(&exporter, source, {2, 1, 3}, output, threads);
        const auto fonts = exporter.fontsByPage();
        ASSERT_EQ(fonts.size(), 3u) << threads << " threads";
        // Sheets follow the list: PDF pages 2, 1, 3.
        EXPECT_EQ(fonts.at(1), std::set<std::string>{"Arial"}) << threads;
        EXPECT_EQ(fonts.at(2), std::set<std::string>{"Courier New"}) << threads;
        EXPECT_EQ(fonts.at(3), std::set<std::string>{"Courier New"}) << threads;
    }
}

TEST_F(ExporterTest, ATableBecomesCellsWithNumbers)
{
    ExcelOptions excel;
    // Rows and columns renumbered without gaps, so the grid does not depend on spacing.
    excel.formatStyle = KSExcelOutputSettings::RetainDataStructure;
    excel.thousandSeparatorIndex = 1; // ","
    options.excelOptions = excel;
    auto table = [](int) {
        const char* cells[3][3] = {
            {"Item", "Qty", "Price"}, {"Apples", "3", "1.50"}, {"Pears", "12", "0.75"}};
        const int x[3] = {72, 200, 300};
        std::string content = "BT /F1 12 Tf ";
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                content += "1 0 0 1 " + std::to_string(x[c]) + " " + std::to_string(700 - 20 * r) +
                           " Tm (" + cells[r][c] + ") Tj ";
            }
        }
        return content + "ET";
    };
    const std::string source = writeFile(folder_ + "/table.pdf", makePdf(1, table));
    const std::string output = folder_ + "/table.xlsx";
    KSExcelPDFExporter exporter;
    convert(&exporter, source, {1}, output);
    ASSERT_EQ(delegate.ends, 1);
    ASSERT_TRUE(delegate.endSuccess[0]) << delegate.endMessage[0];
    std::string description;
    ASSERT_EQ(testsupport::describeWithOpenpyxl(output, &description), 0) << description;
    EXPECT_EQ(description, "sheet Page 1\n"
                           "A1=Item\nB1=Qty\nC1=Price\n"
                           "A2=Apples\nB2=3\nC2=1.5\n"
                           "A3=Pears\nB3=12\nC3=0.75\n");
}

} // namespace
