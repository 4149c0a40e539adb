// Number recognition of one cell text.
//
//   text ── trim ── separators (settings, or guessed from the text in automatic mode)
//        ── symbol: a currency that leads the text, or (5 bytes or more) one that ends it
//        ── sign: "-x", "(x)", "-(x)", "(-x)", or red text; symbol put back without blanks
//        ── category: General, Number, Percentage, Currency, else text
//        ── value ("-" in front when negative) and format code
//
// Every later step sees the text with its symbol back in place and its sign removed, so
// "$(1,234.50)" and "($1,234.50)" are both read as "$1,234.50", negative, in parentheses.
#include "analysis/KSExcelNumber.h"

#include <algorithm>

#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSLog.h"
#include "KSFoundation/KSString.h"
#include "KSNumberFormatCode.h"
#include "KSNumberText.h"
#include "analysis/KSExcelOutputSettings.h"

using namespace KSNumberText;

namespace
{
// Longer texts are never numbers; this also bounds the work per cell.
constexpr int kMaxNumberCharacters = 48;
// A double holds 15 significant decimal digits; a spreadsheet rounds anything longer, so
// such digit strings (account numbers, identifiers) stay text.
constexpr int kMaxSignificantDigits = 15;
// Automatic separator detection looks at short texts only.
constexpr size_t kMaxDetectionBytes = 24;
constexpr size_t kDetectionCopyBytes = 99;
constexpr int kMaxDetectionDigits = 15;
// Red text is a negative number: red at least 230/255, green and blue at most 20/255.
constexpr float kRedLeast = 0.9019608f;
constexpr float kGreenBlueMost = 0.078431375f;

bool isGeneral(const std::string& text, const std::string& decimal)
{
    if (isWhitespaceOnly(text)) {
        return false;
    }
    const std::string u = trim(text);
    if (!consistsOfCharactersIn(u, "0123456789- " + decimal)) {
        return false;
    }
    const size_t minus = u.find('-');
    if (minus != std::string::npos && (minus != 0 || u.find('-', 1) != std::string::npos)) {
        return false;
    }
    const std::vector<std::string> pieces = split(u, decimal);
    if (pieces.size() > 2) {
        return false;
    }
    std::string integer = pieces[0];
    const std::string fraction = pieces.size() == 2 ? pieces[1] : std::string();
    if (integer.empty() && !fraction.empty()) {
        integer = "0";
    }
    // "0.50" keeps its zero (it is read as a Number later); "05" and "1.50" are not plain.
    if (integer != "0") {
        if (beginsWith(integer, "0")) {
            return false;
        }
        if (!fraction.empty() && fraction.back() == '0') {
            return false;
        }
    }
    // General shows at most 11 characters before the decimal point without rounding.
    if (characterCount(integer) > 11) {
        return false;
    }
    const std::string digits = beginsWith(integer, "-") ? integer.substr(1) : integer;
    if (digits.empty() || !isDigitsOnly(digits)) {
        return false;
    }
    if (!isDigitsOnly(fraction)) {
        return false;
    }
    return !endsWith(u, decimal);
}

bool isNumberText(const std::string& text, const std::string& decimal, const std::string& thousands)
{
    if (isWhitespaceOnly(text)) {
        return false;
    }
    std::string u = trim(text);
    if (thousands != " ") {
        u = removeAll(u, " ");
    }
    if (!consistsOfCharactersIn(u, "0123456789- ,'.")) {
        return false;
    }
    const std::vector<std::string> pieces = split(u, decimal);
    if (pieces.size() > 2) {
        return false;
    }
    std::string integer = pieces[0];
    const bool hasFraction = pieces.size() == 2;
    const std::string fraction = hasFraction ? pieces[1] : std::string();
    if (integer.empty() && !fraction.empty()) {
        integer = "0";
    }

    if (integer.empty()) {
        return false;
    }
    if (integer[0] == '-') {
        integer.erase(0, 1);
        if (integer.empty()) {
            return false;
        }
    }
    // Grouping is checked only against a real separator. When detection finds a lone decimal
    // point there is no thousands separator, and "12.50" or "$89.50" must still be numbers.
    if (!thousands.empty() && characterCount(thousands) <= characterCount(integer) &&
        occurs(integer, thousands)) {
        if (characterCount(integer) < 4) {
            return false;
        }
        const std::vector<std::string> groups = split(integer, thousands);
        for (size_t i = 0; i < groups.size(); ++i) {
            const int length = characterCount(groups[i]);
            const bool lengthFits = i == 0 ? (length >= 1 && length <= 3) : length == 3;
            if (!lengthFits || !isDigitsOnly(groups[i])) {
                return false;
            }
        }
    } else if (!isDigitsOnly(integer)) {
        return false;
    }

    if (hasFraction && !isDigitsOnly(fraction)) {
        return false;
    }
    return !endsWith(u, decimal);
}

bool isPercentage(const std::string& text, const std::string& decimal, const std::string& thousands)
{
    if (isWhitespaceOnly(text)) {
        return false;
    }
    std::string u = trim(text);
    if (thousands != " ") {
        u = removeAll(u, " ");
    }
    if (!endsWith(u, "%")) {
        return false;
    }
    const std::string v = u.substr(0, u.size() - 1);
    return trim(v).empty() || isGeneral(v, decimal) || isNumberText(v, decimal, thousands);
}

int32_t currencyCategory(const std::string& text, const std::string& decimal,
                         const std::string& thousands, const std::vector<std::string>& list)
{
    if (isWhitespaceOnly(text)) {
        return 0;
    }
    std::string u = trim(text);
    if (thousands != " ") {
        u = removeAll(u, " ");
    }
    int32_t result = 0;
    std::string rest;
    for (const std::string& currency : list) {
        if (currency.empty() || currency.size() > u.size()) {
            continue;
        }
        if (beginsWith(u, currency)) {
            rest = u.substr(currency.size());
            result = 1;
            break;
        }
        if (endsWith(u, currency)) {
            rest = u.substr(0, u.size() - currency.size());
            result = 2;
            break;
        }
    }
    if (result == 0) {
        return 0;
    }
    if (trim(rest).empty() || isGeneral(rest, decimal) || isNumberText(rest, decimal, thousands)) {
        return result;
    }
    return 0;
}

int32_t categoryFor(const std::string& text, const std::string& decimal,
                    const std::string& thousands)
{
    if (isGeneral(text, decimal)) {
        return KSExcelNumber::CategoryGeneral;
    }
    if (isNumberText(text, decimal, thousands)) {
        return KSExcelNumber::CategoryNumber;
    }
    if (isPercentage(text, decimal, thousands)) {
        return KSExcelNumber::CategoryPercentage;
    }
    if (currencyCategory(text, decimal, thousands, currencies()) > 0) {
        return KSExcelNumber::CategoryCurrency;
    }
    return KSExcelNumber::CategoryText;
}

bool validGrouping(const std::string& text, char separator)
{
    if (text.empty()) {
        return false;
    }
    bool digitSeen = false;
    bool afterDecimalPoint = false;
    int groupDigits = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte >= 128) {
            return false;
        }
        const bool isDigit = byte >= '0' && byte <= '9';
        if (afterDecimalPoint) {
            if (!isDigit) {
                return false;
            }
            continue;
        }
        if (isDigit) {
            ++groupDigits;
            digitSeen = true;
        } else if (byte == '.') {
            // Tested before the separator: "." is a decimal point even as the separator.
            if (!digitSeen) {
                return false;
            }
            afterDecimalPoint = true;
        } else if (byte == static_cast<unsigned char>(separator)) {
            // The group before every separator, the first included, has three digits; the
            // group after the last one is not measured.
            if (groupDigits != 3) {
                return false;
            }
            groupDigits = 0;
        } else if (!(byte == '-' && i == 0)) {
            return false;
        }
    }
    return digitSeen;
}

