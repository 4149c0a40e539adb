// Byte-level text operations of number recognition, on views of the cell's bytes so that
// recognising a cell copies nothing and allocates no KSObjects.
//
// They follow KSString's rules exactly where those rules decide a result: an empty text
// occurs at the start of every text and no text ends with an empty text. White space is the
// six C-locale bytes " \t\n\r\v\f", whatever the process locale is.
#pragma once

#include <cstddef>
#include <string_view>

class KSString;

namespace KSNumberText
{
// The bytes of the string (borrowed from it); null gives the empty text.
std::string_view viewOf(const KSString* text);

inline bool isWhitespaceByte(char byte)
{
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}
inline bool isDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}
// Non-empty and every byte white space.
bool isWhitespaceOnly(std::string_view text);
// Without white space at both ends.
std::string_view trim(std::string_view text);
// Every byte is 0 to 9 (true for the empty text).
bool isDigitsOnly(std::string_view text);
bool containsDigit(std::string_view text);
// UTF-8 characters, counted as KSString::characterCount does.
int characterCount(std::string_view text);
// True when every character of the text, read as character sets read UTF-8, is one of the
// bytes of `asciiSet` or one of the characters of `set`.
bool consistsOfCharactersIn(std::string_view text, std::string_view asciiSet, std::string_view set);

// True when `target` occurs in the text; an empty target occurs in every text.
inline bool occurs(std::string_view text, std::string_view target)
{
    return text.find(target) != std::string_view::npos;
}
inline bool beginsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}
// False for an empty suffix.
inline bool endsWith(std::string_view text, std::string_view suffix)
{
    return !suffix.empty() && text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Splits the text at `separator` as far as two pieces: returns 1 when the separator does not
// occur or is empty (`first` is the whole text, `second` empty), 2 when it occurs once
// (`first` before it, `second` after it), 3 when there would be more than two pieces (the
// pieces are then not set).
int splitInTwo(std::string_view text, std::string_view separator, std::string_view* first,
               std::string_view* second);

// "-x" gives x without white space at its ends; anything else (and "-" alone) is returned
// as it is.
std::string_view stripMinusSign(std::string_view text);
// "(x)" of at least 3 bytes gives x without white space at its ends; anything else is
// returned as it is.
std::string_view stripParentheses(std::string_view text);
} // namespace KSNumberText
