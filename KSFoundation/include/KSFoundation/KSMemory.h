// Guarded storage allocation for the foundation's containers. An impossible size or an
// exhausted heap is not recoverable here: the process reports it on stderr and exits 1.
#pragma once

#include <cstddef>
#include <cstdint>

// Reallocates `old` to hold `count` slots of `slotSize` bytes. `maxCount` is the largest
// slot count that can be expressed in bytes: above it, "Bogus memory allocation size";
// a negative count, "Invalid memory allocation size"; a failed allocation, "Out of memory".
// A count of 0 frees the storage and returns null.
void* ksGuardedRealloc(void* old, int64_t count, size_t slotSize, int64_t maxCount);

// The check alone: returns null when the size is acceptable, else the message that
// ksGuardedRealloc would print before exiting (so tests can check the guards).
const char* ksAllocationSizeError(int64_t count, size_t slotSize, int64_t maxCount);

// The largest slot count the containers accept for slots of `slotSize` bytes: the byte
// size must stay below INT32_MAX, because counts and capacities are 32-bit throughout the
// foundation. For 8-byte pointers this is 268,435,454 slots; for 28-byte path elements
// 76,695,843.
constexpr int64_t ksMaxSlotCount(size_t slotSize)
{
    return static_cast<int64_t>(INT32_MAX / slotSize) - 1;
}
