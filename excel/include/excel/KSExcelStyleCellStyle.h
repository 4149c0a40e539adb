// KSExcelStyleCellStyle: one named cell style of the workbook's styles part.
#pragma once

#include <cstdint>
#include <string>

#include "KSFoundation/KSObject.h"

class KSExcelStyleCellStyle : public KSObject
{
public:
    KSExcelStyleCellStyle();
    ~KSExcelStyleCellStyle() override;

    std::string name;
    int32_t xfId = 0;
    int32_t builtinId = 0;
    int32_t iLevel = 0;
    bool hidden = false;
    bool customBuiltin = false;

    const char* staticClassName() const override { return "KSExcelStyleCellStyle"; }
};
