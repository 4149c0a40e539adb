#include "KSFoundation/KSString.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSCharacterSet.h"
#include "KSFoundation/KSLog.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSUnicode.h"

namespace
{
// Formatting tries this stack buffer first, so ordinary short texts need no heap.
constexpr int32_t kFormatBufferSize = 1024;
// Buffers grow by powers of two up to this step, then by whole steps.
constexpr int64_t kLargeStep = 1048576;

// White space as isspace() defines it in the C locale, independent of the process locale.
bool isCSpace(unsigned char byte)
{
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

// A null format is a programming error; it must stop release builds too, where assert()
// is compiled out and the formatter would crash somewhere less obvious.
void requireFormat(const char* format, const char* operation)
{
    if (!format) {
        std::fprintf(stderr, "KSString::%s: null format\n", operation);
        std::abort();
    }
}

// Byte length of the character at `pos`: the lead byte plus the continuation bytes that
// follow it, at most as many as the lead announces, never past `end`. A stray
// continuation byte is a character of its own. Counting and character-indexed cutting
// share this rule, so a cut always falls where the count says a character ends.
int32_t characterLengthAt(const unsigned char* text, int32_t pos, int32_t end)
{
    const int32_t announced = utf8SequenceLength(text[pos]);
    int32_t size = 1;
    while (size < announced && pos + size < end && (text[pos + size] & 0xC0) == 0x80) {
        ++size;
    }
    return size;
}

// Byte offset of character `index` (the end when the text has fewer characters).
int32_t byteOffsetOfCharacter(const unsigned char* text, int32_t length, int32_t index)
{
    int32_t pos = 0;
    for (int32_t i = 0; i < index && pos < length; ++i) {
        pos += characterLengthAt(text, pos, length);
    }
    return pos;
}

// First occurrence of the needle in the text at or after `start` (clamped to the text).
KSRange findBytes(const char* text, int32_t length, const char* needle, size_t needleLength,
                  int32_t start)
{
    start = std::clamp(start, 0, length);
    if (needleLength == 0) {
        return {start, 0};
    }
    if (needleLength > size_t(length - start)) {
        return {-1, -1};
    }
    const void* found = memmem(text + start, size_t(length - start), needle, needleLength);
    if (!found) {
        return {-1, -1};
    }
    return {int32_t(static_cast<const char*>(found) - text), int32_t(needleLength)};
}

KSString* autoreleased(KSString* string)
{
    string->autorelease();
    return string;
}

// An autoreleased string of exactly these bytes.
KSString* autoreleasedBytes(const char* bytes, int32_t count)
{
    auto* string = new KSString();
    string->prependBytes(bytes, count);
    return autoreleased(string);
}

KSArray* buildCurrencyList()
{
    // Multi-letter symbols come before the single '$' they contain ("HK$" before "$").
    // Non-ASCII symbols are spelled as UTF-8 byte escapes so that the bytes do not depend
    // on the compiler's source or execution character set.
    // clang-format off
    static const char* const kCurrencies[] = {
        "USD", "EUR", "JPY", "GBP", "AUD", "CAD", "CHF", "CNY", "SEK", "NZD", "SGD",
        "HKD", "TWD", "DKK", "NOK", "MXN", "INR", "BRL", "ZAR", "KRW",
        "Bs.S",
        "z\xC5\x82",    // zł
        "HK$", "NT$", "S$", "C$", "$",
        "\xE2\x82\xAC", // € euro
        "\xC2\xA3",     // £ pound
        "\xC2\xA5",     // ¥ yen
        "\xE2\x82\xB9", // ₹ rupee
        "\xE2\x82\xBD", // ₽ ruble
        "\xE2\x82\xBA", // ₺ lira
        "\xE2\x82\xA9", // ₩ won
        "\xE2\x82\xAA", // ₪ shekel
        "\xE2\x82\xB4", // ₴ hryvnia
        "\xE2\x82\xAB", // ₫ dong
        "\xE2\x82\xB1", // ₱ peso
        "\xE2\x82\xA6", // ₦ naira
        "\xE2\x82\xB2", // ₲ guarani
        "\xE2\x82\xB5", // ₵ cedi
        "\xE2\x82\xA1", // ₡ colon
        "\xE2\x82\xAE", // ₮ tugrik
        "\xE2\x82\xB8", // ₸ tenge
        "\xE2\x82\xBE", // ₾ lari
        "\xE2\x82\xBF", // ₿ bitcoin
        "\xE0\xB8\xBF", // ฿ baht
        "\xE1\x9F\x9B", // ៛ riel
        "\xEF\xB7\xBC", // ﷼ rial
        "\xE2\x82\xBC", // ₼ manat
        "\xE2\x82\xAD", // ₭ kip
        "\xEF\xBF\xA5", // ￥ fullwidth yen
        "\xEF\xBF\xA1", // ￡ fullwidth pound
        "\xEF\xBC\x84", // ＄ fullwidth dollar
    };
    // clang-format on
    auto* list = new KSArray();
    for (const char* currency : kCurrencies) {
        auto string = ksMake<KSString>(currency, -1);
        list->addObject(string.get());
    }
    return list;
}

// The currency list is built while the program starts rather than on first use. It is
// never destroyed, so building it inside a test would count its objects as that test's
// leak; built here, every test starts and ends with it already alive. currencyList()
// stays safe on its own (a function-local static) for callers that run before this.
[[maybe_unused]] const bool kCurrencyListBuiltAtStart = KSString::currencyList() != nullptr;
} // namespace

int utf8SequenceLength(unsigned char lead)
{
    if (lead < 0xC0) {
        return 1;
    }
    if (lead <= 0xDF) {
        return 2;
    }
    if (lead <= 0xEF) {
        return 3;
    }
    if (lead <= 0xF7) {
        return 4;
    }
    if (lead <= 0xFB) {
        return 5;
    }
    if (lead <= 0xFD) {
        return 6;
    }
    return 1;
}

// --- Construction ---

KSString::KSString() = default;

KSString::KSString(const char* bytes, int32_t length)
{
    appendBytes(bytes, length);
}

KSString::KSString(const KSString* other)
{
    if (other && other->length_ > 0) {
        appendRaw(other->buffer_, other->length_);
    }
}

KSString::~KSString()
{
    std::free(buffer_);
}

KSString* KSString::newWithFormat(const char* format, ...)
{
    requireFormat(format, "newWithFormat");
    auto* string = new KSString();
    va_list arguments;
    va_start(arguments, format);
    string->appendFormatV(format, arguments);
    va_end(arguments);
    return string;
}

KSString* KSString::stringWithFormat(const char* format, ...)
{
    requireFormat(format, "stringWithFormat");
    auto* string = new KSString();
    va_list arguments;
    va_start(arguments, format);
    string->appendFormatV(format, arguments);
    va_end(arguments);
    return autoreleased(string);
}

KSString* KSString::stringWithBytes(const char* bytes, int32_t length)
{
    return autoreleased(new KSString(bytes, length));
}

KSString* KSString::stringByAppendingFormat(const char* format, ...) const
{
    requireFormat(format, "stringByAppendingFormat");
    auto* string = new KSString(this);
    va_list arguments;
    va_start(arguments, format);
    string->appendFormatV(format, arguments);
    va_end(arguments);
    return autoreleased(string);
}

KSObject* KSString::copy() const
{
    return new KSString(this);
}

// --- Storage ---

int32_t KSString::bufferSizeForLength(int32_t n)
{
    if (n < 0) {
        return -1;
    }
    int64_t step = 8;
    while (step < n && step < kLargeStep) {
        step *= 2;
    }
    const int64_t size = (int64_t(n) + step) / step * step;
    return size > INT32_MAX ? -1 : int32_t(size);
}

bool KSString::reserve(int32_t neededLength)
{
    const int32_t size = bufferSizeForLength(neededLength);
    if (size == capacity_ && buffer_) {
        return true;
    }
    char* buffer = size > 0 ? static_cast<char*>(std::calloc(size_t(size), 1)) : nullptr;
    if (!buffer) {
        if (buffer_ && size >= 0 && size < capacity_) {
            // Shrinking failed: the larger buffer still holds the shorter text.
            return true;
        }
        if (isLoggingEnabled()) {
            logPrint(buffer_ ? "KSString: Memory allocation failed during resize"
                             : "KSString: Memory allocation failed");
        }
        return false;
    }
    if (buffer_) {
        std::memcpy(buffer, buffer_, size_t(std::min(length_, neededLength)));
        std::free(buffer_);
    }
    buffer_ = buffer;
    capacity_ = size;
    return true;
}

bool KSString::appendRaw(const char* bytes, int32_t count)
{
    if (!bytes || count <= 0) {
        return true;
    }
    if (count > INT32_MAX - length_) {
        if (isLoggingEnabled()) {
            logPrint("KSString: Memory allocation failed during resize");
        }
        return false;
    }
    // The source may be this string's own text, which the resize moves.
    const bool ownText = buffer_ && bytes >= buffer_ && bytes < buffer_ + capacity_;
    const ptrdiff_t offset = ownText ? bytes - buffer_ : 0;
    if (!reserve(length_ + count)) {
        return false;
    }
    const char* source = ownText ? buffer_ + offset : bytes;
    std::memmove(buffer_ + length_, source, size_t(count));
    length_ += count;
    buffer_[length_] = '\0';
    characterCount_ = -1;
    return true;
}

void KSString::assignRaw(const char* bytes, int32_t count)
{
    if (bytes == buffer_ && count == length_) {
        return;
    }
    if (count <= 0 || !bytes) {
        if (buffer_ && reserve(0)) {
            length_ = 0;
            buffer_[0] = '\0';
        }
        characterCount_ = -1;
        return;
    }
    // Building the new text apart keeps the old one intact when the source overlaps it or
    // the allocation fails.
    KSString fresh;
    if (!fresh.appendRaw(bytes, count)) {
        return;
    }
    std::swap(buffer_, fresh.buffer_);
    std::swap(length_, fresh.length_);
    std::swap(capacity_, fresh.capacity_);
    characterCount_ = -1;
}

// --- Changing the text in place ---

void KSString::appendFormat(const char* format, ...)
{
    requireFormat(format, "appendFormat");
    va_list arguments;
    va_start(arguments, format);
    appendFormatV(format, arguments);
    va_end(arguments);
}

void KSString::appendFormatV(const char* format, va_list arguments)
{
    requireFormat(format, "appendFormatV");
    if (format[0] == '\0') {
        return;
    }
    char local[kFormatBufferSize];
    // The argument list is walked twice when the text does not fit the local buffer.
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(local, sizeof local, format, arguments);
    if (length < 0) {
        va_end(again);
        if (isLoggingEnabled()) {
            logPrint("KSString: formatting failed for \"%s\"", format);
        }
        return;
    }
    if (length < kFormatBufferSize) {
        va_end(again);
        appendRaw(local, length);
        return;
    }
    char* heap = static_cast<char*>(std::malloc(size_t(length) + 1));
    if (heap) {
        std::vsnprintf(heap, size_t(length) + 1, format, again);
        va_end(again);
        appendRaw(heap, length);
        std::free(heap);
        return;
    }
    va_end(again);
    // Keep what the local buffer holds, but never end inside a UTF-8 character.
    const int32_t kept = utf8CompletePrefixLength(local, kFormatBufferSize - 1);
    if (isLoggingEnabled()) {
        logPrint("KSString: formatted text of %d bytes truncated to %d bytes", length, kept);
    }
    appendRaw(local, kept);
}

void KSString::appendCString(const char* text)
{
    if (text && text[0] != '\0') {
        appendBytes(text, -1);
    }
}

void KSString::appendBytes(const char* bytes, int32_t length)
{
    if (!bytes || length == 0) {
        return;
    }
    const size_t limit = length < 0 ? size_t(INT32_MAX) : size_t(length);
    appendRaw(bytes, int32_t(strnlen(bytes, limit)));
}

void KSString::appendCharacter(char byte)
{
    appendRaw(&byte, 1);
}

void KSString::setString(const KSString* other)
{
    if (other == this) {
        return;
    }
    if (!other) {
        assignRaw(nullptr, 0);
        return;
    }
    assignRaw(other->buffer_, other->length_);
}

void KSString::prependBytes(const char* bytes, int32_t count)
{
    if (!bytes || count <= 0) {
        return;
    }
    if (count > INT32_MAX - length_) {
        if (isLoggingEnabled()) {
            logPrint("KSString: Memory allocation failed during resize");
        }
        return;
    }
    const bool ownText = buffer_ && bytes >= buffer_ && bytes < buffer_ + capacity_;
    const ptrdiff_t offset = ownText ? bytes - buffer_ : 0;
    const int32_t oldLength = length_;
    if (!reserve(oldLength + count)) {
        return;
    }
    std::memmove(buffer_ + count, buffer_, size_t(oldLength));
    // Own text has just moved `count` bytes to the right.
    const char* source = ownText ? buffer_ + offset + count : bytes;
    std::memmove(buffer_, source, size_t(count));
    length_ = oldLength + count;
    buffer_[length_] = '\0';
    characterCount_ = -1;
}

void KSString::replaceOccurrencesOfString(const KSString* target, const KSString* replacement)
{
    if (!target || target->length_ == 0) {
        return;
    }
    const char* replacementBytes = replacement ? replacement->buffer_ : nullptr;
    const int32_t replacementLength = replacement ? replacement->length_ : 0;
    if (replacementLength == target->length_ &&
        std::memcmp(replacementBytes, target->buffer_, size_t(target->length_)) == 0) {
        return;
    }
    KSString result;
    int32_t position = 0;
    bool replaced = false;
    while (position <= length_) {
        const KSRange found = rangeOfString(target, position);
        if (found.location < 0) {
            break;
        }
        if (!result.appendRaw(buffer_ + position, found.location - position) ||
            !result.appendRaw(replacementBytes, replacementLength)) {
            return;
        }
        replaced = true;
        position = found.location + found.length;
    }
    if (!replaced) {
        return;
    }
    if (!result.appendRaw(buffer_ + position, length_ - position)) {
        return;
    }
    std::swap(buffer_, result.buffer_);
    std::swap(length_, result.length_);
    std::swap(capacity_, result.capacity_);
    characterCount_ = -1;
}

// --- Reading ---

int32_t KSString::characterCount() const
{
    if (characterCount_ >= 0) {
        return characterCount_;
    }
    const auto* text = reinterpret_cast<const unsigned char*>(buffer_);
    int32_t count = 0;
    for (int32_t pos = 0; pos < length_; pos += characterLengthAt(text, pos, length_)) {
        ++count;
    }
    characterCount_ = count;
    return count;
}

std::u16string KSString::wideString() const
{
    std::u16string wide;
    if (length_ > 0) {
        utf8ToUTF16(buffer_, length_, wide);
    }
    return wide;
}

std::string KSString::stdString() const
{
    return length_ > 0 ? std::string(buffer_, size_t(length_)) : std::string();
}

int KSString::compare(const KSString* other) const
{
    const int32_t otherLength = other ? other->length_ : 0;
    const int32_t common = std::min(length_, otherLength);
    for (int32_t i = 0; i < common; ++i) {
        const auto mine = static_cast<signed char>(buffer_[i]);
        const auto theirs = static_cast<signed char>(other->buffer_[i]);
        if (mine != theirs) {
            return mine - theirs;
        }
    }
    return length_ - otherLength;
}

bool KSString::isEqualToString(const KSString* other) const
{
    return other && compare(other) == 0;
}

int KSString::compareCString(const char* text) const
{
    if (!text) {
        text = "";
    }
    int32_t i = 0;
    for (; i < length_ && text[i] != '\0'; ++i) {
        const auto mine = static_cast<signed char>(buffer_[i]);
        const auto theirs = static_cast<signed char>(text[i]);
        if (mine != theirs) {
            return mine - theirs;
        }
    }
    if (i < length_) {
        return 1;
    }
    return text[i] != '\0' ? -1 : 0;
}

bool KSString::isEqualToCString(const char* text) const
{
    return text && compareCString(text) == 0;
}

KSRange KSString::rangeOfString(const char* text, int32_t start) const
{
    if (!text) {
        return {-1, -1};
    }
    return findBytes(buffer_, length_, text, std::strlen(text), start);
}

KSRange KSString::rangeOfString(const KSString* text, int32_t start) const
{
    if (!text) {
        return {-1, -1};
    }
    return findBytes(buffer_, length_, text->buffer_, size_t(text->length_), start);
}

bool KSString::hasSuffix(const KSString* other) const
{
    if (!other || other->length_ == 0 || other->length_ > length_) {
        return false;
    }
    return std::memcmp(buffer_ + length_ - other->length_, other->buffer_,
                       size_t(other->length_)) == 0;
}

bool KSString::hasSuffix(const char* text) const
{
    if (!text) {
        return false;
    }
    const size_t length = std::strlen(text);
    if (length == 0 || length > size_t(length_)) {
        return false;
    }
    return std::memcmp(buffer_ + length_ - length, text, length) == 0;
}

bool KSString::containsString(const char* text) const
{
    if (!text) {
        return false;
    }
    const size_t length = std::strlen(text);
    if (length > size_t(length_)) {
        return false;
    }
    return length == 0 || memmem(buffer_, size_t(length_), text, length) != nullptr;
}

int32_t KSString::indexOfCharacter(char byte) const
{
    if (length_ == 0) {
        return -1;
    }
    const void* found = std::memchr(buffer_, byte, size_t(length_));
    return found ? int32_t(static_cast<const char*>(found) - buffer_) : -1;
}

int32_t KSString::lastIndexOfCharacter(char byte) const
{
    for (int32_t i = length_ - 1; i >= 0; --i) {
        if (buffer_[i] == byte) {
            return i;
        }
    }
    return -1;
}

bool KSString::consistsOfCharacter(char byte) const
{
    if (length_ == 0) {
        return false;
    }
    for (int32_t i = 0; i < length_; ++i) {
        if (buffer_[i] != byte) {
            return false;
        }
    }
    return true;
}

bool KSString::isWhitespaceOnly() const
{
    if (length_ == 0) {
        return false;
    }
    for (int32_t i = 0; i < length_; ++i) {
        if (!isCSpace(static_cast<unsigned char>(buffer_[i]))) {
            return false;
        }
    }
    return true;
}

bool KSString::endsWithWhitespace() const
{
    return length_ > 0 && isCSpace(static_cast<unsigned char>(buffer_[length_ - 1]));
}

bool KSString::isDigitsOnly() const
{
    for (int32_t i = 0; i < length_; ++i) {
        if (buffer_[i] < '0' || buffer_[i] > '9') {
            return false;
        }
    }
    return true;
}

KSString* KSString::currencyPrefix() const
{
    if (length_ < 2) {
        return nullptr;
    }
    const KSArray* list = currencyList();
    for (int32_t i = 0; i < list->count(); ++i) {
        auto* currency = list->objectAtIndexAs<KSString>(i);
        if (currency->length_ <= length_ &&
            std::memcmp(buffer_, currency->buffer_, size_t(currency->length_)) == 0) {
            return currency;
        }
    }
    return nullptr;
}

KSArray* KSString::currencyList()
{
    // Built once (thread-safe initialisation of a local static) and never released: every
    // thread reads it without a lock for the rest of the process.
    static KSArray* const list = buildCurrencyList();
    return list;
}

// --- New strings ---

KSString* KSString::substringWithRange(int32_t location, int32_t length) const
{
    location = std::max(location, 0);
    if (location >= length_) {
        return autoreleasedBytes(nullptr, 0);
    }
    const int32_t available = length_ - location;
    const int32_t count = length < 0 ? available : std::min(length, available);
    return autoreleasedBytes(buffer_ + location, count);
}

KSString* KSString::subString(int32_t index, int32_t length) const
{
    if (index < 0 || index >= length_ || length == 0) {
        return autoreleasedBytes(nullptr, 0);
    }
    const int32_t available = length_ - index;
    int32_t count = length < 0 ? available : length;
    if (count > available) {
        if (isLoggingEnabled()) {
            logPrint("KSString: subString(%d, %d) of %d bytes cut at the end", index, length,
                     length_);
        }
        count = available;
    }
    return autoreleasedBytes(buffer_ + index, count);
}

KSString* KSString::prefixBytes(int32_t n) const
{
    return n <= 0 ? autoreleasedBytes(nullptr, 0) : subString(0, n);
}

KSString* KSString::suffixBytes(int32_t n) const
{
    if (n <= 0) {
        return autoreleasedBytes(nullptr, 0);
    }
    // More bytes than the text has gives the whole text, as prefixBytes does.
    const int32_t count = std::min(n, length_);
    return subString(length_ - count, count);
}

KSString* KSString::substringWithCharacterRange(int32_t firstCharacter, int32_t count) const
{
    firstCharacter = std::max(firstCharacter, 0);
    if (firstCharacter >= characterCount() || count == 0) {
        return autoreleasedBytes(nullptr, 0);
    }
    const auto* text = reinterpret_cast<const unsigned char*>(buffer_);
    const int32_t begin = byteOffsetOfCharacter(text, length_, firstCharacter);
    int32_t end = length_;
    if (count > 0) {
        end = begin;
        for (int32_t i = 0; i < count && end < length_; ++i) {
            end += characterLengthAt(text, end, length_);
        }
    }
    return autoreleasedBytes(buffer_ + begin, end - begin);
}

KSString* KSString::substringToCharacter(int32_t n) const
{
    return substringWithCharacterRange(0, std::max(n, 0));
}

KSString* KSString::lowercaseString() const
{
    auto* string = new KSString(this);
    // Bytes of multi-byte sequences are all 0x80 or above and so stay unchanged.
    for (int32_t i = 0; i < string->length_; ++i) {
        char& byte = string->buffer_[i];
        if (byte >= 'A' && byte <= 'Z') {
            byte = char(byte - 'A' + 'a');
        }
    }
    return autoreleased(string);
}

KSString* KSString::stringByAppendingString(const KSString* other) const
{
    auto* string = new KSString(this);
    if (other) {
        string->appendRaw(other->buffer_, other->length_);
    }
    return autoreleased(string);
}

KSArray* KSString::componentsSeparatedByString(const KSString* separator) const
{
    auto* pieces = new KSArray();
    auto addPiece = [pieces](const char* bytes, int32_t count) {
        auto piece = ksMake<KSString>();
        piece->appendRaw(bytes, count);
        pieces->addObject(piece.get());
    };
    if (!separator || separator->length_ == 0) {
        pieces->addObject(const_cast<KSString*>(this));
    } else {
        const int32_t step = separator->length_;
        int32_t pieceStart = 0;
        int32_t position = 0;
        while (position <= length_ - step) {
            if (std::memcmp(buffer_ + position, separator->buffer_, size_t(step)) == 0) {
                addPiece(buffer_ + pieceStart, position - pieceStart);
                position += step;
                pieceStart = position;
            } else {
                ++position;
            }
        }
        addPiece(buffer_ + pieceStart, length_ - pieceStart);
    }
    pieces->autorelease();
    return pieces;
}

KSArray* KSString::componentsSeparatedByCString(const char* separator) const
{
    if (!separator) {
        return componentsSeparatedByString(nullptr);
    }
    const KSString separatorString(separator, -1);
    return componentsSeparatedByString(&separatorString);
}

KSString* KSString::stringByReplacingOccurrencesOfString(const KSString* target,
                                                         const KSString* replacement) const
{
    auto* string = new KSString(this);
    string->replaceOccurrencesOfString(target, replacement);
    return autoreleased(string);
}

KSString* KSString::stringByEscapingQuotes() const
{
    const KSString quote("\"", 1);
    const KSString doubled("\"\"", 2);
    return stringByReplacingOccurrencesOfString(&quote, &doubled);
}

KSString* KSString::stringByAppendingZeros(int32_t n) const
{
    if (n < 0) {
        return autoreleasedBytes(nullptr, 0);
    }
    // A width below the current length keeps the text as it is: nothing is cut.
    auto* string = new KSString(this);
    if (n > length_ && string->reserve(n)) {
        std::memset(string->buffer_ + string->length_, '0', size_t(n - string->length_));
        string->length_ = n;
        string->buffer_[n] = '\0';
        string->characterCount_ = -1;
    }
    return autoreleased(string);
}

// --- Character sets ---

KSRange KSString::rangeOfCharacterFromSet(const KSCharacterSet* set) const
{
    if (!set) {
        return {-1, -1};
    }
    const auto* text = reinterpret_cast<const unsigned char*>(buffer_);
    int32_t index = 0;
    for (int32_t pos = 0; pos < length_; ++index) {
        const int32_t size = characterLengthAt(text, pos, length_);
        if (set->characterIsMember(buffer_ + pos, size)) {
            return {index, 1};
        }
        pos += size;
    }
    return {-1, -1};
}

KSString* KSString::stringByTrimmingCharactersInSet(const KSCharacterSet* set, bool leading,
                                                    bool trailing) const
{
    if (!set || (!leading && !trailing)) {
        return autoreleased(new KSString(this));
    }
    const auto* text = reinterpret_cast<const unsigned char*>(buffer_);
    int32_t begin = 0;
    if (leading) {
        while (begin < length_) {
            const int32_t size = characterLengthAt(text, begin, length_);
            if (!set->characterIsMember(buffer_ + begin, size)) {
                break;
            }
            begin += size;
        }
    }
    int32_t end = length_;
    if (trailing) {
        // Walk forward, remembering where the last non-member character ends.
        end = begin;
        for (int32_t pos = begin; pos < length_;) {
            const int32_t size = characterLengthAt(text, pos, length_);
            pos += size;
            if (!set->characterIsMember(buffer_ + pos - size, size)) {
                end = pos;
            }
        }
    }
    return autoreleasedBytes(buffer_ + begin, end - begin);
}

KSString* KSString::stringByStrippingMinusSign() const
{
    if (length_ > 1 && buffer_[0] == '-') {
        const KSString rest(buffer_ + 1, length_ - 1);
        return rest.stringByTrimmingCharactersInSet(KSCharacterSet::whitespaceCharacterSet());
    }
    return autoreleased(new KSString(this));
}

KSString* KSString::stringByStrippingParentheses() const
{
    if (length_ > 2 && buffer_[0] == '(' && buffer_[length_ - 1] == ')') {
        const KSString inside(buffer_ + 1, length_ - 2);
        return inside.stringByTrimmingCharactersInSet(KSCharacterSet::whitespaceCharacterSet());
    }
    return autoreleased(new KSString(this));
}

// --- Paths ---
// Only '/' separates components. '\' is an ordinary file-name character on this platform
// and is never rewritten: doing so would name a different file.

KSString* KSString::lastPathComponent() const
{
    const int32_t start = lastIndexOfCharacter('/') + 1;
    return autoreleasedBytes(buffer_ + start, length_ - start);
}

KSString* KSString::stringByDeletingLastPathComponent() const
{
    const int32_t slash = lastIndexOfCharacter('/');
    return autoreleasedBytes(buffer_, slash < 0 ? length_ : slash);
}

KSString* KSString::stringByAppendingPathComponent(const KSString* component) const
{
    auto* string = new KSString(this);
    if (length_ > 0 && buffer_[length_ - 1] != '/') {
        string->appendCharacter('/');
    }
    if (component) {
        string->appendRaw(component->buffer_, component->length_);
    }
    return autoreleased(string);
}

KSString* KSString::stringByAppendingPathComponent(const char* component) const
{
    const KSString componentString(component, -1);
    return stringByAppendingPathComponent(&componentString);
}

KSString* KSString::stringByDeletingPathExtension() const
{
    // Only a dot in the last component starts an extension: "/data.2024/report" has none.
    const int32_t dot = lastIndexOfCharacter('.');
    if (dot < 0 || lastIndexOfCharacter('/') > dot) {
        return autoreleased(new KSString(this));
    }
    return autoreleasedBytes(buffer_, dot);
}

KSString* KSString::stringByAppendingPathExtension(const KSString* extension) const
{
    auto* string = new KSString(this);
    if (length_ > 0 && buffer_[length_ - 1] != '.') {
        string->appendCharacter('.');
    }
    if (extension) {
        string->appendRaw(extension->buffer_, extension->length_);
    }
    return autoreleased(string);
}

KSString* KSString::stringByAppendingPathExtension(const char* extension) const
{
    const KSString extensionString(extension, -1);
    return stringByAppendingPathExtension(&extensionString);
}

// --- Writing ---

bool KSString::writeToFileAsUTF16(const char* path) const
{
    if (!path || path[0] == '\0') {
        return false;
    }
    // unlink, not remove: a folder at the path must not be deleted (the open then fails).
    if (unlink(path) != 0 && errno != ENOENT && isLoggingEnabled()) {
        logPrint("KSString: could not delete \"%s\" before writing", path);
    }
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        return false;
    }
    // A UTF-16LE text file, as Windows' "ccs=UTF-16LE" text mode writes it: byte-order
    // mark first, every line feed written as carriage return plus line feed.
    static const char kByteOrderMark[2] = {'\xFF', '\xFE'};
    bool ok = std::fwrite(kByteOrderMark, 1, 2, file) == 2;
    std::string units;
    ok = ok && length_ > 0 && utf8ToUTF16LE(buffer_, length_, units);
    if (ok) {
        std::string bytes;
        bytes.reserve(units.size() + units.size() / 8);
        for (size_t i = 0; i + 1 < units.size(); i += 2) {
            if (units[i] == '\n' && units[i + 1] == '\0') {
                bytes.append("\r\0", 2);
            }
            bytes.append(units, i, 2);
        }
        ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    // A failed close can mean the data never reached the disk.
    ok = (std::fclose(file) == 0) && ok;
    return ok;
}

bool KSString::writeToFileAsUTF16(const KSString* path) const
{
    return path && path->length_ > 0 && writeToFileAsUTF16(path->buffer_);
}
