/*
 * Table-driven checks of the UTF-8 helpers: decoding to UTF-16 code units, encoding to
 * little-endian UTF-16 bytes, cutting a byte count back to a whole-character prefix, and
 * converting to Latin-1. Each row carries a name or input that SCOPED_TRACE or the stream message
 * attaches to a failure, so one loop reports which row broke.
 */
#include "KSFoundation/KSUnicode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// A null pointer, bad leads, cut-short sequences and out-of-range values give nullopt, never a
// partial string; four-byte forms come back as a surrogate pair.
TEST(KSUnicode, Utf8ToWide)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::optional<std::u16string> expected;
    };
    // U+10FFFF is F4 8F BF BF: minus 0x10000 it is 0xFFFFF, so both 10-bit halves are 0x3FF,
    // giving 0xDBFF, 0xDFFF; F4 90 80 80 would be U+110000 and is refused.
    const std::vector<Case> cases = {
        {"null text", nullptr, std::nullopt},
        {"empty", "", u""},
        {"ASCII", "Sheet 1", u"Sheet 1"},
        {"two-byte e acute", "café", u"caf\u00E9"},
        {"three-byte euro", "€5", u"\u20AC5"},
        {"CJK", "中文", u"\u4E2D\u6587"},
        // U+1F600: 0xF600 above 0x10000, high 10 bits 0x3D, low 10 bits 0x200.
        {"non-BMP as surrogate pair", "😀", std::u16string{0xD83D, 0xDE00}},
        {"highest code point", "\xF4\x8F\xBF\xBF", std::u16string{0xDBFF, 0xDFFF}},
        // Continuation bytes are not checked: 'A' counts as one, (3 << 6) | 1 = 0xC1.
        {"continuation taken unchecked", "\xC3\x41", u"\u00C1"},
        {"lead 0xFF", "ab\xFF", std::nullopt},
        {"lead 0xF8", "\xF8\x88\x80\x80\x80", std::nullopt},
        {"stray continuation 0x80", "\x80", std::nullopt},
        {"stray continuation 0xBF", "a\xBF", std::nullopt},
        {"sequence cut by the NUL", "a\xE2\x82", std::nullopt},
        {"two-byte lead at the end", "\xC3", std::nullopt},
        {"four-byte value above U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
        {"four-byte value below U+10000", "\xF0\x80\x80\x80", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8ToWide(c.text), c.expected);
    }
}

// Exactly length bytes are read, so a NUL inside the count is encoded and a sequence running past
// it fails; each unit is written low byte first, so the euro, U+20AC, comes out as AC 20.
TEST(KSUnicode, Utf8ToUTF16LEByteCount)
{
    struct Case
    {
        const char* name;
        const char* bytes;
        int32_t length;
        bool ok;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"ASCII", "ab", 2, true, std::string("a\0b\0", 4)},
        {"count stops early", "abc", 1, true, std::string("a\0", 2)},
        {"NUL inside the count", "a\0b", 3, true, std::string("a\0\0\0b\0", 6)},
        {"euro little-endian", "€", 3, true, "\xAC\x20"},
        {"CJK", "中", 3, true, "\x2D\x4E"},
        {"surrogate pair", "😀", 4, true, std::string("\x3D\xD8\x00\xDE", 4)},
        {"sequence past the count", "€", 2, false, ""},
        {"bad lead", "\xFE", 1, false, ""},
        {"empty", "", 0, true, ""},
        {"null with zero length", nullptr, 0, true, ""},
        {"null with a length", nullptr, 3, false, ""},
        {"negative length", "abc", -1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeding out shows it is replaced on success and left empty on failure, never appended
        // to.
        std::string out = "stale";
        EXPECT_EQ(utf8ToUTF16LE(c.bytes, c.length, out), c.ok);
        EXPECT_EQ(out, c.expected);
    }

    std::u16string units;
    ASSERT_TRUE(utf8ToUTF16("x€", 4, units));
    EXPECT_EQ(units, u"x\u20AC");
    EXPECT_FALSE(utf8ToUTF16("\xFF", 1, units));
    EXPECT_TRUE(units.empty());
}

// The result is the longest prefix up to maxLength that ends after a whole sequence: for "ab€" a
// limit of 3 or 4 falls inside the euro's three bytes, so only 2 count.
TEST(KSUnicode, CompletePrefixNeverEndsInsideACharacter)
{
    struct Case
    {
        const char* name;
        const char* bytes;
        int32_t maxLength;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"ASCII", "abcdef", 4, 4},
        {"whole euro fits", "ab€", 5, 5},
        {"euro cut after two bytes", "ab€", 4, 2},
        {"euro cut after its lead", "ab€", 3, 2},
        {"before the euro", "ab€", 2, 2},
        {"lone four-byte character cut", "😀", 3, 0},
        {"four-byte character whole", "😀a", 4, 4},
        {"stray continuation bytes are characters", "a\x80\x80", 3, 3},
        {"zero", "abc", 0, 0},
        {"null", nullptr, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8CompletePrefixLength(c.bytes, c.maxLength), c.expected);
    }
}

// Only text holding a character from U+0080 to U+00FF and nothing beyond gets a Latin-1 form;
// unlike utf8ToWide, a non-continuation byte after a lead is refused.
TEST(KSUnicode, Latin1FormOnlyForTextBeyondAsciiWithinLatin1)
{
    struct Case
    {
        std::string utf8;
        std::optional<std::string> latin1;
    };
    const Case cases[] = {
        {"secret", std::nullopt},                      // ASCII: the UTF-8 bytes already are it
        {"caf\xC3\xA9", std::string("caf\xE9")},        // é
        {"\xC2\xA3 5", std::string("\xA3 5")},           // £
        {"\xE2\x82\xAC", std::nullopt},                // € lies beyond Latin-1
        {"\xC3", std::nullopt},                        // cut short
        {"\xC3\x41", std::nullopt},                    // no continuation byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToLatin1(c.utf8), c.latin1) << c.utf8;
    }
}
