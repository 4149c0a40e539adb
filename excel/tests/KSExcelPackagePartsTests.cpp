/*
 * Checks the fixed parts of a workbook package: the package and workbook relationships, content
 * types, app and core properties, workbook.xml, and the theme. Each writer is called on a fresh
 * scratch folder, and the resulting file is either compared byte for byte or parsed with pugixml
 * and queried. Several tests chain writers, feeding one writer's output into the next (the sheet
 * ids from the relationships writer go into the workbook writer). The final test blocks folder
 * creation to show that a failed write returns false and names the part in its error text.
 */
#include <gtest/gtest.h>

#include "KSExcelOutputTestSupport.h"
#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSString.h"
#include "excel/KSExcelAppPropertiesWriter.h"
#include "excel/KSExcelContentTypesWriter.h"
#include "excel/KSExcelCorePropertiesWriter.h"
#include "excel/KSExcelDocumentInfo.h"
#include "excel/KSExcelNamespaces.h"
#include "excel/KSExcelPackageRelsWriter.h"
#include "excel/KSExcelRelationships.h"
#include "excel/KSExcelThemeWriter.h"
#include "excel/KSExcelWorkbookRelsWriter.h"
#include "excel/KSExcelWorkbookWriter.h"

using namespace testsupport;

namespace
{
// Each test gets its own scratch folder, removed with the fixture. `folder` is the same path as a
// KSString for the writers.
class PackageParts : public testing::Test
{
protected:
    ScratchFolder scratch;
    KSRef<KSString> folder = ksMake<KSString>(scratch.path().c_str(), -1);

    // Reads the part from the scratch folder and parses it. A parse failure is reported under the
    // part's name.
    bool parsePart(const char* name, pugi::xml_document& document)
    {
        return parseXML(readFile(scratch.file(name)), document, name);
    }
};

// The relationships of a three-sheet workbook, as the document builds them.
KSRef<KSArray> threeSheetRelationships()
{
    using namespace KSExcelNamespaces;
    // The order matters: the relationships writer numbers entries by position, so the three
    // worksheets become rId1–rId3 and the theme, styles and shared strings rId4–rId6.
    auto list = ksMake<KSArray>();
    for (const char* target :
         {"worksheets/sheet1.xml", "worksheets/sheet2.xml", "worksheets/sheet3.xml"}) {
        list->addObject(ksMake<KSExcelRelationships>(kWorksheetType, target).get());
    }
    list->addObject(ksMake<KSExcelRelationships>(kThemeType, "theme/theme1.xml").get());
    list->addObject(ksMake<KSExcelRelationships>(kStylesType, "styles.xml").get());
    list->addObject(ksMake<KSExcelRelationships>(kSharedStringsType, "sharedStrings.xml").get());
    return list;
}
} // namespace

TEST_F(PackageParts, packageRelationshipsAreWrittenExactly)
{
    ASSERT_TRUE(KSExcelPackageRelsWriter::writeToFolder(folder.get()));
    // Compared byte for byte, including the three leading bytes, the tab indentation and the lack
    // of a final newline.
    const std::string expected =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
        "<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
        "\t<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"xl/workbook.xml\"/>\n"
        "\t<Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
        "core-properties\" Target=\"docProps/core.xml\"/>\n"
        "\t<Relationship Id=\"rId3\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "extended-properties\" Target=\"docProps/app.xml\"/>\n"
        "</Relationships>";
    EXPECT_EQ(readFile(scratch.file("_rels/.rels")), expected);
}

