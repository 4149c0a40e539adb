// tablewright --dump-glyphs: page ranges and the glyph lines for small hand-made pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "DumpGlyphs.h"
#include "TestPdf.h"
#include "testsupport/TestPdfWriter.h"

namespace
{
// A name the core has no metrics of its own for, so the descriptor's ascent and descent hold.
const std::string kFont = "/Font << /F1 " + testpdf::simpleFont("TablewrightSans", 500) + " >>";

// Runs the mode and returns what it printed, or "exit N" for a failure.
std::string dump(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    int status = runDumpGlyphs(static_cast<int>(argv.size()), argv.data(), out, err);
    std::string text;
    std::rewind(out);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) {
        text.append(buffer, n);
    }
    std::fclose(out);
    std::fclose(err);
    return status == 0 ? text : "exit " + std::to_string(status);
}

double field(const std::string& line, const char* name)
{
    std::smatch m;
    std::regex re(std::string("\"") + name + "\": (-?[0-9.]+)");
    return std::regex_search(line, m, re) ? std::atof(m[1].str().c_str()) : -99999;
}
} // namespace

TEST(DumpGlyphsTest, PagesFollowTheConvertersPageRanges)
{
    // Page n shows n glyphs, so the count of each printed page names it.
    const std::string pdf = testpdf::writeFile(
        "dump-pages.pdf", testsupport::textPagesPdf(4, [](int n) {
            return "BT /F1 10 Tf 72 700 Td (" + std::string(size_t(n), 'x') + ") Tj ET";
        }));
    auto counts = [](std::initializer_list<int> pages) {
        std::string lines;
        for (int page : pages) {
            lines += "{\"page\": " + std::to_string(page) +
                     ", \"glyphs\": " + std::to_string(page) + "}\n";
        }
        return lines;
    };
    struct Case
    {
        const char* range;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {nullptr, counts({1, 2, 3, 4})},
        {"All Pages", counts({1, 2, 3, 4})},
        {"4,1-2", counts({1, 2, 4})},
        {"3,3", counts({3})},
        {"5", "exit 2"},
        {"3-1", "exit 2"},
        {"a", "exit 2"},
        {"", "exit 2"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--count-only", pdf};
        if (c.range) {
            args.insert(args.begin(), {"--pages", c.range});
        }
        EXPECT_EQ(dump(args), c.expected) << (c.range ? c.range : "(no range)");
    }
}

TEST(DumpGlyphsTest, GlyphsInDisplaySpace)
{
    // Ascent 0.8 and descent -0.2 per unit of size; every glyph 0.5 wide.
    std::string content = "BT /F1 10 Tf 72 700 Td 1 0 0 rg (AB) Tj ET";
    std::string upright = testpdf::writeFile("dump.pdf", testpdf::onePage(content, kFont));
    std::string out = dump({upright});
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(out.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 2u) << out;
    // y flips: 792 - 700 = 92; the top is 8 above the baseline; each glyph is 5 wide.
    EXPECT_NE(lines[0].find("\"page\": 1, \"text\": \"A\""), std::string::npos) << lines[0];
    EXPECT_DOUBLE_EQ(field(lines[0], "x"), 72);
    EXPECT_DOUBLE_EQ(field(lines[0], "y"), 92);
    EXPECT_DOUBLE_EQ(field(lines[0], "top"), 84);
    EXPECT_DOUBLE_EQ(field(lines[0], "width"), 5);
    EXPECT_DOUBLE_EQ(field(lines[0], "size"), 10);
    EXPECT_DOUBLE_EQ(field(lines[1], "x"), 77);
    EXPECT_NE(lines[0].find("\"color\": \"FF0000\""), std::string::npos) << lines[0];

    // A page shown a quarter turn clockwise: x and y swap.
    std::string rotated =
        testpdf::writeFile("dump-rotated.pdf", testpdf::onePage(content, kFont, "/Rotate 90"));
    std::string turned = dump({rotated});
    EXPECT_NEAR(field(turned, "x"), 700, 1e-3) << turned;
    EXPECT_NEAR(field(turned, "y"), 72, 1e-3) << turned;

    EXPECT_EQ(dump({"--pages", "2", upright}), "exit 2");
    EXPECT_EQ(dump({"--pages", "x", upright}), "exit 2");
    EXPECT_EQ(dump({testpdf::scratchFolder() + "/missing.pdf"}), "exit 1");
    EXPECT_EQ(dump({}), "exit 2");
    EXPECT_EQ(dump({"--count-only", upright}), "{\"page\": 1, \"glyphs\": 2}\n");
}
