/*
 * Works out which script a PDF font's characters map to, and keeps per-font metrics copied from
 * the core font object. A table of code-point ranges per language id is turned once into a
 * 65,536-entry bit mask for the Basic Multilingual Plane. LanguageCounter looks up the first code
 * point of each character mapping, counts hits per table, and the table with the most hits wins.
 * languageOfCoreFont feeds it by decoding every code of a core font, while languageOfMappings
 * feeds it mappings supplied by the caller. XPDFFontInfo caches the detected language, and a space
 * width that is computed on first use and narrowed by later widthOfSpace calls.
 */
#include "pdfscan/XPDFFontInfo.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#include <poppler/CharCodeToUnicode.h>
#include <poppler/GfxFont.h>
#include <poppler/goo/GooString.h>

namespace
{

// An inclusive span of code points: a code point matches when first <= cp <= last, so a single
// character is written with first equal to last.
struct CodeRange
{
    char32_t first;
    char32_t last;
};

struct LanguageTable
{
    // The value LanguageCounter::result returns when this table has the most hits.
    int32_t language;
    // Ranges may overlap across tables; a code point covered by several tables counts for each of
    // them.
    std::vector<CodeRange> ranges;
};

// Scripts told apart by the code points above U+007F that a font maps to, in the order
// ties are settled (the earlier table wins).
const std::vector<LanguageTable>& languageTables()
{
    // Built on the first call; C++ runs this local static initialisation once even when threads
    // race. Table order matters twice. Index t becomes bit t of the masks, so at most 32 tables
    // fit in a uint32_t. On equal counts the lower index wins.
    static const std::vector<LanguageTable> tables = {
        {16,
         {{0xAC00, 0xD7AF},
          {0x1100, 0x11FF},
          {0x3130, 0x318F},
          {0x3200, 0x321F},
          {0x3260, 0x327F},
          {0xFFA0, 0xFFDC}}},
        {17,
         {{0x3040, 0x309F},
          {0x30A0, 0x30FF},
          {0x31F0, 0x31FF},
          {0x3000, 0x303F},
          {0xFF5F, 0xFF9F},
          {0x1B000, 0x1B0FF}}},
        {15, {{0x3100, 0x312F}, {0x2E80, 0x2EFF}, {0x31C0, 0x31EF}, {0xFE50, 0xFE6F}}},
        {14,
         {{0x4E00, 0x9FFF},
          {0x3400, 0x4DBF},
          {0x20000, 0x2A6DF},
          {0x2A700, 0x2B73F},
          {0x2B740, 0x2B81F},
          {0x2B820, 0x2CEAF},
          {0x3000, 0x303F},
          {0xFF00, 0xFFEF},
          {0xFE30, 0xFE4F}}},
        {2,
         {{0x41, 0x5A},
          {0x61, 0x7A},
          {0xC4, 0xC4},
          {0xD6, 0xD6},
          {0xDC, 0xDC},
          {0xE4, 0xE4},
          {0xF6, 0xF6},
          {0xFC, 0xFC},
          {0xDF, 0xDF}}},
        {3,
         {{0x41, 0x5A},
          {0x61, 0x7A},
          {0xC0, 0xC3},
          {0xC8, 0xCB},
          {0xCC, 0xCF},
          {0xD2, 0xD5},
          {0xD9, 0xDB},
          {0xE0, 0xE3},
          {0xE8, 0xEB},
          {0xEC, 0xEF},
          {0xF2, 0xF5},
          {0xF9, 0xFB}}},
        {4,
         {{0x41, 0x5A},
          {0x61, 0x7A},
          {0xC0, 0xC0},
          {0xC8, 0xC8},
          {0xCC, 0xCC},
          {0xD2, 0xD2},
          {0xD9, 0xD9},
          {0xE0, 0xE0},
          {0xE8, 0xE8},
          {0xEC, 0xEC},
          {0xF2, 0xF2},
          {0xF9, 0xF9}}},
        {5,
         {{0x41, 0x5A},
          {0x61, 0x7A},
          {0xC1, 0xC1},
          {0xC9, 0xC9},
          {0xCD, 0xCD},
          {0xD3, 0xD3},
          {0xDA, 0xDA},
          {0xD1, 0xD1},
          {0xE1, 0xE1},
          {0xE9, 0xE9},
          {0xED, 0xED},
          {0xF3, 0xF3},
          {0xFA, 0xFA},
          {0xF1, 0xF1}}},
        {6,
         {{0x41, 0x5A},
          {0x61, 0x7A},
          {0xC1, 0xC1},
          {0xC9, 0xC9},
          {0xCD, 0xCD},
          {0xD3, 0xD3},
          {0xDA, 0xDA},
          {0xC7, 0xC7},
          {0xE1, 0xE1},
          {0xE9, 0xE9},
          {0xED, 0xED},
          {0xF3, 0xF3},
          {0xFA, 0xFA},
          {0xE7, 0xE7}}},
        {7,
         {{0x41, 0x5A},
          {0x61, 0x7A},
          {0xC4, 0xC4},
          {0xC9, 0xC9},
          {0xCB, 0xCB},
          {0xCF, 0xCF},
          {0xD6, 0xD6},
          {0xDC, 0xDC},
          {0xE4, 0xE4},
          {0xE9, 0xE9},
          {0xEB, 0xEB},
          {0xEF, 0xEF},
          {0xF6, 0xF6},
          {0xFC, 0xFC}}},
        {11,
         {{0x41, 0x5A},
          {0x61, 0x7A},
          {0xC7, 0xC7},
          {0x11E, 0x11E},
          {0x130, 0x130},
          {0xD6, 0xD6},
          {0x15E, 0x15E},
          {0xDC, 0xDC},
          {0xE7, 0xE7},
          {0x11F, 0x11F},
          {0x131, 0x131},
          {0xF6, 0xF6},
          {0x15F, 0x15F},
          {0xFC, 0xFC}}},
        {8,
         {{0x41, 0x5A},
          {0x61, 0x7A},
          {0xC6, 0xC6},
          {0xD8, 0xD8},
          {0xC5, 0xC5},
          {0xE6, 0xE6},
          {0xF8, 0xF8},
          {0xE5, 0xE5}}},
        {9,
         {{0x41, 0x5A},
          {0x61, 0x7A},
          {0xC0, 0xD6},
          {0xE0, 0xF6},
          {0xD8, 0xD8},
          {0xF8, 0xF8},
          {0xC4, 0xC4},
          {0xE4, 0xE4},
          {0xD6, 0xD6},
          {0xF6, 0xF6},
          {0xC5, 0xC5},
          {0xE5, 0xE5},
          {0x100, 0x101},
          {0x112, 0x113},
          {0x12A, 0x12B},
          {0x14C, 0x14D},
          {0x16A, 0x16B}}},
        {10,
         {{0x41, 0x5A},
          {0x61, 0x7A},
          {0xC0, 0xD6},
          {0xE0, 0xF6},
          {0xC4, 0xC4},
          {0xE4, 0xE4},
          {0xD6, 0xD6},
          {0xF6, 0xF6},
          {0xC5, 0xC5},
          {0xE5, 0xE5},
          {0x100, 0x101},
          {0x112, 0x113},
          {0x12A, 0x12B},
          {0x14C, 0x14D},
          {0x16A, 0x16B}}},
        {12,
         {{0x41, 0x5A},
          {0x61, 0x7A},
          {0xC0, 0xFF},
          {0x102, 0x103},
          {0x110, 0x111},
          {0x1AF, 0x1B0},
          {0x1EA, 0x1EB},
          {0x1EE, 0x1EF}}},
        {13,
         {{0x41, 0x5A},
          {0x61, 0x7A},
          {0xC0, 0xFF},
          {0x100, 0x101},
          {0x112, 0x113},
          {0x12A, 0x12B},
          {0x14C, 0x14D},
          {0x16A, 0x16B}}},
        {18, {{0x370, 0x3FF}, {0x1F00, 0x1FFF}}},
        {19, {{0x410, 0x44F}, {0x401, 0x401}, {0x451, 0x451}}},
        {20,
         {{0x600, 0x6FF},
          {0x750, 0x77F},
          {0x8A0, 0x8FF},
          {0xFB50, 0xFDFF},
          {0xFE70, 0xFEFF},
          {0x1EE00, 0x1EEFF}}},
        {21, {{0xE01, 0xE3A}, {0xE3F, 0xE5B}}},
        {22, {{0x900, 0x97F}}},
        {23, {{0x1780, 0x17FF}, {0x19E0, 0x19FF}}},
        {24, {{0x1000, 0x109F}, {0x10A0, 0x10FF}, {0xAA60, 0xAA7F}, {0xA9E0, 0xA9FF}}},
    };
    return tables;
}

// For every code point of the Basic Multilingual Plane, the set of tables (bit i for table
// i) whose ranges contain it. Built once, so that a font's map costs one look-up per code
// instead of a walk over every range of every table.
const std::array<uint32_t, 0x10000>& planeZeroMasks()
{
    // The array (256 KiB) is created on first use and kept for the life of the process; the lambda
    // runs once under the same local-static rule. Each code point's word gets bit t set for every
    // table t whose ranges cover it.
    static const std::array<uint32_t, 0x10000>* masks = [] {
        auto* built = new std::array<uint32_t, 0x10000>();
        built->fill(0);
        const auto& tables = languageTables();
        for (size_t t = 0; t < tables.size(); ++t) {
            for (const CodeRange& range : tables[t].ranges) {
                // Stopping at 0x10000 leaves ranges above the Basic Multilingual Plane, such as
                // 0x20000–0x2A6DF, to the range walk in tablesContaining.
                for (char32_t cp = range.first; cp <= range.last && cp < 0x10000; ++cp) {
                    (*built)[cp] |= uint32_t(1) << t;
                }
            }
        }
        return built;
    }();
    return *masks;
}

// Returns the table bit set for one code point. Below 0x10000 this is a single array read. Above
// it, each table's ranges are scanned, and a table's scan stops at its first matching range
// because one bit per table is enough. Example: 0x20000 lies only in the table at index 3, giving
// mask 1 << 3 = 8.
uint32_t tablesContaining(char32_t cp)
{
    if (cp < 0x10000) {
        return planeZeroMasks()[cp];
    }
    uint32_t mask = 0;
    const auto& tables = languageTables();
    for (size_t t = 0; t < tables.size(); ++t) {
        for (const CodeRange& range : tables[t].ranges) {
            if (cp >= range.first && cp <= range.last) {
                mask |= uint32_t(1) << t;
                break;
            }
        }
    }
    return mask;
}

// Absent and empty names both come back as a null reference, so callers see null rather than an
// empty string for a missing name.
KSRef<KSString> copyName(const char* bytes, size_t length)
{
    if (!bytes || length == 0) {
        return nullptr;
    }
    return KSRef<KSString>::adopt(new KSString(bytes, static_cast<int32_t>(length)));
}

} // namespace

