/*
 * Turns PDF image streams into PNG files under a media folder and returns each file's path, or
 * null on failure. Pixels are decoded through the core's ImageStream and colour map into 8-bit RGB
 * rows. PngWriter writes them into a file created exclusively and removes it when any step fails.
 * Masks are decoded into separate pictures, saved, then merged by _CreateImageWithMaskBitmap into
 * one RGBA file whose alpha comes from the mask. Path and write problems are appended, with the
 * path, to the optional message list.
 */
#include "pdfscan/XPDFImageExport.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>

#include <GfxState.h>
#include <Stream.h>

#include "KSFoundation/KSFileUtils.h"

namespace
{
// Longest name, in bytes, that XPDFSanitizeImageName keeps; later bytes are dropped.
constexpr size_t kMaxNameBytes = 64;
// Random characters added to each file name, so repeated image names give distinct files.
constexpr int kIdentifierLength = 16;

// (c * 255 + 32768) >> 16 of a 16.16 fixed-point component.
uint8_t toByte(int32_t component)
{
    // The product is taken in 64 bits and clamped to 0..255. Example: 0x10000 (1.0) gives (65536 *
    // 255 + 32768) >> 16 = 255, and 0x8000 (0.5) gives 128.
    int64_t value = (static_cast<int64_t>(component) * 255 + 32768) >> 16;
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

bool usableSize(int width, int height)
{
    // The 64-bit product keeps large sizes such as 100000 by 100000 from overflowing int before
    // the kMaxImagePixels check.
    return width > 0 && height > 0 &&
           static_cast<int64_t>(width) * static_cast<int64_t>(height) <= kMaxImagePixels;
}

void addMessage(std::vector<std::string>* messages, const char* text, const std::string& path)
{
    // A null list means the caller wants no messages; otherwise the text is prefixed to the path.
    if (messages) {
        messages->push_back(std::string(text) + path);
    }
}

// "<mediaFolder>/<prefix><name><infix><16 random characters><suffix>", or empty (with a
// message) when the result would be too long for a path.
std::string pictureName(const KSString* mediaFolder, const char* prefix, const std::string& name,
                        const char* infix, const char* suffix, std::vector<std::string>* messages)
{
    char identifier[kIdentifierLength + 1];
    randomText(identifier, kIdentifierLength);
    std::string folder = mediaFolder && mediaFolder->cString() ? mediaFolder->cString() : "";
    std::string path = folder + prefix + name + infix + identifier + suffix;
    // The folder must be given and absolute, and the whole path shorter than PATH_MAX. A rejected
    // path is still put in the message, so the caller sees what was built.
    if (folder.empty() || folder[0] != '/' || path.size() >= PATH_MAX) {
        addMessage(messages, "The path is invalid or too long!\n", path);
        return std::string();
    }
    return path;
}

// A file created for this picture alone: never an existing file, never through a link.
FILE* createExclusive(const std::string& path)
{
    // O_EXCL makes open fail if the path already exists, and O_NOFOLLOW makes it fail if the last
    // component is a symbolic link. O_CLOEXEC keeps the descriptor out of child processes. The
    // mode 0644 is further reduced by the umask.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return nullptr;
    }
    FILE* file = ::fdopen(fd, "wb");
    // If fdopen fails, no FILE owns the descriptor, so it is closed here.
    if (!file) {
        ::close(fd);
    }
    return file;
}

// Writes a PNG row by row; any failure leaves no file behind.
class PngWriter
{
public:
    // Call order is begin once, writeRow once per row from top to bottom, then finish. Destroying
    // the writer before a successful finish deletes the file.
    explicit PngWriter(std::string path) : path_(std::move(path)) {}
    ~PngWriter()
    {
        if (png_) {
            // This frees info_ as well; finish sets png_ to null, so this runs only for an
            // unfinished write.
            png_destroy_write_struct(&png_, &info_);
        }
        // file_ is still set only when finish was not reached, so the partial file is closed and
        // unlinked.
        if (file_) {
            std::fclose(file_);
            ::unlink(path_.c_str());
        }
    }

