// KSExcelTempColumn: a vertical band of runs built while the page is laid out.
#pragma once

#include "KSFoundation/KSObject.h"

class KSArray;

class KSExcelTempColumn : public KSObject
{
public:
    // The band holds a copy of the array (the same runs, each retained); null gives an
    // empty band. Children start empty.
    explicit KSExcelTempColumn(const KSArray* runs = nullptr);
    ~KSExcelTempColumn() override;

    // The band's runs (borrowed, owned by the band, never null).
    KSArray* runs() const { return runs_; }
    // Nested row bands (KSExcelTempRow; borrowed, owned, never null).
    KSArray* children() const { return children_; }

    const char* staticClassName() const override { return "KSExcelTempColumn"; }

private:
    KSArray* runs_ = nullptr;
    KSArray* children_ = nullptr;
};
