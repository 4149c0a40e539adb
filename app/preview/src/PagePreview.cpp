/*
 * Draws one PDF page into an RGBA buffer by a fixed sequence in render: check the request, create
 * a private MuPDF context, open and unlock the document, load and measure the page, pick a scale,
 * draw onto a white pixel map under a watchdog, then copy the rows out. Each MuPDF call that can
 * throw sits in its own small wrapper that turns a longjmp into a return value. RenderState owns
 * every MuPDF handle of the call and drops them on any return. The watchdog thread and the drawing
 * share only the cookie's abort flag.
 */
#include "app/PagePreview.h"

#include "KSFoundation/KSUnicode.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include <mupdf/fitz.h>

// MuPDF reports failures with setjmp/longjmp (fz_try / fz_catch). A jump must never cross a
// C++ object with a destructor, so every fz_try below lives in a small function with plain
// locals only, and the C++ side (watchdog, buffers) stays outside them.
namespace
{
// Installed as both the error and the warning callback, so MuPDF's messages are dropped instead of
// printed.
void ignoreMessage(void*, const char*) {}

bool registerHandlers(fz_context* ctx)
{
    // Locals written inside fz_try are volatile so their value can be relied on after fz_catch is
    // reached through longjmp.
    volatile int failed = 0;
    fz_try(ctx)
    {
        fz_register_document_handlers(ctx);
    }
    fz_catch(ctx)
    {
        failed = 1;
    }
    return !failed;
}

fz_document* openDocument(fz_context* ctx, const char* path)
{
    fz_document* volatile document = nullptr;
    fz_try(ctx)
    {
        document = fz_open_document(ctx, path);
    }
    fz_catch(ctx)
    {
        return nullptr;
    }
    return document;
}

bool needsPassword(fz_context* ctx, fz_document* document)
{
    volatile int needs = 0;
    fz_try(ctx)
    {
        needs = fz_needs_password(ctx, document);
    }
    fz_catch(ctx)
    {
        // A failed check counts as needing a password, so the caller tries to authenticate and
        // reports WrongPassword if that fails too.
        return true;
    }
    return needs != 0;
}

bool authenticate(fz_context* ctx, fz_document* document, const char* password)
{
    volatile int granted = 0;
    fz_try(ctx)
    {
        granted = fz_authenticate_password(ctx, document, password);
    }
    fz_catch(ctx)
    {
        return false;
    }
    return granted != 0;
}

// -1 when the pages cannot be counted.
int countPages(fz_context* ctx, fz_document* document)
{
    volatile int count = 0;
    fz_try(ctx)
    {
        count = fz_count_pages(ctx, document);
    }
    fz_catch(ctx)
    {
        return -1;
    }
    return count;
}

fz_page* loadPage(fz_context* ctx, fz_document* document, int index)
{
    fz_page* volatile page = nullptr;
    fz_try(ctx)
    {
        page = fz_load_page(ctx, document, index);
    }
    fz_catch(ctx)
    {
        return nullptr;
    }
    return page;
}

bool boundPage(fz_context* ctx, fz_page* page, fz_rect* bounds)
{
    volatile int failed = 0;
    fz_try(ctx)
    {
        *bounds = fz_bound_page(ctx, page);
    }
    fz_catch(ctx)
    {
        failed = 1;
    }
    return !failed;
}

// A white pixel map covering `box`, with a draw device on it; both null on failure.
bool newCanvas(fz_context* ctx, fz_irect box, fz_pixmap** pixmap, fz_device** device)
{
    *pixmap = nullptr;
    *device = nullptr;
    volatile int failed = 0;
    fz_try(ctx)
    {
        *pixmap = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), box, nullptr, 1);
        // Every sample, alpha included, is set to 255, so the page is drawn over opaque white.
        fz_clear_pixmap_with_value(ctx, *pixmap, 255);
        *device = fz_new_draw_device(ctx, fz_identity, *pixmap);
    }
    fz_catch(ctx)
    {
        failed = 1;
    }
    // Only the pixel map needs dropping here: the device is created last, so when anything throws
    // it was never stored and is still null.
    if (failed) {
        fz_drop_pixmap(ctx, *pixmap);
        *pixmap = nullptr;
    }
    return !failed;
}

