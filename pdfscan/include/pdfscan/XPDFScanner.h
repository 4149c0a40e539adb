// XPDFScanner: scans one page of a PDF document and reports what it shows to a delegate.
//
// The scanner is an output device of the PDF core (Poppler) that draws nothing: the core's
// content-stream interpreter runs over the page and, instead of painting, the scanner turns
// its glyph, path, image and shading calls into events for an XPDFScannerDelegate: one
// didScanText per shown glyph, one event per image, path, pattern-filled path and shading.
// Every font the page selects is identified (XPDFFontIdentifier) before its first glyph is
// delivered.
//
// The scanner keeps its own view of the text state, because the core does not expose the
// model the events carry (a line matrix that moves with Td/TD/T*/'/" and an offset along
// the line, saved and restored with q/Q), nor the opacity inherited from enclosing forms,
// the names of the forms being drawn, or a per-glyph cancellation check. See XPDFScanner.cpp
// for how each is tracked from the calls the interpreter does make.
//
// Not a KSObject: created with new and destroyed with delete, one per page, by one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <OutputDev.h>

#include "KSFoundation/KSRef.h"

class Annot;
class KSDictionary;
class KSPath;
class KSString;
class Page;
class XPDFFontIdentifier;
class XPDFFontInfo;
class XPDFScannerDelegate;

class XPDFScanner : public OutputDev
{
public:
    // Statuses of scanPageAtIndex.
    static constexpr int32_t kStatusNoPage = -1;   // page missing or unusable
    static constexpr int32_t kStatusFinished = -3; // the display ran to its end (or was
                                                   // cancelled)

    // Stores the delegate (not retained; may be null: events are then computed and
    // dropped) and the cancel flag (not owned; non-zero means stop; may be null outside a
    // conversion), retains workFolder and creates workFolder + "/tempMedia" if missing
    // (a failure is not reported: image files then fail to be written). Without a work
    // folder (null or empty) the media folder is empty and no picture is written.
    XPDFScanner(XPDFScannerDelegate* delegate, const KSString* workFolder, const char* cancelFlag);
    ~XPDFScanner() override;
    XPDFScanner(const XPDFScanner&) = delete;
    XPDFScanner& operator=(const XPDFScanner&) = delete;

    // Runs the interpreter over `page` (the core's page object, number `pageIndex` from 1)
    // at 72 dpi with the crop box, no extra rotation and, when includeAnnotations is true,
    // the annotations' appearance streams after the content. Positions are reported in the
    // page's default user space (the page's rotation and crop box are not applied). With
    // skipGraphics, image, pattern-path and shading events are suppressed. Returns
    // kStatusNoPage (nothing delivered) for a null or unusable page, else kStatusFinished,
    // also after a cancellation. The core reports no errors out of a display, so the
    // statuses -4, -5 and -6 of other PDF cores never occur.
    int32_t scanPageAtIndex(Page* page, int32_t pageIndex, bool skipGraphics,
                            bool includeAnnotations);

    int32_t pageIndex() const { return pageIndex_; }
    KSString* workFolder() const { return workFolder_.get(); }
    KSString* mediaFolder() const { return mediaFolder_.get(); }
    bool skipGraphics() const { return skipGraphics_; }
    // Name -> XPDFXObjectImage of the images met on the page being (or last) scanned;
    // emptied at the start of every scan. Borrowed.
    KSDictionary* xObjects() const { return xObjects_.get(); }
    XPDFScannerDelegate* delegate() const { return delegate_; }
    void setDelegate(XPDFScannerDelegate* delegate) { delegate_ = delegate; }
    const char* cancelFlag() const { return cancelFlag_; }
    // True when the cancel flag is set.
    bool isCancelled() const;

    // Messages about picture files that could not be written during the last scan
    // ("Failed to save image!\n" or "The path is invalid or too long!\n" followed by the
    // path); the scan itself goes on. The caller decides whether to show them.
    const std::vector<std::string>& messages() const;

