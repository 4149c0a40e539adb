// KSExcelCorePropertiesWriter: writes docProps/core.xml, the core document properties:
// title, creator, last modifier and the creation and modification times.
#pragma once

#include <ctime>
#include <string>

class KSString;
struct KSExcelDocumentInfo;

class KSExcelCorePropertiesWriter
{
public:
    // Writes workFolder/docProps/core.xml. The creator is the company text and the last
    // modifier the last-modified-by text of `info`, each left out when empty; created and
    // modified are `now` in UTC (W3C date and time). False, with *error naming the file when
    // error is given and empty, when the part could not be written completely.
    static bool writeToFolder(const KSString* workFolder, const KSExcelDocumentInfo& info,
                              time_t now, std::string* error = nullptr);

    // `time` in UTC as "YYYY-MM-DDTHH:MM:SSZ".
    static std::string w3cDateTime(time_t time);
};
