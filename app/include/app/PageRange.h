// Page-range texts: "All Pages", "7", "1,5,3-12", ... turned into the ascending list of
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
    PageRangeRejected = 3,
};

// Parses `text` (UTF-8) against a document of `pageCount` pages. On PageRangeAccepted
// `pages` holds the ascending, distinct pages, each in 1..pageCount; on rejection its
// content is of no use. Rules, in short: only digits, ',' and '-' after trimming white
// space; in a text with a '-' every comma-separated segment "a-b" must rise (a < b; a
// missing a reads as 0 and adds only b) and no b may pass pageCount; zeros are dropped; an
// empty result or a page past pageCount rejects the text.
PageRangeResult parsePageRange(const std::string& text, int32_t pageCount,
                               std::vector<int32_t>& pages);
