/*
 * Keeps the application's settings in an INI-style text file of [section] headers and key=value
 * lines, by default profile.ini under the configuration folder, company and application. Nothing
 * is cached: each read parses the whole file and returns the first matching entry. Each write
 * parses it, replaces or inserts one entry and writes the whole file back, so other lines,
 * comments included, keep their text. escape and unescape form a pair, so names and values holding
 * line breaks, brackets or edge spaces survive a round trip. The typed getters and setters share
 * one section and supply their own defaults.
 */
#include "app/ProfileStore.h"

#include <utility>
#include <vector>

#include "AtomicWrite_private.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSString.h"
#include "app/AppPaths.h"

const char* const kProfileSection = "section";
const char* const kProfileOutputDir = "outputDir";
const char* const kProfileOutputFormat = "outputFormat";
const char* const kProfileApplyToAll = "applyToAll";

namespace
{
const char* const kHexDigits = "0123456789ABCDEF";

// The high nibble comes first, in upper-case digits, so the byte 0x1B becomes the four characters
// \x1B.
void appendHexEscape(std::string& out, unsigned char byte)
{
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

// `isName`: section and key names also escape the characters that give a line its kind.
std::string escape(const std::string& text, bool isName)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        // Only a space at either end needs escaping, because trim strips it when the line is read
        // back; inner spaces stay as they are.
        bool atEnd = i == 0 || i + 1 == text.size();
        switch (byte) {
        case '\\':
            out += "\\\\";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        default:
            break;
        }
        // In a name, a leading ';' or '#' would make a comment line, '[' and ']' a section header,
        // and '=' would split the key from its value. Values need none of this because only the
        // first '=' on a line splits. So the key " a=b" is written as \x20a\x3Db.
        bool special =
            byte < 0x20 || byte == 0x7F || (byte == ' ' && atEnd) ||
            (isName && (byte == '=' || byte == '[' || byte == ']' || byte == ';' || byte == '#'));
        if (special) {
            appendHexEscape(out, byte);
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// An escape that is not one of ours stays as it was written.
std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char next = text[i + 1];
        if (next == '\\' || next == 'n' || next == 'r' || next == 't') {
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : '\\';
            ++i;
        } else if (next == 'x' && i + 3 < text.size() && hexValue(text[i + 2]) >= 0 &&
                   hexValue(text[i + 3]) >= 0) {
            // Hex digits are accepted in either case, although escape writes upper case. A
            // malformed \x such as \xG1 keeps its backslash, and the rest is copied as ordinary
            // text.
            out += static_cast<char>(hexValue(text[i + 2]) * 16 + hexValue(text[i + 3]));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string trim(const std::string& text)
{
    // Only spaces and tabs are trimmed. These are the two characters escape protects at a value's
    // edges, tabs as \t and spaces as \x20.
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return std::string();
    }
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// One line of the file, as read, with what it means.
struct Line
{
    enum Kind
    {
        Other,
        Section,
        Entry,
    };
    std::string text;
    Kind kind = Other;
    std::string name;  // section name or key
    std::string value; // entry value
};

std::vector<Line> parseLines(const std::string& bytes)
{
    std::vector<Line> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        Line line;
        line.text = bytes.substr(start, end - start);
        // A CR before the line feed is dropped, so CR LF files read the same way; lines are
        // written back with bare line feeds.
        if (!line.text.empty() && line.text.back() == '\r') {
            line.text.pop_back();
        }
        std::string content = trim(line.text);
        // The kind is judged on the trimmed text, so indented headers, entries and comments count
        // too. Lines that fit no kind stay Other and are written back untouched.
        if (content.empty() || content[0] == ';' || content[0] == '#') {
            line.kind = Line::Other;
        } else if (content[0] == '[' && content.back() == ']') {
            line.kind = Line::Section;
            line.name = unescape(trim(content.substr(1, content.size() - 2)));
        } else if (size_t equals = content.find('='); equals != std::string::npos) {
            // Only the first '=' splits, so a value may itself contain '='. Names and values are
            // unescaped after trimming, so escaped edge spaces survive.
            line.kind = Line::Entry;
            line.name = unescape(trim(content.substr(0, equals)));
            line.value = unescape(trim(content.substr(equals + 1)));
        }
        lines.push_back(std::move(line));
        // Past the last line feed, start exceeds the size and the loop ends, so a trailing line
        // feed adds no empty line.
        start = end + 1;
    }
    return lines;
}

// Index of the first entry `key` in a section `section`, or -1.
long findEntry(const std::vector<Line>& lines, const std::string& section, const std::string& key)
{
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == Line::Section) {
            // Each header with the same name starts a matching block again, so a key inside a
            // repeated section is still found.
            inSection = lines[i].name == section;
        } else if (inSection && lines[i].kind == Line::Entry && lines[i].name == key) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

std::string folderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    // A path in the root folder, or one with no slash, gives no folder, and then writeString
    // creates no folders.
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}
} // namespace

ProfileStore::ProfileStore() : ProfileStore(kCompanyName, kApplicationName) {}

ProfileStore::ProfileStore(const std::string& company, const std::string& application)
{
    KSAutoReleasePoolScope pool;
    KSString* base = configFolder();
    // Without a configuration folder the store stays empty: reads give the defaults and
    // writes fail, rather than landing in the root folder.
    if (base && base->length() > 0) {
        filePath_ = base->stdString() + "/" + company + "/" + application + "/profile.ini";
    }
}

ProfileStore::ProfileStore(std::string filePath, PathTag) : filePath_(std::move(filePath)) {}

ProfileStore ProfileStore::atPath(std::string filePath)
{
    return ProfileStore(std::move(filePath), PathTag());
}

std::string ProfileStore::readString(const std::string& section, const std::string& key,
                                     const std::string& defaultValue) const
{
    std::string bytes;
    if (!readWholeFile(filePath_, bytes)) {
        return defaultValue;
    }
    std::vector<Line> lines = parseLines(bytes);
    long index = findEntry(lines, section, key);
    // The value comes back unescaped. A missing file, section or key all give the default.
    return index < 0 ? defaultValue : lines[static_cast<size_t>(index)].value;
}

bool ProfileStore::writeString(const std::string& section, const std::string& key,
                               const std::string& value) const
{
    std::string bytes;
    bool exists = false;
    if (!readWholeFile(filePath_, bytes, &exists)) {
        // A file that exists but cannot be read would be lost by writing a new one.
        if (exists) {
            return false;
        }
        std::string folder = folderOf(filePath_);
        if (!folder.empty() && !createDirectories(folder.c_str())) {
            return false;
        }
    }
    // When the file does not exist, bytes stays empty and the entry goes into a new section at the
    // end.
    std::vector<Line> lines = parseLines(bytes);
    Line entry;
    entry.kind = Line::Entry;
    // The key is escaped with the name rules and the value with the value rules. Only this line's
    // text is rebuilt; all other lines are written back as read.
    entry.text = escape(key, true) + "=" + escape(value, false);

    long index = findEntry(lines, section, key);
    if (index >= 0) {
        // Replacing keeps the entry's place but drops its original indentation and spacing around
        // '='.
        lines[static_cast<size_t>(index)] = entry;
    } else {
        // After the last entry of the section's first block, or in a new section at the end.
        long insertAt = -1;
        bool inSection = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind == Line::Section) {
                if (inSection) {
                    // The scan stops at the next header after the first matching block, so later
                    // blocks of the same section never receive inserted entries.
                    break;
                }
                inSection = lines[i].name == section;
                if (inSection) {
                    insertAt = static_cast<long>(i) + 1;
                }
            } else if (inSection && lines[i].kind == Line::Entry) {
                // For the lines [section], a=1, a blank line and [other], insertAt ends at 2, so
                // the new entry goes after a=1 and before the blank line. A header with no entries
                // puts it right after the header.
                insertAt = static_cast<long>(i) + 1;
            }
        }
        if (insertAt < 0) {
            Line header;
            header.kind = Line::Section;
            header.text = "[" + escape(section, true) + "]";
            lines.push_back(header);
            lines.push_back(entry);
        } else {
            lines.insert(lines.begin() + insertAt, entry);
        }
    }

    std::string out;
    for (const Line& line : lines) {
        out += line.text;
        out += '\n';
    }
    // Every line gets a line feed, so the written file always ends with one.
    return writeFileAtomically(filePath_, out);
}

std::string ProfileStore::outputDir() const
{
    return readString(kProfileSection, kProfileOutputDir, std::string());
}

bool ProfileStore::setOutputDir(const std::string& folder) const
{
    return writeString(kProfileSection, kProfileOutputDir, folder);
}

std::string ProfileStore::outputFormat() const
{
    return readString(kProfileSection, kProfileOutputFormat, "xlsx");
}

bool ProfileStore::setOutputFormat(const std::string& format) const
{
    return writeString(kProfileSection, kProfileOutputFormat, format);
}

bool ProfileStore::applyToAll() const
{
    // Any stored value other than "1" reads as false, while a missing entry reads as true.
    return readString(kProfileSection, kProfileApplyToAll, "1") == "1";
}

bool ProfileStore::setApplyToAll(bool ticked) const
{
    return writeString(kProfileSection, kProfileApplyToAll, ticked ? "1" : "0");
}
