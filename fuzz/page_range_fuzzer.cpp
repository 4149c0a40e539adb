// Page-range texts through the parser that the window and the command line share. The
// first two bytes choose the page count (0 to 65535); the rest is the text.
// Contract: accepted ranges hold ascending, distinct pages within 1..pageCount.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/PageRange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    const int32_t pageCount = data[0] | (data[1] << 8);
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    std::vector<int32_t> pages;
    if (parsePageRange(text, pageCount, pages) != PageRangeAccepted) {
        return 0;
    }
    int32_t previous = 0;
    for (int32_t page : pages) {
        if (page <= previous || page > pageCount) {
            std::abort(); // the promise above is broken
        }
        previous = page;
    }
    return 0;
}
