/*
 * Turns page-range text such as "1-3, 5, 8-" into a sorted list of distinct page numbers.
 * parseParts splits the text at commas into Part records and checks only their syntax, explaining
 * any failure through the optional why string. isPageRangeText uses parseParts alone, while
 * parsePageRange also checks each part against the document's page count and expands it. The exact
 * text kAllPagesText skips parsing and stands for every page.
 */
#include "app/PageRange.h"

#include <algorithm>
#include <climits>

const char* const kAllPagesText = "All Pages";

namespace
{
bool isBlank(char c)
{
    // Covers space plus tab, line feed, vertical tab, form feed and carriage return, which are the
    // characters from '\t' to '\r'.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string trimmed(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && isBlank(text[first])) {
        ++first;
    }
    while (last > first && isBlank(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

// One part of a range: pages first..last, or first to the document's end.
struct Part
{
    int64_t first = 0;
    int64_t last = 0;
    bool toEnd = false;
};

// A page number of digits only; saturates, so an absurdly long number is past every
// document rather than an overflow. False for anything but digits.
bool pageNumber(const std::string& text, int64_t* value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    int64_t number = 0;
    for (char c : text) {
        // Clamping at each digit keeps the product below INT32_MAX * 10 + 9, so int64_t cannot
        // overflow; "99999999999" ends as INT32_MAX.
        number = std::min<int64_t>(number * 10 + (c - '0'), INT32_MAX);
    }
    *value = number;
    return true;
}

bool fail(std::string* why, const std::string& reason)
{
    if (why) {
        *why = reason;
    }
    return false;
}

bool parseParts(const std::string& text, std::vector<Part>& parts, std::string* why)
{
    parts.clear();
    const std::string range = trimmed(text);
    if (range.empty()) {
        return fail(why, "it is empty");
    }
    size_t start = 0;
    for (;;) {
        const size_t comma = range.find(',', start);
        // With no comma left, npos as the length takes the rest of the text, so "1,,2" or "1,"
        // produces an empty segment and fails.
        const std::string segment =
            trimmed(range.substr(start, comma == std::string::npos ? comma : comma - start));
        if (segment.empty()) {
            return fail(why, "a page is missing between two commas or at an end");
        }
        Part part;
        // Only the first dash splits. In "1-2-3" the last page becomes "2-3", which fails as not a
        // range of pages. A leading dash, as in "-5", leaves no first page.
        const size_t dash = segment.find('-');
        if (dash == std::string::npos) {
            if (!pageNumber(segment, &part.first)) {
                return fail(why, "\"" + segment + "\" is not a page number");
            }
            part.last = part.first;
        } else {
            const std::string from = trimmed(segment.substr(0, dash));
            const std::string to = trimmed(segment.substr(dash + 1));
            if (from.empty()) {
                return fail(why, "\"" + segment + "\" has no first page (as in 1-" +
                                     (to.empty() ? std::string("3") : to) + ")");
            }
            if (!pageNumber(from, &part.first) || (!to.empty() && !pageNumber(to, &part.last))) {
                return fail(why, "\"" + segment + "\" is not a page or a range of pages");
            }
            // An empty right side, as in "8-", means page 8 through the last page, which is
            // resolved only once the page count is known.
            part.toEnd = to.empty();
            if (!part.toEnd && part.last < part.first) {
                return fail(why, "\"" + segment + "\" runs backwards");
            }
        }
        // This check runs after both forms, so "0" and "0-4" both fail here.
        if (part.first == 0) {
            return fail(why, "pages are numbered from 1, not 0");
        }
        parts.push_back(part);
        if (comma == std::string::npos) {
            return true;
        }
        start = comma + 1;
    }
}
} // namespace

bool isPageRangeText(const std::string& text, std::string* why)
{
    std::vector<Part> parts;
    // The all-pages text must match exactly, with no trimming, unlike every other form.
    return text == kAllPagesText || parseParts(text, parts, why);
}

PageRangeResult parsePageRange(const std::string& text, int32_t pageCount,
                               std::vector<int32_t>& pages, std::string* why)
{
    pages.clear();
    if (text == kAllPagesText) {
        for (int32_t page = 1; page <= pageCount; ++page) {
            pages.push_back(page);
        }
        return PageRangeAccepted;
    }
    std::vector<Part> parts;
    if (!parseParts(text, parts, why)) {
        // Malformed reports bad syntax; Rejected below reports text that parses but names pages
        // this document lacks.
        return PageRangeMalformed;
    }
    // A part past the document rejects the text before anything is added, so no part ever
    // expands to more than pageCount numbers.
    for (const Part& part : parts) {
        const int64_t last = part.toEnd ? pageCount : part.last;
        // The first page of a toEnd part is still checked, so "7-" is rejected on a five-page
        // document.
        if (part.first > pageCount || last > pageCount) {
            return PageRangeRejected;
        }
        for (int64_t page = part.first; page <= last; ++page) {
            pages.push_back(static_cast<int32_t>(page));
        }
    }
    // With a page count of 5, "2-4, 3, 5-" expands to 2 3 4 3 5, and sorting and removing
    // duplicates turns it into 2 3 4 5.
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages.empty() ? PageRangeRejected : PageRangeAccepted;
}
