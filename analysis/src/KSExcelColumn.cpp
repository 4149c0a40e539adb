/*
 * A column owns an array of cells; propagateNumber hands the column's number to each cell's string
 * item, skipping cells without one.
 */
#include "analysis/KSExcelColumn.h"

#include "KSFoundation/KSArray.h"
#include "analysis/KSExcelCell.h"
#include "analysis/KSExcelStringItem.h"

KSExcelColumn::KSExcelColumn() : cells_(new KSArray()) {}

KSExcelColumn::~KSExcelColumn()
{
    cells_->release();
}

void KSExcelColumn::propagateNumber()
{
    for (int32_t i = 0; i < cells_->count(); ++i) {
        KSExcelStringItem* item = cells_->objectAtIndexAs<KSExcelCell>(i)->stringItem();
        if (item) {
            item->setColumn(number_);
        }
    }
}