    // Any false return leaves file_ or png_ set for the destructor to clean up. A channels value
    // of 4 selects RGBA and any other value RGB, with 8 bits per sample.
    bool begin(int width, int height, int channels)
    {
        file_ = createExclusive(path_);
        if (!file_) {
            return false;
        }
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (!png_) {
            return false;
        }
        info_ = png_create_info_struct(png_);
        if (!info_) {
            return false;
        }
        // libpng reports errors by longjmp to this point, which makes setjmp return non-zero and
        // begin return false.
        if (setjmp(png_jmpbuf(png_))) {
            return false;
        }
        png_init_io(png_, file_);
        // Nothing reads these files back while converting: favour speed over size. Choosing a
        // filter per row costs several times the compression itself on a page-sized picture.
        png_set_compression_level(png_, 1);
        png_set_filter(png_, 0, PNG_FILTER_NONE);
        png_set_IHDR(png_, info_, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     8, channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png_, info_);
        return true;
    }

    bool writeRow(const uint8_t* row)
    {
        // The jump target is set again in every method because a longjmp into a frame that has
        // already returned is undefined; each method must own the point it lands on.
        if (setjmp(png_jmpbuf(png_))) {
            return false;
        }
        png_write_row(png_, const_cast<png_bytep>(row));
        return true;
    }

    // Completes the file; true when it is whole on disk.
    bool finish()
    {
        if (setjmp(png_jmpbuf(png_))) {
            return false;
        }
        png_write_end(png_, info_);
        // Destroying the structures and clearing the pointer before closing tells the destructor
        // the PNG side is done.
        png_destroy_write_struct(&png_, &info_);
        png_ = nullptr;
        // fflush and ferror catch buffered-write failures, such as a full disk, that png_write_end
        // cannot see. The fclose result counts too. A failed file is unlinked here because file_
        // is already null for the destructor.
        bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
        ok = std::fclose(file_) == 0 && ok;
        file_ = nullptr;
        if (!ok) {
            ::unlink(path_.c_str());
        }
        return ok;
    }

private:
    std::string path_;
    FILE* file_ = nullptr;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

bool writePicture(const std::string& path, const XPDFPicture& picture,
                  std::vector<std::string>* messages)
{
    PngWriter writer(path);
    bool ok = writer.begin(picture.width, picture.height, picture.channels);
    // Bytes per row: width 100 with 4 channels gives 400. pixels must hold at least height times
    // this many bytes.
    size_t stride = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.channels);
    // Rows stop at the first failed write, and finish is skipped after any failure, so the
    // destructor removes the file.
    for (int y = 0; ok && y < picture.height; ++y) {
        ok = writer.writeRow(picture.pixels.data() + stride * static_cast<size_t>(y));
    }
    ok = ok && writer.finish();
    if (!ok) {
        addMessage(messages, "Failed to save image!\n", path);
    }
    return ok;
}

// Reads the image row by row and hands each RGB row to `row`; missing rows are black.
template <class RowFunction>
bool readImageRows(Stream* str, int width, int height, GfxImageColorMap* colorMap, RowFunction row)
{
    if (!str || !colorMap || !colorMap->isOk() || !usableSize(width, height)) {
        return false;
    }
    // ImageStream unpacks each row into one byte per colour component, whatever the stream's bit
    // depth, which is why pixel x starts at x * comps.
    ImageStream image(str, width, colorMap->getNumPixelComps(), colorMap->getBits());
    image.reset();
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3);
    int comps = colorMap->getNumPixelComps();
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        unsigned char* line = image.getLine();
        // A stream that ends early yields null lines; those rows are written black rather than
        // cutting the picture short.
        if (!line) {
            std::fill(rgb.begin(), rgb.end(), 0);
        } else {
            for (int x = 0; x < width; ++x) {
                GfxRGB color;
                colorMap->getRGB(line + static_cast<size_t>(x) * comps, &color);
                rgb[3 * x] = toByte(color.r);
                rgb[3 * x + 1] = toByte(color.g);
                rgb[3 * x + 2] = toByte(color.b);
            }
        }
        // A false return from the row callback stops reading; the stream is closed either way.
        ok = row(rgb.data());
    }
    image.close();
    return ok;
}

// Reads a 1-bit stencil mask into one byte per sample: 1 painted, 0 not.
bool readMask(Stream* str, int width, int height, bool invert, std::vector<uint8_t>& painted)
{
    if (!str || !usableSize(width, height)) {
        return false;
    }
    painted.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    ImageStream image(str, width, 1, 1);
    image.reset();
    for (int y = 0; y < height; ++y) {
        unsigned char* line = image.getLine();
        for (int x = 0; x < width; ++x) {
            // A missing line reads as all-zero samples.
            bool sample = line && line[x] != 0;
            // A sample is painted when it equals invert: with invert false a 0 bit is painted, and
            // with invert true a 1 bit is. Rows lost to a missing line are therefore fully painted
            // when invert is false.
            painted[static_cast<size_t>(y) * width + x] = sample == invert ? 1 : 0;
        }
    }
    image.close();
    return true;
}

