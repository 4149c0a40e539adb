#include "analysis/KSExcelOutputSettings.h"

#include <mutex>
#include <shared_mutex>

namespace
{
struct Record
{
    std::string thousandSeparator = ",";
    bool hasOptions = false;
    ExcelOptions options;
};

// Function-local statics: safe to reach from any thread and from other statics' set-up.
std::shared_mutex& recordLock()
{
    static std::shared_mutex lock;
    return lock;
}

Record& record()
{
    static Record current;
    return current;
}
} // namespace

void KSExcelOutputSettings::install(const char* thousandSeparator, const ExcelOptions* options)
{
    std::unique_lock<std::shared_mutex> guard(recordLock());
    Record& current = record();
    current.thousandSeparator = thousandSeparator ? thousandSeparator : "";
    current.hasOptions = options != nullptr;
    current.options = options ? *options : ExcelOptions();
}

void KSExcelOutputSettings::reset()
{
    std::unique_lock<std::shared_mutex> guard(recordLock());
    record() = Record();
}

std::string KSExcelOutputSettings::thousandSeparator()
{
    std::shared_lock<std::shared_mutex> guard(recordLock());
    return record().thousandSeparator;
}

const char* KSExcelOutputSettings::thousandSeparatorForIndex(int32_t index)
{
    switch (index) {
    case 0:
        return "";
    case 1:
        return ",";
    case 2:
        return ".";
    case 3:
        return " ";
    case 4:
        return "'";
    default:
        return ",";
    }
}

bool KSExcelOutputSettings::hasOptions()
{
    std::shared_lock<std::shared_mutex> guard(recordLock());
    return record().hasOptions;
}

ExcelOptions KSExcelOutputSettings::options()
{
    std::shared_lock<std::shared_mutex> guard(recordLock());
    return record().options;
}

int32_t KSExcelOutputSettings::formatStyle()
{
    std::shared_lock<std::shared_mutex> guard(recordLock());
    return record().options.formatStyle;
}

bool KSExcelOutputSettings::keepsColors()
{
    std::shared_lock<std::shared_mutex> guard(recordLock());
    return record().options.keepColor1 && record().options.keepColor2;
}
