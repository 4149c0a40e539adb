// Value texts and number format codes of recognised numbers (std::string forms of
// KSExcelNumber::valueText and KSExcelNumber::formatCodeFor).
#pragma once

#include <cstdint>
#include <string>

namespace KSNumberFormatCode
{
// Canonical value: blanks, grouping and currency symbols removed, "." as decimal point;
// a percentage is divided by 100 exactly, digit by digit ("12.5%" gives "0.125").
std::string valueText(const std::string& text, int32_t category, const std::string& decimal,
                      const std::string& thousands);

// The format code (see KSExcelNumber::formatCodeFor); empty for categories other than
// Number, Currency and Percentage.
std::string formatCodeFor(const std::string& text, int32_t category, const std::string& decimal,
                          const std::string& thousands, int32_t negativeStyle, int32_t negativeKind,
                          bool isSymbolSpaced);
} // namespace KSNumberFormatCode