bool decodeImage(Stream* str, int width, int height, GfxImageColorMap* colorMap,
                 XPDFPicture& picture)
{
    // The dimensions and three channels are set even when decoding fails; pixels stay empty on a
    // rejected size.
    picture.width = width;
    picture.height = height;
    picture.channels = 3;
    picture.pixels.clear();
    if (!usableSize(width, height)) {
        return false;
    }
    // Reserving the full size up front lets each appended row copy without reallocating.
    picture.pixels.reserve(static_cast<size_t>(width) * height * 3);
    return readImageRows(str, width, height, colorMap, [&picture, width](const uint8_t* row) {
        picture.pixels.insert(picture.pixels.end(), row, row + static_cast<size_t>(width) * 3);
        return true;
    });
}

KSRef<KSString> pathString(const std::string& path)
{
    return KSRef<KSString>::adopt(new KSString(path.c_str(), static_cast<int32_t>(path.size())));
}

XPDFPicture maskPicture(const std::vector<uint8_t>& painted, int width, int height,
                        const int32_t fillRGB[3])
{
    XPDFPicture picture;
    picture.width = width;
    picture.height = height;
    picture.channels = 4;
    // Four bytes per sample: the fill colour converted by toByte, then alpha 255 where painted and
    // 0 elsewhere.
    picture.pixels.resize(painted.size() * 4);
    uint8_t r = toByte(fillRGB[0]);
    uint8_t g = toByte(fillRGB[1]);
    uint8_t b = toByte(fillRGB[2]);
    for (size_t i = 0; i < painted.size(); ++i) {
        picture.pixels[4 * i] = r;
        picture.pixels[4 * i + 1] = g;
        picture.pixels[4 * i + 2] = b;
        picture.pixels[4 * i + 3] = painted[i] ? 255 : 0;
    }
    return picture;
}

// Builds the merged RGBA picture and saves it as a separate _Masked_ file. Returns null when
// merging fails, which includes the case where every mask pixel is transparent.
KSRef<KSString> combineAndSave(const XPDFPicture& image, const XPDFPicture& mask,
                               const std::string& safeName, const KSString* mediaFolder,
                               std::vector<std::string>* messages)
{
    XPDFPicture combined;
    if (!_CreateImageWithMaskBitmap(image, mask, combined)) {
        return nullptr;
    }
    std::string path = pictureName(mediaFolder, "/IMG_", safeName, "_Masked_", ".PNG", messages);
    if (path.empty() || !writePicture(path, combined, messages)) {
        return nullptr;
    }
    return pathString(path);
}
} // namespace

// Keeps ASCII letters, digits, '_' and '-', turns every other byte into '_', and stops after 64
// bytes. Example: "a b/c" becomes "a_b_c", and a multi-byte UTF-8 letter becomes one '_' per byte.
// A null or empty name gives the fallback, and a null fallback gives an empty string.
std::string XPDFSanitizeImageName(const char* name, const char* fallback)
{
    std::string out;
    for (const char* p = name ? name : ""; *p && out.size() < kMaxNameBytes; ++p) {
        char c = *p;
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
        out += keep ? c : '_';
    }
    return out.empty() ? std::string(fallback ? fallback : "") : out;
}

KSRef<KSString> ExportPDFStreamToImage(Stream* str, int width, int height,
                                       GfxImageColorMap* colorMap, const char* name,
                                       const KSString* mediaFolder,
                                       std::vector<std::string>* messages)
{
    if (!str || !colorMap || !usableSize(width, height)) {
        return nullptr;
    }
    std::string path = pictureName(mediaFolder, "/IMG_", XPDFSanitizeImageName(name, "Image"), "_",
                                   ".PNG", messages);
    if (path.empty()) {
        return nullptr;
    }
    PngWriter writer(path);
    // Rows go straight from the stream into the PNG, so the whole picture is never held in memory.
    // && stops at the first failing step, and the writer's destructor then removes the file.
    bool ok = writer.begin(width, height, 3) &&
              readImageRows(str, width, height, colorMap,
                            [&writer](const uint8_t* row) { return writer.writeRow(row); }) &&
              writer.finish();
    if (!ok) {
        addMessage(messages, "Failed to save image!\n", path);
        return nullptr;
    }
    return pathString(path);
}

