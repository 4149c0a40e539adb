// Run-text collection: one glyph at a time, in content-stream order.
//
//   1. Skip control characters and blanks until the first real glyph of the page.
//   2. Map the glyph's origin to display space (line position x text matrix x CTM x page
//      transform) and build its glyph box; leave out glyphs whose text direction is more
//      than 5 degrees from upright (vertical columns, upside-down labels).
//   3. Map the point just after the glyph (origin + advance): its x is the glyph's right
//      edge, and the glyph's width is the distance between the two.
//   4. Work out the glyph's font, size, style and colour.
//   5. Compare with the last run of the page and join, append or discard (below).
//   6. Register the glyph's font with the workbook.
//
// Joining, on one baseline (display points, y down):
//
//        last run L                glyph R
//      +-----------+     gap     +---+
//      | T o t a l |<----------->| 5 |          baseline difference below 1 point
//      +-----------+             +---+
//                  L.right       R.left
//
//   |gap| < 1                      -> "char": R's text is appended to L ("Total5")
//   1 <= gap < 2 x word gap        -> "word": a blank, then R's text ("Total 5")
//   anything else                  -> R starts a new run
// where the word gap is the font's space width in display points, at least 1. Either join
// also needs the same style (size within 1 point, same colour, same font name). A word join
// is refused when L already ends in a blank or R is blanks, and when only one side is an
// underscore ('12' and '_' stay apart, 'a_' and '_' give 'a_ _').
//
// Unless the user keeps the data structure, a char join is refined: a touching blank joins
// only a text that does not end in a blank yet (a currency amount always takes it, a
// number followed by a blank never does); touching digits do not join a text ending in a
// blank ('abc ' and '5' stay apart); a multi-character currency text does not join another
// currency text. A blank that joins nothing is discarded.
//
// Cost per glyph: two glyph boxes and a constant amount of work. A glyph that joins the
// last run allocates nothing; the font-name tests run once per font, and each distinct font
// is registered once per worker thread (the registry's lock is shared by all workers).
#include "analysis/KSExcelPDFPageParser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelFontRegistry.h"
#include "analysis/KSExcelOutputSettings.h"
#include "analysis/KSExcelPage.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelRunTextProperty.h"
#include "KSBidiText.h"
#include "KSQuarterTurns.h"
#include "pdfscan/KSFontNameTests.h"
#include "pdfscan/KSInstalledFonts.h"
#include "pdfscan/XPDFFontInfo.h"
#include "pdfscan/XPDFTextEvent.h"

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;
// Longest font name handed to the workbook.
constexpr size_t kMaxRegisteredNameBytes = 255;
// A per-thread memory of registered fonts is only a cache: past this size it starts over
// rather than grow without bound on documents with a new colour for every glyph.
constexpr size_t kMaxRememberedFonts = 65536;

// The geometry below runs several times per glyph: these are KSPointApplyAffineTransform,
// KSAffineTransformConcat and KSAffineTransformTranslate written out here so that they
// inline. Each keeps the library's terms and their order, so the results are the same bits.
inline KSPoint apply(const KSAffineTransform& t, float x, float y)
{
    return KSPoint{t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty};
}

