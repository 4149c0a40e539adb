// Small text helpers shared by the font sources (not part of the public API).
#pragma once

#include <string>

namespace KSFontText
{

// ASCII letters lowered; every other byte unchanged.
inline std::string asciiLower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Replaces every non-overlapping occurrence of `target` (non-empty), left to right.
template <class String>
void replaceAll(String& text, const String& target, const String& replacement)
{
    if (target.empty()) {
        return;
    }
    String out;
    size_t start = 0;
    for (;;) {
        size_t found = text.find(target, start);
        if (found == String::npos) {
            break;
        }
        out.append(text, start, found - start);
        out.append(replacement);
        start = found + target.size();
    }
    if (start == 0) {
        return;
    }
    out.append(text, start, String::npos);
    text.swap(out);
}

// Font-name separators: each of them stands for a space between words of a name.
template <class Char> inline bool isNameSeparator(Char c)
{
    return c == '_' || c == '-' || c == ',' || c == '+' || c == '@';
}

// Strict UTF-8 to UTF-16; false (and `out` unspecified) on malformed input.
bool utf8ToUTF16(const std::string& in, std::u16string& out);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUTF8(const std::u16string& in);
// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values past
// U+10FFFF).
bool isValidUTF8(const char* bytes, size_t length);

} // namespace KSFontText