// Copies the tag, names, flags, ascent, descent and writing mode out of the core font once. A null
// font leaves an empty tag and every other field at its default. The shared pointer keeps the core
// font alive for the later space-width and language look-ups.
XPDFFontInfo::XPDFFontInfo(std::shared_ptr<GfxFont> font) : gfxFont_(std::move(font))
{
    if (!gfxFont_) {
        tag_ = ksMake<KSString>();
        return;
    }
    const std::string& tag = gfxFont_->getTag();
    tag_ = KSRef<KSString>::adopt(new KSString(tag.c_str(), static_cast<int32_t>(tag.size())));
    const std::optional<std::string>& name = gfxFont_->getName();
    if (name) {
        name_ = copyName(name->c_str(), name->size());
    }
    // A font without an embedded name leaves embeddedName_ null.
    if (const GooString* embedded = gfxFont_->getEmbeddedFontName()) {
        embeddedName_ = copyName(embedded->c_str(), static_cast<size_t>(embedded->getLength()));
    }
    flags_ = gfxFont_->getFlags();
    ascent_ = gfxFont_->getAscent();
    descent_ = gfxFont_->getDescent();
    writingMode_ = gfxFont_->getWMode();
}

// Builds font info without a core font. A null tag becomes an empty string, and null or empty
// names become null through copyName. With no gfxFont_, the space width falls back to the
// flag-based default and the language is kLanguageNoUnicodeMap.
XPDFFontInfo::XPDFFontInfo(const char* tag, const char* name, const char* embeddedName,
                           int32_t flags)
    : flags_(flags)
{
    tag_ = KSRef<KSString>::adopt(new KSString(tag ? tag : "", -1));
    name_ = copyName(name, name ? std::char_traits<char>::length(name) : 0);
    embeddedName_ =
        copyName(embeddedName, embeddedName ? std::char_traits<char>::length(embeddedName) : 0);
}

