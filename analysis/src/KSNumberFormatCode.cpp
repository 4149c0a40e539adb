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
//
// Both are written into scratch texts on the stack: a cell's value and code cost no heap
// allocation until the caller makes its strings of them.
#include "KSNumberFormatCode.h"

#include "KSCurrencyList.h"
#include "KSNumberScratch.h"
#include "KSNumberText.h"
#include "analysis/KSExcelNumber.h"

using namespace KSNumberText;

namespace
{
// Blanks out, grouping out, the decimal separator turned into ".".
void makePlainDigits(KSNumberScratch& text, std::string_view decimal, std::string_view thousands)
{
    text.removeByte(' ');
    if (!thousands.empty()) {
        text.removeAll(thousands);
    }
    if (!decimal.empty() && decimal != ".") {
        text.replaceAll(decimal, ".");
    }
}

// The plain number divided by 100, as a decimal text without superfluous zeros. Only the
// longest leading part that forms a number counts; none gives "0". Done on the digits
// rather than in binary floating point, so every digit the page showed survives: "0.0001234%"
// stays 0.000001234 and "123,456,789.1%" stays 1234567.891.
void appendPercentValue(KSNumberScratch& out, std::string_view plain)
{
    size_t position = 0;
    bool negative = false;
    if (position < plain.size() && (plain[position] == '-' || plain[position] == '+')) {
        negative = plain[position] == '-';
        ++position;
    }
    const size_t integerStart = position;
    while (position < plain.size() && isDigit(plain[position])) {
        ++position;
    }
    const std::string_view integerDigits = plain.substr(integerStart, position - integerStart);
    std::string_view fractionDigits;
    if (position < plain.size() && plain[position] == '.') {
        const size_t fractionStart = ++position;
        while (position < plain.size() && isDigit(plain[position])) {
            ++position;
        }
        fractionDigits = plain.substr(fractionStart, position - fractionStart);
    }
    if (integerDigits.empty() && fractionDigits.empty()) {
        out.append('0');
        return;
    }

    // Move the decimal point two places to the left.
    KSNumberScratch digits;
    size_t point = 0;
    if (integerDigits.size() < 2) {
        digits.appendRepeated('0', 2 - integerDigits.size());
    } else {
        point = integerDigits.size() - 2;
    }
    digits.append(integerDigits);
    digits.append(fractionDigits);
    std::string_view integerPart = digits.view().substr(0, point);
    std::string_view fractionPart = digits.view().substr(point);
    const size_t firstSignificant = integerPart.find_first_not_of('0');
    integerPart = firstSignificant == std::string_view::npos ? std::string_view("0")
                                                             : integerPart.substr(firstSignificant);
    const size_t lastSignificant = fractionPart.find_last_not_of('0');
    fractionPart = lastSignificant == std::string_view::npos
                       ? std::string_view()
                       : fractionPart.substr(0, lastSignificant + 1);

    // Zero has no sign.
    if (negative && (integerPart != "0" || !fractionPart.empty())) {
        out.append('-');
    }
    out.append(integerPart);
    if (!fractionPart.empty()) {
        out.append('.');
        out.append(fractionPart);
    }
}
} // namespace

