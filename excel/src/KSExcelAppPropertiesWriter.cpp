#include "excel/KSExcelAppPropertiesWriter.h"

#include "KSExcelPartFile.h"
#include "excel/KSExcelDocumentInfo.h"
#include "excel/KSExcelNamespaces.h"

namespace
{
// One element holding only text, on one line.
void writeTextElement(KSXMLFileWriter* writer, const char* name, const char* text)
{
    writer->writeStartElement(nullptr, name);
    writer->writeCharacters(text);
    writer->writeEndElement();
}
} // namespace

bool KSExcelAppPropertiesWriter::writeToFolder(const KSString* workFolder, int32_t sheetCount,
                                               const KSExcelDocumentInfo& info, std::string* error)
{
    KSExcelPartFile part(workFolder, "docProps/app.xml");
    KSXMLFileWriter* writer = part.writer();
    writer->setPrefix("vt", KSExcelNamespaces::kVariantTypes);
    writer->writeStartElement(nullptr, "Properties");
    writer->writeAttributeFormat("xmlns", "%s", KSExcelNamespaces::kExtendedProperties);

    writeTextElement(writer, "Application", "Microsoft Excel");
    writeTextElement(writer, "DocSecurity", "0");
    writeTextElement(writer, "ScaleCrop", "false");

    writer->writeStartElement(nullptr, "HeadingPairs");
    writer->writeStartElement(nullptr, "vt:vector");
    writer->writeAttributeFormat("size", "%s", "2");
    writer->writeAttributeFormat("baseType", "%s", "variant");
    writer->writeStartElement(nullptr, "vt:variant");
    writeTextElement(writer, "vt:lpstr", "worksheet");
    writer->writeEndElement();
    writer->writeStartElement(nullptr, "vt:variant");
    writer->writeStartElement(nullptr, "vt:i4");
    writer->writeCharactersFormat("%d", sheetCount);
    writer->writeEndElement();
    writer->writeEndElement();
    writer->writeEndElement();
    writer->writeEndElement();

    writer->writeStartElement(nullptr, "TitlesOfParts");
    writer->writeStartElement(nullptr, "vt:vector");
    writer->writeAttributeFormat("size", "%d", sheetCount);
    writer->writeAttributeFormat("baseType", "%s", "lpstr");
    for (int32_t sheet = 1; sheet <= sheetCount; ++sheet) {
        writer->writeStartElement(nullptr, "vt:lpstr");
        writer->writeCharactersFormat("Sheet%d", sheet);
        writer->writeEndElement();
    }
    writer->writeEndElement();
    writer->writeEndElement();

    writeTextElement(writer, "Manager", "Microsoft");
    std::string company = info.company + ", Powered by Kestrune PDF SDK";
    writeTextElement(writer, "Company", company.c_str());
    writeTextElement(writer, "LinksUpToDate", "false");
    writeTextElement(writer, "SharedDoc", "false");
    writeTextElement(writer, "HyperlinksChanged", "false");
    writeTextElement(writer, "AppVersion", "12.0000");
    writer->writeEndElement();
    return part.finish(error);
}
