/*
 * Tests PagePreview::render against small PDFs built in memory by onePage and written to a scratch
 * folder, plus encrypted files from the test data. Each test judges the result by the status, the
 * image's size and its sample bytes, using pixelAt for single pixels and inkedShare for how much
 * of the picture is not white. The cases cover fitting and zoom, annotations, passwords, failures
 * that must leave the image empty, the time limit and several threads rendering at once.
 */
#include "app/PagePreview.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPdfWriter.h"

namespace
{
// One page with `content`, the page box `mediaBox` ("0 0 200 100") and more page entries.
// `annotationAppearance`, when given, is drawn by a square annotation over `annotationRect`.
std::string onePage(const std::string& content, const std::string& mediaBox,
                    const std::string& pageExtra = std::string(),
                    const std::string& annotationAppearance = std::string(),
                    const std::string& annotationRect = std::string())
{
    // The catalog and page-tree numbers are reserved first because the page must name its parent
    // before the tree, which lists the page, is filled in with set.
    testsupport::TestPdfWriter b;
    int catalog = b.reserve();
    int pages = b.reserve();
    int contents = b.addStream("", content);
    std::string annots;
    if (!annotationAppearance.empty()) {
        // The appearance stream's bounding box equals the annotation's rectangle, so its drawing
        // commands use the page's own point coordinates.
        int appearance = b.addStream("/Type /XObject /Subtype /Form /BBox [" + annotationRect + "]",
                                     annotationAppearance);
        int annotation = b.add("<< /Type /Annot /Subtype /Square /Rect [" + annotationRect +
                               "] /AP << /N " + std::to_string(appearance) + " 0 R >> >>");
        annots = " /Annots [" + std::to_string(annotation) + " 0 R]";
    }
    // pageExtra goes after the fixed entries, which is how a test adds /Rotate 90.
    int page = b.add("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [" +
                     mediaBox + "] /Contents " + std::to_string(contents) + " 0 R" + annots + " " +
                     pageExtra + " >>");
    b.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
    return b.build(catalog);
}

std::string dataFile(const char* name)
{
    return testsupport::sourcePath(std::string("app/tests/data/") + name);
}

struct Pixel
{
    int r, g, b, a;
};

Pixel pixelAt(const PreviewImage& image, int x, int y)
{
    // Pixels are stored row by row, four bytes each: (100, 100) in a 400-wide image starts at byte
    // (100 × 400 + 100) × 4 = 160400.
    const uint8_t* p = image.pixels.data() + (static_cast<size_t>(y) * image.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Share of pixels that are not white.
double inkedShare(const PreviewImage& image)
{
    size_t inked = 0;
    // A pixel counts as inked when any of red, green or blue is below 250; the bound i + 3 keeps a
    // trailing partial pixel from being read.
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        inked += image.pixels[i] < 250 || image.pixels[i + 1] < 250 || image.pixels[i + 2] < 250;
    }
    // An empty image gives 0 instead of a division by zero.
    return image.pixels.empty() ? 0.0 : static_cast<double>(inked) / (image.pixels.size() / 4);
}

class PagePreviewTest : public testing::Test
{
protected:
    std::string writeFile(const std::string& name, const std::string& bytes) const
    {
        return testsupport::writeFile(folder_.file(name), bytes);
    }
    static PreviewRequest request(const std::string& path, int32_t maxWidth, int32_t maxHeight)
    {
        PreviewRequest r;
        r.path = path;
        r.maxWidth = maxWidth;
        r.maxHeight = maxHeight;
        return r;
    }

    testsupport::ScratchFolder folder_{"preview"};
};

// Left half black, right half white, on a 200 × 100 point page.
const char* const kHalfBlack = "0 g 0 0 100 100 re f";
} // namespace

TEST_F(PagePreviewTest, TheFirstPageIsDrawnIntoTheBoxWithItsContent)
{
    std::string path = writeFile("half.pdf", onePage(kHalfBlack, "0 0 200 100"));
    PreviewImage image;
    ASSERT_EQ(PagePreview::render(request(path, 400, 400), image), PreviewStatus::Rendered);
    // Scale 2 fills the box's width; the height keeps the page's proportions.
    ASSERT_EQ(image.width, 400);
    ASSERT_EQ(image.height, 200);
    ASSERT_EQ(image.pixels.size(), 400u * 200u * 4u);

    // At scale 2 the black square covers pixels 0 to 199 across, so x = 100 is ink and x = 300 is
    // paper.
    Pixel ink = pixelAt(image, 100, 100);
    Pixel paper = pixelAt(image, 300, 100);
    EXPECT_LT(ink.r + ink.g + ink.b, 30);
    EXPECT_EQ(paper.r + paper.g + paper.b, 3 * 255);
    EXPECT_NEAR(inkedShare(image), 0.5, 0.01);
    // Starting at index 3 and stepping by 4 visits only the alpha samples, which must all be
    // opaque.
    for (size_t i = 3; i < image.pixels.size(); i += 4) {
        ASSERT_EQ(image.pixels[i], 255) << "pixel " << i / 4;
    }
}

TEST_F(PagePreviewTest, ThePictureFitsTheBoxWhateverThePageSize)
{
    struct Case
    {
        const char* mediaBox;
        const char* pageExtra;
        int32_t maxWidth, maxHeight, zoomPercent;
        int32_t width, height;
    };
    // With /Rotate 90 the 200 × 100 page is 100 × 200 as shown, so the scale is min(400 / 100, 400
    // / 200) = 2 and the picture 200 × 400; the shifted box gets min(400 / 200, 400 / 100) = 2 and
    // 400 × 200.
    const Case cases[] = {
        // US Letter: 612 × 792 points at 200 / 612 is 200 × 258.8, rounded up.
        {"0 0 612 792", "", 200, 300, 0, 200, 259},
        // A page box of 200 inches square draws no bigger than the box.
        {"0 0 14400 14400", "", 300, 200, 0, 200, 200},
        {"0 0 14400 14400", "", 300, 200, 100, 200, 200},
        // Zoom caps the scale: 100 % is a pixel per point, however large the box.
        {"0 0 200 100", "", 400, 400, 100, 200, 100},
        {"0 0 200 100", "", 400, 400, 50, 100, 50},
        // Turned a quarter: 100 × 200 as shown.
        {"0 0 200 100", "/Rotate 90", 400, 400, 0, 200, 400},
        // Only the box's size counts, not where it starts.
        {"100 100 300 200", "", 400, 400, 0, 400, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mediaBox) + " " + c.pageExtra);
        // The content fills a 14400-point square that covers every media box in the table, so
        // nearly every pixel must be inked whatever the size or rotation.
        std::string path =
            writeFile("page.pdf", onePage("0 g 0 0 14400 14400 re f", c.mediaBox, c.pageExtra));
        PreviewRequest r = request(path, c.maxWidth, c.maxHeight);
        r.zoomPercent = c.zoomPercent;
        PreviewImage image;
        ASSERT_EQ(PagePreview::render(r, image), PreviewStatus::Rendered);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_GT(inkedShare(image), 0.99);
    }
}