TEST_F(PackageParts, threeSheetsAreListedEverywhere)
{
    // The sheet count alone decides how many worksheet overrides are written.
    ASSERT_TRUE(KSExcelContentTypesWriter::writeToFolder(folder.get(), 3));
    pugi::xml_document types;
    ASSERT_TRUE(parsePart("[Content_Types].xml", types));
    std::vector<std::string> overrides;
    for (pugi::xml_node node : types.child("Types").children("Override")) {
        overrides.push_back(node.attribute("PartName").value());
    }
    // Fixed parts come first, then one override per sheet in sheet order.
    EXPECT_EQ(overrides, (std::vector<std::string>{
                             "/xl/sharedStrings.xml", "/xl/styles.xml", "/xl/theme/theme1.xml",
                             "/xl/workbook.xml", "/docProps/core.xml", "/docProps/app.xml",
                             "/xl/worksheets/sheet1.xml", "/xl/worksheets/sheet2.xml",
                             "/xl/worksheets/sheet3.xml"}));
    EXPECT_STREQ(types.child("Types")
                     .find_child_by_attribute("Default", "Extension", "rels")
                     .attribute("ContentType")
                     .value(),
                 "application/vnd.openxmlformats-package.relationships+xml");

    KSExcelDocumentInfo info;
    info.company = "Tablewright";
    // The empty second name checks the fallback title.
    info.sheetNames = {"Page 4", "", "Page 9"};
    ASSERT_TRUE(KSExcelAppPropertiesWriter::writeToFolder(folder.get(), 3, info));
    pugi::xml_document app;
    ASSERT_TRUE(parsePart("docProps/app.xml", app));
    pugi::xml_node properties = app.child("Properties");
    EXPECT_STREQ(properties.attribute("xmlns:vt").value(),
                 "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes");
    EXPECT_STREQ(
        properties.child("HeadingPairs").child("vt:vector").last_child().child_value("vt:i4"), "3");
    std::vector<std::string> titles;
    for (pugi::xml_node title : properties.child("TitlesOfParts").child("vt:vector").children()) {
        titles.push_back(title.child_value());
    }
    // The sheets' names; one without a name is "Sheet N".
    EXPECT_EQ(titles, (std::vector<std::string>{"Page 4", "Sheet 2", "Page 9"}));
    EXPECT_STREQ(properties.child_value("Company"), "Tablewright");
    EXPECT_STREQ(properties.child_value("Application"), "Tablewright");
    // No manager was supplied, so the element must be absent rather than empty.
    EXPECT_FALSE(properties.child("Manager"));
    // The version in the property's XX.YYYY form.
    const std::string version = properties.child_value("AppVersion");
    // Only the shape is checked: 7 characters with '.' at index 2, so the test does not depend on
    // the actual version.
    EXPECT_EQ(version.size(), 7u) << version;
    EXPECT_EQ(version[2], '.') << version;

    KSRef<KSArray> relationships = threeSheetRelationships();
    auto sheetIds = ksMake<KSArray>();
    // The pre-filled entry shows that the writer replaces the array's contents rather than
    // appending: afterwards it holds exactly 3 ids, not 4.
    sheetIds->addCString("stale");
    ASSERT_TRUE(KSExcelWorkbookRelsWriter::writeToFolder(folder.get(), relationships.get(),
                                                         sheetIds.get()));
    pugi::xml_document rels;
    ASSERT_TRUE(parsePart("xl/_rels/workbook.xml.rels", rels));
    std::vector<std::string> ids;
    for (pugi::xml_node node : rels.child("Relationships").children("Relationship")) {
        ids.push_back(std::string(node.attribute("Id").value()) + " " +
                      node.attribute("Target").value());
    }
    EXPECT_EQ(ids,
              (std::vector<std::string>{"rId1 worksheets/sheet1.xml", "rId2 worksheets/sheet2.xml",
                                        "rId3 worksheets/sheet3.xml", "rId4 theme/theme1.xml",
                                        "rId5 styles.xml", "rId6 sharedStrings.xml"}));
    ASSERT_EQ(sheetIds->count(), 3);
    EXPECT_TRUE(sheetIds->objectAtIndexAs<KSString>(2)->isEqualToCString("rId3"));

    ASSERT_TRUE(
        KSExcelWorkbookWriter::writeToFolder(folder.get(), sheetIds.get(), nullptr, info.sheetNames));
    pugi::xml_document workbook;
    ASSERT_TRUE(parsePart("xl/workbook.xml", workbook));
    std::vector<std::string> sheets;
    for (pugi::xml_node sheet : workbook.child("workbook").child("sheets").children("sheet")) {
        sheets.push_back(std::string(sheet.attribute("name").value()) + "|" +
                         sheet.attribute("sheetId").value() + "|" +
                         sheet.attribute("r:id").value());
    }
    EXPECT_EQ(sheets,
              (std::vector<std::string>{"Page 4|1|rId1", "Sheet 2|2|rId2", "Page 9|3|rId3"}));
    EXPECT_STREQ(workbook.child("workbook").attribute("xmlns:r").value(),
                 "http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    EXPECT_STREQ(workbook.child("workbook").child("calcPr").attribute("calcId").value(), "125725");
}

TEST_F(PackageParts, corePropertiesFollowTheCompanyRecord)
{
    // 2024-05-01 08:30:00 UTC.
    const time_t when = 1714552200;
    KSExcelDocumentInfo info;
    info.company = "Tablewright";
    info.lastModifiedBy = "Tablewright";
    info.title = "statement.pdf";
    // A fixed timestamp makes the created and modified values predictable; both must equal it.
    ASSERT_TRUE(KSExcelCorePropertiesWriter::writeToFolder(folder.get(), info, when));
    pugi::xml_document core;
    ASSERT_TRUE(parsePart("docProps/core.xml", core));
    pugi::xml_node root = core.child("cp:coreProperties");
    ASSERT_TRUE(root);
    EXPECT_STREQ(root.child_value("dc:title"), "statement.pdf");
    EXPECT_STREQ(root.child_value("dc:creator"), "Tablewright");
    EXPECT_STREQ(root.child_value("cp:lastModifiedBy"), "Tablewright");
    EXPECT_STREQ(root.child_value("dcterms:created"), "2024-05-01T08:30:00Z");
    EXPECT_STREQ(root.child_value("dcterms:modified"), "2024-05-01T08:30:00Z");
    EXPECT_STREQ(root.child("dcterms:created").attribute("xsi:type").value(), "dcterms:W3CDTF");
    // The five prefixes are declared on the root, in this order.
    std::vector<std::string> declared;
    // pugixml keeps attributes in document order, so this compares the order of the declarations
    // as well as their names.
    for (pugi::xml_attribute attribute : root.attributes()) {
        declared.push_back(attribute.name());
    }
    EXPECT_EQ(declared, (std::vector<std::string>{"xmlns:cp", "xmlns:dc", "xmlns:dcterms",
                                                  "xmlns:dcmitype", "xmlns:xsi"}));

    // Empty texts: no title, creator, last modifier or company.
    KSExcelDocumentInfo empty;
    // A default-constructed info has empty texts, and each empty text must leave its element out.
    ASSERT_TRUE(KSExcelCorePropertiesWriter::writeToFolder(folder.get(), empty, when));
    // load_buffer resets the document, so reusing `core` does not mix in the previous parse.
    ASSERT_TRUE(parsePart("docProps/core.xml", core));
    EXPECT_FALSE(core.child("cp:coreProperties").child("dc:title"));
    EXPECT_FALSE(core.child("cp:coreProperties").child("dc:creator"));
    EXPECT_FALSE(core.child("cp:coreProperties").child("cp:lastModifiedBy"));
    ASSERT_TRUE(KSExcelAppPropertiesWriter::writeToFolder(folder.get(), 1, empty));
    pugi::xml_document app;
    ASSERT_TRUE(parsePart("docProps/app.xml", app));
    EXPECT_FALSE(app.child("Properties").child("Company"));
}

TEST_F(PackageParts, themeIsCopiedOrTakenFromTheProgram)
{
    // The compiled-in theme bytes serve as the reference both for checking the XML's structure and
    // for comparing the written files.
    const std::string builtIn(reinterpret_cast<const char*>(KSExcelThemeWriter::builtInTheme()),
                              KSExcelThemeWriter::builtInThemeSize());
    pugi::xml_document theme;
    ASSERT_TRUE(parseXML(builtIn, theme, "compiled-in theme"));
    pugi::xml_node elements = theme.child("a:theme").child("a:themeElements");
    EXPECT_TRUE(elements.child("a:clrScheme").child("a:accent6"));
    EXPECT_TRUE(elements.child("a:fontScheme").child("a:minorFont").child("a:latin"));
    pugi::xml_node format = elements.child("a:fmtScheme");
    for (const char* list :
         {"a:fillStyleLst", "a:lnStyleLst", "a:effectStyleLst", "a:bgFillStyleLst"}) {
        // Each style list of a format scheme holds at least three entries.
        auto children = format.child(list).children();
        // The distance between the child iterators counts the entries of each style list.
        EXPECT_GE(std::distance(children.begin(), children.end()), 3) << list;
    }

    // A missing resource folder still gives the theme.
    std::string error;
    // A resource path that does not exist makes the writer fall back to the built-in bytes instead
    // of failing.
    ASSERT_TRUE(KSExcelThemeWriter::writeToFolder(
        folder.get(), scratch.file("no/Resources.bundle/theme1.xml").c_str(), &error))
        << error;
    EXPECT_EQ(readFile(scratch.file("xl/theme/theme1.xml")), builtIn);

    // The installed resource is copied unchanged.
    writeFile(scratch.file("custom.xml"), "<a:theme xmlns:a=\"x\"/>\r\n");
    // The content is copied unchanged, including the CRLF ending, with no reformatting.
    ASSERT_TRUE(
        KSExcelThemeWriter::writeToFolder(folder.get(), scratch.file("custom.xml").c_str()));
    EXPECT_EQ(readFile(scratch.file("xl/theme/theme1.xml")), "<a:theme xmlns:a=\"x\"/>\r\n");

    // The resource next to this program is the one compiled in.
    KSAutoReleasePoolScope pool;
    // The installed resource file must hold exactly the compiled-in bytes.
    KSString* resource = KSExcelThemeWriter::resourcePath();
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(readFile(resource->stdString()), builtIn);
}

TEST_F(PackageParts, partsThatCannotBeWrittenReportTheirFile)
{
    // A file where the folder should be.
    writeFile(scratch.file("docProps"), "in the way");
    KSExcelDocumentInfo info;
    std::string error;
    EXPECT_FALSE(KSExcelAppPropertiesWriter::writeToFolder(folder.get(), 1, info, &error));
    EXPECT_NE(error.find("docProps/app.xml"), std::string::npos) << error;
    writeFile(scratch.file("xl"), "in the way");
    error.clear();
    // With a plain file called xl in the way, the theme write fails even with no resource path
    // given, and its error names the theme part.
    EXPECT_FALSE(KSExcelThemeWriter::writeToFolder(folder.get(), nullptr, &error));
    EXPECT_NE(error.find("xl/theme/theme1.xml"), std::string::npos) << error;
}
