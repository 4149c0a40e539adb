/*
 * Writes docProps/app.xml, the package's extended properties, through a KSExcelPartFile: its XML
 * writer receives the elements in order, and its finish gives the result. Every start element is
 * paired with an end element. The sheet names come from the KSExcelDocumentInfo passed in, and the
 * version comes from TW_VERSION through appVersion.
 */
#include "excel/KSExcelAppPropertiesWriter.h"

#include <cstdio>
#include <string>

#include "KSExcelPartFile.h"
#include "excel/KSExcelDocumentInfo.h"
#include "excel/KSExcelNamespaces.h"

namespace
{
// The program's version "major.minor.patch" in the form the property takes, XX.YYYY:
// "0.1.0" gives "00.0100".
std::string appVersion(const char* version)
{
    int major = 0;
    int minor = 0;
    int patch = 0;
    // Parts missing from the text stay 0, so "2" reads as 2.0.0 and gives "02.0000".
    std::sscanf(version, "%d.%d.%d", &major, &minor, &patch);
    char text[32];
    // Each part is cut to two digits before packing, so "1.2.3" gives "01.0203" and a minor of 123
    // counts as 23.
    std::snprintf(text, sizeof text, "%02d.%04d", major % 100, (minor % 100) * 100 + patch % 100);
    return text;
}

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

    writeTextElement(writer, "Application", "Tablewright");
    writeTextElement(writer, "DocSecurity", "0");
    writeTextElement(writer, "ScaleCrop", "false");

    writer->writeStartElement(nullptr, "HeadingPairs");
    writer->writeStartElement(nullptr, "vt:vector");
    // The vector holds exactly two variants below: the heading's text and the number of sheets
    // under it.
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
    // The size must equal the number of lpstr elements the loop writes, which is one per sheet.
    writer->writeAttributeFormat("size", "%d", sheetCount);
    writer->writeAttributeFormat("baseType", "%s", "lpstr");
    for (int32_t sheet = 0; sheet < sheetCount; ++sheet) {
        writeTextElement(writer, "vt:lpstr", info.sheetName(size_t(sheet)).c_str());
    }
    writer->writeEndElement();
    writer->writeEndElement();

    // Company is left out entirely when empty rather than written blank.
    if (!info.company.empty()) {
        writeTextElement(writer, "Company", info.company.c_str());
    }
    writeTextElement(writer, "LinksUpToDate", "false");
    writeTextElement(writer, "SharedDoc", "false");
    writeTextElement(writer, "HyperlinksChanged", "false");
    writeTextElement(writer, "AppVersion", appVersion(TW_VERSION).c_str());
    // Closes Properties; the result of finish is this method's result.
    writer->writeEndElement();
    return part.finish(error);
}
