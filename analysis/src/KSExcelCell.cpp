/*
 * A cell holds its type and value as owned strings, by default "s" and "-1", where "-1" means no
 * value, and may retain one shared string item, which it releases when replaced or destroyed.
 */
#include "analysis/KSExcelCell.h"

#include <cstring>

#include "KSFoundation/KSString.h"
#include "analysis/KSExcelStringItem.h"

KSExcelCell::KSExcelCell() : type_(new KSString("s", -1)), value_(new KSString("-1", -1)) {}

KSExcelCell::~KSExcelCell()
{
    if (stringItem_) {
        stringItem_->release();
    }
    type_->release();
    value_->release();
}

// The new item is retained before the old one is released, so passing the item the cell already
// holds never frees it in between.
void KSExcelCell::setStringItem(KSExcelStringItem* item)
{
    if (item) {
        item->retain();
    }
    if (stringItem_) {
        stringItem_->release();
    }
    stringItem_ = item;
}

void KSExcelCell::setType(const KSString* type)
{
    type_->setString(type);
}

void KSExcelCell::setType(const char* type)
{
    type_->setString(nullptr);
    type_->appendCString(type);
}

void KSExcelCell::setValue(const KSString* value)
{
    value_->setString(value);
}

void KSExcelCell::setValue(const char* value)
{
    value_->setString(nullptr);
    value_->appendCString(value);
}

bool KSExcelCell::hasNoValue() const
{
    // Asked for every cell a sheet writes: the two bytes compared directly.
    return value_->length() == 2 && std::memcmp(value_->cString(), "-1", 2) == 0;
}
