/*
 * Sorts font names into style classes by keyword and strips style words from family names. Each
 * is…FontName predicate lower-cases the name and reports whether any keyword of its own list
 * occurs anywhere in it. The KSString overloads pass the name's bytes, with null counting as an
 * empty name, so they answer false. TrimFontNameStyle does its work on UTF-8; the UTF-16 and
 * KSString forms convert to UTF-8, trim, and convert back.
 */
#include "pdfscan/KSFontNameTests.h"

#include <initializer_list>

#include "KSFontText_private.h"

namespace
{

// Keywords match as plain substrings of the lowered name, not as whole words. For example,
// "Helvetica-BoldOblique" lowers to "helvetica-boldoblique", which contains "bold", so the bold
// test is true; it also contains "oblique", so the italic test is true as well.
bool containsAny(const std::string& name, std::initializer_list<const char*> keywords)
{
    // An empty name answers false before any lowering or searching is done.
    if (name.empty()) {
        return false;
    }
    std::string lowered = KSFontText::asciiLower(name);
    for (const char* keyword : keywords) {
        if (lowered.find(keyword) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// A null name becomes an empty string, which containsAny rejects, so every predicate is false for
// null.
std::string bytesOf(const KSString* name)
{
    return name ? name->stdString() : std::string();
}

} // namespace

// clang-format off
bool isAllCapsFontName(const std::string& name)
{
    return containsAny(name, {"cap", "capitals", "cmcsc"});
}

bool isExtraBoldFontName(const std::string& name)
{
    // Some keywords also appear in the bold list ("w8", "heavy"), so a name with them is both
    // extra-bold and bold.
    return containsAny(name, {
        "extrabold", "extra-bold", "w8", "w9", "w10", "w12", "wide", "impact", "istanbul",
        "bermuda", "stencil", "ravie", "playbill", "broadway", "haettenschweiler", "jokerman",
        "germany", "forte", "magneto", "caiyu", "pingfang", "elephant", "heavy", "propaganda",
        "粗"});
}

bool isBoldFontName(const std::string& name)
{
    return containsAny(name, {
        "bold", "-bd", "-md", "-medi", "medi", "cmbx", "-med", ".b", "medium", "w7", "w8", "w9",
        "w10", "w12", "heavy", "black", "_rz", "_rzi", "_rb", "_rbo", "_mb", "_mbo",
        "linbiolinumtb", "linliolinumtb", "linlibertinetb", "cmbx10", "cmssbx10", "blk", "-blk"});
}

bool isMonospaceFontName(const std::string& name)
{
    return containsAny(name, {
        "mono", "monl", "monospaced", "courier", "consolas", "monaco", "source", "code", "hack",
        "typewriter", "terminal", "anonymous", "lagiraffa", "nicolatte", "varino", "unifont",
        "sazanami", "looper", "typeface"});
}

bool isItalicFontName(const std::string& name)
{
    // The list holds short fragments such as ".i" and "_ri". Any name that contains them anywhere
    // counts as italic, whatever follows them.
    return containsAny(name, {
        "italic", ".i", "blackadderitc", "ital", "cmti", "oblique", "-lightit", "-mediumit",
        "-blackit", "-blackobl", "-heavyit", "-boldit", "-boldobl", "-ltobl", "-bdit", "-blkit",
        "_ri", "_rbo", "_mo", "_mbo", "reguital", "linbiolinumti", "linlibertineti", "-hvit",
        "斜"});
}

bool isCondensedFontName(const std::string& name)
{
    return containsAny(name, {
        "narrow", "nrw", "condensed", "compressed", "cond", "miso", "niagara", "palace",
        "playbill", "onyx", "haettenschweiler", "窄"});
}

bool isSerifFontName(const std::string& name)
{
    return containsAny(name, {
        "roman", "serif", "times", "cmtt", "ectt", "lmtt", "cmmi", "cmti", "literata", "cmbx",
        "cmcsc", "cmr", "ecr", "lmr", "cmsy", "nimbusrom", "advt", "advp", "urwpalladio", "bembo",
        "linbiolinum", "minion", "song", "linlibertine"});
}
// clang-format on

bool isAllCapsFontName(const KSString* name)
{
    return isAllCapsFontName(bytesOf(name));
}
bool isExtraBoldFontName(const KSString* name)
{
    return isExtraBoldFontName(bytesOf(name));
}
bool isBoldFontName(const KSString* name)
{
    return isBoldFontName(bytesOf(name));
}
bool isMonospaceFontName(const KSString* name)
{
    return isMonospaceFontName(bytesOf(name));
}
bool isItalicFontName(const KSString* name)
{
    return isItalicFontName(bytesOf(name));
}
bool isCondensedFontName(const KSString* name)
{
    return isCondensedFontName(bytesOf(name));
}
bool isSerifFontName(const KSString* name)
{
    return isSerifFontName(bytesOf(name));
}

std::string TrimFontNameStyle(const std::string& utf8Name)
{
    // The order matters: longer words come before their prefixes (" Semibold" before
    // " Semi"), and " Bold" must go before "MT"-like endings lose their space.
    static const char* const kStyleWords[] = {
        " SemiCondensed", " Semicondensed", " Semicond", " SemiCond", " Semibold", " SemiBold",
        " Semilight", " SemiLight", " Semiligh", " Semilig", " Semibol", " Semil", " Semib",
        " SemBd", " Semi", " Extralight", " ExtraLight", " Extrabold", " ExtraBold", " Extra",
        " ExtBd", " ExtLt", " ExtB", " Ext", " Ultrabold", " UltraBold", " Ultrathin", " UltraThin",
        " Ultr", " Demibold", " DemiBold", " Demi", " New", " Old", " Roman", " Regular", " Bold",
        " Italic", " Oblique", " Light", " Heavy", " Compressed", " Rounded", " Narrow",
        " Condensed", " Medium", " Heading", " Black", " Text", " Small", " Book", " Schoolbook",
        " Display", " Subheading", " Variable", " Historic", " Script", " Linotype", " Icons",
        " Emoji", " Gothic", " Unicode", " Free", " Sans", " Math", " Hand", " Nova", " Pro",
        " Stout", " Style", " Fax", " Code", " Mono", " Typewriter", " Typesetting", " Capitals",
        " Extended", " Cond", " Blac", " Medi", " SB", " Blk", " UI", " XBd", " Lt", " ITC", " MT",
        " FB", " MS", " Obl",
        // Chinese style words stand without a separator.
        "常规体", "粗体", "斜体", "粗斜体", "斜粗体", "体验版"};

    // Separators are turned into spaces first. Every Latin style word starts with a space, so it
    // then also matches after any character that isNameSeparator accepts.
    std::string text = utf8Name;
    for (char& c : text) {
        if (KSFontText::isNameSeparator(c)) {
            c = ' ';
        }
    }
    const std::string empty;
    // Each word is removed everywhere it occurs, in the order of the array. For example, "Times
    // New Roman Bold" loses " New", then " Roman", then " Bold", and leaves "Times". A shorter
    // word listed earlier would break a longer one apart, which is why the longer words come
    // first.
    for (const char* word : kStyleWords) {
        KSFontText::replaceAll(text, std::string(word), empty);
    }
    auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    // Whitespace left at either end is trimmed. A name made only of style words, such as " Bold
    // Italic", comes out empty.
    size_t first = 0;
    while (first < text.size() && isSpace(text[first])) {
        ++first;
    }
    size_t last = text.size();
    while (last > first && isSpace(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

std::u16string TrimFontNameStyle(const std::u16string& name)
{
    // Every separator and style word is whole UTF-8 characters, so trimming the UTF-8 form
    // removes exactly the same characters as trimming the UTF-16 form.
    std::u16string out;
    // The result is built in `out` by utf8ToUTF16 and then returned.
    KSFontText::utf8ToUTF16(TrimFontNameStyle(KSFontText::utf16ToUTF8(name)), out);
    return out;
}

KSRef<KSString> TrimFontNameStyle(const KSString* name)
{
    std::string trimmed = TrimFontNameStyle(bytesOf(name));
    // The new string is adopted, so the returned reference holds its only ownership. A null or
    // empty name gives an empty string, never null.
    return KSRef<KSString>::adopt(
        new KSString(trimmed.c_str(), static_cast<int32_t>(trimmed.size())));
}
