/*
 * Drives KSXMLFileWriter into files in a scratch folder and compares the bytes on disk with the
 * expected text, which the fixture's finish helper gives without the byte order mark and
 * declaration. A test starts a document, makes element, attribute, text and namespace calls, then
 * ends the document, which closes what is still open and reports whether every write succeeded.
 * The cases cover the newline-and-tab layout, namespace scope, escaping, length limits, number
 * formatting and locale, raw child bytes, copies and failure reporting. Some files are also parsed
 * back with pugixml to confirm the tree.
 */
#include "KSFoundation/KSXMLFileWriter.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <stdlib.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "KSFoundation/KSXMLBytes.h"
#include "testsupport/ScratchFolder.h"

namespace
{
// finish expects these bytes and the declaration at the very start of every finished file.
const std::string kBOM = "\xEF\xBB\xBF";
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";
const char kMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRelationships[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Attributes in this namespace get the xml prefix without any setPrefix call, as in the xml:space
// cases.
const char kXMLNamespace[] = "http://www.w3.org/XML/1998/namespace";

// Each test gets its own scratch folder, so files of the same name in different tests do not
// collide.
class KSXMLFileWriterTest : public testing::Test
{
protected:
    std::string path(const char* name) const { return folder_ + "/" + name; }

    // Binary mode keeps the bytes as written, so line breaks and multi-byte text compare exactly.
    static std::string readFile(const std::string& path)
    {
        std::ifstream input(path, std::ios::binary);
        std::stringstream bytes;
        bytes << input.rdbuf();
        return bytes.str();
    }

    // A new writer on `name` that has written the declaration.
    KSRef<KSXMLFileWriter> startDocument(const char* name)
    {
        auto writer = ksMake<KSXMLFileWriter>(path(name).c_str());
        writer->writeStartDocument();
        return writer;
    }

    // Ends the document and returns what follows the BOM and the declaration.
    std::string finish(KSXMLFileWriter* writer, const char* name)
    {
        // Ending the document must succeed before the file is read, since bytes may sit in the
        // writer's buffer until then.
        EXPECT_TRUE(writer->writeEndDocument());
        const std::string bytes = readFile(path(name));
        const std::string head = kBOM + kDeclaration;
        EXPECT_EQ(bytes.compare(0, head.size(), head), 0) << bytes;
        // A file shorter than the head is returned whole, so the failing comparison shows what was
        // actually written.
        return bytes.size() >= head.size() ? bytes.substr(head.size()) : bytes;
    }

    testsupport::ScratchFolder scratch_{"xmlwriter"};
    // scratch_ is declared first and so is built before folder_ reads its path; swapping the two
    // would read an unbuilt member.
    const std::string folder_ = scratch_.path();
};

TEST_F(KSXMLFileWriterTest, FileBeginsWithByteOrderMarkAndDeclaration)
{
    auto writer = startDocument("a.xml");
    writer->writeStartElement(nullptr, "root");
    ASSERT_TRUE(writer->writeEndDocument());
    // A newline follows the declaration, and an element with nothing written inside it closes
    // itself as <root/>.
    EXPECT_EQ(readFile(path("a.xml")), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" "
                                       "standalone=\"yes\" ?>\n<root/>");
    EXPECT_STREQ(writer->staticClassName(), "KSXMLFileWriter");
}

// Each start tag goes on a new line behind one tab per open ancestor; text stays on its element's
// line, and an end tag gets its own line only after child elements.
TEST_F(KSXMLFileWriterTest, LayoutIsOneElementPerIndentedLine)
{
    auto writer = startDocument("layout.xml");
    writer->writeStartElement(nullptr, "root");
    writer->writeAttribute(nullptr, "a", "1");
    writer->writeStartElement(nullptr, "empty");
    writer->writeEndElement();
    writer->writeStartElement(nullptr, "text");
    writer->writeCharacters("x & y");
    writer->writeEndElement();
    writer->writeStartElement(nullptr, "list");
    writer->writeStartElement(nullptr, "item");
    // The format form takes no namespace and prints its arguments like printf.
    writer->writeAttributeFormat("n", "%d", 2);
    writer->writeEndElement();
    writer->writeEndElement();
    // An explicit end tag never self-closes, and follows a still-open start tag directly.
    writer->writeStartElement(nullptr, "full");
    writer->writeFullEndElement(nullptr, "full");
    writer->writeStartElement(nullptr, "outer");
    writer->writeStartElement(nullptr, "inner");
    writer->writeEndElement();
    // After a child element the explicit end tag goes on its own line like any other.
    writer->writeFullEndElement(nullptr, "outer");
    writer->writeStartElement(nullptr, "number");
    writer->writeCharactersFormat("%d", 42);
    writer->writeFullEndElement(nullptr, "number");
    writer->writeEndElement();
    // Depth counts open elements; root's end brings it back to zero before the document is
    // finished.
    EXPECT_EQ(writer->depth(), 0);

    EXPECT_EQ(finish(writer.get(), "layout.xml"), "\n<root a=\"1\">"
                                                  "\n\t<empty/>"
                                                  "\n\t<text>x &amp; y</text>"
                                                  "\n\t<list>"
                                                  "\n\t\t<item n=\"2\"/>"
                                                  "\n\t</list>"
                                                  "\n\t<full></full>"
                                                  "\n\t<outer>"
                                                  "\n\t\t<inner/>"
                                                  "\n\t</outer>"
                                                  "\n\t<number>42</number>"
                                                  "\n</root>");
}

// Raw child bytes must match what the element calls would have written: the caller writes its own
// newline, indent and escaping into the space beginChildBytes hands out, then tells endChildBytes
// where it stopped.
TEST_F(KSXMLFileWriterTest, ChildBytesSitAmongElementsAsTheElementCallsWouldWriteThem)
{
    // The same two children written once through the element calls and once as bytes.
    auto writeChild = [](KSXMLFileWriter* writer, bool asBytes, const char* text) {
        if (!asBytes) {
            writer->writeStartElement(nullptr, "c");
            writer->writeCharacters(text);
            writer->writeEndElement();
            return;
        }
        // The argument is the most bytes the caller will write; a null return means no space was
        // given and nothing may be written.
        char* out = writer->beginChildBytes(64);
        ASSERT_NE(out, nullptr);
        // Inside row the depth is 2, which gives the two tabs in the expected "\n\t\t<c>".
        out = KSXMLBytes::putNewlineAndIndent(out, size_t(writer->depth()));
        out = KSXMLBytes::putLiteral(out, "<c>");
        // The escaping helper drops the control byte \x01 just as writeCharacters does.
        out = KSXMLBytes::putEscaped(out, text, std::strlen(text));
        out = KSXMLBytes::putLiteral(out, "</c>");
        // endChildBytes takes the end of what was written, so the writer counts out minus the
        // start as the bytes to keep.
        writer->endChildBytes(out);
    };
    std::string outputs[2];
    for (bool asBytes : {false, true}) {
        const char* name = asBytes ? "bytes.xml" : "calls.xml";
        auto writer = startDocument(name);
        writer->writeStartElement(nullptr, "root");
        writer->writeStartElement(nullptr, "row");
        // The row's start tag is still open when the first child comes.
        writer->writeAttribute(nullptr, "r", "1");
        // The expected text shows row's start tag closed with ">" before the child, so
        // beginChildBytes must close the pending tag itself.
        writeChild(writer.get(), asBytes, "a & <b>\x01");
        writer->writeStartElement(nullptr, "between");
        writer->writeEndElement();
        writeChild(writer.get(), asBytes, "c");
        writer->writeEndElement();
        outputs[asBytes] = finish(writer.get(), name);
    }
    EXPECT_EQ(outputs[0], "\n<root>"
                          "\n\t<row r=\"1\">"
                          "\n\t\t<c>a &amp; &lt;b&gt;</c>"
                          "\n\t\t<between/>"
                          "\n\t\t<c>c</c>"
                          "\n\t</row>"
                          "\n</root>");
    EXPECT_EQ(outputs[1], outputs[0]);

    // No room outside an element, beyond the buffer, or once the writer has failed: nothing
    // is written and the caller falls back to the element calls.
    auto writer = startDocument("none.xml");
    // With no element open there is no place for a child, so no space is handed out.
    EXPECT_EQ(writer->beginChildBytes(8), nullptr);
    writer->writeStartElement(nullptr, "root");
    // A 1 MiB request exceeds the buffer and is refused.
    EXPECT_EQ(writer->beginChildBytes(size_t(1) << 20), nullptr);
    // Refused requests write nothing: root, left empty, still closes itself.
    EXPECT_EQ(finish(writer.get(), "none.xml"), "\n<root/>");
    auto failed = ksMake<KSXMLFileWriter>(path("no-such-folder/a.xml").c_str());
    failed->writeStartElement(nullptr, "root");
    // A writer whose file never opened hands out no space either.
    EXPECT_EQ(failed->beginChildBytes(8), nullptr);
}

// d was closed by the caller and closes itself; c, b and a are closed by the end of the document,
// each end tag on its own line at its depth.
TEST_F(KSXMLFileWriterTest, EndDocumentClosesEveryOpenElementOnItsOwnLine)
{
    auto writer = startDocument("open.xml");
    writer->writeStartElement(nullptr, "a");
    writer->writeStartElement(nullptr, "b");
    writer->writeStartElement(nullptr, "c");
    writer->writeStartElement(nullptr, "d");
    writer->writeEndElement();
    EXPECT_EQ(finish(writer.get(), "open.xml"),
              "\n<a>\n\t<b>\n\t\t<c>\n\t\t\t<d/>\n\t\t</c>\n\t</b>\n</a>");
    EXPECT_EQ(writer->depth(), 0);
}

// Prefixes set before the first element are declared on it; the empty prefix binds the default
// namespace, so workbook and sheet carry no prefix while attributes and elements in the
// relationships namespace use r.
TEST_F(KSXMLFileWriterTest, NamespacesAreDeclaredOnlyWhereTheyComeIntoScope)
{
    auto writer = startDocument("ns.xml");
    writer->setPrefix("", kMain);
    writer->setPrefix("r", kRelationships);
    writer->writeStartElement(kMain, "workbook");
    writer->writeStartElement(kMain, "sheet");
    writer->writeAttribute(kRelationships, "id", "rId1");
    writer->writeEndElement();
    writer->writeStartElement(kRelationships, "rel");
    writer->writeEndElement();
    // A namespace set inside the document is declared on the next start tag and leaves
    // scope with that element: the next use declares it again.
    writer->setPrefix("p", "urn:p");
    writer->writeStartElement("urn:p", "first");
    writer->writeStartElement("urn:p", "child");
    writer->writeEndElement();
    writer->writeEndElement();
    writer->setPrefix("p", "urn:p");
    // second is in no namespace, yet the pending p declaration goes on it because it is the next
    // start tag.
    writer->writeStartElement(nullptr, "second");
    writer->writeStartElement("urn:p", "child");
    // Neither the element nor this attribute needs a new declaration: p is in scope from second,
    // and the xml prefix is built in.
    writer->writeAttribute(kXMLNamespace, "space", "preserve");
    writer->writeEndElement();
    writer->writeEndElement();

    const std::string declarations =
        std::string(" xmlns=\"") + kMain + "\" xmlns:r=\"" + kRelationships + "\"";
    EXPECT_EQ(finish(writer.get(), "ns.xml"), "\n<workbook" + declarations +
                                                  ">"
                                                  "\n\t<sheet r:id=\"rId1\"/>"
                                                  "\n\t<r:rel/>"
                                                  "\n\t<p:first xmlns:p=\"urn:p\">"
                                                  "\n\t\t<p:child/>"
                                                  "\n\t</p:first>"
                                                  "\n\t<second xmlns:p=\"urn:p\">"
                                                  "\n\t\t<p:child xml:space=\"preserve\"/>"
                                                  "\n\t</second>"
                                                  "\n</workbook>");
}

// Declarations waiting from setPrefix are written in the order they were set, before any
// attribute, so the explicit xmlns attribute comes after all three.
TEST_F(KSXMLFileWriterTest, PendingDeclarationsPrecedeAttributesInDeclarationOrder)
{
    // How the extended and core properties parts declare their prefixes.
    auto writer = startDocument("props.xml");
    const char* prefixes[] = {"cp", "dc", "dcterms"};
    const char* uris[] = {"urn:cp", "urn:dc", "urn:dcterms"};
    for (int i = 0; i < 3; ++i) {
        writer->setPrefix(prefixes[i], uris[i]);
    }
    writer->writeStartElement("urn:cp", "coreProperties");
    writer->writeAttribute(nullptr, "xmlns", "urn:default");
    writer->writeStartElement("urn:dcterms", "created");
    writer->writeCharacters("2024-05-01T08:30:00Z");
    writer->writeEndElement();
    EXPECT_EQ(finish(writer.get(), "props.xml"),
              "\n<cp:coreProperties xmlns:cp=\"urn:cp\" xmlns:dc=\"urn:dc\" "
              "xmlns:dcterms=\"urn:dcterms\" xmlns=\"urn:default\">"
              "\n\t<dcterms:created>2024-05-01T08:30:00Z</dcterms:created>"
              "\n</cp:coreProperties>");
}

// Only the latest binding of a pending prefix is written; pugixml then loading the file shows the
// start tag holds no duplicate attribute.
TEST_F(KSXMLFileWriterTest, RebindingAPendingPrefixDeclaresItOnce)
{
    auto writer = startDocument("rebind.xml");
    writer->setPrefix("a", "urn:old");
    writer->setPrefix("a", "urn:new");
    writer->writeStartElement("urn:new", "root");
    std::string body = finish(writer.get(), "rebind.xml");
    EXPECT_EQ(body, "\n<a:root xmlns:a=\"urn:new\"/>");
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(path("rebind.xml").c_str()));
}

// While inner is open, b is the nearest binding of the URI and is used; once inner ends, b leaves
// scope and after falls back to a, declared on root.
TEST_F(KSXMLFileWriterTest, InnerBindingOfAURIEndsWithItsElement)
{
    auto writer = startDocument("shadow.xml");
    writer->setPrefix("a", "urn:u");
    writer->writeStartElement("urn:u", "root");
    writer->setPrefix("b", "urn:u");
    writer->writeStartElement("urn:u", "inner");
    writer->writeEndElement();
    writer->writeStartElement("urn:u", "after");
    writer->writeEndElement();
    EXPECT_EQ(finish(writer.get(), "shadow.xml"), "\n<a:root xmlns:a=\"urn:u\">"
                                                  "\n\t<b:inner xmlns:b=\"urn:u\"/>"
                                                  "\n\t<a:after/>"
                                                  "\n</a:root>");
}

// name labels the generated test; written is the expected form of input both as an attribute value
// and as text.
struct EscapeCase
{
    const char* name;
    std::string input;
    std::string written;
};

class KSXMLFileWriterEscapeTest : public KSXMLFileWriterTest,
                                  public testing::WithParamInterface<EscapeCase>
{
};

// The same input goes into an attribute and into text, and both must come out escaped the same
// way, quotes included.
TEST_P(KSXMLFileWriterEscapeTest, TextAndAttributeValuesAreEscaped)
{
    const EscapeCase& sample = GetParam();
    auto writer = startDocument("escape.xml");
    writer->writeStartElement(nullptr, "root");
    writer->writeAttribute(nullptr, "v", sample.input.c_str());
    writer->writeCharacters(sample.input.data(), static_cast<int32_t>(sample.input.size()));
    writer->writeEndElement();
    EXPECT_EQ(finish(writer.get(), "escape.xml"),
              "\n<root v=\"" + sample.written + "\">" + sample.written + "</root>");
}

// Control bytes below 0x20 other than tab, newline and carriage return are dropped, as are 0xFE
// and 0xFF, while DEL and valid multi-byte sequences pass through.
INSTANTIATE_TEST_SUITE_P(
    Bytes, KSXMLFileWriterEscapeTest,
    testing::Values(EscapeCase{"Markup", "a<b&c\"d>e", "a&lt;b&amp;c&quot;d&gt;e"},
                    EscapeCase{"ApostropheKept", "it's", "it's"},
                    EscapeCase{"WhitespaceKept", "a\tb\nc\rd", "a\tb\nc\rd"},
                    EscapeCase{"ControlBytesDropped",
                               "a\x01"
                               "b\x08\x0B\x0C\x0E\x1F"
                               "c",
                               "abc"},
                    EscapeCase{"DeleteKept",
                               "a\x7F"
                               "b",
                               "a\x7F"
                               "b"},
                    EscapeCase{"FEAndFFDropped", "x\xFE\xFFy", "xy"},
                    EscapeCase{"MultiByteKept", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
                               "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
                    EscapeCase{"OnlyEntities", "&&", "&amp;&amp;"}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

// An explicit length decides how much is read: the NUL inside "abc\0def" is dropped, not taken as
// the end, and a length of 2 keeps "xy" of "xyz".
TEST_F(KSXMLFileWriterTest, TextLengthLimitsWhatIsWrittenAndNulIsDropped)
{
    auto writer = startDocument("length.xml");
    writer->writeStartElement(nullptr, "t");
    writer->writeCharacters("abc\0def", 7);
    // Consecutive text calls join with nothing between them.
    writer->writeCharacters("xyz", 2);
    writer->writeEndElement();
    EXPECT_EQ(finish(writer.get(), "length.xml"), "\n<t>abcdefxy</t>");
}

// An attribute counts only while a start tag is still open: before the first element and after
// text it is dropped without error.
TEST_F(KSXMLFileWriterTest, AttributesAreIgnoredOnceTheStartTagIsClosed)
{
    auto writer = startDocument("late.xml");
    writer->writeAttribute(nullptr, "before", "x");
    writer->writeStartElement(nullptr, "a");
    writer->writeCharacters("t");
    writer->writeAttribute(nullptr, "late", "x");
    writer->writeAttributeFormat("late", "%d", 1);
    writer->writeEndElement();
    writer->writeStartElement(nullptr, "b");
    // A null value is written as an empty one rather than skipping the attribute.
    writer->writeAttribute(nullptr, "null", static_cast<const char*>(nullptr));
    writer->writeAttributeFormat("skipped", "%s", "");
    const char* emptyFormat = "";
    writer->writeAttributeFormat("skipped", emptyFormat);
    writer->writeEndElement();
    // The two calls named skipped leave a single skipped attribute with an empty value.
    EXPECT_EQ(finish(writer.get(), "late.xml"), "\n<a>t</a>\n<b null=\"\" skipped=\"\"/>");
}

// A formatted value over the limit is cut back to a whole UTF-8 character, never leaving part of
// one.
TEST_F(KSXMLFileWriterTest, FormattedValuesAreCutAtACharacterBoundary)
{
    const std::string eAcute = "\xC3\xA9";
    struct Case
    {
        bool attribute;
        size_t letters;
        std::string kept;
    };
    // Attributes keep at most 10,238 bytes of the result, text at most 1,022.
    const Case cases[] = {
        {true, 10236, std::string(10236, 'a') + eAcute},
        {true, 10237, std::string(10237, 'a')},
        {true, 10240, std::string(10238, 'a')},
        {false, 1020, std::string(1020, 'a') + eAcute},
        {false, 1021, std::string(1021, 'a')},
    };
    for (const Case& sample : cases) {
        const std::string value = std::string(sample.letters, 'a') + eAcute;
        auto writer = startDocument("cut.xml");
        writer->writeStartElement(nullptr, "t");
        if (sample.attribute) {
            writer->writeAttributeFormat("v", "%s", value.c_str());
            EXPECT_EQ(finish(writer.get(), "cut.xml"), "\n<t v=\"" + sample.kept + "\"/>")
                << sample.letters;
        } else {
            writer->writeCharactersFormat("%s", value.c_str());
            writer->writeEndElement();
            EXPECT_EQ(finish(writer.get(), "cut.xml"), "\n<t>" + sample.kept + "</t>")
                << sample.letters;
        }
    }
}

// Numbers must be written with a point however the process locale writes them, since the files are
// read regardless of the machine's locale.
TEST_F(KSXMLFileWriterTest, FormattedNumbersUseTheCLocaleWhateverTheProcessLocale)
{
    // A German locale, built here because the machine may have none installed.
    const std::string locales = folder_ + "/locales";
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + locales + "/de_DE.UTF-8' >/dev/null 2>&1";
    std::filesystem::create_directories(locales);
    const char* oldPath = getenv("LOCPATH");
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("LOCPATH", locales.c_str(), 1);
    // setlocale's returned name is copied at once, because a later setlocale call may overwrite
    // the buffer it points to.
    const std::string savedLocale = setlocale(LC_NUMERIC, nullptr);
    if (std::system(command.c_str()) != 0 || !setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        // LOCPATH is put back before skipping so the other tests run with the environment they
        // started with.
        oldPath ? setenv("LOCPATH", savedPath.c_str(), 1) : unsetenv("LOCPATH");
        GTEST_SKIP() << "no German locale could be made";
    }
    char check[16];
    std::snprintf(check, sizeof(check), "%0.2f", 1.5);
    // A comma here proves the German locale really governs printf, so a point from the writer
    // shows it does not depend on it.
    EXPECT_STREQ(check, "1,50") << "the locale did not take effect";

    auto writer = startDocument("numbers.xml");
    writer->writeStartElement(nullptr, "row");
    writer->writeAttributeFormat("ht", "%0.2f", 16.2);
    writer->writeCharactersFormat("%0.1f", 1234.5);
    writer->writeEndElement();
    const std::string body = finish(writer.get(), "numbers.xml");

    // The locale and LOCPATH are restored before the comparison, which was captured into body
    // beforehand.
    setlocale(LC_NUMERIC, savedLocale.c_str());
    oldPath ? setenv("LOCPATH", savedPath.c_str(), 1) : unsetenv("LOCPATH");
    EXPECT_EQ(body, "\n<row ht=\"16.20\">1234.5</row>");
}

TEST_F(KSXMLFileWriterTest, UnopenableFileWritesNothingAndReportsFailure)
{
    const std::string missing = path("no-such-folder/a.xml");
    auto writer = ksMake<KSXMLFileWriter>(missing.c_str());
    // Failure is known right after construction; every later call is accepted and writes nothing.
    EXPECT_FALSE(writer->isOK());
    writer->setPrefix("p", "urn:p");
    writer->writeStartDocument();
    writer->writeStartElement("urn:p", "a");
    writer->writeAttribute(nullptr, "x", "1");
    writer->writeCharactersFormat("%d", 1);
    writer->writeEndElement();
    EXPECT_FALSE(writer->writeEndDocument());
    // No file appears at the missing path, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(missing));

    // A null KSString path gives a writer in the same failed state.
    auto noPath = ksMake<KSXMLFileWriter>(static_cast<const KSString*>(nullptr));
    EXPECT_FALSE(noPath->isOK());
    EXPECT_FALSE(noPath->writeEndDocument());
}

// A writer that lost bytes must say so both from writeEndDocument and from isOK afterwards.
TEST_F(KSXMLFileWriterTest, FailedWriteIsReported)
{
    // Every write to /dev/full fails with "no space left"; buffered bytes fail at the close.
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    // A short text stays in the C library's buffer until the close; a long one does not.
    for (size_t length : {size_t(10), size_t(100000)}) {
        auto writer = ksMake<KSXMLFileWriter>("/dev/full");
        writer->writeStartDocument();
        writer->writeStartElement(nullptr, "root");
        writer->writeCharacters(std::string(length, 'x').c_str());
        EXPECT_FALSE(writer->writeEndDocument()) << length;
        EXPECT_FALSE(writer->isOK()) << length;
    }
}

TEST_F(KSXMLFileWriterTest, KSStringFormsWriteTheStringsBytes)
{
    KSAutoReleasePoolScope pool;
    auto file = KSRef<KSString>::adopt(new KSString(path("s.xml").c_str(), -1));
    auto writer = ksMake<KSXMLFileWriter>(file.get());
    // path() returns a string equal to the one the writer was made with.
    EXPECT_TRUE(writer->path()->isEqualToString(file.get()));
    writer->writeStartDocument();
    writer->writeStartElement(nullptr, "t");
    writer->writeAttribute(nullptr, "v", KSString::stringWithBytes("a<b", -1));
    writer->writeCharacters(KSString::stringWithBytes("x\"y", -1));
    writer->writeEndElement();
    // KSString values are escaped like C strings: < in the attribute, the quote in the text.
    EXPECT_EQ(finish(writer.get(), "s.xml"), "\n<t v=\"a&lt;b\">x&quot;y</t>");
}

// A copy writes through the same stream and starts from the original's state: depth 1 and the p
// binding declared on root.
TEST_F(KSXMLFileWriterTest, CopySharesTheStreamAndContinuesTheDocument)
{
    auto writer = startDocument("copy.xml");
    writer->setPrefix("p", "urn:p");
    writer->writeStartElement(nullptr, "root");
    auto copy = KSRef<KSXMLFileWriter>::adopt(static_cast<KSXMLFileWriter*>(writer->copy()));
    EXPECT_EQ(copy->depth(), 1);
    copy->writeStartElement("urn:p", "child");
    // Ending the document through the copy closes root and reports success, yet the file may not
    // be complete until the original is released.
    EXPECT_TRUE(copy->writeEndDocument());
    // The original still holds the stream; it closes it when released.
    writer.reset();
    EXPECT_EQ(readFile(path("copy.xml")),
              kBOM + kDeclaration + "\n<root xmlns:p=\"urn:p\">\n\t<p:child/>\n</root>");
}

TEST_F(KSXMLFileWriterTest, ReadsBackAsTheIntendedTree)
{
    // A shared-strings part with rich text, deep nesting and awkward text.
    const std::string awkward = "Tom & \"Jerry\" <tab>\there \xE2\x82\xAC 5";
    auto writer = startDocument("sst.xml");
    writer->writeStartElement(nullptr, "sst");
    // An xmlns written as a plain attribute is kept as such, which the read-back checks.
    writer->writeAttribute(nullptr, "xmlns", kMain);
    for (int i = 0; i < 3; ++i) {
        writer->writeStartElement(nullptr, "si");
        writer->writeStartElement(nullptr, "r");
        writer->writeStartElement(nullptr, "rPr");
        writer->writeStartElement(nullptr, "sz");
        writer->writeAttributeFormat("val", "%d", 10 + i);
        writer->writeEndElement();
        writer->writeEndElement();
        writer->writeStartElement(nullptr, "t");
        writer->writeAttribute(kXMLNamespace, "space", "preserve");
        writer->writeCharacters(awkward.c_str());
        writer->writeEndElement();
        writer->writeEndElement();
        writer->writeEndElement();
    }
    // Deeper than one chunk of indentation.
    const int levels = 40;
    // Forty start tags are left open here; writeEndDocument closes them all.
    for (int i = 0; i < levels; ++i) {
        writer->writeStartElement(nullptr, "n");
        writer->writeAttributeFormat("level", "%d", i);
    }
    ASSERT_TRUE(writer->writeEndDocument());

    pugi::xml_document document;
    // Whitespace-only text would be the layout's line breaks: not part of the tree.
    ASSERT_TRUE(document.load_file(path("sst.xml").c_str(), pugi::parse_default));
    pugi::xml_node sst = document.child("sst");
    EXPECT_STREQ(sst.attribute("xmlns").value(), kMain);
    int count = 0;
    for (pugi::xml_node si : sst.children("si")) {
        pugi::xml_node run = si.child("r");
        EXPECT_EQ(run.child("rPr").child("sz").attribute("val").as_int(), 10 + count);
        EXPECT_STREQ(run.child("t").attribute("xml:space").value(), "preserve");
        EXPECT_EQ(std::string(run.child("t").text().get()), awkward);
        ++count;
    }
    EXPECT_EQ(count, 3);
    pugi::xml_node node = sst.child("n");
    for (int i = 0; i < levels; ++i) {
        // The chain of n elements must run unbroken 40 levels down, each level in order.
        ASSERT_TRUE(node) << i;
        EXPECT_EQ(node.attribute("level").as_int(), i);
        node = node.child("n");
    }

    // Each nested start tag sits on its own line behind one tab per level.
    const std::string bytes = readFile(path("sst.xml"));
    for (int i = 0; i < levels; ++i) {
        // An n at level i sits under sst, so it is i + 1 levels deep and gets i + 1 tabs.
        const std::string line = "\n" + std::string(static_cast<size_t>(i + 1), '\t') +
                                 "<n level=\"" + std::to_string(i) + "\"";
        EXPECT_NE(bytes.find(line), std::string::npos) << i;
    }
}

TEST_F(KSXMLFileWriterTest, NumberAttributesAreWrittenAsPrintfWritesThem)
{
    struct Case
    {
        double value;
        int32_t decimals;
        const char* expected;
    };
    // Rounding is to the nearest on the binary value, an exact tie to the even digit: 0.125
    // and 2.5 are exact ties, 0.3 x 1.2 lies just below 0.36 and 1.005 just below 1.005.
    const Case cases[] = {
        {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},
        {2.5, 0, "2"},
        {3.5, 0, "4"},
        {-0.4, 0, "-0"},
        {-0.0, 2, "-0.00"},
        {1.005, 2, "1.00"},
        {16.5 * 1.2, 2, "19.80"},
        {0.3 * 1.2, 2, "0.36"},
        {60.0 / 5.5 + 1.0, 2, "11.91"},
        {1e20, 1, "100000000000000000000.0"},
        {12.0, 6, "12.000000"},
        {-7.25, 1, "-7.2"},
        {0.1, 17, "0.10000000000000001"},
    };
    auto writer = startDocument("numbers.xml");
    writer->writeStartElement(nullptr, "n");
    std::string expected = "\n<n";
    for (const Case& sample : cases) {
        writer->writeAttributeDouble("v", sample.value, sample.decimals);
        expected += std::string(" v=\"") + sample.expected + "\"";
    }
    // 9007199254740993 is 2^53 + 1, which no double holds, so its exact text shows integers are
    // not written through a double.
    const int64_t integers[] = {0, 7, -1, 2147483647, -2147483648LL, 9007199254740993LL};
    const char* const integerTexts[] = {"0",          "7",           "-1",
                                        "2147483647", "-2147483648", "9007199254740993"};
    for (size_t i = 0; i < sizeof integers / sizeof integers[0]; ++i) {
        writer->writeAttributeInt("i", integers[i]);
        expected += std::string(" i=\"") + integerTexts[i] + "\"";
    }
    writer->writeEndElement();
    // Once the start tag is closed they are ignored like every attribute.
    writer->writeAttributeInt("late", 1);
    writer->writeAttributeDouble("late", 1.0, 1);
    EXPECT_EQ(finish(writer.get(), "numbers.xml"), expected + "/>");

    // Across many values, every precision and the spellings printf keeps for itself, the
    // bytes are those of writeAttributeFormat.
    auto fast = startDocument("fast.xml");
    auto slow = startDocument("slow.xml");
    fast->writeStartElement(nullptr, "n");
    slow->writeStartElement(nullptr, "n");
    // A xorshift generator with shifts 13, 7 and 17 gives the same values on every run, so any
    // mismatch can be repeated.
    uint64_t state = 88172645463325252ULL;
    std::vector<double> values = {
        std::nan(""), -std::nan(""), HUGE_VAL, -HUGE_VAL, 1.7976931348623157e308,
        5e-324,       0.5,           1.5,      -2.5,      1e15 + 0.5};
    for (int i = 0; i < 20000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // Mostly sizes and widths of a page, some halves and quarters, some anything.
        const double scale = (state % 3 == 0) ? 1.0 : (state % 3 == 1) ? 0.25 : 1e-3;
        values.push_back((static_cast<double>(state % 2000000) - 1000000.0) * scale / 7.0);
    }
    for (size_t i = 0; i < values.size(); ++i) {
        const int32_t decimals =
            static_cast<int32_t>(i % 5) == 4 ? 17 : static_cast<int32_t>(i % 4);
        fast->writeAttributeDouble("v", values[i], decimals);
        char format[16];
        std::snprintf(format, sizeof format, "%%0.%df", decimals);
        slow->writeAttributeFormat("v", format, values[i]);
        // Multiplying by 2654435761 and wrapping to 32 bits spreads the integers over the whole
        // signed range, negatives included.
        const int32_t integer = static_cast<int32_t>(static_cast<uint32_t>(i * 2654435761u));
        fast->writeAttributeInt("i", integer);
        slow->writeAttributeFormat("i", "%d", integer);
    }
    // A negative decimal count matches plain %f, six decimals.
    fast->writeAttributeDouble("v", 2.5, -1);
    slow->writeAttributeFormat("v", "%f", 2.5);
    // Forty decimals, beyond the 17 used above, must still match printf.
    fast->writeAttributeDouble("v", 1.0 / 3.0, 40);
    slow->writeAttributeFormat("v", "%0.40f", 1.0 / 3.0);
    EXPECT_EQ(finish(fast.get(), "fast.xml"), finish(slow.get(), "slow.xml"));
}

// Lengths of 1 to 97 bytes in 5,000 elements and one text of at least 200,000 bytes make writes
// fall at every point of the buffer, including inside escapes.
TEST_F(KSXMLFileWriterTest, LongTextsAndManyElementsPassTheBufferIntact)
{
    // More than the writer collects before handing bytes to the file, in one text and in
    // many small pieces, so pieces straddle every kind of hand-over.
    std::string text;
    std::string escaped;
    for (int i = 0; text.size() < 200000; ++i) {
        text += "cell " + std::to_string(i) + " & <more>\x01 ";
        escaped += "cell " + std::to_string(i) + " &amp; &lt;more&gt; ";
    }
    auto writer = startDocument("long.xml");
    writer->writeStartElement(nullptr, "root");
    std::string expected = "\n<root>";
    for (int i = 0; i < 5000; ++i) {
        writer->writeStartElement(nullptr, "c");
        writer->writeAttributeInt("r", i);
        // Taking (i % 97) + 1 bytes can end the text on the & or < of an escape, or just before
        // the dropped \x01.
        writer->writeCharacters(text.c_str(), (i % 97) + 1);
        writer->writeEndElement();
        expected += "\n\t<c r=\"" + std::to_string(i) + "\">";
        for (const char byte : text.substr(0, static_cast<size_t>(i % 97) + 1)) {
            expected += byte == '&'      ? std::string("&amp;")
                        : byte == '<'    ? std::string("&lt;")
                        : byte == '>'    ? std::string("&gt;")
                        : byte == '\x01' ? std::string()
                                         : std::string(1, byte);
        }
        expected += "</c>";
        // The long text comes midway, once the buffer already holds earlier small writes.
        if (i == 2500) {
            writer->writeStartElement(nullptr, "t");
            writer->writeCharacters(text.c_str());
            writer->writeEndElement();
            expected += "\n\t<t>" + escaped + "</t>";
        }
    }
    writer->writeEndElement();
    expected += "\n</root>";
    EXPECT_EQ(finish(writer.get(), "long.xml"), expected);
}

#ifndef NDEBUG
// Built only without NDEBUG, the build in which an element in a namespace never given to setPrefix
// is expected to stop the process with this message.
TEST_F(KSXMLFileWriterTest, UnknownNamespaceIsAProgrammingError)
{
    const std::string file = path("unknown.xml");
    EXPECT_DEATH(
        {
            auto writer = ksMake<KSXMLFileWriter>(file.c_str());
            writer->writeStartElement("urn:never-set", "a");
        },
        "Unknown namespace URI");
}
#endif

} // namespace

// 20,000 rows are more than the buffer holds, so writes reach /dev/full before the end, and the
// cause is kept as the errno value ENOSPC.
TEST(KSXMLFileWriterFailure, AFullDiskIsReportedWithItsReason)
{
    // /dev/full takes nothing: every write fails with "No space left on device".
    auto writer = ksMake<KSXMLFileWriter>("/dev/full");
    writer->writeStartDocument();
    writer->writeStartElement(nullptr, "sheet");
    for (int i = 0; i < 20000; ++i) {
        writer->writeStartElement(nullptr, "row");
        writer->writeCharacters("some text to fill the buffer");
        writer->writeEndElement();
    }
    EXPECT_FALSE(writer->writeEndDocument());
    EXPECT_EQ(writer->failureErrorNumber(), ENOSPC);
}
