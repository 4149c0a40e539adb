/*
 * Forwards each scan event to the target delegate, counting text events and stopping the page's
 * watch once the glyph count or the page's run count passes its bound. Once the watch holds any
 * reason, later text events are dropped without being forwarded; image, path, pattern and shading
 * events are always passed through uncounted.
 */
#include "KSLimitedPageDelegate.h"

#include "KSFoundation/KSArray.h"
#include "analysis/KSExcelPage.h"

KSLimitedPageDelegate::KSLimitedPageDelegate(XPDFScannerDelegate* target, KSExcelPage* page,
                                             KSPageWatchdog::Watch* watch, int64_t maxGlyphs,
                                             int64_t maxRuns)
    : target_(target), page_(page), watch_(watch), maxGlyphs_(maxGlyphs), maxRuns_(maxRuns)
{}

void KSLimitedPageDelegate::didScanText(XPDFScanner* scanner, const XPDFTextEvent* event,
                                        KSString* text, float dx, float dy)
{
    if (watch_->reason() != KSPageWatchdog::Reason::None) {
        return;
    }
    // The count is raised before the test: with maxGlyphs_ of 100, the 101st text event stops the
    // page and is not forwarded.
    if (++glyphs_ > maxGlyphs_) {
        watch_->stop(KSPageWatchdog::Reason::TooManyGlyphs);
        return;
    }
    target_->didScanText(scanner, event, text, dx, dy);
    // The run count is read only after forwarding; with no page, only the glyph bound applies.
    KSArray* runs = page_ ? page_->allRunTextArray() : nullptr;
    // The event that passes maxRuns_ has already been forwarded; the reason check above drops
    // every later one.
    if (runs && runs->count() > maxRuns_) {
        watch_->stop(KSPageWatchdog::Reason::TooManyRuns);
    }
}

void KSLimitedPageDelegate::didScanImage(XPDFScanner* scanner, const XPDFTextEvent* event,
                                         XPDFXObjectImage* image)
{
    target_->didScanImage(scanner, event, image);
}

void KSLimitedPageDelegate::didScanPath(XPDFScanner* scanner, const XPDFTextEvent* event,
                                        KSPath* path, bool stroke, bool fill, bool eoFill)
{
    target_->didScanPath(scanner, event, path, stroke, fill, eoFill);
}

void KSLimitedPageDelegate::didScanPathPattern(XPDFScanner* scanner, const XPDFTextEvent* event,
                                               KSPath* path, bool stroke, bool fill, bool eoFill)
{
    target_->didScanPathPattern(scanner, event, path, stroke, fill, eoFill);
}

void KSLimitedPageDelegate::didScanShadingFill(XPDFScanner* scanner, const XPDFTextEvent* event,
                                               GfxShading* shading)
{
    target_->didScanShadingFill(scanner, event, shading);
}
