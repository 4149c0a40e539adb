// Each glyph is placed on the page as displayed: the text transform at the glyph
// (line offset x text line matrix x CTM) is followed by the page transform for the page's
// rotation and media box, which puts the origin at the top-left corner with y downward.
//
//        x ---------->
//      y +--------------------+
//      | |  top ... ___       |   top: ascent line of the glyph box
//      v |        |  _ |      |   y:   baseline at the glyph's origin
//        |  y ... |_|  |      |   x:   left edge (the origin)
//        +--------------------+
#include "DumpGlyphs.h"

#include "DumpDocument.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include <Page.h>

#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSGeometry.h"
#include "KSFoundation/KSString.h"
#include "pdfscan/KSFontNameTests.h"
#include "pdfscan/KSInstalledFonts.h"
#include "pdfscan/XPDFDocument.h"
#include "pdfscan/XPDFFontInfo.h"
#include "pdfscan/XPDFScanner.h"
#include "pdfscan/XPDFScannerDelegate.h"
#include "pdfscan/XPDFTextEvent.h"

namespace
{
// An affine transform in PDF order a b c d e f, mapping (x, y) to (a·x + c·y + e, b·x + d·y + f).
struct Matrix
{
    double a, b, c, d, e, f;

    // This transform followed by `next`.
    Matrix then(const Matrix& next) const
    {
        // Composition in which the result applies this transform first and `next` second. Example:
        // translate {1,0,0,1,5,0} then scale {2,0,0,2,0,0} gives {2,0,0,2,10,0}, which sends (0,0)
        // to (10,0).
        return {a * next.a + b * next.c,          a * next.b + b * next.d,
                c * next.a + d * next.c,          c * next.b + d * next.d,
                e * next.a + f * next.c + next.e, e * next.b + f * next.d + next.f};
    }
    void apply(double x, double y, double& outX, double& outY) const
    {
        outX = a * x + c * y + e;
        outY = b * x + d * y + f;
    }
};

Matrix fromArray(const double m[6])
{
    return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

// Shortest of "%.2f" with trailing zeros removed, keeping one decimal.
std::string number(double value)
{
    // Infinite or NaN values print as "0.0", so the JSON line stays parseable.
    if (!std::isfinite(value)) {
        return "0.0";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string s(text);
    // Trailing zeros are dropped while one decimal is kept: 3.50 → "3.5", 2.00 → "2.0", 12.34
    // stays. A value such as -0.004 becomes "-0.00", then "-0.0", which the next step turns into
    // "0.0".
    while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.') {
        s.pop_back();
    }
    if (s == "-0.0") {
        s = "0.0";
    }
    return s;
}

// JSON string body; bytes that are not UTF-8 become U+FFFD so the line stays valid JSON.
std::string jsonText(const char* bytes, int32_t length)
{
    std::string out;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    for (int32_t i = 0; i < length;) {
        unsigned char b = s[i];
        if (b == '"' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
            ++i;
        } else if (b < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", b);
            out += escape;
            ++i;
        } else if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
        } else {
            // The sequence length comes from the lead byte: 110xxxxx gives 2, 1110xxxx gives 3,
            // 11110xxx gives 4. A stray continuation byte or a byte of 0xF8 or above gives 0 and
            // is replaced.
            int n = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
            // A sequence cut off by `length`, or one with a bad continuation byte, emits one
            // U+FFFD and resumes at the very next byte, so each bad byte yields its own
            // replacement.
            bool ok = n > 0 && i + n <= length;
            for (int k = 1; ok && k < n; ++k) {
                ok = (s[i + k] & 0xC0) == 0x80;
            }
            if (ok) {
                out.append(bytes + i, static_cast<size_t>(n));
                i += n;
            } else {
                out += "\xEF\xBF\xBD";
                ++i;
            }
        }
    }
    return out;
}

// The name and style the workbook would give a font: the font's own name when it is
// installed (or nothing better is known), else its substitute family.
struct FontStyle
{
    std::string name;
    bool bold;
    bool italic;
};

FontStyle styleOfFont(XPDFFontInfo* font)
{
    // Glyphs without a font record report plain Arial.
    FontStyle style{"Arial", false, false};
    if (!font) {
        return style;
    }
    KSString* name = font->name();
    KSString* replace = font->replaceName();
    // Prefers the font's own name and falls back to the replacement name; either one counts only
    // when it is non-empty.
    KSString* chosen = name && name->length() > 0         ? name
                       : replace && replace->length() > 0 ? replace
                                                          : nullptr;
    if (chosen) {
        // Keeps the chosen name when an installed font has it or when there is no replacement to
        // offer; otherwise the replacement name is used.
        bool useChosen =
            SystemFont_IsFontNameExist(chosen, true) || !replace || replace->length() == 0;
        style.name = (useChosen ? chosen : replace)->stdString();
    }
    // Bold and italic are read from the font's own name only, never from the replacement, or from
    // the font's flags.
    style.bold = (name && isBoldFontName(name)) || (font->flags() & XPDFFontInfo::kForceBold);
    style.italic = (name && isItalicFontName(name)) || (font->flags() & XPDFFontInfo::kItalic);
    return style;
}

// Scanner delegate for a single page that writes one JSON line per text callback, or only counts
// the callbacks.
class GlyphPrinter : public XPDFScannerDelegate
{
public:
    GlyphPrinter(FILE* out, int pageNumber, const Matrix& pageTransform, bool countOnly)
        : out_(out), pageNumber_(pageNumber), pageTransform_(pageTransform), countOnly_(countOnly)
    {}

