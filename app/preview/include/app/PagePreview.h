// PagePreview: a small picture of one page of a PDF file for the option panel, drawn with
// MuPDF.
//
// The picture is drawn at the size of the panel, never larger, so a page with a huge page
// box costs no more than a small one; the drawing stops once a time limit has passed; and
// each call makes and frees its own MuPDF context, so calls may run on any thread, several
// at once, and should run off the user-interface thread. MuPDF itself prints nothing: its
// error and warning callbacks are silenced, and the only output is one line on standard
// error when the document cannot be opened or the page is missing. The password is used
// for this call only, never kept, written or logged.
//
//   PreviewRequest request;
//   request.path = "/home/ann/report.pdf";
//   request.maxWidth = 240;
//   request.maxHeight = 320;
//   PreviewImage image;
//   if (PagePreview::render(request, image) == PreviewStatus::Rendered) {
//       QImage shown(image.pixels.data(), image.width, image.height, image.width * 4,
//                    QImage::Format_RGBA8888);
//   }
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PreviewRequest
{
    // The PDF file (UTF-8).
    std::string path;
    // The page to draw, from 1.
    int32_t pageNumber = 1;
    // The box the picture must fit in, in pixels; both must be at least 1. The page keeps
    // its proportions, so one side may come out shorter.
    int32_t maxWidth = 0;
    int32_t maxHeight = 0;
    // The largest scale in percent, 100 giving one pixel per point; 0 lets the page fill
    // the box, however small the page.
    int32_t zoomPercent = 0;
    // The password for an encrypted document (UTF-8): tried as it is and, for older
    // encryption, in its Latin-1 form.
    std::string password;
    // Milliseconds the drawing may take before it is stopped; 0 for no limit.
    int32_t timeLimitMilliseconds = 5000;
};

struct PreviewImage
{
    int32_t width = 0;
    int32_t height = 0;
    // Rows top to bottom, width * 4 bytes each: red, green, blue, alpha, 8 bits a sample.
    // The page is drawn over opaque white, so alpha is 255 everywhere.
    std::vector<uint8_t> pixels;
};

enum class PreviewStatus
{
    Rendered,
    // The file is missing or is no document MuPDF can open.
    CannotOpen,
    // The document needs a password and the one given does not open it.
    WrongPassword,
    // The document has no such page (or its pages cannot be counted).
    NoSuchPage,
    // The drawing took longer than the time limit and was stopped.
    TimedOut,
    // Anything else: a bad request (an empty box), a page without area, no memory, a page
    // that cannot be drawn.
    Failed,
};

class PagePreview
{
public:
    // Draws the requested page into `image`. On Rendered the image holds the picture;
    // otherwise it is left empty (width and height 0, no pixels).
    static PreviewStatus render(const PreviewRequest& request, PreviewImage& image);
};
