/*
 * Holds a fill's pattern type and foreground colour; the fill keeps one reference on the colour
 * for its whole lifetime and gives it up on destruction.
 */
#include "excel/KSExcelStyleFill.h"

#include "KSFoundation/KSColor.h"

KSExcelStyleFill::KSExcelStyleFill(const char* patternType, KSColor* foregroundColor)
    : patternType_(patternType ? patternType : ""), foregroundColor_(foregroundColor)
{
    if (foregroundColor_) {
        foregroundColor_->retain();
    }
}

KSExcelStyleFill::~KSExcelStyleFill()
{
    if (foregroundColor_) {
        foregroundColor_->release();
    }
}
