#include "pdfscan/XPDFFontBook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

namespace
{

// Wraps raw bytes in a new KSString so the C-string cases can feed the KSString lookups.
KSRef<KSString> text(const char* bytes)
{
    return KSRef<KSString>::adopt(new KSString(bytes, -1));
}

std::string standardName(const char* name)
{
    KSRef<KSString> wanted = name ? text(name) : nullptr;
    KSRef<KSString> found = FontBook_FindReplaceNameByFontName(wanted.get());
    return found ? found->stdString() : std::string("<none>");
}

// Same shape as standardName, but asks the substitute table for a family to use in place of the
// named font.
std::string substitute(const char* name)
{
    KSRef<KSString> wanted = name ? text(name) : nullptr;
    KSRef<KSString> found = FontBookReplace_FindReplaceNameByFontName(wanted.get());
    return found ? found->stdString() : std::string("<none>");
}

// Consecutive family names must be strictly ascending, which also rules out duplicates, and every
// face must carry all three names. The family names are gathered into a set so each expected
// family can be checked to appear exactly once.
TEST(FontBook, compiledInCatalogueHasTheFamiliesDocumentsUse)
{
    const auto& catalogue = XPDFFontBook::catalogue();
    ASSERT_GT(catalogue.size(), 300u);
    size_t faces = 0;
    std::set<std::string> names;
    for (size_t i = 0; i < catalogue.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(catalogue[i - 1].name, catalogue[i].name);
        }
        for (const auto& face : catalogue[i].faces) {
            EXPECT_FALSE(face.fullName.empty()) << catalogue[i].name;
            EXPECT_FALSE(face.wordName.empty()) << catalogue[i].name;
            EXPECT_FALSE(face.postScriptName.empty()) << catalogue[i].name;
            ++faces;
        }
        names.insert(catalogue[i].name);
    }
    EXPECT_GT(faces, 700u);
    for (const char* family :
         {"Arial", "Times New Roman", "Courier New", "Calibri", "Cambria", "Helvetica", "Times",
          "Courier", "Symbol", "SimSun", "MS Gothic", "Malgun Gothic", "Minion Pro", "Myriad Pro",
          "CMR10", "DejaVu Sans", "Liberation Sans", "Noto Sans"}) {
        EXPECT_EQ(names.count(family), 1u) << family;
    }
    EXPECT_EQ(XPDFFontBook::substitutes().size(), 8u);
}

struct StandardCase
{
    const char* name;
    const char* expected;
};

class FontBookStandardNameTest : public ::testing::TestWithParam<StandardCase>
{
};

// The lookup accepts a face's PostScript, full or word name and answers with that face's full
// name. The input is streamed into the failure message so the failing value is identifiable.
TEST_P(FontBookStandardNameTest, findsTheFullNameByAnyOfTheThreeNames)
{
    EXPECT_EQ(standardName(GetParam().name), GetParam().expected) << GetParam().name;
}

// Trace: "Arial-BoldMT" is a face's PostScript name, so the answer is that face's full name,
// "Arial Bold". "Arial BoldMT" differs by one character and, since matching is exact, finds
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Names, FontBookStandardNameTest,
    ::testing::Values(
        // PostScript names.
        StandardCase{"TimesNewRomanPSMT", "Times New Roman"},
        StandardCase{"Arial-BoldMT", "Arial Bold"},
        StandardCase{"Helvetica-BoldOblique", "Helvetica Bold Oblique"},
        StandardCase{"Times-Roman", "Times Roman"},
        // Full names.
        StandardCase{"Arial Bold", "Arial Bold"}, StandardCase{"Arial", "Arial"},
        // Word names ("Family,Style" as word processors write unembedded fonts).
        StandardCase{"TimesNewRoman,Bold", "Times New Roman Bold"},
        // A PostScript name whose "-" became a space matches nothing.
        StandardCase{"Arial BoldMT", "<none>"},
        // The standard "Courier" is found as itself.
        StandardCase{"Courier", "Courier"},
        // Case-sensitive, whole names only.
        StandardCase{"arial", "<none>"}, StandardCase{"Aria", "<none>"},
        // Too short, missing, or "null" in any case.
        StandardCase{"A", "<none>"}, StandardCase{nullptr, "<none>"},
        StandardCase{"NULLFont", "<none>"}));

