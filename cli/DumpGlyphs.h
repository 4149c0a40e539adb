// tablewright --dump-glyphs: prints every glyph the page parser would receive.
#pragma once

#include <cstdio>

// Runs the mode with the arguments that follow --dump-glyphs
// ([--pages RANGE] [--password TEXT] [--count-only] FILE.pdf; RANGE in the page-range syntax
// of the converter, default all pages). Writes one JSON object per glyph and line to `out`
// (with --count-only one per page with its number of glyphs, which measures the scan
// without the printing) and messages to `err`. Returns the process's exit status: 0 done,
// 1 the file could not be read, 2 bad arguments or a page range that does not fit the
// document.
int runDumpGlyphs(int argc, char** argv, FILE* out, FILE* err);
