// SettingsFile: Settings.xml parsed into a tree that can be edited and written back in the
// file's own text form.
#pragma once

#include <string>

#include <pugixml.hpp>

class SettingsFile
{
public:
    // The document a save starts from when there is no file yet: the declaration
    // "<?xml version=\"1.0\" ?>" and an empty root element "Settings".
    static const char* const kEmptyDocument;

    // Parses the file at `path`. False when it does not exist, cannot be read or is not
    // well-formed XML with exactly one root element; the tree is then empty.
    bool load(const std::string& path);
    // Parses `text` as if it were the file's content (same rules as load).
    bool parse(const std::string& text);

    // The root element, whatever its name; empty when nothing was parsed.
    pugi::xml_node root() const { return document_.document_element(); }

    // The whole tree as the file's text: each element on its own line without indentation,
    // lines ending with CR LF, an element holding only text on one line, in the encoding
    // the file was read in (a UTF-8 or UTF-16/32 byte-order mark comes back too).
    std::string text() const;

private:
    pugi::xml_document document_;
    pugi::xml_encoding encoding_ = pugi::encoding_utf8;
    bool byteOrderMark_ = false;
};
