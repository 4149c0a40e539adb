/*
 * Checks parsePageRange and isPageRangeText against a table of range texts and page counts. Each
 * row gives either the page list the parser must produce, or the kind of refusal: past the end or
 * malformed. The parametrised test also keeps the syntax-only check and the explanation string in
 * step with the parser's verdict.
 */
#include "app/PageRange.h"

#include <gtest/gtest.h>

namespace
{
// When expected is empty, the row is a refusal and result names which one; otherwise result is
// ignored.
struct RangeCase
{
    const char* text;
    int32_t pageCount;
    std::vector<int32_t> expected; // empty: not accepted
    PageRangeResult result = PageRangeAccepted;
};

constexpr PageRangeResult kPastTheEnd = PageRangeRejected;
constexpr PageRangeResult kMalformed = PageRangeMalformed;

std::vector<int32_t> span(int32_t first, int32_t last)
{
    std::vector<int32_t> pages;
    for (int32_t page = first; page <= last; ++page) {
        pages.push_back(page);
    }
    return pages;
}

class PageRangeCases : public testing::TestWithParam<RangeCase>
{
};
} // namespace

TEST_P(PageRangeCases, ParsesAsTheRulesSay)
{
    const RangeCase& c = GetParam();
    // Seeded with 99 so that an accepted parse must replace the vector's content rather than add
    // to it.
    std::vector<int32_t> pages{99}; // stale content must not survive
    std::string why;
    const PageRangeResult result = parsePageRange(c.text, c.pageCount, pages, &why);
    // An accepted empty list cannot be written as a row, so the empty-document case has a test of
    // its own.
    const PageRangeResult expected = c.expected.empty() ? c.result : PageRangeAccepted;
    ASSERT_EQ(result, expected) << '"' << c.text << '"';
    if (result == PageRangeAccepted) {
        EXPECT_EQ(pages, c.expected) << '"' << c.text << '"';
    }
    // The syntax alone, without a document, agrees; a malformed text says why.
    EXPECT_EQ(isPageRangeText(c.text), result != PageRangeMalformed) << '"' << c.text << '"';
    // A past-the-end refusal, like an acceptance, leaves why empty.
    EXPECT_EQ(why.empty(), result != PageRangeMalformed) << '"' << c.text << '"';
}

// Worked rows: "1,5,3-12" merges into 1 and 3..12 in sorted order, "5,3,5" drops the repeat, and
// "10-" runs to pageCount. "0" and "4-2" are malformed whatever the count, while "13" on 12 pages
// and "1" on 0 pages parse but are past the end.
INSTANTIATE_TEST_SUITE_P(
    Texts, PageRangeCases,
    testing::Values(
        RangeCase{"All Pages", 12, span(1, 12)},
        RangeCase{" All Pages", 12, {}, kMalformed}, // not the exact value, and has letters
        RangeCase{"all pages", 12, {}, kMalformed},
        RangeCase{"1,5,3-12", 12, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        RangeCase{"3-12", 10, {}, kPastTheEnd}, RangeCase{"12", 12, {12}},
        RangeCase{"13", 12, {}, kPastTheEnd}, RangeCase{"  7 ", 12, {7}},
        RangeCase{"\t7\n", 12, {7}}, RangeCase{"5,3,5", 12, {3, 5}},
        RangeCase{"1, 3 - 4", 12, {1, 3, 4}}, // blanks around parts and dashes
        RangeCase{"4-4", 12, {4}}, RangeCase{"1-1", 1, {1}}, RangeCase{"2-2,4", 12, {2, 4}},
        RangeCase{"10-", 12, {10, 11, 12}}, // to the last page
        RangeCase{"1-", 1, {1}}, RangeCase{"13-", 12, {}, kPastTheEnd},
        RangeCase{"2-4,6", 12, {2, 3, 4, 6}}, RangeCase{"6,2-4", 12, {2, 3, 4, 6}},
        RangeCase{"0", 12, {}, kMalformed}, RangeCase{"0,0", 12, {}, kMalformed},
        RangeCase{"0-5", 12, {}, kMalformed}, RangeCase{"4-2", 12, {}, kMalformed},
        RangeCase{"-5", 12, {}, kMalformed}, RangeCase{"-", 12, {}, kMalformed},
        RangeCase{",", 12, {}, kMalformed}, RangeCase{"1,,2", 12, {}, kMalformed},
        RangeCase{"1,", 12, {}, kMalformed}, RangeCase{"1-2-3", 12, {}, kMalformed},
        RangeCase{"1-2147483647", 50, {}, kPastTheEnd}, // rejected before expanding
        RangeCase{"99999999999999", 50, {}, kPastTheEnd}, // saturates, then past the end
        RangeCase{"1.5", 12, {}, kMalformed}, RangeCase{"", 12, {}, kMalformed},
        RangeCase{"   ", 12, {}, kMalformed}, RangeCase{"1", 0, {}, kPastTheEnd},
        RangeCase{"\xE2\x80\x93" "1", 12, {}, kMalformed}));

// Unlike "1" on 0 pages, which is refused, "All Pages" on 0 pages is accepted with an empty list.
TEST(PageRange, AllPagesOfAnEmptyDocumentIsAnEmptyList)
{
    std::vector<int32_t> pages;
    EXPECT_EQ(parsePageRange("All Pages", 0, pages), PageRangeAccepted);
    EXPECT_TRUE(pages.empty());
}

TEST(PageRange, AMalformedTextSaysWhatIsWrong)
{
    // Explanations are compared character for character, so rewording a message in the parser
    // means changing it here too.
    const std::pair<const char*, const char*> cases[] = {
        {"5-3", "\"5-3\" runs backwards"},
        {"-2", "\"-2\" has no first page (as in 1-2)"},
        {"0-5", "pages are numbered from 1, not 0"},
        {"1,,2", "a page is missing between two commas or at an end"},
        {"x", "\"x\" is not a page number"},
    };
    for (const auto& [text, reason] : cases) {
        std::string why;
        EXPECT_FALSE(isPageRangeText(text, &why));
        EXPECT_EQ(why, reason) << text;
    }
}
