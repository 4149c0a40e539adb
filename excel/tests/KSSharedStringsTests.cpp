// Shared strings: indices, the <si> written for each item, texts a spreadsheet program can
// read back unchanged, and flushes that neither block adding nor lose the index order.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "KSFoundation/KSXMLFileWriter.h"
#include "KSPartTestSupport.h"
#include "analysis/KSExcelOutputSettings.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelRunTextProperty.h"
#include "analysis/KSExcelStringItem.h"
#include "excel/KSExcelSharedStrings.h"

namespace
{
struct RunSpec
{
    std::string text;
    float left;
    float right;
};

KSRef<KSExcelRunText> makeRun(const std::string& text, float left = 0, float right = 10)
{
    auto run = ksMake<KSExcelRunText>();
    KSString value(text.data(), int32_t(text.size()));
    run->setText(&value);
    run->property()->setFontName(ksMake<KSString>("Times", -1).get());
    run->property()->setFontSize(11.0);
    run->property()->setColor(ksMake<KSColor>(1.0f, 0.5f, 0.0f, 1.0f).get());
    run->ctmInfo().left = left;
    run->ctmInfo().right = right;
    return run;
}

KSRef<KSExcelStringItem> makeItem(const std::vector<RunSpec>& runs)
{
    auto item = ksMake<KSExcelStringItem>();
    for (const RunSpec& spec : runs) {
        item->runs()->addObject(makeRun(spec.text, spec.left, spec.right).get());
    }
    return item;
}

// The text of each <si> as a reader sees it: its <t> texts joined.
std::vector<std::string> siTexts(const pugi::xml_document& part)
{
    std::vector<std::string> texts;
    for (pugi::xml_node si : part.child("sst").children("si")) {
        std::string text;
        for (const pugi::xpath_node& t : si.select_nodes(".//t")) {
            text += t.node().text().get();
        }
        texts.push_back(text);
    }
    return texts;
}

class KSSharedStringsTest : public testing::Test
{
protected:
    KSRef<KSExcelSharedStrings> openStrings()
    {
        auto strings =
            ksMake<KSExcelSharedStrings>(ksMake<KSString>(folder_.path().c_str(), -1).get());
        EXPECT_TRUE(strings->openWriter());
        return strings;
    }
    std::string partPath() const { return folder_ / "xl/sharedStrings.xml"; }

    ScratchFolder folder_;
};
} // namespace

TEST_F(KSSharedStringsTest, SmallPartIsWrittenExactly)
{
    auto strings = openStrings();
    EXPECT_EQ(strings->addStringItem(makeItem({{"  A & B ", 0, 10}}).get()), 0);
    EXPECT_EQ(strings->addStringItem(makeItem({{" ", 0, 10}}).get()), 1);
    EXPECT_TRUE(strings->flush());
    EXPECT_TRUE(strings->endDocument());

    const std::string run = "\n\t\t<r>"
                            "\n\t\t\t<rPr>"
                            "\n\t\t\t\t<sz val=\"11\"/>"
                            "\n\t\t\t\t<color rgb=\"FFff7f00\"/>"
                            "\n\t\t\t\t<rFont val=\"Times\"/>"
                            "\n\t\t\t</rPr>"
                            "\n\t\t\t<t xml:space=\"preserve\">A &amp; B</t>"
                            "\n\t\t</r>";
    const std::string expected =
        partHeader() +
        "\n<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "\n\t<si>" +
        run +
        "\n\t</si>"
        "\n\t<si>"
        "\n\t\t<t/>"
        "\n\t</si>"
        "\n</sst>";
    EXPECT_EQ(readFileBytes(partPath()), expected);
}

