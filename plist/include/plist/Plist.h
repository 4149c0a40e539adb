#pragma once

// Property-list reader: reads an XML or binary ("bplist00") property list
// held in memory into a tree of boost::any values.
//
//     boost::any root;
//     Plist::readPlist(bytes, size, root);   // throws Plist::Error on failure
//     const auto& fonts = boost::any_cast<const Plist::dictionary_type&>(root);
//     const auto& arial = boost::any_cast<const Plist::dictionary_type&>(fonts.at("Arial"));
//     double width = boost::any_cast<double>(arial.at("width"));
//
// Each value holds exactly one of the types below; boost::any_cast to any other type throws
// boost::bad_any_cast.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <boost/any.hpp>

#include "plist/PlistDate.h"
#include "plist/PlistError.h"

namespace Plist
{

// <dict>: keys kept sorted by byte order.
typedef std::map<std::string, boost::any> dictionary_type;
// <array>
typedef std::vector<boost::any> array_type;
// <string>: UTF-8 (binary ASCII strings are copied byte for byte, UTF-16 ones converted).
typedef std::string string_type;
// <integer>
typedef int64_t integer_type;
// <real>
typedef double real_type;
// <true/>, <false/>
typedef bool boolean_type;
// <data>: the decoded bytes.
typedef std::vector<char> data_type;
// <date>
typedef Date date_type;

// Bounds that keep hostile input from exhausting the stack or the memory.
struct ReadLimits
{
    // Most arrays and dictionaries nested inside one another (the root container counts
    // as one). Deeper input throws Plist::Error("Plist: nesting too deep").
    size_t maxDepth = 512;
    // Most memory, estimated, that the values decoded from a binary list may take. Binary
    // lists share objects by reference, so a few hundred bytes can otherwise expand into
    // a tree of billions of values. Beyond it: Plist::Error("Plist: decoded data too large").
    // XML lists have no sharing and are bounded by their own size.
    size_t maxDecodedBytes = size_t(256) << 20;
};

// Reads the property list in bytes[0, size) into out. Input starting with "bplist00" is
// decoded as a binary list, anything else is parsed as XML.
// Throws Plist::Error with a message naming the failure; out is then left unchanged.
// A null bytes pointer counts as empty input ("Plist: Empty plist data").
void readPlist(const char* bytes, size_t size, boost::any& out);
// The same, with explicit limits.
void readPlist(const char* bytes, size_t size, boost::any& out, const ReadLimits& limits);

} // namespace Plist
