// Page-range texts: "All Pages", "7", "1,5,3-12", "4-" ... turned into the ascending list of
// distinct 1-based page numbers a job converts. Shared by the command-line tool and the
// window, whose callers own the messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The exact text that selects every page (compared before any trimming).
extern const char* const kAllPagesText;

enum PageRangeResult : int
{
    PageRangeAccepted = 0,
    // Well formed, but a page lies past the document's last page.
    PageRangeRejected = 3,
    // Not a page range at all, whatever the document.
    PageRangeMalformed = 4,
};

// Parses `text` (UTF-8) against a document of `pageCount` pages. On PageRangeAccepted
// `pages` holds the ascending, distinct pages, each in 1..pageCount; otherwise its content
// is of no use. The text is kAllPagesText, or parts separated by commas, each (with white
// space around it) a page "a", a range "a-b" with a <= b, or "a-" (page a to the last page);
// pages count from 1. A malformed text gets, in `why` (optional), what is wrong with it in
// words for the user ("5-3 runs backwards").
PageRangeResult parsePageRange(const std::string& text, int32_t pageCount,
                               std::vector<int32_t>& pages, std::string* why = nullptr);

// True when `text` is a well-formed page range, whatever the document; else `why` says
// what is wrong.
bool isPageRangeText(const std::string& text, std::string* why = nullptr);
