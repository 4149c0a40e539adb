/*
 * Tests the XML path of Plist::readPlist on text built by xmlPlist, which wraps a root element in
 * the XML declaration, the doctype and a <plist> element. read returns the decoded boost::any, and
 * readError returns the Plist::Error message, empty on success. Cases cover every element type and
 * its parsing rules, dictionary key order, exact error messages, empty input, output left
 * unchanged on failure, the nesting limit, and numbers read the same under any locale.
 */
#include "plist/Plist.h"

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{

using Plist::array_type;
using Plist::data_type;
using Plist::dictionary_type;

const char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// A complete XML list around body, the root value.
std::string xmlPlist(const std::string& body)
{
    // body becomes the only child of <plist>, which the reader converts as the root.
    return std::string(kHeader) + "<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

boost::any read(const std::string& text)
{
    boost::any value;
    Plist::readPlist(text.data(), text.size(), value);
    return value;
}

// The message of the Plist::Error that reading text throws, or "" when it reads.
std::string readError(const std::string& text)
{
    try {
        read(text);
    } catch (const Plist::Error& e) {
        return e.what();
    }
    return "";
}

TEST(PlistXml, FontBookShape)
{
    const std::string text = xmlPlist(R"(<dict>
    <key>Arial</key>
    <dict>
        <key>family</key><string>Arial</string>
        <key>ascent</key><real>0.905</real>
        <key>descent</key><real>-0.212</real>
    </dict>
    <key>Arial-BoldMT</key>
    <dict>
        <key>family</key><string>Arial</string>
        <key>ascent</key><real>0.905</real>
        <key>width</key><real>1</real>
    </dict>
</dict>)");
    // Nested dictionaries become dictionary_type values inside the outer one, and <real>1</real>
    // still decodes as a double.
    const boost::any root = read(text);
    const auto& book = boost::any_cast<const dictionary_type&>(root);
    ASSERT_EQ(book.size(), 2u);
    const auto& arial = boost::any_cast<const dictionary_type&>(book.at("Arial"));
    EXPECT_EQ(boost::any_cast<const std::string&>(arial.at("family")), "Arial");
    EXPECT_EQ(boost::any_cast<double>(arial.at("ascent")), 0.905);
    EXPECT_EQ(boost::any_cast<double>(arial.at("descent")), -0.212);
    const auto& bold = boost::any_cast<const dictionary_type&>(book.at("Arial-BoldMT"));
    EXPECT_EQ(bold.size(), 3u);
    EXPECT_EQ(boost::any_cast<double>(bold.at("width")), 1.0);
    // Wrong-type access is the holder's error.
    EXPECT_THROW(boost::any_cast<int64_t>(arial.at("ascent")), boost::bad_any_cast);
    EXPECT_THROW(boost::any_cast<const array_type&>(root), boost::bad_any_cast);
}

TEST(PlistXml, EveryType)
{
    // Text content is decoded: the character reference gives UTF-8 é, the CDATA section joins the
    // surrounding text, and the space inside <data> is skipped before Base64 decoding.
    const std::string text = xmlPlist(R"(<array>
    <string>caf&#233; &amp; <![CDATA[<tea>]]></string>
    <string/>
    <integer>-42</integer>
    <real>2.5</real>
    <true/>
    <false/>
    <data>SGVs bG8=</data>
    <date>2011-09-25T02:31:04Z</date>
    <array/>
    <dict/>
</array>)");
    const boost::any root = read(text);
    const auto& items = boost::any_cast<const array_type&>(root);
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(boost::any_cast<std::string>(items[0]), "caf\xC3\xA9 & <tea>");
    EXPECT_EQ(boost::any_cast<std::string>(items[1]), "");
    EXPECT_EQ(boost::any_cast<int64_t>(items[2]), -42);
    EXPECT_EQ(boost::any_cast<double>(items[3]), 2.5);
    EXPECT_EQ(boost::any_cast<bool>(items[4]), true);
    EXPECT_EQ(boost::any_cast<bool>(items[5]), false);
    EXPECT_EQ(boost::any_cast<data_type>(items[6]), data_type({'H', 'e', 'l', 'l', 'o'}));
    EXPECT_EQ(boost::any_cast<Plist::Date>(items[7]).secondsSince1970(), 1316917864);
    EXPECT_TRUE(boost::any_cast<const array_type&>(items[8]).empty());
    EXPECT_TRUE(boost::any_cast<const dictionary_type&>(items[9]).empty());
}

struct ScalarCase
{
    const char* element; // the root element, e.g. "<integer>5</integer>"
    boost::any expected;
};

TEST(PlistXml, Scalars)
{
    // Integers accept a leading + and surrounding whitespace and span the whole int64_t range.
    // Reals accept a leading dot, exponents and inf or infinity. Base64 may leave out padding or
    // contain newlines and tabs. Dates allow surrounding whitespace.
    const ScalarCase cases[] = {
        {"<integer>0</integer>", int64_t(0)},
        {"<integer>+5</integer>", int64_t(5)},
        {"<integer>\n  12 \n</integer>", int64_t(12)},
        {"<integer>9223372036854775807</integer>", std::numeric_limits<int64_t>::max()},
        {"<integer>-9223372036854775808</integer>", std::numeric_limits<int64_t>::min()},
        {"<real>1e3</real>", 1000.0},
        {"<real>-.25</real>", -0.25},
        {"<real>+7</real>", 7.0},
        {"<real>inf</real>", std::numeric_limits<double>::infinity()},
        {"<real>-infinity</real>", -std::numeric_limits<double>::infinity()},
        {"<data></data>", data_type()},
        {"<data>SGVsbG8</data>", data_type({'H', 'e', 'l', 'l', 'o'})},
        {"<data>\n\tSGVs\n\tbA==\n</data>", data_type({'H', 'e', 'l', 'l'})},
        {"<data>/+8=</data>", data_type({'\xFF', '\xEF'})},
        {"<data>SGV=</data>", data_type({'H', 'e'})},
        {"<date>1970-01-01T00:00:00Z</date>", Plist::Date(0)},
        {"<date> 2001-01-01T00:00:00Z\n</date>", Plist::Date(978307200)},
        {"<date>2000-02-29T23:59:59Z</date>", Plist::Date(951868799)},
    };
    for (const ScalarCase& c : cases) {
        SCOPED_TRACE(c.element);
        const boost::any value = read(xmlPlist(c.element));
        // Types are compared first, and ASSERT stops the test before a mismatched any_cast could
        // throw.
        ASSERT_EQ(value.type(), c.expected.type());
        if (c.expected.type() == typeid(int64_t)) {
            EXPECT_EQ(boost::any_cast<int64_t>(value), boost::any_cast<int64_t>(c.expected));
        } else if (c.expected.type() == typeid(double)) {
            EXPECT_EQ(boost::any_cast<double>(value), boost::any_cast<double>(c.expected));
        } else if (c.expected.type() == typeid(data_type)) {
            EXPECT_EQ(boost::any_cast<data_type>(value), boost::any_cast<data_type>(c.expected));
        } else {
            EXPECT_EQ(boost::any_cast<Plist::Date>(value),
                      boost::any_cast<Plist::Date>(c.expected));
        }
    }
    // NaN never equals itself, so it is checked with isnan outside the table.
    EXPECT_TRUE(std::isnan(boost::any_cast<double>(read(xmlPlist("<real>nan</real>")))));
}

TEST(PlistXml, DictionaryKeysSortedByBytesAndLastDuplicateWins)
{
    // The empty key sorts first, then "B" (0x42), "b" (0x62) and the two-byte UTF-8 é. "b" appears
    // twice and keeps 4, its later value, so the map holds four keys.
    const boost::any root = read(xmlPlist("<dict><key>b</key><integer>1</integer>"
                                          "<key>\xC3\xA9</key><integer>2</integer>"
                                          "<key>B</key><integer>3</integer>"
                                          "<key>b</key><integer>4</integer>"
                                          "<key></key><integer>5</integer></dict>"));
    const auto& dict = boost::any_cast<const dictionary_type&>(root);
    std::vector<std::string> keys;
    for (const auto& entry : dict) {
        keys.push_back(entry.first);
    }
    EXPECT_THAT(keys, testing::ElementsAre("", "B", "b", "\xC3\xA9"));
    EXPECT_EQ(boost::any_cast<int64_t>(dict.at("b")), 4);
}

struct ErrorCase
{
    const char* name;
    std::string text; // the whole input
    const char* message;
};

TEST(PlistXml, Errors)
{
    // Dictionaries must alternate key and value elements, and text where a key belongs counts as a
    // missing key. Arrays and the root take only value elements, so a <key>, stray text, an empty
    // <plist> or no <plist> at all give the unknown-node message. pugixml errors are passed on
    // after a prefix. Integers must be whole decimals within int64_t, and reals must parse
    // completely and stay in range. Base64 must have no stray or dangling characters and no wrong
    // padding, and dates need the full form ending in Z with valid fields.
    const ErrorCase cases[] = {
        {"key without value", xmlPlist("<dict><key>Arial</key></dict>"),
         "Plist: XML dictionary value expected for key Arial but not found"},
        {"key followed by key", xmlPlist("<dict><key>A</key><key>B</key><true/></dict>"),
         "Plist: XML dictionary value expected for key A but found another key node"},
        {"value without key", xmlPlist("<dict><string>x</string></dict>"),
         "Plist: XML dictionary key expected but not found"},
        {"text in dict", xmlPlist("<dict>stray</dict>"),
         "Plist: XML dictionary key expected but not found"},
        {"unknown element", xmlPlist("<set/>"), "Plist: XML unknown node type"},
        {"unknown element in array", xmlPlist("<array><true/><nil/></array>"),
         "Plist: XML unknown node type"},
        {"text in array", xmlPlist("<array>stray</array>"), "Plist: XML unknown node type"},
        {"key as a value", xmlPlist("<key>k</key>"), "Plist: XML unknown node type"},
        {"empty plist element", xmlPlist(""), "Plist: XML unknown node type"},
        {"no plist element", std::string(kHeader) + "<dict/>", "Plist: XML unknown node type"},
        {"unclosed element", xmlPlist("<dict>"),
         "Plist: XML parsed with error Start-end tags mismatch"},
        {"not XML", "just some text", "Plist: XML parsed with error No document element found"},
        {"short binary-like header", "bplist0",
         "Plist: XML parsed with error No document "
         "element found"},
        {"bad attribute", "<plist version=1.0><true/></plist>",
         "Plist: XML parsed with error Error parsing element attribute"},
        {"integer with letters", xmlPlist("<integer>12a</integer>"),
         "Plist: XML integer invalid: '12a'"},
        {"integer empty", xmlPlist("<integer/>"), "Plist: XML integer invalid: ''"},
        {"integer real", xmlPlist("<integer>1.5</integer>"), "Plist: XML integer invalid: '1.5'"},
        {"integer overflow", xmlPlist("<integer>9223372036854775808</integer>"),
         "Plist: XML integer invalid: '9223372036854775808'"},
        {"integer double sign", xmlPlist("<integer>+-1</integer>"),
         "Plist: XML integer invalid: '+-1'"},
        {"integer hex", xmlPlist("<integer>0x10</integer>"), "Plist: XML integer invalid: '0x10'"},
        {"real with comma", xmlPlist("<real>1,5</real>"), "Plist: XML real invalid: '1,5'"},
        {"real empty", xmlPlist("<real></real>"), "Plist: XML real invalid: ''"},
        {"real out of range", xmlPlist("<real>1e999</real>"), "Plist: XML real invalid: '1e999'"},
        {"data bad character", xmlPlist("<data>SGVs*bG8=</data>"),
         "Plist: XML data invalid Base64"},
        {"data after padding", xmlPlist("<data>SA==SA==</data>"), "Plist: XML data invalid Base64"},
        {"data dangling character", xmlPlist("<data>SGVsb</data>"),
         "Plist: XML data invalid Base64"},
        {"data short padding", xmlPlist("<data>SG=</data>"), "Plist: XML data invalid Base64"},
        {"data too much padding", xmlPlist("<data>SGVsbA===</data>"),
         "Plist: XML data invalid Base64"},
        {"date 30 February", xmlPlist("<date>2011-02-30T00:00:00Z</date>"),
         "Plist::Date::set() date invalid"},
        {"date hour 24", xmlPlist("<date>2011-09-25T24:00:00Z</date>"),
         "Plist::Date::set() date invalid"},
        {"date without Z", xmlPlist("<date>2011-09-25T02:31:04</date>"),
         "Plist::Date::set() date invalid"},
        {"date with trailing text", xmlPlist("<date>2011-09-25T02:31:04Zjunk</date>"),
         "Plist::Date::set() date invalid"},
        {"date garbage", xmlPlist("<date>yesterday</date>"), "Plist::Date::set() date invalid"},
        {"date empty", xmlPlist("<date/>"), "Plist::Date::set() date invalid"},
    };
    for (const ErrorCase& c : cases) {
        EXPECT_EQ(readError(c.text), c.message) << c.name;
    }
}

TEST(PlistXml, EmptyInput)
{
    boost::any value = std::string("unchanged");
    // A null pointer and an empty string, both with size 0, give the same error, and value keeps
    // its earlier contents.
    for (const char* bytes : {static_cast<const char*>(nullptr), ""}) {
        try {
            Plist::readPlist(bytes, 0, value);
            ADD_FAILURE() << "no error";
        } catch (const Plist::Error& e) {
            EXPECT_STREQ(e.what(), "Plist: Empty plist data");
        }
    }
    EXPECT_EQ(boost::any_cast<std::string>(value), "unchanged");
}

TEST(PlistXml, FailureLeavesOutputUnchanged)
{
    boost::any value = int64_t(7);
    // The unknown <bogus/> follows a valid element, so some decoding has already happened before
    // the throw.
    const std::string text = xmlPlist("<array><true/><bogus/></array>");
    EXPECT_THROW(Plist::readPlist(text.data(), text.size(), value), Plist::Error);
    EXPECT_EQ(boost::any_cast<int64_t>(value), 7);
}

std::string nestedArrays(size_t depth)
{
    std::string body;
    for (size_t i = 0; i < depth; ++i) {
        body += "<array>";
    }
    for (size_t i = 0; i < depth; ++i) {
        body += "</array>";
    }
    return xmlPlist(body);
}

TEST(PlistXml, NestingDepthIsCapped)
{
    // 512 nested arrays is the default maximum, counting the outermost array.
    EXPECT_EQ(readError(nestedArrays(512)), "");
    EXPECT_EQ(readError(nestedArrays(513)), "Plist: nesting too deep");
    // Far deeper than any stack would survive with unbounded recursion.
    EXPECT_EQ(readError(nestedArrays(200000)), "Plist: nesting too deep");

    Plist::ReadLimits limits;
    limits.maxDepth = 2;
    // dict, array and the inner array make three levels, so maxDepth 2 rejects the text and 3
    // accepts it; dictionaries count like arrays.
    const std::string text = xmlPlist("<dict><key>a</key><array><array/></array></dict>");
    boost::any value;
    EXPECT_THROW(Plist::readPlist(text.data(), text.size(), value, limits), Plist::Error);
    limits.maxDepth = 3;
    EXPECT_NO_THROW(Plist::readPlist(text.data(), text.size(), value, limits));
}

// Numbers are read in the C locale's syntax whatever the process locale is.
TEST(PlistXml, NumbersIgnoreTheLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the returned string, so the name is copied now; a null
    // result falls back to "C".
    const std::string saved = previous != nullptr ? previous : "C";
    bool changed = false;
    // Tries common names for locales that write a decimal comma and keeps the first one installed.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            changed = true;
            break;
        }
    }
    if (!changed) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    double value = 0;
    std::string error;
    // If a read throws anything, the locale is restored before rethrowing, so later tests do not
    // run under the comma locale.
    try {
        value = boost::any_cast<double>(read(xmlPlist("<real>1.5</real>")));
        error = readError(xmlPlist("<real>1,5</real>"));
    } catch (...) {
        std::setlocale(LC_NUMERIC, saved.c_str());
        throw;
    }
    // The locale is restored before the EXPECTs. Under the comma locale, 1.5 must still read and
    // 1,5 must still be rejected.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(error, "Plist: XML real invalid: '1,5'");
}

} // namespace
