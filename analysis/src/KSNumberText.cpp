#include "KSNumberText.h"

#include <algorithm>

#include "KSFoundation/KSString.h"

namespace KSNumberText
{
std::string_view viewOf(const KSString* text)
{
    if (!text || text->length() <= 0 || !text->cString()) {
        return std::string_view();
    }
    return std::string_view(text->cString(), size_t(text->length()));
}

bool isWhitespaceOnly(std::string_view text)
{
    if (text.empty()) {
        return false;
    }
    for (char byte : text) {
        if (!isWhitespaceByte(byte)) {
            return false;
        }
    }
    return true;
}

std::string_view trim(std::string_view text)
{
    // The white-space bytes are ASCII, so trimming bytes trims whole UTF-8 characters.
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isWhitespaceByte(text[begin])) {
        ++begin;
    }
    while (end > begin && isWhitespaceByte(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

bool isDigitsOnly(std::string_view text)
{
    for (char byte : text) {
        if (!isDigit(byte)) {
            return false;
        }
    }
    return true;
}

bool containsDigit(std::string_view text)
{
    for (char byte : text) {
        if (isDigit(byte)) {
            return true;
        }
    }
    return false;
}

int characterCount(std::string_view text)
{
    // A lead byte takes at most as many continuation bytes as it announces; a stray
    // continuation byte counts as a character of its own.
    int count = 0;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t next = i + 1;
        if (lead >= 0xC0) {
            const size_t announced = size_t(utf8SequenceLength(lead));
            while (next < text.size() && next < i + announced &&
                   (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) {
                ++next;
            }
        }
        ++count;
        i = next;
    }
    return count;
}

namespace
{
// Length of the UTF-8 sequence at `position` as character sets read it: 2, 3 or 4 for the
// lead bytes of such sequences, 1 for any other byte, cut to the end of the text.
size_t setSequenceLength(std::string_view text, size_t position)
{
    const unsigned char lead = static_cast<unsigned char>(text[position]);
    size_t length = 1;
    if (lead >= 0xC0 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
        length = 4;
    }
    return std::min(length, text.size() - position);
}

bool isMember(std::string_view set, std::string_view character)
{
    size_t position = 0;
    while (position < set.size()) {
        const size_t memberLength = setSequenceLength(set, position);
        if (set.substr(position, memberLength) == character) {
            return true;
        }
        position += memberLength;
    }
    return false;
}
} // namespace

bool consistsOfCharactersIn(std::string_view text, std::string_view asciiSet, std::string_view set)
{
    if (set.size() <= 1 && (set.empty() || static_cast<unsigned char>(set[0]) < 0x80)) {
        // The usual case, a decimal separator of one ASCII byte or none: every byte of the
        // text must be one of the set's bytes (a byte of 128 or more never is).
        for (char byte : text) {
            if (asciiSet.find(byte) == std::string_view::npos && (set.empty() || byte != set[0])) {
                return false;
            }
        }
        return true;
    }
    size_t position = 0;
    while (position < text.size()) {
        const char byte = text[position];
        if (static_cast<unsigned char>(byte) < 0x80) {
            if (asciiSet.find(byte) == std::string_view::npos &&
                !isMember(set, text.substr(position, 1))) {
                return false;
            }
            ++position;
            continue;
        }
        // Bytes of 128 or more are never in the ASCII set.
        const size_t length = setSequenceLength(text, position);
        if (!isMember(set, text.substr(position, length))) {
            return false;
        }
        position += length;
    }
    return true;
}

int splitInTwo(std::string_view text, std::string_view separator, std::string_view* first,
               std::string_view* second)
{
    const size_t found = separator.empty() ? std::string_view::npos : text.find(separator);
    if (found == std::string_view::npos) {
        *first = text;
        *second = std::string_view();
        return 1;
    }
    const size_t rest = found + separator.size();
    if (text.find(separator, rest) != std::string_view::npos) {
        return 3;
    }
    *first = text.substr(0, found);
    *second = text.substr(rest);
    return 2;
}

std::string_view stripMinusSign(std::string_view text)
{
    if (text.size() > 1 && text[0] == '-') {
        return trim(text.substr(1));
    }
    return text;
}

std::string_view stripParentheses(std::string_view text)
{
    if (text.size() > 2 && text.front() == '(' && text.back() == ')') {
        return trim(text.substr(1, text.size() - 2));
    }
    return text;
}
} // namespace KSNumberText
