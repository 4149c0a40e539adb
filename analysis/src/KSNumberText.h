// Byte-level text operations of number recognition, on std::string so that recognising a
// cell allocates no KSObjects and needs no autorelease pool.
//
// They follow KSString's rules exactly where those rules decide a result: an empty text
// occurs at the start of every text, splitting at an empty separator gives the whole text,
// removing or replacing an empty text changes nothing, and no text ends with an empty text.
// White space is the six C-locale bytes " \t\n\r\v\f", whatever the process locale is.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class KSArray;
class KSString;

namespace KSNumberText
{
// The bytes of the string; null gives the empty text.
std::string fromKSString(const KSString* text);

bool isWhitespaceByte(char byte);
// Non-empty and every byte white space.
bool isWhitespaceOnly(const std::string& text);
// Without white space at both ends.
std::string trim(const std::string& text);
// Every byte is 0 to 9 (true for the empty text).
bool isDigitsOnly(const std::string& text);
bool containsDigit(const std::string& text);
// UTF-8 characters, counted as KSString::characterCount does.
int characterCount(const std::string& text);
// True when every UTF-8 character of the text is one of the characters of `set`.
bool consistsOfCharactersIn(const std::string& text, const std::string& set);

// Byte position of the first occurrence; 0 for an empty target; npos when absent.
size_t find(const std::string& text, const std::string& target);
bool occurs(const std::string& text, const std::string& target);
bool beginsWith(const std::string& text, const std::string& prefix);
// False for an empty suffix.
bool endsWith(const std::string& text, const std::string& suffix);
std::vector<std::string> split(const std::string& text, const std::string& separator);
std::string removeAll(const std::string& text, const std::string& target);
std::string replaceAll(const std::string& text, const std::string& target,
                       const std::string& replacement);

// "-x" gives x without white space at its ends; anything else (and "-" alone) is returned
// as it is.
std::string stripMinusSign(const std::string& text);
// "(x)" of at least 3 bytes gives x without white space at its ends; anything else is
// returned as it is.
std::string stripParentheses(const std::string& text);

// The currency symbols and codes of KSString::currencyList(), in its order.
const std::vector<std::string>& currencies();
// The entries of a KSArray of KSString (null: currencies()).
std::vector<std::string> currenciesFrom(const KSArray* list);
// For texts of at least 2 bytes, the first currency that begins the text; else null.
const std::string* currencyPrefix(const std::string& text);
} // namespace KSNumberText
