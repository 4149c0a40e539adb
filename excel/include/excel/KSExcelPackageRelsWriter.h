// KSExcelPackageRelsWriter: writes _rels/.rels, the package relationships that point to
// the workbook and the two document-property parts.
#pragma once

#include <string>

class KSString;

class KSExcelPackageRelsWriter
{
public:
    // Writes workFolder/_rels/.rels (creating _rels). False, with *error naming the file
    // when error is given and empty, when the part could not be written completely.
    static bool writeToFolder(const KSString* workFolder, std::string* error = nullptr);
};
