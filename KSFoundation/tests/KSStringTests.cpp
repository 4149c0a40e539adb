/*
 * Tests KSString, a byte-buffer string with UTF-8 aware helpers, mostly through tables of cases
 * run under SCOPED_TRACE. The cases cover buffer sizing, construction, formatting, appending in
 * place, character counts, comparison, searching, currency prefixes, substrings, replacing,
 * splitting, path handling, UTF-16 conversion and writing to a file. str() makes autoreleased
 * strings, so a test that uses it opens a KSAutoReleasePoolScope first. text() and texts() turn
 * results into std::string with a "<null>" marker, so a null result can be compared as well.
 * Strings built on the stack or through ksMake and adopt are owned directly and need no pool.
 */
#include "KSFoundation/KSString.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSRef.h"
#include "testsupport/ScratchFolder.h"

namespace
{
// Returns an autoreleased string read up to the NUL, so the caller needs an open pool.
KSString* str(const char* text)
{
    return KSString::stringWithBytes(text, -1);
}

// Maps null to "<null>" so that an expectation can tell a null result from an empty string.
std::string text(const KSString* string)
{
    return string ? string->stdString() : "<null>";
}

// Expects every element of the array to be a KSString.
std::vector<std::string> texts(const KSArray* array)
{
    std::vector<std::string> result;
    for (int32_t i = 0; i < array->count(); ++i) {
        result.push_back(text(array->objectAtIndexAs<KSString>(i)));
    }
    return result;
}

// "0123456789012..." of the given length, so a lost or repeated chunk shows.
std::string digitRun(size_t length)
{
    std::string run;
    for (size_t i = 0; i < length; ++i) {
        run.push_back(char('0' + i % 10));
    }
    return run;
}

// Wraps appendFormatV so that a format can reach it through a va_list, as the null-format death
// test needs.
void appendFormatted(KSString* string, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    string->appendFormatV(format, arguments);
    va_end(arguments);
}

// Builds a byte string that may contain zeros, for comparing file contents.
std::string bytes(std::initializer_list<unsigned char> values)
{
    return std::string(values.begin(), values.end());
}

std::string readFile(const std::string& path)
{
    // Binary mode keeps CR LF pairs and zero bytes exactly as they were written.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(KSString, BufferSizes)
{
    // The rule these cases trace: below 1 MiB the size is the smallest power of two above the
    // length, and at least 8, so 8 → 16 leaves room for the terminator. From 1 MiB on it is the
    // next multiple of 1 MiB above the length, so 2000000 → 2097152. A negative length, or a size
    // that overflows 32 bits, gives -1.
    const std::vector<std::pair<int32_t, int32_t>> cases = {
        {0, 8},
        {7, 8},
        {8, 16},
        {9, 16},
        {16, 32},
        {100, 128},
        {1048575, 1048576},
        {1048576, 2097152},
        {2000000, 2097152},
        {2146435071, 2146435072}, // the last multiple of 1 MiB below 2^31
        {2146435072, -1},         // the next one does not fit in 32 bits
        {INT32_MAX, -1},
        {-1, -1},
    };
    for (const auto& [length, size] : cases) {
        SCOPED_TRACE(length);
        EXPECT_EQ(KSString::bufferSizeForLength(length), size);
    }
}

TEST(KSString, Construction)
{
    KSAutoReleasePoolScope pool;
    struct Case
    {
        const char* name;
        const char* bytes;
        int32_t length;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"up to the NUL", "abc", -1, "abc"},
        {"first bytes", "abc", 2, "ab"},
        {"length past the NUL", "abc", 10, "abc"},
        {"length 0", "abc", 0, ""},
        {"null", nullptr, 5, ""},
        {"null, length -1", nullptr, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSRef<KSString> made = ksMake<KSString>(c.bytes, c.length);
        EXPECT_EQ(made->length(), int32_t(c.expected.size()));
        EXPECT_EQ(made->stdString(), c.expected);
        EXPECT_EQ(made->retainCount(), 1);
        EXPECT_FALSE(made->isInPool());
        // stringWithBytes must give the same text as the constructor for every case.
        EXPECT_EQ(text(KSString::stringWithBytes(c.bytes, c.length)), c.expected);
    }

    KSString empty;
    // A default string has no buffer: cString is null, yet it still compares equal to "".
    EXPECT_EQ(empty.cString(), nullptr);
    EXPECT_EQ(empty.length(), 0);
    EXPECT_EQ(empty.characterCount(), 0);
    EXPECT_EQ(empty.compareCString(""), 0);
    // Building from a null or an empty KSString gives an empty string.
    EXPECT_EQ(KSString(static_cast<const KSString*>(nullptr)).length(), 0);
    EXPECT_EQ(KSString(&empty).length(), 0);

    KSString* autoreleased = KSString::stringWithBytes("x", -1);
    // stringWithBytes returns an autoreleased object, unlike ksMake's count of 1 in no pool.
    EXPECT_TRUE(autoreleased->isInPool());
    EXPECT_STREQ(autoreleased->staticClassName(), "KSString");

    // copy() is independent of the original, count 1 and in no pool.
    KSString original("abc", -1);
    auto copy = KSRef<KSString>::adopt(static_cast<KSString*>(original.copy()));
    EXPECT_EQ(copy->retainCount(), 1);
    EXPECT_FALSE(copy->isInPool());
    original.appendCString("def");
    EXPECT_EQ(copy->stdString(), "abc");

    // KSObject's description is built from the class name through stringWithBytes.
    EXPECT_EQ(text(original.description()), "KSString");
}

TEST(KSString, FormatUsesTheLocalBufferOrTheHeapAndKeepsEveryByte)
{
    KSAutoReleasePoolScope pool;
    struct Case
    {
        const char* name;
        std::string prefix;
        size_t argumentLength;
    };
    const std::vector<Case> cases = {
        {"1,023 bytes fit the local buffer", "", 1023},
        {"1,024 bytes are formatted again on the heap", "", 1024},
        {"5,000 bytes", "", 5000},
        {"appended after existing text", "head:", 1024},
    };
    // Per the case names, 1023 bytes fit the local buffer while 1024 or more go to the heap.
    // Either way the result must equal the prefix plus the whole argument.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string argument = digitRun(c.argumentLength);
        KSString string(c.prefix.c_str(), -1);
        string.appendFormat("%s", argument.c_str());
        EXPECT_EQ(string.stdString(), c.prefix + argument);
    }

    // The second formatting pass must read the arguments from the start again.
    const std::string big = digitRun(2000);
    KSString* mixed = KSString::stringWithFormat("%d|%s|%c|%.2f", 42, big.c_str(), 'z', 1.5);
    EXPECT_EQ(text(mixed), "42|" + big + "|z|1.50");

    // Multi-byte UTF-8 text passes through %s unchanged.
    EXPECT_EQ(text(KSString::stringWithFormat("%s=%d", "€", 5)), "€=5");
    KSString* empty = KSString::stringWithFormat("%s", "");
    EXPECT_EQ(empty->length(), 0);
    EXPECT_TRUE(empty->isInPool());
    // newWithFormat returns an owned object with a count of 1, so adopt takes it without retaining
    // it again.
    auto made = KSRef<KSString>::adopt(KSString::newWithFormat("n=%d", 7));
    EXPECT_EQ(made->stdString(), "n=7");
    EXPECT_EQ(made->retainCount(), 1);
    // %03d pads 9 to "009".
    EXPECT_EQ(text(str("a")->stringByAppendingFormat("-%03d", 9)), "a-009");
}

TEST(KSString, NullFormatStopsTheProgram)
{
    const char* volatile noFormat = nullptr;
    // A null format must end the process with a message containing "null format".
    EXPECT_DEATH(
        {
            KSString string;
            appendFormatted(&string, noFormat);
        },
        "null format");
}

TEST(KSString, AppendingAndPrepending)
{
    KSString string;
    // Null, empty and zero-length input, and null bytes with a positive length, all leave the
    // string unchanged.
    string.appendCString(nullptr);
    string.appendCString("");
    string.appendBytes("xyz", 0);
    string.appendBytes(nullptr, 3);
    EXPECT_EQ(string.cString(), nullptr) << "nothing appended, no buffer made";

    string.appendCString("ab");
    string.appendBytes("cdef", 2);
    string.appendBytes("gh", 50); // cut at the NUL
    // A length of -1 reads up to the NUL.
    string.appendBytes("ij", -1);
    string.appendCharacter('!');
    EXPECT_EQ(string.stdString(), "abcdghij!");
    string.prependBytes(">>", 2);
    // A zero-length prepend is ignored.
    string.prependBytes("ignored", 0);
    EXPECT_EQ(string.stdString(), ">>abcdghij!");
    EXPECT_EQ(string.length(), 11);

    // Appending or prepending the string's own text while its buffer grows.
    KSString own("12345678", -1); // 8 bytes: buffer 16, doubling needs 32
    // The source points into own's own buffer, which has to grow from 16 to 32 bytes during this
    // append; the copied text must still be the original bytes.
    own.appendCString(own.cString());
    EXPECT_EQ(own.stdString(), "1234567812345678");
    // Prepends bytes 8 to 15, "12345678", taken from the string's own buffer.
    own.prependBytes(own.cString() + 8, 8);
    EXPECT_EQ(own.stdString(), "123456781234567812345678");
    // Appends bytes 4 to 7, "5678", again from the string's own buffer.
    own.appendBytes(own.cString() + 4, 4);
    EXPECT_EQ(own.stdString(), "1234567812345678123456785678");

    KSString other("new", -1);
    string.setString(&other);
    EXPECT_EQ(string.stdString(), "new");
    // Setting a string to itself leaves its text as it is.
    string.setString(&string);
    EXPECT_EQ(string.stdString(), "new");
    string.setString(nullptr);
    EXPECT_EQ(string.length(), 0);
    // After setString(nullptr), cString is "" rather than null, unlike a default string whose
    // buffer was never made.
    EXPECT_STREQ(string.cString(), "");
}

TEST(KSString, GrowsToTwoMegabytesKeepingItsText)
{
    KSString string;
    const std::string chunk = digitRun(1000);
    std::string expected;
    // 2000 chunks of 1000 bytes reach 2,000,000 bytes, past the 1 MiB point where growth switches
    // to whole MiB; the final 'x' makes 2,000,001.
    while (expected.size() < 2000000) {
        string.appendBytes(chunk.c_str(), int32_t(chunk.size()));
        expected += chunk;
    }
    string.appendCharacter('x');
    expected += 'x';
    ASSERT_EQ(string.length(), int32_t(expected.size()));
    EXPECT_TRUE(string.stdString() == expected);
    // The byte just past the last one must be the terminator.
    EXPECT_EQ(string.cString()[string.length()], '\0');
}

TEST(KSString, CharacterCountAndCharacterRanges)
{
    KSAutoReleasePoolScope pool;
    const std::vector<std::pair<const char*, int32_t>> counts = {
        {"", 0},         {"abc", 3},      {"€5", 2},
        {"😀", 1},        {"\x80\x80", 2}, // stray continuation bytes count one each
        {"\xE2\x82", 1},                  // a sequence cut short is one character
        {"\xE2\x41", 2},                  // 'A' (0x41) is not a continuation byte
        {"é\xA9", 2},                     // more continuation bytes than announced
        {"\xFF\xFE", 2},
    };
    for (const auto& [bytes, count] : counts) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(str(bytes)->characterCount(), count);
    }

