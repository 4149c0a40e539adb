// The page scan: statuses, cancellation, annotations, the media folder and repeated scans.
#include <gtest/gtest.h>

#include <filesystem>

#include "KSFoundation/KSDictionary.h"
#include "TestPdf.h"

using testpdf::Recorder;

namespace
{
// Shared font resource: F1 is 500 units wide, so at size 10 each glyph advances 5. That is why the
// second glyph in the repeated-scan test sits at 77.
const std::string kFont = "/Font << /F1 " + testpdf::simpleFont("Arial", 500) + " >>";

// Turns a path into the KSString that the XPDFScanner constructor takes as its work folder.
KSRef<KSString> folder(const std::string& path)
{
    return KSRef<KSString>::adopt(new KSString(path.c_str(), -1));
}

// 100 short strings: enough operators for the core's own abort polling to lag behind.
std::string manyGlyphs()
{
    // Each of the 100 shows draws two glyphs, 200 in all, so a cancel after the third glyph leaves
    // most of the stream unscanned.
    std::string content = "BT /F1 10 Tf 72 700 Td ";
    for (int i = 0; i < 100; ++i) {
        content += "(AB) Tj ";
    }
    return content + "ET";
}

std::string annotatedPage()
{
    testpdf::Builder b;
    // The catalog and page-tree numbers are reserved first because their dictionaries name objects
    // that are added later. set fills them in once those numbers exist.
    int catalog = b.reserve();
    int pages = b.reserve();
    std::string apContent = "BT /F1 10 Tf 2 5 Td (N) Tj ET";
    // The appearance form's BBox [0 0 100 20] has the same size as the annotation's Rect [100 100
    // 200 120]. The mapping is therefore a shift by (100, 100), and the N drawn at (2, 5) lands at
    // (102, 105).
    int ap = b.add("<< /Type /XObject /Subtype /Form /BBox [0 0 100 20] /Resources << " + kFont +
                   " >> /Length " + std::to_string(apContent.size()) + " >>\nstream\n" + apContent +
                   "\nendstream");
    int annot = b.add("<< /Type /Annot /Subtype /Square /Rect [100 100 200 120] /AP << /N " +
                      std::to_string(ap) + " 0 R >> >>");
    int contents = b.addStream("", "BT /F1 10 Tf 72 700 Td (P) Tj ET");
    int page =
        b.add("<< /Type /Page /Parent " + std::to_string(pages) +
              " 0 R /MediaBox [0 0 612 792] /Resources << " + kFont + " >> /Contents " +
              std::to_string(contents) + " 0 R /Annots [" + std::to_string(annot) + " 0 R] >>");
    b.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
    return b.build(catalog);
}
} // namespace

// An empty content stream still finishes, with nothing delivered. A null page gives kStatusNoPage,
// and the delegate is never called.
TEST(XPDFScannerTest, EmptyPageAndMissingPage)
{
    KSAutoReleasePoolScope pool;
    Recorder recorder;
    EXPECT_EQ(testpdf::scanBytes("empty-page.pdf", testpdf::onePage("", kFont), recorder),
              XPDFScanner::kStatusFinished);
    EXPECT_TRUE(recorder.glyphs.empty());

    auto work = folder(testpdf::scratchFolder());
    XPDFScanner scanner(&recorder, work.get(), nullptr);
    // The third argument is what skipGraphics() reports afterwards, as the repeated-scan test
    // checks.
    EXPECT_EQ(scanner.scanPageAtIndex(nullptr, 1, false, true), XPDFScanner::kStatusNoPage);
    EXPECT_TRUE(recorder.glyphs.empty());
}

TEST(XPDFScannerTest, CancelBeforeTheScanDeliversNothing)
{
    KSAutoReleasePoolScope pool;
    Recorder recorder;
    // The flag is set before the scan starts. The status is still kStatusFinished, so cancellation
    // shows only as an empty glyph list.
    char cancel = 1;
    EXPECT_EQ(testpdf::scanBytes("cancel-before.pdf", testpdf::onePage(manyGlyphs(), kFont),
                                 recorder, &cancel),
              XPDFScanner::kStatusFinished);
    EXPECT_TRUE(recorder.glyphs.empty());
}