XPDFFontInfo::~XPDFFontInfo() = default;

void XPDFFontInfo::setName(const KSString* name)
{
    // A null argument clears the name; otherwise a new KSString is built from the argument and
    // held here.
    name_ = name ? KSRef<KSString>::adopt(new KSString(name)) : nullptr;
}

void XPDFFontInfo::setReplaceName(const KSString* name)
{
    replaceName_ = name ? KSRef<KSString>::adopt(new KSString(name)) : nullptr;
}

// Takes the advance width of code 32 from a simple font; CID fonts skip the look-up. Widths
// outside 1e-5..1 are replaced: 1.0 when the fixed-pitch flag is set, else 0.5. Example: a font
// reporting 0.278 keeps it, while one reporting 0 without the fixed-pitch flag gets 0.5.
void XPDFFontInfo::setCachedSpaceWidth()
{
    double width = -1.0;
    if (gfxFont_ && !gfxFont_->isCIDFont()) {
        width = static_cast<const Gfx8BitFont*>(gfxFont_.get())->getWidth(32);
    }
    if (width >= 1e-5 && width <= 1.0) {
        spaceWidth_ = width;
    } else {
        spaceWidth_ = (flags_ & kFixedPitch) ? 1.0 : 0.5;
    }
    spaceWidthKnown_ = true;
}

