/*
 * Holds a character set as the UTF-8 bytes of a member list plus an inverted flag. Membership
 * walks that list one encoded character at a time, with no index or table. The factory methods and
 * invertedSet return autoreleased sets, while copy returns a new set that is not autoreleased. The
 * constructor keeps at most kMaxCharactersLength bytes and never cuts a character in half.
 */
#include "KSFoundation/KSCharacterSet.h"

#include <cstring>

#include "KSFoundation/KSString.h"
#include "KSFoundation/KSUnicode.h"

namespace
{
// Sequence length for membership tests. Unlike character counting, 5- and 6-byte leads
// are taken as single bytes: no member text holds such sequences.
int32_t memberSequenceLength(unsigned char lead)
{
    // ASCII and stray continuation bytes (0x80 to 0xBF) fall through to 1, so each such byte is
    // compared as its own one-byte member.
    if (lead >= 0xC0 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF7) {
        return 4;
    }
    return 1;
}

KSCharacterSet* autoreleased(KSCharacterSet* set)
{
    set->autorelease();
    return set;
}
} // namespace

KSCharacterSet::KSCharacterSet() = default;

KSCharacterSet::KSCharacterSet(const char* text, bool inverted) : inverted_(inverted)
{
    // A null text gives an empty list, so only an inverted set can then match anything.
    if (!text) {
        return;
    }
    // Reading at most one byte past the limit is enough to tell an over-long text apart without
    // scanning all of it.
    const size_t length = strnlen(text, size_t(kMaxCharactersLength) + 1);
    if (length <= size_t(kMaxCharactersLength)) {
        characters_.assign(text, length);
    } else {
        // Cutting inside a character would leave a broken sequence that matches nothing.
        characters_.assign(text, size_t(utf8CompletePrefixLength(text, kMaxCharactersLength)));
    }
}

KSCharacterSet::~KSCharacterSet() = default;

KSCharacterSet* KSCharacterSet::characterSetWithCharactersInString(const char* text)
{
    return autoreleased(new KSCharacterSet(text));
}

KSCharacterSet* KSCharacterSet::characterSetWithCharactersInString(const KSString* text)
{
    return autoreleased(new KSCharacterSet(text ? text->cString() : nullptr));
}

KSCharacterSet* KSCharacterSet::whitespaceCharacterSet()
{
    return autoreleased(new KSCharacterSet(" \t\n\r\v\f"));
}

KSCharacterSet* KSCharacterSet::decimalDigitCharacterSet()
{
    return autoreleased(new KSCharacterSet("0123456789"));
}

KSCharacterSet* KSCharacterSet::invertedSet() const
{
    auto* set = new KSCharacterSet();
    set->characters_ = characters_;
    set->inverted_ = !inverted_;
    return autoreleased(set);
}

bool KSCharacterSet::characterIsMember(const char* bytes, int32_t length) const
{
    // This is checked before inversion, so even an inverted set rejects a null or empty query.
    if (!bytes || length <= 0) {
        return false;
    }
    const auto* text = reinterpret_cast<const unsigned char*>(characters_.data());
    const size_t size = characters_.size();
    bool found = false;
    size_t i = 0;
    while (i < size) {
        const size_t sequence = size_t(memberSequenceLength(text[i]));
        if (i + sequence > size) {
            // A sequence cut short by the end of the list: step over its lead byte only.
            ++i;
            continue;
        }
        // Only a whole sequence of exactly the query's length matches. With members "a" and one
        // 3-byte character, the query "a" (length 1) matches at i = 0, while the first byte of the
        // 3-byte character alone never does.
        if (sequence == size_t(length) && std::memcmp(text + i, bytes, sequence) == 0) {
            found = true;
            break;
        }
        i += sequence;
    }
    return found != inverted_;
}

KSObject* KSCharacterSet::copy() const
{
    auto* set = new KSCharacterSet();
    set->characters_ = characters_;
    set->inverted_ = inverted_;
    return set;
}
