// KSExcelStyleNumFmt: one custom number format of the workbook: an id and its code.
#pragma once

#include <cstdint>

#include "KSFoundation/KSObject.h"

class KSString;

class KSExcelStyleNumFmt : public KSObject
{
public:
    // Keeps a copy of the code (null gives "").
    KSExcelStyleNumFmt(int32_t numFmtId, const KSString* formatCode);
    ~KSExcelStyleNumFmt() override;

    int32_t numFmtId() const { return numFmtId_; }
    // The format code (borrowed, never null).
    KSString* formatCode() const { return formatCode_; }

    const char* staticClassName() const override { return "KSExcelStyleNumFmt"; }

private:
    int32_t numFmtId_ = 0;
    KSString* formatCode_ = nullptr;
};
