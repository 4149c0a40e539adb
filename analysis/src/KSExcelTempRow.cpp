/*
 * Keeps a new array built from the given runs, plus an empty children array.
 */
#include "analysis/KSExcelTempRow.h"

#include "KSFoundation/KSArray.h"

KSExcelTempRow::KSExcelTempRow(const KSArray* runs)
    : runs_(new KSArray(runs)), children_(new KSArray())
{}

KSExcelTempRow::~KSExcelTempRow()
{
    runs_->release();
    children_->release();
}
