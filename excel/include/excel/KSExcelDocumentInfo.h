// KSExcelDocumentInfo: the texts written into a workbook's document properties
// (docProps/app.xml and docProps/core.xml) and its sheet list.
//
// The company and last-modified-by texts come from one process-wide record, filled by the
// program at start-up if at all; the document adds its own title and sheet names to the
// copy it writes. Empty texts are valid: the properties then leave those elements out.
//
//   KSExcelDocumentInfo::install("Tablewright", "Tablewright");
#pragma once

#include <string>
#include <vector>

struct KSExcelDocumentInfo
{
    // Company, also written as the workbook's creator.
    std::string company;
    // Written as the workbook's last-modified-by.
    std::string lastModifiedBy;
    // The workbook's title (the source document's file name).
    std::string title;
    // The name of each sheet, in order ("Page 4"); a missing or empty one is "Sheet N".
    std::vector<std::string> sheetNames;

    // The name of sheet `index` (0-based).
    std::string sheetName(size_t index) const { return sheetNameIn(sheetNames, index); }
    // The name of sheet `index` (0-based) in a list of names.
    static std::string sheetNameIn(const std::vector<std::string>& names, size_t index);

    // Replaces the process-wide record (null texts are empty).
    static void install(const char* company, const char* lastModifiedBy);
    // A copy of the process-wide record; both texts empty until install is called.
    static KSExcelDocumentInfo current();
};
