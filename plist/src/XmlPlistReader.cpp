#include "XmlPlistReader_private.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include <pugixml.hpp>

#include "Base64_private.h"

namespace Plist
{

namespace
{

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The element's own text: its text and CDATA children joined (empty when it has none).
std::string elementText(const pugi::xml_node& node)
{
    std::string text;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        }
    }
    return text;
}

// text without leading and trailing ASCII whitespace, and without one leading '+', which
// std::from_chars does not accept. Empty when nothing is left.
std::string numberText(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && isSpace(text[end - 1])) {
        --end;
    }
    if (begin < end && text[begin] == '+') {
        ++begin;
        // "+-1" is not a number.
        if (begin < end && text[begin] == '-') {
            return std::string();
        }
    }
    return text.substr(begin, end - begin);
}

// Decimal integer, locale-independent (std::from_chars), the whole text or nothing.
int64_t parseInteger(const std::string& text)
{
    const std::string digits = numberText(text);
    int64_t value = 0;
    const char* end = digits.data() + digits.size();
    const std::from_chars_result result = std::from_chars(digits.data(), end, value);
    if (digits.empty() || result.ec != std::errc() || result.ptr != end) {
        throw Error("Plist: XML integer invalid: '" + text + "'");
    }
    return value;
}

// Real in the C locale's syntax (std::from_chars), including "inf" and "nan"; the whole text
// or nothing. Out-of-range values fail rather than turning into infinity.
double parseReal(const std::string& text)
{
    const std::string digits = numberText(text);
    double value = 0;
    const char* end = digits.data() + digits.size();
    const std::from_chars_result result = std::from_chars(digits.data(), end, value);
    if (digits.empty() || result.ec != std::errc() || result.ptr != end) {
        throw Error("Plist: XML real invalid: '" + text + "'");
    }
    return value;
}

// "2011-09-25T02:31:04Z" (surrounding whitespace allowed).
Date parseDate(const std::string& text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int consumed = -1;
    const int fields = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &year, &month, &day,
                                   &hour, &minute, &second, &consumed);
    if (fields != 6 || consumed < 0) {
        throw Error("Plist::Date::set() date invalid");
    }
    for (size_t i = static_cast<size_t>(consumed); i < text.size(); ++i) {
        if (!isSpace(text[i])) {
            throw Error("Plist::Date::set() date invalid");
        }
    }
    Date date;
    date.set(year, month, day, hour, minute, second);
    return date;
}

class XmlConverter
{
public:
    explicit XmlConverter(const ReadLimits& limits) : limits_(limits) {}

    boost::any convert(const pugi::xml_node& node)
    {
        const char* name = node.type() == pugi::node_element ? node.name() : "";
        if (std::strcmp(name, "dict") == 0) {
            DepthGuard guard(*this);
            return convertDictionary(node);
        }
        if (std::strcmp(name, "array") == 0) {
            DepthGuard guard(*this);
            return convertArray(node);
        }
        if (std::strcmp(name, "string") == 0) {
            return elementText(node);
        }
        if (std::strcmp(name, "integer") == 0) {
            return parseInteger(elementText(node));
        }
        if (std::strcmp(name, "real") == 0) {
            return parseReal(elementText(node));
        }
        if (std::strcmp(name, "true") == 0) {
            return true;
        }
        if (std::strcmp(name, "false") == 0) {
            return false;
        }
        if (std::strcmp(name, "data") == 0) {
            const std::string text = elementText(node);
            data_type data;
            if (!decodeBase64(text.data(), text.size(), data)) {
                throw Error("Plist: XML data invalid Base64");
            }
            return data;
        }
        if (std::strcmp(name, "date") == 0) {
            return parseDate(elementText(node));
        }
        throw Error("Plist: XML unknown node type");
    }

private:
    // Counts one level of container nesting for as long as it lives.
    class DepthGuard
    {
    public:
        explicit DepthGuard(XmlConverter& converter) : converter_(converter)
        {
            if (converter_.depth_ >= converter_.limits_.maxDepth) {
                throw Error("Plist: nesting too deep");
            }
            ++converter_.depth_;
        }
        ~DepthGuard() { --converter_.depth_; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;

    private:
        XmlConverter& converter_;
    };

    // Children in pairs: <key>, then the value. Every child node counts, so stray text
    // inside <dict> is an error rather than silently dropped.
    dictionary_type convertDictionary(const pugi::xml_node& node)
    {
        dictionary_type dict;
        pugi::xml_node child = node.first_child();
        while (child) {
            if (child.type() != pugi::node_element || std::strcmp(child.name(), "key") != 0) {
                throw Error("Plist: XML dictionary key expected but not found");
            }
            std::string key = elementText(child);
            child = child.next_sibling();
            if (!child) {
                throw Error("Plist: XML dictionary value expected for key " + key +
                            " but not found");
            }
            if (child.type() == pugi::node_element && std::strcmp(child.name(), "key") == 0) {
                throw Error("Plist: XML dictionary value expected for key " + key +
                            " but found another key node");
            }
            // A repeated key keeps its last value.
            dict[std::move(key)] = convert(child);
            child = child.next_sibling();
        }
        return dict;
    }

    array_type convertArray(const pugi::xml_node& node)
    {
        array_type array;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            array.push_back(convert(child));
        }
        return array;
    }

    const ReadLimits& limits_;
    size_t depth_ = 0;
};

} // namespace

boost::any readXmlPlist(const char* bytes, size_t size, const ReadLimits& limits)
{
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(bytes, size);
    if (!result) {
        throw Error(std::string("Plist: XML parsed with error ") + result.description());
    }
    // The first element inside <plist>; a missing <plist> or an empty one gives a null
    // node, which converts as an unknown node type.
    pugi::xml_node root = document.child("plist").first_child();
    while (root && root.type() != pugi::node_element) {
        root = root.next_sibling();
    }
    XmlConverter converter(limits);
    return converter.convert(root);
}

} // namespace Plist
