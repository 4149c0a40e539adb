/*
 * Defines the cell style's constructor and destructor, both with default behaviour.
 */
#include "excel/KSExcelStyleCellStyle.h"

KSExcelStyleCellStyle::KSExcelStyleCellStyle() = default;

KSExcelStyleCellStyle::~KSExcelStyleCellStyle() = default;
