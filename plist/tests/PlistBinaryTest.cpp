/*
 * Tests the binary property-list reader through Plist::readPlist, building each input byte by
 * byte. binaryPlist lays out the 8-byte header, the objects in order, an offset table and the
 * 32-byte trailer that trailer writes, so a case supplies only each object's marker and payload.
 * patchTrailer then rewrites those last 32 bytes to produce bad trailers. read returns the decoded
 * boost::any, and readError turns a thrown Plist::Error into its message, with an empty string
 * meaning the input was read. Tables of cases cover each scalar marker, containers, error
 * messages, bounds, reference cycles, nesting depth and decoded-size limits.
 */
#include "plist/Plist.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{

using Plist::array_type;
using Plist::data_type;
using Plist::dictionary_type;
typedef std::vector<uint8_t> Bytes;

// Appends value as a big-endian integer of width bytes.
void appendBigEndian(Bytes& out, uint64_t value, unsigned width)
{
    // Counting i down from width-1 to 0 emits the most significant byte first; for example, value
    // 1000 with width 2 pushes 0x03 and then 0xE8. Bits of value above width bytes are dropped.
    for (unsigned i = width; i-- > 0;) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// The 32-byte trailer.
Bytes trailer(unsigned offsetSize, unsigned refSize, uint64_t count, uint64_t top,
              uint64_t tableOffset)
{
    // Layout: six zero bytes, the offset size, the reference size, then the object count, the top
    // object index and the offset-table position as 8-byte big-endian integers, which makes 6 + 1
    // + 1 + 24 = 32 bytes.
    Bytes out(6, 0);
    out.push_back(static_cast<uint8_t>(offsetSize));
    out.push_back(static_cast<uint8_t>(refSize));
    appendBigEndian(out, count, 8);
    appendBigEndian(out, top, 8);
    appendBigEndian(out, tableOffset, 8);
    return out;
}

// A well-formed list of the given objects (marker and payload each, references of refSize
// bytes already inside), in order after the header, with a table of offsetSize-byte entries.
Bytes binaryPlist(const std::vector<Bytes>& objects, uint64_t top = 0, unsigned refSize = 1,
                  unsigned offsetSize = 1)
{
    // Offsets are recorded as each object is appended, so each table entry is that object's
    // position after the 8-byte header. For example, objects of 4 and 2 bytes land at 8 and 12,
    // and the table then starts at 14.
    Bytes out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<uint64_t> offsets;
    for (const Bytes& object : objects) {
        offsets.push_back(out.size());
        out.insert(out.end(), object.begin(), object.end());
    }
    const uint64_t tableOffset = out.size();
    for (uint64_t offset : offsets) {
        // offsetSize must cover the largest offset, because appendBigEndian keeps only the low
        // bytes; a list whose objects run past byte 255 needs offsetSize 2.
        appendBigEndian(out, offset, offsetSize);
    }
    // The count always equals the number of objects given, and top picks the root by its index in
    // that list.
    const Bytes tail = trailer(offsetSize, refSize, objects.size(), top, tableOffset);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

boost::any read(const Bytes& bytes, const Plist::ReadLimits& limits = Plist::ReadLimits())
{
    boost::any value;
    // The uint8_t buffer is passed on as char bytes, and limits defaults to a default-constructed
    // ReadLimits.
    Plist::readPlist(reinterpret_cast<const char*>(bytes.data()), bytes.size(), value, limits);
    return value;
}

// Only Plist::Error is caught, so any other exception escapes and fails the calling test.
std::string readError(const Bytes& bytes, const Plist::ReadLimits& limits = Plist::ReadLimits())
{
    try {
        read(bytes, limits);
    } catch (const Plist::Error& e) {
        return e.what();
    }
    return "";
}

// Builds objects whose payload is too long to write byte by byte, such as the 15-letter string.
Bytes withText(Bytes head, const std::string& text)
{
    head.insert(head.end(), text.begin(), text.end());
    return head;
}

// Written out in full, offsets by hand: a date of 0.0 (2001-01-01T00:00:00Z).
TEST(PlistBinary, DateZeroIs978307200)
{
    // Object 0 is marker 0x33 followed by eight zero bytes. The one-byte table entry 8 sits at 17,
    // and the trailer fills bytes 18 to 49.
    const Bytes bytes = {
        'b',  'p', 'l', 'i', 's', 't', '0', '0',    // 0..7 header
        0x33, 0,   0,   0,   0,   0,   0,   0,   0, // 8..16 object 0: date 0.0
        0x08,                                       // 17 offset table: object 0 at 8
        0,    0,   0,   0,   0,   0,                // trailer: unused
        1,    1,                                    // offset size, reference size
        0,    0,   0,   0,   0,   0,   0,   1,      // one object
        0,    0,   0,   0,   0,   0,   0,   0,      // top object 0
        0,    0,   0,   0,   0,   0,   0,   17,     // offset table at 17
    };
    ASSERT_EQ(bytes.size(), 50u);
    // A binary date counts seconds from a later epoch, so a stored 0.0 shows up as 978307200
    // seconds since 1970.
    EXPECT_EQ(boost::any_cast<Plist::Date>(read(bytes)).secondsSince1970(), 978307200);
}

// Written out in full: { "a": 1, "b": [true] }.
TEST(PlistBinary, HandWrittenDictionary)
{
    // A dictionary object lists all its key references before all its value references, and they
    // pair by position: the first key goes with the first value.
    const Bytes bytes = {
        'b',  'p',  'l', 'i', 's', 't', '0', '0', // 0..7 header
        0xD2, 1,    2,   3,   4,                  // 8: object 0, dict keys 1, 2; values 3, 4
        0x51, 'a',                                // 13: object 1, "a"
        0x51, 'b',                                // 15: object 2, "b"
        0x10, 0x01,                               // 17: object 3, integer 1
        0xA1, 5,                                  // 19: object 4, array [object 5]
        0x09,                                     // 21: object 5, true
        8,    13,   15,  17,  19,  21,            // 22: offset table
        0,    0,    0,   0,   0,   0,   1,   1,   // trailer
        0,    0,    0,   0,   0,   0,   0,   6,   // six objects
        0,    0,    0,   0,   0,   0,   0,   0,   // top object 0
        0,    0,    0,   0,   0,   0,   0,   22,  // offset table at 22
    };
    const boost::any root = read(bytes);
    const auto& dict = boost::any_cast<const dictionary_type&>(root);
    ASSERT_EQ(dict.size(), 2u);
    EXPECT_EQ(boost::any_cast<int64_t>(dict.at("a")), 1);
    const auto& array = boost::any_cast<const array_type&>(dict.at("b"));
    ASSERT_EQ(array.size(), 1u);
    EXPECT_TRUE(boost::any_cast<bool>(array[0]));
    // The integer stays an int64_t inside the any; asking for a string throws bad_any_cast instead
    // of converting.
    EXPECT_THROW(boost::any_cast<std::string>(dict.at("a")), boost::bad_any_cast);
}

// One row of the scalar table: a label for SCOPED_TRACE, the bytes of a lone root object, and the
// value that object must decode to.
struct MarkerCase
{
    const char* name;
    Bytes object; // the only object, the root
    boost::any expected;
};

void expectSameValue(const boost::any& value, const boost::any& expected)
{
    // Comparing type names first makes a wrongly typed result fail with both names shown. ASSERT
    // returns before any any_cast below could throw.
    ASSERT_EQ(value.type().name(), expected.type().name());
    if (expected.type() == typeid(bool)) {
        EXPECT_EQ(boost::any_cast<bool>(value), boost::any_cast<bool>(expected));
    } else if (expected.type() == typeid(int64_t)) {
        EXPECT_EQ(boost::any_cast<int64_t>(value), boost::any_cast<int64_t>(expected));
    } else if (expected.type() == typeid(double)) {
        EXPECT_EQ(boost::any_cast<double>(value), boost::any_cast<double>(expected));
    } else if (expected.type() == typeid(Plist::Date)) {
        EXPECT_EQ(boost::any_cast<Plist::Date>(value).secondsSince1970(),
                  boost::any_cast<Plist::Date>(expected).secondsSince1970());
    } else if (expected.type() == typeid(data_type)) {
        EXPECT_EQ(boost::any_cast<data_type>(value), boost::any_cast<data_type>(expected));
    } else if (expected.type() == typeid(std::string)) {
        EXPECT_EQ(boost::any_cast<std::string>(value), boost::any_cast<std::string>(expected));
    } else {
        // Reached only when a row's expected value has a type this helper does not compare.
        FAIL() << "unexpected type in the table";
    }
}

TEST(PlistBinary, EveryScalarMarker)
{
    const int64_t maxInt = std::numeric_limits<int64_t>::max();
    const int64_t minInt = std::numeric_limits<int64_t>::min();
    // For integers and reals, the marker's low nibble is the width as a power of two (0x10 is one
    // byte, 0x13 eight, 0x14 sixteen). For data and strings the nibble is the count, and 0xF means
    // an integer object follows holding the count. Integers of 1, 2 and 4 bytes read unsigned and
    // 8 bytes signed; 16 bytes are read only when the value fits int64_t. Dates add 978307200 and
    // truncate toward zero, so 1.5 gives 978307201. An unpaired UTF-16 surrogate becomes U+FFFD
    // (EF BF BD).
    const MarkerCase cases[] = {
        {"false", {0x08}, false},
        {"true", {0x09}, true},
        {"1-byte integer is unsigned", {0x10, 0xFF}, int64_t(255)},
        {"2-byte integer", {0x11, 0x01, 0x00}, int64_t(256)},
        {"4-byte integer is unsigned", {0x12, 0xFF, 0xFF, 0xFF, 0xFF}, int64_t(4294967295)},
        {"8-byte integer -1", {0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, int64_t(-1)},
        {"8-byte integer max", {0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, maxInt},
        {"8-byte integer min", {0x13, 0x80, 0, 0, 0, 0, 0, 0, 0}, minInt},
        {"16-byte integer 5", {0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}, int64_t(5)},
        {"16-byte integer -2",
         {0x14, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
          0xFF, 0xFE},
         int64_t(-2)},
        {"4-byte real", {0x22, 0x3F, 0xC0, 0x00, 0x00}, 1.5},
        {"8-byte real", {0x23, 0xC0, 0x04, 0, 0, 0, 0, 0, 0}, -2.5},
        {"date 1.5 truncates", {0x33, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}, Plist::Date(978307201)},
        {"date -0.5 truncates toward zero",
         {0x33, 0xBF, 0xE0, 0, 0, 0, 0, 0, 0},
         Plist::Date(978307199)},
        {"date -978307200 is 1970", {0x33, 0xC1, 0xCD, 0x27, 0xE4, 0x40, 0, 0, 0}, Plist::Date(0)},
        {"empty data", {0x40}, data_type()},
        {"data", {0x43, 0x01, 0x00, 0xFF}, data_type({'\x01', '\x00', '\xFF'})},
        {"empty ASCII string", {0x50}, std::string()},
        {"ASCII string", {0x53, 'a', 'b', 'c'}, std::string("abc")},
        {"ASCII string with long count", withText({0x5F, 0x10, 15}, "fifteen letters"),
         std::string("fifteen letters")},
        {"ASCII string with 2-byte count", withText({0x5F, 0x11, 0, 3}, "xyz"), std::string("xyz")},
        {"UTF-16 string", {0x62, 0x00, 'h', 0x00, 0xE9}, std::string("h\xC3\xA9")},
        {"UTF-16 three-byte UTF-8", {0x61, 0x20, 0xAC}, std::string("\xE2\x82\xAC")},
        {"UTF-16 surrogate pair", {0x62, 0xD8, 0x3D, 0xDE, 0x00}, std::string("\xF0\x9F\x98\x80")},
        {"UTF-16 lone high surrogate", {0x62, 0xD8, 0x3D, 0x00, 'x'}, std::string("\xEF\xBF\xBDx")},
        {"UTF-16 lone low surrogate", {0x61, 0xDC, 0x00}, std::string("\xEF\xBF\xBD")},
        {"UTF-16 with long count", {0x6F, 0x10, 1, 0x00, 'q'}, std::string("q")},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each object becomes the only object and the root of a fresh list, so each row checks one
        // marker on its own.
        expectSameValue(read(binaryPlist({c.object})), c.expected);
    }
}

TEST(PlistBinary, Containers)
{
    // [ 7, "x", [], {} ] with 2-byte references and 2-byte offsets.
    const Bytes list = binaryPlist(
        {{0xA4, 0, 1, 0, 2, 0, 3, 0, 4}, {0x10, 7}, {0x51, 'x'}, {0xA0}, {0xD0}}, 0, 2, 2);
    // With refSize 2, each array reference is two big-endian bytes: 0 1 through 0 4 name objects 1
    // to 4. 0xA0 and 0xD0 are an empty array and an empty dictionary.
    const boost::any root = read(list);
    const auto& array = boost::any_cast<const array_type&>(root);
    ASSERT_EQ(array.size(), 4u);
    EXPECT_EQ(boost::any_cast<int64_t>(array[0]), 7);
    EXPECT_EQ(boost::any_cast<std::string>(array[1]), "x");
    EXPECT_TRUE(boost::any_cast<const array_type&>(array[2]).empty());
    EXPECT_TRUE(boost::any_cast<const dictionary_type&>(array[3]).empty());

    // An array of 15 elements needs the long count; one shared object fills it.
    Bytes fifteen = {0xAF, 0x10, 15};
    // A count of 15 does not fit the nibble, so 0xF selects the long form, where 0x10 marks a
    // one-byte integer holding 15. All 15 references are the byte 1, so every element decodes
    // object 1, which is true.
    fifteen.insert(fifteen.end(), 15, 1);
    const boost::any shared = read(binaryPlist({fifteen, {0x09}}));
    const auto& same = boost::any_cast<const array_type&>(shared);
    ASSERT_EQ(same.size(), 15u);
    for (const boost::any& element : same) {
        EXPECT_TRUE(boost::any_cast<bool>(element));
    }

    // Keys sorted by bytes; a UTF-16 key; a repeated key keeps its last value; the top
    // object need not be the first.
    const Bytes dict = binaryPlist({{0x51, 'b'},
                                    {0xD3, 3, 2, 0, 4, 5, 6},
                                    {0x51, 'B'},
                                    {0x61, 0x00, 0xE9},
                                    {0x10, 1},
                                    {0x10, 2},
                                    {0x10, 3}},
                                   1);
    // The root is object 1 (top is 1). Its keys are objects 3, 2 and 0 (the UTF-16 é, "B" and
    // "b"), with values 1, 2 and 3. The map orders keys by byte value, so "B" (0x42) comes before
    // "b" (0x62), which comes before the UTF-8 bytes C3 A9 of é.
    const boost::any dictRoot = read(dict);
    const auto& map = boost::any_cast<const dictionary_type&>(dictRoot);
    ASSERT_EQ(map.size(), 3u);
    auto it = map.begin();
    EXPECT_EQ(it->first, "B");
    EXPECT_EQ(boost::any_cast<int64_t>(it->second), 2);
    ++it;
    EXPECT_EQ(it->first, "b");
    EXPECT_EQ(boost::any_cast<int64_t>(it->second), 3);
    ++it;
    EXPECT_EQ(it->first, "\xC3\xA9");
    EXPECT_EQ(boost::any_cast<int64_t>(it->second), 1);
}

// Pairs an input with the exact Plist::Error message it must raise; name labels a failing row.
struct ErrorCase
{
    const char* name;
    Bytes bytes;
    const char* message;
};

// Messages shared by many rows: reads past the end of a range, and markers the reader refuses.
const char kOutOfBounds[] = "Out of bounds getRange";
const char kNotSupported[] = "This type is not supported";

TEST(PlistBinary, MarkerErrors)
{
    // 0x00 and 0x0F have their own messages, while 0x01 and 0x0C report an unknown header. Other
    // refused types report kNotSupported, including when reached as an array element: 32-byte
    // integers, 2- and 16-byte reals, date markers other than 0x33, UIDs and sets. Dictionary keys
    // must decode to strings. Also rejected: a 16-byte integer that needs more than 63 bits, a
    // date that is NaN, infinite or too large to convert, and a long count that is not an integer
    // of at most 8 bytes.
    const ErrorCase cases[] = {
        {"null", binaryPlist({{0x00}}), "Plist: null byte encountered, unsure how to parse"},
        {"fill", binaryPlist({{0x0F}}), "Plist: fill byte encountered, unsure how to parse"},
        {"0x01", binaryPlist({{0x01}}), "Plist: unknown header"},
        {"0x0C", binaryPlist({{0x0C}}), "Plist: unknown header"},
        {"32-byte integer", binaryPlist({{0x15, 0}}), kNotSupported},
        {"2-byte real", binaryPlist({{0x21, 0, 0}}), kNotSupported},
        {"16-byte real", binaryPlist({{0x24, 0}}), kNotSupported},
        {"date marker 0x30", binaryPlist({{0x30, 0, 0, 0, 0, 0, 0, 0, 0}}), kNotSupported},
        {"0x70", binaryPlist({{0x70}}), kNotSupported},
        {"UID", binaryPlist({{0x80, 1}}), kNotSupported},
        {"0x90", binaryPlist({{0x90}}), kNotSupported},
        {"0xB0", binaryPlist({{0xB0}}), kNotSupported},
        {"set", binaryPlist({{0xC0}}), kNotSupported},
        {"0xE0", binaryPlist({{0xE0}}), kNotSupported},
        {"0xF0", binaryPlist({{0xF0}}), kNotSupported},
        {"unsupported element", binaryPlist({{0xA1, 1}, {0xC0}}), kNotSupported},
        {"integer key", binaryPlist({{0xD1, 1, 1}, {0x10, 1}}),
         "Error parsing dictionary.  Key can't be parsed as a string"},
        {"array key", binaryPlist({{0xD1, 1, 1}, {0xA0}}),
         "Error parsing dictionary.  Key can't be parsed as a string"},
        {"16-byte integer 2^63",
         binaryPlist({{0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0}}),
         "Plist: binary integer too large"},
        {"16-byte integer 2^64",
         binaryPlist({{0x14, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}}),
         "Plist: binary integer too large"},
        {"date NaN", binaryPlist({{0x33, 0x7F, 0xF8, 0, 0, 0, 0, 0, 0}}),
         "Plist: binary date out of range"},
        {"date infinity", binaryPlist({{0x33, 0x7F, 0xF0, 0, 0, 0, 0, 0, 0}}),
         "Plist: binary date out of range"},
        {"date 1e300", binaryPlist({{0x33, 0x7E, 0x37, 0xE4, 0x3C, 0x88, 0x00, 0x75, 0x9C}}),
         "Plist: binary date out of range"},
        {"count marker not an integer", binaryPlist({{0x5F, 0x20, 0, 0}}),
         "Plist: binary object size invalid"},
        {"count integer of 16 bytes", binaryPlist({{0x5F, 0x14, 0}}),
         "Plist: binary object size invalid"},
    };
    for (const ErrorCase& c : cases) {
        EXPECT_EQ(readError(c.bytes), c.message) << c.name;
    }
}

// Replaces the trailer's fields of a well-formed list.
Bytes patchTrailer(Bytes bytes, unsigned offsetSize, unsigned refSize, uint64_t count, uint64_t top,
                   uint64_t tableOffset)
{
    // Overwrites only the last 32 bytes, so bytes must already be at least 32 long.
    const Bytes tail = trailer(offsetSize, refSize, count, top, tableOffset);
    std::copy(tail.begin(), tail.end(), bytes.end() - 32);
    return bytes;
}

TEST(PlistBinary, OutOfRangeErrors)
{
    // 2^64 - 1, the largest value a 64-bit trailer field or reference can hold, used where counts,
    // indices and offsets would overflow arithmetic.
    const uint64_t huge = std::numeric_limits<uint64_t>::max();
    // One object, "abc", at 8; offset table at 12; 45 bytes in all.
    const Bytes good = binaryPlist({{0x53, 'a', 'b', 'c'}});
    // The unpatched list must read, so each failing row below differs from a valid list only by
    // its change.
    ASSERT_EQ(readError(good), "");
    Bytes offsetIntoTable = good;
    // In good, the table is the single byte at 12. Writing 12 there points object 0 at the table
    // itself, and writing 7 points it into the header.
    offsetIntoTable[12] = 12;
    Bytes offsetIntoHeader = good;
    offsetIntoHeader[12] = 7;
    Bytes headerOnly = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    // Object 1's 8-byte table entry set to 2^64 - 1, reached through an array.
    Bytes offsetHuge = binaryPlist({{0xA1, 1}, {0x09}}, 0, 1, 8);
    // The trailer is the last 32 bytes and the table ends just before it, so end-40 to end-32 is
    // object 1's 8-byte entry. The array at object 0 reaches that entry through reference 1.
    std::fill(offsetHuge.end() - 32 - 8, offsetHuge.end() - 32, 0xFF);
    Bytes tooShortForTrailer = good;
    // Erasing bytes 8 to 13 leaves 39 bytes. The last 32, read as the trailer, then start at 7,
    // overlap the header, and still name a table at 12.
    tooShortForTrailer.erase(tooShortForTrailer.begin() + 8, tooShortForTrailer.begin() + 14);

    // Offset size must be 1 to 8 and reference size non-zero. Other trailer faults report out of
    // bounds: no objects, a top index at or past the count, or a table overlapping the header or
    // trailer. Some rows make the size arithmetic wrap: 2^61 entries of 8 bytes is 2^64, which is
    // 0 in 64 bits, and the huge array and dictionary counts times 8-byte references reach 2^66,
    // also 0. All of these must still fail. The object rows cut payloads, long counts and
    // reference lists short, or point references past the count.
    const ErrorCase cases[] = {
        {"header only", headerOnly, kOutOfBounds},
        {"header and 31 bytes", withText(headerOnly, std::string(31, '\0')), kOutOfBounds},
        {"no room for trailer and table", tooShortForTrailer, kOutOfBounds},
        {"offset size 0", patchTrailer(good, 0, 1, 1, 0, 12), "Plist: binary trailer invalid"},
        {"offset size 9", patchTrailer(good, 9, 1, 1, 0, 12), "Plist: binary trailer invalid"},
        {"reference size 0", patchTrailer(good, 1, 0, 1, 0, 12), "Plist: binary trailer invalid"},
        {"no objects", patchTrailer(good, 1, 1, 0, 0, 12), kOutOfBounds},
        {"top object past the count", patchTrailer(good, 1, 1, 1, 1, 12), kOutOfBounds},
        {"top object huge", patchTrailer(good, 1, 1, 1, huge, 12), kOutOfBounds},
        {"count past the table", patchTrailer(good, 1, 1, 2, 0, 12), kOutOfBounds},
        {"count huge", patchTrailer(good, 1, 1, huge, 0, 12), kOutOfBounds},
        {"count times size overflows", patchTrailer(good, 8, 1, uint64_t(1) << 61, 0, 12),
         kOutOfBounds},
        {"table inside the trailer", patchTrailer(good, 1, 1, 1, 0, 13), kOutOfBounds},
        {"table past the end", patchTrailer(good, 1, 1, 1, 0, 1000), kOutOfBounds},
        {"table offset huge", patchTrailer(good, 1, 1, 1, 0, huge), kOutOfBounds},
        {"table inside the header", patchTrailer(good, 1, 1, 1, 0, 7), kOutOfBounds},
        {"table entry wider than the table", patchTrailer(good, 2, 1, 1, 0, 12), kOutOfBounds},
        {"offset into the table", offsetIntoTable, kOutOfBounds},
        {"offset into the header", offsetIntoHeader, kOutOfBounds},
        {"offset huge", offsetHuge, kOutOfBounds},
        {"8-byte integer cut short", binaryPlist({{0x13, 0, 0}}), kOutOfBounds},
        {"16-byte integer cut short", binaryPlist({{0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0}}),
         kOutOfBounds},
        {"4-byte real cut short", binaryPlist({{0x22, 0, 0}}), kOutOfBounds},
        {"8-byte real cut short", binaryPlist({{0x23, 0, 0}}), kOutOfBounds},
        {"date cut short", binaryPlist({{0x33, 0, 0, 0, 0, 0, 0, 0}}), kOutOfBounds},
        {"data past the objects", binaryPlist({{0x43, 1, 2}}), kOutOfBounds},
        {"string past the objects", binaryPlist({{0x55, 'a'}}), kOutOfBounds},
        {"UTF-16 string past the objects", binaryPlist({{0x62, 0, 'a', 0}}), kOutOfBounds},
        {"long count missing", binaryPlist({{0x5F}}), kOutOfBounds},
        {"long count cut short", binaryPlist({{0x5F, 0x13, 0, 0}}), kOutOfBounds},
        {"huge data count",
         binaryPlist({{0x4F, 0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}), kOutOfBounds},
        {"huge UTF-16 count",
         binaryPlist({{0x6F, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}), kOutOfBounds},
        {"huge array count", binaryPlist({{0xAF, 0x13, 0x80, 0, 0, 0, 0, 0, 0, 0}}, 0, 8),
         kOutOfBounds},
        {"huge dictionary count", binaryPlist({{0xDF, 0x13, 0x40, 0, 0, 0, 0, 0, 0, 0}}, 0, 8),
         kOutOfBounds},
        {"array references cut short", binaryPlist({{0xA3, 0}}), kOutOfBounds},
        {"dictionary values cut short", binaryPlist({{0xD2, 1, 1, 2}, {0x51, 'k'}, {0x09}}),
         kOutOfBounds},
        {"reference past the count", binaryPlist({{0xA1, 5}}), kOutOfBounds},
        {"key reference past the count", binaryPlist({{0xD1, 9, 0}}), kOutOfBounds},
        {"8-byte reference huge",
         binaryPlist({{0xA1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}, 0, 8), kOutOfBounds},
    };
    for (const ErrorCase& c : cases) {
        EXPECT_EQ(readError(c.bytes), c.message) << c.name;
    }
}

TEST(PlistBinary, DamagedListsFailCleanly)
{
    // Cutting a valid list anywhere must end in one of our errors (the trailer moves, so
    // the message varies), never in a crash or a foreign exception.
    const Bytes list = binaryPlist({{0xD2, 1, 2, 3, 4},
                                    {0x51, 'a'},
                                    {0x62, 0x00, 'b', 0x00, 'c'},
                                    {0x13, 1, 2, 3, 4, 5, 6, 7, 8},
                                    {0xA2, 5, 6},
                                    {0x33, 0x41, 0, 0, 0, 0, 0, 0, 0},
                                    {0x43, 1, 2, 3}});
    ASSERT_EQ(readError(list), "");
    // Every prefix shorter than the whole list must throw Plist::Error. A prefix that reads
    // records a failure, and any other exception escapes and fails the test.
    for (size_t size = 1; size < list.size(); ++size) {
        boost::any value;
        try {
            Plist::readPlist(reinterpret_cast<const char*>(list.data()), size, value);
        } catch (const Plist::Error&) {
            continue;
        }
        ADD_FAILURE() << "no error at size " << size;
    }
    // Every single-byte change either reads or fails with our error.
    for (size_t at = 8; at < list.size(); ++at) {
        for (unsigned byte : {0x00u, 0x0Fu, 0x5Fu, 0x80u, 0xFFu}) {
            Bytes changed = list;
            changed[at] = static_cast<uint8_t>(byte);
            boost::any value;
            try {
                Plist::readPlist(reinterpret_cast<const char*>(changed.data()), changed.size(),
                                 value);
            } catch (const Plist::Error&) {
            }
        }
    }
}

TEST(PlistBinary, ReferenceCycles)
{
    // A reference back to an object that is still being decoded is reported as a cycle, whether it
    // is direct, through a second array, or through a dictionary value. A dictionary whose key is
    // itself fails the string check on keys instead.
    const ErrorCase cases[] = {
        {"array containing itself", binaryPlist({{0xA1, 0}}), "Plist: object reference cycle"},
        {"two arrays", binaryPlist({{0xA1, 1}, {0xA1, 0}}), "Plist: object reference cycle"},
        {"dictionary value", binaryPlist({{0xD1, 1, 2}, {0x51, 'k'}, {0xA1, 0}}),
         "Plist: object reference cycle"},
        {"dictionary key is itself", binaryPlist({{0xD1, 0, 0}}),
         "Error parsing dictionary.  Key can't be parsed as a string"},
    };
    for (const ErrorCase& c : cases) {
        EXPECT_EQ(readError(c.bytes), c.message) << c.name;
    }
}

// depth arrays, each holding the next, the last empty; 2-byte references and offsets.
Bytes nestedArrays(size_t depth)
{
    std::vector<Bytes> objects;
    // Object i holds one 2-byte reference to i+1. With 2-byte widths, 20000 objects of 3 bytes end
    // near byte 60008, which still fits 16-bit offsets.
    for (size_t i = 0; i + 1 < depth; ++i) {
        Bytes array = {0xA1};
        appendBigEndian(array, i + 1, 2);
        objects.push_back(array);
    }
    objects.push_back({0xA0});
    return binaryPlist(objects, 0, 2, 2);
}

TEST(PlistBinary, NestingDepthIsCapped)
{
    // The default limit admits 512 nested arrays and rejects 513, counting the root as one level.
    // The 20000 case must give the same message.
    EXPECT_EQ(readError(nestedArrays(512)), "");
    EXPECT_EQ(readError(nestedArrays(513)), "Plist: nesting too deep");
    EXPECT_EQ(readError(nestedArrays(20000)), "Plist: nesting too deep");
    Plist::ReadLimits limits;
    limits.maxDepth = 3;
    EXPECT_EQ(readError(nestedArrays(3), limits), "");
    EXPECT_EQ(readError(nestedArrays(4), limits), "Plist: nesting too deep");
}

TEST(PlistBinary, SharedObjectsCannotExpandWithoutBound)
{
    // Object i is [i+1, i+1]: 60 small objects describe a tree of 2^60 values.
    std::vector<Bytes> objects;
    // Each of objects 0 to 58 lists object i+1 twice, and object 59 is true, so full expansion
    // doubles at every level. The 1 << 20 byte limit must stop it.
    for (uint8_t i = 0; i < 59; ++i) {
        objects.push_back({0xA2, static_cast<uint8_t>(i + 1), static_cast<uint8_t>(i + 1)});
    }
    objects.push_back({0x09});
    Plist::ReadLimits limits;
    limits.maxDecodedBytes = 1 << 20;
    EXPECT_EQ(readError(binaryPlist(objects), limits), "Plist: decoded data too large");

    // A long string referenced many times is charged for every copy.
    Bytes manyRefs = {0xAF, 0x11, 0x03, 0xE8}; // 1000 references to object 1
    // 1000 references to a 4096-byte string decode to 4,096,000 bytes, which is over 1,048,576 but
    // under 8 << 20 = 8,388,608. The 1004-byte array puts the string at offset 1012, so offsets
    // need 2 bytes.
    manyRefs.insert(manyRefs.end(), 1000, 1);
    Bytes longString = {0x5F, 0x11, 0x10, 0x00}; // 4096 bytes
    longString.insert(longString.end(), 4096, 'z');
    EXPECT_EQ(readError(binaryPlist({manyRefs, longString}, 0, 1, 2), limits),
              "Plist: decoded data too large");
    limits.maxDecodedBytes = 8 << 20;
    EXPECT_EQ(readError(binaryPlist({manyRefs, longString}, 0, 1, 2), limits), "");
}

TEST(PlistBinary, FailureLeavesOutputUnchanged)
{
    // The root array's second element, object 2, is the 0x00 null marker, so reading fails after
    // decoding true. value must still hold 7 afterwards.
    boost::any value = int64_t(7);
    const Bytes bytes = binaryPlist({{0xA2, 1, 2}, {0x09}, {0x00}});
    EXPECT_THROW(Plist::readPlist(reinterpret_cast<const char*>(bytes.data()), bytes.size(), value),
                 Plist::Error);
    EXPECT_EQ(boost::any_cast<int64_t>(value), 7);
}

} // namespace
