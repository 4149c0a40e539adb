#include "pdfscan/XPDFFontBook.h"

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

} // namespace

std::vector<XPDFFontBook::Family> XPDFFontBook::parseCatalogue(const char* bytes, size_t size)
{
    std::vector<Family> families;
    boost::any root;
    try {
        Plist::readPlist(bytes, size, root);
    } catch (const Plist::Error&) {
        return families;
    }
    const auto* rootDictionary = boost::any_cast<Plist::dictionary_type>(&root);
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
    try {
        Plist::readPlist(bytes, size, root);
    } catch (const Plist::Error&) {
        return substitutes;
    }
    const auto* rootDictionary = boost::any_cast<Plist::dictionary_type>(&root);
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