TEST_F(KSSharedStringsTest, RunsAreJoinedTrimmedAndStyled)
{
    struct Case
    {
        const char* what;
        std::vector<RunSpec> runs;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"one run trimmed at both ends", {{" \tTotal \n", 0, 10}}, "Total"},
        {"0.5 apart: joined", {{"12", 0, 10}, {"34", 10.5f, 20}}, "1234"},
        {"1.0 apart: a blank", {{"12", 0, 10}, {"34", 11, 20}}, "12 34"},
        {"overlap by 2: a blank", {{"ab", 0, 10}, {"cd", 8, 20}}, "ab cd"},
        {"inner blanks kept, outer trimmed",
         {{" a ", 0, 10}, {" b ", 10, 20}, {" c ", 20, 30}},
         "a  b  c"},
        {"blank runs vanish", {{"  ", 0, 10}, {"x", 10, 20}}, "x"},
        {"all runs blank", {{"  ", 0, 10}, {" ", 10, 20}}, ""},
        {"control characters escaped", {{"a\x01\x1f\tb", 0, 10}}, "a_x0001__x001F_\tb"},
        {"a typed escape is protected", {{"_x0041_ and _xZZ_", 0, 10}}, "_x005F_x0041_ and _xZZ_"},
        {"invalid bytes replaced", {{"a\xff\xc3(b", 0, 10}}, "a\xEF\xBF\xBD\xEF\xBF\xBD(b"},
        {"CJK and markup",
         {{"\xE6\x97\xA5\xE6\x9C\xAC <b>\"x\"", 0, 10}},
         "\xE6\x97\xA5\xE6\x9C\xAC <b>\"x\""},
    };
    auto strings = openStrings();
    for (const Case& c : cases) {
        strings->addStringItem(makeItem(c.runs).get());
    }
    // The same run listed twice in a row is written once.
    auto twice = ksMake<KSExcelStringItem>();
    auto run = makeRun("once", 0, 10);
    twice->runs()->addObject(run.get());
    twice->runs()->addObject(run.get());
    strings->addStringItem(twice.get());
    ASSERT_TRUE(strings->endDocument());

    pugi::xml_document part = parsePart(partPath());
    const std::vector<std::string> texts = siTexts(part);
    ASSERT_EQ(texts.size(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(texts[i], cases[i].text) << cases[i].what;
    }
    EXPECT_EQ(texts.back(), "once");

    // The spacing blank goes in front of the later run, which then keeps it.
    pugi::xml_node spaced = part.child("sst").child("si").next_sibling().next_sibling();
    EXPECT_STREQ(spaced.child("r").next_sibling("r").child("t").text().get(), " 34");
    EXPECT_STREQ(spaced.child("r").child("t").attribute("xml:space").value(), "preserve");
}

TEST_F(KSSharedStringsTest, RunPropertiesFollowTheFormatStyle)
{
    struct Case
    {
        int32_t formatStyle;
        double size;
        const char* sz;
        const char* font;
        bool boldWritten;
    };
    const Case cases[] = {
        {0, 14.0, "14", "Times", true},
        {0, 3.0, "6", "Times", true},
        {1, 14.0, "10", "Times", true},
        {2, 14.0, "10", "Arial", false},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        auto strings =
            ksMake<KSExcelSharedStrings>(ksMake<KSString>(folder.path().c_str(), -1).get());
        strings->setFormatStyle(c.formatStyle);
        ASSERT_TRUE(strings->openWriter());
        auto item = makeItem({{"x", 0, 1}});
        auto* property = item->runs()->objectAtIndexAs<KSExcelRunText>(0)->property();
        property->setFontSize(c.size);
        property->setBold(true);
        property->setItalic(true);
        property->setColor(ksMake<KSColor>(0.2f, 0.4f, 1.0f, 1.0f).get());
        strings->addStringItem(item.get());
        ASSERT_TRUE(strings->endDocument());

        pugi::xml_document part = parsePart(folder / "xl/sharedStrings.xml");
        pugi::xml_node rPr = part.child("sst").child("si").child("r").child("rPr");
        EXPECT_STREQ(rPr.child("sz").attribute("val").value(), c.sz) << c.formatStyle;
        // trunc(0.2 * 255) = 51, trunc(0.4 * 255) = 102, lower-case hexadecimal.
        EXPECT_STREQ(rPr.child("color").attribute("rgb").value(), "FF3366ff") << c.formatStyle;
        EXPECT_STREQ(rPr.child("rFont").attribute("val").value(), c.font) << c.formatStyle;
        EXPECT_EQ(!rPr.child("b").empty(), c.boldWritten) << c.formatStyle;
        EXPECT_EQ(!rPr.child("i").empty(), c.boldWritten) << c.formatStyle;
        // The elements come in the order sz, color, rFont, b, i.
        std::string order;
        for (pugi::xml_node child : rPr.children()) {
            order += std::string(child.name()) + " ";
        }
        EXPECT_EQ(order, c.boldWritten ? "sz color rFont b i " : "sz color rFont ");
    }
}

// A cell holds at most 32,767 UTF-16 units: longer texts are cut, never inside a character,
// and the limit covers all runs of one cell together.
TEST_F(KSSharedStringsTest, LongTextsAreCutToWhatACellHolds)
{
    const std::string smile = "\xF0\x9F\x98\x80"; // U+1F600, two UTF-16 units
    std::string emoji = "a";
    for (int i = 0; i < 16384; ++i) {
        emoji += smile;
    }
    auto strings = openStrings();
    strings->addStringItem(makeItem({{std::string(40000, 'x'), 0, 10}}).get());
    strings->addStringItem(makeItem({{emoji, 0, 10}}).get());
    strings->addStringItem(
        makeItem({{std::string(20000, 'a'), 0, 10}, {std::string(20000, 'b'), 10, 20}}).get());
    strings->addStringItem(makeItem({{std::string(32767, 'y'), 0, 10}}).get());
    ASSERT_TRUE(strings->endDocument());

    const std::vector<std::string> texts = siTexts(parsePart(partPath()));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], std::string(32767, 'x'));
    // 1 + 16383 * 2 = 32767 units: the 16,384th emoji does not fit.
    std::string expectedEmoji = "a";
    for (int i = 0; i < 16383; ++i) {
        expectedEmoji += smile;
    }
    EXPECT_EQ(texts[1], expectedEmoji);
    EXPECT_EQ(texts[2], std::string(20000, 'a') + std::string(12767, 'b'));
    EXPECT_EQ(texts[3], std::string(32767, 'y'));

    int32_t units = 0;
    EXPECT_EQ(KSExcelSharedStrings::escapedCellText("\x01\x02", 2, 1, &units), "_x0001_");
    EXPECT_EQ(units, 1);
}