TEST(XPDFScannerTest, CancelDuringTheScanStopsAtTheNextGlyph)
{
    KSAutoReleasePoolScope pool;
    Recorder recorder;
    char cancel = 0;
    // With cancelAfterFlag pointing at the scan's flag and cancelAfter 3, exactly three of the 200
    // glyphs must arrive. The flag is therefore honoured at the very next glyph, not only when the
    // core polls.
    recorder.cancelAfterFlag = &cancel;
    recorder.cancelAfter = 3;
    EXPECT_EQ(testpdf::scanBytes("cancel-during.pdf", testpdf::onePage(manyGlyphs(), kFont),
                                 recorder, &cancel),
              XPDFScanner::kStatusFinished);
    EXPECT_EQ(recorder.glyphs.size(), 3u);
}

TEST(XPDFScannerTest, AbortQuery)
{
    // A null scanner counts as cancelled, and a scanner built without a flag never is. One built
    // with a flag reads its current value on every call, so setting it to 1 takes effect at once.
    EXPECT_TRUE(XPDFScanner_Callback_isCancelled(nullptr));
    auto work = folder(testpdf::scratchFolder());
    XPDFScanner withoutFlag(nullptr, work.get(), nullptr);
    EXPECT_FALSE(XPDFScanner_Callback_isCancelled(&withoutFlag));
    char flag = 0;
    XPDFScanner withFlag(nullptr, work.get(), &flag);
    EXPECT_FALSE(XPDFScanner_Callback_isCancelled(&withFlag));
    flag = 1;
    EXPECT_TRUE(XPDFScanner_Callback_isCancelled(&withFlag));
}

TEST(XPDFScannerTest, AnnotationAppearancesFollowTheContent)
{
    std::string pdf = annotatedPage();
    // The same bytes are scanned twice. The last scanBytes argument decides whether annotation
    // appearances are scanned, and when they are, they arrive after the page content.
    for (bool include : {true, false}) {
        KSAutoReleasePoolScope pool;
        Recorder recorder;
        ASSERT_EQ(testpdf::scanBytes("annotated.pdf", pdf, recorder, nullptr, include),
                  XPDFScanner::kStatusFinished);
        if (!include) {
            EXPECT_EQ(recorder.text(), "P");
            continue;
        }
        ASSERT_EQ(recorder.text(), "PN");
        // The appearance's box is mapped onto the annotation's rectangle.
        EXPECT_DOUBLE_EQ(recorder.glyphs[1].x, 102);
        EXPECT_DOUBLE_EQ(recorder.glyphs[1].y, 105);
        EXPECT_EQ(recorder.glyphs[1].formOpacity, 1.0f);
    }
}

TEST(XPDFScannerTest, MediaFolderDelegateAbsentAndRepeatedScans)
{
    KSAutoReleasePoolScope pool;
    // A per-process subfolder keeps concurrent test runs from sharing one tempMedia folder.
    std::string work = testpdf::scratchFolder() + "/work-" + std::to_string(::getpid());
    std::filesystem::create_directories(work);
    auto workFolder = folder(work);
    std::string pdf = testpdf::onePage("BT /F1 10 Tf 72 700 Td (AB) Tj ET", kFont);
    auto doc = testpdf::open(testpdf::writeFile("repeat.pdf", pdf));
    ASSERT_TRUE(doc->isOk());

    XPDFScanner scanner(nullptr, workFolder.get(), nullptr);
    // Constructing the scanner creates tempMedia inside the work folder, before any scan runs.
    EXPECT_TRUE(std::filesystem::is_directory(work + "/tempMedia"));
    EXPECT_EQ(std::string(scanner.mediaFolder()->cString()), work + "/tempMedia");
    // Without a delegate the scan still runs to its end.
    EXPECT_EQ(scanner.scanPageAtIndex(doc->pageAtIndex(1), 1, false, true),
              XPDFScanner::kStatusFinished);

    Recorder recorder;
    scanner.setDelegate(&recorder);
    // Two rounds run on one scanner. Each must end in the same state: no xObjects left over, and
    // the page index and skip flag taken from the latest call.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(scanner.scanPageAtIndex(doc->pageAtIndex(1), 1, true, true),
                  XPDFScanner::kStatusFinished);
        EXPECT_EQ(scanner.xObjects()->count(), 0);
        EXPECT_EQ(scanner.pageIndex(), 1);
        EXPECT_TRUE(scanner.skipGraphics());
    }
    // Skipping graphics keeps the text; both scans delivered the same glyphs.
    ASSERT_EQ(recorder.text(), "ABAB");
    // Glyphs 2 and 3 come from the second round and sit at the same 72 and 77 as the first, so no
    // pen state carries over between scans.
    EXPECT_DOUBLE_EQ(recorder.glyphs[2].x, 72);
    EXPECT_DOUBLE_EQ(recorder.glyphs[3].x, 77);
}
