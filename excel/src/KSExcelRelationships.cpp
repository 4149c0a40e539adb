/*
 * Keeps a relationship's type and target as KSString objects made in the constructor and released
 * in the destructor.
 */
#include "excel/KSExcelRelationships.h"

#include "KSFoundation/KSString.h"

KSExcelRelationships::KSExcelRelationships(const char* type, const char* target)
    : type_(new KSString(type, -1)), target_(new KSString(target, -1))
{}

KSExcelRelationships::~KSExcelRelationships()
{
    type_->release();
    target_->release();
}
