// KSExcelContentTypesWriter: writes [Content_Types].xml, the content type of every part of
// the package.
#pragma once

#include <cstdint>
#include <string>

class KSString;

class KSExcelContentTypesWriter
{
public:
    // Writes workFolder/[Content_Types].xml listing the fixed parts and the worksheets
    // sheet1.xml to sheet<sheetCount>.xml. False, with *error naming the file when error is
    // given and empty, when the part could not be written completely.
    static bool writeToFolder(const KSString* workFolder, int32_t sheetCount,
                              std::string* error = nullptr);
};
