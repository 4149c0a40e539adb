// KSExcelPDFPageParser: turns the glyphs of one scanned page into the page's runs of text.
//
// The parser is the page scanner's delegate. For every glyph it works out where the glyph
// lies on the displayed page (display points: origin at the top left, y down), in which
// font, size, style and colour it is drawn, and whether it continues the last run of the
// page; it then extends that run or appends a new KSExcelRunText to the page's
// allRunTextArray. It also registers each glyph's font with the workbook's font registry.
// Only text takes part: images, paths and shadings are ignored.
//
//   KSExcelPDFPageParser parser(document, cancelFlag);  // document: a KSExcelFontRegistry
//   parser.beginPage(page, pageBox, rotation);            // retains the page
//   XPDFScanner scanner(&parser, workFolder, cancelFlag);
//   parser.setScanner(&scanner);
//   scanner.scanPageAtIndex(pdfPage, pageIndex, false, true);
//   parser.setScanner(nullptr);
//   page->setScanning(false);                              // page->allRunTextArray() is done
//
// Joins are decided from geometry first (same baseline, a gap below 1 point joins the glyph
// to the run, a gap of up to two space widths joins it with a blank), then, unless the
// format style is "retain the data structure", refined by rules about blanks, digits and
// currency symbols (see KSExcelPDFPageParser.cpp).
//
// Not a KSObject: created and destroyed by its owner, one per page, used by one worker
// thread. The font registry is called from that thread and must serialise its own updates.
#pragma once

#include <cstdint>
#include <memory>

#include "KSFoundation/KSGeometry.h"
#include "analysis/KSCTMInfo.h"
#include "analysis/KSExcelOutputSettings.h"
#include "pdfscan/XPDFScannerDelegate.h"

class KSExcelFontRegistry;
class KSExcelPage;
class KSExcelRunText;
class KSExcelRunTextProperty;
class KSString;
class XPDFScanner;
struct XPDFTextEvent;

class KSExcelPDFPageParser : public XPDFScannerDelegate
{
public:
    // Glyphs whose text direction lies within this many degrees of upright count as
    // upright (and as much either side of a quarter turn as that turn); diagonal text is
    // left out of the sheet.
    static constexpr float kMaxGlyphAngle = 5.0f;
    // A blank whose advance (its width with the producer's spacing) is more than this many
    // times the font's space width is a gap between columns, not part of the text: justified
    // lines stretch their blanks to about twice their width, while typesetters that place
    // table columns with word spacing leave one and a half ems or more.
    static constexpr float kColumnGapSpaces = 3.0f;
    // Gaps between glyphs below this share of the font's space width may be letter
    // spacing (see isLetterGap); a word gap without a blank glyph is wider.
    static constexpr float kMaxLetterGapSpaces = 0.6f;

    // Neither pointer is owned; both may be null (no font registration; no cancellation).
    // The registry must outlive the parser; the cancel flag is the conversion's byte, set
    // non-zero by another thread to stop. The blank, digit and currency rules apply unless
    // the options' format style is "retain the data structure". The parser starts without a
    // page: glyphs are ignored until beginPage or setPage gives it one.
    KSExcelPDFPageParser(KSExcelFontRegistry* fontRegistry, const char* cancelFlag,
                         const ExcelOptions& options = ExcelOptions());
    // Releases the page.
    ~KSExcelPDFPageParser() override;
    KSExcelPDFPageParser(const KSExcelPDFPageParser&) = delete;
    KSExcelPDFPageParser& operator=(const KSExcelPDFPageParser&) = delete;

    // Prepares the parser for one page: retains `page`, stores the page box (x, y, width,
    // height, already swapped for a rotation of 90 or 270) and the rotation (0 to 359),
    // sets currentPageTransform to KSPageTransform(rotation, width, height) and resets the
    // collection state (resetCollectionState).
    void beginPage(KSExcelPage* page, KSRect pageRect, int32_t rotation);
    // Collection state of a new page: predicted font size 1, predicted transform identity,
    // empty predicted glyph box, runCounter 0, isBeforeFirstCharacter true.
    void resetCollectionState();
    // Ends the page's collection. The page reads in the direction most of its glyphs run
    // (a page with a few turned labels stays upright): the runs of that quarter turn are laid
    // out as the reader turns the page, and each run of another direction stays a run of its
    // own at its place. Right-to-left runs are put in reading order. Returns the quarter
    // turn the page was read in (0: upright; 1: turned a quarter clockwise, 2: upside down,
    // 3: a quarter counter-clockwise): for 1 and 3 the laid-out page is as wide as the
    // displayed page is high.
    int32_t finishPage();

    // The page being filled (borrowed; null before a page is given). The setter retains.
    KSExcelPage* page() const;
    void setPage(KSExcelPage* page);
    // The scanner feeding the parser while it scans (not owned; informative only).
    XPDFScanner* scanner() const { return scanner_; }
    void setScanner(XPDFScanner* scanner) { scanner_ = scanner; }
    KSRect pageRect() const { return pageRect_; }
    void setPageRect(KSRect rect) { pageRect_ = rect; }
    int32_t rotation() const { return rotation_; }
    void setRotation(int32_t rotation) { rotation_ = rotation; }
    // Maps the scanner's device space (default user space, 72 dpi) to display space.
    KSAffineTransform currentPageTransform() const { return currentPageTransform_; }
    void setCurrentPageTransform(KSAffineTransform transform) { currentPageTransform_ = transform; }