    KSString* euroFive = str("€5");
    // length counts bytes: three for the euro sign plus one for the digit.
    EXPECT_EQ(euroFive->length(), 4);

    struct Case
    {
        const char* text;
        int32_t first;
        int32_t count;
        const char* expected;
    };
    // first and count are in characters, not bytes. In "a€b😀c", characters 2 and 3 are "b" and the
    // emoji. A count of -1, or one past the end, takes the rest, and a start at or past the end
    // gives "".
    const std::vector<Case> ranges = {
        {"€5", 1, 1, "5"},     {"€5", 0, 1, "€"},       {"€5", 2, 1, ""},  {"€5", 0, -1, "€5"},
        {"a€b😀c", 2, 2, "b😀"}, {"a€b😀c", 3, 100, "😀c"}, {"abc", 1, 0, ""}, {"", 0, 1, ""},
    };
    for (const Case& c : ranges) {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.first << "," << c.count);
        EXPECT_EQ(text(str(c.text)->substringWithCharacterRange(c.first, c.count)), c.expected);
    }
    // substringToCharacter keeps the first n characters.
    EXPECT_EQ(text(str("€5x")->substringToCharacter(2)), "€5");

    // The cached count follows every change of the text.
    KSString changing("ab", -1);
    EXPECT_EQ(changing.characterCount(), 2);
    changing.appendCString("€");
    EXPECT_EQ(changing.characterCount(), 3);
    changing.prependBytes("x", 1);
    EXPECT_EQ(changing.characterCount(), 4);
}

