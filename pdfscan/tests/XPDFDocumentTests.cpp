// Opening documents: paths, passwords, damaged files, pages and per-thread copies.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <PDFDoc.h>

#include "TestPdf.h"

namespace
{
// Resource entry defining /F1, the font every page generated in this file selects with Tf before
// showing its text.
const std::string kFont = "/Font << /F1 " + testpdf::simpleFont("Arial", 500) + " >>";

// Builds a path into the source tree's test data folder, where the prebuilt encrypted files used
// by the password and thread tests live.
std::string dataFile(const char* name)
{
    return testsupport::sourcePath("pdfscan/tests/data/") + name;
}

// Extracts one page's text by running a scanner that reports into a recorder, then returns what
// the recorder collected. Page numbers start at 1, as the page tests below show. The pool scope is
// opened first so it encloses the work-folder string, the scanner and the scan.
std::string scanText(XPDFDocument& doc, int page)
{
    KSAutoReleasePoolScope pool;
    testpdf::Recorder recorder;
    // The reference is declared before the scanner, so the work-folder string outlives the scanner
    // that was handed its raw pointer.
    KSRef<KSString> work =
        KSRef<KSString>::adopt(new KSString(testpdf::scratchFolder().c_str(), -1));
    XPDFScanner scanner(&recorder, work.get(), nullptr);
    scanner.scanPageAtIndex(doc.pageAtIndex(page), page, false, true);
    return recorder.text();
}
} // namespace

// A one-page file opens with error code 0. Valid page indices run from 1 to numberOfPages, and
// lookups outside that range return null instead of failing.
TEST(XPDFDocumentTest, OpensAndCountsPages)
{
    std::string pdf = testpdf::onePage("BT /F1 10 Tf 72 700 Td (Hi) Tj ET", kFont);
    auto doc = testpdf::open(testpdf::writeFile("one.pdf", pdf));
    ASSERT_TRUE(doc->isOk());
    EXPECT_EQ(doc->errorCode(), 0);
    EXPECT_EQ(doc->numberOfPages(), 1);
    Page* page = doc->pageAtIndex(1);
    ASSERT_NE(page, nullptr);
    // A second lookup of the same index must return the very same Page object, not a newly made
    // one.
    EXPECT_EQ(doc->pageAtIndex(1), page);
    // Pages live as long as the document: releasing one keeps the same object.
    doc->releasePageAtIndex(1);
    EXPECT_EQ(doc->pageAtIndex(1), page);
    EXPECT_EQ(doc->pageAtIndex(0), nullptr);
    EXPECT_EQ(doc->pageAtIndex(2), nullptr);
    // The page is still usable for scanning after the release above.
    EXPECT_EQ(scanText(*doc, 1), "Hi");
}

// The file name carries multi-byte UTF-8 characters, so the path bytes must reach the file system
// intact. Reading the page proves the content was reached, not just the header.
TEST(XPDFDocumentTest, NonAsciiPathOpens)
{
    std::string pdf = testpdf::onePage("BT /F1 10 Tf 72 700 Td (Ok) Tj ET", kFont);
    auto doc = testpdf::open(testpdf::writeFile("r\xC3\xA9sum\xC3\xA9-\xE8\xA1\xA8.pdf", pdf));
    ASSERT_TRUE(doc->isOk());
    EXPECT_EQ(scanText(*doc, 1), "Ok");
}

// Each bad input still yields a document object, but one that reports failure everywhere: not ok,
// a nonzero error code, zero pages and no page 1. The case label is streamed into every
// expectation so a failure names the input that broke it.
TEST(XPDFDocumentTest, UnreadableFilesAreNotOk)
{
    struct Case
    {
        const char* what;
        std::string path;
    };
    // The missing path is never written, the garbage file has no PDF header, and the empty file
    // has zero bytes; writeFile's return value is the path it wrote.
    const std::vector<Case> cases = {
        {"missing file", testpdf::scratchFolder() + "/does-not-exist.pdf"},
        {"not a PDF", testpdf::writeFile("garbage.pdf", "this is not a PDF at all\n")},
        {"empty file", testpdf::writeFile("empty.pdf", "")},
    };
    for (const Case& c : cases) {
        auto doc = testpdf::open(c.path);
        EXPECT_FALSE(doc->isOk()) << c.what;
        EXPECT_NE(doc->errorCode(), 0) << c.what;
        EXPECT_EQ(doc->numberOfPages(), 0) << c.what;
        EXPECT_EQ(doc->pageAtIndex(1), nullptr) << c.what;
    }
}