bool isDetectionSeparator(char byte)
{
    return byte == '.' || byte == ',' || byte == ' ' || byte == '\'';
}

bool isThousandsOnlySeparator(char byte)
{
    return byte == ' ' || byte == '\'';
}

// The part of the text that should hold only digits and separators: the text without outer
// white space, one leading "-" and "(", a leading currency, and one trailing ")", "%" or
// currency.
std::string normalisedForDetection(const std::string& text)
{
    const std::string outer = trim(text);
    size_t begin = 0;
    size_t end = outer.size();
    if (begin < end && outer[begin] == '-') {
        ++begin;
    }
    if (begin < end && outer[begin] == '(') {
        ++begin;
    }
    for (const std::string& currency : currencies()) {
        if (!currency.empty() && currency.size() <= end - begin &&
            outer.compare(begin, currency.size(), currency) == 0) {
            begin += currency.size();
            break;
        }
    }
    if (begin < end && (outer[end - 1] == ')' || outer[end - 1] == '%')) {
        --end;
    } else {
        for (const std::string& currency : currencies()) {
            if (!currency.empty() && currency.size() < end - begin &&
                outer.compare(end - currency.size(), currency.size(), currency) == 0) {
                end -= currency.size();
                break;
            }
        }
    }
    const std::string middle = outer.substr(begin, end - begin);
    if (containsDigit(middle)) {
        return middle;
    }
    if (containsDigit(outer)) {
        return outer;
    }
    return std::string();
}