TEST_F(KSSharedStringsTest, LongTextsAndOddSizesAreLaidOutLikeShortOnes)
{
    // Short runs are written in one piece; texts of thousands of bytes and font sizes
    // printf spells out in hundreds of digits go through the element calls. Both must give
    // the same layout.
    const std::string longText = [] {
        std::string text;
        while (text.size() < 9000) {
            text += "x & <y> ";
        }
        return text;
    }();
    auto strings = openStrings();
    for (const std::string& text : {std::string("x & <y>"), longText}) {
        auto item = makeItem({{text, 0, 10}});
        auto* property = item->runs()->objectAtIndexAs<KSExcelRunText>(0)->property();
        property->setBold(true);
        property->setItalic(true);
        strings->addStringItem(item.get());
    }
    for (double size : {12.5, 1e300}) {
        auto item = makeItem({{"a", 0, 10}, {"b", 12, 20}});
        item->runs()->objectAtIndexAs<KSExcelRunText>(1)->property()->setFontSize(size);
        strings->addStringItem(item.get());
    }
    ASSERT_TRUE(strings->endDocument());

    const std::string part = readFileBytes(partPath());
    std::vector<std::string> items;
    for (size_t at = part.find("\n\t<si>"); at != std::string::npos;) {
        const size_t end = part.find("</si>", at) + 5;
        std::string item = part.substr(at, end - at);
        item = std::regex_replace(item, std::regex("(<t xml:space=\"preserve\">)[^<]*(</t>)"),
                                  "$1T$2");
        items.push_back(
            std::regex_replace(item, std::regex("<sz val=\"[0-9]+\"/>"), "<sz val=\"S\"/>"));
        at = part.find("\n\t<si>", end);
    }
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1], items[0]);
    EXPECT_EQ(items[3], items[2]);
    EXPECT_NE(items[0].find("\n\t\t\t\t<b val=\"1\"/>\n\t\t\t\t<i val=\"1\"/>\n\t\t\t</rPr>"),
              std::string::npos)
        << items[0];

    const std::vector<std::string> texts = siTexts(parsePart(partPath()));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "x & <y>");
    EXPECT_EQ(texts[1], longText.substr(0, longText.size() - 1));
    EXPECT_EQ(texts[3], "a b");
    char hugeSize[400];
    std::snprintf(hugeSize, sizeof hugeSize, "<sz val=\"%0.0f\"/>", 1e300);
    EXPECT_NE(part.find(hugeSize), std::string::npos);
    EXPECT_NE(part.find("<sz val=\"12\"/>"), std::string::npos); // 12.5 rounds to even
}

TEST_F(KSSharedStringsTest, IndicesAndFlushesWithAndWithoutAWriter)
{
    // Without a writer (a CSV conversion): indices still count up and a flush still empties
    // the list, so no item stays in memory; the part is reported missing.
    auto csv = ksMake<KSExcelSharedStrings>(ksMake<KSString>(folder_.path().c_str(), -1).get());
    EXPECT_FALSE(csv->flush());
    EXPECT_EQ(csv->addStringItem(makeItem({{"a", 0, 1}}).get()), 0);
    EXPECT_EQ(csv->addStringItem(makeItem({{"b", 0, 1}}).get()), 1);
    EXPECT_EQ(csv->addStringItem(nullptr), -1);
    EXPECT_EQ(csv->pendingCount(), 2);
    EXPECT_FALSE(csv->flush());
    EXPECT_EQ(csv->pendingCount(), 0);
    EXPECT_EQ(csv->count(), 2);
    EXPECT_FALSE(csv->endDocument());
    EXPECT_FALSE(fileExists(partPath().c_str()));

    // A part that cannot be opened: a folder stands where the file should be.
    ASSERT_TRUE(createDirectories(partPath().c_str()));
    auto blocked = ksMake<KSExcelSharedStrings>(ksMake<KSString>(folder_.path().c_str(), -1).get());
    EXPECT_FALSE(blocked->openWriter());
    EXPECT_FALSE(blocked->hasWriter());
    EXPECT_EQ(blocked->addStringItem(makeItem({{"a", 0, 1}}).get()), 0);
    EXPECT_FALSE(blocked->endDocument());
    EXPECT_FALSE(ksMake<KSExcelSharedStrings>(nullptr)->openWriter());
}

