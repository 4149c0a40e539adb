// KSExcelWorkbookWriter: writes xl/workbook.xml, the workbook part that names the sheets.
#pragma once

#include <string>
#include <vector>

class KSArray;
class KSString;

class KSExcelWorkbookWriter
{
public:
    // Writes workFolder/xl/workbook.xml with one sheet per entry of `sheetRelationshipIds`
    // (KSString "rId<n>" texts in sheet order), named by `sheetNames` ("Sheet 1", "Sheet 2",
    // ... for those it leaves out). False, with *error naming the file when error is given
    // and empty, when the part could not be written completely.
    static bool writeToFolder(const KSString* workFolder, const KSArray* sheetRelationshipIds,
                              std::string* error = nullptr,
                              const std::vector<std::string>& sheetNames = {});
};
