// Right-to-left text read off a page: glyphs arrive in the order they stand on the line,
// left to right, while a cell must hold them in the order they are read.
#pragma once

#include <cstdint>
#include <string>

namespace ksbidi
{
// True when the UTF-8 text holds a strong right-to-left character (Hebrew, Arabic, ...).
bool hasRightToLeft(const char* utf8, int32_t length);

// The direction of the text's strong characters: -1 when its first strong character is
// right-to-left, 1 when it is left-to-right, 0 for text without any (numbers, signs).
int strongDirection(const char* utf8, int32_t length);

// The text's characters in the opposite order (invalid UTF-8: the text as it is). One glyph
// that stands for several right-to-left characters (a ligature) holds them in reading
// order; reversed, they stand in line order like the glyphs around them.
std::string reversedCharacters(const char* utf8, int32_t length);

// The reading order of a line shown left to right in a right-to-left paragraph: the line
// is read from the right, while runs of left-to-right text and numbers inside it keep
// their order, and mirrored characters (brackets) turn back. Invalid UTF-8 is returned as
// it is.
std::string visualToLogical(const char* utf8, int32_t length);
} // namespace ksbidi
