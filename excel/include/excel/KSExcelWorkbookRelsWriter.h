// KSExcelWorkbookRelsWriter: writes xl/_rels/workbook.xml.rels, the relationships of the
// workbook part to its worksheets, theme, styles and shared strings.
#pragma once

#include <string>

class KSArray;
class KSString;

class KSExcelWorkbookRelsWriter
{
public:
    // Writes one relationship "rId<i>" (from 1) per KSExcelRelationships of
    // `relationships`, in order. Empties `sheetRelationshipIds` (when given) first and
    // appends the id text of every worksheet relationship to it, in sheet order. False,
    // with *error naming the file when error is given and empty, when the part could not be
    // written completely.
    static bool writeToFolder(const KSString* workFolder, const KSArray* relationships,
                              KSArray* sheetRelationshipIds, std::string* error = nullptr);
};
