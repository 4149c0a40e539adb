// The page scanner's graphics events: paths, pattern-painted paths, shadings and images.
//
// Paths. The core paints B/b/B*/b* as a fill followed by a stroke of the same path; the event
// reports both at once. So a plain fill is held back (with its path built and a copy of the
// state) until the next call of the core: a stroke of the same path joins it, anything else
// delivers the fill alone.
//
// Patterns. The core paints a pattern inside a path by saving the state (path included),
// clipping to the path (to its stroke for a pattern stroke), painting the pattern and
// restoring. That first clip is the pattern-painted path; the fills the core makes while
// painting the pattern (backgrounds) are not page content. Tiling-pattern cells are not
// interpreted at all, and shadings arrive whole through the shaded-fill calls.
//
// Images. The core gives the image's object reference, not its resource name: the name is
// found in the /XObject dictionaries of the resources in use (see XPDFScanner.cpp).
#include <cmath>
#include <cstdio>
#include <cstring>

#include <GfxState.h>
#include <OutputDev.h>
#include <Stream.h>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSDictionary.h"
#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSPath.h"
#include "XPDFScanner_private.h"
#include "pdfscan/XPDFImageExport.h"
#include "pdfscan/XPDFScanner.h"
#include "pdfscan/XPDFScannerDelegate.h"
#include "pdfscan/XPDFTextEvent.h"
#include "pdfscan/XPDFXObjectImage.h"

using namespace xpdfscan;

namespace
{
// Opacities under one percent count as not painted. The same threshold is applied to fill, stroke
// and form opacity for paths, shadings and images.
constexpr float kMinimumOpacity = 0.01f;
// A path is split only when its user-space bounding box is wider and taller than this. A box of 4
// by 100 is delivered whole.
constexpr float kMinimumSplitSide = 5.0f;
// XObject image names are cut to this many bytes before any form prefix is added. This is on top
// of the 255-byte cut made when the name is looked up.
constexpr size_t kMaxImageResourceName = 127;

// The KSPath of the core's current path, in user space (before the CTM).
KSRef<KSPath> pathOf(const GfxPath* gfxPath)
{
    // Always returns a path object: a null core path gives an empty path, never null.
    auto path = ksMake<KSPath>();
    if (!gfxPath) {
        return path;
    }
    for (int i = 0; i < gfxPath->getNumSubpaths(); ++i) {
        const GfxSubpath* sub = gfxPath->getSubpath(i);
        int n = sub->getNumPoints();
        // A subpath of fewer than two points is only a move and draws nothing, so it is left out.
        if (n < 2) {
            continue;
        }
        path->moveTo(static_cast<float>(sub->getX(0)), static_cast<float>(sub->getY(0)));
        int j = 1;
        while (j < n) {
            // The core flags a segment's control points, and a curve takes three points: two
            // controls and the end. With points P0, C1, C2, P3 and the flag on index 1, the loop
            // emits one curveTo and stops at j = 4. A flag with fewer than three points left falls
            // back to a line.
            if (sub->getCurve(j) && j + 2 < n) {
                path->curveTo(
                    static_cast<float>(sub->getX(j)), static_cast<float>(sub->getY(j)),
                    static_cast<float>(sub->getX(j + 1)), static_cast<float>(sub->getY(j + 1)),
                    static_cast<float>(sub->getX(j + 2)), static_cast<float>(sub->getY(j + 2)));
                j += 3;
            } else {
                path->lineTo(static_cast<float>(sub->getX(j)), static_cast<float>(sub->getY(j)));
                j += 1;
            }
        }
        if (sub->isClosed()) {
            path->close();
        }
    }
    return path;
}

bool hasSubpath(const GfxPath* path)
{
    return path && path->getNumSubpaths() > 0;
}

bool isNonMarking(GfxColorSpace* space)
{
    // A null colour space counts as marking, so paint without a fill space is not dropped by this
    // test.
    return space && space->isNonMarking();
}

// Opacity rule of plain and pattern paths: a stroke hides nothing only when it is
// transparent and the fill is absent or transparent too.
bool isInvisible(const XPDFTextEvent& event, bool stroke, bool fill)
{
    float fillOpacity = static_cast<float>(event.fillOpacity);
    float strokeOpacity = static_cast<float>(event.strokeOpacity);
    // For a fill alone only fill opacity counts, and with neither half painted the result is
    // false. A stroke at 0.005 over a fill at 0.5 is visible; the same stroke alone is not.
    if (!stroke) {
        return fill && fillOpacity < kMinimumOpacity;
    }
    return strokeOpacity < kMinimumOpacity && (!fill || fillOpacity < kMinimumOpacity);
}

KSAffineTransform ctmOf(GfxState* state)
{
    // Converts the core's six-number CTM. deliverNewImage records it as the placement of a newly
    // exported image.
    return KSAffineTransformFromDoubles(state->getCTM());
}
} // namespace

