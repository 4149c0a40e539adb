// KSExcelDocumentInfo: the company and last-modified-by texts written into the document
// properties of every workbook (docProps/app.xml and docProps/core.xml).
//
// One process-wide record, filled once by the program at start-up, before any conversion
// runs; workers read copies. Empty texts are valid: the properties then leave the author
// elements out.
//
//   KSExcelDocumentInfo::install("Tablewright", "Tablewright");
#pragma once

#include <string>

struct KSExcelDocumentInfo
{
    // Company, also written as the workbook's creator.
    std::string company;
    // Written as the workbook's last-modified-by.
    std::string lastModifiedBy;

    // Replaces the process-wide record (null texts are empty).
    static void install(const char* company, const char* lastModifiedBy);
    // A copy of the process-wide record; both texts empty until install is called.
    static KSExcelDocumentInfo current();
};
