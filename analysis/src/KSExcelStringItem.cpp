/*
 * Owns an array of runs and an info object, both created at construction and released on
 * destruction.
 */
#include "analysis/KSExcelStringItem.h"

#include "KSFoundation/KSArray.h"
#include "analysis/KSExcelStringItemInfo.h"

KSExcelStringItem::KSExcelStringItem() : runs_(new KSArray()), info_(new KSExcelStringItemInfo()) {}

KSExcelStringItem::~KSExcelStringItem()
{
    runs_->release();
    info_->release();
}