namespace xpdfscan
{
PathSnapshot snapshotOf(const GfxPath* path)
{
    PathSnapshot snapshot;
    // The pointer is kept only for comparison with a later snapshot. Counts and checksum are
    // compared as well, so changed points under the same pointer are normally noticed.
    snapshot.path = path;
    if (!path) {
        return snapshot;
    }
    snapshot.subpaths = path->getNumSubpaths();
    for (int i = 0; i < snapshot.subpaths; ++i) {
        const GfxSubpath* sub = path->getSubpath(i);
        for (int j = 0; j < sub->getNumPoints(); ++j) {
            snapshot.points += 1;
            // Each coordinate is weighted by its index, so reordered points usually change the
            // sum. A first point (10, 20) adds 10·1 + 20·7 = 150.
            snapshot.checksum += sub->getX(j) * (j + 1) + sub->getY(j) * (j + 7);
        }
    }
    return snapshot;
}
} // namespace xpdfscan

const std::vector<std::string>& XPDFScanner::messages() const
{
    return m_->messages;
}

bool XPDFScanner::inPatternPaint() const
{
    // patternStackSize is -1 outside a pattern paint, so any non-negative size means one is in
    // progress.
    return m_->patternStackSize >= 0;
}

void XPDFScanner::flushPendingFill()
{
    PendingPaint& pending = m_->pendingFill;
    if (!pending.active) {
        return;
    }
    // The slot is emptied before anything is delivered, so the held fill goes out at most once
    // even if delivery leads back into a flush.
    PendingPaint held = std::move(pending);
    pending = PendingPaint();
    // The event's form name is pointed at the copy kept with the fill, which lives through the
    // delivery. The scanner's current form name may have changed since the fill was held.
    held.event.formName = held.formName.c_str();
    // Fill opacity is judged only here. When a stroke joins the fill instead,
    // xpdf_callBack_didScanPath judges both halves together, so a transparent fill under a visible
    // stroke is still reported.
    if (isInvisible(held.event, false, true)) {
        return;
    }
    // Uses the path built when the fill was painted, as the core's own path may no longer exist.
    deliverPath(held.event, held.path.get(), false, true, held.eoFill);
}

void XPDFScanner::deliverPath(const XPDFTextEvent& event, KSPath* path, bool stroke, bool fill,
                              bool eoFill)
{
    if (!delegate_ || !path) {
        return;
    }
    // The winding rule is set on the path itself, so both the subpath split and the delegate see
    // it.
    path->setFillMode(eoFill ? KSPathFillEvenOdd : KSPathFillNormal);
    KSRect box = path->boundingBox();
    bool split = false;
    // A fill alone is split when it is even-odd or its subpaths are not of mixed orientation. A
    // stroke alone is always split, and a combined fill and stroke never is. A 100 by 50 nonzero
    // fill with one clockwise and one anticlockwise subpath stays whole.
    if (box.size.width > kMinimumSplitSide && box.size.height > kMinimumSplitSide) {
        if (fill && !stroke) {
            split = eoFill || path->orientation() != KSPathOrientationMixed;
        } else if (stroke && !fill) {
            split = true;
        }
    }
    if (split) {
        // The split is told whether the path is filled. A result of one piece, or none, falls
        // through to delivering the original path.
        KSArray* pieces = path->subpathsAxisAligned(fill);
        if (pieces && pieces->count() > 1) {
            // Each piece becomes its own didScanPath call with the same event and flags.
            for (int32_t i = 0; i < pieces->count(); ++i) {
                auto* piece = static_cast<KSPath*>(pieces->objectAtIndex(i));
                delegate_->didScanPath(this, &event, piece, stroke, fill, eoFill);
            }
            return;
        }
    }
    delegate_->didScanPath(this, &event, path, stroke, fill, eoFill);
}

