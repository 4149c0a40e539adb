// KSExcelNumber: decides whether the text of a one-run cell is a number and, when it is,
// gives the cell its canonical value and a number format code that shows it as the page did.
//
// A number's value is written with an optional minus sign, digits and "." as the decimal
// point, without grouping. The format code keeps the page's count of decimals, leading
// zeros, thousands grouping, currency symbol (before or after the digits, with or without
// blanks), percent sign, and negatives shown in parentheses or in red.
//
// Separators: the thousands separator comes from the Excel output settings ("," "." " " "'"
// or "" for detection from each text by itself); the decimal separator follows from it.
//
// Texts that are not recognised stay text; recognition never fails. Texts of more than 48
// characters, texts whose sign is doubled ("--5", "-(-5)") and texts with more than 15
// significant digits (account numbers, identifiers: a spreadsheet would round them) are
// always text.
//
//   KSExcelNumber number(run->property()->color());
//   number.valideNumbers(run->text());
//   if (number.isNumber()) { cell->setValue(number.value()); ... number.formatCode() ... }
#pragma once

#include <cstdint>

#include "KSFoundation/KSObject.h"

class KSArray;
class KSColor;
class KSString;

class KSExcelNumber : public KSObject
{
public:
    // Result of NumberCategoryForString.
    enum Category : int32_t
    {
        CategoryGeneral = 0,    // a number shown with the built-in General format
        CategoryNumber = 1,     // a number with its own format code
        CategoryCurrency = 2,   // an amount with a currency symbol
        CategoryPercentage = 6, // a number followed by "%"; the value is divided by 100
        CategoryText = 9,       // not a number
    };

    // How a negative number was shown.
    enum NegativeStyle : int32_t
    {
        NegativeNone = 0,
        NegativeMinus = 1,
        NegativeParentheses = 2,
        NegativeRed = 3,
        NegativeParenthesesRed = 4,
    };

    // Which sign made a number negative: none, a minus (or red alone), or parentheses.
    enum NegativeKind : int32_t
    {
        KindNone = 0,
        KindMinus = 1,
        KindParentheses = 2,
    };

    // Separators found by detectSeparators; '\0' where the text shows none.
    struct SeparatorPair
    {
        char thousands;
        char decimal;
    };

    // Not a number, numFmtId -1, no format code and no value. `color` is the colour of the
    // cell's run (borrowed, not retained; may be null for black); it must stay alive until
    // valideNumbers has returned.
    explicit KSExcelNumber(const KSColor* color = nullptr);
    ~KSExcelNumber() override;

    // Fills the object from the text of the cell's one run, with the thousands-separator
    // text of the job's options ("" for automatic detection; see thousandSeparatorOf).
    // Call once, on a new object. Null, empty and non-number texts leave isNumber() false.
    void valideNumbers(const KSString* text, const char* thousandSeparator = ",");

    bool isNumber() const { return isNumber_; }
    // The Category the text was read as; CategoryText when it is not a number.
    int32_t category() const { return category_; }
    // 0 (the built-in General format) for a General number; -1 otherwise, and the caller
    // registers formatCode() to get an id.
    int32_t numFmtId() const { return numFmtId_; }
    // Number format code, empty for a General number (borrowed; null until a number was
    // recognised).
    KSString* formatCode() const { return formatCode_; }
    // Canonical value text, e.g. "-1234.50" (borrowed; null until a number was recognised).
    KSString* value() const { return value_; }
    // The run's colour (borrowed; may be null).
    const KSColor* color() const { return color_; }
    void setColor(const KSColor* color) { color_ = color; }
    // NegativeStyle and NegativeKind values.
    int32_t negativeStyle() const { return negativeStyle_; }
    int32_t negativeKind() const { return negativeKind_; }
    // True when blanks stood between the currency symbol and the digits.
    bool isSymbolSpaced() const { return isSymbolSpaced_; }

    // --- Classification, usable on their own. Null texts count as empty; separators are
    // texts of one character or empty (an empty separator occurs at the start of every
    // text and never ends one). ---

    // The category of the text: General, else Number, else Percentage, else Currency (when
    // IsStringNumberCategory_Currency is not 0), else Text, tried in this order.
    static int32_t NumberCategoryForString(const KSString* text, const KSString* decimalSeparator,
                                           const KSString* thousandSeparator);
    // True for a plain number: digits with an optional leading minus and one decimal
    // separator, no grouping, no superfluous leading zero, no trailing zero in the fraction,
    // at most 11 characters before the decimal separator.
    static bool IsStringNumberCategory_General(const KSString* text,
                                               const KSString* decimalSeparator);
    // True for a number, grouped by the thousands separator or not.
    static bool IsStringNumberCategory_Number(const KSString* text,
                                              const KSString* decimalSeparator,
                                              const KSString* thousandSeparator);
    // True for a General or Number text followed by "%".
    static bool IsStringNumberCategory_Percentage(const KSString* text,
                                                  const KSString* decimalSeparator,
                                                  const KSString* thousandSeparator);
    // 1 when an entry of the currency list (KSString entries, searched in order; null means
    // KSString::currencyList()) leads a General or Number text, 2 when it follows one,
    // 0 otherwise.
    static int32_t IsStringNumberCategory_Currency(const KSString* text,
                                                   const KSString* decimalSeparator,
                                                   const KSString* thousandSeparator,
                                                   const KSArray* currencyList = nullptr);

    // Guesses the separators of a text on its own (automatic mode). Returns true and fills
    // `pair` when the text shows them unambiguously; false (pair untouched) when it shows
    // none, is ambiguous ("1,234" may be either) or is not a plain number shape.
    static bool detectSeparators(const KSString* text, SeparatorPair* pair);
    // True when the text is a number whose groups before the decimal point are exactly three
    // digits long at every separator ("123,456" yes, "1,234" no: the first group counts
    // too). "." is always the decimal point.
    static bool isValidGrouping(const KSString* text, char separator);

    // Canonical value text of a recognised text of that category (no sign handling: the
    // text has its sign removed already). Autoreleased.
    static KSString* valueText(const KSString* text, int32_t category,
                               const KSString* decimalSeparator, const KSString* thousandSeparator);
    // Number format code for a recognised text of category Number, Currency or Percentage;
    // the empty text for any other category. Autoreleased.
    static KSString* formatCodeFor(const KSString* text, int32_t category,
                                   const KSString* decimalSeparator,
                                   const KSString* thousandSeparator, int32_t negativeStyle,
                                   int32_t negativeKind, bool isSymbolSpaced);

    const char* staticClassName() const override { return "KSExcelNumber"; }

private:
    // Back to the state of a new object (the colour kept).
    void resetResult();

    bool isNumber_ = false;
    int32_t category_ = CategoryText;
    int32_t numFmtId_ = -1;
    KSString* formatCode_ = nullptr;
    KSString* value_ = nullptr;
    const KSColor* color_ = nullptr;
    int32_t negativeStyle_ = NegativeNone;
    int32_t negativeKind_ = KindNone;
    bool isSymbolSpaced_ = false;
};