class FontBookSubstituteTest : public ::testing::TestWithParam<StandardCase>
{
};

// Unlike the standard-name lookup, this one compares loosely. The name is reduced and compared
// against table entries by containment in either direction, so unrelated names can land on a
// family, as "-Bold" shows.
TEST_P(FontBookSubstituteTest, findsTheSubstituteFamily)
{
    EXPECT_EQ(substitute(GetParam().name), GetParam().expected) << GetParam().name;
}

// CMR10 is also a catalogue family (first test), yet the substitute table answers Century for it:
// each lookup consults only its own table.
INSTANTIATE_TEST_SUITE_P(
    Names, FontBookSubstituteTest,
    ::testing::Values(
        // Style words trimmed: "Frutiger-Roman" is looked for as "frutiger".
        StandardCase{"Frutiger-Roman", "Microsoft YaHei"}, StandardCase{"CMR10", "Century"},
        StandardCase{"CMR12", "Century"}, StandardCase{"CMBX12", "Bookman Old Style"},
        // Separators in table entries become spaces before comparing.
        StandardCase{"FZHTK--GBK1-0", "SimHei"},
        // Containment either way: "futura" holds in "futura medium".
        StandardCase{"Futura Medium", "Arial Narrow"}, StandardCase{"STSong", "SimSun"},
        StandardCase{"DFKai-SB", "KaiTi"}, StandardCase{"Arial", "<none>"},
        // An empty family part occurs in every entry: the first family answers.
        StandardCase{"-Bold", "Arial Narrow"},
        // "null" (case-sensitive here) and empty names are never looked up.
        StandardCase{"nullfont", "<none>"}, StandardCase{"", "<none>"},
        StandardCase{nullptr, "<none>"}));

// A truncated document, a null buffer of length 0 and a well-formed list whose root is an array
// all give an empty table. The sizes drop the terminating NUL, since a NUL byte ends the text
// (last reading case).
TEST(FontBook, unreadableTablesCountAsEmpty)
{
    const char garbage[] = "<plist><dict><key>x</key>";
    EXPECT_TRUE(XPDFFontBook::parseCatalogue(garbage, sizeof garbage - 1).empty());
    EXPECT_TRUE(XPDFFontBook::parseSubstitutes(garbage, sizeof garbage - 1).empty());
    EXPECT_TRUE(XPDFFontBook::parseCatalogue(nullptr, 0).empty());
    // Well-formed but of the wrong shape: an array at the root.
    const char array[] = "<plist version=\"1.0\"><array><string>Arial</string></array></plist>";
    EXPECT_TRUE(XPDFFontBook::parseCatalogue(array, sizeof array - 1).empty());

    KSRef<KSString> arial = text("ArialMT");
    // {} is an empty table; both lookups must answer null rather than assume a loaded catalogue.
    EXPECT_FALSE(XPDFFontBook::findStandardName({}, arial.get()));
    EXPECT_FALSE(XPDFFontBook::findSubstitute({}, arial.get()));
}

TEST(FontBook, walksFamiliesAndFacesInByteOrder)
{
    // Two faces answer "Shared": the first family by byte order ("A...") and, in it, the
    // face whose key sorts first.
    const char plist[] =
        "<plist version=\"1.0\"><dict>"
        "<key>Beta</key><dict><key>B-1</key><dict><key>Full name</key><string>Beta One</string>"
        "<key>Word name</key><string>Shared</string><key>PostScript name</key>"
        "<string>B-1</string></dict></dict>"
        "<key>Alpha</key><dict>"
        "<key>Z-face</key><dict><key>Full name</key><string>Alpha Z</string>"
        "<key>PostScript name</key><string>Shared</string></dict>"
        "<key>A-face</key><dict><key>Full name</key><string>Alpha A</string>"
        "<key>Word name</key><string>Shared</string></dict>"
        "</dict></dict></plist>";
    // Beta is written first but sorts second, and Z-face is written before A-face. A parser or
    // lookup that kept document order would answer "Beta One" or "Alpha Z". Faces missing a name,
    // such as Alpha Z without a word name, still load with that name empty.
    auto catalogue = XPDFFontBook::parseCatalogue(plist, sizeof plist - 1);
    ASSERT_EQ(catalogue.size(), 2u);
    KSRef<KSString> shared = text("Shared");
    KSRef<KSString> found = XPDFFontBook::findStandardName(catalogue, shared.get());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->stdString(), "Alpha A");
}

