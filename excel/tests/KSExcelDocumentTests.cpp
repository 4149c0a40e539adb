/*
 * Tests KSExcelDocument end to end, from pages to a finished workbook or CSV folder. The fixture
 * builds pages the way the exporter does and hands each one through writePage (only when not
 * merging), addConvertedPage and mergeDocumentPageTempFileInOrderIfReady. packetZipFileIfNeed then
 * finishes the result. Results are read back with readZip, openpyxl or LibreOffice and checked for
 * page order, merging by row and by column, pages that never arrive, CSV result folders, things
 * already standing at work-folder names, and failures that must leave no result behind.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "KSExcelOutputTestSupport.h"
#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelOutputSettings.h"
#include "excel/KSExcelAIOSWriter.h"
#include "excel/KSExcelDocument.h"
#include "excel/KSExcelDocumentInfo.h"
#include "excel/KSExcelSharedStrings.h"

using namespace testsupport;

namespace
{
class ExcelDocument : public testing::Test
{
protected:
    ScratchFolder scratch;

    // Installed before each test and reset to empty strings afterwards, so later tests do not
    // inherit the names.
    void SetUp() override { KSExcelDocumentInfo::install("Tablewright", "Tablewright"); }
    void TearDown() override { KSExcelDocumentInfo::install("", ""); }

    // The options the next documents of the test are made with.
    ExcelOptions options;
    // Starts from a default ExcelOptions each time, so a setting from an earlier call or loop pass
    // does not carry over to the next document.
    void useOptions(bool mergeIntoOneSheet, bool mergeByRow, int32_t formatStyle = 0)
    {
        options = ExcelOptions();
        options.mergeIntoOneSheet = mergeIntoOneSheet;
        options.mergeByRow = mergeByRow;
        options.formatStyle = formatStyle;
    }

    KSRef<KSString> outputPath(const std::string& name)
    {
        return ksMake<KSString>(scratch.file(name).c_str(), -1);
    }

    // Builds page `index` of the document as the exporter would after sheet assembly: one
    // text cell per given text in row `index` of column 1, and a number in column 2.
    static KSRef<KSExcelPage> makePage(KSExcelDocument& document, int32_t index,
                                       const std::string& text)
    {
        // The builder writes into the document's work folder, and texts go through the document's
        // shared strings, so their indices come from the document.
        PageBuilder builder(index, document.workFolder());
        builder.addText(1, 1, text, document.sharedStrings());
        // B1 holds ten times the index, so page 3 shows B1=30 and each sheet can be told apart.
        builder.addNumber(1, 2, std::to_string(index * 10));
        builder.addText(2, 1, "row two", document.sharedStrings());
        // Retained so the page outlives the builder that made it.
        return KSRef<KSExcelPage>::retain(builder.page());
    }

    // report.xlsx of three pages, finished in the order 2, 3, 1.
    void writeThreePageWorkbook()
    {
        KSRef<KSString> output = outputPath("report.xlsx");
        KSExcelDocument document(output.get(), 3, options);
        ASSERT_TRUE(document.isOK()) << document.errorMessage();
        ASSERT_TRUE(document.isXlsx());
        // The work folder is the output's name with a leading dot, in the same folder as the
        // output.
        EXPECT_EQ(document.workFolder()->stdString(), scratch.file(".report.xlsx"));
        struct stat info;
        ASSERT_EQ(lstat(scratch.file(".report.xlsx").c_str(), &info), 0);
        // Created private: only the owner may read, write or enter it.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        // Pages finish in any order; each is written as its own sheet at once.
        for (int32_t index : {2, 3, 1}) {
            KSRef<KSExcelPage> page = makePage(document, index, "page " + std::to_string(index));
            handPage(document, page.get());
        }
        EXPECT_EQ(document.pagesWritten(), 3);
        EXPECT_EQ(document.pagesConverted(), 3);
        // Packages the work folder into report.xlsx.
        ASSERT_TRUE(document.packetZipFileIfNeed()) << document.errorMessage();
    }

    // What the exporter does with a finished page.
    static void handPage(KSExcelDocument& document, KSExcelPage* page)
    {
        // A merged document writes no sheet per page; the page only joins the merge below.
        if (!document.mergesIntoOneSheet()) {
            EXPECT_TRUE(document.writePage(page)) << document.errorMessage();
        }
        document.addConvertedPage(page);
        // The merge reports success even when the page is only parked to wait for earlier pages.
        EXPECT_TRUE(document.mergeDocumentPageTempFileInOrderIfReady()) << document.errorMessage();
    }
};
} // namespace

TEST_F(ExcelDocument, workbookOfThreePagesOpensWithItsCells)
{
    writeThreePageWorkbook();
    // The result and nothing else: the work folder is gone.
    EXPECT_EQ(listFolder(scratch.path()), std::vector<std::string>{"report.xlsx"});

    std::vector<ZipEntry> entries = readZip(scratch.file("report.xlsx"));
    std::vector<std::string> names;
    // Every XML and relationships part must parse. The names come out in byte order, which is why
    // "[Content_Types].xml" sorts before "_rels" and the lowercase folders.
    for (const ZipEntry& entry : entries) {
        names.push_back(entry.name);
        if (entry.name.find(".xml") != std::string::npos ||
            entry.name.find(".rels") != std::string::npos) {
            pugi::xml_document part;
            parseXML(entry.data, part, entry.name);
        }
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "[Content_Types].xml", "_rels/.rels", "docProps/app.xml", "docProps/core.xml",
                  "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml", "xl/styles.xml",
                  "xl/theme/theme1.xml", "xl/workbook.xml", "xl/worksheets/sheet1.xml",
                  "xl/worksheets/sheet2.xml", "xl/worksheets/sheet3.xml"}));

    std::string described;
    // Returns 0 on success and puts openpyxl's description of the cells into described.
    ASSERT_EQ(describeWithOpenpyxl(scratch.file("report.xlsx"), &described), 0) << described;
    // Sheets in page order; shared-string indices were handed out in the order 2, 3, 1.
    EXPECT_EQ(described, "sheet Sheet 1\nA1=page 1\nB1=10\nA2=row two\n"
                         "sheet Sheet 2\nA1=page 2\nB1=20\nA2=row two\n"
                         "sheet Sheet 3\nA1=page 3\nB1=30\nA2=row two\n");
}

TEST_F(ExcelDocument, libreOfficeShowsTheCells)
{
    if (!hasLibreOffice()) {
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: workbooks are checked with "
                        "openpyxl only";
    }
    writeThreePageWorkbook();
    ScratchFolder converted;
    // The expected output is the first sheet, with the empty B2 shown as a trailing comma.
    EXPECT_EQ(convertWithLibreOffice(scratch.file("report.xlsx"), converted.path()),
              "page 1,10\nrow two,\n");
}

TEST_F(ExcelDocument, mergedByRowTakesPagesInPageOrder)
{
    useOptions(true, true);
    KSRef<KSString> output = outputPath("merged.xlsx");
    {
        KSExcelDocument document(output.get(), 3, options);
        ASSERT_TRUE(document.isOK()) << document.errorMessage();
        EXPECT_EQ(document.sheetCount(), 1);
        KSRef<KSExcelPage> third = makePage(document, 3, "third");
        KSRef<KSExcelPage> first = makePage(document, 1, "first");
        KSRef<KSExcelPage> second = makePage(document, 2, "second");

        handPage(document, third.get());
        // Page 3 is parked. It is written once pages 1 and 2 are, which is why the count jumps
        // from 1 to 3.
        EXPECT_EQ(document.pagesWritten(), 0) << "page 3 must wait for pages 1 and 2";
        handPage(document, first.get());
        EXPECT_EQ(document.pagesWritten(), 1);
        handPage(document, second.get());
        EXPECT_EQ(document.pagesWritten(), 3);
        EXPECT_EQ(document.pagesConverted(), 3);
        ASSERT_TRUE(document.packetZipFileIfNeed()) << document.errorMessage();
    }
    std::vector<ZipEntry> entries = readZip(scratch.file("merged.xlsx"));
    EXPECT_TRUE(findEntry(entries, "xl/worksheets/sheet1.xml"));
    EXPECT_FALSE(findEntry(entries, "xl/worksheets/sheet2.xml"));
    std::string described;
    ASSERT_EQ(describeWithOpenpyxl(scratch.file("merged.xlsx"), &described), 0) << described;
    // Each page holds two rows, so page 2 starts at row 3 and page 3 at row 5.
    EXPECT_EQ(described, "sheet Sheet 1\n"
                         "A1=first\nB1=10\nA2=row two\n"
                         "A3=second\nB3=20\nA4=row two\n"
                         "A5=third\nB5=30\nA6=row two\n");
}

TEST_F(ExcelDocument, mergedByColumnPlacesPagesSideBySide)
{
    useOptions(true, false);
    KSRef<KSString> output = outputPath("wide.xlsx");
    {
        KSExcelDocument document(output.get(), 2, options);
        for (int32_t index : {2, 1}) {
            KSRef<KSExcelPage> page = makePage(document, index, "p" + std::to_string(index));
            handPage(document, page.get());
        }
        ASSERT_TRUE(document.packetZipFileIfNeed()) << document.errorMessage();
    }
    std::string described;
    ASSERT_EQ(describeWithOpenpyxl(scratch.file("wide.xlsx"), &described), 0) << described;
    // Page 1 uses columns A and B, so page 2 shifts to C and D, and its row 2 joins page 1's row
    // 2.
    EXPECT_EQ(described, "sheet Sheet 1\nA1=p1\nB1=10\nC1=p2\nD1=20\nA2=row two\nC2=row two\n");
}

TEST_F(ExcelDocument, parkedPagesAfterAMissingPageAreNotLost)
{
    useOptions(true, true);
    KSRef<KSString> output = outputPath("gap.xlsx");
    {
        KSExcelDocument document(output.get(), 3, options);
        // Page 2 failed and never arrives.
        for (int32_t index : {3, 1}) {
            KSRef<KSExcelPage> page = makePage(document, index, "p" + std::to_string(index));
            handPage(document, page.get());
        }
        // Page 3 is still parked behind page 2. packetZipFileIfNeed writes it anyway, right after
        // page 1, at rows 3 and 4.
        EXPECT_EQ(document.pagesWritten(), 1);
        ASSERT_TRUE(document.packetZipFileIfNeed()) << document.errorMessage();
    }
    std::string described;
    ASSERT_EQ(describeWithOpenpyxl(scratch.file("gap.xlsx"), &described), 0) << described;
    EXPECT_EQ(described, "sheet Sheet 1\nA1=p1\nB1=10\nA2=row two\nA3=p3\nB3=30\nA4=row two\n");
}

TEST_F(ExcelDocument, sheetOfAPageThatNeverArrivedIsWrittenEmpty)
{
    KSRef<KSString> output = outputPath("partial.xlsx");
    {
        KSExcelDocument document(output.get(), 2, options);
        KSRef<KSExcelPage> page = makePage(document, 2, "p2");
        handPage(document, page.get());
        ASSERT_TRUE(document.packetZipFileIfNeed()) << document.errorMessage();
    }
    std::string described;
    ASSERT_EQ(describeWithOpenpyxl(scratch.file("partial.xlsx"), &described), 0) << described;
    // Sheet 1 exists, empty, because page 1 never arrived; sheet 2 holds page 2.
    EXPECT_EQ(described, "sheet Sheet 1\nsheet Sheet 2\nA1=p2\nB1=20\nA2=row two\n");
}

TEST_F(ExcelDocument, csvResultIsAFolderOfSheets)
{
    struct Case
    {
        const char* name;
        bool merge;
        std::vector<std::string> files;
    };
    // Extensions in any case; .txt is Unicode text.
    const std::vector<Case> cases = {
        {"pages.csv", false, {"Sheet 1.csv", "Sheet 2.csv", "Sheet 3.csv"}},
        {"upper.CSV", false, {"Sheet 1.csv", "Sheet 2.csv", "Sheet 3.csv"}},
        {"merged.csv", true, {"Sheet 1.csv"}},
        {"pages.txt", false, {"Sheet 1.txt", "Sheet 2.txt", "Sheet 3.txt"}},
    };
    for (const Case& c : cases) {
        useOptions(c.merge, true);
        KSRef<KSString> output = outputPath(c.name);
        {
            KSExcelDocument document(output.get(), 3, options);
            // Neither ".CSV" in upper case nor ".txt" counts as a workbook.
            EXPECT_FALSE(document.isXlsx()) << c.name;
            for (int32_t index : {3, 1, 2}) {
                KSRef<KSExcelPage> page = makePage(document, index, "p" + std::to_string(index));
                handPage(document, page.get());
            }
            // CSV keeps no strings in memory.
            EXPECT_EQ(document.sharedStrings()->pendingCount(), 0) << c.name;
            ASSERT_TRUE(document.packetZipFileIfNeed()) << document.errorMessage();
        }
        // The result is a folder named like the output, holding one file per sheet, and the hidden
        // work folder is gone.
        EXPECT_EQ(listFolder(scratch.file(c.name)), c.files) << c.name;
        EXPECT_FALSE(exists(scratch.file(std::string(".") + c.name))) << c.name;
    }
    // Private while it was built, an ordinary folder once it is the result.
    struct stat info;
    ASSERT_EQ(stat(scratch.file("pages.csv").c_str(), &info), 0);
    // umask can only be read by setting it, so it is set and immediately restored. With umask 022
    // the expected mode is 0755.
    mode_t mask = umask(022);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0777 & ~mask);
    EXPECT_EQ(readFile(scratch.file("pages.csv/Sheet 2.csv")), "\xEF\xBB\xBFp2,20\r\nrow two\r\n");
    EXPECT_EQ(readFile(scratch.file("merged.csv/Sheet 1.csv")),
              "\xEF\xBB\xBFp1,10\r\nrow two\r\np2,20\r\nrow two\r\np3,30\r\nrow two\r\n");
    EXPECT_EQ(readFile(scratch.file("pages.txt/Sheet 2.txt")),
              "\xFF\xFE" + utf16le(u"p2\t20\r\nrow two\r\n"));
}

TEST_F(ExcelDocument, whateverStandsAtTheWorkFolderNameIsLeftAlone)
{
    // A user's own folder that happens to carry the work folder's name, with a link to a
    // file that is not ours.
    std::string users = scratch.file(".report.xlsx");
    createDirectories((users + "/xl").c_str());
    writeFile(users + "/xl/old.xml", "old");
    std::string victim = scratch.file("victim.txt");
    writeFile(victim, "keep me");
    ASSERT_EQ(symlink(victim.c_str(), (users + "/xl/link.xml").c_str()), 0);
    // And a link planted where the work folder of a second output goes.
    std::string victimFolder = scratch.file("victim");
    createDirectories(victimFolder.c_str());
    writeFile(victimFolder + "/data.txt", "keep me too");
    ASSERT_EQ(symlink(victimFolder.c_str(), scratch.file(".other.xlsx").c_str()), 0);

    KSRef<KSString> output = outputPath("report.xlsx");
    KSRef<KSString> other = outputPath("other.xlsx");
    KSRef<KSString> dropped = outputPath("dropped.xlsx");
    {
        KSExcelDocument document(output.get(), 1, options);
        ASSERT_TRUE(document.isOK()) << document.errorMessage();
        // The name is taken by a folder that is not the document's own, so the document works in a
        // different folder.
        EXPECT_STRNE(document.workFolder()->cString(), users.c_str());
        // Made without options, so the defaults are used.
        KSExcelDocument second(other.get(), 1);
        ASSERT_TRUE(second.isOK()) << second.errorMessage();
        ASSERT_TRUE(document.packetZipFileIfNeed()) << document.errorMessage();
        ASSERT_TRUE(second.packetZipFileIfNeed()) << second.errorMessage();

        // A discarded result takes only its own folder with it.
        KSExcelDocument third(dropped.get(), 1);
        ASSERT_TRUE(third.isOK()) << third.errorMessage();
        std::string thirdFolder = third.workFolder()->stdString();
        EXPECT_TRUE(exists(thirdFolder));
        // discard removes the document's own work folder and places no result.
        third.discard();
        EXPECT_FALSE(exists(thirdFolder));
    }
    // Nothing under the user's folder, the link's target or the linked folder was written or
    // removed.
    EXPECT_EQ(readFile(users + "/xl/old.xml"), "old");
    EXPECT_EQ(readFile(victim), "keep me");
    EXPECT_EQ(readFile(victimFolder + "/data.txt"), "keep me too");
    EXPECT_EQ(listFolder(victimFolder), std::vector<std::string>{"data.txt"});
    EXPECT_FALSE(exists(scratch.file("dropped.xlsx")));
    std::string described;
    EXPECT_EQ(describeWithOpenpyxl(scratch.file("report.xlsx"), &described), 0) << described;
    EXPECT_EQ(describeWithOpenpyxl(scratch.file("other.xlsx"), &described), 0) << described;
}

TEST(ExcelDocumentPaths, bareOutputNameWorksInTheCurrentFolder)
{
    KSAutoReleasePoolScope pool;
    ScratchFolder folder("bare");
    // The current folder is restored at the end so later tests resolve their paths as before.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    {
        KSRef<KSString> bare = ksMake<KSString>("bare.xlsx", -1);
        KSExcelDocument document(bare.get(), 1);
        EXPECT_TRUE(document.isOK()) << document.errorMessage();
        // With no slash in the output name, the work folder is placed in the current folder as
        // "./" plus the dotted name.
        EXPECT_STREQ(document.workFolder()->cString(), "./.bare.xlsx");
        document.discard();
    }
    ASSERT_EQ(chdir(previous), 0);
}

TEST_F(ExcelDocument, failuresEndAsFailuresNamingTheFileAndLeaveNoResult)
{
    // The output folder does not exist (cannot be written).
    {
        KSRef<KSString> output = outputPath("missing/report.xlsx");
        KSExcelDocument document(output.get(), 1, options);
        // Construction already fails, because the output's folder cannot be written.
        EXPECT_FALSE(document.isOK());
        // Named for the user's folder (not the hidden work folder), with the reason.
        EXPECT_NE(document.errorMessage().find("Could not write into the folder \"" +
                                               scratch.file("missing") +
                                               "\": No such file or directory"),
                  std::string::npos)
            << document.errorMessage();
        KSRef<KSExcelPage> page = makePage(document, 1, "x");
        // After a failed construction, every later call fails too, and nothing is created at the
        // missing folder.
        EXPECT_FALSE(document.writePage(page.get()));
        EXPECT_FALSE(document.packetZipFileIfNeed());
        EXPECT_FALSE(exists(scratch.file("missing")));
    }
    // A folder with files took the output path since the job began: the result takes the
    // next free name, the folder stays as it was.
    for (const char* name : {"taken.xlsx", "taken.csv"}) {
        std::string taken = scratch.file(name);
        KSRef<KSString> output = outputPath(name);
        KSExcelDocument document(output.get(), 1, options);
        ASSERT_TRUE(document.isOK()) << document.errorMessage();
        // The folder appears only after the document was made, so packaging finds the name taken.
        createDirectories(taken.c_str());
        writeFile(taken + "/keep.txt", "keep");
        KSRef<KSExcelPage> page = makePage(document, 1, "x");
        handPage(document, page.get());
        EXPECT_TRUE(document.packetZipFileIfNeed()) << document.errorMessage();
        // The result goes to the name numberedOutputPath gives for 2, and savedPath reports it.
        const std::string numbered = numberedOutputPath(taken, 2);
        EXPECT_EQ(document.savedPath(), numbered);
        EXPECT_TRUE(exists(numbered)) << name;
        EXPECT_EQ(listFolder(taken), std::vector<std::string>{"keep.txt"}) << name;
        EXPECT_FALSE(exists(scratch.file(std::string(".") + name))) << name;
        // Removed so that the final listing holds only the two taken folders.
        removePath(numbered.c_str());
    }
    // A part that fails (its folder is blocked by a file) fails the workbook instead of
    // leaving it damaged.
    {
        KSRef<KSString> output = outputPath("broken.xlsx");
        KSExcelDocument document(output.get(), 1, options);
        ASSERT_TRUE(document.isOK()) << document.errorMessage();
        // A file named like the worksheets folder stops the sheet from being written there.
        writeFile(scratch.file(".broken.xlsx/xl/worksheets"), "in the way");
        KSRef<KSExcelPage> page = makePage(document, 1, "x");
        EXPECT_FALSE(document.writePage(page.get()));
        EXPECT_FALSE(document.packetZipFileIfNeed());
        // The message names the user's output, not the work folder.
        EXPECT_NE(document.errorMessage().find("Could not write the sheet of the page into \"" +
                                               scratch.file("broken.xlsx") + "\""),
                  std::string::npos)
            << document.errorMessage();
    }
    // A merge by column past the last column fails the job with a clear message.
    {
        useOptions(true, false);
        KSRef<KSString> output = outputPath("toowide.xlsx");
        KSExcelDocument document(output.get(), 2, options);
        for (int32_t index : {1, 2}) {
            PageBuilder builder(index, document.workFolder());
            // Each page uses column 10000. Page 2 would start at 10000 + 10000 = 20000, past
            // 16,384, so only page 1's merge succeeds.
            builder.addText(1, 10000, "far", document.sharedStrings());
            document.addConvertedPage(builder.page());
            EXPECT_EQ(document.mergeDocumentPageTempFileInOrderIfReady(), index == 1);
        }
        // The failed merge makes packaging fail as well, with the limit in the message.
        EXPECT_FALSE(document.packetZipFileIfNeed());
        EXPECT_NE(document.errorMessage().find("16,384 columns"), std::string::npos)
            << document.errorMessage();
    }
    // Only the two taken folders remain: every failed case left no result and no work folder
    // behind.
    EXPECT_EQ(listFolder(scratch.path()), (std::vector<std::string>{"taken.csv", "taken.xlsx"}));
}