// Computes the width only on the first call. Later calls return the cached value, which
// widthOfSpace may have narrowed.
double XPDFFontInfo::defaultSpaceWidth()
{
    if (!spaceWidthKnown_) {
        setCachedSpaceWidth();
    }
    return spaceWidth_;
}

// Lets observed gaps narrow the space width but never widen it; the defaultSpaceWidth call first
// makes sure a cached value exists. Example: with 0.5 cached, candidate 0.3 gives 0.3, and a later
// candidate 0.4 leaves 0.3. Candidates at or below 1e-5 are ignored.
double XPDFFontInfo::widthOfSpace(double candidate)
{
    defaultSpaceWidth();
    if (candidate > 1e-5 && (spaceWidth_ < 1e-5 || candidate < spaceWidth_)) {
        spaceWidth_ = candidate;
    }
    return spaceWidth_;
}

namespace
{

// Counts, per language table, the code points above U+007F of a font's mappings.
class LanguageCounter
{
public:
    // One counter per table, in table order, so counts_[t] lines up with bit t of the masks.
    LanguageCounter() : counts_(languageTables().size(), 0) {}

    // One character code's mapping: its code points (n of them).
    void add(const Unicode* u, int n)
    {
        // Null or empty mappings count for nothing.
        if (n < 1 || !u) {
            return;
        }
        int i = 0;
        // A leading byte-order mark U+FEFF is skipped, and a mapping holding only the mark is
        // ignored.
        if (u[0] == 0xFEFF) {
            if (n < 2) {
                return;
            }
            i = 1;
        }
        // Only the first code point of a mapping is classified; the rest of a multi-character
        // mapping is not looked at.
        char32_t cp = u[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
                // A high surrogate followed by a low one is joined into one code point. Example:
                // 0xD840, 0xDC00 gives 0x10000 + (0x40 << 10) + 0 = 0x20000. An unpaired surrogate
                // of either kind is dropped.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            } else {
                return;
            }
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return;
        }
        // ASCII code points are not counted for any table.
        if (cp <= 0x7F) {
            return;
        }
        uint32_t mask = tablesContaining(cp);
        // Each set bit adds one to its table, so a code point such as 0x3000 that lies in two
        // tables counts for both. The loop ends as soon as no higher bits remain.
        for (size_t t = 0; mask != 0; ++t, mask >>= 1) {
            if (mask & 1) {
                ++counts_[t];
            }
        }
    }

    // Picks the table with the most hits; the strict > keeps the earlier table on a tie. Example:
    // counts of 5 at index 1 and 5 at index 3 return index 1's language. With no counted code
    // point at all, the answer is kLanguageLatinOnly.
    int32_t result() const
    {
        const auto& tables = languageTables();
        int32_t best = XPDFFontInfo::kLanguageLatinOnly;
        uint32_t bestCount = 0;
        for (size_t t = 0; t < tables.size(); ++t) {
            if (counts_[t] > bestCount) {
                bestCount = counts_[t];
                best = tables[t].language;
            }
        }
        return best;
    }

private:
    std::vector<uint32_t> counts_;
};

