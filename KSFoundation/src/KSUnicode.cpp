#include "KSFoundation/KSUnicode.h"

#include <cstring>

#include "KSFoundation/KSString.h"

namespace
{
// Decodes `length` bytes and hands each UTF-16 code unit to `emit`. Stops with false at the
// first byte that cannot start a character or at a sequence that the text cuts short:
// reading on would take bytes past the end (for a C string, the NUL and beyond).
template <class Emit> bool decodeUTF8(const unsigned char* text, int32_t length, Emit emit)
{
    int32_t i = 0;
    while (i < length) {
        const unsigned char lead = text[i];
        uint32_t value = 0;
        int32_t size = 0;
        if (lead < 0x80) {
            value = lead;
            size = 1;
        } else if (lead >= 0xC0 && lead <= 0xDF) {
            size = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            size = 3;
        } else if (lead >= 0xF0 && lead <= 0xF7) {
            size = 4;
        } else {
            return false;
        }
        if (size > length - i) {
            return false;
        }
        switch (size) {
        case 2:
            value = (uint32_t(lead & 0x1F) << 6) | (text[i + 1] & 0x3F);
            break;
        case 3:
            value = (uint32_t(lead & 0x0F) << 12) | (uint32_t(text[i + 1] & 0x3F) << 6) |
                    (text[i + 2] & 0x3F);
            break;
        case 4:
            value = (uint32_t(lead & 0x07) << 18) | (uint32_t(text[i + 1] & 0x3F) << 12) |
                    (uint32_t(text[i + 2] & 0x3F) << 6) | (text[i + 3] & 0x3F);
            break;
        default:
            break;
        }
        if (size == 4) {
            // Outside this range the pair arithmetic would wrap and produce units that are
            // not a surrogate pair at all.
            if (value < 0x10000 || value > 0x10FFFF) {
                return false;
            }
            value -= 0x10000;
            emit(char16_t(0xD800 + (value >> 10)));
            emit(char16_t(0xDC00 + (value & 0x3FF)));
        } else {
            emit(char16_t(value));
        }
        i += size;
    }
    return true;
}
} // namespace

std::optional<std::u16string> utf8ToWide(const char* text)
{
    if (!text) {
        return std::nullopt;
    }
    std::u16string out;
    const size_t length = std::strlen(text);
    if (length > size_t(INT32_MAX) || !utf8ToUTF16(text, int32_t(length), out)) {
        return std::nullopt;
    }
    return out;
}

bool utf8ToUTF16(const char* bytes, int32_t length, std::u16string& out)
{
    out.clear();
    if (length < 0 || (!bytes && length > 0)) {
        return false;
    }
    // Never more code units than bytes.
    out.reserve(size_t(length));
    const bool ok = decodeUTF8(reinterpret_cast<const unsigned char*>(bytes), length,
                               [&out](char16_t unit) { out.push_back(unit); });
    if (!ok) {
        out.clear();
    }
    return ok;
}

bool utf8ToUTF16LE(const char* bytes, int32_t length, std::string& out)
{
    out.clear();
    if (length < 0 || (!bytes && length > 0)) {
        return false;
    }
    out.reserve(size_t(length) * 2);
    const bool ok =
        decodeUTF8(reinterpret_cast<const unsigned char*>(bytes), length, [&out](char16_t unit) {
            out.push_back(char(unit & 0xFF));
            out.push_back(char(unit >> 8));
        });
    if (!ok) {
        out.clear();
    }
    return ok;
}

int32_t utf8CompletePrefixLength(const char* bytes, int32_t maxLength)
{
    if (!bytes || maxLength <= 0) {
        return 0;
    }
    const auto* text = reinterpret_cast<const unsigned char*>(bytes);
    // A sequence is at most 6 bytes, so its lead lies within the last 6 bytes.
    const int32_t lowest = maxLength > 6 ? maxLength - 6 : 0;
    for (int32_t i = maxLength - 1; i >= lowest; --i) {
        if ((text[i] & 0xC0) != 0x80) {
            return i + utf8SequenceLength(text[i]) > maxLength ? i : maxLength;
        }
    }
    // Only stray continuation bytes at the end: each is a character of its own.
    return maxLength;
}

std::optional<std::string> utf8ToLatin1(const std::string& utf8)
{
    std::string out;
    bool nonAscii = false;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            out.push_back(static_cast<char>(byte));
        } else if ((byte == 0xC2 || byte == 0xC3) && i + 1 < utf8.size() &&
                   (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
            out.push_back(static_cast<char>(((byte & 0x03) << 6) |
                                            (static_cast<unsigned char>(utf8[i + 1]) & 0x3F)));
            nonAscii = true;
            ++i;
        } else {
            return std::nullopt;
        }
    }
    if (!nonAscii) {
        return std::nullopt;
    }
    return out;
}
