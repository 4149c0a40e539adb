/*
 * Writes [Content_Types].xml, which maps each part of the package to its media type. Default
 * entries cover files by extension, and Override entries name the fixed parts one by one. One more
 * Override is added for each worksheet, so sheetCount must match the number of sheet files the
 * package holds.
 */
#include "excel/KSExcelContentTypesWriter.h"

#include "KSExcelPartFile.h"
#include "excel/KSExcelNamespaces.h"

namespace
{
// A key paired with its content type; the key is an extension in kDefaults and a part name in
// kOverrides.
struct TypeEntry
{
    const char* key;
    const char* contentType;
};

const TypeEntry kDefaults[] = {
    {"xml", "application/xml"},
    {"jpeg", "image/jpeg"},
    {"png", "image/png"},
    {"rels", "application/vnd.openxmlformats-package.relationships+xml"},
};

// Part names here are absolute within the package and start with "/".
const TypeEntry kOverrides[] = {
    {"/xl/sharedStrings.xml",
     "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"},
    {"/xl/styles.xml", "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"},
    {"/xl/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml"},
    {"/xl/workbook.xml",
     "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"},
    {"/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml"},
    {"/docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml"},
};

const char* const kWorksheetContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
} // namespace

bool KSExcelContentTypesWriter::writeToFolder(const KSString* workFolder, int32_t sheetCount,
                                              std::string* error)
{
    KSExcelPartFile part(workFolder, "[Content_Types].xml");
    KSXMLFileWriter* writer = part.writer();
    writer->writeStartElement(nullptr, "Types");
    writer->writeAttributeFormat("xmlns", "%s", KSExcelNamespaces::kContentTypes);
    for (const TypeEntry& entry : kDefaults) {
        writer->writeStartElement(nullptr, "Default");
        writer->writeAttributeFormat("Extension", "%s", entry.key);
        writer->writeAttributeFormat("ContentType", "%s", entry.contentType);
        writer->writeEndElement();
    }
    for (const TypeEntry& entry : kOverrides) {
        writer->writeStartElement(nullptr, "Override");
        writer->writeAttributeFormat("PartName", "%s", entry.key);
        writer->writeAttributeFormat("ContentType", "%s", entry.contentType);
        writer->writeEndElement();
    }
    // Sheets are numbered from 1 to match the sheetN.xml file names. A sheetCount of 3 adds
    // sheet1.xml, sheet2.xml and sheet3.xml, and 0 or less adds none.
    for (int32_t sheet = 1; sheet <= sheetCount; ++sheet) {
        writer->writeStartElement(nullptr, "Override");
        // The sheet number goes into the part name through the format itself.
        writer->writeAttributeFormat("PartName", "/xl/worksheets/sheet%d.xml", sheet);
        writer->writeAttributeFormat("ContentType", "%s", kWorksheetContentType);
        writer->writeEndElement();
    }
    writer->writeEndElement();
    return part.finish(error);
}
