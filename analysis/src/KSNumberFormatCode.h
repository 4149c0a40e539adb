// Value texts and number format codes of recognised numbers (the forms of
// KSExcelNumber::valueText and KSExcelNumber::formatCodeFor that write into a scratch text).
#pragma once

#include <cstdint>
#include <string_view>

class KSNumberScratch;

namespace KSNumberFormatCode
{
// Appends the canonical value to `out`: blanks, grouping and currency symbols removed, "."
// as decimal point; a percentage is divided by 100 exactly, digit by digit ("12.5%" gives
// "0.125").
void appendValueText(KSNumberScratch& out, std::string_view text, int32_t category,
                     std::string_view decimal, std::string_view thousands);

// Appends the format code (see KSExcelNumber::formatCodeFor) to `out`; nothing for
// categories other than Number, Currency and Percentage.
void appendFormatCode(KSNumberScratch& out, std::string_view text, int32_t category,
                      std::string_view decimal, std::string_view thousands, int32_t negativeStyle,
                      int32_t negativeKind, bool isSymbolSpaced);
} // namespace KSNumberFormatCode
