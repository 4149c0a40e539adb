#include "pdfscan/XPDFFontBook.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <boost/any.hpp>

#include "KSFontText_private.h"
#include "XPDFFontData_private.h"
#include "pdfscan/KSFontNameTests.h"
#include "plist/Plist.h"

namespace
{

const std::string* stringValue(const Plist::dictionary_type& dictionary, const char* key)
{
    auto found = dictionary.find(key);
    if (found == dictionary.end()) {
        return nullptr;
    }
    return boost::any_cast<Plist::string_type>(&found->second);
}

KSRef<KSString> newString(const std::string& text)
{
    return KSRef<KSString>::adopt(new KSString(text.c_str(), static_cast<int32_t>(text.size())));
}

// Reads the catalogue straight from its bytes when the list has the plain shape the
// program ships: an optional UTF-8 declaration and document type, then dictionaries of
// dictionaries of strings, with no comments, character references, CDATA sections,
// carriage returns, attributes on the elements inside <plist>, other value types or
// repeated keys. That is the whole catalogue, and reading it this way costs a small part of
// building the general property-list tree (every process that identifies a font reads it).
// Anything else makes the reader give up (false) and the general reader decides, so the
// result never differs from it.
class QuickCatalogueReader
{
public:
    QuickCatalogueReader(const char* bytes, size_t size) : p_(bytes), end_(bytes + size) {}

    bool read(std::vector<XPDFFontBook::Family>& families)
    {
        // The general reader stops at a NUL byte.
        if (!p_ || p_ == end_ || std::memchr(p_, 0, size_t(end_ - p_)) || !readProlog()) {
            return false;
        }
        std::vector<XPDFFontBook::Family> read;
        if (!take("<dict>") || !readFamilies(read)) {
            return false;
        }
        skipSpace();
        if (!take("</plist>")) {
            return false;
        }
        skipSpace();
        if (p_ != end_) {
            return false;
        }
        // The order of the general reader's dictionaries: ascending byte order of the keys.
        std::sort(read.begin(), read.end(),
                  [](const XPDFFontBook::Family& a, const XPDFFontBook::Family& b) {
                      return a.name < b.name;
                  });
        for (size_t i = 1; i < read.size(); ++i) {
            if (read[i - 1].name == read[i].name) {
                return false; // a repeated key keeps its last value there
            }
        }
        families = std::move(read);
        return true;
    }

private:
    // A face with the key it is stored under, which orders the faces of a family.
    struct KeyedFace
    {
        std::string_view key; // into the list's bytes
        XPDFFontBook::Face face;
    };
    enum class Value
    {
        Dictionary,
        EmptyDictionary,
        String,
        Unknown
    };

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void skipSpace()
    {
        while (p_ != end_ && isSpace(*p_)) {
            ++p_;
        }
    }

    // Literals only: their length is known at compile time.
    template <size_t N> bool lookingAt(const char (&text)[N]) const
    {
        return size_t(end_ - p_) >= N - 1 && std::memcmp(p_, text, N - 1) == 0;
    }

    template <size_t N> bool take(const char (&text)[N])
    {
        if (!lookingAt(text)) {
            return false;
        }
        p_ += N - 1;
        return true;
    }

    // Up to the next '>' (included); false at the end or at a '<' first.
    bool skipMarkup()
    {
        while (p_ != end_ && *p_ != '>') {
            if (*p_ == '<') {
                return false;
            }
            ++p_;
        }
        if (p_ == end_) {
            return false;
        }
        ++p_;
        return true;
    }

    bool readProlog()
    {
        if (lookingAt("<?xml")) {
            const char* start = p_;
            const char* close = nullptr;
            for (const char* q = p_; q + 1 < end_; ++q) {
                if (q[0] == '?' && q[1] == '>') {
                    close = q;
                    break;
                }
            }
            if (!close) {
                return false;
            }
            // Only a declaration that names no encoding or UTF-8: others change how the
            // bytes are decoded.
            const std::string declaration(start, close);
            const size_t encoding = declaration.find("encoding");
            if (encoding != std::string::npos &&
                declaration.find("encoding=\"UTF-8\"") != encoding) {
                return false;
            }
            p_ = close + 2;
        }
        skipSpace();
        if (take("<!DOCTYPE")) {
            while (p_ != end_ && *p_ != '>') {
                if (*p_ == '[' || *p_ == '<') {
                    return false; // an internal subset may define entities
                }
                ++p_;
            }
            if (p_ == end_) {
                return false;
            }
            ++p_;
            skipSpace();
        }
        if (!take("<plist") || p_ == end_ || (*p_ != '>' && !isSpace(*p_)) || !skipMarkup() ||
            p_[-2] == '/') {
            return false;
        }
        skipSpace();
        return true;
    }