// Contents first, then the annotations and form fields, as a viewer shows them.
bool drawPage(fz_context* ctx, fz_page* page, fz_device* device, fz_matrix transform,
              fz_cookie* cookie)
{
    volatile int failed = 0;
    fz_try(ctx)
    {
        fz_run_page(ctx, page, device, transform, cookie);
        fz_close_device(ctx, device);
    }
    fz_catch(ctx)
    {
        failed = 1;
    }
    return !failed;
}

// Sets the cookie's abort flag once the time limit has passed, unless the drawing ended
// first. MuPDF polls the flag while it interprets the page.
class Watchdog
{
public:
    Watchdog(fz_cookie* cookie, int32_t milliseconds)
    {
        // A limit of zero or less starts no thread, so the destructor finds nothing joinable and
        // the drawing runs without a limit.
        if (milliseconds <= 0) {
            return;
        }
        thread_ = std::thread([this, cookie, milliseconds] {
            std::unique_lock<std::mutex> lock(mutex_);
            // With the predicate, wait_for returns false only when the time ran out with done_
            // still false; an early finish or a spurious wakeup leaves abort untouched.
            if (!finished_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                    [this] { return done_; })) {
                cookie->abort = 1;
            }
        });
    }
    // Sets done_ under the lock, wakes the thread and joins it, so once the Watchdog is gone the
    // thread can no longer write the cookie and render may read abort without a race.
    ~Watchdog()
    {
        if (!thread_.joinable()) {
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        finished_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread thread_;
};

// Everything one render holds, freed in reverse order whatever way it ends.
struct RenderState
{
    fz_context* ctx = nullptr;
    fz_document* document = nullptr;
    fz_page* page = nullptr;
    fz_pixmap* pixmap = nullptr;
    fz_device* device = nullptr;

    // The device is dropped before the pixel map it draws into, and the context last because every
    // other drop takes it; a null ctx means nothing was created.
    ~RenderState()
    {
        if (!ctx) {
            return;
        }
        fz_drop_device(ctx, device);
        fz_drop_pixmap(ctx, pixmap);
        fz_drop_page(ctx, page);
        fz_drop_document(ctx, document);
        fz_drop_context(ctx);
    }
};

// The pixel box of the page drawn with `transform`, cut to the requested box: rounding may
// add a pixel that the box has no room for.
fz_irect pixelBox(fz_rect bounds, fz_matrix transform, int32_t maxWidth, int32_t maxHeight)
{
    // For a Letter page, 612 × 792 points at scale 200 / 612 transform to 200 × 258.8, which
    // rounds to 200 × 259; the clamps then keep each side between 1 and the requested maximum.
    fz_irect box = fz_round_rect(fz_transform_rect(bounds, transform));
    box.x1 = std::max(box.x0 + 1, std::min(box.x1, box.x0 + maxWidth));
    box.y1 = std::max(box.y0 + 1, std::min(box.y1, box.y0 + maxHeight));
    return box;
}

// The scale that fits a page of `width` × `height` points into the request's box.
float fittingScale(const PreviewRequest& request, float width, float height)
{
    // The smaller ratio wins: a 200 × 100 page in a 400 × 400 box gets min(2, 4) = 2, and
    // zoomPercent 50 would cap that at 0.5.
    float scale = std::min(static_cast<float>(request.maxWidth) / width,
                           static_cast<float>(request.maxHeight) / height);
    if (request.zoomPercent > 0) {
        scale = std::min(scale, static_cast<float>(request.zoomPercent) / 100.0f);
    }
    return scale;
}
} // namespace

