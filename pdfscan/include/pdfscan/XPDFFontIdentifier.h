// XPDFFontIdentifier: turns the name a PDF gives a font into a standard font name, a family
// that exists on this machine and style flags.
//
// When a page selects a font (Tf), the scanner calls identify() before the font's first
// glyph is delivered. Identification rewrites the font's name (standard name), replaceName
// (the family to use when the font is missing) and flags (bold, italic, fixed pitch, serif,
// all capitals). It is a pure function of the font object and the installed fonts, so the
// identifier remembers each result per font reference: forms with their own resources
// recreate their fonts at every Do, and the same font is then identified only once.
//
// One identifier per document (or per scan) is enough; it may be shared between threads.
#pragma once

#include <cstdint>
#include <memory>

#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"

class XPDFFontInfo;

class XPDFFontIdentifier
{
public:
    XPDFFontIdentifier();
    ~XPDFFontIdentifier();
    XPDFFontIdentifier(const XPDFFontIdentifier&) = delete;
    XPDFFontIdentifier& operator=(const XPDFFontIdentifier&) = delete;

    // Identifies `font` in place unless it already has a replaceName. Results are reused for
    // a later font object with the same core font reference and the same name, descriptor
    // name and flags. A null font is ignored. Never fails: a font that nothing matches gets
    // a generic family chosen by its style (symbol fonts get none and are identified again
    // at their next selection). Thread-safe.
    void identify(XPDFFontInfo* font);

    // The identification itself, without remembering anything.
    static void identifyFont(XPDFFontInfo* font);

    // Number of results remembered (for tests and statistics).
    size_t rememberedCount() const;

private:
    struct Members;
    std::unique_ptr<Members> m_;
};

// The family to use for a font: an installed face for fontName or familyName, else a
// substitute family from the substitute table for fontName, pdfName or embeddedName, else a
// generic family ("Courier New", "Consolas", "Times New Roman", "Arial Black",
// "Arial Narrow" or "Arial") chosen by the style flags, which are completed from pdfName
// on the way. `generic` is set when a generic family was chosen. Symbol and mathematics
// fonts that are not installed get none (null). Any name may be null.
KSRef<KSString> FontBookReplace_FindReplaceNameByFont(const KSString* fontName,
                                                      const KSString* familyName, bool& bold,
                                                      bool& italic, bool& fixedPitch, bool& serif,
                                                      bool& allCaps, const KSString* pdfName,
                                                      const KSString* embeddedName, bool& generic);

// A family for a generic family name in the script of `language` (14 Simplified Chinese,
// 15 Traditional Chinese, 16 Korean, 17 Japanese): the first installed candidate of the
// generic name's style group; the first family found for the script when the name belongs
// to no group; "Microsoft JhengHei" when no candidate of the script is installed. Never
// null. The per-script maps are built once (again after the installed-font list is
// replaced in tests).
KSRef<KSString> localizedFamily(int32_t language, const KSString* family);

// The core's byte string as a KSString when it is valid UTF-8, an empty string when it is
// not, and null when the text is missing or empty.
KSRef<KSString> KSStringFromGString(const char* bytes, size_t length);

// The bytes (up to a NUL) read as Windows-1252, the system code page for font names, and
// re-encoded as UTF-8. The five bytes that code page leaves undefined keep their value as
// C1 control characters, as the platform's own conversion does; empty input gives "".
std::string windows1252ToUTF8(const char* bytes, size_t length);
