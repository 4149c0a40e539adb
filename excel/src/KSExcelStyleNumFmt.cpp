/*
 * Pairs a number format id with its format code, held in a KSString that the format creates and
 * releases.
 */
#include "excel/KSExcelStyleNumFmt.h"

#include "KSFoundation/KSString.h"

KSExcelStyleNumFmt::KSExcelStyleNumFmt(int32_t numFmtId, const KSString* formatCode)
    : numFmtId_(numFmtId), formatCode_(new KSString(formatCode))
{}

KSExcelStyleNumFmt::~KSExcelStyleNumFmt()
{
    formatCode_->release();
}
