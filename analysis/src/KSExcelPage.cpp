/*
 * Holds one page's index, folder path and five arrays (columns, rows, merged cells, run texts,
 * temporary rows), all owned through retain and release. The constructor creates every array
 * empty, so each array slot is non-null from the start. The setters for columns, rows and merged
 * cells keep that rule by going through replaceArray, which puts a fresh empty array in place of
 * null. The folder path alone may be null.
 */
#include "analysis/KSExcelPage.h"

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSString.h"

KSExcelPage::KSExcelPage(int32_t pageIndex, KSString* folderPath)
    : pageIndex_(pageIndex), columns_(new KSArray()), rows_(new KSArray()),
      mergedCells_(new KSArray()), allRunTextArray_(new KSArray()), allTempRowArray_(new KSArray())
{
    setFolderPath(folderPath);
}

KSExcelPage::~KSExcelPage()
{
    // Passing null releases the held path and leaves the slot null.
    setFolderPath(nullptr);
    columns_->release();
    rows_->release();
    mergedCells_->release();
    allRunTextArray_->release();
    allTempRowArray_->release();
}

void KSExcelPage::setFolderPath(KSString* path)
{
    // Retaining before releasing keeps a path alive when the one already held is set again.
    if (path) {
        path->retain();
    }
    if (folderPath_) {
        folderPath_->release();
    }
    folderPath_ = path;
}

void KSExcelPage::replaceArray(KSArray*& slot, KSArray* array)
{
    // A null argument becomes a new empty array, which comes already owned, so only a caller's
    // array is retained and the slot never becomes null.
    KSArray* replacement = array ? array : new KSArray();
    if (array) {
        array->retain();
    }
    // The release comes after the retain, so passing the array already held does not free it.
    slot->release();
    slot = replacement;
}

void KSExcelPage::setColumns(KSArray* columns)
{
    replaceArray(columns_, columns);
}

void KSExcelPage::setRows(KSArray* rows)
{
    replaceArray(rows_, rows);
}

void KSExcelPage::setMergedCells(KSArray* mergedCells)
{
    replaceArray(mergedCells_, mergedCells);
}
