// KSExcelPage: one PDF page on its way to one sheet.
//
// Run-text collection fills allRunTextArray while the page is scanned; layout fills
// allTempRowArray and numbers the runs; sheet assembly fills columns, rows and mergedCells;
// the workbook writes the page and releases it. A page and everything reachable from it is
// used by one worker thread at a time and needs no lock.
//
// Ownership: the page owns its arrays, arrays retain their elements, a cell retains its
// string item, string items and bands retain their runs.
#pragma once

#include <cstdint>

#include "KSFoundation/KSObject.h"

class KSArray;
class KSString;

// Page margins written with the sheet, in the sheet's units.
struct KSExcelPageMargins
{
    float top = 0;
    float left = 0;
    float bottom = 0;
    float right = 0;
    float header = 0;
    float footer = 0;
};

class KSExcelPage : public KSObject
{
public:
    // Empty arrays, scanning, zero margins. The folder path (the workbook's work folder,
    // may be null) is retained.
    explicit KSExcelPage(int32_t pageIndex = 0, KSString* folderPath = nullptr);
    ~KSExcelPage() override;

    // The workbook's work folder (borrowed; may be null); the setter retains it.
    KSString* folderPath() const { return folderPath_; }
    void setFolderPath(KSString* path);
    // Sheet number of the page (1-based).
    int32_t pageIndex() const { return pageIndex_; }
    void setPageIndex(int32_t index) { pageIndex_ = index; }
    KSExcelPageMargins& pageMargins() { return pageMargins_; }
    const KSExcelPageMargins& pageMargins() const { return pageMargins_; }

    // Sheet columns (KSExcelColumn), rows (KSExcelRow) and merged ranges
    // (KSExcelMergedCell). Borrowed, owned by the page, never null. The setters retain the
    // given array in place of the old one (null installs an empty array).
    KSArray* columns() const { return columns_; }
    void setColumns(KSArray* columns);
    KSArray* rows() const { return rows_; }
    void setRows(KSArray* rows);
    KSArray* mergedCells() const { return mergedCells_; }
    void setMergedCells(KSArray* mergedCells);
    // Every run of the page (KSExcelRunText) and the top-level row bands (KSExcelTempRow).
    KSArray* allRunTextArray() const { return allRunTextArray_; }
    KSArray* allTempRowArray() const { return allTempRowArray_; }

    // True while the scanner feeds the page; collection ignores text otherwise.
    bool isScanning() const { return isScanning_; }
    void setScanning(bool scanning) { isScanning_ = scanning; }

    const char* staticClassName() const override { return "KSExcelPage"; }

private:
    void replaceArray(KSArray*& slot, KSArray* array);

    KSString* folderPath_ = nullptr;
    int32_t pageIndex_ = 0;
    KSExcelPageMargins pageMargins_;
    KSArray* columns_ = nullptr;
    KSArray* rows_ = nullptr;
    KSArray* mergedCells_ = nullptr;
    KSArray* allRunTextArray_ = nullptr;
    KSArray* allTempRowArray_ = nullptr;
    bool isScanning_ = true;
};
