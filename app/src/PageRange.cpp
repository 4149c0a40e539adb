#include "app/PageRange.h"

#include <algorithm>
#include <cctype>
#include <climits>

const char* const kAllPagesText = "All Pages";

namespace
{
// Leading decimal digits as a number, 0 when there are none. Saturates instead of
// overflowing, so an absurdly long number is simply past every page count.
int32_t leadingNumber(const std::string& text)
{
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        value = std::min<int64_t>(value * 10 + (c - '0'), INT32_MAX);
    }
    return static_cast<int32_t>(value);
}

std::vector<std::string> splitAtCommas(const std::string& text)
{
    std::vector<std::string> segments;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        segments.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) {
            return segments;
        }
        start = comma + 1;
    }
}

std::string trimmed(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) {
        ++first;
    }
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) {
        --last;
    }
    return text.substr(first, last - first);
}
} // namespace

PageRangeResult parsePageRange(const std::string& text, int32_t pageCount,
                               std::vector<int32_t>& pages)
{
    pages.clear();
    if (text == kAllPagesText) {
        for (int32_t page = 1; page <= pageCount; ++page) {
            pages.push_back(page);
        }
        return PageRangeAccepted;
    }

    const std::string range = trimmed(text);
    if (range.empty() || range.find_first_not_of("0123456789,-") != std::string::npos) {
        return PageRangeRejected;
    }

    if (range.find('-') != std::string::npos) {
        for (const std::string& segment : splitAtCommas(range)) {
            const size_t dash = segment.find('-');
            const std::string firstPart = dash == std::string::npos ? "" : segment.substr(0, dash);
            const std::string lastPart =
                dash == std::string::npos ? segment : segment.substr(dash + 1);
            const int32_t first = leadingNumber(firstPart);
            const int32_t last = leadingNumber(lastPart);
            // A segment past the document rejects the text before anything is added, so
            // no segment ever expands to more than pageCount numbers.
            if (first >= last || last > pageCount) {
                return PageRangeRejected;
            }
            if (first == 0) {
                pages.push_back(last);
            } else {
                for (int32_t page = first; page <= last; ++page) {
                    pages.push_back(page);
                }
            }
        }
    } else {
        for (const std::string& segment : splitAtCommas(range)) {
            pages.push_back(leadingNumber(segment));
        }
    }

    pages.erase(std::remove(pages.begin(), pages.end(), 0), pages.end());
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    if (pages.empty() || pages.back() > pageCount) {
        return PageRangeRejected;
    }
    return PageRangeAccepted;
}