KSRef<KSString> ExportPDFStreamToImageMask(Stream* str, int width, int height, bool invert,
                                           const char* name, const KSString* mediaFolder,
                                           const int32_t fillRGB[3],
                                           std::vector<std::string>* messages)
{
    if (!str || !usableSize(width, height)) {
        return nullptr;
    }
    std::string safeName = XPDFSanitizeImageName(name, "Mask");
    if (str->getKind() == strDCT) {
        // A JPEG stencil is kept as it is: its bytes are copied, not decoded.
        std::string path =
            pictureName(mediaFolder, "/IMG_", safeName, "_Mask1_", ".JPEG", messages);
        // getNextStream gives the stream beneath the DCT filter, so the copied bytes are the
        // encoded JPEG, not decoded samples. invert and fillRGB are not applied on this path.
        Stream* raw = str->getNextStream();
        FILE* file = path.empty() || !raw ? nullptr : createExclusive(path);
        if (!file) {
            return nullptr;
        }
        raw->reset();
        bool ok = true;
        int c;
        int64_t copied = 0;
        // Copying stops at the end of the stream, at a write error, or after kMaxImagePixels * 4
        // bytes.
        while (ok && (c = raw->getChar()) != EOF && copied < kMaxImagePixels * 4) {
            ok = std::fputc(c, file) != EOF;
            ++copied;
        }
        raw->close();
        // The file is closed before the result is judged, and a failed copy or close removes it.
        ok = std::fclose(file) == 0 && ok;
        if (!ok) {
            ::unlink(path.c_str());
            return nullptr;
        }
        return pathString(path);
    }
    std::vector<uint8_t> painted;
    // Other stencils are decoded and written as an RGBA PNG in fillRGB, opaque wherever the mask
    // is painted.
    if (!readMask(str, width, height, invert, painted)) {
        return nullptr;
    }
    std::string path = pictureName(mediaFolder, "/IMG_", safeName, "_Mask3_", ".PNG", messages);
    if (path.empty() ||
        !writePicture(path, maskPicture(painted, width, height, fillRGB), messages)) {
        return nullptr;
    }
    return pathString(path);
}

KSRef<KSString> ExportPDFStreamToImageMasked(Stream* str, int width, int height,
                                             GfxImageColorMap* colorMap, Stream* maskStr,
                                             int maskWidth, int maskHeight, bool maskInvert,
                                             const char* name, const KSString* mediaFolder,
                                             std::vector<std::string>* messages)
{
    // Needs both the image and its 1-bit mask to decode. On success three files are written: the
    // image, the mask as black with alpha, and the merged result, whose path is returned.
    XPDFPicture image;
    std::vector<uint8_t> painted;
    if (!decodeImage(str, width, height, colorMap, image) ||
        !readMask(maskStr, maskWidth, maskHeight, maskInvert, painted)) {
        return nullptr;
    }
    std::string safeName = XPDFSanitizeImageName(name, "Image");
    std::string imagePath = pictureName(mediaFolder, "/IMG_", safeName, "_", ".PNG", messages);
    const int32_t black[3] = {0, 0, 0};
    XPDFPicture mask = maskPicture(painted, maskWidth, maskHeight, black);
    // safeName is already sanitised; sanitising it again with "_Mask" appended re-applies the
    // 64-byte limit to the longer name.
    std::string maskPath =
        pictureName(mediaFolder, "/IMG_", XPDFSanitizeImageName((safeName + "_Mask").c_str(), ""),
                    "_Mask3_", ".PNG", messages);
    if (imagePath.empty() || maskPath.empty() || !writePicture(imagePath, image, messages) ||
        !writePicture(maskPath, mask, messages)) {
        return nullptr;
    }
    return combineAndSave(image, mask, safeName, mediaFolder, messages);
}

