// KSExcelAppPropertiesWriter: writes docProps/app.xml, the extended document properties:
// the application and its version, the sheet titles and the company.
#pragma once

#include <cstdint>
#include <string>

class KSString;
struct KSExcelDocumentInfo;

class KSExcelAppPropertiesWriter
{
public:
    // Writes workFolder/docProps/app.xml for `sheetCount` sheets titled with the sheet
    // names of `info`, with its company text when there is one. False, with *error naming the file when error is
    // given and empty, when the part could not be written completely.
    static bool writeToFolder(const KSString* workFolder, int32_t sheetCount,
                              const KSExcelDocumentInfo& info, std::string* error = nullptr);
};
