// Path, pattern, shading and image events: filters, splitting, image files and their names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestPdf.h"
#include "pdfscan/XPDFImageExport.h"

using testpdf::Mark;
using testpdf::Recorder;

namespace
{
// Builds a one-page PDF from the given content stream and resources, scans it with a fresh
// Recorder, and returns the recorded marks in emission order. `skipGraphics` and `workFolder` are
// passed straight through, and the pool scope is opened per call. A wrong status is reported with
// EXPECT rather than ASSERT, so the caller still gets the marks to compare.
std::vector<Mark> scanMarks(const std::string& content, const std::string& resources = "",
                            bool skipGraphics = false,
                            const std::string& workFolder = std::string())
{
    KSAutoReleasePoolScope pool;
    Recorder recorder;
    int status = testpdf::scanBytes("graphics.pdf", testpdf::onePage(content, resources), recorder,
                                    nullptr, true, skipGraphics, workFolder);
    EXPECT_EQ(status, XPDFScanner::kStatusFinished);
    return recorder.marks;
}

std::string freshFolder(const std::string& name)
{
    // Every test gets its own subfolder of the scratch area, keyed by name, so image files from
    // one test never count in another.
    std::string folder = testpdf::scratchFolder() + "/" + name;
    // Anything left from an earlier run is removed first; the file-count checks below depend on
    // the folder starting empty.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    // A folder that was never created yields an empty list instead of throwing from
    // directory_iterator.
    if (std::filesystem::is_directory(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
    }
    // Directory iteration order is unspecified, so names are sorted to make the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// Width and height from a PNG file's header.
std::pair<int, int> pngSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The PNG signature takes 8 bytes and the IHDR length and type take 8 more, so width sits at
    // bytes 16..19 and height at 20..23, both big-endian. A missing or short file leaves zeros and
    // reads as 0 by 0.
    unsigned char header[24] = {0};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    auto be32 = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    return {be32(16), be32(20)};
}

// A red RGB image as a hex stream body.
std::string imageXObject(int width, int height, const std::string& extra = std::string())
{
    // Each pixel is three bytes written as six hex digits, and the trailing '>' ends ASCIIHex
    // data. For 3 by 2 that is 6 pixels, 36 digits plus '>', so Length is 37.
    std::string data;
    for (int i = 0; i < width * height; ++i) {
        data += "FF0000";
    }
    data += ">";
    // `extra` is spliced into the image dictionary, which is how the mask tests attach /Mask or
    // /SMask references.
    return "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
           std::to_string(height) +
           " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /ASCIIHexDecode " + extra +
           " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}
} // namespace

TEST(XPDFGraphicsEventTest, PathsAreFilteredAndSplit)
{
    // Each case pairs a content stream and its resources with the ordered list of path events it
    // should produce; an empty list means the painting is dropped entirely.
    struct Case
    {
        const char* what;
        std::string content;
        std::string resources;
        // Expected events: stroke, fill, eoFill, box (x, y, w, h), element count.
        struct Want
        {
            bool stroke;
            bool fill;
            bool eoFill;
            float x, y, w, h;
            int elements;
        };
        std::vector<Want> want;
    };
    // A Separation colour space whose colorant is None, used to check that a fill set in it
    // suppresses the whole painting operator.
    const std::string separationNone =
        "/ColorSpace << /CS0 [/Separation /None /DeviceGray << /FunctionType 2 /Domain [0 1] "
        "/C0 [0] /C1 [1] /N 1 >>] >>";
    // S0F5 has a fully transparent stroke and a half-opaque fill; S0F0 makes both fully
    // transparent.
    const std::string alpha = "/ExtGState << /S0F5 << /CA 0 /ca 0.5 >> /S0F0 << /CA 0 /ca 0 >> >>";
    const std::vector<Case> cases = {
        {"a thin filled bar stays whole",
         "10 10 5 100 re f",
         "",
         {{false, true, false, 10, 10, 5, 100, 6}}},
        {"filled rectangles are split into pieces",
         "0 0 100 10 re 0 20 100 10 re f",
         "",
         {{false, true, false, 0, 0, 100, 10, 6}, {false, true, false, 0, 20, 100, 10, 6}}},
        {"an even-odd fill is split too",
         "0 0 100 10 re 0 20 100 10 re f*",
         "",
         {{false, true, true, 0, 0, 100, 10, 6}, {false, true, true, 0, 20, 100, 10, 6}}},
        {"a stroked grid gives one event per segment",
         "0 0 m 100 0 l 0 50 m 100 50 l 0 100 m 100 100 l S",
         "",
         {{true, false, false, 0, 0, 100, 0, 2},
          {true, false, false, 0, 50, 100, 0, 2},
          {true, false, false, 0, 100, 100, 0, 2}}},
        {"a curve is not split",
         "0 0 m 50 100 100 100 100 0 c S",
         "",
         {{true, false, false, 0, 0, 100, 100, 2}}},
        {"fill and stroke of one operator is one event, whole",
         "0 0 100 10 re 0 20 100 10 re B",
         "",
         {{true, true, false, 0, 0, 100, 30, 12}}},
        {"a fill and a later stroke stay two events",
         "0 0 10 10 re f 20 20 10 10 re S",
         "",
         {{false, true, false, 0, 0, 10, 10, 6}, {true, false, false, 20, 20, 10, 10, 6}}},
        {"transparent stroke over a half-opaque fill is kept",
         "/S0F5 gs 0 0 4 4 re B",
         alpha,
         {{true, true, false, 0, 0, 4, 4, 6}}},
        {"transparent stroke and fill are dropped", "/S0F0 gs 0 0 4 4 re B", alpha, {}},
        {"a non-marking fill colour space drops even a stroke",
         "/CS0 cs 1 scn 0 0 100 100 re S",
         separationNone,
         {}},
        {"an empty path is dropped", "n S", "", {}},
    };
    // ASSERT_EQ on the count stops the test before the index loop can read past `c.want` when too
    // few or too many events arrive.
    for (const Case& c : cases) {
        auto marks = scanMarks(c.content, c.resources);
        ASSERT_EQ(marks.size(), c.want.size()) << c.what;
        for (size_t i = 0; i < marks.size(); ++i) {
            const auto& w = c.want[i];
            EXPECT_EQ(marks[i].kind, Mark::Path) << c.what;
            EXPECT_EQ(marks[i].stroke, w.stroke) << c.what << " " << i;
            EXPECT_EQ(marks[i].fill, w.fill) << c.what << " " << i;
            EXPECT_EQ(marks[i].eoFill, w.eoFill) << c.what << " " << i;
            // Boxes are in the page's default user space here, since none of the cases applies a
            // cm; for example the second rectangle of the split fill starts at y 20.
            EXPECT_FLOAT_EQ(marks[i].box.origin.x, w.x) << c.what << " " << i;
            EXPECT_FLOAT_EQ(marks[i].box.origin.y, w.y) << c.what << " " << i;
            EXPECT_FLOAT_EQ(marks[i].box.size.width, w.w) << c.what << " " << i;
            EXPECT_FLOAT_EQ(marks[i].box.size.height, w.h) << c.what << " " << i;
            EXPECT_EQ(marks[i].elements, w.elements) << c.what << " " << i;
        }
    }
}

TEST(XPDFGraphicsEventTest, PatternsAndShadings)
{
    // An axial shading along x from 0 to 100, reused both as a pattern's shading and as a direct
    // sh resource.
    const std::string shading =
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << "
        "/FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>";
    // /Sh is a shading pattern, selected with scn or SCN; /S0 is the bare shading, painted by sh.
    const std::string resources = "/Pattern << /Sh << /PatternType 2 /Shading " + shading +
                                  " >> >> /Shading << /S0 " + shading + " >>";
    struct Case
    {
        const char* what;
        const char* content;
        std::vector<Mark::Kind> kinds;
    };
    // A shading-pattern fill yields the path as a PatternPath followed by the shading itself. With
    // B and only a pattern stroke, the plain fill comes first, then the stroked PatternPath and
    // its shading.
    const std::vector<Case> cases = {
        {"sh paints a shading", "/S0 sh", {Mark::Shading}},
        {"a shading-pattern fill: the path, then the shading",
         "/Pattern cs /Sh scn 0 0 100 100 re f",
         {Mark::PatternPath, Mark::Shading}},
        {"a plain fill with a shading-pattern stroke",
         "/Pattern CS /Sh SCN 0 0 100 100 re B",
         {Mark::Path, Mark::PatternPath, Mark::Shading}},
    };
    for (const Case& c : cases) {
        auto marks = scanMarks(c.content, resources);
        ASSERT_EQ(marks.size(), c.kinds.size()) << c.what;
        for (size_t i = 0; i < marks.size(); ++i) {
            EXPECT_EQ(marks[i].kind, c.kinds[i]) << c.what << " " << i;
        }
    }
    // The B operator is split here because the two halves use different paints: the fill keeps
    // only `fill` and the pattern stroke only `stroke`, with the full 100-unit width.
    auto stroked = scanMarks("/Pattern CS /Sh SCN 0 0 100 100 re B", resources);
    ASSERT_EQ(stroked.size(), 3u);
    EXPECT_TRUE(stroked[0].fill);
    EXPECT_FALSE(stroked[0].stroke);
    EXPECT_TRUE(stroked[1].stroke);
    EXPECT_FALSE(stroked[1].fill);
    EXPECT_FLOAT_EQ(stroked[1].box.size.width, 100);

    // Skipping graphics keeps plain paths only.
    auto skipped = scanMarks("/S0 sh /Pattern CS /Sh SCN 0 0 100 100 re B", resources, true);
    // With graphics skipped, the sh output and the pattern stroke with its shading are gone, and
    // only the plain fill path of B remains.
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].kind, Mark::Path);
}

