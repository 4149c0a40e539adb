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

std::string KSExcelDocumentInfo::sheetName(size_t index) const
{
    if (index < sheetNames.size() && !sheetNames[index].empty()) {
        return sheetNames[index];
    }
    return "Sheet " + std::to_string(index + 1);
}

KSExcelDocumentInfo KSExcelDocumentInfo::current()
{
    std::lock_guard<std::mutex> guard(infoLock());
    return sharedInfo();
}
