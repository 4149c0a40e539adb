// Image resource names come from the PDF and become file names in the work folder's
// tempMedia: whatever they hold, every picture lands inside that folder, and a scanner
// without a work folder writes none.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "HostileCases.h"
#include "pdfscan/XPDFImageExport.h"

namespace
{
namespace fs = std::filesystem;

TEST(MediaNameTest, NamesKeepOnlyLettersDigitsUnderscoresAndHyphens)
{
    struct Case
    {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"Im0", "Im0"},
        {"Depth1_Fm1_Im0", "Depth1_Fm1_Im0"},
        {"../../etc/passwd", "______etc_passwd"},
        {"/abs", "_abs"},
        {"a\\b:c", "a_b_c"},
        {"..", "__"},
        {"%s%n", "_s_n"},
        {"\xC3\xA9t\xC3\xA9", "__t__"},
        {"", "Image"},
        {nullptr, "Image"},
        // At most 64 bytes survive.
        {"0123456789012345678901234567890123456789012345678901234567890123456789",
         "0123456789012345678901234567890123456789012345678901234567890123"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XPDFSanitizeImageName(c.name, "Image"), c.expected) << (c.name ? c.name : "null");
    }
}

TEST(MediaNameTest, PicturesOfHostileNamesStayInTempMedia)
{
    const fs::path folder = hostile::scratch("media-names");
    const fs::path work = folder / "work";
    fs::create_directories(work);
    const std::string pdf = hostile::hostileImageNames(
        hostile::escapingName((folder / hostile::kEscapeTarget).string()));
    testpdf::Recorder recorder;
    ASSERT_EQ(
        testpdf::scanBytes("media-names.pdf", pdf, recorder, nullptr, true, false, work.string()),
        XPDFScanner::kStatusFinished);

    // Five names of one small image: five pictures, each inside tempMedia; the image of
    // 100000 x 100000 samples is not decoded at all.
    const fs::path media = fs::canonical(work / "tempMedia");
    std::set<std::string> paths;
    for (const testpdf::Mark& mark : recorder.marks) {
        if (mark.kind != testpdf::Mark::Image) {
            continue;
        }
        ASSERT_FALSE(mark.imagePath.empty()) << mark.imageName;
        const fs::path picture = fs::canonical(mark.imagePath);
        EXPECT_EQ(picture.parent_path(), media) << mark.imagePath;
        paths.insert(picture.string());
    }
    EXPECT_EQ(paths.size(), 5u);
    EXPECT_EQ(hostile::entries(media).size(), 5u);
    hostile::expectNothingEscaped(folder);
}

TEST(MediaNameTest, AScannerWithoutAWorkFolderWritesNoPicture)
{
    const bool rootMediaExisted = fs::exists("/tempMedia");
    testpdf::Recorder recorder;
    const std::string pdf = hostile::hostileImageNames("Im0");
    auto none = ksMake<KSString>();
    {
        const std::string path = testpdf::writeFile("no-work-folder.pdf", pdf);
        auto document = testpdf::open(path);
        ASSERT_TRUE(document->isOk());
        XPDFScanner scanner(&recorder, none.get(), nullptr);
        EXPECT_EQ(scanner.mediaFolder()->length(), 0);
        scanner.scanPageAtIndex(document->pageAtIndex(1), 1, false, true);
    }
    for (const testpdf::Mark& mark : recorder.marks) {
        EXPECT_NE(mark.kind, testpdf::Mark::Image) << mark.imagePath;
    }
    EXPECT_EQ(fs::exists("/tempMedia"), rootMediaExisted);
}

} // namespace