TEST(XPDFGraphicsEventTest, ImagesAreDecodedOncePerName)
{
    std::string work = freshFolder("images");
    testpdf::Builder b;
    // Catalog and pages get object numbers before their bodies exist, so the page can refer to its
    // parent; both are filled in with set() once the page number is known.
    int catalog = b.reserve();
    int pages = b.reserve();
    int im0 = b.add(imageXObject(3, 2));
    // The form draws Im0 through its own resource dictionary, bound to the same image object as
    // the page's Im0.
    std::string formContent = "q 10 0 0 10 0 0 cm /Im0 Do Q";
    int fm1 =
        b.add("<< /Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << "
              "/XObject << /Im0 " +
              std::to_string(im0) + " 0 R >> >> /Length " + std::to_string(formContent.size()) +
              " >>\nstream\n" + formContent + "\nendstream");
    // A 2 by 2 inline RGB image: 24 hex digits give 12 bytes, three per pixel.
    std::string inlineImage =
        "BI /W 2 /H 2 /CS /RGB /BPC 8 /F /AHx ID 00FF0000FF0000FF0000FF00> EI";
    // Im0 is drawn twice under different cm matrices, then once inside Fm1, then the inline image
    // twice.
    std::string content = "q 20 0 0 20 100 100 cm /Im0 Do Q q 30 0 0 30 200 200 cm /Im0 Do Q "
                          "/Fm1 Do " +
                          inlineImage + " " + inlineImage;
    int contents = b.addStream("", content);
    int page = b.add("<< /Type /Page /Parent " + std::to_string(pages) +
                     " 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /Im0 " +
                     std::to_string(im0) + " 0 R /Fm1 " + std::to_string(fm1) +
                     " 0 R >> >> /Contents " + std::to_string(contents) + " 0 R >>");
    b.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");

    KSAutoReleasePoolScope pool;
    Recorder recorder;
    ASSERT_EQ(
        testpdf::scanBytes("images.pdf", b.build(catalog), recorder, nullptr, true, false, work),
        XPDFScanner::kStatusFinished);
    // Five draws give five marks even though some reuse a decoded image.
    ASSERT_EQ(recorder.marks.size(), 5u);
    // The same image twice: one object, one file.
    EXPECT_EQ(recorder.marks[0].imageName, "Im0");
    EXPECT_EQ(recorder.marks[1].imageId, recorder.marks[0].imageId);
    // An image reached through a form is named with its nesting depth and the form's name before
    // its own.
    EXPECT_EQ(recorder.marks[2].imageName, "Depth1_Fm1_Im0");
    EXPECT_EQ(recorder.marks[3].imageName, "Inline");
    EXPECT_EQ(recorder.marks[4].imageId, recorder.marks[3].imageId);

    auto files = filesIn(work + "/tempMedia");
    // Three files: one for the page-level Im0, one for the form-nested Im0, and one for the
    // repeated inline image.
    ASSERT_EQ(files.size(), 3u);
    for (const std::string& file : files) {
        // IMG_<name>_<16 random characters>.PNG
        ASSERT_GT(file.size(), 25u) << file;
        EXPECT_EQ(file.rfind("IMG_", 0), 0u) << file;
        EXPECT_EQ(file.substr(file.size() - 4), ".PNG") << file;
        std::string id = file.substr(file.size() - 20, 16);
        EXPECT_EQ(id.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos)
            << file;
        EXPECT_EQ(file[file.size() - 21], '_') << file;
    }
    // The written PNGs keep the source pixel sizes, 3 by 2 for Im0 and 2 by 2 for the inline
    // image, not the scaled sizes on the page.
    EXPECT_EQ(pngSize(recorder.marks[0].imagePath), std::make_pair(3, 2));
    EXPECT_EQ(pngSize(recorder.marks[3].imagePath), std::make_pair(2, 2));
    EXPECT_EQ(recorder.marks[0].imagePath.rfind(work + "/tempMedia/IMG_Im0_", 0), 0u);
    EXPECT_EQ(recorder.marks[2].imagePath.rfind(work + "/tempMedia/IMG_Depth1_Fm1_Im0_", 0), 0u);
}

