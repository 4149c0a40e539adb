/*
 * Writes the package's root relationships part, _rels/.rels, which links the package to the
 * workbook, the core properties and the extended properties under the fixed ids rId1, rId2 and
 * rId3.
 */
#include "excel/KSExcelPackageRelsWriter.h"

#include "KSExcelPartFile.h"
#include "excel/KSExcelNamespaces.h"

bool KSExcelPackageRelsWriter::writeToFolder(const KSString* workFolder, std::string* error)
{
    using namespace KSExcelNamespaces;
    struct Relationship
    {
        const char* id;
        const char* type;
        const char* target;
    };
    static const Relationship relationships[] = {
        {"rId1", kOfficeDocumentType, "xl/workbook.xml"},
        {"rId2", kCorePropertiesType, "docProps/core.xml"},
        {"rId3", kExtendedPropertiesType, "docProps/app.xml"},
    };

    KSExcelPartFile part(workFolder, "_rels/.rels");
    KSXMLFileWriter* writer = part.writer();
    writer->writeStartElement(nullptr, "Relationships");
    writer->writeAttributeFormat("xmlns", "%s", kPackageRelationships);
    // Each table entry becomes one empty Relationship element with Id, Type and Target, in table
    // order.
    for (const Relationship& relationship : relationships) {
        writer->writeStartElement(nullptr, "Relationship");
        writer->writeAttributeFormat("Id", "%s", relationship.id);
        writer->writeAttributeFormat("Type", "%s", relationship.type);
        writer->writeAttributeFormat("Target", "%s", relationship.target);
        writer->writeEndElement();
    }
    writer->writeEndElement();
    // The element calls report nothing themselves; any failure shows only here, through the result
    // of finish.
    return part.finish(error);
}
