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
//
// Every cell of a table passes through here, so the steps work on views of the cell's bytes
// and on scratch texts on the stack: a text without a digit costs one scan, and a number
// costs no heap allocation until its value and code are made. Each classification trims,
// splits and compares exactly as its rule says, only without copying.
#include "analysis/KSExcelNumber.h"

#include <algorithm>

#include "KSCurrencyList.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSLog.h"
#include "KSFoundation/KSString.h"
#include "KSNumberFormatCode.h"
#include "KSNumberScratch.h"
#include "KSNumberText.h"
#include "analysis/KSExcelOutputSettings.h"

using namespace KSNumberText;

namespace
{
// A value a spreadsheet reads as a number: an optional minus, digits and at most one ".",
// with at least one digit.
bool isNumericValueText(std::string_view value)
{
    size_t i = value.empty() || value[0] != '-' ? 0 : 1;
    size_t digits = 0;
    bool point = false;
    for (; i < value.size(); ++i) {
        const char c = value[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits > 0;
}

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

// The trimmed text, with every blank taken out unless the blank is the thousands separator
// (the first step of the Number, Percentage and Currency tests). `scratch` holds the bytes
// when blanks had to go; otherwise the result is a view of `text`.
std::string_view compacted(std::string_view text, std::string_view thousands,
                           KSNumberScratch& scratch)
{
    std::string_view u = trim(text);
    if (thousands != " " && u.find(' ') != std::string_view::npos) {
        scratch.assign(u);
        scratch.removeByte(' ');
        u = scratch.view();
    }
    return u;
}

bool isGeneral(std::string_view text, std::string_view decimal)
{
    if (isWhitespaceOnly(text)) {
        return false;
    }
    const std::string_view u = trim(text);
    if (!consistsOfCharactersIn(u, "0123456789- ", decimal)) {
        return false;
    }
    const size_t minus = u.find('-');
    if (minus != std::string_view::npos &&
        (minus != 0 || u.find('-', 1) != std::string_view::npos)) {
        return false;
    }
    std::string_view integer;
    std::string_view fraction;
    if (splitInTwo(u, decimal, &integer, &fraction) > 2) {
        return false;
    }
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
    const std::string_view digits = beginsWith(integer, "-") ? integer.substr(1) : integer;
    if (digits.empty() || !isDigitsOnly(digits)) {
        return false;
    }
    if (!isDigitsOnly(fraction)) {
        return false;
    }
    return !endsWith(u, decimal);
}

bool isNumberText(std::string_view text, std::string_view decimal, std::string_view thousands)
{
    if (isWhitespaceOnly(text)) {
        return false;
    }
    KSNumberScratch scratch;
    const std::string_view u = compacted(text, thousands, scratch);
    for (char byte : u) {
        if (!isDigit(byte) && byte != '-' && byte != ' ' && byte != ',' && byte != '\'' &&
            byte != '.') {
            return false;
        }
    }
    std::string_view integer;
    std::string_view fraction;
    const int pieces = splitInTwo(u, decimal, &integer, &fraction);
    if (pieces > 2) {
        return false;
    }
    if (integer.empty() && !fraction.empty()) {
        integer = "0";
    }

    if (integer.empty()) {
        return false;
    }
    if (integer[0] == '-') {
        integer.remove_prefix(1);
        if (integer.empty()) {
            return false;
        }
    }
    // Grouping is checked only against a real separator. When detection finds a lone decimal
    // point there is no thousands separator, and "12.50" or "$89.50" must still be numbers.
    // u is ASCII here, so its lengths in bytes are its lengths in characters.
    if (!thousands.empty() && size_t(characterCount(thousands)) <= integer.size() &&
        occurs(integer, thousands)) {
        if (integer.size() < 4) {
            return false;
        }
        size_t start = 0;
        for (size_t group = 0;; ++group) {
            const size_t found = integer.find(thousands, start);
            const std::string_view digits = integer.substr(
                start, found == std::string_view::npos ? std::string_view::npos : found - start);
            const size_t length = digits.size();
            const bool lengthFits = group == 0 ? (length >= 1 && length <= 3) : length == 3;
            if (!lengthFits || !isDigitsOnly(digits)) {
                return false;
            }
            if (found == std::string_view::npos) {
                break;
            }
            start = found + thousands.size();
        }
    } else if (!isDigitsOnly(integer)) {
        return false;
    }

    if (pieces == 2 && !isDigitsOnly(fraction)) {
        return false;
    }
    return !endsWith(u, decimal);
}

bool isPercentage(std::string_view text, std::string_view decimal, std::string_view thousands)
{
    if (isWhitespaceOnly(text)) {
        return false;
    }
    KSNumberScratch scratch;
    const std::string_view u = compacted(text, thousands, scratch);
    if (!endsWith(u, "%")) {
        return false;
    }
    const std::string_view v = u.substr(0, u.size() - 1);
    return trim(v).empty() || isGeneral(v, decimal) || isNumberText(v, decimal, thousands);
}

int32_t currencyCategory(std::string_view text, std::string_view decimal,
                         std::string_view thousands, const KSCurrencyList& list)
{
    if (isWhitespaceOnly(text)) {
        return 0;
    }
    KSNumberScratch scratch;
    const std::string_view u = compacted(text, thousands, scratch);
    bool atStart = false;
    const std::string_view* currency = list.atEitherEnd(u, &atStart);
    if (!currency) {
        return 0;
    }
    const int32_t result = atStart ? 1 : 2;
    const std::string_view rest =
        atStart ? u.substr(currency->size()) : u.substr(0, u.size() - currency->size());
    if (trim(rest).empty() || isGeneral(rest, decimal) || isNumberText(rest, decimal, thousands)) {
        return result;
    }
    return 0;
}

int32_t categoryFor(std::string_view text, std::string_view decimal, std::string_view thousands)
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
    if (currencyCategory(text, decimal, thousands, KSCurrencyList::shared()) > 0) {
        return KSExcelNumber::CategoryCurrency;
    }
    return KSExcelNumber::CategoryText;
}

bool validGrouping(std::string_view text, char separator)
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
        const bool digit = byte >= '0' && byte <= '9';
        if (afterDecimalPoint) {
            if (!digit) {
                return false;
            }
            continue;
        }
        if (digit) {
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
std::string_view normalisedForDetection(std::string_view text)
{
    const std::string_view outer = trim(text);
    const KSCurrencyList& currencies = KSCurrencyList::shared();
    size_t begin = 0;
    size_t end = outer.size();
    if (begin < end && outer[begin] == '-') {
        ++begin;
    }
    if (begin < end && outer[begin] == '(') {
        ++begin;
    }
    if (const std::string_view* currency = currencies.prefixOf(outer.substr(begin, end - begin))) {
        begin += currency->size();
    }
    if (begin < end && (outer[end - 1] == ')' || outer[end - 1] == '%')) {
        --end;
    } else if (end - begin > 1) {
        // Only an entry shorter than what remains.
        const std::string_view remaining = outer.substr(begin, end - begin);
        if (const std::string_view* currency =
                currencies.suffixOf(remaining, remaining.size() - 1)) {
            end -= currency->size();
        }
    }
    const std::string_view middle = outer.substr(begin, end - begin);
    if (containsDigit(middle)) {
        return middle;
    }
    if (containsDigit(outer)) {
        return outer;
    }
    return std::string_view();
}

bool detect(std::string_view text, KSExcelNumber::SeparatorPair* pair)
{
    const std::string_view copy = text.substr(0, kDetectionCopyBytes);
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
                if (!isDigit(byte) && byte != '-' && !isDetectionSeparator(byte)) {
                    return false;
                }
            }
        }
    }