// The whole table as text, families and faces in order, for comparisons.
std::string dump(const std::vector<XPDFFontBook::Family>& catalogue)
{
    // Brackets hold a family name and braces hold one face as full|word|PostScript, so an absent
    // name shows as an empty field, as in "{2||}".
    std::string text;
    for (const auto& family : catalogue) {
        text += "[" + family.name + "]";
        for (const auto& face : family.faces) {
            text += "{" + face.fullName + "|" + face.wordName + "|" + face.postScriptName + "}";
        }
    }
    return text;
}

// Reads the source copy of the catalogue, taking the tree root from TW_SOURCE_DIR or else the
// current folder. Binary mode keeps bytes and line ends as stored. A missing file yields an empty
// string, which the size check below reports.
std::string readCatalogueFile()
{
    const char* source = std::getenv("TW_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/pdfscan/data/FontBook.plist",
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Three readings of one file must match face for face: the quick parser, the general property-list
// reader and the compiled-in table, so any drift between the compiled data and the source file
// shows up. The size floor makes sure the real file was found rather than an empty read.
TEST(FontBook, compiledInCatalogueIsReadAsThePropertyListReaderReadsIt)
{
    const std::string bytes = readCatalogueFile();
    ASSERT_GT(bytes.size(), 100000u) << "TW_SOURCE_DIR must name the source tree";
    const auto general = XPDFFontBook::parseCatalogueWithPlistReader(bytes.data(), bytes.size());
    ASSERT_GT(general.size(), 300u);
    EXPECT_EQ(dump(XPDFFontBook::parseCatalogue(bytes.data(), bytes.size())), dump(general));
    EXPECT_EQ(dump(XPDFFontBook::catalogue()), dump(general));
}

// One reading case: a label, the plist bytes, and the table expected in dump() form, which is
// empty when the list must be unreadable.
struct CatalogueCase
{
    const char* what;
    std::string plist;
    // The table expected, as dump() writes it.
    const char* expected;
};

// Builds one face entry under key whose full-name value is raw XML supplied by the caller, so a
// case can try a string, CDATA, an integer and so on. Word and PostScript names are fixed at W and
// P, hence the "|W|P" ending in most expectations.
std::string face(const char* key, const std::string& fullName)
{
    return "<key>" + std::string(key) + "</key><dict><key>Full name</key>" + fullName +
           "<key>Word name</key><string>W</string><key>PostScript name</key><string>P</string>"
           "</dict>";
}

// Wraps body in a root dictionary. The optional prolog goes before the plist element, for the
// declaration and encoding cases.
std::string plist(const std::string& body, const char* prolog = "")
{
    return std::string(prolog) + "<plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

class FontBookCatalogueReadingTest : public ::testing::TestWithParam<CatalogueCase>
{
};

// Plain lists are read directly, anything else by the property-list reader: either way the
// table is the one the property-list rules give.
TEST_P(FontBookCatalogueReadingTest, givesThePropertyListReadersTable)
{
    // Both readers run on every case and each must produce the expected table by itself, so a case
    // where only one reader is right still fails.
    const CatalogueCase& c = GetParam();
    const auto quick = XPDFFontBook::parseCatalogue(c.plist.data(), c.plist.size());
    const auto general =
        XPDFFontBook::parseCatalogueWithPlistReader(c.plist.data(), c.plist.size());
    EXPECT_EQ(dump(quick), c.expected) << c.what;
    EXPECT_EQ(dump(general), c.expected) << c.what;
}

// An XML declaration and DOCTYPE of the kind standard property-list files begin with, used to show
// the prolog leaves the table unchanged.
const char kDeclaration[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
    "1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// In the first case B is written before A and face y before x, yet dump gives [A][B] with x before
// y, and the empty <dict/> under A gives a family with no faces. In the Latin-1 case the declared
// encoding turns the single byte into its two-byte UTF-8 form. The last three cases fail as a
// whole: one error discards the entire table, not just the broken entry, and the NUL cuts the text
// before the closing tags.
INSTANTIATE_TEST_SUITE_P(
    Lists, FontBookCatalogueReadingTest,
    ::testing::Values(
        CatalogueCase{"plain, sorted by key",
                      plist("<key>B</key><dict>" + face("y", "<string>B y</string>") +
                                face("x", "<string>B x</string>") +
                                "</dict>\n\t<key>A</key><dict/>",
                            kDeclaration),
                      "[A][B]{B x|W|P}{B y|W|P}"},
        CatalogueCase{
            "character reference",
            plist("<key>A</key><dict>" + face("a", "<string>A &amp; B</string>") + "</dict>"),
            "[A]{A & B|W|P}"},
        CatalogueCase{
            "CDATA section",
            plist("<key>A</key><dict>" + face("a", "<string><![CDATA[x<y]]></string>") + "</dict>"),
            "[A]{x<y|W|P}"},
        CatalogueCase{"blank text is dropped",
                      plist("<key>A</key><dict>" + face("a", "<string> \t</string>") + "</dict>"),
                      "[A]{|W|P}"},
        CatalogueCase{"empty string element",
                      plist("<key>A</key><dict>" + face("a", "<string/>") + "</dict>"),
                      "[A]{|W|P}"},
        CatalogueCase{
            "line ends made line feeds",
            plist("<key>A</key><dict>" + face("a", "<string>a\r\nb</string>") + "</dict>"),
            "[A]{a\nb|W|P}"},
        CatalogueCase{"repeated family: the last wins",
                      plist("<key>A</key><dict>" + face("a", "<string>1</string>") +
                            "</dict><key>A</key><dict>" + face("a", "<string>2</string>") +
                            "</dict>"),
                      "[A]{2|W|P}"},
        CatalogueCase{"repeated name in a face: the last wins",
                      plist("<key>A</key><dict><key>a</key><dict><key>Full name</key>"
                            "<string>1</string><key>Full name</key><string>2</string></dict>"
                            "</dict>"),
                      "[A]{2||}"},
        CatalogueCase{"values that are not dictionaries are skipped",
                      plist("<key>S</key><string>s</string><key>A</key><dict><key>x</key>"
                            "<string>x</string>" +
                            face("a", "<string>a</string>") + "</dict>"),
                      "[A]{a|W|P}"},
        CatalogueCase{"other value types in a face",
                      plist("<key>A</key><dict><key>a</key><dict><key>Full name</key>"
                            "<integer>7</integer><key>Word name</key><string>w</string></dict>"
                            "</dict>"),
                      "[A]{|w|}"},
        CatalogueCase{
            "comments",
            plist("<!-- c --><key>A</key><dict>" + face("a", "<string>a</string>") + "</dict>"),
            "[A]{a|W|P}"},
        CatalogueCase{"Latin-1 declaration",
                      plist("<key>A</key><dict>" + face("a", "<string>\xE9</string>") + "</dict>",
                            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
                      "[A]{\xC3\xA9|W|P}"},
        CatalogueCase{"stray text in a dictionary makes the list unreadable",
                      plist("<key>A</key><dict/>stray"), ""},
        CatalogueCase{"a key without a value makes the list unreadable", plist("<key>A</key>"), ""},
        CatalogueCase{"a NUL byte ends the text",
                      plist("<key>A</key><dict/><key>B" + std::string(1, '\0') + "</key><dict/>"),
                      ""}));

} // namespace