    // Uses `identifier` (not owned, must outlive the scans) instead of the scanner's own,
    // so that several scanners of one document share identification results.
    void setFontIdentifier(XPDFFontIdentifier* identifier);

    // --- Entry points of the interpreter's hooks (called by the device, not by users) ---
    // A font selection: identifies the font in place unless the scan is cancelled.
    void xpdf_callBack_didScanFont(GfxState* state, XPDFFontInfo* font, double fontSize);
    // One glyph (or one ActualText): filters, converts to UTF-8 and calls didScanText.
    void xpdf_callBack_didScanText(GfxState* state, const uint32_t* codePoints, int32_t count,
                                   double dx, double dy);

    // An image, stencil mask, image with an explicit mask or image with a soft mask named
    // `name` (the resource name, "Inline", or "Depth%d_%s_%s" inside forms): decoded into
    // a picture file once per name and page, then delivered with didScanImage.
    void xpdf_callBack_didScanImage(GfxState* state, Stream* str, int width, int height,
                                    GfxImageColorMap* colorMap, const int* maskColors,
                                    const char* name);
    void xpdf_callBack_didScanImageMask(GfxState* state, Stream* str, int width, int height,
                                        bool invert, const char* name);
    void xpdf_callBack_didScanImageMasked(GfxState* state, Stream* str, int width, int height,
                                          GfxImageColorMap* colorMap, Stream* maskStr,
                                          int maskWidth, int maskHeight, bool maskInvert,
                                          const char* name);
    void xpdf_callBack_didScanImageMaskedSoft(GfxState* state, Stream* str, int width, int height,
                                              GfxImageColorMap* colorMap, Stream* maskStr,
                                              int maskWidth, int maskHeight,
                                              GfxImageColorMap* maskColorMap, const GfxColor* matte,
                                              const char* name);
    // The current path painted with plain colours: filtered, split into axis-aligned pieces
    // where that applies, delivered with didScanPath.
    void xpdf_callBack_didScanPath(GfxState* state, bool stroke, bool fill, bool eoFill);
    // The current path painted with a pattern: delivered whole with didScanPathPattern.
    void xpdf_callBack_didScanPathPattern(GfxState* state, bool stroke, bool fill, bool eoFill);
    // A shading painted by sh or by a shading pattern.
    void xpdf_callBack_didScanShadingFill(GfxState* state, GfxShading* shading);

