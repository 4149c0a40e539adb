#include "KSNumberText.h"

#include <algorithm>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSString.h"

namespace KSNumberText
{
std::string fromKSString(const KSString* text)
{
    if (!text || text->length() == 0 || !text->cString()) {
        return std::string();
    }
    return std::string(text->cString(), size_t(text->length()));
}

bool isWhitespaceByte(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\v' ||
           byte == '\f';
}

bool isWhitespaceOnly(const std::string& text)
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

std::string trim(const std::string& text)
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

bool isDigitsOnly(const std::string& text)
{
    for (char byte : text) {
        if (byte < '0' || byte > '9') {
            return false;
        }
    }
    return true;
}

bool containsDigit(const std::string& text)
{
    for (char byte : text) {
        if (byte >= '0' && byte <= '9') {
            return true;
        }
    }
    return false;
}

int characterCount(const std::string& text)
{
    // A lead byte takes at most as many continuation bytes as it announces; a stray
    // continuation byte counts as a character of its own.
    int count = 0;
    size_t i = 0;
    while (i < text.size()) {
        const size_t announced = size_t(utf8SequenceLength(static_cast<unsigned char>(text[i])));
        size_t next = i + 1;
        while (next < text.size() && next < i + announced &&
               (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) {
            ++next;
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
size_t setSequenceLength(const std::string& text, size_t position)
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

bool isMember(const std::string& set, const char* bytes, size_t length)
{
    size_t position = 0;
    while (position < set.size()) {
        const size_t memberLength = setSequenceLength(set, position);
        if (memberLength == length && set.compare(position, length, bytes, length) == 0) {
            return true;
        }
        position += memberLength;
    }
    return false;
}
} // namespace

bool consistsOfCharactersIn(const std::string& text, const std::string& set)
{
    size_t position = 0;
    while (position < text.size()) {
        const size_t length = setSequenceLength(text, position);
        if (!isMember(set, text.data() + position, length)) {
            return false;
        }
        position += length;
    }
    return true;
}

size_t find(const std::string& text, const std::string& target)
{
    return text.find(target);
}

bool occurs(const std::string& text, const std::string& target)
{
    return text.find(target) != std::string::npos;
}

bool beginsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return !suffix.empty() && text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<std::string> split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> pieces;
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    size_t found = text.find(separator);
    while (found != std::string::npos) {
        pieces.push_back(text.substr(start, found - start));
        start = found + separator.size();
        found = text.find(separator, start);
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string removeAll(const std::string& text, const std::string& target)
{
    return replaceAll(text, target, std::string());
}

std::string replaceAll(const std::string& text, const std::string& target,
                       const std::string& replacement)
{
    if (target.empty()) {
        return text;
    }
    std::string result;
    result.reserve(text.size());
    size_t start = 0;
    size_t found = text.find(target);
    while (found != std::string::npos) {
        result.append(text, start, found - start);
        result.append(replacement);
        start = found + target.size();
        found = text.find(target, start);
    }
    result.append(text, start, std::string::npos);
    return result;
}

std::string stripMinusSign(const std::string& text)
{
    if (text.size() > 1 && text[0] == '-') {
        return trim(text.substr(1));
    }
    return text;
}

std::string stripParentheses(const std::string& text)
{
    if (text.size() > 2 && text.front() == '(' && text.back() == ')') {
        return trim(text.substr(1, text.size() - 2));
    }
    return text;
}

std::vector<std::string> currenciesFrom(const KSArray* list)
{
    if (!list) {
        return currencies();
    }
    std::vector<std::string> entries;
    entries.reserve(size_t(list->count()));
    for (int32_t i = 0; i < list->count(); ++i) {
        entries.push_back(fromKSString(list->objectAtIndexAs<KSString>(i)));
    }
    return entries;
}

const std::vector<std::string>& currencies()
{
    // Copied once from the shared list; read-only afterwards, so any thread may read it.
    static const std::vector<std::string> entries = currenciesFrom(KSString::currencyList());
    return entries;
}

const std::string* currencyPrefix(const std::string& text)
{
    if (text.size() < 2) {
        return nullptr;
    }
    for (const std::string& currency : currencies()) {
        if (beginsWith(text, currency)) {
            return &currency;
        }
    }
    return nullptr;
}
} // namespace KSNumberText