bool detect(const std::string& text, KSExcelNumber::SeparatorPair* pair)
{
    const std::string copy = text.substr(0, kDetectionCopyBytes);
    if (copy.size() > kMaxDetectionBytes) {
        return false;
    }
    if (copy.size() >= 2) {
        if ((copy.front() == '(') != (copy.back() == ')')) {
            return false;
        }
        if (copy.back() == '%') {
            for (size_t i = 0; i + 1 < copy.size(); ++i) {
                const char byte = copy[i];
                if (!(byte >= '0' && byte <= '9') && byte != '-' && !isDetectionSeparator(byte)) {
                    return false;
                }
            }
        }
    }

    const std::string normalised = normalisedForDetection(copy);
    int digits = 0;
    std::string separators;
    for (char byte : normalised) {
        if (byte >= '0' && byte <= '9') {
            ++digits;
        } else if (!isDetectionSeparator(byte)) {
            return false;
        } else if (separators.find(byte) == std::string::npos) {
            separators += byte;
        }
    }
    if (digits > kMaxDetectionDigits || separators.empty() || separators.size() > 2) {
        return false;
    }

    if (separators.size() == 1) {
        const char separator = separators[0];
        const size_t occurrences =
            size_t(std::count(normalised.begin(), normalised.end(), separator));
        if (isThousandsOnlySeparator(separator) || occurrences != 1) {
            if (!validGrouping(normalised, separator)) {
                return false;
            }
            *pair = {separator, '\0'};
            return true;
        }
        if (normalised.front() == separator || normalised.back() == separator) {
            return false;
        }
        // "1,234" and "1.234" could be either; leave them to the default separators.
        const size_t length = normalised.size();
        if (length >= 5 && length <= 7 && normalised.find(separator) == length - 4 &&
            normalised[0] != '0') {
            return false;
        }
        *pair = {'\0', separator};
        return true;
    }

    const size_t lastAt = normalised.find_last_not_of("0123456789");
    const char last = normalised[lastAt];
    if (std::count(normalised.begin(), normalised.end(), last) != 1) {
        return false;
    }
    const char first = separators[0];
    const char second = separators[1];
    char thousands;
    char decimal;
    if (isThousandsOnlySeparator(first)) {
        thousands = first;
        decimal = second;
    } else if (isThousandsOnlySeparator(second)) {
        thousands = second;
        decimal = first;
    } else {
        decimal = last;
        thousands = last == first ? second : first;
    }
    if (!validGrouping(normalised.substr(0, lastAt), thousands)) {
        return false;
    }
    *pair = {thousands, decimal};
    return true;
}

// Digits from the first to the last non-zero digit: the digits a spreadsheet must keep.
int significantDigitCount(const std::string& text)
{
    std::string digits;
    for (char byte : text) {
        if (byte >= '0' && byte <= '9') {
            digits += byte;
        }
    }
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return 0;
    }
    return int(digits.find_last_not_of('0') - first + 1);
}