inline KSAffineTransform concat(const KSAffineTransform& t1, const KSAffineTransform& t2)
{
    return KSAffineTransform{
        t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
        t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
        t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

inline KSAffineTransform translate(const KSAffineTransform& t, float dx, float dy)
{
    KSAffineTransform r = t;
    r.tx = t.tx + t.a * dx + t.c * dy;
    r.ty = t.ty + t.b * dx + t.d * dy;
    return r;
}

float distance(KSPoint p, KSPoint q)
{
    const float dx = p.x - q.x;
    const float dy = p.y - q.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Scales ascent and descent so that the distance between them is one em. A font whose
// ascent equals its descent has no height to scale, and dividing by zero would turn every
// coordinate of its glyphs into NaN; it keeps its values.
void normaliseAscentDescent(float& ascent, float& descent)
{
    const float height = ascent - descent;
    if (height != 1.0f && height != 0.0f) {
        ascent /= height;
        descent /= height;
    }
}

// translation(lineX, lineY) x text matrix x CTM, evaluated in double precision (the event's
// own precision) and narrowed once.
KSAffineTransform textToDevice(const XPDFTextEvent& event, double lineX, double lineY)
{
    const double* m = event.textMatrix;
    const double* c = event.ctm;
    const double e = lineX * m[0] + lineY * m[2] + m[4];
    const double f = lineX * m[1] + lineY * m[3] + m[5];
    return KSAffineTransform{static_cast<float>(m[0] * c[0] + m[1] * c[2]),
                             static_cast<float>(m[0] * c[1] + m[1] * c[3]),
                             static_cast<float>(m[2] * c[0] + m[3] * c[2]),
                             static_cast<float>(m[2] * c[1] + m[3] * c[3]),
                             static_cast<float>(e * c[0] + f * c[2] + c[4]),
                             static_cast<float>(e * c[1] + f * c[3] + c[5])};
}

// A text-space width along the baseline of transform t, in display points. The distance is
// taken between the end of the width and the point above the start at the ascent (below it
// for a negative size), as the layout expects for slanted text too.
float displayWidth(const KSAffineTransform& t, float width, float fontSize, float ascent,
                   float descent)
{
    normaliseAscentDescent(ascent, descent);
    const KSAffineTransform shifted = translate(t, width, 0.0f);
    const float a = fontSize * ascent;
    if (fontSize > 0.0f) {
        return std::fabs(apply(shifted, 0.0f, 0.0f).x - apply(t, 0.0f, a).x);
    }
    return std::fabs(apply(t, 0.0f, 0.0f).x - apply(shifted, 0.0f, a).x);
}

// x of the ascent point at the origin of transform t (the left edge of a glyph there).
float topLeftX(const KSAffineTransform& t, float fontSize, float ascent, float descent)
{
    normaliseAscentDescent(ascent, descent);
    return apply(t, 0.0f, fontSize * ascent).x;
}

// Truncates toward zero like a plain cast, without undefined behaviour for opacities far
// outside 0..1 (the graphics state does not clamp them).
int32_t truncateToInt(double value)
{
    if (!(value == value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

// True for a text ending in "-" or U+2212 (minus sign).
bool endsWithMinus(const KSString* text)
{
    const int32_t n = text->length();
    const char* bytes = text->cString();
    return (n >= 2 && bytes[n - 1] == '-') ||
           (n >= 4 && std::memcmp(bytes + n - 3, "\xE2\x88\x92", 3) == 0);
}

bool isBlankByte(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool sameBytes(const KSString* a, const KSString* b)
{
    const int32_t la = a ? a->length() : 0;
    const int32_t lb = b ? b->length() : 0;
    return la == lb && (la == 0 || std::memcmp(a->cString(), b->cString(), size_t(la)) == 0);
}

bool sameColor(const KSColor* a, const float b[4])
{
    return std::fabs(a->red() - b[0]) <= 0.01f && std::fabs(a->green() - b[1]) <= 0.01f &&
           std::fabs(a->blue() - b[2]) <= 0.01f && std::fabs(a->alpha() - b[3]) <= 0.01f;
}

bool sameStyleValues(const KSExcelRunTextProperty* p, double qSize, const KSColor* qColor,
                     const float* qComponents, const KSString* qName, bool compareNames)
{
    if (!p || !p->color() || (!qColor && !qComponents)) {
        return false;
    }
    if (!(std::fabs(p->fontSize() - qSize) <= 1.0)) {
        return false;
    }
    float components[4];
    if (qColor) {
        components[0] = qColor->red();
        components[1] = qColor->green();
        components[2] = qColor->blue();
        components[3] = qColor->alpha();
        qComponents = components;
    }
    if (!sameColor(p->color(), qComponents)) {
        return false;
    }
    return !compareNames || sameBytes(p->matchName(), qName);
}

char lastByte(const KSString* text)
{
    return text->length() > 0 ? text->cString()[text->length() - 1] : '\0';
}

// What the font-name tests and the installed-font lookup say about one font. Worked out
// once per font and page: the lookups take locks and scan name lists.
struct FontMemo
{
    // The font's name objects and flags when the memo was made (retained, so a font that
    // receives new names is recognised by address).
    KSRef<KSString> nameKey;
    KSRef<KSString> replaceKey;
    int32_t flags = 0;
    uint64_t stamp = 0;
    // The name given to the workbook and compared by the same-style test.
    KSRef<KSString> fontName;
    // The substitute family, or the font name.
    KSRef<KSString> sourceFontName;
    // fontName cut to the registry's limit.
    std::string registeredName;
    bool bold = false;
    bool italic = false;
};

// One font as registered, compared exactly: registering an exactly equal font again would
// give the same index and change nothing.
struct RegisteredFont
{
    std::string name;
    double size;
    float color[4];
    bool bold;
    bool italic;

    bool operator==(const RegisteredFont& o) const
    {
        return name == o.name && size == o.size && color[0] == o.color[0] &&
               color[1] == o.color[1] && color[2] == o.color[2] && color[3] == o.color[3] &&
               bold == o.bold && italic == o.italic;
    }
};

struct RegisteredFontHash
{
    size_t operator()(const RegisteredFont& f) const
    {
        size_t h = std::hash<std::string>()(f.name);
        auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(std::hash<double>()(f.size));
        for (float c : f.color) {
            mix(std::hash<float>()(c));
        }
        mix((f.bold ? 1u : 0u) | (f.italic ? 2u : 0u));
        return h;
    }
};

// The fonts this worker thread has registered with one registry. Pages of one document run
// on a handful of workers, so each distinct font reaches the registry's shared lock about
// once per worker instead of once per glyph.
struct WorkerFonts
{
    uint64_t registryId = 0;
    std::unordered_set<RegisteredFont, RegisteredFontHash> fonts;
};

WorkerFonts& workerFonts()
{
    thread_local WorkerFonts fonts;
    return fonts;
}
} // namespace

// One collected glyph before it becomes (or joins) a run: plain values, so a glyph that
// joins the last run costs no allocation.
struct KSExcelPDFPageParser::GlyphRun
{
    KSString* text = nullptr; // borrowed from the scanner
    int32_t index = 0;
    KSCTMInfo box;
    float width = 0.0f;
    // Quarter turn of the glyph's direction (see KSQuarterTurns.h).
    int quarter = 0;
    // Character and word spacing after the glyph, display points; 0 after a blank so wide
    // that it separates columns.
    float spacingAfter = 0.0f;
    double fontSize = 12.0;
    const FontMemo* font = nullptr;
    bool bold = false;
    bool italic = false;
    float color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

struct KSExcelPDFPageParser::Members
{
    // Per quarter turn of text: the run the next glyph may join (borrowed: the page's run
    // array holds it), the producer's spacing after that run's last glyph in display
    // points, and how many glyphs were collected.
    KSExcelRunText* lastRun[4] = {nullptr, nullptr, nullptr, nullptr};
    float spacingAfterLast[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int64_t glyphs[4] = {0, 0, 0, 0};
    // Letter-spaced text placed glyph by glyph: the gap of the last word join into the
    // last run and where its blank went (-1: none), and the gap found between the letters
    // of that run (0: none yet).
    float lastWordGap[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t lastBlankAt[4] = {-1, -1, -1, -1};
    float letterGap[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    std::unordered_map<const XPDFFontInfo*, FontMemo> fontMemos;
    const XPDFFontInfo* lastFont = nullptr;
    FontMemo* lastMemo = nullptr;
    uint64_t nextStamp = 1;
    KSRef<KSString> arial;

    // The font this parser registered last, to skip the per-thread lookup for the usual
    // run of glyphs in one font.
    bool hasLastRegistered = false;
    uint64_t lastStamp = 0;
    double lastSize = 0.0;
    float lastColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool lastBold = false;
    bool lastItalic = false;

    const FontMemo& memoFor(const XPDFFontInfo* font);
};

const FontMemo& KSExcelPDFPageParser::Members::memoFor(const XPDFFontInfo* font)
{
    auto isCurrent = [font](const FontMemo& memo) {
        return memo.stamp != 0 && memo.nameKey.get() == font->name() &&
               memo.replaceKey.get() == font->replaceName() && memo.flags == font->flags();
    };
    if (lastFont == font && lastMemo && isCurrent(*lastMemo)) {
        return *lastMemo;
    }
    FontMemo& memo = fontMemos[font];
    lastFont = font;
    lastMemo = &memo;
    if (isCurrent(memo)) {
        return memo;
    }

    KSString* name = font->name();
    KSString* replace = font->replaceName();
    memo.nameKey = KSRef<KSString>::retain(name);
    memo.replaceKey = KSRef<KSString>::retain(replace);
    memo.flags = font->flags();
    memo.stamp = nextStamp++;

    const bool hasName = name && name->length() > 0;
    const bool hasReplace = replace && replace->length() > 0;
    KSRef<KSString> replaceCopy = hasReplace ? ksMake<KSString>(replace) : nullptr;
    if (!arial) {
        arial = ksMake<KSString>("Arial", -1);
    }
    KSRef<KSString> chosen = hasName ? ksMake<KSString>(name) : hasReplace ? replaceCopy : arial;
    // A font that is not installed is written under its substitute family, when it has one.
    memo.fontName =
        SystemFont_IsFontNameExist(chosen.get(), true) || !hasReplace ? chosen : replaceCopy;
    memo.sourceFontName = hasReplace ? replaceCopy : chosen;

    const char* bytes = memo.fontName->cString() ? memo.fontName->cString() : "";
    size_t length = size_t(memo.fontName->length());
    if (length > kMaxRegisteredNameBytes) {
        // Cut at a character boundary, so the workbook never holds a broken UTF-8 name.
        length = kMaxRegisteredNameBytes;
        while (length > 0 && (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    memo.registeredName.assign(bytes, length);

    memo.bold = isBoldFontName(name) || (memo.flags & XPDFFontInfo::kForceBold) != 0;
    memo.italic = isItalicFontName(name) || (memo.flags & XPDFFontInfo::kItalic) != 0;
    return memo;
}

KSExcelPDFPageParser::KSExcelPDFPageParser(KSExcelFontRegistry* fontRegistry,
                                           const char* cancelFlag, const ExcelOptions& options)
    : fontRegistry_(fontRegistry), cancelFlag_(cancelFlag), m_(std::make_unique<Members>())
{
    appliesSemanticTest_ = options.formatStyle != KSExcelOutputSettings::RetainDataStructure;
}

KSExcelPDFPageParser::~KSExcelPDFPageParser()
{
    setPage(nullptr);
}

void KSExcelPDFPageParser::beginPage(KSExcelPage* page, KSRect pageRect, int32_t rotation)
{
    setPage(page);
    pageRect_ = pageRect;
    rotation_ = rotation;
    currentPageTransform_ = KSPageTransform(rotation, pageRect.size.width, pageRect.size.height);
    resetCollectionState();
}

void KSExcelPDFPageParser::resetCollectionState()
{
    predictedFontSize_ = 1.0f;
    predictedTransform_ = KSAffineTransformIdentity;
    predictedGlyphBox_ = KSCTMInfo();
    runCounter_ = 0;
    isBeforeFirstCharacter_ = true;
    for (int q = 0; q < 4; ++q) {
        m_->lastRun[q] = nullptr;
        m_->spacingAfterLast[q] = 0.0f;
        m_->glyphs[q] = 0;
        m_->lastBlankAt[q] = -1;
        m_->letterGap[q] = 0.0f;
    }
}

KSExcelPage* KSExcelPDFPageParser::page() const
{
    return page_;
}

void KSExcelPDFPageParser::setPage(KSExcelPage* page)
{
    if (page) {
        page->retain();
    }
    if (page_) {
        page_->release();
    }
    page_ = page;
}

bool KSExcelPDFPageParser::isCancelled() const
{
    return cancelFlag_ && __atomic_load_n(cancelFlag_, __ATOMIC_RELAXED) != 0;
}

void KSExcelPDFPageParser::didScanText(XPDFScanner* /*scanner*/, const XPDFTextEvent* event,
                                       KSString* text, float dx, float dy)
{
    if (isCancelled()) {
        return;
    }
    // The scanner delivers no glyph without a font; without one there is no glyph box.
    if (!event || !event->font || !text || !page_ || !page_->isScanning()) {
        return;
    }
    currentEvent_ = event;
    collectRunText(text, dx, dy);
    currentEvent_ = nullptr;
}

KSAffineTransform KSExcelPDFPageParser::currentDisplayTextTransform() const
{
    if (!currentEvent_) {
        return currentPageTransform_;
    }
    return concat(textToDevice(*currentEvent_, currentEvent_->lineX, currentEvent_->lineY),
                  currentPageTransform_);
}

KSAffineTransform KSExcelPDFPageParser::nextDisplayTextTransform(float dx, float dy) const
{
    if (!currentEvent_) {
        return translate(currentPageTransform_, dx, dy);
    }
    return concat(
        textToDevice(*currentEvent_, currentEvent_->lineX + dx, currentEvent_->lineY + dy),
        currentPageTransform_);
}

float KSExcelPDFPageParser::convertToDisplaySpaceWidth(float width) const
{
    if (!currentEvent_ || !currentEvent_->font) {
        return width;
    }
    return displayWidth(currentDisplayTextTransform(), width,
                        static_cast<float>(currentEvent_->fontSize),
                        static_cast<float>(currentEvent_->font->ascent()),
                        static_cast<float>(currentEvent_->font->descent()));
}

KSCTMInfo KSExcelPDFPageParser::glyphBoxFromTransform(KSAffineTransform t, float fontSize,
                                                      float ascent, float descent)
{
    normaliseAscentDescent(ascent, descent);
    const float a = fontSize * ascent;
    const float d = fontSize * descent;
    const KSPoint origin = apply(t, 0.0f, 0.0f);
    const KSPoint top = apply(t, 0.0f, a);
    const KSPoint bottom = apply(t, 0.0f, d);
    const KSPoint unitX = apply(t, 1.0f, 0.0f);
    const KSPoint emBottomRight = apply(t, fontSize, d);

    KSCTMInfo box;
    box.top = top.y;
    box.baseline = origin.y;
    box.bottom = bottom.y;
    box.topX = top.x;
    box.originX = origin.x;
    box.bottomX = bottom.x;
    box.left = origin.x;
    box.right = unitX.x;
    box.leftBaselineY = origin.y;
    box.rightBaselineY = unitX.y;
    box.topLeft = top;
    box.bottomLeft = bottom;

    const float width = std::fabs(unitX.x - origin.x);
    const float height = std::fabs(bottom.y - top.y);
    if (width > 0.0f && height > 0.0f) {
        box.bounds = KSRectMake(origin.x, top.y, width, height);
    } else {
        // Text running vertically on the display: measure along the other axes.
        box.bounds =
            KSRectMake(origin.x, top.y, std::fabs(unitX.y - origin.y), std::fabs(bottom.x - top.x));
    }

    const float u = unitX.x - origin.x;
    const float v = unitX.y - origin.y;
    if (std::fabs(u) < 1e-5f && std::fabs(v) < 1e-5f) {
        box.angle = 0.0f;
    } else {
        // fmodf keeps the sign: the -4e-8 residue of a rotated page's transform stays a tiny
        // negative angle that is rounded to 0 below, instead of becoming nearly 360 degrees.
        float r = std::fmod(std::atan2(v, u), kTwoPi);
        if (std::fabs(r) < 1e-5f) {
            r = 0.0f;
        }
        float angle = r * 180.0f / kPi;
        while (angle < 0.0f) {
            angle += 360.0f;
        }
        while (angle >= 360.0f) {
            angle -= 360.0f;
        }
        box.angle = angle;
    }

    box.emWidth = std::max(3.0f, distance(emBottomRight, bottom));
    box.emHeight = std::max(3.0f, distance(emBottomRight, apply(t, fontSize, a)));
    return box;
}

KSSize KSExcelPDFPageParser::displayFontSize(KSAffineTransform t, float fontSize, float ascent,
                                             float descent)
{
    const float a = fontSize * ascent;
    const float d = fontSize * descent;
    const KSPoint bottomRight = apply(t, fontSize, d);
    return KSSize{distance(apply(t, 0.0f, d), bottomRight),
                  distance(bottomRight, apply(t, fontSize, a))};
}

bool KSExcelPDFPageParser::isUprightAngle(float angle)
{
    // Both sides of upright: a slant of -0.5 degrees arrives as 359.5.
    return angle < kMaxGlyphAngle || angle > 360.0f - kMaxGlyphAngle;
}

bool KSExcelPDFPageParser::isSameStyle(const KSExcelRunTextProperty* p,
                                       const KSExcelRunTextProperty* q)
{
    return q && sameStyleValues(p, q->fontSize(), q->color(), nullptr, q->matchName(), true);
}

bool KSExcelPDFPageParser::isSameStyleIgnoringName(const KSExcelRunTextProperty* p,
                                                   const KSExcelRunTextProperty* q)
{
    return q && sameStyleValues(p, q->fontSize(), q->color(), nullptr, nullptr, false);
}

void KSExcelPDFPageParser::collectRunText(KSString* text, float dx, float dy)
{
    const XPDFTextEvent& event = *currentEvent_;
    XPDFFontInfo* font = event.font;

    // Control characters (and bytes 128..255 read as signed) and blanks do not start a page.
    if (isBeforeFirstCharacter_ && text->length() == 1 &&
        static_cast<signed char>(text->cString()[0]) <= 32) {
        return;
    }

    const float fontSize = static_cast<float>(event.fontSize);
    const float ascent = static_cast<float>(font->ascent());
    const float descent = static_cast<float>(font->descent());
    KSAffineTransform transform = currentDisplayTextTransform();

    GlyphRun glyph;
    glyph.box = glyphBoxFromTransform(transform, fontSize, ascent, descent);
    // Text turned by a quarter turn is collected in the frame where it reads upright, apart
    // from the text of the other turns; diagonal text is left out.
    const int quarter = ksquarter::quarterTurnOf(glyph.box.angle);
    if (quarter < 0) {
        return;
    }
    KSAffineTransform frame = KSAffineTransformIdentity;
    if (quarter != 0) {
        frame = ksquarter::frameFromDisplay(quarter, pageRect_.size.width, pageRect_.size.height);
        transform = concat(transform, frame);
        glyph.box = glyphBoxFromTransform(transform, fontSize, ascent, descent);
    }
    glyph.quarter = quarter;
    // The run carries its quarter turn until finishPage decides the page's direction.
    glyph.box.angle = 90.0f * static_cast<float>(quarter);
    isBeforeFirstCharacter_ = false;

    predictedTransform_ = nextDisplayTextTransform(dx, dy);
    if (quarter != 0) {
        predictedTransform_ = concat(predictedTransform_, frame);
    }
    predictedFontSize_ = fontSize;
    predictedGlyphBox_ = glyphBoxFromTransform(predictedTransform_, fontSize, ascent, descent);
    const float nextX = predictedGlyphBox_.topLeft.x;

    // Glyphs arrive in line order; the characters of one glyph in reading order.
    KSRef<KSString> lineOrder;
    if (text->length() > 1 && static_cast<unsigned char>(text->cString()[0]) >= 0x80 &&
        ksbidi::hasRightToLeft(text->cString(), text->length())) {
        const std::string reversed = ksbidi::reversedCharacters(text->cString(), text->length());
        lineOrder = ksMake<KSString>(reversed.c_str(), static_cast<int32_t>(reversed.size()));
        text = lineOrder.get();
    }
    glyph.text = text;
    glyph.index = runCounter_++;
    glyphStyle(transform, glyph);

    // The box ends where the glyph's own width ends: character and word spacing and TJ
    // numbers are gaps between boxes.
    const double ownWidth = event.glyphWidth > 0 ? event.glyphWidth : static_cast<double>(dx);
    KSAffineTransform ownEnd = nextDisplayTextTransform(static_cast<float>(ownWidth), 0.0f);
    if (quarter != 0) {
        ownEnd = concat(ownEnd, frame);
    }
    const float ownRight = topLeftX(ownEnd, fontSize, ascent, descent);
    glyph.box.right = ownRight;
    glyph.box.bounds.size.width = ownRight - glyph.box.left;
    glyph.width = std::fabs(ownRight - glyph.box.topLeft.x);

    // The font remembers the narrowest glyph it has seen as its space width, so a font
    // without a usable space glyph still gets a word gap in proportion to its glyphs.
    const double candidate = ownWidth / event.fontSize / event.horizScaling;
    const double spaceWidth = font->widthOfSpace(candidate) * event.fontSize * event.horizScaling;
    const float displaySpaceWidth =
        displayWidth(transform, static_cast<float>(spaceWidth), fontSize, ascent, descent);

    // Spacing the producer adds inside words and between words keeps text together; a
    // blank that reaches across several spaces' widths is the gap between two columns
    // (typesetters place table columns with word spacing).
    glyph.spacingAfter = nextX - ownRight;
    if (text->isWhitespaceOnly() &&
        nextX - glyph.box.left > kColumnGapSpaces * std::max(1.0f, displaySpaceWidth)) {
        glyph.spacingAfter = 0.0f;
        glyph.box.right = std::min(ownRight, glyph.box.left + std::max(1.0f, displaySpaceWidth));
    } else if (!text->isWhitespaceOnly()) {
        m_->glyphs[quarter] += 1;
    }

    addToAllRunTextArray(glyph, displaySpaceWidth);
    registerFont(glyph);
}

int32_t KSExcelPDFPageParser::finishPage()
{
    if (!page_) {
        return 0;
    }
    KSArray* runs = page_->allRunTextArray();
    int dominant = 0;
    for (int q = 1; q < 4; ++q) {
        if (m_->glyphs[q] > m_->glyphs[dominant]) {
            dominant = q;
        }
    }
    const float width = pageRect_.size.width;
    const float height = pageRect_.size.height;
    // On a page of mostly right-to-left text, a run without letters that ends in a minus
    // sign is an amount shown in a right-to-left line: "6,300-" on the page reads "-6,300".
    // Other such runs ("-4.3", "12%", "(35)") read the same either way and stay.
    int64_t rightToLeft = 0;
    int64_t leftToRight = 0;
    for (int32_t i = 0; i < runs->count(); ++i) {
        const KSString* text = runs->objectAtIndexAs<KSExcelRunText>(i)->text();
        const int direction = text ? ksbidi::strongDirection(text->cString(), text->length()) : 0;
        rightToLeft += direction < 0 ? 1 : 0;
        leftToRight += direction > 0 ? 1 : 0;
    }
    const bool rightToLeftPage = rightToLeft > 0 && rightToLeft >= leftToRight;
    for (int32_t i = 0; i < runs->count(); ++i) {
        auto* run = runs->objectAtIndexAs<KSExcelRunText>(i);
        KSCTMInfo& box = run->ctmInfo();
        const int quarter = static_cast<int>(box.angle / 90.0f + 0.5f) & 3;
        box.angle = 0.0f;
        if (quarter != dominant) {
            placeInFrame(box, concat(ksquarter::displayFromFrame(quarter, width, height),
                                     ksquarter::frameFromDisplay(dominant, width, height)),
                         ((quarter - dominant) & 1) != 0);
        }
        KSString* text = run->text();
        if (text && (ksbidi::hasRightToLeft(text->cString(), text->length()) ||
                     (rightToLeftPage && endsWithMinus(text) &&
                      ksbidi::strongDirection(text->cString(), text->length()) == 0))) {
            const std::string logical = ksbidi::visualToLogical(text->cString(), text->length());
            text->setString(nullptr);
            text->appendBytes(logical.data(), static_cast<int32_t>(logical.size()));
        }
    }
    for (int q = 0; q < 4; ++q) {
        m_->lastRun[q] = nullptr;
    }
    return dominant;
}

void KSExcelPDFPageParser::placeInFrame(KSCTMInfo& box, const KSAffineTransform& toFrame,
                                        bool crossWise)
{
    const KSPoint corners[4] = {apply(toFrame, box.left, box.top), apply(toFrame, box.right, box.top),
                                apply(toFrame, box.left, box.bottom),
                                apply(toFrame, box.right, box.bottom)};
    float minX = corners[0].x;
    float maxX = corners[0].x;
    float minY = corners[0].y;
    float maxY = corners[0].y;
    for (const KSPoint& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // One line high wherever it stands: text running across the page's lines (a turned
    // column header) sits at the middle of the lines it crosses.
    const float lineHeight = box.bottom - box.top;
    const float baselineOffset = box.baseline - box.top;
    const float top = crossWise ? (minY + maxY - lineHeight) / 2.0f : minY;
    box.top = top;
    box.bottom = top + lineHeight;
    box.baseline = top + baselineOffset;
    box.left = minX;
    box.right = maxX;
    box.topX = box.originX = box.bottomX = minX;
    box.leftBaselineY = box.rightBaselineY = box.baseline;
    box.bounds = KSRectMake(minX, top, maxX - minX, lineHeight);
    box.topLeft = KSPoint{minX, top};
    box.bottomLeft = KSPoint{minX, box.bottom};
}

void KSExcelPDFPageParser::glyphStyle(const KSAffineTransform& transform, GlyphRun& glyph)
{
    const XPDFTextEvent& event = *currentEvent_;
    const XPDFFontInfo* font = event.font;

    const KSSize size =
        displayFontSize(transform, static_cast<float>(event.fontSize),
                        static_cast<float>(font->ascent()), static_cast<float>(font->descent()));
    glyph.fontSize = std::max(3.0f, size.width);

    const FontMemo& memo = m_->memoFor(font);
    glyph.font = &memo;
    // Fill-and-stroke rendering is how many producers fake a bold face.
    glyph.bold = memo.bold || event.render == 2 || event.render == 6;
    glyph.italic = memo.italic;
    if (!glyph.italic) {
        // A transform that maps the unit diagonal off the diagonal (slanted or stretched
        // text) is shown as italic.
        const float p = transform.a + transform.c;
        const float q = transform.b + transform.d;
        const float ratio = std::fabs(p) / std::fabs(q);
        glyph.italic = ratio > 1.1f || ratio < 0.9f;
    }

    int32_t rgb[3];
    event.fillRGB(rgb);
    int32_t components[4];
    for (int i = 0; i < 3; ++i) {
        components[i] = (rgb[i] * 255 + 32768) >> 16;
    }
    components[3] = truncateToInt(event.fillOpacity * 255.0);
    if ((components[3] & 0xFF) < 30) {
        // Nearly invisible text is written light grey and opaque rather than lost.
        components[0] = components[1] = components[2] = 230;
        components[3] = 255;
    }
    for (int i = 0; i < 4; ++i) {
        glyph.color[i] = static_cast<float>(components[i]) / 255.0f;
    }
}

void KSExcelPDFPageParser::addToAllRunTextArray(const GlyphRun& glyph, float displaySpaceWidth)
{
    KSExcelRunText* last = m_->lastRun[glyph.quarter];
    KSString* text = glyph.text;
    const float wordGap = std::max(1.0f, displaySpaceWidth);
    bool joinsAsChar = false;
    bool joinsAsWord = false;

    if (last) {
        const KSCTMInfo& l = last->ctmInfo();
        const float distanceY = glyph.box.baseline - l.baseline;
        // The producer's spacing after the last glyph does not count as a gap.
        const float distanceXChar = glyph.box.left - l.right - m_->spacingAfterLast[glyph.quarter];
        const float distanceXWord = distanceXChar - wordGap;
        if (std::fabs(distanceY) >= 1.0f) {
            // another line
        } else if (std::fabs(distanceXChar) < 1.0f) {
            joinsAsChar = sameStyleValues(last->property(), glyph.fontSize, nullptr, glyph.color,
                                          glyph.font->fontName.get(), true);
        } else if (isLetterGap(glyph.quarter, distanceXChar, wordGap, last, text) &&
                   sameStyleValues(last->property(), glyph.fontSize, nullptr, glyph.color,
                                   glyph.font->fontName.get(), true)) {
            joinsAsChar = true;
        } else if (std::fabs(distanceXWord) < wordGap &&
                   sameStyleValues(last->property(), glyph.fontSize, nullptr, glyph.color,
                                   glyph.font->fontName.get(), true)) {
            const char lastChar = lastByte(last->text());
            joinsAsWord = lastChar != ' ' && !text->consistsOfCharacter(' ');
            // An underscore stands for a blank to fill in: it joins only another one.
            if ((lastChar == '_') != text->consistsOfCharacter('_')) {
                joinsAsWord = false;
            }
        }
    }

    if (appliesSemanticTest_ && joinsAsChar) {
        KSString* lastText = last->text();
        if (text->isWhitespaceOnly()) {
            const int32_t n = lastText->length();
            const char* bytes = lastText->cString();
            if (lastText->currencyPrefix()) {
                joinsAsChar = true;
            } else if (n >= 3 && isBlankByte(static_cast<unsigned char>(bytes[n - 1])) &&
                       bytes[n - 2] >= '0' && bytes[n - 2] <= '9') {
                // "12 " already ends the number with its blank.
                joinsAsChar = false;
            } else {
                joinsAsChar = !lastText->endsWithWhitespace();
            }
        } else if (text->length() > 0 && text->isDigitsOnly()) {
            joinsAsChar = !lastText->endsWithWhitespace();
        } else if (text->currencyPrefix() && lastText->currencyPrefix() &&
                   text->characterCount() > 1) {
            joinsAsChar = false;
        }
    }

    if (joinsAsWord || joinsAsChar) {
        KSString* lastText = last->text();
        if (joinsAsWord) {
            m_->lastBlankAt[glyph.quarter] = lastText->length();
            m_->lastWordGap[glyph.quarter] = glyph.box.left - last->ctmInfo().right -
                                             m_->spacingAfterLast[glyph.quarter];
            lastText->appendCharacter(' ');
            last->setWidth(last->width() + wordGap + glyph.width);
        } else {
            last->setWidth(last->width() + glyph.width);
        }
        lastText->appendBytes(text->cString(), text->length());
        KSCTMInfo& l = last->ctmInfo();
        l.right = glyph.box.right;
        l.rightBaselineY = glyph.box.rightBaselineY;
        m_->spacingAfterLast[glyph.quarter] = glyph.spacingAfter;
        return;
    }
    if (appliesSemanticTest_ && text->isWhitespaceOnly()) {
        // A blank that continues nothing carries no content.
        return;
    }
    appendRun(glyph);
}

bool KSExcelPDFPageParser::isLetterGap(int quarter, float gap, float wordGap,
                                       KSExcelRunText* last, KSString* text)
{
    // Letter-spaced text that a producer places glyph by glyph leaves the same small gap
    // between all its letters, well below a blank's width, where a word join would put a
    // blank between every two letters ("T i m e"). Two such gaps in a row make the run's
    // letter gap: the blank the first one put in goes again.
    constexpr float kSameGap = 0.35f;
    Members& m = *m_;
    if (gap < 1.0f || gap >= kMaxLetterGapSpaces * wordGap || text->isWhitespaceOnly() ||
        last->text()->endsWithWhitespace()) {
        return false;
    }
    if (m.letterGap[quarter] > 0.0f) {
        return gap < m.letterGap[quarter] + kSameGap;
    }
    KSString* lastText = last->text();
    const int32_t blank = m.lastBlankAt[quarter];
    if (blank < 0 || blank >= lastText->length() || lastText->cString()[blank] != ' ' ||
        std::fabs(gap - m.lastWordGap[quarter]) >= kSameGap) {
        return false;
    }
    std::string joined(lastText->cString(), size_t(lastText->length()));
    joined.erase(size_t(blank), 1);
    lastText->setString(nullptr);
    lastText->appendBytes(joined.data(), static_cast<int32_t>(joined.size()));
    m.lastBlankAt[quarter] = -1;
    m.letterGap[quarter] = std::max(gap, m.lastWordGap[quarter]);
    return true;
}

void KSExcelPDFPageParser::appendRun(const GlyphRun& glyph)
{
    auto run = ksMake<KSExcelRunText>();
    run->setIndex(glyph.index);
    run->setText(glyph.text);
    run->setCtmInfo(glyph.box);
    run->setWidth(glyph.width);

    KSExcelRunTextProperty* property = run->property();
    property->setFontSize(glyph.fontSize);
    property->setFontName(glyph.font->fontName.get());
    property->setMatchName(glyph.font->fontName.get());
    property->setSourceFontName(glyph.font->sourceFontName.get());
    property->setBold(glyph.bold);
    property->setItalic(glyph.italic);
    // Each run owns its colour: later steps may darken one run's colour in place.
    property->setColor(
        ksMake<KSColor>(glyph.color[0], glyph.color[1], glyph.color[2], glyph.color[3]).get());

    page_->allRunTextArray()->addObject(run.get());
    m_->lastRun[glyph.quarter] = run.get();
    m_->lastBlankAt[glyph.quarter] = -1;
    m_->letterGap[glyph.quarter] = 0.0f;
    m_->spacingAfterLast[glyph.quarter] = glyph.spacingAfter;
}

void KSExcelPDFPageParser::registerFont(const GlyphRun& glyph)
{
    if (!fontRegistry_) {
        return;
    }
    Members& m = *m_;
    if (m.hasLastRegistered && m.lastStamp == glyph.font->stamp && m.lastSize == glyph.fontSize &&
        m.lastBold == glyph.bold && m.lastItalic == glyph.italic &&
        std::memcmp(m.lastColor, glyph.color, sizeof glyph.color) == 0) {
        return;
    }

    WorkerFonts& worker = workerFonts();
    if (worker.registryId != fontRegistry_->registryId() ||
        worker.fonts.size() >= kMaxRememberedFonts) {
        worker.fonts.clear();
        worker.registryId = fontRegistry_->registryId();
    }
    RegisteredFont key{glyph.font->registeredName,
                       glyph.fontSize,
                       {glyph.color[0], glyph.color[1], glyph.color[2], glyph.color[3]},
                       glyph.bold,
                       glyph.italic};
    auto inserted = worker.fonts.insert(key);
    if (inserted.second) {
        KSExcelFontDescription description;
        description.name = glyph.font->registeredName.c_str();
        description.size = glyph.fontSize;
        description.bold = glyph.bold;
        description.italic = glyph.italic;
        description.red = glyph.color[0];
        description.green = glyph.color[1];
        description.blue = glyph.color[2];
        description.alpha = glyph.color[3];
        if (fontRegistry_->fontIndexFor(description) < 0) {
            // Not registered: try again with the next glyph of this font.
            worker.fonts.erase(inserted.first);
            m.hasLastRegistered = false;
            return;
        }
    }

    m.hasLastRegistered = true;
    m.lastStamp = glyph.font->stamp;
    m.lastSize = glyph.fontSize;
    m.lastBold = glyph.bold;
    m.lastItalic = glyph.italic;
    std::memcpy(m.lastColor, glyph.color, sizeof glyph.color);
}
