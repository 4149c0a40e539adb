/*
 * Each registry takes a distinct id from one atomic counter starting at 1.
 */
#include "analysis/KSExcelFontRegistry.h"

#include <atomic>

namespace
{
std::atomic<uint64_t> gNextRegistryId{1};
} // namespace

KSExcelFontRegistry::KSExcelFontRegistry()
    : registryId_(gNextRegistryId.fetch_add(1, std::memory_order_relaxed))
{}

KSExcelFontRegistry::~KSExcelFontRegistry() = default;