void XPDFScanner::xpdf_callBack_didScanPath(GfxState* state, bool stroke, bool fill, bool eoFill)
{
    XPDFTextEvent event;
    fillEvent(state, &event);
    // All filters run before the path is converted, so dropped paint costs no conversion.
    if (isNonMarking(state->getFillColorSpace()) || event.formOpacity < kMinimumOpacity ||
        isInvisible(event, stroke, fill) || !hasSubpath(state->getPath())) {
        return;
    }
    if (!delegate_) {
        return;
    }
    // For B/b the path comes from the stroke's state, which stroke() has already matched against
    // the held fill.
    KSRef<KSPath> path = pathOf(state->getPath());
    deliverPath(event, path.get(), stroke, fill, eoFill);
}

void XPDFScanner::xpdf_callBack_didScanPathPattern(GfxState* state, bool stroke, bool fill,
                                                   bool eoFill)
{
    // Pattern-painted paths skip the non-marking and form-opacity tests of plain paths. Only
    // skipGraphics_, the opacity rule and an empty path drop them.
    if (skipGraphics_) {
        return;
    }
    XPDFTextEvent event;
    fillEvent(state, &event);
    if (isInvisible(event, stroke, fill) || !hasSubpath(state->getPath()) || !delegate_) {
        return;
    }
    KSRef<KSPath> path = pathOf(state->getPath());
    // Unlike plain paths, these are delivered whole and never split.
    delegate_->didScanPathPattern(this, &event, path.get(), stroke, fill, eoFill);
}

void XPDFScanner::xpdf_callBack_didScanShadingFill(GfxState* state, GfxShading* shading)
{
    // Only the state's own fill opacity is tested here; form opacity is not.
    if (skipGraphics_ || state->getFillOpacity() < kMinimumOpacity || !delegate_) {
        return;
    }
    XPDFTextEvent event;
    fillEvent(state, &event);
    delegate_->didScanShadingFill(this, &event, shading);
}

// --- Painting calls of the core ---

void XPDFScanner::fill(GfxState* state)
{
    // Only one fill can wait, so any fill already held goes out before this one is considered.
    flushPendingFill();
    // Fills made while a pattern or soft mask is painted, or after cancellation, are neither held
    // nor reported.
    if (inPatternPaint() || m_->softMaskDepth > 0 || isCancelled()) {
        return;
    }
    // Filters that depend on the state are applied now; the stroke that may follow can only
    // add to what is painted.
    if (isNonMarking(state->getFillColorSpace()) || m_->current.formOpacity < kMinimumOpacity ||
        !hasSubpath(state->getPath())) {
        return;
    }
    // Everything the later delivery needs is taken now: the snapshot for stroke() to compare, the
    // converted path, and an event built from a copy of the state that includes its path.
    PendingPaint& pending = m_->pendingFill;
    pending.active = true;
    pending.snapshot = snapshotOf(state->getPath());
    pending.path = pathOf(state->getPath());
    pending.eoFill = false;
    pending.stateCopy.reset(state->copy(true));
    fillEvent(pending.stateCopy.get(), &pending.event);
    // Kept so that flushPendingFill can point the event at a name that outlives later form
    // changes.
    pending.formName = m_->current.formName;
}

void XPDFScanner::eoFill(GfxState* state)
{
    fill(state);
    // Marked even-odd only when fill() actually held something. A filtered fill leaves the slot
    // inactive with eoFill false.
    m_->pendingFill.eoFill = m_->pendingFill.active;
}

void XPDFScanner::stroke(GfxState* state)
{
    // A stroke that will not be reported still delivers any held fill, so the fill is not lost.
    if (inPatternPaint() || m_->softMaskDepth > 0 || isCancelled()) {
        flushPendingFill();
        return;
    }
    PendingPaint& pending = m_->pendingFill;
    // A match needs the same core path object and equal subpath count, point count and checksum. A
    // stroke after a new path has been built fails it.
    if (pending.active && pending.snapshot == snapshotOf(state->getPath())) {
        // The stroke half of B/b: one event for both.
        bool eo = pending.eoFill;
        // The held fill is discarded unreported. The combined event is built from the stroke's
        // live state, so its colours and opacities are the current ones.
        pending = PendingPaint();
        xpdf_callBack_didScanPath(state, true, true, eo);
        return;
    }
    flushPendingFill();
    // With nothing to join, the held fill is delivered alone first, then the stroke on its own.
    xpdf_callBack_didScanPath(state, true, false, false);
}

