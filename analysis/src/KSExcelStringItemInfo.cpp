/*
 * Owns no objects; construction and destruction are the defaults.
 */
#include "analysis/KSExcelStringItemInfo.h"

KSExcelStringItemInfo::KSExcelStringItemInfo() = default;

KSExcelStringItemInfo::~KSExcelStringItemInfo() = default;