TEST(KSString, Comparisons)
{
    KSAutoReleasePoolScope pool;
    struct Case
    {
        const char* left;
        const char* right;
        int sign;
    };
    const std::vector<Case> cases = {
        {"abc", "ab", 1},
        {"ab", "abc", -1},
        {"ab", "ab", 0},
        {"abd", "abc", 1},
        {"", "", 0},
        {"", "a", -1},
        {"\x80", "a", -1}, // bytes compare signed: 0x80 is
                           // -128
        {"a€", "a$", -1},
    };
    // Reduces any compare result to -1, 0 or 1.
    auto sign = [](int value) { return (value > 0) - (value < 0); };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " vs " << c.right);
        KSString* left = str(c.left);
        EXPECT_EQ(sign(left->compare(str(c.right))), c.sign);
        EXPECT_EQ(sign(left->compareCString(c.right)), c.sign);
        // Both equality forms must agree with compare returning zero.
        EXPECT_EQ(left->isEqualToString(str(c.right)), c.sign == 0);
        EXPECT_EQ(left->isEqualToCString(c.right), c.sign == 0);
    }
    // When one string is a prefix of the other, the result is exactly 1 or -1, not just its sign.
    EXPECT_EQ(str("abc")->compareCString("ab"), 1);
    EXPECT_EQ(str("ab")->compareCString("abc"), -1);
    // Comparing with null never counts as equal, even for an empty string.
    EXPECT_FALSE(str("")->isEqualToString(nullptr));
    EXPECT_FALSE(str("")->isEqualToCString(nullptr));
}

