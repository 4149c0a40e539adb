// KSCharacterSet: a small set of UTF-8 characters, for trimming strings and for finding
// the first member (or, inverted, non-member) of a text.
//
// The members are kept as UTF-8 text of at most 2,047 bytes. Membership compares whole
// UTF-8 sequences (same length, same bytes); an inverted set stands for every character
// that is not listed. The string operations that use a set are members of KSString
// (rangeOfCharacterFromSet, stringByTrimmingCharactersInSet).
#pragma once

#include <cstdint>
#include <string>

#include "KSFoundation/KSObject.h"

class KSString;

class KSCharacterSet : public KSObject
{
public:
    // Longest member text kept; longer texts are cut at the last whole character that fits.
    static constexpr int32_t kMaxCharactersLength = 2047;

    // Empty, not inverted.
    KSCharacterSet();
    // The characters of `text` (null gives an empty set), cut to kMaxCharactersLength
    // bytes.
    explicit KSCharacterSet(const char* text, bool inverted = false);
    ~KSCharacterSet() override;

    // Autoreleased set of the characters of the text, not inverted; null gives an empty
    // set; a text longer than 2,047 bytes keeps its whole characters within the first 2,047.
    static KSCharacterSet* characterSetWithCharactersInString(const char* text);
    // Same, from a KSString (null gives an empty set).
    static KSCharacterSet* characterSetWithCharactersInString(const KSString* text);
    // Autoreleased set of space, tab, line feed, carriage return, vertical tab, form feed.
    static KSCharacterSet* whitespaceCharacterSet();
    // Autoreleased set of "0123456789".
    static KSCharacterSet* decimalDigitCharacterSet();
    // Autoreleased copy with the inverted flag flipped.
    KSCharacterSet* invertedSet() const;

    // True when one listed character is exactly this UTF-8 sequence, negated for an
    // inverted set. A null or empty sequence is never a member, inverted or not.
    bool characterIsMember(const char* bytes, int32_t length) const;

    bool isInverted() const { return inverted_; }
    // The member text (UTF-8, NUL-terminated).
    const char* characters() const { return characters_.c_str(); }
    int32_t charactersLength() const { return int32_t(characters_.size()); }

    KSObject* copy() const override;
    const char* staticClassName() const override { return "KSCharacterSet"; }

private:
    bool inverted_ = false;
    std::string characters_;
};