TEST_F(PagePreviewTest, AnnotationsAreDrawnOverTheContent)
{
    // A red square annotation over the page's lower left corner, 10 to 60 points.
    std::string path =
        writeFile("annotated.pdf",
                  onePage("", "0 0 200 100", "", "1 0 0 rg 10 10 50 50 re f", "10 10 60 60"));
    PreviewImage image;
    ASSERT_EQ(PagePreview::render(request(path, 400, 400), image), PreviewStatus::Rendered);
    // (35, 35) in points is (70, 130) in pixels at scale 2, y downwards.
    Pixel red = pixelAt(image, 70, 130);
    EXPECT_GT(red.r, 240);
    EXPECT_LT(red.g + red.b, 20);
    // A pixel far to the right of the annotation must stay white, since the page content is empty.
    EXPECT_EQ(pixelAt(image, 300, 50).g, 255);
}

TEST_F(PagePreviewTest, EncryptedDocumentsNeedTheirPassword)
{
    struct Case
    {
        const char* file;
        const char* password;
        PreviewStatus status;
    };
    // The AES file also opens with its owner password, an empty password opens only the owner-only
    // file, and the RC4 case gives a UTF-8 password with non-ASCII letters, which render also
    // tries in its Latin-1 form.
    const Case cases[] = {
        {"user-password-aes-256.pdf", "user", PreviewStatus::Rendered},
        {"user-password-aes-256.pdf", "owner", PreviewStatus::Rendered},
        {"user-password-aes-256.pdf", "wrong", PreviewStatus::WrongPassword},
        {"user-password-aes-256.pdf", "", PreviewStatus::WrongPassword},
        {"user-password-rc4-128-latin1.pdf", "p\xC3\xA4ssw\xC3\xB6rd", PreviewStatus::Rendered},
        {"user-password-rc4-128-latin1.pdf", "passwoerd", PreviewStatus::WrongPassword},
        {"owner-password-only.pdf", "", PreviewStatus::Rendered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " / " + c.password);
        // The box 153 × 198 is a Letter page at exactly a quarter, 612 / 4 and 792 / 4, so the
        // picture fills it on both sides.
        PreviewRequest r = request(dataFile(c.file), 153, 198);
        r.password = c.password;
        PreviewImage image;
        ASSERT_EQ(PagePreview::render(r, image), c.status);
        if (c.status == PreviewStatus::Rendered) {
            // Letter at a quarter: 153 × 198, with a filled rectangle and a line of text.
            EXPECT_EQ(image.width, 153);
            EXPECT_EQ(image.height, 198);
            EXPECT_GT(inkedShare(image), 0.01);
        } else {
            // A refused password must leave no pixels, because render clears the image before
            // anything else.
            EXPECT_TRUE(image.pixels.empty());
        }
    }
}