TEST(XPDFGraphicsEventTest, MasksAndHostileNames)
{
    std::string work = freshFolder("masks");
    testpdf::Builder b;
    int catalog = b.reserve();
    int pages = b.reserve();
    // Two bytes of 1-bit data give two rows of a 2-pixel-wide mask, each row padded to a whole
    // byte.
    std::string maskData = "0000>";
    std::string stencil = "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ImageMask true "
                          "/BitsPerComponent 1 /Filter /ASCIIHexDecode /Length " +
                          std::to_string(maskData.size()) + " >>\nstream\n" + maskData +
                          "\nendstream";
    // The same stencil dictionary is added as two objects: one serves as Ma's /Mask, the other is
    // drawn directly as St.
    int mask = b.add(stencil);
    int stencilImage = b.add(stencil);
    std::string smaskData = "FF80>";
    int smask =
        b.add("<< /Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace "
              "/DeviceGray /BitsPerComponent 8 /Filter /ASCIIHexDecode /Length " +
              std::to_string(smaskData.size()) + " >>\nstream\n" + smaskData + "\nendstream");
    int masked = b.add(imageXObject(2, 2, "/Mask " + std::to_string(mask) + " 0 R"));
    int softMasked = b.add(imageXObject(2, 2, "/SMask " + std::to_string(smask) + " 0 R"));
    int hostile = b.add(imageXObject(1, 1));
    // Declares 100000 by 100000 pixels but supplies one data byte, so this image must not reach
    // the recorder.
    int huge = b.add("<< /Type /XObject /Subtype /Image /Width 100000 /Height 100000 "
                     "/ColorSpace /DeviceGray /BitsPerComponent 8 /Length 1 >>\nstream\n0\n"
                     "endstream");
    // The rg sets the fill colour that a stencil image paints with before St is drawn.
    int contents = b.addStream("", "0 0 1 rg /St Do /Ma Do /Sm Do /Im#2F..#2F..#2Fx#0A Do /Hu Do");
    int page = b.add("<< /Type /Page /Parent " + std::to_string(pages) +
                     " 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /St " +
                     std::to_string(stencilImage) + " 0 R /Ma " + std::to_string(masked) +
                     " 0 R /Sm " + std::to_string(softMasked) + " 0 R /Im#2F..#2F..#2Fx#0A " +
                     std::to_string(hostile) + " 0 R /Hu " + std::to_string(huge) +
                     " 0 R >> >> /Contents " + std::to_string(contents) + " 0 R >>");
    b.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");

    KSAutoReleasePoolScope pool;
    Recorder recorder;
    ASSERT_EQ(
        testpdf::scanBytes("masks.pdf", b.build(catalog), recorder, nullptr, true, false, work),
        XPDFScanner::kStatusFinished);
    // The huge image is not decoded and so not delivered.
    ASSERT_EQ(recorder.marks.size(), 4u);
    std::string media = work + "/tempMedia/";
    // A stencil image's file name carries a Mask tag, and both masked kinds carry a Masked tag.
    EXPECT_EQ(recorder.marks[0].imagePath.rfind(media + "IMG_St_Mask3_", 0), 0u);
    EXPECT_EQ(recorder.marks[1].imagePath.rfind(media + "IMG_Ma_Masked_", 0), 0u);
    EXPECT_EQ(recorder.marks[2].imagePath.rfind(media + "IMG_Sm_Masked_", 0), 0u);
    EXPECT_EQ(recorder.marks[3].imageName, "Im/../../x\n");
    // The name "Im/../../x\n" becomes "Im_______x_" in the file name: the seven characters
    // "/../../" and the newline each become '_', followed by the '_' before the id.
    EXPECT_EQ(recorder.marks[3].imagePath.rfind(media + "IMG_Im_______x__", 0), 0u);
    // Mask, image, mask-of-image, combined for each masked kind; nothing outside the folder.
    auto files = filesIn(work + "/tempMedia");
    // Eight files cover, for each masked kind, the mask, the image, its mask and the combined
    // result, plus the stencil and the renamed image.
    EXPECT_EQ(files.size(), 8u);
    // Only tempMedia exists in the work folder, so the path separators in the image name created
    // nothing outside it.
    EXPECT_EQ(filesIn(work).size(), 1u);
    for (const Mark& m : recorder.marks) {
        EXPECT_TRUE(std::filesystem::exists(m.imagePath)) << m.imagePath;
    }
}