    long count() const { return count_; }

    void didScanText(XPDFScanner*, const XPDFTextEvent* e, KSString* text, float dx,
                     float dy) override
    {
        // The count is taken before the count-only return, so `--count-only` reports every
        // callback the scan makes.
        ++count_;
        if (countOnly_) {
            return;
        }
        XPDFFontInfo* font = e->font;
        Matrix line = fromArray(e->textMatrix);
        // `atGlyph` places the line offset in the text matrix. `tail` carries the result through
        // the CTM into display coordinates. `next` adds the glyph advance (dx, dy) in text space
        // before the same steps.
        Matrix atGlyph = Matrix{1, 0, 0, 1, e->lineX, e->lineY}.then(line);
        Matrix tail = fromArray(e->ctm).then(pageTransform_);
        Matrix current = atGlyph.then(tail);
        Matrix next = Matrix{1, 0, 0, 1, dx, dy}.then(atGlyph).then(tail);

        double size = e->fontSize;
        // When there is no font record, ascent 0.95 and descent -0.35 are assumed.
        double ascent = font ? font->ascent() : 0.95;
        double descent = font ? font->descent() : -0.35;
        double a = ascent;
        double d = descent;
        // Rescales so that ascent minus descent is 1 before the ascent height is used for `top`.
        // Example: ascent 0.95 and descent -0.35 span 1.3, so `a` becomes about 0.731. Metrics
        // already spanning 1, or spanning 0, are left as they are.
        if (a - d != 1.0 && a - d != 0.0) {
            a /= a - d;
            d = descent / (ascent - descent);
        }
        double x, y, topX, top, nextTopX, nextTop;
        current.apply(0, 0, x, y);
        current.apply(0, size * a, topX, top);
        next.apply(0, size * a, nextTopX, nextTop);
        // The width is the distance between the top points of this glyph and of the advanced
        // position, taken along display x and always non-negative.
        double width = std::fabs(nextTopX - topX);

        double p0x, p0y, p1x, p1y;
        // The display size is the transformed length of a segment one font size long on the
        // descent line, with 3 as the minimum. An unscaled 12-point glyph gives 12.
        current.apply(0, size * descent, p0x, p0y);
        current.apply(size, size * descent, p1x, p1y);
        double displaySize = std::max(3.0, std::hypot(p1x - p0x, p1y - p0y));

        // Styles are cached per font pointer for this page; a null font gets its own entry
        // (Arial).
        auto known = styles_.find(font);
        if (known == styles_.end()) {
            known = styles_.emplace(font, styleOfFont(font)).first;
        }
        const std::string& fontName = known->second.name;
        // PDF text rendering modes 2 and 6 both fill and stroke the glyph; either one counts as
        // bold.
        bool bold = known->second.bold || e->render == 2 || e->render == 6;
        bool italic = known->second.italic;
        if (!italic) {
            // Skew test on the full transform: if |a+c| and |b+d| differ by more than 10%, the
            // glyph counts as italic. Upright {12,0,0,-12} gives 12/12, so it is not italic. A
            // shear with c = 3 gives 15/12 = 1.25, so it is italic. Horizontal stretching alone
            // also trips this test.
            double p = std::fabs(current.a + current.c);
            double q = std::fabs(current.b + current.d);
            double ratio = q > 0 ? p / q : 0;
            italic = q > 0 && (ratio > 1.1 || ratio < 0.9);
        }

        int32_t rgb[3];
        e->fillRGB(rgb);
        int channel[3];
        for (int i = 0; i < 3; ++i) {
            // Rounds each channel to 0..255 with a scale on which 65536 maps to 255; for example,
            // 32768 gives (8355840 + 32768) >> 16 = 128.
            channel[i] = (rgb[i] * 255 + 32768) >> 16;
        }
        int alpha = static_cast<int>(e->fillOpacity * 255);
        // Opacity 0.1 gives alpha 25, which is below 30, so the colour becomes light grey 230.
        if ((alpha & 0xFF) < 30) {
            channel[0] = channel[1] = channel[2] = 230; // nearly invisible text is light grey
        }
        char color[8];
        std::snprintf(color, sizeof color, "%02X%02X%02X", channel[0] & 0xFF, channel[1] & 0xFF,
                      channel[2] & 0xFF);

        // One JSON object per glyph per line; a null C string from the scanner is printed as empty
        // text.
        std::fprintf(out_,
                     "{\"page\": %d, \"text\": \"%s\", \"x\": %s, \"y\": %s, \"top\": %s, "
                     "\"width\": %s, \"size\": %s, \"font\": \"%s\", \"bold\": %s, "
                     "\"italic\": %s, \"color\": \"%s\"}\n",
                     pageNumber_,
                     jsonText(text->cString() ? text->cString() : "", text->length()).c_str(),
                     number(x).c_str(), number(y).c_str(), number(top).c_str(),
                     number(width).c_str(), number(displaySize).c_str(),
                     jsonText(fontName.c_str(), static_cast<int32_t>(fontName.size())).c_str(),
                     bold ? "true" : "false", italic ? "true" : "false", color);
    }

private:
    FILE* out_;
    int pageNumber_;
    Matrix pageTransform_;
    bool countOnly_;
    long count_ = 0;
    // Font records live for the page's scan, as does this printer.
    std::unordered_map<const XPDFFontInfo*, FontStyle> styles_;
};

// The page box and rotation as the converter lays a page out: the media box, with a
// default A4 box for degenerate sizes, swapped for quarter turns.
Matrix displayTransform(Page* page)
{
    // Folds any rotation into 0..359. Example: -90 gives 359 - (89 % 360) = 270, and 450 gives 90.
    int rotation = page->getRotate();
    if (rotation < 0) {
        rotation = 359 - ((-rotation - 1) % 360);
    } else if (rotation >= 360) {
        rotation %= 360;
    }
    const PDFRectangle* box = page->getMediaBox();
    float width = static_cast<float>(box->x2 - box->x1);
    float height = static_cast<float>(box->y2 - box->y1);
    float x1 = static_cast<float>(box->x1);
    float y1 = static_cast<float>(box->y1);
    const float huge = 3.4028235e38f;
    // The box is replaced when either corner coordinate or either side reaches float's maximum,
    // when either side is zero, or when both sides are negative. A single negative side is kept as
    // it is.
    if (std::fabs(x1) >= huge || std::fabs(y1) >= huge || width >= huge || height >= huge ||
        (width <= 0 && height <= 0) || width == 0 || height == 0) {
        width = 595;
        height = 842;
    }
    if (rotation == 90 || rotation == 270) {
        std::swap(width, height);
    }
    // Only the width and height reach the page transform; the box origin serves only the validity
    // check.
    KSAffineTransform t = KSPageTransform(rotation, width, height);
    return {t.a, t.b, t.c, t.d, t.tx, t.ty};
}
} // namespace