    const std::string_view normalised = normalisedForDetection(copy);
    int digits = 0;
    // The distinct separators in the order they first occur; there are only four kinds.
    char separators[4];
    size_t separatorCount = 0;
    for (char byte : normalised) {
        if (isDigit(byte)) {
            ++digits;
        } else if (!isDetectionSeparator(byte)) {
            return false;
        } else if (std::find(separators, separators + separatorCount, byte) ==
                   separators + separatorCount) {
            separators[separatorCount++] = byte;
        }
    }
    if (digits > kMaxDetectionDigits || separatorCount == 0 || separatorCount > 2) {
        return false;
    }

    if (separatorCount == 1) {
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
int significantDigitCount(std::string_view text)
{
    int index = 0;
    int first = -1;
    int last = -1;
    for (char byte : text) {
        if (!isDigit(byte)) {
            continue;
        }
        if (byte != '0') {
            if (first < 0) {
                first = index;
            }
            last = index;
        }
        ++index;
    }
    return first < 0 ? 0 : last - first + 1;
}

// characterCount(text) > 1, without counting when the first character is ASCII.
bool hasSeveralCharacters(std::string_view text)
{
    if (text.size() < 2) {
        return false;
    }
    if (static_cast<unsigned char>(text[0]) < 0x80) {
        return true;
    }
    return characterCount(text) > 1;
}

bool isRed(const KSColor* color)
{
    return color && color->red() >= kRedLeast && color->green() <= kGreenBlueMost &&
           color->blue() <= kGreenBlueMost;
}

KSString* newString(std::string_view text)
{
    return new KSString(text.data(), int32_t(text.size()));
}

KSString* autoreleasedString(std::string_view text)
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

void KSExcelNumber::valideNumbers(const KSString* text, const char* thousandSeparator)
{
    // Meant for a new object; a repeated call starts again rather than leaking.
    resetResult();
    // Every text below is a view of the cell's bytes, of `assembled` or of a scratch text:
    // nothing is copied to the heap before the value and the code are made.
    const std::string_view input = viewOf(text);
    if (input.empty()) {
        return;
    }
    // A text has no more characters than bytes: only a long one needs counting.
    if (input.size() > size_t(kMaxNumberCharacters)) {
        const int characters = characterCount(input);
        if (characters > kMaxNumberCharacters) {
            if (isLoggingEnabled()) {
                logPrint("valideNumbers, Error, text length=%d > 48", characters);
            }
            return;
        }
    }
    if (!containsDigit(input)) {
        return;
    }
    // A code with leading zeros ("007", "00123") is text: as a number its zeros would live
    // only in the cell's format, and a lookup, a join or a CSV of the workbook would lose
    // them. "0.5", "0,5" and "0" stay numbers.
    const size_t firstDigit = input.find_first_of("0123456789");
    if (input[firstDigit] == '0' && firstDigit + 1 < input.size() && input[firstDigit + 1] >= '0' &&
        input[firstDigit + 1] <= '9') {
        return;
    }

    // Separators.
    std::string_view thousands = thousandSeparator ? thousandSeparator : "";
    std::string_view t = trim(input);
    std::string_view decimal;
    SeparatorPair pair{};
    if (thousands == ".") {
        decimal = ",";
    } else if (thousands == " ") {
        decimal = occurs(t, ".") ? "." : ",";
    } else if (thousands.empty()) {
        if (detect(t, &pair)) {
            thousands = pair.thousands ? std::string_view(&pair.thousands, 1) : std::string_view();
            decimal = pair.decimal ? std::string_view(&pair.decimal, 1) : std::string_view();
        } else {
            thousands = ",";
            decimal = ".";
        }
    } else {
        decimal = ".";
    }

    // Currency symbol; a one-character text has none and is never red.
    bool red = false;
    std::string_view leadingSymbol;
    std::string_view trailingSymbol;
    if (hasSeveralCharacters(t)) {
        red = isRed(color_);
        const KSCurrencyList& currencies = KSCurrencyList::shared();
        const std::string_view* prefix = t.size() >= 2 ? currencies.prefixOf(t) : nullptr;
        if (prefix) {
            leadingSymbol = *prefix;
            const std::string_view rest = t.substr(prefix->size());
            t = trim(rest);
            isSymbolSpaced_ = t.size() != rest.size();
        } else if (t.size() >= 5) {
            if (const std::string_view* suffix = currencies.suffixOf(t, t.size())) {
                trailingSymbol = *suffix;
                const std::string_view rest = t.substr(0, t.size() - suffix->size());
                t = trim(rest);
                isSymbolSpaced_ = t.size() != rest.size();
            }
        }
    }

    // Sign: red text is negative even without one. A strip that changes the text takes
    // ASCII bytes off it, so it always leaves fewer characters and is taken.
    bool negative = red;
    bool parentheses = false;
    auto takeMinus = [&] {
        const std::string_view stripped = stripMinusSign(t);
        if (stripped.size() < t.size()) {
            t = stripped;
            negative = true;
        }
    };
    auto takeParentheses = [&] {
        const std::string_view stripped = stripParentheses(t);
        if (stripped.size() < t.size()) {
            t = stripped;
            negative = true;
            parentheses = true;
        }
    };
    if (beginsWith(t, "-")) {
        takeMinus();
        if (hasSeveralCharacters(t)) {
            takeParentheses();
        }
    } else {
        takeParentheses();
        if (hasSeveralCharacters(t)) {
            takeMinus();
        }
    }

    // The symbol goes back without blanks; without a symbol the text is a view as it is.
    KSNumberScratch assembled;
    auto putSymbolBack = [&](std::string_view core) {
        if (leadingSymbol.empty() && trailingSymbol.empty()) {
            return core;
        }
        assembled.append(leadingSymbol);
        assembled.append(core);
        assembled.append(trailingSymbol);
        return assembled.view();
    };
    if (negative) {
        t = putSymbolBack(trim(t));
        if (parentheses) {
            negativeStyle_ = red ? NegativeParenthesesRed : NegativeParentheses;
            negativeKind_ = KindParentheses;
        } else {
            negativeStyle_ = red ? NegativeRed : NegativeMinus;
            negativeKind_ = KindMinus;
        }
        // "--5" or "-(-5)": a second sign would reach the value as "--5"; not a number.
        if (t.find('-') != std::string_view::npos) {
            return;
        }
    } else {
        t = putSymbolBack(t);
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

    KSNumberScratch value;
    if (negative) {
        value.append('-');
    }
    KSNumberFormatCode::appendValueText(value, t, category, decimal, thousands);
    // The value goes into a numeric cell as it is. White space other than a blank between a
    // currency symbol and the digits ("$<tab>12") passes the tests, which trim it, but not
    // the blank removal of the value, and would make the cell unreadable: it stays text.
    if (!isNumericValueText(value.view())) {
        return;
    }
    KSNumberScratch code;
    if (category == CategoryGeneral) {
        numFmtId_ = 0;
    } else {
        KSNumberFormatCode::appendFormatCode(code, t, category, decimal, thousands, negativeStyle_,
                                             negativeKind_, isSymbolSpaced_);
    }
    isNumber_ = true;
    category_ = category;
    value_ = newString(value.view());
    formatCode_ = newString(code.view());
}

int32_t KSExcelNumber::NumberCategoryForString(const KSString* text,
                                               const KSString* decimalSeparator,
                                               const KSString* thousandSeparator)
{
    return categoryFor(viewOf(text), viewOf(decimalSeparator), viewOf(thousandSeparator));
}

bool KSExcelNumber::IsStringNumberCategory_General(const KSString* text,
                                                   const KSString* decimalSeparator)
{
    return isGeneral(viewOf(text), viewOf(decimalSeparator));
}

bool KSExcelNumber::IsStringNumberCategory_Number(const KSString* text,
                                                  const KSString* decimalSeparator,
                                                  const KSString* thousandSeparator)
{
    return isNumberText(viewOf(text), viewOf(decimalSeparator), viewOf(thousandSeparator));
}

bool KSExcelNumber::IsStringNumberCategory_Percentage(const KSString* text,
                                                      const KSString* decimalSeparator,
                                                      const KSString* thousandSeparator)
{
    return isPercentage(viewOf(text), viewOf(decimalSeparator), viewOf(thousandSeparator));
}

int32_t KSExcelNumber::IsStringNumberCategory_Currency(const KSString* text,
                                                       const KSString* decimalSeparator,
                                                       const KSString* thousandSeparator,
                                                       const KSArray* currencyList)
{
    const std::string_view decimal = viewOf(decimalSeparator);
    const std::string_view thousands = viewOf(thousandSeparator);
    if (!currencyList) {
        return currencyCategory(viewOf(text), decimal, thousands, KSCurrencyList::shared());
    }
    return currencyCategory(viewOf(text), decimal, thousands, KSCurrencyList(currencyList));
}

bool KSExcelNumber::detectSeparators(const KSString* text, SeparatorPair* pair)
{
    SeparatorPair found{};
    if (!detect(viewOf(text), &found)) {
        return false;
    }
    if (pair) {
        *pair = found;
    }
    return true;
}

bool KSExcelNumber::isValidGrouping(const KSString* text, char separator)
{
    return validGrouping(viewOf(text), separator);
}

KSString* KSExcelNumber::valueText(const KSString* text, int32_t category,
                                   const KSString* decimalSeparator,
                                   const KSString* thousandSeparator)
{
    KSNumberScratch value;
    KSNumberFormatCode::appendValueText(value, viewOf(text), category, viewOf(decimalSeparator),
                                        viewOf(thousandSeparator));
    return autoreleasedString(value.view());
}

KSString* KSExcelNumber::formatCodeFor(const KSString* text, int32_t category,
                                       const KSString* decimalSeparator,
                                       const KSString* thousandSeparator, int32_t negativeStyle,
                                       int32_t negativeKind, bool isSymbolSpaced)
{
    KSNumberScratch code;
    KSNumberFormatCode::appendFormatCode(code, viewOf(text), category, viewOf(decimalSeparator),
                                         viewOf(thousandSeparator), negativeStyle, negativeKind,
                                         isSymbolSpaced);
    return autoreleasedString(code.view());
}
