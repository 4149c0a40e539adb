// KSLimitedPageDelegate: stands between a page's scanner and its parser and stops the page
// once it has delivered more glyphs, or collected more runs, than its bounds allow.
//
// Stopping sets the page's cancel byte through its watch (KSPageWatchdog), so the scan
// ends through the cancel path and the parser takes nothing more; the exporter then fails
// the page with a message naming the bound.
#pragma once

#include <cstdint>

#include "engine/KSPageWatchdog.h"
#include "pdfscan/XPDFScannerDelegate.h"

class KSExcelPage;

class KSLimitedPageDelegate : public XPDFScannerDelegate
{
public:
    // Neither pointer is owned; all must outlive the delegate.
    KSLimitedPageDelegate(XPDFScannerDelegate* target, KSExcelPage* page,
                          KSPageWatchdog::Watch* watch, int64_t maxGlyphs, int64_t maxRuns);

    void didScanText(XPDFScanner* scanner, const XPDFTextEvent* event, KSString* text, float dx,
                     float dy) override;
    void didScanImage(XPDFScanner* scanner, const XPDFTextEvent* event,
                      XPDFXObjectImage* image) override;
    void didScanPath(XPDFScanner* scanner, const XPDFTextEvent* event, KSPath* path, bool stroke,
                     bool fill, bool eoFill) override;
    void didScanPathPattern(XPDFScanner* scanner, const XPDFTextEvent* event, KSPath* path,
                            bool stroke, bool fill, bool eoFill) override;
    void didScanShadingFill(XPDFScanner* scanner, const XPDFTextEvent* event,
                            GfxShading* shading) override;

    int64_t glyphCount() const { return glyphs_; }

private:
    XPDFScannerDelegate* target_;
    KSExcelPage* page_;
    KSPageWatchdog::Watch* watch_;
    int64_t maxGlyphs_;
    int64_t maxRuns_;
    int64_t glyphs_ = 0;
};
