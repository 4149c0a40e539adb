// Value texts and format codes of recognised numbers.
//
// A format code is built from pieces (G grouping, D digits, F fill, A affix):
//
//     G  "#,##"  when the number is grouped
//     D  "0", or one "0" per leading-zero digit, then "." and one "0" per decimal
//     F  "* "    when blanks stood between the currency symbol and the digits
//     A  "\"$\"" a currency symbol in quotes, or "%"
//
// and the positive section P is G D, A F G D (symbol before) or G D F A (symbol after).
// The negative section copies how the page showed negatives: "-" P, "(" P ")", red,
// or red in parentheses; with parentheses the symbol stays outside them.
#include "KSNumberFormatCode.h"

#include "KSNumberText.h"
#include "analysis/KSExcelNumber.h"

using namespace KSNumberText;

namespace
{
// Blanks out, grouping out, the decimal separator turned into ".".
std::string plainDigits(const std::string& text, const std::string& decimal,
                        const std::string& thousands)
{
    std::string plain = removeAll(text, " ");
    if (!thousands.empty()) {
        plain = removeAll(plain, thousands);
    }
    if (!decimal.empty() && decimal != ".") {
        plain = replaceAll(plain, decimal, ".");
    }
    return plain;
}

// The plain number divided by 100, as a decimal text without superfluous zeros. Only the
// longest leading part that forms a number counts; none gives "0". Done on the digits
// rather than in binary floating point, so every digit the page showed survives: "0.0001234%"
// stays 0.000001234 and "123,456,789.1%" stays 1234567.891.
std::string percentValue(const std::string& plain)
{
    size_t position = 0;
    bool negative = false;
    if (position < plain.size() && (plain[position] == '-' || plain[position] == '+')) {
        negative = plain[position] == '-';
        ++position;
    }
    std::string integerDigits;
    while (position < plain.size() && plain[position] >= '0' && plain[position] <= '9') {
        integerDigits += plain[position++];
    }
    std::string fractionDigits;
    if (position < plain.size() && plain[position] == '.') {
        ++position;
        while (position < plain.size() && plain[position] >= '0' && plain[position] <= '9') {
            fractionDigits += plain[position++];
        }
    }
    if (integerDigits.empty() && fractionDigits.empty()) {
        return "0";
    }

    // Move the decimal point two places to the left.
    std::string digits = integerDigits + fractionDigits;
    long point = long(integerDigits.size()) - 2;
    if (point < 0) {
        digits.insert(0, size_t(-point), '0');
        point = 0;
    }
    std::string integerPart = digits.substr(0, size_t(point));
    std::string fractionPart = digits.substr(size_t(point));
    const size_t firstSignificant = integerPart.find_first_not_of('0');
    integerPart =
        firstSignificant == std::string::npos ? "0" : integerPart.substr(firstSignificant);
    const size_t lastSignificant = fractionPart.find_last_not_of('0');
    fractionPart = lastSignificant == std::string::npos
                       ? std::string()
                       : fractionPart.substr(0, lastSignificant + 1);

    std::string value = integerPart;
    if (!fractionPart.empty()) {
        value += "." + fractionPart;
    }
    if (negative && value != "0") {
        value.insert(0, "-");
    }
    return value;
}

std::string zeros(int count)
{
    return std::string(size_t(count > 0 ? count : 0), '0');
}
} // namespace

namespace KSNumberFormatCode
{
std::string valueText(const std::string& text, int32_t category, const std::string& decimal,
                      const std::string& thousands)
{
    switch (category) {
    case KSExcelNumber::CategoryCurrency: {
        std::string withoutSymbols = text;
        for (const std::string& currency : currencies()) {
            withoutSymbols = removeAll(withoutSymbols, currency);
        }
        return plainDigits(withoutSymbols, decimal, thousands);
    }
    case KSExcelNumber::CategoryPercentage:
        return percentValue(plainDigits(removeAll(text, "%"), decimal, thousands));
    default:
        return plainDigits(text, decimal, thousands);
    }
}

std::string formatCodeFor(const std::string& text, int32_t category, const std::string& decimal,
                          const std::string& thousands, int32_t negativeStyle, int32_t negativeKind,
                          bool isSymbolSpaced)
{
    std::string cleaned = text;
    for (const std::string& currency : currencies()) {
        cleaned = removeAll(cleaned, currency);
    }
    cleaned = removeAll(removeAll(cleaned, " "), "%");

    // Leading zeros are kept as digits of the code ("007" shows as 000).
    int leadingZeroDigits = 0;
    if (!cleaned.empty() && cleaned[0] == '0') {
        const size_t decimalAt = find(cleaned, decimal);
        const std::string integerPart =
            decimalAt == std::string::npos ? cleaned : cleaned.substr(0, decimalAt);
        leadingZeroDigits = characterCount(removeAll(integerPart, thousands));
    }
    const std::vector<std::string> pieces = split(cleaned, decimal);
    const int decimals = pieces.size() == 2 ? characterCount(pieces[1]) : 0;

    bool grouping = false;
    std::string affix;
    bool affixLeads = false;
    switch (category) {
    case KSExcelNumber::CategoryNumber:
        grouping = occurs(text, thousands);
        break;
    case KSExcelNumber::CategoryCurrency:
        grouping = true;
        for (const std::string& currency : currencies()) {
            const size_t at = text.find(currency);
            if (at != std::string::npos) {
                affix = "\"" + currency + "\"";
                // A symbol at byte 1 still leads: it may follow a one-byte sign.
                affixLeads = at <= 1;
                break;
            }
        }
        // Amounts without a sign are written with the parenthesised negative section.
        if (negativeStyle == KSExcelNumber::NegativeNone) {
            negativeStyle = KSExcelNumber::NegativeParentheses;
        }
        break;
    case KSExcelNumber::CategoryPercentage:
        grouping = occurs(text, thousands);
        affix = "%";
        break;
    default:
        return std::string();
    }

    const std::string g = grouping ? "#,##" : "";
    std::string d;
    if (decimals == 0 && leadingZeroDigits <= 1) {
        d = "0";
    } else {
        d = zeros(leadingZeroDigits > 0 ? leadingZeroDigits : 1);
        if (decimals > 0) {
            d += "." + zeros(decimals);
        }
    }
    const std::string f = isSymbolSpaced ? "* " : "";
    const std::string& a = affix;
    const bool hasAffix = !affix.empty();
    std::string p;
    if (!hasAffix) {
        p = g + d;
    } else if (affixLeads) {
        p = a + f + g + d;
    } else {
        p = g + d + f + a;
    }

    // The negative section in parentheses; with a currency shown as kind "parentheses" the
    // symbol stays outside them, as on the page.
    auto parenthesised = [&](const std::string& separator) {
        if (hasAffix && negativeKind == KSExcelNumber::KindParentheses) {
            if (affixLeads) {
                return p + separator + a + f + "(" + g + d + ")";
            }
            return p + separator + "(" + g + d + ")" + f + a;
        }
        return p + separator + "(" + p + ")";
    };

    switch (negativeStyle) {
    case KSExcelNumber::NegativeParentheses:
        return parenthesised("_);");
    case KSExcelNumber::NegativeRed:
        return p + ";[Red]" + p;
    case KSExcelNumber::NegativeParenthesesRed:
        return parenthesised("_);[Red]");
    default:
        if (!hasAffix) {
            return p + "_ ";
        }
        if (affix == "%") {
            return p;
        }
        return p + ";-" + p;
    }
}
} // namespace KSNumberFormatCode
