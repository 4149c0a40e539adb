/*
 * Keeps a new array built from the given runs, not the caller's array, plus an empty children
 * array.
 */
#include "analysis/KSExcelTempColumn.h"

#include "KSFoundation/KSArray.h"

KSExcelTempColumn::KSExcelTempColumn(const KSArray* runs)
    : runs_(new KSArray(runs)), children_(new KSArray())
{}

KSExcelTempColumn::~KSExcelTempColumn()
{
    runs_->release();
    children_->release();
}
