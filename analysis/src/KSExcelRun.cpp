/*
 * Base run whose frame here is always the zero rectangle.
 */
#include "analysis/KSExcelRun.h"

KSExcelRun::KSExcelRun() = default;

KSExcelRun::~KSExcelRun() = default;

KSRect KSExcelRun::frame() const
{
    return KSRectZero;
}
