// Decoding the images of a page into picture files in the scanner's media folder.
//
// Files are named "IMG_<name>_<16 random characters>.PNG" (and variants for masks); the
// name part is reduced to [A-Za-z0-9_-] and 64 bytes, since image names come from the PDF.
// Files are created exclusively and never through a symbolic link. Images are read through
// the PDF core's image stream one row at a time; an image of more than kMaxImagePixels
// samples is not decoded (a small compressed stream can expand to gigabytes).
//
// Every export returns the path of the file written (the caller owns it) or null. Failures
// that a user should hear about ("Failed to save image!\n" + path, "The path is invalid or
// too long!\n" + path) are appended to `messages` when it is given; nothing is shown here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"

class GfxImageColorMap;
class Stream;

constexpr int64_t kMaxImagePixels = int64_t(1) << 24;

// A decoded picture: `channels` bytes per pixel (3 RGB or 4 RGBA), rows top to bottom.
struct XPDFPicture
{
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<uint8_t> pixels;
};

// The name as it may appear in a file name: bytes outside [A-Za-z0-9_-] become '_', at most
// 64 bytes; `fallback` when the name is empty.
std::string XPDFSanitizeImageName(const char* name, const char* fallback);

// An image through its colour map, as 24-bit RGB PNG "/IMG_%s_%s.PNG". Rows the stream
// cannot supply are black; colour-key masking is not applied.
KSRef<KSString> ExportPDFStreamToImage(Stream* str, int width, int height,
                                       GfxImageColorMap* colorMap, const char* name,
                                       const KSString* mediaFolder,
                                       std::vector<std::string>* messages = nullptr);

// A stencil mask painted in `fillRGB` (16.16 fixed point components): a DCT-encoded mask is
// copied undecoded to "/IMG_%s_Mask1_%s.JPEG"; any other is written as a 32-bit PNG with
// alpha, "/IMG_%s_Mask3_%s.PNG" (painted samples opaque, the rest transparent). Samples of
// value 0 are painted unless `invert`.
KSRef<KSString> ExportPDFStreamToImageMask(Stream* str, int width, int height, bool invert,
                                           const char* name, const KSString* mediaFolder,
                                           const int32_t fillRGB[3],
                                           std::vector<std::string>* messages = nullptr);

// An image and its explicit mask: the image is exported under `name`, the mask under
// "<name>_Mask"; both are combined into "/IMG_%s_Masked_%s.PNG". Null when any part fails
// or the combination is entirely transparent.
KSRef<KSString> ExportPDFStreamToImageMasked(Stream* str, int width, int height,
                                             GfxImageColorMap* colorMap, Stream* maskStr,
                                             int maskWidth, int maskHeight, bool maskInvert,
                                             const char* name, const KSString* mediaFolder,
                                             std::vector<std::string>* messages = nullptr);

// The same with a soft mask, exported as an image under "<name>_SMask" through its own
// colour map; its grey level is the result's opacity.
KSRef<KSString> ExportPDFStreamToImageMaskedSoft(Stream* str, int width, int height,
                                                 GfxImageColorMap* colorMap, Stream* maskStr,
                                                 int maskWidth, int maskHeight,
                                                 GfxImageColorMap* maskColorMap, const char* name,
                                                 const KSString* mediaFolder,
                                                 std::vector<std::string>* messages = nullptr);

// Combines an image (RGB) with a mask picture (RGBA: its alpha is the opacity; RGB: its red
// channel, the grey level of a soft mask, is) into an RGBA picture of the larger width and
// height of the two; both are scaled to it by nearest neighbour, except that a square image
// of at most 2 x 2 samples is drawn at twice its size. False (and no result) when every
// pixel of the result is transparent or the sizes are unusable.
bool _CreateImageWithMaskBitmap(const XPDFPicture& image, const XPDFPicture& mask,
                                XPDFPicture& result);
