/*
 * Tests KSCharacterSet membership, the byte limit on the characters a set keeps, copying and
 * inversion, and the KSString operations that take a set: searching, trimming, and stripping a
 * leading minus sign or enclosing parentheses. Each test opens a KSAutoReleasePoolScope, so the
 * autoreleased sets and strings returned by the factory methods are released when the test ends.
 * Most tests are table-driven: a local Case struct lists inputs and expected results, and a loop
 * checks each one under SCOPED_TRACE so a failure names its case. Characters are passed as UTF-8
 * bytes, so a multi-byte character matches only when all its bytes are given together.
 */
#include "KSFoundation/KSCharacterSet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"

namespace
{
// Three UTF-8 bytes forming one character, used to show that multi-byte characters are matched and
// cut as a whole.
const char* const kEuro = "€";

// Passes the character's byte length so the set sees the whole UTF-8 sequence. A null character
// goes in with length 0 instead of reaching strlen, which must not be given null.
bool isMember(const KSCharacterSet* set, const char* character)
{
    return set->characterIsMember(character, character ? int32_t(std::strlen(character)) : 0);
}

// A length of -1 makes stringWithBytes measure the NUL-terminated text itself, which is what the
// C-string fields of the case tables need.
KSString* str(const char* text)
{
    return KSString::stringWithBytes(text, -1);
}
} // namespace

TEST(KSCharacterSet, Membership)
{
    KSAutoReleasePoolScope pool;
    KSCharacterSet* euroSet = KSCharacterSet::characterSetWithCharactersInString("a€b");
    KSCharacterSet* invertedEuro =
        KSCharacterSet::characterSetWithCharactersInString("a€")->invertedSet();
    KSCharacterSet* digits = KSCharacterSet::decimalDigitCharacterSet();
    KSCharacterSet* nonDigits = digits->invertedSet();
    KSCharacterSet* whitespace = KSCharacterSet::whitespaceCharacterSet();
    // The cast selects the const char* overload, because a bare nullptr would be ambiguous with
    // the KSString* overload used in CopyAndInversion.
    KSCharacterSet* empty =
        KSCharacterSet::characterSetWithCharactersInString(static_cast<const char*>(nullptr));

    struct Case
    {
        const char* name;
        const KSCharacterSet* set;
        const char* character;
        bool expected;
    };
    // Membership is judged per whole character. A byte prefix of the euro sign or two characters
    // at once never match. Inversion flips every answer except null or empty input, which is a
    // non-member even of an inverted set. The white-space set holds the six one-byte C white-space
    // characters but not the two-byte no-break space.
    const std::vector<Case> cases = {
        {"euro in 'a\u20ACb'", euroSet, kEuro, true},
        {"'b' in 'a\u20ACb'", euroSet, "b", true},
        {"'c' not in 'a\u20ACb'", euroSet, "c", false},
        {"first two euro bytes are not a member", euroSet, "\xE2\x82", false},
        {"two characters are not one member", euroSet, "ab", false},
        {"euro not in inverted 'a\u20AC'", invertedEuro, kEuro, false},
        {"'b' in inverted 'a\u20AC'", invertedEuro, "b", true},
        {"'.' in inverted digits", nonDigits, ".", true},
        {"'-' in inverted digits", nonDigits, "-", true},
        {"'7' not in inverted digits", nonDigits, "7", false},
        {"'7' in digits", digits, "7", true},
        {"line feed is white space", whitespace, "\n", true},
        {"space", whitespace, " ", true},
        {"tab", whitespace, "\t", true},
        {"carriage return", whitespace, "\r", true},
        {"vertical tab", whitespace, "\v", true},
        {"form feed", whitespace, "\f", true},
        {"no-break space is not C white space", whitespace, "\xC2\xA0", false},
        {"empty set", empty, "a", false},
        {"null character", euroSet, nullptr, false},
        {"empty character, inverted set", nonDigits, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isMember(c.set, c.character), c.expected);
    }
    // Inverting the empty set gives a set that contains any character, the counterpart of the
    // "empty set" case.
    EXPECT_TRUE(isMember(empty->invertedSet(), "x"));
}

