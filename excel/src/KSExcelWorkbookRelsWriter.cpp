/*
 * Writes xl/_rels/workbook.xml.rels with one Relationship element per entry of relationships,
 * numbered rId1, rId2, ... by position. It also collects, in order, the ids of worksheet
 * relationships into sheetRelationshipIds. KSExcelWorkbookWriter takes that array to link each
 * sheet element to its part.
 */
#include "excel/KSExcelWorkbookRelsWriter.h"

#include "KSExcelPartFile.h"
#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSString.h"
#include "excel/KSExcelNamespaces.h"
#include "excel/KSExcelRelationships.h"

bool KSExcelWorkbookRelsWriter::writeToFolder(const KSString* workFolder,
                                              const KSArray* relationships,
                                              KSArray* sheetRelationshipIds, std::string* error)
{
    using namespace KSExcelNamespaces;
    if (sheetRelationshipIds) {
        // Emptied first, so the array ends up holding only this call's ids.
        sheetRelationshipIds->removeAllObjects();
    }
    KSExcelPartFile part(workFolder, "xl/_rels/workbook.xml.rels");
    KSXMLFileWriter* writer = part.writer();
    writer->writeStartElement(nullptr, "Relationships");
    writer->writeAttributeFormat("xmlns", "%s", kPackageRelationships);
    int32_t count = relationships ? relationships->count() : 0;
    for (int32_t i = 0; i < count; ++i) {
        auto* relationship = relationships->objectAtIndexAs<KSExcelRelationships>(i);
        // Ids are 1-based by position, so entry 0 gets rId1.
        auto id = KSRef<KSString>::adopt(KSString::newWithFormat("rId%d", i + 1));
        writer->writeStartElement(nullptr, "Relationship");
        writer->writeAttributeFormat("Id", "%s", id->cString());
        writer->writeAttribute(nullptr, "Type", relationship->type());
        writer->writeAttribute(nullptr, "Target", relationship->target());
        writer->writeEndElement();
        // For example, relationships of worksheet, worksheet and styles give rId1 and rId2 here;
        // rId3 is not collected.
        if (sheetRelationshipIds && relationship->type()->isEqualToCString(kWorksheetType)) {
            sheetRelationshipIds->addObject(id.get());
        }
    }
    writer->writeEndElement();
    return part.finish(error);
}