TEST(KSString, SearchingAndTesting)
{
    KSAutoReleasePoolScope pool;
    struct RangeCase
    {
        const char* text;
        const char* find;
        int32_t start;
        int32_t location;
        int32_t length;
    };
    // Each case runs through both the C-string and the KSString overloads. A negative start counts
    // as 0, a start past the last match gives (-1,-1), and an empty needle matches at the start
    // position with length 0.
    const std::vector<RangeCase> ranges = {
        {"hello world", "o", 0, 4, 1},
        {"hello world", "o", 5, 7, 1},
        {"hello world", "o", 8, -1, -1},
        {"abc", "bc", 1, 1, 2},
        {"abc", "bc", -5, 1, 2},
        {"abc", "abcd", 0, -1, -1},
        {"abc", "c", 3, -1, -1},
        {"abc", "", 2, 2, 0},
        {"", "a", 0, -1, -1},
    };
    for (const RangeCase& c : ranges) {
        SCOPED_TRACE(testing::Message() << c.text << " / " << c.find << " @" << c.start);
        const KSRange byText = str(c.text)->rangeOfString(c.find, c.start);
        const KSRange byString = str(c.text)->rangeOfString(str(c.find), c.start);
        EXPECT_EQ(byText.location, c.location);
        EXPECT_EQ(byText.length, c.length);
        EXPECT_EQ(byString.location, c.location);
        EXPECT_EQ(byString.length, c.length);
    }
    // A null C-string needle gives location -1.
    EXPECT_EQ(str("abc")->rangeOfString(static_cast<const char*>(nullptr)).location, -1);

    KSString* name = str("report.xlsx");
    EXPECT_TRUE(name->hasSuffix(".xlsx"));
    EXPECT_TRUE(name->hasSuffix(str("report.xlsx")));
    // An empty suffix never matches, whether given as a KSString or as a C string.
    EXPECT_FALSE(name->hasSuffix(str("")));
    EXPECT_FALSE(name->hasSuffix(""));
    EXPECT_FALSE(name->hasSuffix("x.report.xlsx"));
    EXPECT_TRUE(name->containsString("t.x"));
    EXPECT_FALSE(name->containsString(nullptr));
    EXPECT_FALSE(name->containsString("report.xlsx!"));
    EXPECT_EQ(name->indexOfCharacter('r'), 0);
    // 'r' occurs at byte 0 and at byte 4 of "report.xlsx".
    EXPECT_EQ(name->lastIndexOfCharacter('r'), 4);
    EXPECT_EQ(name->indexOfCharacter('q'), -1);
    // A string without a buffer still reports -1.
    EXPECT_EQ(KSString().indexOfCharacter('a'), -1);
    EXPECT_EQ(KSString().lastIndexOfCharacter('a'), -1);

    struct ClassCase
    {
        const char* text;
        bool allDashes;
        bool whitespaceOnly;
        bool endsWithWhitespace;
        bool digitsOnly;
    };
    // An empty string counts as digits only, but not as all dashes or as white space.
    const std::vector<ClassCase> classes = {
        {"", false, false, false, true},           {"---", true, false, false, false},
        {" \t\n\v\f\r", false, true, true, false}, {"12 ", false, false, true, false},
        {"0123456789", false, false, false, true}, {"12a", false, false, false, false},
        {"\xC2\xA0", false, false, false, false}, // no-break space is not C white space
    };
    for (const ClassCase& c : classes) {
        SCOPED_TRACE(c.text);
        KSString* string = str(c.text);
        EXPECT_EQ(string->consistsOfCharacter('-'), c.allDashes);
        EXPECT_EQ(string->isWhitespaceOnly(), c.whitespaceOnly);
        EXPECT_EQ(string->endsWithWhitespace(), c.endsWithWhitespace);
        EXPECT_EQ(string->isDigitsOnly(), c.digitsOnly);
    }
}

