/*
 * Decides which font face should be used to show a PDF font. It cleans the font's names, looks
 * them up in the built-in catalogue, then among installed faces, then in the substitute table.
 * Failing those, it picks a generic family from style hints, which for Chinese, Korean and
 * Japanese text is mapped to an installed family of that script. `identify` stores each result
 * under the font's object reference, guarded by a mutex, and reuses it only when the font's name,
 * embedded name and flags match. `localizedFamily` keeps one map per script and rebuilds it when
 * the installed-font generation changes.
 */
#include "pdfscan/XPDFFontIdentifier.h"

#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <poppler/GfxFont.h>

#include "KSFontText_private.h"
#include "pdfscan/KSFontNameTests.h"
#include "pdfscan/KSInstalledFonts.h"
#include "pdfscan/XPDFFontBook.h"
#include "pdfscan/XPDFFontInfo.h"

namespace
{

KSRef<KSString> newString(const std::string& text)
{
    return KSRef<KSString>::adopt(new KSString(text.c_str(), static_cast<int32_t>(text.size())));
}

bool hasCharacters(const KSString* text)
{
    return text && text->length() > 0;
}

std::string bytesOf(const KSString* text)
{
    return text ? text->stdString() : std::string();
}

bool sameText(const KSString* a, const KSString* b)
{
    // `bytesOf` turns null into "", so the second test is what makes a null name differ from an
    // empty one.
    return bytesOf(a) == bytesOf(b) && (a != nullptr) == (b != nullptr);
}

bool containsAnyLowered(const std::string& name, std::initializer_list<const char*> words)
{
    // The string is lowercased once; the words passed in must already be lowercase to match.
    std::string lowered = KSFontText::asciiLower(name);
    for (const char* word : words) {
        if (lowered.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Drops the subset tag ("ABCDEF+") and a numeric ending ("-2"), removes "*" and makes "-" a
// space: "ABCDEF+Arial-2" and "Arial" name the same font. `pdfName`, when given, receives
// the text after the subset tag.
std::string cleanFontName(std::string s, std::string* pdfName)
{
    // Worked example: "ABCDEF+Arial-2" loses its tag, giving "Arial-2" (what `pdfName` receives).
    // The tail "2" is all digits, so "-2" is cut, giving "Arial". "Arial-Bold" keeps its dash and
    // becomes "Arial Bold". A trailing "-" with nothing after it also counts as all digits and is
    // cut.
    size_t plus = s.find('+');
    if (plus != std::string::npos) {
        s = s.substr(plus + 1);
    }
    if (pdfName) {
        *pdfName = s;
    }
    size_t dash = s.rfind('-');
    if (dash != std::string::npos) {
        bool digitsOnly = true;
        for (size_t i = dash + 1; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9') {
                digitsOnly = false;
                break;
            }
        }
        if (digitsOnly) {
            s.erase(dash);
        }
    }
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '*') {
            continue;
        }
        out.push_back(c == '-' ? ' ' : c);
    }
    return out;
}

// The font's name as text: its UTF-8 when valid, else its bytes read in the system code
// page; none when the font has no name.
std::optional<std::string> nameText(const KSString* name)
{
    // `KSStringFromGString` gives null for no bytes and an empty string for invalid UTF-8. An
    // empty result therefore sends the bytes through the Windows-1252 reading.
    KSRef<KSString> text =
        name ? KSStringFromGString(name->cString(), static_cast<size_t>(name->length())) : nullptr;
    if ((!text || text->length() == 0) && name) {
        std::string decoded =
            windows1252ToUTF8(name->cString(), static_cast<size_t>(name->length()));
        if (!decoded.empty()) {
            return decoded;
        }
    }
    // The decoded text is empty only when the name starts with a NUL byte. In that case an
    // invalid-UTF-8 name yields "" and a zero-length name yields nothing.
    if (!text) {
        return std::nullopt;
    }
    return text->stdString();
}

void setFlag(int32_t& flags, int32_t bit, bool on)
{
    // The bit is set or cleared outright, so a flag that was on can be turned off.
    flags = on ? (flags | bit) : (flags & ~bit);
}

// One script's generic family → installed family map, built from the candidate table.
struct LocalizedMap
{
    // This is compared with `KSInstalledFonts::generation()`; a different value means the
    // installed list was replaced and the map is stale.
    uint64_t generation = 0;
    bool built = false;
    std::vector<std::pair<std::string, std::string>> entries; // generic name → family
};

struct StyleGroup
{
    std::vector<const char*> genericNames;
    // The index is the script number used by `localizedFamily` (0 to 3). Within a list, the first
    // candidate that is installed wins.
    std::vector<const char*> candidates[4]; // Simplified, Traditional, Korean, Japanese
};

const std::vector<StyleGroup>& styleGroups()
{
    // The generic names are exactly the families `FontBookReplace_FindReplaceNameByFont` can
    // return with `generic` set: Courier New, Consolas, the Arial variants and Times New Roman.
    static const std::vector<StyleGroup> groups = {
        {{"Courier", "Courier New"},
         {{"SimSun", "FZSongK-GBK", "Source Han Mono"},
          {"MingLiU Fixed-Width", "Source Han Mono"},
          {"BatangChe", "GungsuhChe"},
          {"IPA Mincho", "MS Mincho Monospace"}}},
        {{"Consolas"},
         {{"SimHei", "Sarasa Mono SC", "Noto Sans Mono CJK"},
          {"Sarasa Mono TC", "Noto Sans Mono CJK"},
          {"Nanum Gothic Coding", "D2Coding"},
          {"Noto Sans Mono CJK", "Source Han Code JP"}}},
        {{"Arial", "Arial Unicode", "Arial Unicode MS", "Arial Narrow", "Arial Black"},
         {{"Microsoft YaHei", "DengXian", "PingFang SC", "Source Han Sans SC"},
          {"Microsoft JhengHei", "PingFang TC", "Source Han Sans TC"},
          {"Malgun Gothic", "Noto Sans CJK", "Apple SD Gothic Neo"},
          {"Yu Gothic", "Hiragino Sans", "Noto Sans CJK"}}},
        {{"Times", "Times Roman", "Times New Roman"},
         {{"FangSong", "FangSong_GB2312", "STSong", "STFangsong", "FZShuSong-Z01", "KaiTi",
           "KaiTi_GB2312"},
          {"DFKai-SB", "MingLiU", "PMingLiU", "Kaiu", "Source Han Serif TC", "MingLiU_HKSCS"},
          {"Batang", "Nanum Myeongjo", "Gungsuh"},
          {"MS Mincho", "Hiragino Mincho", "Noto Serif CJK"}}},
    };
    return groups;
}

std::mutex& localizedLock()
{
    // One mutex guards all four script maps.
    static std::mutex lock;
    return lock;
}

} // namespace

