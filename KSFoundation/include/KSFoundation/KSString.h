// KSString: the UTF-8 text type of the conversion core.
//
// Positions and lengths are byte counts unless an operation says "character". Factory
// operations (stringWith..., substrings, path operations, ...) return autoreleased
// strings; constructors and copy() return count 1. Out-of-range positions never fail:
// they give empty results or are cut at the end.
//
// Path operations split on '/' only: on this platform '\' is an ordinary file-name
// character and is kept as it is.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

#include "KSFoundation/KSObject.h"

class KSArray;
class KSCharacterSet;

// A byte range; (-1, -1) when nothing was found.
struct KSRange
{
    int32_t location;
    int32_t length;
};

class KSString : public KSObject
{
public:
    // Empty, with no buffer.
    KSString();
    // From bytes: length -1 takes the C string up to its NUL, a length past the NUL is cut
    // to it, a null pointer or length 0 gives an empty string.
    KSString(const char* bytes, int32_t length);
    // Copies the other string's bytes; null gives an empty string.
    explicit KSString(const KSString* other);
    ~KSString() override;

    // A new string (count 1) holding the formatted text.
    static KSString* newWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Autoreleased formatted string; an empty format gives an empty string.
    static KSString* stringWithFormat(const char* format, ...)
        __attribute__((format(printf, 1, 2)));
    // Autoreleased string from bytes (length as in the constructor).
    static KSString* stringWithBytes(const char* bytes, int32_t length);
    // Autoreleased copy of the receiver followed by the formatted text.
    KSString* stringByAppendingFormat(const char* format, ...) const
        __attribute__((format(printf, 2, 3)));

    // The buffer size for a text of n bytes: the smallest power of two above n (at least
    // 8) up to 1 MiB, then the next multiple of 1 MiB above n. -1 for a negative n or
    // when no 32-bit size is large enough.
    static int32_t bufferSizeForLength(int32_t n);

    // --- Changing the text in place ---
    // Formats with printf rules and appends; a failed format appends nothing.
    void appendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void appendFormatV(const char* format, va_list arguments);
    // Appends up to the NUL; null or empty does nothing.
    void appendCString(const char* text);
    // Length -1: up to the NUL; 0: nothing; a length past the NUL is cut to it.
    void appendBytes(const char* bytes, int32_t length);
    void appendCharacter(char byte);
    // Replaces the text with the other's; null leaves it empty.
    void setString(const KSString* other);
    // Inserts count bytes at the front.
    void prependBytes(const char* bytes, int32_t count);
    // Replaces every non-overlapping occurrence, left to right.
    void replaceOccurrencesOfString(const KSString* target, const KSString* replacement);

    // --- Reading ---
    int32_t length() const { return length_; }
    // Number of UTF-8 characters (cached until the text changes).
    int32_t characterCount() const;
    // NUL-terminated bytes; null when the string never had a buffer.
    const char* cString() const { return buffer_; }
    // The text as UTF-16 (host byte order); empty for an empty string or invalid UTF-8.
    std::u16string wideString() const;
    // The text as a std::string (empty when there is none).
    std::string stdString() const;

    // Signed byte comparison over the common length, then the length difference.
    int compare(const KSString* other) const;
    bool isEqualToString(const KSString* other) const;
    // First differing signed byte decides, else 1 / -1 / 0 by which side is longer.
    int compareCString(const char* text) const;
    bool isEqualToCString(const char* text) const;
    // First occurrence at or after `start`; an empty text gives (start, 0).
    KSRange rangeOfString(const char* text, int32_t start = 0) const;
    KSRange rangeOfString(const KSString* text, int32_t start = 0) const;
    // False for an empty suffix.
    bool hasSuffix(const KSString* other) const;
    bool hasSuffix(const char* text) const;
    // False for null or a text longer than the receiver.
    bool containsString(const char* text) const;
    int32_t indexOfCharacter(char byte) const;
    int32_t lastIndexOfCharacter(char byte) const;
    // Non-empty and every byte equals `byte`.
    bool consistsOfCharacter(char byte) const;
    // Non-empty and every byte is isspace() white space.
    bool isWhitespaceOnly() const;
    bool endsWithWhitespace() const;
    // Every byte is 0-9 (true for the empty string).
    bool isDigitsOnly() const;
    // For texts of at least 2 bytes: the first currency of currencyList() that begins the
    // text (borrowed from the list), else null.
    KSString* currencyPrefix() const;
    // The 54 currency symbols and codes in matching order; built once, shared, read-only.
    static KSArray* currencyList();