    // --- Output device interface (the core calls these) ---
    bool upsideDown() override { return false; }
    bool useDrawChar() override { return true; }
    bool interpretType3Chars() override { return false; }
    bool needNonText() override { return true; }
    bool useTilingPatternFill() override { return true; }
    bool useShadedFills(int type) override;
    bool checkPageSlice(Page* page, double hDPI, double vDPI, int rotate, bool useMediaBox,
                        bool crop, int sliceX, int sliceY, int sliceW, int sliceH, bool printing,
                        bool (*abortCheckCbk)(void* data), void* abortCheckCbkData,
                        bool (*annotDisplayDecideCbk)(Annot* annot, void* user_data),
                        void* annotDisplayDecideCbkData) override;
    void startPage(int pageNum, GfxState* state, XRef* xref) override;
    void endPage() override;
    void saveState(GfxState* state) override;
    void restoreState(GfxState* state) override;
    void updateFont(GfxState* state) override;
    void updateTextMat(GfxState* state) override;
    void updateTextPos(GfxState* state) override;
    void updateTextShift(GfxState* state, double shift) override;
    void beginStringOp(GfxState* state) override;
    void endStringOp(GfxState* state) override;
    void beginString(GfxState* state, const GooString* s) override;
    void endString(GfxState* state) override;
    void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX,
                  double originY, CharCode code, int nBytes, const Unicode* u, int uLen) override;
    void beginActualText(GfxState* state, const GooString* text) override;
    void endActualText(GfxState* state) override;
    void beginForm(Ref id) override;
    void endForm(Ref id) override;
    void beginTransparencyGroup(GfxState* state, const double* bbox,
                                GfxColorSpace* blendingColorSpace, bool isolated, bool knockout,
                                bool forSoftMask) override;
    void setSoftMask(GfxState* state, const double* bbox, bool alpha, Function* transferFunc,
                     GfxColor* backdropColor) override;
    bool tilingPatternFill(GfxState* state, Gfx* gfx, Catalog* cat, GfxTilingPattern* tPat,
                           const double* mat, int x0, int y0, int x1, int y1, double xStep,
                           double yStep) override;
    bool functionShadedFill(GfxState* state, GfxFunctionShading* shading) override;
    bool axialShadedFill(GfxState* state, GfxAxialShading* shading, double tMin,
                         double tMax) override;
    bool radialShadedFill(GfxState* state, GfxRadialShading* shading, double sMin,
                          double sMax) override;
    bool gouraudTriangleShadedFill(GfxState* state, GfxGouraudTriangleShading* shading) override;
    bool patchMeshShadedFill(GfxState* state, GfxPatchMeshShading* shading) override;
    void stroke(GfxState* state) override;
    void fill(GfxState* state) override;
    void eoFill(GfxState* state) override;
    void clip(GfxState* state) override;
    void eoClip(GfxState* state) override;
    void clipToStrokePath(GfxState* state) override;
    void updateFillColorSpace(GfxState* state) override;
    void updateStrokeColorSpace(GfxState* state) override;
    void updateFillColor(GfxState* state) override;
    void updateStrokeColor(GfxState* state) override;
    void updateFillOpacity(GfxState* state) override;
    void updateStrokeOpacity(GfxState* state) override;
    void beginMarkedContent(const char* name, Dict* properties) override;
    void endMarkedContent(GfxState* state) override;
    void drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                       bool invert, bool interpolate, bool inlineImg) override;
    void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                   GfxImageColorMap* colorMap, bool interpolate, const int* maskColors,
                   bool inlineImg) override;
    void drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                         GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr,
                         int maskWidth, int maskHeight, bool maskInvert,
                         bool maskInterpolate) override;
    void drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                             GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr,
                             int maskWidth, int maskHeight, GfxImageColorMap* maskColorMap,
                             bool maskInterpolate) override;

    // The font record of a core font, made (and identified) on first use; null for null.
    XPDFFontInfo* fontInfoFor(GfxState* state, const std::shared_ptr<GfxFont>& font);

private:
    struct Members;
    static bool annotationDecision(Annot* annot, void* scanner);
    void fillEvent(GfxState* state, struct XPDFTextEvent* event);
    // Filters `codePoints`, converts them to UTF-8 and calls didScanText with `event`; a
    // glyph's text is cut at 16 bytes, a `replacement` text is not.
    void deliverText(const XPDFTextEvent& event, const uint32_t* codePoints, int32_t count,
                     double dx, double dy, bool replacement);
    // Graphics helpers (XPDFScannerGraphics.cpp).
    void flushPendingFill();
    bool inPatternPaint() const;
    void deliverPath(const struct XPDFTextEvent& event, KSPath* path, bool stroke, bool fill,
                     bool eoFill);
    std::string imageName(Object* ref, bool inlineImg) const;
    bool deliverKnownImage(GfxState* state, const std::string& name);
    void deliverNewImage(GfxState* state, const std::string& name, const KSString* path);

    XPDFScannerDelegate* delegate_;
    const char* cancelFlag_;
    KSRef<KSString> workFolder_;
    KSRef<KSString> mediaFolder_;
    KSRef<KSDictionary> xObjects_;
    int32_t pageIndex_ = 0;
    bool skipGraphics_ = false;
    bool includeAnnotations_ = true;
    std::unique_ptr<Members> m_;
};

// The abort query handed to the core: true when the scanner's cancel flag is set, true
// without a scanner, false when the scanner has no cancel flag.
bool XPDFScanner_Callback_isCancelled(void* scanner);