KSRef<KSString> KSStringFromGString(const char* bytes, size_t length)
{
    // Callers can tell "no name" (null) from "not valid UTF-8" (an empty string).
    if (!bytes || length == 0) {
        return nullptr;
    }
    if (!KSFontText::isValidUTF8(bytes, length)) {
        return ksMake<KSString>();
    }
    return KSRef<KSString>::adopt(new KSString(bytes, static_cast<int32_t>(length)));
}

std::string windows1252ToUTF8(const char* bytes, size_t length)
{
    // 0x80-0x9F of Windows-1252; the five undefined bytes keep their own value, as the
    // platform's conversion does.
    static const char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (!bytes) {
        return std::string();
    }
    std::u16string wide;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        // A NUL byte ends the name even when `length` goes further.
        if (c == 0) {
            break;
        }
        // Bytes below 0x80 and from 0xA0 up have the same code point in Windows-1252 as in
        // Unicode, so only the 0x80–0x9F range needs the table.
        wide.push_back(c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : char16_t(c));
    }
    return KSFontText::utf16ToUTF8(wide);
}

KSRef<KSString> FontBookReplace_FindReplaceNameByFont(const KSString* fontName,
                                                      const KSString* familyName, bool& bold,
                                                      bool& italic, bool& fixedPitch, bool& serif,
                                                      bool& allCaps, const KSString* pdfName,
                                                      const KSString* embeddedName, bool& generic)
{
    // An installed face found for the font name is returned as is. The style flags and `generic`
    // are left untouched.
    if (KSRef<KSString> face = SystemFont_FindFullNameForFontName(fontName, false)) {
        return face;
    }
    if (KSRef<KSString> face = SystemFont_FindFullNameForFontName(familyName, false)) {
        // Style hints from the PDF name can only switch these flags on, never off.
        allCaps = allCaps || isAllCapsFontName(pdfName);
        bold = bold || isBoldFontName(pdfName);
        italic = italic || isItalicFontName(pdfName);
        return face;
    }

    KSRef<KSString> substitute = FontBookReplace_FindReplaceNameByFontName(fontName);
    // Each further name is tried only when its text differs from the names already tried, so the
    // same lookup is not repeated.
    if (!substitute && pdfName && !sameText(pdfName, fontName)) {
        substitute = FontBookReplace_FindReplaceNameByFontName(pdfName);
    }
    if (!substitute && embeddedName && !sameText(embeddedName, fontName) &&
        !sameText(embeddedName, pdfName)) {
        substitute = FontBookReplace_FindReplaceNameByFontName(embeddedName);
    }
    // An empty substitute counts as none, and the search goes on to the generic families.
    if (hasCharacters(substitute.get())) {
        return substitute;
    }

    const std::string pdf = bytesOf(pdfName);
    allCaps = allCaps || isAllCapsFontName(pdf);
    bold = bold || isBoldFontName(pdf);
    italic = italic || isItalicFontName(pdf);
    // When the font is not flagged serif, the name decides. When it is flagged, sans-style words
    // override the flag: a font named "Helvetica" with the serif flag ends up sans.
    if (!serif) {
        serif = isSerifFontName(pdf);
    } else if (!pdf.empty() &&
               containsAnyLowered(pdf, {"helvetica", "tahoma", "verdana", "hei", "sans"})) {
        serif = false;
    }
    if (!fixedPitch) {
        fixedPitch = isMonospaceFontName(pdf);
    }

    // Symbol and mathematics fonts have no stand-in: any text family would show wrong
    // characters.
    if (!pdf.empty() &&
        (containsAnyLowered(pdf, {"symbol", "wingdings", "webdings", "monotype sorts", "mt extra",
                                  "dingbats", "marlett"}) ||
         containsAnyLowered(pdf, {"cambria math", "latin modern math", "stix", "xitx math",
                                  "mt extra", "asana math", "chemtype"}))) {
        // Returns with `generic` still false. The caller then neither localizes nor sets a replace
        // name.
        return nullptr;
    }

    generic = true;
    // Order of precedence: fixed-pitch serif gives Courier New, fixed-pitch gives Consolas, serif
    // gives Times New Roman, then Arial Black or Arial Narrow when the name says so and that face
    // is installed, otherwise Arial.
    if (fixedPitch && serif) {
        return newString("Courier New");
    }
    if (fixedPitch) {
        return newString("Consolas");
    }
    if (serif) {
        return newString("Times New Roman");
    }
    if (isExtraBoldFontName(pdf) &&
        SystemFont_IsFontNameExist(newString("Arial Black").get(), true)) {
        return newString("Arial Black");
    }
    if (isCondensedFontName(pdf) &&
        SystemFont_IsFontNameExist(newString("Arial Narrow").get(), true)) {
        return newString("Arial Narrow");
    }
    return newString("Arial");
}

