/*
 * Defines the PDF output writer's destructor out of line, with default behaviour.
 */
#include "excel/KSPDFOutputWriter.h"

KSPDFOutputWriter::~KSPDFOutputWriter() = default;
