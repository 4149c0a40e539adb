/*
 * A row owns its cells and a spans text that starts as "1:1". propagateNumber stamps the row's
 * number on the string item of each cell, so it belongs after number_ is set.
 */
#include "analysis/KSExcelRow.h"

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelCell.h"
#include "analysis/KSExcelStringItem.h"

KSExcelRow::KSExcelRow() : cells_(new KSArray()), spans_(new KSString("1:1", -1)) {}

KSExcelRow::~KSExcelRow()
{
    cells_->release();
    spans_->release();
}

void KSExcelRow::setSpans(const char* spans)
{
    // Clearing and then appending rewrites the text inside the same KSString object.
    spans_->setString(nullptr);
    spans_->appendCString(spans);
}

void KSExcelRow::propagateNumber()
{
    for (int32_t i = 0; i < cells_->count(); ++i) {
        KSExcelStringItem* item = cells_->objectAtIndexAs<KSExcelCell>(i)->stringItem();
        // Cells without a string item are skipped.
        if (item) {
            item->setRow(number_);
        }
    }
}