    KSExcelFontRegistry* fontRegistry() const { return fontRegistry_; }
    const char* cancelFlag() const { return cancelFlag_; }
    // True when the cancel flag is set.
    bool isCancelled() const;
    // Whether the blank, digit and currency rules refine the joins (see the constructor).
    bool appliesSemanticTest() const { return appliesSemanticTest_; }
    void setAppliesSemanticTest(bool applies) { appliesSemanticTest_ = applies; }

    // Collection state (see resetCollectionState).
    float predictedFontSize() const { return predictedFontSize_; }
    // Display text transform just after the last collected glyph.
    KSAffineTransform predictedTransform() const { return predictedTransform_; }
    // Glyph box at that position.
    const KSCTMInfo& predictedGlyphBox() const { return predictedGlyphBox_; }
    // Number of glyphs collected on the page (joined, appended or discarded alike).
    int32_t runCounter() const { return runCounter_; }
    bool isBeforeFirstCharacter() const { return isBeforeFirstCharacter_; }
    // The event of the glyph being handled; valid during didScanText only, else null.
    const XPDFTextEvent* currentEvent() const { return currentEvent_; }

    // One glyph (see XPDFScannerDelegate). Ignored when the parser is cancelled, has no
    // page, the page is not scanning, or the event has no font.
    void didScanText(XPDFScanner* scanner, const XPDFTextEvent* event, KSString* text, float dx,
                     float dy) override;

    // --- Geometry of the current event (valid during didScanText) ---
    // Text space at the glyph's origin to display space: the line position, the text
    // matrix, the current transformation matrix and the page transform, in that order
    // (font size, horizontal scaling and rise are not part of it).
    KSAffineTransform currentDisplayTextTransform() const;
    // The same at the point (dx, dy) further along in text space: just after the glyph.
    KSAffineTransform nextDisplayTextTransform(float dx, float dy) const;
    // A text-space width along the baseline measured in display points (for upright text
    // the width times the display scale).
    float convertToDisplaySpaceWidth(float width) const;

    // --- Pure helpers ---
    // The glyph box of text drawn with text transform `t` at `fontSize`, for a font with
    // the given ascent and descent per unit of font size (normalised so that ascent minus
    // descent is one em). The angle is in degrees, 0 <= angle < 360, or not a number for a
    // degenerate transform; it keeps small negative rounding residues of rotated pages at
    // 0 rather than wrapping them to nearly 360.
    static KSCTMInfo glyphBoxFromTransform(KSAffineTransform t, float fontSize, float ascent,
                                           float descent);
    // Display width (one font size along the text's x axis) and height (ascent to descent,
    // not normalised) of a font drawn with transform `t`.
    static KSSize displayFontSize(KSAffineTransform t, float fontSize, float ascent, float descent);
    // True when an angle from glyphBoxFromTransform is within kMaxGlyphAngle of upright,
    // on either side (so 359.5 counts as upright like 0.5).
    static bool isUprightAngle(float angle);
    // Runs of these properties may be joined: sizes within 1 point, both colours present
    // with every component (alpha included) within 0.01, and the same match-name bytes
    // (two missing names count as equal). Null properties are never the same style.
    static bool isSameStyle(const KSExcelRunTextProperty* p, const KSExcelRunTextProperty* q);
    // isSameStyle without the name comparison.
    static bool isSameStyleIgnoringName(const KSExcelRunTextProperty* p,
                                        const KSExcelRunTextProperty* q);

private:
    struct Members;
    struct GlyphRun;

    // Moves a run's box into another frame (`toFrame`), one line high; `crossWise` when
    // the run's text runs across that frame's lines.
    static void placeInFrame(KSCTMInfo& box, const KSAffineTransform& toFrame, bool crossWise);
    // True when `gap` (display points) between the last run of quarter turn `quarter` and
    // the glyph `text` is the letter spacing of that run rather than a word gap.
    bool isLetterGap(int quarter, float gap, float wordGap, KSExcelRunText* last,
                     KSString* text);

    void collectRunText(KSString* text, float dx, float dy);
    void glyphStyle(const KSAffineTransform& transform, GlyphRun& run);
    void addToAllRunTextArray(const GlyphRun& run, float displaySpaceWidth);
    void appendRun(const GlyphRun& run);
    void registerFont(const GlyphRun& run);

    KSExcelFontRegistry* fontRegistry_;
    const char* cancelFlag_;
    KSExcelPage* page_ = nullptr;
    XPDFScanner* scanner_ = nullptr;
    const XPDFTextEvent* currentEvent_ = nullptr;
    KSRect pageRect_ = KSRectZero;
    int32_t rotation_ = 0;
    KSAffineTransform currentPageTransform_ = KSAffineTransformIdentity;
    float predictedFontSize_ = 1.0f;
    KSAffineTransform predictedTransform_ = KSAffineTransformIdentity;
    KSCTMInfo predictedGlyphBox_;
    int32_t runCounter_ = 0;
    bool isBeforeFirstCharacter_ = true;
    bool appliesSemanticTest_ = true;
    std::unique_ptr<Members> m_;
};
