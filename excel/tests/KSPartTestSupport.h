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
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"

// A fresh folder below the system's temporary folder, removed with everything in it.
class ScratchFolder : public testsupport::ScratchFolder
{
public:
    ScratchFolder() : testsupport::ScratchFolder("part-test") {}
};

inline std::string readFileBytes(const std::string& path)
{
    return testsupport::readFile(path);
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
