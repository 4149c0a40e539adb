#include "app/PageRange.h"

#include <gtest/gtest.h>

namespace
{
struct RangeCase
{
    const char* text;
    int32_t pageCount;
    std::vector<int32_t> expected; // empty: rejected
};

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
    std::vector<int32_t> pages{99}; // stale content must not survive
    const PageRangeResult result = parsePageRange(c.text, c.pageCount, pages);
    if (c.expected.empty()) {
        EXPECT_EQ(result, PageRangeRejected) << '"' << c.text << '"';
    } else {
        ASSERT_EQ(result, PageRangeAccepted) << '"' << c.text << '"';
        EXPECT_EQ(pages, c.expected) << '"' << c.text << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PageRangeCases,
    testing::Values(RangeCase{"All Pages", 12, span(1, 12)},
                    RangeCase{" All Pages", 12, {}}, // not the exact value, and has letters
                    RangeCase{"all pages", 12, {}},
                    RangeCase{"1,5,3-12", 12, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                    RangeCase{"3-12", 10, {}}, RangeCase{"12", 12, {12}},
                    RangeCase{"13", 12, {}}, RangeCase{"  7 ", 12, {7}},
                    RangeCase{"\t7\n", 12, {7}}, RangeCase{"5,3,5", 12, {3, 5}},
                    RangeCase{"0", 12, {}}, RangeCase{"0,0", 12, {}},
                    RangeCase{"4-2", 12, {}}, RangeCase{"5-5", 12, {}},
                    RangeCase{"2-4,6", 12, {2, 3, 4, 6}}, RangeCase{"6,2-4", 12, {2, 3, 4, 6}},
                    RangeCase{"-5", 12, {5}},         // a leading dash is ignored
                    RangeCase{"0-5", 12, {5}},        // a zero start adds only the end
                    RangeCase{"1-2-3", 12, {1, 2}},   // the last part stops at its dash
                    RangeCase{"1,,2", 12, {1, 2}},    // empty segments ignored without dashes
                    RangeCase{"1,,2-3", 12, {}},      // and rejected with them
                    RangeCase{"1-2147483647", 50, {}}, // rejected before expanding
                    RangeCase{"99999999999999", 50, {}}, // saturates, then past the end
                    RangeCase{"1.5", 12, {}}, RangeCase{"", 12, {}}, RangeCase{"   ", 12, {}},
                    RangeCase{"1", 0, {}}, RangeCase{"\xE2\x80\x93" "1", 12, {}}));

TEST(PageRange, AllPagesOfAnEmptyDocumentIsAnEmptyList)
{
    std::vector<int32_t> pages;
    EXPECT_EQ(parsePageRange("All Pages", 0, pages), PageRangeAccepted);
    EXPECT_TRUE(pages.empty());
}
