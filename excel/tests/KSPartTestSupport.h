// Helpers of the part-writer tests: a private scratch folder, reading a written part and
// parsing it with pugixml.
#pragma once

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "KSFoundation/KSFileUtils.h"

// A fresh folder below the system's temporary folder, removed with everything in it.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        char pattern[] = "/tmp/tw-part-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made ? made : "";
    }
    ~ScratchFolder() { removePath(path_.c_str()); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

private:
    std::string path_;
};

inline std::string readFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Parses a part; the test fails (and the document is empty) when it is not well-formed XML.
inline pugi::xml_document parsePart(const std::string& path)
{
    pugi::xml_document document;
    const std::string bytes = readFileBytes(path);
    const pugi::xml_parse_result result = document.load_buffer(bytes.data(), bytes.size());
    EXPECT_TRUE(result) << path << ": " << result.description() << " at " << result.offset;
    return document;
}

// The UTF-8 byte-order mark and declaration every part begins with.
inline std::string partHeader()
{
    return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";
}
