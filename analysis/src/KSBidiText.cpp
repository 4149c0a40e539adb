// The levels come from the Unicode bidirectional algorithm (FriBidi), applied to the line
// as displayed with a right-to-left paragraph direction: right-to-left letters get odd
// levels, numbers and left-to-right words among them even ones. Reading the line from the
// right, each stretch of even level is read from its left.
#include "KSBidiText.h"

#include <fribidi.h>

#include <algorithm>
#include <vector>

namespace ksbidi
{
namespace
{
// Decodes strict UTF-8; false on anything malformed.
bool decode(const char* s, int32_t length, std::vector<FriBidiChar>& out)
{
    // Lead bytes choose the length: below 0x80 one byte, 110xxxxx from C2 (so C0 and C1 fail) two,
    // 1110xxxx three, 11110xxx up to F4 four. Each continuation byte must be 10xxxxxx and lie
    // before length, and adds six bits. Example: C3 A9 gives (0x03 << 6) | 0x29 = U+00E9.
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    int32_t i = 0;
    while (i < length) {
        const unsigned char c = p[i];
        int extra = 0;
        FriBidiChar value = 0;
        if (c < 0x80) {
            value = c;
        } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
            extra = 1;
            value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
            extra = 3;
            value = c & 0x07;
        } else {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= length || (p[i + k] & 0xC0) != 0x80) {
                return false;
            }
            value = (value << 6) | (p[i + k] & 0x3F);
        }
        out.push_back(value);
        i += 1 + extra;
    }
    return true;
}

// Writes the shortest UTF-8 form for the code point's range, the inverse of decode: U+00E9 gives
// C3 A9.
void encode(FriBidiChar c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
} // namespace

bool hasRightToLeft(const char* utf8, int32_t length)
{
    // Every right-to-left letter lies at U+0590 or above: a text of ASCII bytes has none.
    bool ascii = true;
    // Stops at the first byte of 0x80 or more; only then is the text decoded.
    for (int32_t i = 0; i < length && ascii; ++i) {
        ascii = static_cast<unsigned char>(utf8[i]) < 0x80;
    }
    if (ascii) {
        return false;
    }
    std::vector<FriBidiChar> chars;
    // Malformed UTF-8 counts as holding no right-to-left character.
    if (!decode(utf8, length, chars)) {
        return false;
    }
    return std::any_of(chars.begin(), chars.end(), [](FriBidiChar c) {
        const FriBidiCharType type = fribidi_get_bidi_type(c);
        return type == FRIBIDI_TYPE_RTL || type == FRIBIDI_TYPE_AL;
    });
}

std::string reversedCharacters(const char* utf8, int32_t length)
{
    std::vector<FriBidiChar> chars;
    if (length <= 0 || !decode(utf8, length, chars)) {
        // Empty, negative-length or malformed input comes back byte for byte.
        return std::string(utf8 ? utf8 : "", utf8 && length > 0 ? size_t(length) : 0);
    }
    std::string out;
    out.reserve(size_t(length));
    // Code points are reversed, not bytes, so every multi-byte character stays whole: "אב" becomes
    // "בא".
    for (auto c = chars.rbegin(); c != chars.rend(); ++c) {
        encode(*c, out);
    }
    return out;
}

int strongDirection(const char* utf8, int32_t length)
{
    // Most texts are ASCII: a letter is left-to-right, and there is nothing to decode.
    int32_t i = 0;
    // After the loop, i is the offset of the first non-ASCII byte, or length when there is none.
    for (; i < length && static_cast<unsigned char>(utf8[i]) < 0x80; ++i) {
        const char c = utf8[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            return 1;
        }
    }
    // An ASCII text without letters, such as "12.50", has no strong character.
    if (i == length) {
        return 0;
    }
    std::vector<FriBidiChar> chars;
    // The whole text is decoded again; its ASCII prefix holds no letter, so it cannot decide the
    // result.
    if (length <= 0 || !decode(utf8, length, chars)) {
        return 0;
    }
    for (FriBidiChar c : chars) {
        const FriBidiCharType type = fribidi_get_bidi_type(c);
        if (type == FRIBIDI_TYPE_RTL || type == FRIBIDI_TYPE_AL) {
            return -1;
        }
        if (type == FRIBIDI_TYPE_LTR) {
            return 1;
        }
    }
    return 0;
}

std::string visualToLogical(const char* utf8, int32_t length)
{
    std::vector<FriBidiChar> chars;
    // As in reversedCharacters, unusable input is returned unchanged.
    if (length <= 0 || !decode(utf8, length, chars)) {
        return std::string(utf8 ? utf8 : "", utf8 && length > 0 ? size_t(length) : 0);
    }
    const auto n = static_cast<FriBidiStrIndex>(chars.size());
    std::vector<FriBidiCharType> types(chars.size());
    std::vector<FriBidiBracketType> brackets(chars.size());
    std::vector<FriBidiLevel> levels(chars.size());
    fribidi_get_bidi_types(chars.data(), n, types.data());
    fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
    // Passed in and out: a right-to-left value makes the paragraph right-to-left instead of
    // letting its first strong character choose.
    FriBidiParType direction = FRIBIDI_PAR_RTL;
    // A return of 0 means the levels could not be computed, and the text is then returned as it
    // is.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction,
                                            levels.data()) == 0) {
        return std::string(utf8, size_t(length));
    }
    // Read from the right; stretches of even level from their left.
    std::vector<FriBidiChar> logical;
    logical.reserve(chars.size());
    FriBidiStrIndex end = n;
    // Trace: visual "12 XY", with X and Y right-to-left letters, has levels 2 2 1 1 1; from the
    // right come Y, X and the space, then the even stretch "12" in its own order, giving "YX 12".
    while (end > 0) {
        FriBidiStrIndex start = end - 1;
        if (levels[size_t(start)] % 2 == 0) {
            // Neighbouring characters of any even level join one stretch, which is copied left to
            // right.
            while (start > 0 && levels[size_t(start - 1)] % 2 == 0) {
                --start;
            }
            for (FriBidiStrIndex i = start; i < end; ++i) {
                logical.push_back(chars[size_t(i)]);
            }
        } else {
            // Odd-level characters are taken one at a time and mirrored, so a ')' read this way
            // becomes '('; a character without a mirror stays as it is.
            FriBidiChar mirrored = chars[size_t(start)];
            if (!fribidi_get_mirror_char(mirrored, &mirrored)) {
                mirrored = chars[size_t(start)];
            }
            logical.push_back(mirrored);
        }
        end = start;
    }
    std::string out;
    out.reserve(size_t(length));
    for (FriBidiChar c : logical) {
        encode(c, out);
    }
    return out;
}
} // namespace ksbidi
