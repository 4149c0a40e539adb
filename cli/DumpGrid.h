// tablewright --dump-grid: prints the sheet that page analysis lays out for each page.
#pragma once

#include <cstdio>

// Runs the mode with the arguments that follow --dump-grid ([--pages RANGE]
// [--password TEXT] FILE.pdf; RANGE in the page-range syntax of the converter, default all
// pages). For each page it writes "# page N: R rows, C columns", then the sheet row by row,
// every row from the first to the last (empty ones as empty lines), cells separated by tabs
// in column order with the text as it stands on the page (tabs and line ends inside a cell
// become blanks), then one "# merged B3:D4" line per merged range. The laying out is the
// conversion's (Excel output settings as installed: the defaults unless a job installed
// others). Messages go to `err`. Returns the exit status: 0 done, 1 the document cannot
// be read, 2 bad arguments or a page range that does not fit the document.
int runDumpGrid(int argc, char** argv, FILE* out, FILE* err);