// Constructing with a null path must not crash. It prints one error line to stderr, keeps no core
// document and reports no pages. The capture has to start before construction because the message
// is written during it.
TEST(XPDFDocumentTest, NullPathIsNotOk)
{
    testing::internal::CaptureStderr();
    XPDFDocument doc(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error, strPdfFile == NULL.\n");
    EXPECT_FALSE(doc.isOk());
    EXPECT_EQ(doc.pdfDoc(), nullptr);
    EXPECT_EQ(doc.numberOfPages(), 0);
}

TEST(XPDFDocumentTest, DamagedCrossReferenceIsRebuilt)
{
    std::string pdf = testpdf::onePage("BT /F1 10 Tf 72 700 Td (Fixed) Tj ET", kFont);
    // Point startxref into nowhere: the core reconstructs the table from the objects.
    size_t at = pdf.rfind("startxref\n");
    pdf = pdf.substr(0, at) + "startxref\n999999\n%%EOF\n";
    auto doc = testpdf::open(testpdf::writeFile("damaged-xref.pdf", pdf));
    ASSERT_TRUE(doc->isOk());
    // Reading the text shows the rebuilt table reaches the page and its content stream, not just
    // the catalog.
    EXPECT_EQ(scanText(*doc, 1), "Fixed");
}

// Each row opens a prebuilt encrypted file with the given owner and user passwords, where null
// means none is passed. Every file's first page says Secret, so an opened file is checked by
// reading it, and a refused one must report zero pages.
TEST(XPDFDocumentTest, Passwords)
{
    struct Case
    {
        const char* file;
        const char* owner;
        const char* user;
        bool ok;
    };
    const std::vector<Case> cases = {
        // The text the user typed arrives as the owner password: it must open files with a
        // user password too.
        {"encrypted-rc4-40.pdf", "user", nullptr, true},
        {"encrypted-rc4-40.pdf", "owner", nullptr, true},
        {"encrypted-rc4-40.pdf", nullptr, "user", true},
        {"encrypted-rc4-40.pdf", "wrong", nullptr, false},
        {"encrypted-rc4-40.pdf", nullptr, nullptr, false},
        // RC4 compares Latin-1 bytes: the UTF-8 text is retried in that form.
        {"encrypted-rc4-128-latin1.pdf", "p\xC3\xA4ssw\xC3\xB6rd", nullptr, true},
        {"encrypted-rc4-128-latin1.pdf", "passwoerd", nullptr, false},
        // AES-256 compares UTF-8 bytes.
        {"encrypted-aes-256.pdf",
         "\xC3\xBCn\xC3\xAF"
         "code",
         nullptr, true},
        {"encrypted-aes-256.pdf", "owner", nullptr, true},
        {"encrypted-aes-256.pdf", "unicode", nullptr, false},
        // Only an owner password: opens without any.
        {"encrypted-owner-only.pdf", nullptr, nullptr, true},
    };
    for (const Case& c : cases) {
        auto doc = testpdf::open(dataFile(c.file), c.owner, c.user);
        // Null passwords print as "-" because streaming a null char pointer is undefined.
        EXPECT_EQ(doc->isOk(), c.ok) << c.file << " owner " << (c.owner ? c.owner : "-") << " user "
                                     << (c.user ? c.user : "-");
        // A row expected to open that did not is already reported above, so no page is scanned
        // from a document that has none.
        if (c.ok && doc->isOk()) {
            EXPECT_EQ(scanText(*doc, 1), "Secret") << c.file;
        } else {
            EXPECT_EQ(doc->numberOfPages(), 0) << c.file;
        }
    }
}

// A per-thread copy owns a different core document and different Page objects but names the same
// file. The source is an encrypted file opened with its user password, so the copy has to open the
// encrypted file too.
TEST(XPDFDocumentTest, CopiesForThreadsAreIndependent)
{
    std::string pdf = testpdf::onePage("BT /F1 10 Tf 72 700 Td (Same) Tj ET", kFont);
    std::string path = testpdf::writeFile("threads.pdf", pdf);
    auto doc = testpdf::open(dataFile("encrypted-rc4-40.pdf"), "user");
    ASSERT_TRUE(doc->isOk());
    std::unique_ptr<XPDFDocument> copy(doc->copyForThread());
    ASSERT_TRUE(copy->isOk());
    EXPECT_NE(copy->pdfDoc(), doc->pdfDoc());
    EXPECT_NE(copy->pageAtIndex(1), doc->pageAtIndex(1));
    EXPECT_EQ(copy->filePath()->compare(doc->filePath()), 0);

    auto plain = testpdf::open(path);
    // Atomic because all four threads increment it concurrently.
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    // Four threads each scan page 1 five times. Every scan returning the expected text counts, so
    // any lost or garbled scan leaves the total below 4 × 5 = 20.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&plain, &good] {
            // The shared document is only asked for copies here; all scanning goes through the
            // thread's own copy.
            std::unique_ptr<XPDFDocument> mine(plain->copyForThread());
            for (int round = 0; round < 5; ++round) {
                if (mine->isOk() && scanText(*mine, 1) == "Same") {
                    ++good;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(good.load(), 20);
}

// Once initialized, the default configuration path must point into the resource bundle, and that
// file's data-folder entry must be the system poppler folder.
TEST(XPDFDocumentTest, GlobalParametersAreSetUpOnceFromTheResourceFolder)
{
    testpdf::initializeCore();
    EXPECT_TRUE(XPDFGlobalParamsAreInitialized());
    // The build lays the configuration file out next to the test program.
    KSAutoReleasePoolScope pool;
    KSString* config = XPDFDefaultConfigPath();
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(config->hasSuffix("/Resources.bundle/KSPDFParser.bundle/PDFCMap/cmapfile"));
    EXPECT_EQ(XPDFDataFolderFromConfigFile(config->cString()), "/usr/share/poppler");
    // Further calls, from several threads, change nothing.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The threads race on the initializer with a path that does not exist; the initialized
        // flag must still be set once they finish.
        threads.emplace_back([] { _XPDFInitializeGlobalParams("/nonexistent/cmapfile"); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(XPDFGlobalParamsAreInitialized());

    // Even after initialization, the null check runs and prints its message.
    testing::internal::CaptureStderr();
    _XPDFInitializeGlobalParams(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error, strMapFile == NULL.\n");
}

// The data folder is the first line that is neither blank nor a # comment, with surrounding spaces
// trimmed. A relative name is resolved against the configuration file's folder. A file without
// such a line, or no file at all, gives an empty string.
TEST(XPDFDocumentTest, ConfigFileNamesADataFolder)
{
    struct Case
    {
        const char* content;
        std::string folder;
    };
    std::string base = testpdf::scratchFolder();
    const std::vector<Case> cases = {
        {"# comment\n\n  /usr/share/poppler  \n/other\n", "/usr/share/poppler"},
        {"data\n", base + "/data"},
        {"# nothing\n", ""},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same cmapfile in the scratch folder. Trace: in the first case
        // the comment and blank line are skipped, "  /usr/share/poppler  " trims to
        // /usr/share/poppler, and /other is never read. In the second case "data" is relative, so
        // it becomes base + "/data".
        std::string path = testpdf::writeFile("cmapfile", c.content);
        EXPECT_EQ(XPDFDataFolderFromConfigFile(path.c_str()), c.folder) << c.content;
    }
    EXPECT_EQ(XPDFDataFolderFromConfigFile((base + "/missing").c_str()), "");
}