    // The text of an element up to its closing tag `close`, which is taken too.
    template <size_t N> bool readText(const char (&close)[N], std::string_view& text)
    {
        const char* start = p_;
        const char* stop = static_cast<const char*>(std::memchr(p_, '<', size_t(end_ - p_)));
        if (!stop) {
            return false;
        }
        const size_t length = size_t(stop - start);
        if (std::memchr(start, '&', length) || std::memchr(start, '\r', length)) {
            return false;
        }
        // Text of blanks alone is dropped by the general reader.
        const char* q = start;
        while (q != stop && isSpace(*q)) {
            ++q;
        }
        if (q == stop && length > 0) {
            return false;
        }
        text = std::string_view(start, length);
        p_ = stop;
        return take(close);
    }

    // Inside a dictionary: the next key, or false (with `closed` set at </dict>).
    bool readKey(std::string_view& key, bool& closed)
    {
        skipSpace();
        closed = take("</dict>");
        if (closed) {
            return false;
        }
        if (take("<key/>")) {
            key = std::string_view();
            return true;
        }
        return take("<key>") && readText("</key>", key);
    }

    Value readValueStart(std::string_view& text)
    {
        skipSpace();
        if (take("<dict>")) {
            return Value::Dictionary;
        }
        if (take("<dict/>")) {
            return Value::EmptyDictionary;
        }
        if (take("<string/>")) {
            text = std::string_view();
            return Value::String;
        }
        if (take("<string>") && readText("</string>", text)) {
            return Value::String;
        }
        return Value::Unknown;
    }

    bool readFamilies(std::vector<XPDFFontBook::Family>& families)
    {
        std::string_view key;
        std::string_view text;
        bool closed = false;
        while (readKey(key, closed)) {
            const Value value = readValueStart(text);
            if (value == Value::Unknown) {
                return false;
            }
            if (value == Value::String) {
                continue; // not a family: skipped, as by the general reader
            }
            XPDFFontBook::Family family;
            family.name.assign(key.data(), key.size());
            if (value == Value::Dictionary && !readFaces(family.faces)) {
                return false;
            }
            families.push_back(std::move(family));
        }
        return closed;
    }

    bool readFaces(std::vector<XPDFFontBook::Face>& faces)
    {
        std::vector<KeyedFace> keyed;
        std::string_view key;
        std::string_view text;
        bool closed = false;
        while (readKey(key, closed)) {
            const Value value = readValueStart(text);
            if (value == Value::Unknown) {
                return false;
            }
            if (value == Value::String) {
                continue;
            }
            KeyedFace face;
            face.key = key;
            if (value == Value::Dictionary && !readFace(face.face)) {
                return false;
            }
            keyed.push_back(std::move(face));
        }
        if (!closed) {
            return false;
        }
        std::sort(keyed.begin(), keyed.end(),
                  [](const KeyedFace& a, const KeyedFace& b) { return a.key < b.key; });
        faces.reserve(keyed.size());
        for (size_t i = 0; i < keyed.size(); ++i) {
            if (i > 0 && keyed[i - 1].key == keyed[i].key) {
                return false;
            }
            faces.push_back(std::move(keyed[i].face));
        }
        return true;
    }

    bool readFace(XPDFFontBook::Face& face)
    {
        std::string_view key;
        std::string_view text;
        bool closed = false;
        bool seen[3] = {false, false, false};
        while (readKey(key, closed)) {
            if (readValueStart(text) != Value::String) {
                return false;
            }
            static const char* const kNames[3] = {"Full name", "Word name", "PostScript name"};
            std::string* fields[3] = {&face.fullName, &face.wordName, &face.postScriptName};
            for (int i = 0; i < 3; ++i) {
                if (key == kNames[i]) {
                    if (seen[i]) {
                        return false;
                    }
                    seen[i] = true;
                    fields[i]->assign(text.data(), text.size());
                    break;
                }
            }
        }
        return closed;
    }

    const char* p_;
    const char* end_;
};

} // namespace

std::vector<XPDFFontBook::Family> XPDFFontBook::parseCatalogue(const char* bytes, size_t size)
{
    std::vector<Family> families;
    if (QuickCatalogueReader(bytes, size).read(families)) {
        return families;
    }
    return parseCatalogueWithPlistReader(bytes, size);
}

namespace
{
// Reads a property list into `root` and returns its top-level dictionary; null when the
// bytes are not a property list or its top level is something else.
const Plist::dictionary_type* readRootDictionary(const char* bytes, size_t size, boost::any& root)
{
    try {
        Plist::readPlist(bytes, size, root);
    } catch (const Plist::Error&) {
        return nullptr;
    }
    return boost::any_cast<Plist::dictionary_type>(&root);
}
} // namespace