int runDumpGlyphs(int argc, char** argv, FILE* out, FILE* err)
{
    // Pool for the whole run; each page also opens its own pool, so one page's autoreleased
    // objects are gone before the next page is scanned.
    KSAutoReleasePoolScope pool;
    DumpArguments arguments;
    arguments.flagsAccepted = {"--count-only"};
    DumpDocument dump;
    if (int status = dump.open(argc, argv, arguments,
                               "tablewright --dump-glyphs [--pages RANGE] [--password TEXT] "
                               "[--count-only] FILE.pdf",
                               err)) {
        return status;
    }
    const bool countOnly = arguments.hasFlag("--count-only");
    XPDFDocument& document = *dump.document();
    // One empty work string is shared by the scanners of every page.
    KSRef<KSString> work = KSRef<KSString>::adopt(new KSString());
    for (int p : dump.pages()) {
        KSAutoReleasePoolScope pagePool;
        Page* page = document.pageAtIndex(p);
        // Pages that fail to load are skipped without any message.
        if (!page) {
            continue;
        }
        GlyphPrinter printer(out, p, displayTransform(page), countOnly);
        XPDFScanner scanner(&printer, work.get(), nullptr);
        scanner.scanPageAtIndex(page, p, true, true);
        // The page is released after its scan. The printer, which holds font pointers in
        // `styles_`, is destroyed at the end of the same iteration.
        document.releasePageAtIndex(p);
        if (countOnly) {
            std::fprintf(out, "{\"page\": %d, \"glyphs\": %ld}\n", p, printer.count());
        }
    }
    return 0;
}