// The core keeps its Unicode map to itself; the font's decoder, which consults that map for
// every code it decodes, gives the same answers. A simple font's map is indexed by its one-byte
// codes. A composite font's map is indexed by the character code when it comes from a
// ToUnicode CMap, else by the CID; every one- and two-byte code is decoded and each index is
// counted once.
int32_t languageOfCoreFont(const GfxFont& font)
{
    // A font with no Unicode map, or an empty one, has no language to find.
    const CharCodeToUnicode* map = font.getToUnicode();
    if (!map || map->getLength() == 0) {
        return XPDFFontInfo::kLanguageNoUnicodeMap;
    }
    const CharCode mapLength = map->getLength();
    LanguageCounter counter;
    CharCode code = 0;
    const Unicode* u = nullptr;
    int uLength = 0;
    double dx, dy, ox, oy;
    if (!font.isCIDFont()) {
        // Each one-byte code below the map's length, up to 256 codes, is decoded once; getNextChar
        // points u at that code's mapping.
        for (CharCode c = 0; c < mapLength && c < 256; ++c) {
            char byte = static_cast<char>(c);
            font.getNextChar(&byte, 1, &code, &u, &uLength, &dx, &dy, &ox, &oy);
            counter.add(u, uLength);
        }
        return counter.result();
    }
    // Chooses what identifies a character for de-duplication. That is the raw byte code when the
    // map comes from a ToUnicode CMap, and otherwise the decoded code (the CID).
    const bool byCharCode = font.hasToUnicodeCMap();
    // One flag per index, capped at 65,536 entries; indices at or beyond the size are skipped.
    std::vector<bool> seen(std::min<CharCode>(mapLength, 0x10000), false);
    auto visit = [&](const char* bytes, int length, CharCode rawCode) {
        // A decode that consumes a different number of bytes than offered is not counted. Example:
        // when the decoder takes only 1 of the 2 bytes given, the pair is skipped.
        int used = font.getNextChar(bytes, length, &code, &u, &uLength, &dx, &dy, &ox, &oy);
        if (used != length) {
            return;
        }
        CharCode index = byCharCode ? rawCode : code;
        if (index >= seen.size() || seen[index]) {
            return;
        }
        // Marking the index before counting means an index reached by both passes counts only
        // once.
        seen[index] = true;
        counter.add(u, uLength);
    };
    // One-byte codes are tried before two-byte codes, so where both reach the same index, the
    // one-byte decode is the one counted. The two passes make 256 + 65,536 decodes per composite
    // font.
    for (CharCode c = 0; c < 0x100; ++c) {
        char byte = static_cast<char>(c);
        visit(&byte, 1, c);
    }
    for (CharCode c = 0; c < 0x10000; ++c) {
        char bytes[2] = {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
        visit(bytes, 2, c);
    }
    return counter.result();
}

} // namespace

int32_t XPDFFontInfo::getFontLanguage()
{
    // The language is worked out once. Afterwards the stored value is returned as long as it
    // differs from kLanguageUnknown.
    if (fontLanguage_ != kLanguageUnknown) {
        return fontLanguage_;
    }
    fontLanguage_ = gfxFont_ ? languageOfCoreFont(*gfxFont_) : kLanguageNoUnicodeMap;
    return fontLanguage_;
}

// Applies the same counting to mappings supplied by the caller, one vector of code points per
// character code. An empty list gives kLanguageNoUnicodeMap. A list whose mappings hold only ASCII
// or nothing gives kLanguageLatinOnly.
int32_t XPDFFontInfo::languageOfMappings(const std::vector<std::vector<uint32_t>>& mappings)
{
    if (mappings.empty()) {
        return kLanguageNoUnicodeMap;
    }
    LanguageCounter counter;
    for (const std::vector<uint32_t>& mapping : mappings) {
        // Copied into Unicode elements because LanguageCounter::add takes the core's Unicode type.
        std::vector<Unicode> u(mapping.begin(), mapping.end());
        counter.add(u.data(), static_cast<int>(u.size()));
    }
    return counter.result();
}
