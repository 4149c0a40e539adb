// Pages full of the cases the worksheet and shared-strings writers treat specially: texts
// with bytes that are escaped, dropped or protected, runs apart and together, bold and
// italic, blank runs, merged ranges, cells without value or style, wide columns, one text
// longer than a cell holds. Deterministic: the same index gives the same page in every
// build, so two builds (or two ways of writing) can be compared byte for byte.
#pragma once

#include <cstdint>

#include "KSFoundation/KSRef.h"
#include "analysis/KSExcelPage.h"

class KSExcelDocument;

// Page `index` of `document` (its strings are added to the document's shared strings and
// its text styles to the document's style table, as sheet assembly does).
KSRef<KSExcelPage> makeVariedPage(KSExcelDocument& document, int32_t index);