    // --- New strings (autoreleased) ---
    // Negative location is 0; negative length means to the end.
    KSString* substringWithRange(int32_t location, int32_t length) const;
    // Index outside the text or length 0 gives empty; negative length means to the end.
    KSString* subString(int32_t index, int32_t length) const;
    KSString* prefixBytes(int32_t n) const;
    KSString* suffixBytes(int32_t n) const;
    // By UTF-8 characters; a negative count means to the end.
    KSString* substringWithCharacterRange(int32_t firstCharacter, int32_t count) const;
    KSString* substringToCharacter(int32_t n) const;
    // ASCII letters lowered; multi-byte sequences unchanged.
    KSString* lowercaseString() const;
    KSString* stringByAppendingString(const KSString* other) const;
    // Autoreleased KSArray of the pieces between separators (empty pieces kept).
    KSArray* componentsSeparatedByString(const KSString* separator) const;
    KSArray* componentsSeparatedByCString(const char* separator) const;
    KSString* stringByReplacingOccurrencesOfString(const KSString* target,
                                                   const KSString* replacement) const;
    // Every '"' doubled (CSV fields).
    KSString* stringByEscapingQuotes() const;
    // The bytes followed by '0' up to n bytes; negative n gives empty.
    KSString* stringByAppendingZeros(int32_t n) const;

    // --- Character sets ---
    // (character index, 1) of the first member of the set, else (-1, -1).
    KSRange rangeOfCharacterFromSet(const KSCharacterSet* set) const;
    KSString* stringByTrimmingCharactersInSet(const KSCharacterSet* set, bool leading = true,
                                              bool trailing = true) const;
    // "-x" gives "x" trimmed of white space; otherwise a copy.
    KSString* stringByStrippingMinusSign() const;
    // "(x)" gives "x" trimmed of white space; otherwise a copy.
    KSString* stringByStrippingParentheses() const;

    // --- Paths ('/' separated) ---
    KSString* lastPathComponent() const;
    KSString* stringByDeletingLastPathComponent() const;
    KSString* stringByAppendingPathComponent(const KSString* component) const;
    KSString* stringByAppendingPathComponent(const char* component) const;
    // Text before the last '.' of the last path component; the whole text when that
    // component has no '.' (a '.' in a folder name is not an extension).
    KSString* stringByDeletingPathExtension() const;
    KSString* stringByAppendingPathExtension(const KSString* extension) const;
    KSString* stringByAppendingPathExtension(const char* extension) const;

    // Writes the text as UTF-16LE with a byte-order mark and CR LF line ends, replacing any
    // file at the path. False when the path cannot be opened, the text is empty (the file
    // then holds only the byte-order mark), or writing failed.
    bool writeToFileAsUTF16(const char* path) const;
    bool writeToFileAsUTF16(const KSString* path) const;

    KSObject* copy() const override;
    const char* staticClassName() const override { return "KSString"; }

private:
    // Resizes the buffer for a text of neededLength bytes, keeping the text up to that
    // length; false (logged) when the allocation fails, the old text kept.
    bool reserve(int32_t neededLength);
    // Appends / replaces with exactly `count` bytes (NUL bytes included); `bytes` may
    // point into this string's own buffer. False when the buffer could not grow.
    bool appendRaw(const char* bytes, int32_t count);
    void assignRaw(const char* bytes, int32_t count);

    int32_t length_ = 0;
    char* buffer_ = nullptr;
    int32_t capacity_ = 0;
    mutable int32_t characterCount_ = -1;
};

// Number of bytes the UTF-8 sequence starting with `lead` announces (1 to 6).
int utf8SequenceLength(unsigned char lead);
