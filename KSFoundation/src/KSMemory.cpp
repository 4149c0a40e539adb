/*
 * Checks count-times-slot-size requests against a caller's limit and against size_t overflow, then
 * resizes storage with realloc. A bad size or a failed allocation prints a message and exits with
 * status 1, so callers never get null back for a nonzero request.
 */
#include "KSFoundation/KSMemory.h"

#include <cstdio>
#include <cstdlib>

namespace
{
[[noreturn]] void failAllocation(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
    std::exit(1);
}
} // namespace

const char* ksAllocationSizeError(int64_t count, size_t slotSize, int64_t maxCount)
{
    if (count < 0) {
        return "Invalid memory allocation size";
    }
    // The second test keeps a careless maxCount from letting count * slotSize wrap.
    if (count > maxCount || (slotSize > 0 && static_cast<uint64_t>(count) > SIZE_MAX / slotSize)) {
        return "Bogus memory allocation size";
    }
    return nullptr;
}

void* ksGuardedRealloc(void* old, int64_t count, size_t slotSize, int64_t maxCount)
{
    if (const char* error = ksAllocationSizeError(count, slotSize, maxCount)) {
        failAllocation(error);
    }
    const size_t bytes = static_cast<size_t>(count) * slotSize;
    // A zero-byte request frees the old block and returns null; KSPath's destructor releases its
    // storage this way.
    if (bytes == 0) {
        std::free(old);
        return nullptr;
    }
    void* storage = std::realloc(old, bytes);
    if (!storage) {
        failAllocation("Out of memory");
    }
    return storage;
}
