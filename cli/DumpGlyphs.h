// tablewright --dump-glyphs: prints every glyph the page parser would receive.
#pragma once

#include <cstdio>
#include <set>
#include <string>

// Parses a page list such as "1-3,5" into page numbers (from 1). Ranges may be open at the
// end ("4-" runs to the last page, given as pageCount). False for malformed text.
bool parseSimplePageRange(const std::string& text, int pageCount, std::set<int>& pages);

// Runs the mode with the arguments that follow --dump-glyphs
// ([--pages RANGE] [--password TEXT] [--count-only] FILE.pdf). Writes one JSON object per
// glyph and line to `out` (with --count-only one per page with its number of glyphs, which
// measures the scan without the printing) and messages to `err`. Returns the process's exit status:
// 0 done, 1 the file could not be read, 2 bad arguments.
int runDumpGlyphs(int argc, char** argv, FILE* out, FILE* err);