// The stored characters are cut so that at most 2,047 bytes remain, and the cut backs up to a
// character start so that a multi-byte character is never split.
TEST(KSCharacterSet, LongTextIsCutAtACharacterBoundary)
{
    KSAutoReleasePoolScope pool;
    struct Case
    {
        const char* name;
        std::string text;
        int32_t keptLength;
        const char* probe;
        bool probeIsMember;
    };
    // Worked sizes: 2,044 + 3 euro bytes = 2,047 fits whole. 2,045 + 3 = 2,048 is one byte too
    // many, so the whole euro goes and 2,045 remain. 2,046 + 3 keeps 2,046. 2,047 + 'b' drops the
    // 'b'.
    const std::vector<Case> cases = {
        {"2,047 bytes kept whole", std::string(2044, 'a') + kEuro, 2047, kEuro, true},
        {"2,048 bytes: the euro would be cut", std::string(2045, 'a') + kEuro, 2045, kEuro, false},
        {"2,049 bytes", std::string(2046, 'a') + kEuro, 2046, kEuro, false},
        {"byte 2,048 dropped", std::string(2047, 'a') + "b", 2047, "b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSCharacterSet* set = KSCharacterSet::characterSetWithCharactersInString(c.text.c_str());
        EXPECT_EQ(set->charactersLength(), c.keptLength);
        EXPECT_EQ(isMember(set, c.probe), c.probeIsMember);
        // The cut removes bytes only from the end, so the leading 'a' characters always survive.
        EXPECT_TRUE(isMember(set, "a"));
    }
}

TEST(KSCharacterSet, CopyAndInversion)
{
    KSAutoReleasePoolScope pool;
    KSCharacterSet* inverted =
        KSCharacterSet::characterSetWithCharactersInString(str("xy"))->invertedSet();
    // copy() hands back an owned object with retain count 1 that is not in a pool, so adopt takes
    // over that reference without retaining again.
    auto copy = KSRef<KSCharacterSet>::adopt(static_cast<KSCharacterSet*>(inverted->copy()));
    EXPECT_EQ(copy->retainCount(), 1);
    EXPECT_FALSE(copy->isInPool());
    EXPECT_TRUE(copy->isInverted());
    EXPECT_STREQ(copy->characters(), "xy");
    EXPECT_STREQ(copy->staticClassName(), "KSCharacterSet");
    // Inverting an inverted set yields a non-inverted set over the same characters, so "x" is a
    // member again while the once-inverted set still excludes it.
    KSCharacterSet* twice = inverted->invertedSet();
    EXPECT_FALSE(twice->isInverted());
    EXPECT_TRUE(isMember(twice, "x"));
    EXPECT_FALSE(isMember(inverted, "x"));
}

TEST(KSCharacterSet, RangeOfCharacterFromSetCountsCharacters)
{
    KSAutoReleasePoolScope pool;
    KSCharacterSet* digits = KSCharacterSet::decimalDigitCharacterSet();
    struct Case
    {
        const char* text;
        const KSCharacterSet* set;
        int32_t location;
    };
    // Locations count characters, not bytes: in "€€3" the digit starts at byte 6 but is reported
    // at 2. A miss, including on empty text, gives location -1 and length -1.
    const std::vector<Case> cases = {
        {"ab1", digits, 2},
        {"€€3", digits, 2},
        {"abc", digits, -1},
        {"", digits, -1},
        {"12a", digits->invertedSet(), 2},
        {"€12", digits->invertedSet(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const KSRange range = str(c.text)->rangeOfCharacterFromSet(c.set);
        EXPECT_EQ(range.location, c.location);
        // A hit always spans exactly one character, whatever its byte length.
        EXPECT_EQ(range.length, c.location < 0 ? -1 : 1);
    }
    // A null set finds nothing rather than failing.
    EXPECT_EQ(str("1")->rangeOfCharacterFromSet(nullptr).location, -1);
}

TEST(KSCharacterSet, Trimming)
{
    KSAutoReleasePoolScope pool;
    KSCharacterSet* whitespace = KSCharacterSet::whitespaceCharacterSet();
    KSCharacterSet* euro = KSCharacterSet::characterSetWithCharactersInString(kEuro);
    struct Case
    {
        const char* name;
        const char* text;
        const KSCharacterSet* set;
        bool leading;
        bool trailing;
        const char* expected;
    };
    // The leading and trailing flags act independently. Members are removed whole from each end
    // until a non-member is met, so inner members such as the middle euro survive. Text made only
    // of members trims to empty, and a multi-byte non-member such as "é" is kept intact.
    const std::vector<Case> cases = {
        {"both ends, line breaks too", " \t a b \r\n", whitespace, true, true, "a b"},
        {"leading only", "  a b \n", whitespace, true, false, "a b \n"},
        {"trailing only", "  a b \n", whitespace, false, true, "  a b"},
        {"neither", "  a b \n", whitespace, false, false, "  a b \n"},
        {"all white space", "\n\t \f", whitespace, true, true, ""},
        {"empty", "", whitespace, true, true, ""},
        {"nothing to trim", "abc", whitespace, true, true, "abc"},
        {"multi-byte members", "€€x€", euro, true, true, "x"},
        {"multi-byte kept inside", "€a€b", euro, true, true, "a€b"},
        {"non-members with multi-byte", "é ", whitespace, true, true, "é"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            str(c.text)->stringByTrimmingCharactersInSet(c.set, c.leading, c.trailing)->stdString(),
            c.expected);
    }
}

TEST(KSCharacterSet, StrippingMinusSignAndParentheses)
{
    KSAutoReleasePoolScope pool;
    struct Case
    {
        const char* text;
        const char* withoutMinus;
        const char* withoutParentheses;
    };
    // One leading '-' is removed together with the white space around it, but only when something
    // follows it: "--5" loses one sign and "-" stays. Parentheses are removed, with the white
    // space inside them, only when the text starts with '(' and ends with ')' and something is
    // left between them, so "()", "(12" and "(x)y" stay unchanged.
    const std::vector<Case> cases = {
        {"-5", "5", "-5"},
        {"- 5 ", "5", "- 5 "},
        {"-", "-", "-"},
        {"--5", "-5", "--5"},
        {"5", "5", "5"},
        {"(1,234)", "(1,234)", "1,234"},
        {"( 12\t)", "( 12\t)", "12"},
        {"()", "()", "()"},
        {"(x)", "(x)", "x"},
        {"(12", "(12", "(12"},
        {"(x)y", "(x)y", "(x)y"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KSString* text = str(c.text);
        EXPECT_EQ(text->stringByStrippingMinusSign()->stdString(), c.withoutMinus);
        EXPECT_EQ(text->stringByStrippingParentheses()->stdString(), c.withoutParentheses);
        // This holds even where nothing is stripped, as for "5" and "".
        EXPECT_NE(text->stringByStrippingMinusSign(), text) << "a copy, not the receiver";
    }
}
