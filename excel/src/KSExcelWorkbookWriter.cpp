/*
 * Writes xl/workbook.xml. It contains a fixed file version, workbook properties, one window view
 * and calculation settings, and one sheet element per id in sheetRelationshipIds. Each sheet's
 * r:id is taken from sheetRelationshipIds in order, in the form KSExcelWorkbookRelsWriter fills
 * it. So the ith sheet element points at the ith worksheet relationship, and its name comes from
 * the ith position of sheetNames through KSExcelDocumentInfo::sheetNameIn.
 */
#include "excel/KSExcelWorkbookWriter.h"

#include "KSExcelPartFile.h"
#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSString.h"
#include "excel/KSExcelDocumentInfo.h"
#include "excel/KSExcelNamespaces.h"

bool KSExcelWorkbookWriter::writeToFolder(const KSString* workFolder,
                                          const KSArray* sheetRelationshipIds, std::string* error,
                                          const std::vector<std::string>& sheetNames)
{
    using namespace KSExcelNamespaces;
    KSExcelPartFile part(workFolder, "xl/workbook.xml");
    KSXMLFileWriter* writer = part.writer();
    // The r prefix is bound to the document relationships namespace, so the sheet's id attribute
    // is written as r:id.
    writer->setPrefix("r", kDocumentRelationships);
    writer->writeStartElement(nullptr, "workbook");
    writer->writeAttribute(nullptr, "xmlns", kSpreadsheetMain);

    writer->writeStartElement(nullptr, "fileVersion");
    writer->writeAttributeFormat("appName", "%s", "xl");
    writer->writeAttributeFormat("lastEdited", "%s", "4");
    writer->writeAttributeFormat("lowestEdited", "%s", "4");
    writer->writeAttributeFormat("rupBuild", "%s", "4506");
    writer->writeFullEndElement(nullptr, "fileVersion");

    writer->writeStartElement(nullptr, "workbookPr");
    writer->writeAttributeFormat("defaultThemeVersion", "%s", "124226");
    writer->writeFullEndElement(nullptr, "workbookPr");

    // bookViews holds a single workbookView whose activeTab 0 is the first sheet.
    writer->writeStartElement(nullptr, "bookViews");
    writer->writeStartElement(nullptr, "workbookView");
    writer->writeAttributeFormat("xWindow", "%s", "240");
    writer->writeAttributeFormat("yWindow", "%s", "15");
    writer->writeAttributeFormat("windowWidth", "%s", "11670");
    writer->writeAttributeFormat("windowHeight", "%s", "9480");
    writer->writeAttributeFormat("activeTab", "%s", "0");
    writer->writeEndElement();
    writer->writeFullEndElement(nullptr, "bookViews");

    writer->writeStartElement(nullptr, "sheets");
    // The sheet count follows the ids, not sheetNames; a null array writes an empty sheets
    // element.
    int32_t count = sheetRelationshipIds ? sheetRelationshipIds->count() : 0;
    for (int32_t i = 0; i < count; ++i) {
        writer->writeStartElement(nullptr, "sheet");
        writer->writeAttribute(nullptr, "name",
                               KSExcelDocumentInfo::sheetNameIn(sheetNames, size_t(i)).c_str());
        // sheetId counts from 1 by position, so the third id gives sheetId 3.
        writer->writeAttributeFormat("sheetId", "%d", i + 1);
        writer->writeAttribute(kDocumentRelationships, "id",
                               sheetRelationshipIds->objectAtIndexAs<KSString>(i));
        writer->writeEndElement();
    }
    writer->writeFullEndElement(nullptr, "sheets");

    writer->writeStartElement(nullptr, "calcPr");
    writer->writeAttributeFormat("calcId", "%s", "125725");
    writer->writeEndElement();
    writer->writeFullEndElement(nullptr, "workbook");
    return part.finish(error);
}