KSRef<KSString> localizedFamily(int32_t language, const KSString* family)
{
    // These maps are shared by all callers and are read and written only while `localizedLock()`
    // is held.
    static LocalizedMap maps[4];
    // Any other language leaves `script` at -1 and `entries` empty, so the fixed fallback at the
    // end is returned.
    int script = -1;
    switch (language) {
    case XPDFFontInfo::kLanguageSimplifiedChinese:
        script = 0;
        break;
    case XPDFFontInfo::kLanguageTraditionalChinese:
        script = 1;
        break;
    case XPDFFontInfo::kLanguageKorean:
        script = 2;
        break;
    case XPDFFontInfo::kLanguageJapanese:
        script = 3;
        break;
    default:
        break;
    }

    std::vector<std::pair<std::string, std::string>> entries;
    if (script >= 0) {
        // Built once per script (and again when the installed-font list is replaced); the
        // lookups below never wait on the lock for long.
        std::lock_guard<std::mutex> guard(localizedLock());
        LocalizedMap& map = maps[script];
        uint64_t generation = KSInstalledFonts::generation();
        if (!map.built || map.generation != generation) {
            map.entries.clear();
            for (const StyleGroup& group : styleGroups()) {
                for (const char* candidate : group.candidates[script]) {
                    // Worked example: for Simplified Chinese, if "Microsoft YaHei" is installed,
                    // all five Arial names map to it and the remaining Arial-group candidates are
                    // not checked.
                    if (SystemFont_FindFullNameForFontName(newString(candidate).get(), false)) {
                        for (const char* genericName : group.genericNames) {
                            map.entries.emplace_back(genericName, candidate);
                        }
                        break;
                    }
                }
            }
            map.built = true;
            map.generation = generation;
        }
        // The entries are copied while the lock is held, so the search below runs without it.
        entries = map.entries;
    }

    // This also happens when no candidate of any group is installed for the script.
    if (entries.empty()) {
        return newString("Microsoft JhengHei");
    }
    const std::string wanted = bytesOf(family);
    for (const auto& entry : entries) {
        // Matching is on exact bytes; a null `family` matches no entry.
        if (family && entry.first == wanted) {
            return newString(entry.second);
        }
    }
    // With no generic name matched, the family of the first group that had an installed candidate
    // is used.
    return newString(entries.front().second);
}