TEST(XPDFGraphicsEventTest, CombiningWithAMask)
{
    XPDFPicture image;
    image.width = 2;
    image.height = 1;
    image.channels = 3;
    // Two RGB pixels: red at x 0 and blue at x 1.
    image.pixels = {255, 0, 0, 0, 0, 255};
    XPDFPicture mask;
    mask.width = 4;
    mask.height = 2;
    mask.channels = 3;
    mask.pixels.assign(4 * 2 * 3, 0);
    // Of the mask's eight pixels, only the one at x 3, y 0 is nonzero.
    mask.pixels[3 * 3] = 200; // x 3, y 0 is visible
    XPDFPicture result;
    ASSERT_TRUE(_CreateImageWithMaskBitmap(image, mask, result));
    // The result takes the mask's dimensions and gains an alpha channel, so x 3 of 4 maps back to
    // image x 1 of 2.
    EXPECT_EQ(result.width, 4);
    EXPECT_EQ(result.height, 2);
    EXPECT_EQ(result.channels, 4);
    // x 3 takes its colour from image x 1 (blue) and its opacity from the mask.
    const uint8_t* px = &result.pixels[3 * 4];
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[2], 255);
    EXPECT_EQ(px[3], 200);
    // Pixel 0 has a zero mask value, so its alpha is 0.
    EXPECT_EQ(result.pixels[3], 0);

    XPDFPicture clear = mask;
    std::fill(clear.pixels.begin(), clear.pixels.end(), 0);
    XPDFPicture none;
    // An all-zero mask makes the call return false and leaves the output picture at its default
    // width of 0.
    EXPECT_FALSE(_CreateImageWithMaskBitmap(image, clear, none));
    EXPECT_EQ(none.width, 0);

    // Slashes, spaces and dots each become '_'; an empty name falls back to the second argument,
    // and long names are cut to 64 characters.
    EXPECT_EQ(XPDFSanitizeImageName("a/b c..d", "X"), "a_b_c__d");
    EXPECT_EQ(XPDFSanitizeImageName("", "Image"), "Image");
    EXPECT_EQ(XPDFSanitizeImageName(std::string(300, 'a').c_str(), "X").size(), 64u);
}
