/*
 * Writes docProps/core.xml, the package's core properties. The title, creator and last editor come
 * from KSExcelDocumentInfo, and the creation and change times come from the time passed in.
 * w3cDateTime formats that time in UTC, and the prefixes are registered on the writer before the
 * root element is started.
 */
#include "excel/KSExcelCorePropertiesWriter.h"

#include "KSExcelPartFile.h"
#include "excel/KSExcelDocumentInfo.h"
#include "excel/KSExcelNamespaces.h"

std::string KSExcelCorePropertiesWriter::w3cDateTime(time_t time)
{
    struct tm utc;
    char text[32] = "";
    // Spelled out instead of %X so no locale can change the form.
    if (gmtime_r(&time, &utc)) {
        strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    }
    return text;
}

bool KSExcelCorePropertiesWriter::writeToFolder(const KSString* workFolder,
                                                const KSExcelDocumentInfo& info, time_t now,
                                                std::string* error)
{
    using namespace KSExcelNamespaces;
    KSExcelPartFile part(workFolder, "docProps/core.xml");
    KSXMLFileWriter* writer = part.writer();
    writer->setPrefix("cp", kCoreProperties);
    writer->setPrefix("dc", kDublinCore);
    writer->setPrefix("dcterms", kDublinCoreTerms);
    writer->setPrefix("dcmitype", kDCMITypes);
    writer->setPrefix("xsi", kSchemaInstance);
    writer->writeStartElement(kCoreProperties, "coreProperties");

    // Empty fields are left out rather than written as empty elements.
    if (!info.title.empty()) {
        writer->writeStartElement(kDublinCore, "title");
        writer->writeCharacters(info.title.c_str());
        writer->writeEndElement();
    }
    // The creator is filled from the company, not from a person's name.
    if (!info.company.empty()) {
        writer->writeStartElement(kDublinCore, "creator");
        writer->writeCharacters(info.company.c_str());
        writer->writeEndElement();
    }
    if (!info.lastModifiedBy.empty()) {
        writer->writeStartElement(kCoreProperties, "lastModifiedBy");
        writer->writeCharacters(info.lastModifiedBy.c_str());
        writer->writeEndElement();
    }
    // Formatted once, so created and modified carry the identical instant.
    std::string time = w3cDateTime(now);
    for (const char* name : {"created", "modified"}) {
        writer->writeStartElement(kDublinCoreTerms, name);
        writer->writeAttribute(kSchemaInstance, "type", "dcterms:W3CDTF");
        writer->writeCharacters(time.c_str());
        writer->writeEndElement();
    }
    writer->writeEndElement();
    return part.finish(error);
}
