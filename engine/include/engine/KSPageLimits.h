// KSPageLimits: the bounds that one page of a PDF cannot pass, whatever the file holds.
//
// A page that reaches a bound is stopped and counted as a failed page, with a message that
// names the page and the bound (KSExcelPDFExporter). The defaults lie far beyond what real
// documents need: a dense page of a statement takes well under a second and holds tens of
// thousands of glyphs; the bounds only stop files made to exhaust the machine.
#pragma once

#include <cstdint>

struct KSPageLimits
{
    // Longest time, in seconds, from the start of a page until its scan is stopped.
    double maxSeconds = 120.0;
    // Most glyphs a page may deliver (text of forms and annotations included).
    int64_t maxGlyphs = 2000000;
    // Most runs of text a page may hold. Sheet assembly lays out every run and cannot be
    // stopped once begun; its column alignment grows with the square of a column's cells
    // (about 85 seconds for 100,000 runs in one column).
    int64_t maxRuns = 100000;
    // Most bytes that the streams a page draws from may decode to before the page is
    // scanned: content streams, forms, soft masks, annotation appearances, fonts and their
    // character maps, colour profiles and functions. Images decode row by row under their
    // own bound (kMaxImagePixels in pdfscan) and are not counted, except JPEG 2000 and
    // JBIG2 data, which their decoders read whole.
    int64_t maxStreamBytes = int64_t(512) << 20;
};
