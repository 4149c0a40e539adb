// XPDFFontInfo: the PDF core's font object together with what this program adds to it.
//
// The scanner makes one XPDFFontInfo per core font object (GfxFont) it meets and keeps it as
// long as the core font lives; font identification (XPDFFontIdentifier) fills in the
// standard name, the substitute family and the style flags when a page selects the font.
// The object is a plain C++ object owned by whoever created it (not a KSObject); it belongs
// to one worker thread and is not thread-safe.
//
// Names are held as KSStrings that the font owns: getters return borrowed pointers, valid
// until the name is replaced or the font is destroyed; null means "none".
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"

class GfxFont;

class XPDFFontInfo
{
public:
    // Bits of flags() that identification reads and rewrites (PDF font descriptor flags).
    static constexpr int32_t kFixedPitch = 1 << 0;
    static constexpr int32_t kSerif = 1 << 1;
    static constexpr int32_t kItalic = 1 << 6;
    static constexpr int32_t kAllCaps = 1 << 10;
    static constexpr int32_t kForceBold = 1 << 18;

    // Language identifiers of getFontLanguage(). 0 means "not computed yet".
    static constexpr int32_t kLanguageUnknown = 0;
    static constexpr int32_t kLanguageLatinOnly = 1; // nothing above U+007F
    static constexpr int32_t kLanguageSimplifiedChinese = 14;
    static constexpr int32_t kLanguageTraditionalChinese = 15;
    static constexpr int32_t kLanguageKorean = 16;
    static constexpr int32_t kLanguageJapanese = 17;
    static constexpr int32_t kLanguageNoUnicodeMap = 25;

    // Wraps a core font (shares ownership of it) and reads from it: tag (resource name),
    // name (BaseFont), embeddedName (descriptor FontName), flags (2 when the font has no
    // descriptor, as the core sets it), ascent, descent and writing mode. A null font gives
    // an empty tag, no names, flags 2, ascent 0.95, descent -0.35 and horizontal writing.
    explicit XPDFFontInfo(std::shared_ptr<GfxFont> font);
    // A font without a core font object, for tests and tools: the names are copied (null or
    // "" for none); there is no Unicode map, so getFontLanguage() answers 25.
    XPDFFontInfo(const char* tag, const char* name, const char* embeddedName, int32_t flags);
    ~XPDFFontInfo();
    XPDFFontInfo(const XPDFFontInfo&) = delete;
    XPDFFontInfo& operator=(const XPDFFontInfo&) = delete;

    // The core font; null for a font made without one.
    GfxFont* gfxFont() const { return gfxFont_.get(); }
    const std::shared_ptr<GfxFont>& sharedGfxFont() const { return gfxFont_; }

    // Resource name under which the page selected the font; never null (may be empty).
    KSString* tag() const { return tag_.get(); }
    // The font name: BaseFont as read, replaced by identification; null when none.
    KSString* name() const { return name_.get(); }
    // The family to use when the font itself is not installed; null until identification
    // found one (a non-null value also marks the font as identified).
    KSString* replaceName() const { return replaceName_.get(); }
    // FontName of the font descriptor; null when none.
    KSString* embeddedName() const { return embeddedName_.get(); }
    int32_t flags() const { return flags_; }
    // Per unit of font size, as the core derives them from the descriptor and its defaults.
    double ascent() const { return ascent_; }
    double descent() const { return descent_; }
    // 1 for vertical writing (CMap of a composite font), else 0.
    int writingMode() const { return writingMode_; }

    // Setters copy the text (null clears the name).
    void setName(const KSString* name);
    void setReplaceName(const KSString* name);
    void setFlags(int32_t flags) { flags_ = flags; }

    // Initial space width per unit of font size, computed on first use and cached: for a
    // simple font the width of code 32 when it lies in [1e-5, 1]; otherwise (and for
    // composite fonts) 1.0 for fixed pitch, 0.5 for proportional fonts.
    double defaultSpaceWidth();
    // Lowers the cached space width to `candidate` when the candidate is above 1e-5 and
    // smaller than the cached value (or the cached value is below 1e-5); returns the cache.
    double widthOfSpace(double candidate);

    // The cached language identifier (0 when not computed yet).
    int32_t fontLanguage() const { return fontLanguage_; }
    void setFontLanguage(int32_t language) { fontLanguage_ = language; }
    // The script of the font's Unicode map (ToUnicode or built-in), computed once and
    // cached in fontLanguage(): the identifier of the language table that counts most of the
    // map's code points above U+007F (ties to the earlier table), 1 when none counts, 25
    // without a map or with an empty one.
    int32_t getFontLanguage();
    // The same count over given mappings, one entry per character code: its code points
    // (only the first counts, or the second after a byte-order mark; a UTF-16 surrogate pair
    // counts as one code point). An empty list gives 25.
    static int32_t languageOfMappings(const std::vector<std::vector<uint32_t>>& mappings);

private:
    void setCachedSpaceWidth();

    std::shared_ptr<GfxFont> gfxFont_;
    KSRef<KSString> tag_;
    KSRef<KSString> name_;
    KSRef<KSString> replaceName_;
    KSRef<KSString> embeddedName_;
    int32_t flags_ = kSerif;
    double ascent_ = 0.95;
    double descent_ = -0.35;
    int writingMode_ = 0;
    double spaceWidth_ = 0.0;
    bool spaceWidthKnown_ = false;
    int32_t fontLanguage_ = kLanguageUnknown;
};