struct XPDFFontIdentifier::Members
{
    // What a font looked like before identification, and what identification made of it.
    struct Result
    {
        std::optional<std::string> name;
        std::optional<std::string> embeddedName;
        int32_t flags = 0;
        std::optional<std::string> identifiedName;
        std::optional<std::string> replaceName;
        int32_t identifiedFlags = 0;
        int32_t fontLanguage = 0;
    };
    mutable std::mutex lock;
    // Keyed by the core's object number and generation.
    std::map<std::pair<int, int>, Result> results;
};

namespace
{

std::optional<std::string> optionalBytes(const KSString* text)
{
    return text ? std::optional<std::string>(text->stdString()) : std::nullopt;
}

KSRef<KSString> stringOrNull(const std::optional<std::string>& text)
{
    return text ? newString(*text) : nullptr;
}

} // namespace

XPDFFontIdentifier::XPDFFontIdentifier() : m_(new Members()) {}

XPDFFontIdentifier::~XPDFFontIdentifier() = default;

size_t XPDFFontIdentifier::rememberedCount() const
{
    std::lock_guard<std::mutex> guard(m_->lock);
    return m_->results.size();
}

void XPDFFontIdentifier::identify(XPDFFontInfo* font)
{
    // A font that already has a replace name counts as identified and is left alone.
    if (!font || font->replaceName()) {
        return;
    }
    GfxFont* core = font->gfxFont();
    // Without a core font there is no reference to store the result under, so the font is
    // identified without caching.
    if (!core) {
        identifyFont(font);
        return;
    }
    // Fonts given directly in a resource dictionary get a made-up reference from the core
    // that two fonts may share, so a result is reused only for the same inputs as well.
    const Ref* ref = core->getID();
    const std::pair<int, int> key(ref->num, ref->gen);
    Members::Result before;
    before.name = optionalBytes(font->name());
    before.embeddedName = optionalBytes(font->embeddedName());
    before.flags = font->flags();
    {
        std::lock_guard<std::mutex> guard(m_->lock);
        auto found = m_->results.find(key);
        // Comparing optionals keeps an absent name distinct from an empty one.
        if (found != m_->results.end() && found->second.name == before.name &&
            found->second.embeddedName == before.embeddedName &&
            found->second.flags == before.flags) {
            const Members::Result& result = found->second;
            // When no name was stored, the name is set to null.
            font->setName(stringOrNull(result.identifiedName).get());
            font->setReplaceName(stringOrNull(result.replaceName).get());
            font->setFlags(result.identifiedFlags);
            // An unknown language in the stored result leaves the font's current language in
            // place.
            if (result.fontLanguage != XPDFFontInfo::kLanguageUnknown) {
                font->setFontLanguage(result.fontLanguage);
            }
            return;
        }
    }

    // Identification runs without the lock. Two threads may identify the same reference at once;
    // the last one to store wins.
    identifyFont(font);

    // The stored inputs are the values from before identification, because the check above is made
    // against fonts that have not been identified yet.
    Members::Result result = before;
    result.identifiedName = optionalBytes(font->name());
    result.replaceName = optionalBytes(font->replaceName());
    result.identifiedFlags = font->flags();
    result.fontLanguage = font->fontLanguage();
    std::lock_guard<std::mutex> guard(m_->lock);
    m_->results[key] = std::move(result);
}