// Workers add items while others flush: the n-th <si> of the part is the item given index n.
TEST_F(KSSharedStringsTest, ConcurrentAddsAndFlushesKeepTheIndexOrder)
{
    auto strings = openStrings();
    constexpr int kThreads = 4;
    constexpr int kItems = 300;
    std::mutex mapLock;
    std::map<int32_t, std::string> textOfIndex;

    auto worker = [&](int thread) {
        for (int i = 0; i < kItems; ++i) {
            const std::string text = "t" + std::to_string(thread) + "-" + std::to_string(i);
            const int32_t index = strings->addStringItem(makeItem({{text, 0, 1}}).get());
            {
                std::lock_guard<std::mutex> guard(mapLock);
                textOfIndex[index] = text;
            }
            if (i % 7 == 0) {
                strings->flush();
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(worker, t);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    ASSERT_TRUE(strings->endDocument());

    const std::vector<std::string> texts = siTexts(parsePart(partPath()));
    ASSERT_EQ(texts.size(), size_t(kThreads * kItems));
    ASSERT_EQ(textOfIndex.size(), texts.size());
    for (const auto& entry : textOfIndex) {
        EXPECT_EQ(texts[size_t(entry.first)], entry.second) << "index " << entry.first;
    }
}

// A flush that waits for a slow disk must not hold up workers adding items. The part's file
// descriptor is turned into a pipe that nobody reads until the test says so: the flush then
// blocks in its writes, as it would on a disk that takes long, while it holds the items it
// took out.
namespace
{
// The descriptor this process has open on `path`, or -1.
int openDescriptorOf(const std::string& path)
{
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) {
        return -1;
    }
    int found = -1;
    while (struct dirent* entry = readdir(fds)) {
        char target[4096];
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        if (length > 0 && std::string(target, size_t(length)) == path) {
            found = std::atoi(entry->d_name);
            break;
        }
    }
    closedir(fds);
    return found;
}
} // namespace

TEST_F(KSSharedStringsTest, AddingDoesNotWaitForAFlushThatIsWriting)
{
    auto strings = openStrings();
    const int partDescriptor = openDescriptorOf(partPath());
    ASSERT_GE(partDescriptor, 0);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    ASSERT_GE(dup2(pipeEnds[1], partDescriptor), 0);
    close(pipeEnds[1]);
    std::promise<void> mayRead;
    std::string piped;
    std::thread reader([&, readEnd = pipeEnds[0]] {
        mayRead.get_future().wait();
        char buffer[65536];
        ssize_t got;
        while ((got = read(readEnd, buffer, sizeof buffer)) > 0) {
            piped.append(buffer, size_t(got));
        }
        close(readEnd);
    });

    // More than the writer and the pipe hold together, so the flush cannot finish before
    // the reader starts.
    EXPECT_EQ(strings->addStringItem(makeItem({{"first", 0, 10}, {"slow", 20, 30}}).get()), 0);
    const std::string bulk(1000, 'x');
    const int32_t kBulkItems = 300;
    for (int32_t i = 0; i < kBulkItems; ++i) {
        strings->addStringItem(makeItem({{bulk, 0, 10}}).get());
    }
    std::atomic<bool> flushReturned{false};
    std::thread flusher([&] {
        strings->flush();
        flushReturned = true;
    });
    // The flush takes the pending items out first, then writes them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (strings->pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(strings->pendingCount(), 0);
    auto added = std::async(std::launch::async, [&] {
        return strings->addStringItem(makeItem({{"late", 0, 1}}).get());
    });
    const bool returned = added.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    EXPECT_TRUE(returned) << "addStringItem waited for the flush's writes";
    EXPECT_FALSE(flushReturned) << "the flush was not held up by the pipe";
    mayRead.set_value();
    flusher.join();
    EXPECT_EQ(added.get(), kBulkItems + 1);
    EXPECT_EQ(strings->pendingCount(), 1);
    ASSERT_TRUE(strings->endDocument());
    reader.join();

    // The file kept what was written before the pipe took over (the byte-order mark).
    const std::string part = folder_ / "whole.xml";
    std::ofstream(part, std::ios::binary) << readFileBytes(partPath()) + piped;
    const std::vector<std::string> texts = siTexts(parsePart(part));
    ASSERT_EQ(texts.size(), size_t(kBulkItems + 2));
    EXPECT_EQ(texts.front(), "first slow");
    EXPECT_EQ(texts[1], bulk);
    EXPECT_EQ(texts.back(), "late");
}
