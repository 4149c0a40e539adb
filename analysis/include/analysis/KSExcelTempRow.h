// KSExcelTempRow: a horizontal band of runs built while the page is laid out.
#pragma once

#include "KSFoundation/KSObject.h"

class KSArray;

class KSExcelTempRow : public KSObject
{
public:
    // The band holds a copy of the array (the same runs, each retained); null gives an
    // empty band. Children start empty.
    explicit KSExcelTempRow(const KSArray* runs = nullptr);
    ~KSExcelTempRow() override;

    // The band's runs (borrowed, owned by the band, never null).
    KSArray* runs() const { return runs_; }
    // Nested column bands (KSExcelTempColumn; borrowed, owned, never null).
    KSArray* children() const { return children_; }

    const char* staticClassName() const override { return "KSExcelTempRow"; }

private:
    KSArray* runs_ = nullptr;
    KSArray* children_ = nullptr;
};
