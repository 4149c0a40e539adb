// Namespace and relationship-type URIs of the package parts (Office Open XML, transitional).
#pragma once

namespace KSExcelNamespaces
{
// Namespace of every relationships part, such as _rels/.rels and the workbook's own relationships.
constexpr const char* kPackageRelationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";
// Namespace of the package's [Content_Types].xml part.
constexpr const char* kContentTypes =
    "http://schemas.openxmlformats.org/package/2006/content-types";
// Namespace of the SpreadsheetML parts: workbook, worksheets, styles and shared strings.
constexpr const char* kSpreadsheetMain =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Namespace of the r:id attributes that refer to a part through its relationship id.
constexpr const char* kDocumentRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Namespace of docProps/app.xml, which uses the variant types below for its lists.
constexpr const char* kExtendedProperties =
    "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
constexpr const char* kVariantTypes =
    "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";
// Namespace of docProps/core.xml, which also declares the Dublin Core, terms, type and
// schema-instance namespaces below.
constexpr const char* kCoreProperties =
    "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
constexpr const char* kDublinCore = "http://purl.org/dc/elements/1.1/";
constexpr const char* kDublinCoreTerms = "http://purl.org/dc/terms/";
constexpr const char* kDCMITypes = "http://purl.org/dc/dcmitype/";
constexpr const char* kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";

// Relationship type by which _rels/.rels points to the workbook part.
constexpr const char* kOfficeDocumentType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr const char* kCorePropertiesType =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
constexpr const char* kExtendedPropertiesType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";
// Relationship types of the workbook's relationships, one per worksheet and then theme, styles and
// shared strings.
constexpr const char* kWorksheetType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr const char* kThemeType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme";
constexpr const char* kStylesType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
constexpr const char* kSharedStringsType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
} // namespace KSExcelNamespaces