bool isRed(const KSColor* color)
{
    return color && color->red() >= kRedLeast && color->green() <= kGreenBlueMost &&
           color->blue() <= kGreenBlueMost;
}

KSString* newString(const std::string& text)
{
    return new KSString(text.data(), int32_t(text.size()));
}

KSString* autoreleasedString(const std::string& text)
{
    return KSString::stringWithBytes(text.data(), int32_t(text.size()));
}
} // namespace

KSExcelNumber::KSExcelNumber(const KSColor* color) : color_(color) {}

KSExcelNumber::~KSExcelNumber()
{
    resetResult();
}

void KSExcelNumber::resetResult()
{
    if (formatCode_) {
        formatCode_->release();
        formatCode_ = nullptr;
    }
    if (value_) {
        value_->release();
        value_ = nullptr;
    }
    isNumber_ = false;
    category_ = CategoryText;
    numFmtId_ = -1;
    negativeStyle_ = NegativeNone;
    negativeKind_ = KindNone;
    isSymbolSpaced_ = false;
}

void KSExcelNumber::valideNumbers(const KSString* text)
{
    // Meant for a new object; a repeated call starts again rather than leaking.
    resetResult();
    const std::string input = fromKSString(text);
    if (input.empty()) {
        return;
    }
    const int characters = characterCount(input);
    if (characters > kMaxNumberCharacters) {
        if (isLoggingEnabled()) {
            logPrint("valideNumbers, Error, text length=%d > 48", characters);
        }
        return;
    }
    if (!containsDigit(input)) {
        return;
    }

    // Separators.
    std::string thousands = KSExcelOutputSettings::thousandSeparator();
    std::string t = trim(input);
    std::string decimal;
    if (thousands == ".") {
        decimal = ",";
    } else if (thousands == " ") {
        decimal = occurs(t, ".") ? "." : ",";
    } else if (thousands.empty()) {
        SeparatorPair pair{};
        if (detect(t, &pair)) {
            thousands = pair.thousands ? std::string(1, pair.thousands) : std::string();
            decimal = pair.decimal ? std::string(1, pair.decimal) : std::string();
        } else {
            thousands = ",";
            decimal = ".";
        }
    } else {
        decimal = ".";
    }

    // Currency symbol; a one-character text has none and is never red.
    bool red = false;
    std::string leadingSymbol;
    std::string trailingSymbol;
    if (characterCount(t) > 1) {
        red = isRed(color_);
        if (const std::string* prefix = currencyPrefix(t)) {
            leadingSymbol = *prefix;
            const std::string rest = t.substr(prefix->size());
            t = trim(rest);
            isSymbolSpaced_ = t.size() != rest.size();
        } else if (t.size() >= 5) {
            for (const std::string& currency : currencies()) {
                if (endsWith(t, currency)) {
                    trailingSymbol = currency;
                    const std::string rest = t.substr(0, t.size() - currency.size());
                    t = trim(rest);
                    isSymbolSpaced_ = t.size() != rest.size();
                    break;
                }
            }
        }
    }

    // Sign: red text is negative even without one.
    bool negative = red;
    bool parentheses = false;
    auto takeMinus = [&] {
        const std::string stripped = stripMinusSign(t);
        if (characterCount(stripped) < characterCount(t)) {
            t = stripped;
            negative = true;
        }
    };
    auto takeParentheses = [&] {
        const std::string stripped = stripParentheses(t);
        if (characterCount(stripped) < characterCount(t)) {
            t = stripped;
            negative = true;
            parentheses = true;
        }
    };
    if (beginsWith(t, "-")) {
        takeMinus();
        if (characterCount(t) > 1) {
            takeParentheses();
        }
    } else {
        takeParentheses();
        if (characterCount(t) > 1) {
            takeMinus();
        }
    }

    if (negative) {
        t = leadingSymbol + trim(t) + trailingSymbol;
        if (parentheses) {
            negativeStyle_ = red ? NegativeParenthesesRed : NegativeParentheses;
            negativeKind_ = KindParentheses;
        } else {
            negativeStyle_ = red ? NegativeRed : NegativeMinus;
            negativeKind_ = KindMinus;
        }
        // "--5" or "-(-5)": a second sign would reach the value as "--5"; not a number.
        if (t.find('-') != std::string::npos) {
            return;
        }
    } else {
        t = leadingSymbol + t + trailingSymbol;
    }

    if (significantDigitCount(t) > kMaxSignificantDigits) {
        return;
    }

    int32_t category = categoryFor(t, decimal, thousands);
    if (category == CategoryGeneral &&
        (negativeStyle_ > NegativeMinus || (occurs(t, decimal) && !t.empty() && t.back() == '0'))) {
        category = CategoryNumber;
    }
    if (category == CategoryText) {
        return;
    }

    std::string value = KSNumberFormatCode::valueText(t, category, decimal, thousands);
    std::string code;
    if (category == CategoryGeneral) {
        numFmtId_ = 0;
    } else {
        code = KSNumberFormatCode::formatCodeFor(t, category, decimal, thousands, negativeStyle_,
                                                 negativeKind_, isSymbolSpaced_);
    }
    if (negative) {
        value.insert(0, "-");
    }
    isNumber_ = true;
    category_ = category;
    value_ = newString(value);
    formatCode_ = newString(code);
}