std::vector<XPDFFontBook::Family> XPDFFontBook::parseCatalogueWithPlistReader(const char* bytes,
                                                                              size_t size)
{
    std::vector<Family> families;
    boost::any root;
    const Plist::dictionary_type* rootDictionary = readRootDictionary(bytes, size, root);
    if (!rootDictionary) {
        return families;
    }
    // std::map keeps the keys in ascending byte order, the order lookups walk.
    for (const auto& familyEntry : *rootDictionary) {
        const auto* faces = boost::any_cast<Plist::dictionary_type>(&familyEntry.second);
        if (!faces) {
            continue;
        }
        Family family;
        family.name = familyEntry.first;
        for (const auto& faceEntry : *faces) {
            const auto* faceDictionary = boost::any_cast<Plist::dictionary_type>(&faceEntry.second);
            if (!faceDictionary) {
                continue;
            }
            Face face;
            if (const std::string* value = stringValue(*faceDictionary, "Full name")) {
                face.fullName = *value;
            }
            if (const std::string* value = stringValue(*faceDictionary, "Word name")) {
                face.wordName = *value;
            }
            if (const std::string* value = stringValue(*faceDictionary, "PostScript name")) {
                face.postScriptName = *value;
            }
            family.faces.push_back(std::move(face));
        }
        families.push_back(std::move(family));
    }
    return families;
}

std::vector<XPDFFontBook::Substitute> XPDFFontBook::parseSubstitutes(const char* bytes, size_t size)
{
    std::vector<Substitute> substitutes;
    boost::any root;
    const Plist::dictionary_type* rootDictionary = readRootDictionary(bytes, size, root);
    if (!rootDictionary) {
        return substitutes;
    }
    for (const auto& familyEntry : *rootDictionary) {
        const auto* names = boost::any_cast<Plist::array_type>(&familyEntry.second);
        if (!names) {
            continue;
        }
        Substitute substitute;
        substitute.family = familyEntry.first;
        for (const boost::any& value : *names) {
            if (const auto* name = boost::any_cast<Plist::string_type>(&value)) {
                substitute.replaces.push_back(*name);
            }
        }
        substitutes.push_back(std::move(substitute));
    }
    return substitutes;
}

const std::vector<XPDFFontBook::Family>& XPDFFontBook::catalogue()
{
    // Function-local statics are initialised once even when several threads arrive together.
    static const std::vector<Family> catalogue =
        parseCatalogue(kFontBookPlistData, kFontBookPlistSize);
    return catalogue;
}

const std::vector<XPDFFontBook::Substitute>& XPDFFontBook::substitutes()
{
    static const std::vector<Substitute> substitutes =
        parseSubstitutes(kFontBookReplacePlistData, kFontBookReplacePlistSize);
    return substitutes;
}

KSRef<KSString> XPDFFontBook::findStandardName(const std::vector<Family>& catalogue,
                                               const KSString* name)
{
    if (!name || name->characterCount() < 2) {
        return nullptr;
    }
    const std::string text = name->stdString();
    if (KSFontText::asciiLower(text).find("null") != std::string::npos || catalogue.empty()) {
        return nullptr;
    }
    for (const Family& family : catalogue) {
        for (const Face& face : family.faces) {
            if (face.fullName == text || face.wordName == text || face.postScriptName == text) {
                return newString(face.fullName);
            }
        }
    }
    return nullptr;
}

KSRef<KSString> XPDFFontBook::findSubstitute(const std::vector<Substitute>& substitutes,
                                             const KSString* name)
{
    if (!name || name->length() == 0) {
        return nullptr;
    }
    const std::string text = name->stdString();
    const std::string key = TrimFontNameStyle(text);
    if (key.find("null") != std::string::npos) {
        return nullptr;
    }
    const std::string lowered = KSFontText::asciiLower(key);
    for (const Substitute& substitute : substitutes) {
        for (const std::string& entry : substitute.replaces) {
            std::string x = entry;
            for (char& c : x) {
                if (KSFontText::isNameSeparator(c)) {
                    c = ' ';
                }
            }
            x = KSFontText::asciiLower(x);
            if (x == text || lowered.find(x) != std::string::npos ||
                x.find(lowered) != std::string::npos) {
                return newString(substitute.family);
            }
        }
    }
    return nullptr;
}

KSRef<KSString> FontBook_FindReplaceNameByFontName(const KSString* name)
{
    return XPDFFontBook::findStandardName(XPDFFontBook::catalogue(), name);
}

KSRef<KSString> FontBookReplace_FindReplaceNameByFontName(const KSString* name)
{
    return XPDFFontBook::findSubstitute(XPDFFontBook::substitutes(), name);
}