TEST(KSString, CurrencyPrefix)
{
    KSAutoReleasePoolScope pool;
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"HK$12", "HK$"}, // listed before '$'
        {"$", nullptr},   // one byte is too short
        {"$5", "$"},      {"USD 100", "USD"}, {"€5", "€"},   {"€", "€"},      {"zł9", "zł"},
        {"C$1", "C$"},    {"Bs.S 3", "Bs.S"}, {"＄9", "＄"}, {"12", nullptr}, {"", nullptr},
    };
    for (const auto& [input, currency] : cases) {
        SCOPED_TRACE(input);
        // Matches are taken as listed: "USD 100" gives "USD" without the space, while "12" and ""
        // give null.
        KSString* prefix = str(input)->currencyPrefix();
        EXPECT_EQ(text(prefix), currency ? currency : "<null>");
    }
}

TEST(KSString, CurrencyListIsBuiltOnceInOrder)
{
    // Written as plain UTF-8 here, independently of the escapes in the library.
    const std::vector<std::string> expected = {
        "USD", "EUR", "JPY", "GBP", "AUD", "CAD", "CHF", "CNY", "SEK", "NZD",  "SGD",
        "HKD", "TWD", "DKK", "NOK", "MXN", "INR", "BRL", "ZAR", "KRW", "Bs.S", "zł",
        "HK$", "NT$", "S$",  "C$",  "$",   "€",   "£",   "¥",   "₹",   "₽",  "₺",
        "₩",   "₪",   "₴",   "₫",   "₱",   "₦",   "₲",   "₵",   "₡",   "₮",    "₸",
        "₾", "₿", "฿",   "៛",   "﷼",   "₼", "₭",   "￥",  "￡",  "＄",
    };
    // Checking the count first keeps the expected list itself honest.
    ASSERT_EQ(expected.size(), 54u);
    KSArray* list = KSString::currencyList();
    EXPECT_EQ(texts(list), expected);

    std::vector<KSArray*> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        // Four threads asking at once must all get the pointer the main thread got, which shows
        // there is one shared list.
        threads.emplace_back([&seen, i] { seen[i] = KSString::currencyList(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (KSArray* other : seen) {
        EXPECT_EQ(other, list);
    }
}

TEST(KSString, Substrings)
{
    KSAutoReleasePoolScope pool;
    struct Case
    {
        int32_t index;
        int32_t length;
        const char* subString;
        const char* withRange;
    };
    const std::vector<Case> cases = {
        {2, 10, "cd", "cd"}, {0, 2, "ab", "ab"}, {1, -1, "bcd", "bcd"},
        {1, 0, "", ""},      {-1, 2, "", "ab"}, // substringWithRange takes a negative location as 0
        {4, 1, "", ""},      {9, 1, "", ""},
    };
    // subString gives "" for a negative index or for an index at or past the end. A length past
    // the end, or -1, takes the rest.
    KSString* abcd = str("abcd");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << "," << c.length);
        EXPECT_EQ(text(abcd->subString(c.index, c.length)), c.subString);
        EXPECT_EQ(text(abcd->substringWithRange(c.index, c.length)), c.withRange);
    }
    EXPECT_TRUE(abcd->subString(1, 2)->isInPool());
    // prefixBytes and suffixBytes clamp a count above the length to the whole text, and a negative
    // suffix count gives "".
    EXPECT_EQ(text(abcd->prefixBytes(2)), "ab");
    EXPECT_EQ(text(abcd->prefixBytes(10)), "abcd");
    EXPECT_EQ(text(abcd->prefixBytes(0)), "");
    EXPECT_EQ(text(abcd->suffixBytes(2)), "cd");
    EXPECT_EQ(text(abcd->suffixBytes(10)), "abcd");
    EXPECT_EQ(text(abcd->suffixBytes(-1)), "");
}

TEST(KSString, TransformedCopies)
{
    KSAutoReleasePoolScope pool;
    KSString* mixed = str("ÀBC-Ω xY");
    // Only ASCII letters change: À and Ω stay uppercase.
    EXPECT_EQ(text(mixed->lowercaseString()), "Àbc-Ω xy");
    EXPECT_EQ(text(mixed), "ÀBC-Ω xY") << "the receiver is unchanged";

    EXPECT_EQ(text(str("ab")->stringByAppendingString(str("cd"))), "abcd");
    // Appending null returns the same text.
    EXPECT_EQ(text(str("ab")->stringByAppendingString(nullptr)), "ab");

    // stringByAppendingZeros pads with trailing zeros up to the width, so "12" at width 5 becomes
    // "12000". A width at or under the length leaves "12", and a negative width gives "".
    const std::vector<std::pair<int32_t, const char*>> zeros = {
        {5, "12000"}, {2, "12"}, {1, "12"}, {0, "12"}, {-1, ""}};
    for (const auto& [width, expected] : zeros) {
        SCOPED_TRACE(width);
        EXPECT_EQ(text(str("12")->stringByAppendingZeros(width)), expected);
    }

    // Each double quote is doubled.
    EXPECT_EQ(text(str("say \"hi\" now")->stringByEscapingQuotes()), "say \"\"hi\"\" now");
    EXPECT_EQ(text(str("\"\"")->stringByEscapingQuotes()), "\"\"\"\"");
    EXPECT_EQ(text(str("plain")->stringByEscapingQuotes()), "plain");
}

TEST(KSString, ReplacingOccurrences)
{
    KSAutoReleasePoolScope pool;
    struct Case
    {
        const char* text;
        const char* target;
        const char* replacement;
        const char* expected;
    };
    // Matches are taken left to right without overlap, so "aaa" with "aa" → "x" leaves "xa". An
    // empty target changes nothing.
    const std::vector<Case> cases = {
        {"aaa", "a", "bb", "bbbbbb"}, {"aaaa", "aa", "a", "aa"}, // occurrences do not overlap
        {"aaa", "aa", "x", "xa"},     {"abc", "x", "y", "abc"},
        {"abc", "b", "", "ac"},       {"a.b.c", ".", "::", "a::b::c"},
        {"abc", "abc", "abc", "abc"}, {"abc", "", "x", "abc"},
        {"", "a", "b", ""},           {"€1", "€", "EUR ", "EUR 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.target << "->" << c.replacement);
        KSString* source = str(c.text);
        EXPECT_EQ(
            text(source->stringByReplacingOccurrencesOfString(str(c.target), str(c.replacement))),
            c.expected);
        // The stringBy form leaves the source alone; replaceOccurrences then changes it in place
        // to the same result.
        EXPECT_EQ(text(source), c.text);
        source->replaceOccurrencesOfString(str(c.target), str(c.replacement));
        EXPECT_EQ(text(source), c.expected);
    }

    KSString* self = str("ab");
    // The target is the receiver itself, which is replaced as a whole.
    self->replaceOccurrencesOfString(self, str("xyz"));
    EXPECT_EQ(text(self), "xyz");
    // A null replacement removes each match, while a null target changes nothing.
    self->replaceOccurrencesOfString(str("y"), nullptr);
    EXPECT_EQ(text(self), "xz");
    self->replaceOccurrencesOfString(nullptr, str("q"));
    EXPECT_EQ(text(self), "xz");
}

TEST(KSString, ComponentsSeparatedByString)
{
    KSAutoReleasePoolScope pool;
    struct Case
    {
        const char* text;
        const char* separator;
        std::vector<std::string> expected;
    };
    // Matching runs left to right: ":::" splits at the first "::" into "" and ":". n separators
    // give n+1 parts, counting empty ones at either end.
    const std::vector<Case> cases = {
        {"a,,b,", ",", {"a", "", "b", ""}},
        {"abc", ",", {"abc"}},
        {"", ",", {""}},
        {",", ",", {"", ""}},
        {"a::b", "::", {"a", "b"}},
        {":::", "::", {"", ":"}},
        {"ab", "abc", {"ab"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " by " << c.separator);
        KSArray* byString = str(c.text)->componentsSeparatedByString(str(c.separator));
        EXPECT_EQ(texts(byString), c.expected);
        // The returned array is autoreleased.
        EXPECT_TRUE(byString->isInPool());
        EXPECT_EQ(texts(str(c.text)->componentsSeparatedByCString(c.separator)), c.expected);
    }
    KSString* whole = str("a,b");
    for (KSArray* array :
         {whole->componentsSeparatedByString(nullptr), whole->componentsSeparatedByString(str("")),
          whole->componentsSeparatedByCString(nullptr)}) {
        ASSERT_EQ(array->count(), 1);
        // A null or empty separator gives a one-element array holding the receiver itself, not a
        // copy.
        EXPECT_EQ(array->objectAtIndex(0), whole);
    }
}

TEST(KSString, PathOperations)
{
    KSAutoReleasePoolScope pool;
    struct Case
    {
        const char* name;
        KSString* (*operation)(KSString*, const char*);
        const char* path;
        const char* argument;
        const char* expected;
    };
    // Captureless lambdas convert to the function pointer type in Case, so one table can drive
    // every operation.
    auto append = [](KSString* path, const char* component) {
        return path->stringByAppendingPathComponent(component);
    };
    auto appendString = [](KSString* path, const char* component) {
        return path->stringByAppendingPathComponent(str(component));
    };
    auto last = [](KSString* path, const char*) { return path->lastPathComponent(); };
    auto deleteLast = [](KSString* path, const char*) {
        return path->stringByDeletingLastPathComponent();
    };
    auto deleteExtension = [](KSString* path, const char*) {
        return path->stringByDeletingPathExtension();
    };
    auto appendExtension = [](KSString* path, const char* extension) {
        return path->stringByAppendingPathExtension(extension);
    };
    auto appendExtensionString = [](KSString* path, const char* extension) {
        return path->stringByAppendingPathExtension(str(extension));
    };
    // Only '/' separates components. "/x" loses its leading slash when its last component is
    // deleted, an extension is taken only after the last slash, and a trailing dot is not doubled
    // when an extension is appended.
    const std::vector<Case> cases = {
        {"append component", append, "/out", "x.xlsx", "/out/x.xlsx"},
        {"append after a slash", append, "/out/", "x.xlsx", "/out/x.xlsx"},
        {"append as KSString", appendString, "/out", "x.xlsx", "/out/x.xlsx"},
        {"append to empty", append, "", "x.xlsx", "x.xlsx"},
        {"append empty component", append, "/out", "", "/out/"},
        {"backslash is a name character", append, "a\\b", "c", "a\\b/c"},
        {"last component", last, "/out/x.xlsx", nullptr, "x.xlsx"},
        {"last component without slash", last, "x.xlsx", nullptr, "x.xlsx"},
        {"last component after trailing slash", last, "/out/", nullptr, ""},
        {"last component keeps backslashes", last, "/d/a\\b", nullptr, "a\\b"},
        {"delete last component", deleteLast, "/out/x.xlsx", nullptr, "/out"},
        {"delete last of root file", deleteLast, "/x", nullptr, ""},
        {"delete last without slash", deleteLast, "x.xlsx", nullptr, "x.xlsx"},
        {"delete extension", deleteExtension, "/out/x.xlsx", nullptr, "/out/x"},
        {"delete last extension only", deleteExtension, "a.tar.gz", nullptr, "a.tar"},
        {"no extension", deleteExtension, "/out/x", nullptr, "/out/x"},
        {"dot in a folder name is no extension", deleteExtension, "dir.old/file", nullptr,
         "dir.old/file"},
        {"dot in folder and file", deleteExtension, "dir.old/file.csv", nullptr, "dir.old/file"},
        {"append extension", appendExtension, "/out/x", "xlsx", "/out/x.xlsx"},
        {"append extension after a dot", appendExtension, "x.", "csv", "x.csv"},
        {"append extension to empty", appendExtension, "", "csv", "csv"},
        {"append empty extension", appendExtension, "x", "", "x."},
        {"append extension as KSString", appendExtensionString, "x", "csv", "x.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(c.operation(str(c.path), c.argument)), c.expected);
    }
}

TEST(KSString, WideString)
{
    KSAutoReleasePoolScope pool;
    // Characters past U+FFFF become surrogate pairs.
    EXPECT_EQ(str("a€😀")->wideString(), (std::u16string{u'a', 0x20AC, 0xD83D, 0xDE00}));
    EXPECT_TRUE(KSString().wideString().empty());
    // Any invalid UTF-8 gives an empty result rather than a partial one.
    EXPECT_TRUE(str("ok\xFF")->wideString().empty());
}

TEST(KSString, WriteToFileAsUTF16)
{
    KSAutoReleasePoolScope pool;
    testsupport::ScratchFolder folder("string");
    ASSERT_FALSE(folder.path().empty());

    // BOM FF FE; 'a'; LF as CR LF; U+4E2D; U+1F600 as D83D DE00; LF as CR LF.
    const std::string path = folder.file("sheet.csv");
    ASSERT_TRUE(str("a\n中😀\n")->writeToFileAsUTF16(path.c_str()));
    EXPECT_EQ(readFile(path), bytes({0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0, 0x2D, 0x4E, 0x3D, 0xD8,
                                     0x00, 0xDE, '\r', 0, '\n', 0}));

    // An existing file is deleted first, not overwritten in place: a second link to the
    // old file keeps the old text.
    const std::string link = folder.file("old-link.csv");
    ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
    ASSERT_TRUE(str("b")->writeToFileAsUTF16(str(path.c_str())));
    EXPECT_EQ(readFile(path), bytes({0xFF, 0xFE, 'b', 0}));
    // 18 bytes is the first file's whole content as written above.
    EXPECT_EQ(readFile(link).size(), 18u);

    // Empty text: false, and the file holds only the byte-order mark.
    EXPECT_FALSE(str("")->writeToFileAsUTF16(path.c_str()));
    EXPECT_EQ(readFile(path), "\xFF\xFE");

    // Invalid UTF-8, a missing folder, a null path of either type and an empty path all give
    // false.
    EXPECT_FALSE(str("bad \xFF")->writeToFileAsUTF16(folder.file("bad.csv").c_str()));
    EXPECT_FALSE(str("x")->writeToFileAsUTF16((folder.path() + "/missing/x.csv").c_str()));
    EXPECT_FALSE(str("x")->writeToFileAsUTF16(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(str("x")->writeToFileAsUTF16(static_cast<const KSString*>(nullptr)));
    EXPECT_FALSE(str("x")->writeToFileAsUTF16(""));

    // A folder at the path is neither removed nor written.
    const std::string sub = folder.path() + "/sub";
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    EXPECT_FALSE(str("x")->writeToFileAsUTF16(sub.c_str()));
    struct stat info = {};
    EXPECT_EQ(stat(sub.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    rmdir(sub.c_str());

    // '\' is part of the file name, not a separator.
    const std::string backslash = folder.file("a\\b.csv");
    EXPECT_TRUE(str("z")->writeToFileAsUTF16(backslash.c_str()));
    EXPECT_EQ(readFile(backslash), bytes({0xFF, 0xFE, 'z', 0}));
}
