// Code-point clean-up and UTF-8 conversion of the glyphs the scanner delivers.
#pragma once

#include <cstdint>

// Folds two sequences that some fonts map one glyph to: U+0009 U+000D U+0020 U+00A0 becomes
// the single U+0020 and U+002D U+00AD U+2010 the single U+2010. Any other sequence is left
// alone. `count` is updated in place.
void FixUnusualUnicodeMap(uint32_t* codePoints, int32_t* count);

// Converts code points to UTF-8 into buffer (no terminator written) and returns the number
// of bytes written; 0 on failure (missing input or buffer, negative count, capacity below
// 1, an unpaired surrogate, a value above U+10FFFF, or not enough room). U+FEFF and
// U+FFF0..U+FFFF are skipped; when count > 1, code points whose low 16 bits fall among
// the CJK radicals, compatibility ideographs and vertical forms (U+2E80..U+2FDF,
// U+F900..U+FAFF, U+FE30..U+FE4F) are skipped, since many ToUnicode maps add them beside
// the real character. A high surrogate followed by a low one makes one code point.
int32_t XPDFUTF162UTF8(const uint32_t* codePoints, int32_t count, char* buffer, int32_t capacity);

// Cleans UTF-8 text in place up to its first zero byte and returns the new length (the text
// is zero-terminated again): tab, line feed and carriage return become spaces, other bytes
// below 32 are removed, and a lead byte whose continuation bytes are missing is removed
// (the bytes after it are examined again). Other bytes stay as they are.
int32_t XPDFCleanUTF8(char* text);
