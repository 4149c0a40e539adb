// KSExcelRelationships: one relationship of the workbook part: the relationship type URI
// and the target path relative to xl/.
#pragma once

#include "KSFoundation/KSObject.h"

class KSString;

class KSExcelRelationships : public KSObject
{
public:
    // Copies of both texts are kept (null gives "").
    KSExcelRelationships(const char* type, const char* target);
    ~KSExcelRelationships() override;

    // Relationship type URI (borrowed, never null).
    KSString* type() const { return type_; }
    // Target path relative to xl/, e.g. "worksheets/sheet1.xml" (borrowed, never null).
    KSString* target() const { return target_; }

    const char* staticClassName() const override { return "KSExcelRelationships"; }

private:
    KSString* type_ = nullptr;
    KSString* target_ = nullptr;
};
