/*
 * Decodes Base64 by turning each character into its six-bit value and packing every four into
 * three bytes, with a short final group handled after the loop. Whitespace is skipped anywhere,
 * and '=' is only counted, so its placement is checked by rejecting later data and by matching its
 * count to the sextets left over.
 */
#include "Base64_private.h"

#include <cstdint>

namespace Plist
{

namespace
{
int sextet(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

bool isSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
} // namespace

bool decodeBase64(const char* text, size_t size, std::vector<char>& out)
{
    // An upper bound, since whitespace and padding only inflate size; eight characters reserve
    // nine bytes.
    out.reserve(out.size() + size / 4 * 3 + 3);
    uint32_t group = 0;
    size_t inGroup = 0; // sextets in the current group of four
    size_t padding = 0;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (isSpace(c)) {
            continue;
        }
        if (c == '=') {
            ++padding;
            continue;
        }
        const int value = sextet(c);
        // Rejects data after any '=', so "QQ==QQ" fails.
        if (value < 0 || padding > 0) {
            return false;
        }
        group = (group << 6) | static_cast<uint32_t>(value);
        if (++inGroup == 4) {
            out.push_back(static_cast<char>((group >> 16) & 0xFF));
            out.push_back(static_cast<char>((group >> 8) & 0xFF));
            out.push_back(static_cast<char>(group & 0xFF));
            group = 0;
            inGroup = 0;
        }
    }
    switch (inGroup) {
    case 0:
        return padding == 0;
    case 1:
        return false;
    // Two sextets carry 12 bits, whose top eight form the byte: "QQ" packs to 1040, and 1040 >> 4
    // is 65.
    case 2: // one byte
        if (padding != 0 && padding != 2) {
            return false;
        }
        out.push_back(static_cast<char>((group >> 4) & 0xFF));
        return true;
    // Three sextets carry 18 bits; the top 16 become two bytes and the low two are dropped.
    default: // three sextets: two bytes
        if (padding != 0 && padding != 1) {
            return false;
        }
        out.push_back(static_cast<char>((group >> 10) & 0xFF));
        out.push_back(static_cast<char>((group >> 2) & 0xFF));
        return true;
    }
}

} // namespace Plist
