// UTF-8 to UTF-16 conversion at the operating-system boundary, and UTF-8 boundary helpers.
//
// Text is UTF-8 everywhere inside the core; UTF-16 is produced only where a file format or
// system interface asks for it. Decoding follows the lead byte:
//   0x00-0x7F  one byte
//   0xC0-0xDF  two bytes    ((lead & 0x1F) << 6 | next & 0x3F)
//   0xE0-0xEF  three bytes
//   0xF0-0xF7  four bytes, written as a surrogate pair
// Continuation bytes are taken as they are, without checking their top bits. The
// conversion fails on any other lead byte (0x80-0xBF, 0xF8-0xFF), on a sequence cut short
// by the end of the text, and on a four-byte sequence whose value lies outside
// U+10000..U+10FFFF (it has no surrogate pair).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The NUL-terminated text as UTF-16 (host byte order). None for a null text or text that
// cannot be converted; an empty text gives an empty string.
std::optional<std::u16string> utf8ToWide(const char* text);

// Converts `length` bytes (NUL bytes included as U+0000) into `out` as UTF-16 in host byte
// order. Returns false, with `out` empty, for a null `bytes` with a positive length, a
// negative length, or text that cannot be converted.
bool utf8ToUTF16(const char* bytes, int32_t length, std::u16string& out);

// As utf8ToUTF16, but `out` receives the UTF-16LE bytes (2 per code unit, no byte-order
// mark); out.size() is the number of bytes produced.
bool utf8ToUTF16LE(const char* bytes, int32_t length, std::string& out);

// The longest prefix of the first `maxLength` bytes that does not end inside a UTF-8
// character: when the last lead byte in range announces a sequence that runs past
// `maxLength`, the prefix stops before that lead byte. Used wherever text is cut to a
// fixed byte cap. `bytes` must be readable for `maxLength` bytes; 0 for null or
// maxLength <= 0.
int32_t utf8CompletePrefixLength(const char* bytes, int32_t maxLength);

// The text as Latin-1 bytes when it holds a character above U+007F and none above U+00FF;
// none otherwise (plain ASCII, a character beyond Latin-1, or malformed UTF-8). PDF
// passwords of the older encryption schemes are compared as such bytes.
std::optional<std::string> utf8ToLatin1(const std::string& utf8);
