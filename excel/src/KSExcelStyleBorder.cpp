/*
 * Defines the border style's constructor and destructor, both with default behaviour.
 */
#include "excel/KSExcelStyleBorder.h"

KSExcelStyleBorder::KSExcelStyleBorder() = default;

KSExcelStyleBorder::~KSExcelStyleBorder() = default;
