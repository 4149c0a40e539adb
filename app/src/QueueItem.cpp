/*
 * Converts a queue item's page-count text to a number, and reports whether its status equals
 * either of two status constants.
 */
#include "app/QueueItem.h"

#include <cctype>
#include <climits>

int32_t QueueItem::pageCountValue() const
{
    // Read like atoi: optional white space and sign, then leading digits; saturated instead
    // of overflowing.
    size_t i = 0;
    while (i < pageCount.size() && std::isspace(static_cast<unsigned char>(pageCount[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < pageCount.size() && (pageCount[i] == '+' || pageCount[i] == '-')) {
        negative = pageCount[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < pageCount.size() && pageCount[i] >= '0' && pageCount[i] <= '9'; ++i) {
        value = value * 10 + (pageCount[i] - '0');
        if (value > INT32_MAX) {
            value = INT32_MAX;
        }
    }
    // Parsing stops at the first non-digit, so " -12 pages" gives -12 and "abc" gives 0; a
    // negative value saturates at -INT32_MAX.
    return static_cast<int32_t>(negative ? -value : value);
}

bool QueueItem::isBusy() const
{
    return status == kStatusConverting || status == kStatusCanceling;
}