KSRef<KSString> ExportPDFStreamToImageMaskedSoft(Stream* str, int width, int height,
                                                 GfxImageColorMap* colorMap, Stream* maskStr,
                                                 int maskWidth, int maskHeight,
                                                 GfxImageColorMap* maskColorMap, const char* name,
                                                 const KSString* mediaFolder,
                                                 std::vector<std::string>* messages)
{
    // A soft mask is decoded to RGB like the image. The merge takes its first channel as alpha, so
    // a grey mask level of 128 becomes alpha 128.
    XPDFPicture image;
    XPDFPicture mask;
    if (!decodeImage(str, width, height, colorMap, image) ||
        !decodeImage(maskStr, maskWidth, maskHeight, maskColorMap, mask)) {
        return nullptr;
    }
    std::string safeName = XPDFSanitizeImageName(name, "Image");
    std::string imagePath = pictureName(mediaFolder, "/IMG_", safeName, "_", ".PNG", messages);
    std::string maskPath =
        pictureName(mediaFolder, "/IMG_", XPDFSanitizeImageName((safeName + "_SMask").c_str(), ""),
                    "_", ".PNG", messages);
    if (imagePath.empty() || maskPath.empty() || !writePicture(imagePath, image, messages) ||
        !writePicture(maskPath, mask, messages)) {
        return nullptr;
    }
    return combineAndSave(image, mask, safeName, mediaFolder, messages);
}

// Produces an RGBA picture as large as the larger of the two in each direction. Colour comes from
// the image and alpha from the mask, each scaled by nearest-neighbour sampling. Fails on empty or
// short pixel buffers, an oversized result, or a fully transparent result.
bool _CreateImageWithMaskBitmap(const XPDFPicture& image, const XPDFPicture& mask,
                                XPDFPicture& result)
{
    if (image.width <= 0 || image.height <= 0 || mask.width <= 0 || mask.height <= 0 ||
        image.pixels.size() < static_cast<size_t>(image.width) * image.height * image.channels ||
        mask.pixels.size() < static_cast<size_t>(mask.width) * mask.height * mask.channels) {
        return false;
    }
    int width = std::max(image.width, mask.width);
    int height = std::max(image.height, mask.height);
    if (!usableSize(width, height)) {
        return false;
    }
    // A tiny square image (a colour swatch) is drawn at twice its size, not stretched.
    bool tiny = image.width == image.height && image.width <= 2;
    // Example: a 2×2 image with a 10×10 mask is drawn 4×4 in the top-left corner; the rest keeps
    // colour 0 but still gets the mask's alpha.
    int drawnWidth = tiny ? std::min(width, image.width * 2) : width;
    int drawnHeight = tiny ? std::min(height, image.height * 2) : height;

    XPDFPicture out;
    out.width = width;
    out.height = height;
    out.channels = 4;
    out.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    bool anyVisible = false;
    for (int y = 0; y < height; ++y) {
        // Example: mask height 5 and output height 10 give my = 7 * 5 / 10 = 3 for row 7.
        int my = static_cast<int>(static_cast<int64_t>(y) * mask.height / height);
        for (int x = 0; x < width; ++x) {
            uint8_t* px = &out.pixels[(static_cast<size_t>(y) * width + x) * 4];
            if (x < drawnWidth && y < drawnHeight) {
                // Integer scaling picks the source pixel: with drawnWidth 4 and image width 2, x =
                // 3 maps to ix = 3 * 2 / 4 = 1. Only the first three channels are read, so an RGBA
                // image's own alpha is ignored.
                int ix = static_cast<int>(static_cast<int64_t>(x) * image.width / drawnWidth);
                int iy = static_cast<int>(static_cast<int64_t>(y) * image.height / drawnHeight);
                const uint8_t* ip =
                    &image.pixels[(static_cast<size_t>(iy) * image.width + ix) * image.channels];
                px[0] = ip[0];
                px[1] = ip[1];
                px[2] = ip[2];
            }
            int mx = static_cast<int>(static_cast<int64_t>(x) * mask.width / width);
            const uint8_t* mp =
                &mask.pixels[(static_cast<size_t>(my) * mask.width + mx) * mask.channels];
            // An RGBA mask supplies its alpha byte, and a mask with fewer channels supplies its
            // first byte.
            uint8_t alpha = mask.channels == 4 ? mp[3] : mp[0];
            px[3] = alpha;
            anyVisible = anyVisible || alpha != 0;
        }
    }
    // A picture with no visible pixel counts as failure, and result is left untouched.
    if (!anyVisible) {
        return false;
    }
    result = std::move(out);
    return true;
}
