/*
 * Turns the code points that one glyph maps to into UTF-8 text, then tidies that text.
 * FixUnusualUnicodeMap collapses two known multi-character mappings to a single character in
 * place. XPDFUTF162UTF8 joins surrogate pairs and encodes into a caller's buffer, and
 * XPDFCleanUTF8 compacts a NUL-terminated string in place. XPDFUTF162UTF8 reports any failure as 0
 * bytes written.
 */
#include "pdfscan/XPDFUnicode.h"

void FixUnusualUnicodeMap(uint32_t* codePoints, int32_t* count)
{
    if (!codePoints || !count) {
        return;
    }
    // Some fonts map the space glyph to every white-space character and the hyphen glyph to
    // every hyphen at once; one character each is what the text means.
    if (*count == 4 && codePoints[0] == 0x0009 && codePoints[1] == 0x000D &&
        codePoints[2] == 0x0020 && codePoints[3] == 0x00A0) {
        codePoints[0] = 0x0020;
        *count = 1;
    } else if (*count == 3 && codePoints[0] == 0x002D && codePoints[1] == 0x00AD &&
               codePoints[2] == 0x2010) {
        codePoints[0] = 0x2010;
        *count = 1;
    }
}

namespace
{
bool isCompanionForm(uint32_t codePoint)
{
    // Only the low 16 bits are tested, so supplementary-plane values with the same low bits also
    // count: 0x12E90 masks to 0x2E90 and is treated as a radical.
    uint32_t low = codePoint & 0xFFFF;
    return (low >= 0x2E80 && low <= 0x2EFF) || (low >= 0x2F00 && low <= 0x2FDF) ||
           (low >= 0xF900 && low <= 0xFAFF) || (low >= 0xFE30 && low <= 0xFE4F);
}
} // namespace

int32_t XPDFUTF162UTF8(const uint32_t* codePoints, int32_t count, char* buffer, int32_t capacity)
{
    if (!codePoints || !buffer || count < 0 || capacity <= 0) {
        return 0;
    }
    int32_t written = 0;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t c = codePoints[i];
        if (c == 0xFEFF) {
            continue;
        }
        // CJK radical and compatibility forms are dropped only when the glyph maps to several code
        // points; a glyph that maps to one such form alone keeps it.
        if (count > 1 && isCompanionForm(c)) {
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= count || codePoints[i + 1] < 0xDC00 || codePoints[i + 1] > 0xDFFF) {
                // An unpaired high surrogate fails the whole conversion: the result is 0 even if
                // bytes were already written to the buffer.
                return 0;
            }
            // Example: 0xD83D then 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the
            // extra ++i consumes the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (codePoints[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            // A low surrogate without its high half (a broken ToUnicode map) would be
            // written as bytes that are not UTF-8 and make the workbook unreadable.
            return 0;
        }
        unsigned char bytes[4];
        int32_t length;
        if (c <= 0x7F) {
            bytes[0] = static_cast<unsigned char>(c);
            length = 1;
        } else if (c <= 0x7FF) {
            bytes[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
            bytes[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            length = 2;
        } else if (c <= 0xFFFF) {
            // U+FFF0..U+FFFF, which include the replacement character and the two noncharacters,
            // are skipped rather than encoded.
            if (c >= 0xFFF0) {
                continue;
            }
            bytes[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
            bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            bytes[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            length = 3;
        } else if (c <= 0x10FFFF) {
            bytes[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
            bytes[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            bytes[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            bytes[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            length = 4;
        } else {
            return 0;
        }
        // Nothing is truncated: a character that does not fit fails the call with 0. No
        // terminating zero is ever written, so callers rely on the returned count.
        if (written + length > capacity) {
            return 0;
        }
        for (int32_t k = 0; k < length; ++k) {
            buffer[written++] = static_cast<char>(bytes[k]);
        }
    }
    return written;
}

int32_t XPDFCleanUTF8(char* text)
{
    if (!text) {
        return 0;
    }
    auto* s = reinterpret_cast<unsigned char*>(text);
    // out never passes in, so bytes written behind the read position never overwrite bytes still
    // to be read.
    int32_t in = 0;
    int32_t out = 0;
    while (s[in] != 0) {
        unsigned char b = s[in];
        // Tab, line feed and carriage return become a space, and every other byte below 32 is
        // dropped: a, tab, b, 0x01 becomes "a b".
        if (b < 32) {
            if (b == 9 || b == 10 || b == 13) {
                s[out++] = ' ';
            }
            ++in;
            continue;
        }
        int32_t following = 0;
        if ((b & 0xE0) == 0xC0) {
            following = 1;
        } else if ((b & 0xF0) == 0xE0) {
            following = 2;
        } else if ((b & 0xF8) == 0xF0) {
            following = 3;
        }
        if (following == 0) {
            // ASCII, DEL, stray continuation bytes and 248..255 stay as they are.
            s[out++] = b;
            ++in;
            continue;
        }
        bool complete = true;
        for (int32_t k = 1; k <= following; ++k) {
            if ((s[in + k] & 0xC0) != 0x80) { // also stops at the terminating zero
                complete = false;
                break;
            }
        }
        // Example: 0xC3 followed by 'A' loses the 0xC3 and keeps the 'A', because the next pass
        // starts at 'A'.
        if (!complete) {
            ++in; // drop the lead byte alone and look at the next byte again
            continue;
        }
        for (int32_t k = 0; k <= following; ++k) {
            s[out++] = s[in + k];
        }
        in += following + 1;
    }
    // The string is re-terminated at its new length, which is also the return value.
    s[out] = 0;
    return out;
}