TEST_F(PagePreviewTest, NoPictureForWhatCannotBeDrawn)
{
    std::string page = writeFile("page.pdf", onePage(kHalfBlack, "0 0 200 100"));
    struct Case
    {
        std::string path;
        int32_t pageNumber;
        int32_t maxWidth;
        PreviewStatus status;
    };
    // Page 2 of a one-page file fails the page-count test, page 0 fails the first check in render,
    // and a width of 0 is a bad box and so Failed.
    const Case cases[] = {
        {folder_.file("missing.pdf"), 1, 100, PreviewStatus::CannotOpen},
        {page, 2, 100, PreviewStatus::NoSuchPage},
        {page, 0, 100, PreviewStatus::NoSuchPage},
        {page, 1, 0, PreviewStatus::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " page " + std::to_string(c.pageNumber));
        PreviewRequest r = request(c.path, c.maxWidth, 100);
        r.pageNumber = c.pageNumber;
        PreviewImage image;
        image.width = 7; // stale content must not survive
        EXPECT_EQ(PagePreview::render(r, image), c.status);
        EXPECT_EQ(image.width, 0);
        EXPECT_TRUE(image.pixels.empty());
    }

    // Text that is no PDF either fails to open or opens (after repair) with no pages.
    PreviewImage image;
    // Only "not Rendered" is asserted, since the text may fail to open or open with no pages,
    // giving CannotOpen or NoSuchPage.
    EXPECT_NE(PagePreview::render(request(writeFile("text.pdf", "no PDF here\n"), 100, 100), image),
              PreviewStatus::Rendered);
    EXPECT_TRUE(image.pixels.empty());
}

TEST_F(PagePreviewTest, TheTimeLimitStopsASlowDrawing)
{
    // Fifty thousand page-sized shapes, each filled over the whole picture: seconds
    // of drawing, while MuPDF polls the abort flag between operators.
    std::string content;
    // Each iteration appends at most 23 bytes, so reserving 40 per shape avoids regrowth.
    content.reserve(50000 * 40);
    for (int i = 0; i < 50000; ++i) {
        content += "0 0 612 792 re ";
        content += (i % 2) ? "1 g f\n" : "0.5 g f\n";
    }
    std::string path = writeFile("slow.pdf", onePage(content, "0 0 612 792"));
    PreviewRequest r = request(path, 612, 792);
    // A 20-millisecond limit is far below the drawing time, so the watchdog must fire and the
    // image stay empty.
    r.timeLimitMilliseconds = 20;
    PreviewImage image;
    EXPECT_EQ(PagePreview::render(r, image), PreviewStatus::TimedOut);
    EXPECT_TRUE(image.pixels.empty());
}

TEST_F(PagePreviewTest, RendersOnSeveralThreadsAtOnce)
{
    std::string path = writeFile("half.pdf", onePage(kHalfBlack, "0 0 200 100"));
    PreviewImage expected;
    // A single-threaded render first gives the reference bytes that every concurrent render must
    // match exactly.
    ASSERT_EQ(PagePreview::render(request(path, 200, 200), expected), PreviewStatus::Rendered);

    std::vector<PreviewImage> images(4);
    std::vector<PreviewStatus> statuses(4, PreviewStatus::Failed);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < images.size(); ++i) {
        // Each thread writes only its own slot of images and statuses, which are sized beforehand
        // and never resized while the threads run.
        threads.emplace_back(
            [&, i] { statuses[i] = PagePreview::render(request(path, 200, 200), images[i]); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (size_t i = 0; i < images.size(); ++i) {
        EXPECT_EQ(statuses[i], PreviewStatus::Rendered);
        EXPECT_EQ(images[i].pixels, expected.pixels);
    }
}
