// KSExcelRun: base of the page's runs: a glyph box and the run's creation order.
#pragma once

#include <cstdint>

#include "KSFoundation/KSGeometry.h"
#include "KSFoundation/KSObject.h"
#include "analysis/KSCTMInfo.h"

class KSExcelRun : public KSObject
{
public:
    // Zero glyph box, index 0.
    KSExcelRun();
    ~KSExcelRun() override;

    // The run's glyph box; the reference lets layout adjust single edges in place.
    KSCTMInfo& ctmInfo() { return ctmInfo_; }
    const KSCTMInfo& ctmInfo() const { return ctmInfo_; }
    void setCtmInfo(const KSCTMInfo& info) { ctmInfo_ = info; }

    // Creation order of the run within its page (0, 1, 2, ...).
    int32_t index() const { return index_; }
    void setIndex(int32_t index) { index_ = index; }

    // The zero rectangle; kept for subclasses that know their frame.
    virtual KSRect frame() const;

    // The historical name of this base class, which some callers print.
    const char* staticClassName() const override { return "MyClassTemplate"; }

private:
    KSCTMInfo ctmInfo_;
    int32_t index_ = 0;
};
