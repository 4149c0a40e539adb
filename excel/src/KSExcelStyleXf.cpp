/*
 * Defines the cell format's constructor and destructor, both with default behaviour.
 */
#include "excel/KSExcelStyleXf.h"

KSExcelStyleXf::KSExcelStyleXf() = default;

KSExcelStyleXf::~KSExcelStyleXf() = default;