void XPDFScanner::clip(GfxState* state)
{
    flushPendingFill();
    // Only the first clip of a pattern paint is the pattern-painted path. While patternClipSeen
    // stays set, later clips from the pattern's own content are ignored.
    if (inPatternPaint() && !m_->patternClipSeen) {
        m_->patternClipSeen = true;
        // A plain clip reports the path as a nonzero fill.
        xpdf_callBack_didScanPathPattern(state, false, true, false);
    }
}

void XPDFScanner::eoClip(GfxState* state)
{
    flushPendingFill();
    if (inPatternPaint() && !m_->patternClipSeen) {
        m_->patternClipSeen = true;
        // An even-odd clip reports the path as an even-odd fill.
        xpdf_callBack_didScanPathPattern(state, false, true, true);
    }
}

void XPDFScanner::clipToStrokePath(GfxState* state)
{
    flushPendingFill();
    if (inPatternPaint() && !m_->patternClipSeen) {
        m_->patternClipSeen = true;
        // A stroke clip comes from a pattern stroke, so the path is reported as stroked and not
        // filled.
        xpdf_callBack_didScanPathPattern(state, true, false, false);
    }
}

void XPDFScanner::updateFillColorSpace(GfxState*)
{
    // Colour and colour-space updates only deliver a held fill. A stroke after such a change finds
    // the slot empty and is reported on its own.
    flushPendingFill();
}

void XPDFScanner::updateStrokeColorSpace(GfxState*)
{
    flushPendingFill();
}

void XPDFScanner::updateFillColor(GfxState*)
{
    flushPendingFill();
}

void XPDFScanner::updateStrokeColor(GfxState*)
{
    flushPendingFill();
}

void XPDFScanner::updateFillOpacity(GfxState*)
{
    // The fill's opacity is still judged by the event taken from its state copy, not by the new
    // value.
    flushPendingFill();
}

void XPDFScanner::updateStrokeOpacity(GfxState*)
{
    flushPendingFill();
}

void XPDFScanner::beginMarkedContent(const char*, Dict*)
{
    // A fill painted before a marked-content boundary is delivered before the boundary is passed.
    flushPendingFill();
}

void XPDFScanner::endMarkedContent(GfxState*)
{
    flushPendingFill();
}

// Returning true tells the core the fill is handled, so it does not draw the cells itself.
bool XPDFScanner::tilingPatternFill(GfxState*, Gfx*, Catalog*, GfxTilingPattern*, const double*,
                                    int, int, int, int, double, double)
{
    flushPendingFill();
    // The pattern cells are not interpreted: their content is decoration, not page text.
    return true;
}

namespace
{
// Returns true even when cancelled, so the core treats the shading as handled whether or not
// anything was reported.
template <class Shading> bool shadedFill(XPDFScanner* scanner, GfxState* state, Shading* shading)
{
    if (!scanner->isCancelled()) {
        scanner->xpdf_callBack_didScanShadingFill(state, shading);
    }
    return true;
}
} // namespace

bool XPDFScanner::functionShadedFill(GfxState* state, GfxFunctionShading* shading)
{
    flushPendingFill();
    // Inside a soft mask the shading is not reported, and returning true still marks it handled
    // for the core.
    return m_->softMaskDepth > 0 || shadedFill(this, state, shading);
}

bool XPDFScanner::axialShadedFill(GfxState* state, GfxAxialShading* shading, double, double)
{
    flushPendingFill();
    return m_->softMaskDepth > 0 || shadedFill(this, state, shading);
}

bool XPDFScanner::radialShadedFill(GfxState* state, GfxRadialShading* shading, double, double)
{
    flushPendingFill();
    return m_->softMaskDepth > 0 || shadedFill(this, state, shading);
}

bool XPDFScanner::gouraudTriangleShadedFill(GfxState* state, GfxGouraudTriangleShading* shading)
{
    flushPendingFill();
    return m_->softMaskDepth > 0 || shadedFill(this, state, shading);
}