namespace KSNumberFormatCode
{
void appendValueText(KSNumberScratch& out, std::string_view text, int32_t category,
                     std::string_view decimal, std::string_view thousands)
{
    KSNumberScratch plain(text);
    switch (category) {
    case KSExcelNumber::CategoryCurrency:
        KSCurrencyList::shared().removeFrom(plain);
        makePlainDigits(plain, decimal, thousands);
        out.append(plain.view());
        break;
    case KSExcelNumber::CategoryPercentage:
        plain.removeByte('%');
        makePlainDigits(plain, decimal, thousands);
        appendPercentValue(out, plain.view());
        break;
    default:
        makePlainDigits(plain, decimal, thousands);
        out.append(plain.view());
        break;
    }
}

void appendFormatCode(KSNumberScratch& out, std::string_view text, int32_t category,
                      std::string_view decimal, std::string_view thousands, int32_t negativeStyle,
                      int32_t negativeKind, bool isSymbolSpaced)
{
    KSNumberScratch cleaned(text);
    KSCurrencyList::shared().removeFrom(cleaned);
    cleaned.removeByte(' ');
    cleaned.removeByte('%');
    const std::string_view clean = cleaned.view();

    // Leading zeros are kept as digits of the code ("007" shows as 000).
    int leadingZeroDigits = 0;
    if (!clean.empty() && clean[0] == '0') {
        // An empty decimal separator is found at the start: no integer digits then.
        const size_t decimalAt = clean.find(decimal);
        KSNumberScratch integerPart(
            decimalAt == std::string_view::npos ? clean : clean.substr(0, decimalAt));
        integerPart.removeAll(thousands);
        leadingZeroDigits = characterCount(integerPart.view());
    }
    std::string_view beforeDecimal;
    std::string_view afterDecimal;
    const int decimals = splitInTwo(clean, decimal, &beforeDecimal, &afterDecimal) == 2
                             ? characterCount(afterDecimal)
                             : 0;

    bool grouping = false;
    // The affix without its quotes; `quoted` for a currency.
    std::string_view affix;
    bool quoted = false;
    bool affixLeads = false;
    switch (category) {
    case KSExcelNumber::CategoryNumber:
        grouping = occurs(text, thousands);
        break;
    case KSExcelNumber::CategoryCurrency: {
        grouping = true;
        size_t at = 0;
        if (const std::string_view* currency = KSCurrencyList::shared().firstOccurring(text, &at)) {
            affix = *currency;
            quoted = true;
            // A symbol at byte 1 still leads: it may follow a one-byte sign.
            affixLeads = at <= 1;
        }
        // Amounts without a sign are written with the parenthesised negative section.
        if (negativeStyle == KSExcelNumber::NegativeNone) {
            negativeStyle = KSExcelNumber::NegativeParentheses;
        }
        break;
    }
    case KSExcelNumber::CategoryPercentage:
        grouping = occurs(text, thousands);
        affix = "%";
        break;
    default:
        return;
    }
    const bool hasAffix = quoted || !affix.empty();

    auto appendG = [&] {
        if (grouping) {
            out.append("#,##");
        }
    };
    auto appendD = [&] {
        if (decimals == 0 && leadingZeroDigits <= 1) {
            out.append('0');
            return;
        }
        out.appendRepeated('0', size_t(leadingZeroDigits > 0 ? leadingZeroDigits : 1));
        if (decimals > 0) {
            out.append('.');
            out.appendRepeated('0', size_t(decimals));
        }
    };
    auto appendF = [&] {
        if (isSymbolSpaced) {
            out.append("* ");
        }
    };
    auto appendA = [&] {
        if (quoted) {
            out.append('"');
            out.append(affix);
            out.append('"');
        } else {
            out.append(affix);
        }
    };
    auto appendP = [&] {
        if (!hasAffix) {
            appendG();
            appendD();
        } else if (affixLeads) {
            appendA();
            appendF();
            appendG();
            appendD();
        } else {
            appendG();
            appendD();
            appendF();
            appendA();
        }
    };

    // The negative section in parentheses; with a currency shown as kind "parentheses" the
    // symbol stays outside them, as on the page.
    auto appendParenthesised = [&](std::string_view separator) {
        appendP();
        out.append(separator);
        if (hasAffix && negativeKind == KSExcelNumber::KindParentheses) {
            if (affixLeads) {
                appendA();
                appendF();
                out.append('(');
                appendG();
                appendD();
                out.append(')');
            } else {
                out.append('(');
                appendG();
                appendD();
                out.append(')');
                appendF();
                appendA();
            }
            return;
        }
        out.append('(');
        appendP();
        out.append(')');
    };

    switch (negativeStyle) {
    case KSExcelNumber::NegativeParentheses:
        appendParenthesised("_);");
        break;
    case KSExcelNumber::NegativeRed:
        appendP();
        out.append(";[Red]");
        appendP();
        break;
    case KSExcelNumber::NegativeParenthesesRed:
        appendParenthesised("_);[Red]");
        break;
    default:
        appendP();
        if (!hasAffix) {
            out.append("_ ");
        } else if (!quoted) {
            // A percentage: the sign shows by itself.
        } else {
            out.append(";-");
            appendP();
        }
        break;
    }
}
} // namespace KSNumberFormatCode