PreviewStatus PagePreview::render(const PreviewRequest& request, PreviewImage& image)
{
    image = PreviewImage();
    // The page number decides the status first, so page 0 gives NoSuchPage even when the box is
    // empty too.
    if (request.maxWidth < 1 || request.maxHeight < 1 || request.pageNumber < 1) {
        return request.pageNumber < 1 ? PreviewStatus::NoSuchPage : PreviewStatus::Failed;
    }

    RenderState state;
    // Each call creates its own context, and RenderState drops it on every return below, so no
    // MuPDF state is carried from one call to the next.
    state.ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!state.ctx) {
        std::fputs("cannot create mupdf context\n", stderr);
        return PreviewStatus::Failed;
    }
    fz_context* ctx = state.ctx;
    fz_set_error_callback(ctx, ignoreMessage, nullptr);
    fz_set_warning_callback(ctx, ignoreMessage, nullptr);
    if (!registerHandlers(ctx)) {
        std::fputs("cannot register document\n", stderr);
        return PreviewStatus::Failed;
    }

    // '\' is an ordinary character in file names here, so the path goes in unchanged.
    state.document = openDocument(ctx, request.path.c_str());
    if (!state.document) {
        std::fputs("cannot open document\n", stderr);
        return PreviewStatus::CannotOpen;
    }
    // The password is tried first as given; only if that fails is it converted to Latin-1 and
    // tried again. When utf8ToLatin1 yields no value, granted stays false and the result is
    // WrongPassword.
    if (needsPassword(ctx, state.document)) {
        bool granted = authenticate(ctx, state.document, request.password.c_str());
        if (!granted) {
            std::optional<std::string> latin1 = utf8ToLatin1(request.password);
            granted = latin1 && authenticate(ctx, state.document, latin1->c_str());
        }
        if (!granted) {
            return PreviewStatus::WrongPassword;
        }
    }

    int pageCount = countPages(ctx, state.document);
    if (pageCount < 0) {
        std::fprintf(stderr, "Error, pdf count wrong, %s\n", request.path.c_str());
        return PreviewStatus::NoSuchPage;
    }
    // A page number above the count skips loading and leaves page null, so it reaches the same
    // NoSuchPage return as a page MuPDF fails to load.
    if (request.pageNumber <= pageCount) {
        state.page = loadPage(ctx, state.document, request.pageNumber - 1);
    }
    if (!state.page) {
        std::fprintf(stderr, "Error, pdf page (%d) is null\n", request.pageNumber);
        return PreviewStatus::NoSuchPage;
    }

    fz_rect bounds;
    if (!boundPage(ctx, state.page, &bounds)) {
        return PreviewStatus::Failed;
    }
    const float width = bounds.x1 - bounds.x0;
    const float height = bounds.y1 - bounds.y0;
    // The comparisons are negated so that NaN sizes, for which every comparison is false, are
    // rejected along with zero, negative and infinite ones.
    if (!(width > 0.0f) || !(height > 0.0f) || !std::isfinite(width) || !std::isfinite(height)) {
        return PreviewStatus::Failed;
    }
    const float scale = fittingScale(request, width, height);
    const fz_matrix transform = fz_scale(scale, scale);
    const fz_irect box = pixelBox(bounds, transform, request.maxWidth, request.maxHeight);
    if (!newCanvas(ctx, box, &state.pixmap, &state.device)) {
        return PreviewStatus::Failed;
    }

    fz_cookie cookie;
    std::memset(&cookie, 0, sizeof cookie);
    bool drawn;
    {
        // The inner scope destroys the watchdog, joining its thread, before abort is read below.
        Watchdog watchdog(&cookie, request.timeLimitMilliseconds);
        drawn = drawPage(ctx, state.page, state.device, transform, &cookie);
    }
    // Abort is checked before drawn, so a stopped drawing reports TimedOut whatever drawPage
    // returned.
    if (cookie.abort) {
        return PreviewStatus::TimedOut;
    }
    if (!drawn) {
        return PreviewStatus::Failed;
    }

    const int32_t pixelWidth = fz_pixmap_width(ctx, state.pixmap);
    const int32_t pixelHeight = fz_pixmap_height(ctx, state.pixmap);
    // Rows are copied one at a time using the stride MuPDF reports rather than assuming it equals
    // width × 4; the map is RGB with alpha, so each pixel is four bytes.
    const int stride = fz_pixmap_stride(ctx, state.pixmap);
    const unsigned char* samples = fz_pixmap_samples(ctx, state.pixmap);
    const size_t rowBytes = static_cast<size_t>(pixelWidth) * 4;
    image.pixels.resize(rowBytes * static_cast<size_t>(pixelHeight));
    for (int32_t y = 0; y < pixelHeight; ++y) {
        std::memcpy(image.pixels.data() + rowBytes * static_cast<size_t>(y),
                    samples + static_cast<ptrdiff_t>(stride) * y, rowBytes);
    }
    // Width and height are set only here, so every earlier return leaves the image as it was
    // emptied at the start.
    image.width = pixelWidth;
    image.height = pixelHeight;
    return PreviewStatus::Rendered;
}
