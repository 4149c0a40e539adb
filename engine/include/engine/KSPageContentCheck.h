// KSPageContentCheck: what the streams that a page draws from decode to, measured before
// the page is scanned.
//
// The PDF core reads some streams whole (fonts, character maps, colour profiles, JPEG 2000
// and JBIG2 data) and lexes content streams to their end without asking whether to stop
// between operands: a few hundred bytes of stacked compression can decode to gigabytes of
// blanks, which no abort query reaches. So before a page is scanned, every stream reachable
// from its resources, contents and annotations is decoded once and counted, within a bound
// and with the page's cancel byte asked between reads. Images decoded row by row are not
// counted: their decoding has a bound of its own.
//
// Sizes are remembered per document and stream, so resources shared by many pages are
// decoded once per document. Safe to use from several threads at once, one page each.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

class Page;
class PDFDoc;

class KSPageContentCheck
{
public:
    // True when the streams of `page` decode to at most `maxBytes` in all; false as soon as
    // they pass it, when the page leads to more than a million objects, or when
    // `cancelFlag` (may be null) is set while measuring. *decodedBytes, when given,
    // receives the bytes counted (at least maxBytes + 1 when false for size).
    bool fits(Page* page, int64_t maxBytes, const char* cancelFlag,
              int64_t* decodedBytes = nullptr);

    // Forgets the remembered sizes (call when the documents measured so far are closed).
    void clear();

private:
    using StreamKey = std::pair<int, int>; // object number and generation
    std::mutex lock_;
    std::map<const PDFDoc*, std::map<StreamKey, int64_t>> sizes_; // guarded by lock_
};