bool XPDFScanner::patchMeshShadedFill(GfxState* state, GfxPatchMeshShading* shading)
{
    flushPendingFill();
    return m_->softMaskDepth > 0 || shadedFill(this, state, shading);
}

// --- Images ---

std::string XPDFScanner::imageName(Object* ref, bool inlineImg) const
{
    std::string name;
    // Every inline image gets the same base name, since it has no resource entry to look up.
    if (inlineImg) {
        name = "Inline";
    } else if (ref && ref->isRef()) {
        name = nameOfXObject(m_->current.resources.get(), ref->getRef());
        if (name.size() > kMaxImageResourceName) {
            name.resize(kMaxImageResourceName);
        }
    }
    // Inside a form the name is prefixed with the depth and form name. At depth 2 in form "Fm1",
    // "Im0" becomes "Depth2_Fm1_Im0"; on the page itself it stays "Im0".
    if (m_->current.formDepth >= 1) {
        char depth[32];
        std::snprintf(depth, sizeof depth, "Depth%d_", m_->current.formDepth);
        name = depth + m_->current.formName + "_" + name;
    }
    return name;
}

bool XPDFScanner::deliverKnownImage(GfxState* state, const std::string& name)
{
    // xObjects_ holds exported images by name, so a repeated image reuses its file without
    // decoding the stream again.
    auto* known = static_cast<XPDFXObjectImage*>(xObjects_->objectForKey(name.c_str()));
    if (!known) {
        return false;
    }
    // A known image counts as handled even with no delegate, so callers skip the export.
    if (delegate_) {
        XPDFTextEvent event;
        fillEvent(state, &event);
        // The stored object keeps the transform it was created with, while the event carries the
        // current state.
        delegate_->didScanImage(this, &event, known);
    }
    return true;
}

void XPDFScanner::deliverNewImage(GfxState* state, const std::string& name, const KSString* path)
{
    // When the export produced no file, nothing is stored, so the next image of the same name is
    // exported again.
    if (!path || !fileExists(path)) {
        return;
    }
    // The image records its name, the current CTM and the file path. It is stored before delivery
    // so later uses of the name find it.
    KSRef<XPDFXObjectImage> image =
        KSRef<XPDFXObjectImage>::adopt(new XPDFXObjectImage(name.c_str(), ctmOf(state), path));
    xObjects_->setObject(image.get(), name.c_str());
    if (delegate_) {
        XPDFTextEvent event;
        fillEvent(state, &event);
        delegate_->didScanImage(this, &event, image.get());
    }
}

void XPDFScanner::xpdf_callBack_didScanImage(GfxState* state, Stream* str, int width, int height,
                                             GfxImageColorMap* colorMap, const int*,
                                             const char* name)
{
    // Form opacity gates images here as well as in drawImage.
    if (skipGraphics_ || m_->current.formOpacity < kMinimumOpacity) {
        return;
    }
    if (deliverKnownImage(state, name)) {
        return;
    }
    // The picture is written into mediaFolder_, and the export's messages go into the shared list.
    KSRef<KSString> path = ExportPDFStreamToImage(str, width, height, colorMap, name,
                                                  mediaFolder_.get(), &m_->messages);
    deliverNewImage(state, name, path.get());
}

void XPDFScanner::xpdf_callBack_didScanImageMask(GfxState* state, Stream* str, int width,
                                                 int height, bool invert, const char* name)
{
    if (skipGraphics_ || isNonMarking(state->getFillColorSpace())) {
        return;
    }
    if (deliverKnownImage(state, name)) {
        return;
    }
    // A stencil mask paints in the fill colour, so that colour is read as RGB from an event and
    // passed to the export.
    XPDFTextEvent probe;
    fillEvent(state, &probe);
    int32_t rgb[3];
    probe.fillRGB(rgb);
    KSRef<KSString> path = ExportPDFStreamToImageMask(str, width, height, invert, name,
                                                      mediaFolder_.get(), rgb, &m_->messages);
    deliverNewImage(state, name, path.get());
}

