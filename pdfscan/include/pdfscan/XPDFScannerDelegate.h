// XPDFScannerDelegate: receiver of the page scanner's events.
//
// Seven operations, in this order: didScanText, didScanImage, two reserved ones,
// didScanPath, didScanPathPattern, didScanShadingFill. Each default does nothing, so a
// delegate implements only what it needs. The event (graphics state view) and every object
// passed are valid during the call only; a delegate retains what it keeps.
#pragma once

class GfxShading;
class KSPath;
class KSString;
class XPDFScanner;
class XPDFXObjectImage;
struct XPDFTextEvent;

class XPDFScannerDelegate
{
public:
    virtual ~XPDFScannerDelegate() = default;

    // One delivered glyph: `text` holds at most 16 bytes of UTF-8 (possibly empty after
    // clean-up); dx, dy are the glyph's advance in unscaled text space (font size,
    // character and word spacing and horizontal scaling applied, neither textMatrix nor
    // ctm). The next glyph's origin is (lineX + dx, lineY + dy) unless the line moves.
    virtual void didScanText(XPDFScanner* scanner, const XPDFTextEvent* event, KSString* text,
                             float dx, float dy);
    // An image, image mask, masked or soft-masked image; `image` is owned by the scanner's
    // xObjects and stays alive until its next scan.
    virtual void didScanImage(XPDFScanner* scanner, const XPDFTextEvent* event,
                              XPDFXObjectImage* image);
    // Never sent.
    virtual void reservedOperation1(XPDFScanner* scanner, const XPDFTextEvent* event);
    // Never sent.
    virtual void reservedOperation2(XPDFScanner* scanner, const XPDFTextEvent* event);
    // A painted path in user space (before ctm), or one axis-aligned piece of it.
    virtual void didScanPath(XPDFScanner* scanner, const XPDFTextEvent* event, KSPath* path,
                             bool stroke, bool fill, bool eoFill);
    // A path stroked or filled with a pattern.
    virtual void didScanPathPattern(XPDFScanner* scanner, const XPDFTextEvent* event, KSPath* path,
                                    bool stroke, bool fill, bool eoFill);
    // A shading painted by sh or by a shading-pattern fill (the core's object).
    virtual void didScanShadingFill(XPDFScanner* scanner, const XPDFTextEvent* event,
                                    GfxShading* shading);
};