int32_t KSExcelNumber::NumberCategoryForString(const KSString* text,
                                               const KSString* decimalSeparator,
                                               const KSString* thousandSeparator)
{
    return categoryFor(fromKSString(text), fromKSString(decimalSeparator),
                       fromKSString(thousandSeparator));
}

bool KSExcelNumber::IsStringNumberCategory_General(const KSString* text,
                                                   const KSString* decimalSeparator)
{
    return isGeneral(fromKSString(text), fromKSString(decimalSeparator));
}

bool KSExcelNumber::IsStringNumberCategory_Number(const KSString* text,
                                                  const KSString* decimalSeparator,
                                                  const KSString* thousandSeparator)
{
    return isNumberText(fromKSString(text), fromKSString(decimalSeparator),
                        fromKSString(thousandSeparator));
}

bool KSExcelNumber::IsStringNumberCategory_Percentage(const KSString* text,
                                                      const KSString* decimalSeparator,
                                                      const KSString* thousandSeparator)
{
    return isPercentage(fromKSString(text), fromKSString(decimalSeparator),
                        fromKSString(thousandSeparator));
}

int32_t KSExcelNumber::IsStringNumberCategory_Currency(const KSString* text,
                                                       const KSString* decimalSeparator,
                                                       const KSString* thousandSeparator,
                                                       const KSArray* currencyList)
{
    const std::string decimal = fromKSString(decimalSeparator);
    const std::string thousands = fromKSString(thousandSeparator);
    if (!currencyList) {
        return currencyCategory(fromKSString(text), decimal, thousands, currencies());
    }
    return currencyCategory(fromKSString(text), decimal, thousands, currenciesFrom(currencyList));
}

bool KSExcelNumber::detectSeparators(const KSString* text, SeparatorPair* pair)
{
    SeparatorPair found{};
    if (!detect(fromKSString(text), &found)) {
        return false;
    }
    if (pair) {
        *pair = found;
    }
    return true;
}

bool KSExcelNumber::isValidGrouping(const KSString* text, char separator)
{
    return validGrouping(fromKSString(text), separator);
}

KSString* KSExcelNumber::valueText(const KSString* text, int32_t category,
                                   const KSString* decimalSeparator,
                                   const KSString* thousandSeparator)
{
    return autoreleasedString(KSNumberFormatCode::valueText(fromKSString(text), category,
                                                            fromKSString(decimalSeparator),
                                                            fromKSString(thousandSeparator)));
}

KSString* KSExcelNumber::formatCodeFor(const KSString* text, int32_t category,
                                       const KSString* decimalSeparator,
                                       const KSString* thousandSeparator, int32_t negativeStyle,
                                       int32_t negativeKind, bool isSymbolSpaced)
{
    return autoreleasedString(KSNumberFormatCode::formatCodeFor(
        fromKSString(text), category, fromKSString(decimalSeparator),
        fromKSString(thousandSeparator), negativeStyle, negativeKind, isSymbolSpaced));
}