void XPDFScanner::xpdf_callBack_didScanImageMasked(GfxState* state, Stream* str, int width,
                                                   int height, GfxImageColorMap* colorMap,
                                                   Stream* maskStr, int maskWidth, int maskHeight,
                                                   bool maskInvert, const char* name)
{
    // Masked images have no non-marking or form-opacity test, only skipGraphics_.
    if (skipGraphics_) {
        return;
    }
    if (deliverKnownImage(state, name)) {
        return;
    }
    KSRef<KSString> path =
        ExportPDFStreamToImageMasked(str, width, height, colorMap, maskStr, maskWidth, maskHeight,
                                     maskInvert, name, mediaFolder_.get(), &m_->messages);
    deliverNewImage(state, name, path.get());
}

void XPDFScanner::xpdf_callBack_didScanImageMaskedSoft(GfxState* state, Stream* str, int width,
                                                       int height, GfxImageColorMap* colorMap,
                                                       Stream* maskStr, int maskWidth,
                                                       int maskHeight,
                                                       GfxImageColorMap* maskColorMap,
                                                       const GfxColor*, const char* name)
{
    if (skipGraphics_) {
        return;
    }
    if (deliverKnownImage(state, name)) {
        return;
    }
    KSRef<KSString> path = ExportPDFStreamToImageMaskedSoft(
        str, width, height, colorMap, maskStr, maskWidth, maskHeight, maskColorMap, name,
        mediaFolder_.get(), &m_->messages);
    deliverNewImage(state, name, path.get());
}

void XPDFScanner::drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                                bool invert, bool interpolate, bool inlineImg)
{
    // A held fill is delivered before any image, so events keep painting order.
    flushPendingFill();
    bool decoded = false;
    if (!isCancelled() && m_->softMaskDepth == 0 && !skipGraphics_) {
        std::string name = imageName(ref, inlineImg);
        // The store is looked up before the callback, which adds the name when an export succeeds.
        // decoded is set whenever an image not yet stored is about to be handed over for export.
        if (!xObjects_->objectForKey(name.c_str())) {
            decoded = true;
        }
        xpdf_callBack_didScanImageMask(state, str, width, height, invert, name.c_str());
    }
    // The base call runs only for inline images whose stream was not handed over: already stored,
    // cancelled, inside a soft mask or with graphics skipped.
    if (inlineImg && !decoded) {
        // Inline image data sits in the content stream and must be read past.
        OutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate, inlineImg);
    }
}

void XPDFScanner::drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                            GfxImageColorMap* colorMap, bool interpolate, const int* maskColors,
                            bool inlineImg)
{
    flushPendingFill();
    bool decoded = false;
    // Images under a near-transparent form are dropped before a name is even built.
    if (!isCancelled() && m_->softMaskDepth == 0 && !skipGraphics_ &&
        m_->current.formOpacity >= kMinimumOpacity) {
        std::string name = imageName(ref, inlineImg);
        if (!xObjects_->objectForKey(name.c_str())) {
            decoded = true;
        }
        xpdf_callBack_didScanImage(state, str, width, height, colorMap, maskColors, name.c_str());
    }
    if (inlineImg && !decoded) {
        OutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors,
                             inlineImg);
    }
}

void XPDFScanner::drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                  GfxImageColorMap* colorMap, bool, Stream* maskStr, int maskWidth,
                                  int maskHeight, bool maskInvert, bool)
{
    flushPendingFill();
    if (isCancelled() || m_->softMaskDepth > 0 || skipGraphics_) {
        return;
    }
    // Always named as a resource image, never as an inline one.
    std::string name = imageName(ref, false);
    xpdf_callBack_didScanImageMasked(state, str, width, height, colorMap, maskStr, maskWidth,
                                     maskHeight, maskInvert, name.c_str());
}

void XPDFScanner::drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width,
                                      int height, GfxImageColorMap* colorMap, bool, Stream* maskStr,
                                      int maskWidth, int maskHeight, GfxImageColorMap* maskColorMap,
                                      bool)
{
    flushPendingFill();
    if (isCancelled() || m_->softMaskDepth > 0 || skipGraphics_) {
        return;
    }
    std::string name = imageName(ref, false);
    // The matte colour argument is passed as null.
    xpdf_callBack_didScanImageMaskedSoft(state, str, width, height, colorMap, maskStr, maskWidth,
                                         maskHeight, maskColorMap, nullptr, name.c_str());
}
