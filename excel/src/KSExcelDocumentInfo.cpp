/*
 * Keeps one process-wide company and last-editor pair under a mutex. install replaces it, and
 * current hands out a copy that callers then fill in per document.
 */
#include "excel/KSExcelDocumentInfo.h"

#include <mutex>

namespace
{
std::mutex& infoLock()
{
    static std::mutex lock;
    return lock;
}

KSExcelDocumentInfo& sharedInfo()
{
    static KSExcelDocumentInfo info;
    return info;
}
} // namespace

void KSExcelDocumentInfo::install(const char* company, const char* lastModifiedBy)
{
    std::lock_guard<std::mutex> guard(infoLock());
    sharedInfo().company = company ? company : "";
    sharedInfo().lastModifiedBy = lastModifiedBy ? lastModifiedBy : "";
}

std::string KSExcelDocumentInfo::sheetNameIn(const std::vector<std::string>& names, size_t index)
{
    if (index < names.size() && !names[index].empty()) {
        return names[index];
    }
    // An empty or missing name falls back to its 1-based position, so index 0 gives "Sheet 1".
    return "Sheet " + std::to_string(index + 1);
}

KSExcelDocumentInfo KSExcelDocumentInfo::current()
{
    std::lock_guard<std::mutex> guard(infoLock());
    return sharedInfo();
}
