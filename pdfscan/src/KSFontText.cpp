/*
 * Converts text between UTF-8 and UTF-16 and checks that UTF-8 is well-formed. One strict decoder
 * reads a single code point and advances the index. isValidUTF8 and utf8ToUTF16 both loop over
 * that decoder and stop at the first malformed sequence. utf16ToUTF8 joins surrogate pairs itself
 * and never fails.
 */
#include "KSFontText_private.h"

namespace KSFontText
{

namespace
{

// Decodes one code point at `i`; returns false for a malformed sequence.
bool decodeUTF8(const unsigned char* s, size_t length, size_t& i, char32_t& cp)
{
    // Callers keep i < length, so the lead byte is always in range.
    unsigned char lead = s[i];
    if (lead < 0x80) {
        cp = lead;
        i += 1;
        return true;
    }
    size_t count;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        count = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        return false;
    }
    // All count continuation bytes must lie before length; a sequence cut short at the end of the
    // input is rejected here.
    if (i + count >= length) {
        return false;
    }
    for (size_t k = 1; k <= count; ++k) {
        unsigned char next = s[i + k];
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // Rejects overlong forms, for example C0 80, which decodes to 0, below the minimum of 0x80;
    // also values past U+10FFFF and surrogate code points.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return false;
    }
    i += count + 1;
    return true;
}

} // namespace

bool isValidUTF8(const char* bytes, size_t length)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    char32_t cp;
    while (i < length) {
        if (!decodeUTF8(s, length, i, cp)) {
            return false;
        }
    }
    return true;
}

bool utf8ToUTF16(const std::string& in, std::u16string& out)
{
    out.clear();
    // Each UTF-8 byte yields at most one UTF-16 unit, because a 4-byte sequence yields only 2
    // units, so this size is always enough.
    out.reserve(in.size());
    const unsigned char* s = reinterpret_cast<const unsigned char*>(in.data());
    size_t i = 0;
    char32_t cp;
    while (i < in.size()) {
        if (!decodeUTF8(s, in.size(), i, cp)) {
            return false;
        }
        if (cp >= 0x10000) {
            // Example: U+1F600 minus 0x10000 is 0xF600, which gives the high unit D83D (0xF600 >>
            // 10 is 0x3D) and the low unit DE00 (0xF600 & 0x3FF is 0x200).
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return true;
}

std::string utf16ToUTF8(const std::u16string& in)
{
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        char32_t cp = in[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 &&
            in[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A lone surrogate cannot be encoded in UTF-8, so it becomes U+FFFD instead.
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            // A paired surrogate is at most 0x10FFFF, so the lead byte is at most F4.
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace KSFontText