void XPDFFontIdentifier::identifyFont(XPDFFontInfo* font)
{
    if (!font || font->replaceName()) {
        return;
    }

    // A descriptor FontName is usually the fuller PostScript name: it wins over BaseFont.
    KSString* embedded = font->embeddedName();
    // A missing name becomes the embedded name or "Null". `findStandardName` rejects any name
    // containing "null" regardless of case. An embedded name longer than one character replaces
    // BaseFont.
    if (!font->name()) {
        KSRef<KSString> fallback = newString("Null");
        font->setName(embedded ? embedded : fallback.get());
    } else if (embedded && embedded->length() > 1) {
        font->setName(embedded);
    }

    std::optional<std::string> s = nameText(font->name());
    std::optional<std::string> e = nameText(embedded);

    std::optional<std::string> pdfName;
    // `pdfName` keeps the tagless text before numeric endings, "*" and "-" are cleaned, so the
    // style tests can still see words joined by dashes.
    if (s && !s->empty()) {
        std::string tagless;
        s = cleanFontName(*s, &tagless);
        pdfName = tagless;
    }
    // A non-empty cleaned embedded name replaces `s`. `pdfName` is taken from `s` only when it was
    // not set above.
    if (e && !e->empty()) {
        e = cleanFontName(*e, nullptr);
        if (!pdfName) {
            pdfName = s;
        }
        if (!e->empty()) {
            s = e;
        }
    }

    // A name that could not be read becomes the empty string.
    KSRef<KSString> sText = newString(s ? *s : std::string());
    font->setName(sText.get());

    // A catalogue match becomes both the name and the replace name. The family search below still
    // runs and may replace it.
    KSRef<KSString> standard = FontBook_FindReplaceNameByFontName(sText.get());
    if (standard) {
        if (standard->isEqualToCString("Courier")) {
            standard = newString("Courier New");
        }
        font->setName(standard.get());
        font->setReplaceName(standard.get());
        sText = standard;
    }

    int32_t flags = font->flags();
    bool bold = flags & XPDFFontInfo::kForceBold;
    bool italic = flags & XPDFFontInfo::kItalic;
    bool fixedPitch = flags & XPDFFontInfo::kFixedPitch;
    bool serif = flags & XPDFFontInfo::kSerif;
    bool allCaps = flags & XPDFFontInfo::kAllCaps;

    bool generic = false;
    KSRef<KSString> pdfText = pdfName ? newString(*pdfName) : nullptr;
    KSRef<KSString> eText = e ? newString(*e) : nullptr;
    // The cleaned name is passed both as the font name and as the family name.
    KSRef<KSString> family =
        FontBookReplace_FindReplaceNameByFont(sText.get(), sText.get(), bold, italic, fixedPitch,
                                              serif, allCaps, pdfText.get(), eText.get(), generic);

    // Only generic families are localized, and only for the four CJK languages; a family found by
    // name is kept.
    if (generic && family) {
        int32_t language = font->getFontLanguage();
        if (language == XPDFFontInfo::kLanguageSimplifiedChinese ||
            language == XPDFFontInfo::kLanguageTraditionalChinese ||
            language == XPDFFontInfo::kLanguageKorean ||
            language == XPDFFontInfo::kLanguageJapanese) {
            KSRef<KSString> localized = localizedFamily(language, family.get());
            if (hasCharacters(localized.get())) {
                family = localized;
            }
        }
    }

    // All five bits are written back. `serif` is the one that may have been cleared, so OR alone
    // would not do.
    setFlag(flags, XPDFFontInfo::kForceBold, bold);
    setFlag(flags, XPDFFontInfo::kItalic, italic);
    setFlag(flags, XPDFFontInfo::kFixedPitch, fixedPitch);
    setFlag(flags, XPDFFontInfo::kSerif, serif);
    setFlag(flags, XPDFFontInfo::kAllCaps, allCaps);
    font->setFlags(flags);

    // A null family keeps any replace name set from the catalogue step.
    if (family) {
        font->setReplaceName(family.get());
    }
}
