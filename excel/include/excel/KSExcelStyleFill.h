// KSExcelStyleFill: one fill of the workbook's styles part: a pattern and its colour.
#pragma once

#include <string>

#include "KSFoundation/KSObject.h"

class KSColor;

class KSExcelStyleFill : public KSObject
{
public:
    // Pattern type such as "none", "gray125" or "solid" (null gives ""); the foreground
    // colour is retained and may be null.
    explicit KSExcelStyleFill(const char* patternType, KSColor* foregroundColor = nullptr);
    ~KSExcelStyleFill() override;

    const std::string& patternType() const { return patternType_; }
    // Borrowed; may be null.
    KSColor* foregroundColor() const { return foregroundColor_; }

    const char* staticClassName() const override { return "KSExcelStyleFill"; }

private:
    std::string patternType_;
    KSColor* foregroundColor_ = nullptr;
};
