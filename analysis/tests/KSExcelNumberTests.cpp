// Number recognition: cell texts under each thousands-separator setting become numbers with
// a canonical value and the format code that shows them as the page did, or stay text.
// Expected values are worked out by hand from the recognition rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelNumber.h"
#include "analysis/KSExcelOutputSettings.h"

namespace
{
// Ink picks the colour handed to KSExcelNumber. In the case table, red ink on a text of more than
// one character turns a positive value negative: "42" with Red or EdgeRed becomes "-42", while
// NearlyRed and None leave it at "42".
enum class Ink
{
    Black,
    None,      // no colour given
    Red,       // (1, 0, 0)
    EdgeRed,   // (230, 20, 20) / 255: the least red that counts
    // 0.9 is 229.5 in 255ths, half a step under EdgeRed's red component of 230. Its green and blue
    // are also 0 rather than 20.
    NearlyRed, // (0.9, 0, 0): just below
};

// makeInk maps each Ink to a colour reference. Ink::None falls to the default branch and returns
// an empty KSRef, so get() hands the recogniser a null colour.
KSRef<KSColor> makeInk(Ink ink)
{
    switch (ink) {
    case Ink::Black:
        return ksMake<KSColor>(0.0f, 0.0f, 0.0f, 1.0f);
    case Ink::Red:
        return ksMake<KSColor>(1.0f, 0.0f, 0.0f, 1.0f);
    case Ink::EdgeRed:
        // EdgeRed is the only ink built from 255-based integer components, so the threshold row is
        // tested with exactly the value 230.
        return KSRef<KSColor>::adopt(KSColor::newWith255Components(230, 20, 20, 255));
    case Ink::NearlyRed:
        return ksMake<KSColor>(0.9f, 0.0f, 0.0f, 1.0f);
    default:
        return KSRef<KSColor>();
    }
}

// These are short aliases for the category constants. In every table below, kText doubles as the
// marker for "not a number".
constexpr int32_t kText = KSExcelNumber::CategoryText;
constexpr int32_t kGeneral = KSExcelNumber::CategoryGeneral;
constexpr int32_t kNumber = KSExcelNumber::CategoryNumber;
constexpr int32_t kCurrency = KSExcelNumber::CategoryCurrency;
constexpr int32_t kPercent = KSExcelNumber::CategoryPercentage;

// NumberCase is one row of the main table: the setting, the cell text and the ink, then the
// expected category, value and format code.
struct NumberCase
{
    const char* thousandSeparator; // the setting; "" is automatic detection
    // text is a std::string, not a pointer, so rows can be built at run time, as the length-limit
    // rows are with zeros().
    std::string text;
    Ink ink;
    int32_t category; // kText: not a number
    // value is the canonical numeric text: grouping and symbols removed, the decimal separator
    // turned into ".", and a percentage divided by 100 ("12,5%" under "." gives "0.125"). It is
    // null for text rows. In a number row, a null value means the value equals the cell text
    // unchanged.
    const char* value;
    // formatCode is empty for kGeneral rows, which also expect numFmtId 0. The other number
    // categories expect a custom code and numFmtId -1.
    const char* formatCode;
};

// zeros() builds the length-limit inputs. "0." plus 45 zeros plus "1" is 48 characters, the
// longest examined; one more zero makes 49.
std::string zeros(size_t count)
{
    return std::string(count, '0');
}

// The table is a function-local static, so it is built once, on first use, and shared by every
// later call.
const std::vector<NumberCase>& numberCases()
{
    // Several texts appear more than once with only the ink or the separator changed. Comparing
    // those rows shows exactly what the colour or the setting alters, for example "42" under five
    // inks, or "--5" in black and red.
    static const std::vector<NumberCase> cases = {
        // Plain numbers and decimals.
        {",", "1234.5", Ink::Black, kGeneral, "1234.5", ""},
        {",", "  42 ", Ink::Black, kGeneral, "42", ""},
        {",", "0.5", Ink::Black, kGeneral, "0.5", ""},
        {",", "1234.50", Ink::Black, kNumber, "1234.50", "0.00_ "},
        {",", "0.50", Ink::Black, kNumber, "0.50", "0.00_ "},
        {",", "12345678901", Ink::Black, kGeneral, "12345678901", ""},
        {",", "123456789012", Ink::Black, kNumber, "123456789012", "0_ "},
        {",", "1234567890123", Ink::Black, kNumber, "1234567890123", "0_ "},
        // Leading zeros are kept by the code.
        // Codes with leading zeros stay text: a number would drop the zeros.
        {",", "007", Ink::Black, kText, nullptr, nullptr},
        {",", "00.250", Ink::Black, kText, nullptr, nullptr},
        {",", "-0012", Ink::Black, kText, nullptr, nullptr},
        // Grouping with the fixed separators.
        {",", "1,234.56", Ink::Black, kNumber, "1234.56", "#,##0.00_ "},
        {",", "1,234", Ink::Black, kNumber, "1234", "#,##0_ "},
        {",", "1 234", Ink::Black, kNumber, "1234", "0_ "},
        {",", "1,23", Ink::Black, kText, nullptr, nullptr},
        {".", "1.234,5", Ink::Black, kNumber, "1234.5", "#,##0.0_ "},
        {".", "1.234", Ink::Black, kNumber, "1234", "#,##0_ "},
        {".", "12,5", Ink::Black, kGeneral, "12.5", ""},
        {"'", "1'234.50", Ink::Black, kNumber, "1234.50", "#,##0.00_ "},
        {" ", "1 234,5", Ink::Black, kNumber, "1234.5", "#,##0.0_ "},
        {" ", "1 234.5", Ink::Black, kNumber, "1234.5", "#,##0.0_ "},
        // Negatives: minus, parentheses, red, red in parentheses.
        {",", "-42", Ink::Black, kGeneral, "-42", ""},
        {",", "-1,234.5", Ink::Black, kNumber, "-1234.5", "#,##0.0_ "},
        {",", "(42)", Ink::Black, kNumber, "-42", "0_);(0)"},
        {",", "(1,234.50)", Ink::Black, kNumber, "-1234.50", "#,##0.00_);(#,##0.00)"},
        {",", "( 7 )", Ink::Black, kNumber, "-7", "0_);(0)"},
        {",", "(-5)", Ink::Black, kNumber, "-5", "0_);(0)"},
        {",", "-(5)", Ink::Black, kNumber, "-5", "0_);(0)"},
        {",", "1,234", Ink::Red, kNumber, "-1234", "#,##0;[Red]#,##0"},
        {",", "42", Ink::Red, kNumber, "-42", "0;[Red]0"},
        {",", "-42", Ink::Red, kNumber, "-42", "0;[Red]0"},
        {",", "(42)", Ink::Red, kNumber, "-42", "0_);[Red](0)"},
        {",", "42", Ink::EdgeRed, kNumber, "-42", "0;[Red]0"},
        {",", "42", Ink::NearlyRed, kGeneral, "42", ""},
        {",", "42", Ink::None, kGeneral, "42", ""},
        // A one-character text is never red.
        {",", "5", Ink::Red, kGeneral, "5", ""},
        // Percentages.
        {",", "-5%", Ink::Black, kPercent, "-0.05", "0%"},
        {",", "12.5%", Ink::Red, kPercent, "-0.125", "0.0%;[Red]0.0%"},
        {",", "12.5%", Ink::Black, kPercent, "0.125", "0.0%"},
        {",", "100%", Ink::Black, kPercent, "1", "0%"},
        {",", "33.3333%", Ink::Black, kPercent, "0.333333", "0.0000%"},
        {",", "5 %", Ink::Black, kPercent, "0.05", "0%"},
        {",", "1,234.5%", Ink::Black, kPercent, "12.345", "#,##0.0%"},
        {",", "(5%)", Ink::Black, kPercent, "-0.05", "0%_);(0)%"},
        {".", "12,5%", Ink::Black, kPercent, "0.125", "0.0%"},
        // Every digit of a percentage survives the division by 100.
        {",", "0.0001234%", Ink::Black, kPercent, "0.000001234", "0.0000000%"},
        {",", "123,456,789.1%", Ink::Black, kPercent, "1234567.891", "#,##0.0%"},
        // Currency before the digits, with and without blanks.
        {",", "$ 1,234.50", Ink::Black, kCurrency, "1234.50",
         "\"$\"* #,##0.00_);(\"$\"* #,##0.00)"},
        {",", "$1,234.50", Ink::Black, kCurrency, "1234.50", "\"$\"#,##0.00_);(\"$\"#,##0.00)"},
        {",", "($1,234.50)", Ink::Black, kCurrency, "-1234.50", "\"$\"#,##0.00_);\"$\"(#,##0.00)"},
        {",", "$(1,234.50)", Ink::Black, kCurrency, "-1234.50", "\"$\"#,##0.00_);\"$\"(#,##0.00)"},
        {",", "-$5", Ink::Black, kCurrency, "-5", "\"$\"#,##0;-\"$\"#,##0"},
        {",", "$5", Ink::Red, kCurrency, "-5", "\"$\"#,##0;[Red]\"$\"#,##0"},
        {",", "($5)", Ink::Red, kCurrency, "-5", "\"$\"#,##0_);[Red]\"$\"(#,##0)"},
        {",", "€5", Ink::Black, kCurrency, "5", "\"€\"#,##0_);(\"€\"#,##0)"},
        {",", "HK$12", Ink::Black, kCurrency, "12", "\"HK$\"#,##0_);(\"HK$\"#,##0)"},
        // A symbol starting at byte 1 counts as leading.
        {",", "5$", Ink::Black, kCurrency, "5", "\"$\"#,##0_);(\"$\"#,##0)"},
        // Currency after the digits (a trailing symbol is split off from 5 bytes on).
        {",", "1,234 USD", Ink::Black, kCurrency, "1234", "#,##0* \"USD\"_);(#,##0* \"USD\")"},
        {",", "12.50 EUR", Ink::Black, kCurrency, "12.50",
         "#,##0.00* \"EUR\"_);(#,##0.00* \"EUR\")"},
        {",", "1 $", Ink::Black, kCurrency, "1", "#,##0\"$\"_);(#,##0\"$\")"},
        {".", "1.234,50 €", Ink::Black, kCurrency, "1234.50",
         "#,##0.00* \"€\"_);(#,##0.00* \"€\")"},
        {".", "(1.234,50 USD)", Ink::Black, kCurrency, "-1234.50",
         "#,##0.00\"USD\"_);(#,##0.00)\"USD\""},
        {",", "(5 USD)", Ink::Red, kCurrency, "-5", "#,##0\"USD\"_);[Red](#,##0)\"USD\""},
        // Not numbers.
        {",", "2023-01-05", Ink::Black, kText, nullptr, nullptr},
        {",", "12:30", Ink::Black, kText, nullptr, nullptr},
        {",", "1/2", Ink::Black, kText, nullptr, nullptr},
        {",", "abc", Ink::Black, kText, nullptr, nullptr},
        {",", "$", Ink::Black, kText, nullptr, nullptr},
        {",", "", Ink::Black, kText, nullptr, nullptr},
        {",", "1234.", Ink::Black, kText, nullptr, nullptr},
        {",", "5-", Ink::Black, kText, nullptr, nullptr},
        // A doubled sign would reach the value as "--5": text.
        {",", "--5", Ink::Black, kText, nullptr, nullptr},
        {",", "-(-5)", Ink::Black, kText, nullptr, nullptr},
        {",", "-$-5", Ink::Black, kText, nullptr, nullptr},
        {",", "--5", Ink::Red, kText, nullptr, nullptr},
        // More than 15 significant digits would be rounded by a spreadsheet: text.
        {",", "123456789012345", Ink::Black, kNumber, "123456789012345", "0_ "},
        {",", "1234567890123456", Ink::Black, kText, nullptr, nullptr},
        // White space other than a blank inside a value would make the numeric cell
        // unreadable ("-$<tab>12" gives the value "-<tab>12"): such a text stays text.
        {",", "-$\t12", Ink::Black, kText, nullptr, nullptr},
        {",", "$\t12", Ink::Black, kCurrency, "12", "\"$\"* #,##0_);(\"$\"* #,##0)"},
        {",", "1,234,567,890,123,456", Ink::Black, kText, nullptr, nullptr},
        {",", "0.1234567890123456", Ink::Black, kText, nullptr, nullptr},
        {",", "100000000000000000000", Ink::Black, kNumber, "100000000000000000000", "0_ "},
        {",", "000000001234", Ink::Black, kText, nullptr, nullptr},
        // 48 characters are examined, 49 are not.
        {",", "0." + zeros(45) + "1", Ink::Black, kGeneral, nullptr, ""},
        {",", "0." + zeros(46) + "1", Ink::Black, kText, nullptr, nullptr},
        // Automatic detection.
        {"", "1.234,56", Ink::Black, kNumber, "1234.56", "#,##0.00_ "},
        {"", "1,234", Ink::Black, kNumber, "1234", "#,##0_ "},
        {"", "1.234", Ink::Black, kGeneral, "1.234", ""},
        {"", "0,50", Ink::Black, kNumber, "0.50", "#,##0.00_ "},
        {"", "12.5", Ink::Black, kGeneral, "12.5", ""},
        // A lone decimal point gives no thousands separator; a trailing zero still makes a
        // number (the format groups, as for "0,50").
        {"", "12.50", Ink::Black, kNumber, "12.50", "#,##0.00_ "},
        {"", "$89.50", Ink::Black, kCurrency, "89.50", "\"$\"#,##0.00_);(\"$\"#,##0.00)"},
        {"", "12.50%", Ink::Black, kPercent, "0.125", "#,##0.00%"},
        {"", "012.5", Ink::Black, kText, nullptr, nullptr},
        {"", "123,456,789", Ink::Black, kNumber, "123456789", "#,##0_ "},
        {"", "123 456,78", Ink::Black, kNumber, "123456.78", "#,##0.00_ "},
        {"", "123'456.5", Ink::Black, kNumber, "123456.5", "#,##0.0_ "},
        {"", "-1.234,5", Ink::Black, kNumber, "-1234.5", "#,##0.0_ "},
        {"", "1 234 567", Ink::Black, kNumber, "1234567", "0_ "},
        {"", "$1.234,50", Ink::Black, kCurrency, "1234.50", "\"$\"#,##0.00_);(\"$\"#,##0.00)"},
    };
    return cases;
}

// The fixture is empty and holds no state. It exists only so the tests can use TEST_F.
class KSExcelNumberTests : public testing::Test
{
};
} // namespace

// Every table row goes through the full entry point valideNumbers with its own separator setting.
// The test then compares isNumber, category, value, format code and numFmtId with the row.
TEST_F(KSExcelNumberTests, CellTextsBecomeValuesAndFormatCodes)
{
    for (const NumberCase& c : numberCases()) {
        // One test body covers all rows, so the trace names the separator and text of any failing
        // row.
        SCOPED_TRACE("separator '" + std::string(c.thousandSeparator) + "', text '" + c.text + "'");
        KSRef<KSColor> ink = makeInk(c.ink);
        // A fresh KSExcelNumber per row keeps state from one row out of the next. Reuse of one
        // object is tested separately at the end.
        auto number = ksMake<KSExcelNumber>(ink.get());
        // The length passed is c.text.size(), a byte count, so the empty row passes 0.
        auto text = ksMake<KSString>(c.text.c_str(), int32_t(c.text.size()));
        number->valideNumbers(text.get(), c.thousandSeparator);

        const bool expectNumber = c.category != kText;
        EXPECT_EQ(number->isNumber(), expectNumber);
        EXPECT_EQ(number->category(), c.category);
        // Text rows must report no number, a null value and numFmtId -1. Nothing else is checked
        // for them.
        if (!expectNumber) {
            EXPECT_EQ(number->value(), nullptr);
            EXPECT_EQ(number->numFmtId(), -1);
            continue;
        }
        // When a number was expected but not found, the checks above already fail. Stopping here
        // keeps a null value from being read.
        if (!number->isNumber()) {
            continue;
        }
        // A null expected value stands for the text itself.
        EXPECT_STREQ(number->value()->cString() ? number->value()->cString() : "",
                     c.value ? c.value : c.text.c_str());
        // A null cString is read as "". That makes the empty expected code of General rows compare
        // equal.
        EXPECT_STREQ(number->formatCode()->cString() ? number->formatCode()->cString() : "",
                     c.formatCode);
        // numFmtId 0 goes with General only. Every other recognised category keeps -1 and relies
        // on formatCode.
        EXPECT_EQ(number->numFmtId(), c.category == kGeneral ? 0 : -1);
    }
}

// This test checks the sign bookkeeping. negativeStyle records how the page showed a negative,
// while negativeKind records only whether it was a minus or parentheses. So red "42" has style
// NegativeRed but kind KindMinus. isSymbolSpaced is set when a blank separates the symbol from the
// digits on either side: "$ 42" and "42 USD" are spaced, "42USD" is not.
TEST_F(KSExcelNumberTests, SignsAndSymbolSpacingAreRecorded)
{
    struct SignCase
    {
        const char* text;
        Ink ink;
        int32_t negativeStyle;
        int32_t negativeKind;
        bool isSymbolSpaced;
    };
    const std::vector<SignCase> cases = {
        {"42", Ink::Black, KSExcelNumber::NegativeNone, KSExcelNumber::KindNone, false},
        {"-42", Ink::Black, KSExcelNumber::NegativeMinus, KSExcelNumber::KindMinus, false},
        {"(42)", Ink::Black, KSExcelNumber::NegativeParentheses, KSExcelNumber::KindParentheses,
         false},
        {"42", Ink::Red, KSExcelNumber::NegativeRed, KSExcelNumber::KindMinus, false},
        {"(42)", Ink::Red, KSExcelNumber::NegativeParenthesesRed, KSExcelNumber::KindParentheses,
         false},
        {"$ 42", Ink::Black, KSExcelNumber::NegativeNone, KSExcelNumber::KindNone, true},
        {"42 USD", Ink::Black, KSExcelNumber::NegativeNone, KSExcelNumber::KindNone, true},
        {"42USD", Ink::Black, KSExcelNumber::NegativeNone, KSExcelNumber::KindNone, false},
    };
    for (const SignCase& c : cases) {
        SCOPED_TRACE(c.text);
        KSRef<KSColor> ink = makeInk(c.ink);
        // The number and text live on the stack. valideNumbers is called in its one-argument form,
        // and none of these texts use grouping.
        KSExcelNumber number(ink.get());
        KSString text(c.text, -1);
        number.valideNumbers(&text);
        // Every row here is expected to be recognised. ASSERT stops the row before the sign
        // getters are compared.
        ASSERT_TRUE(number.isNumber());
        EXPECT_EQ(number.negativeStyle(), c.negativeStyle);
        EXPECT_EQ(number.negativeKind(), c.negativeKind);
        EXPECT_EQ(number.isSymbolSpaced(), c.isSymbolSpaced);
    }
}

// The category classifier is called directly with explicit decimal and thousands strings,
// bypassing detection. "$" alone classifies as kCurrency here, while valideNumbers keeps "$" as
// text. So a category alone does not decide whether a text becomes a number.
TEST_F(KSExcelNumberTests, CategoryTestsFollowTheirSeparators)
{
    // An empty decimal or thousands string stands for a separator that detection did not find, as
    // in the last four rows.
    struct CategoryCase
    {
        const char* text;
        const char* decimal;
        const char* thousands;
        int32_t category;
    };
    const std::vector<CategoryCase> cases = {
        {"1234.5", ".", ",", kGeneral},
        {"-0.5", ".", ",", kGeneral},
        {".5", ".", ",", kGeneral},
        {"1,234", ".", ",", kNumber},
        {"1,234,567.25", ".", ",", kNumber},
        {"12345,678", ".", ",", kText}, // first group longer than three digits
        {"1,2345", ".", ",", kText},
        {"1.234,5", ",", ".", kNumber},
        {"1.5", ",", ".", kText},
        {"12%", ".", ",", kPercent},
        {"%", ".", ",", kPercent},
        {"$12", ".", ",", kCurrency},
        {"12 USD", ".", ",", kCurrency},
        {"$", ".", ",", kCurrency},
        {"$x", ".", ",", kText},
        {"   ", ".", ",", kText},
        {"", ".", ",", kText},
        // With only a decimal separator detected, the integer part is plain digits.
        {"12.50", ".", "", kNumber},
        {"1,250.50", ".", "", kText},
        {"12.5", ".", "", kGeneral},
        // With only a thousands separator detected, nothing ends with the empty decimal.
        {"123,456,789", "", ",", kNumber},
    };
    for (const CategoryCase& c : cases) {
        SCOPED_TRACE(c.text);
        KSString text(c.text, -1);
        KSString decimal(c.decimal, -1);
        KSString thousands(c.thousands, -1);
        EXPECT_EQ(KSExcelNumber::NumberCategoryForString(&text, &decimal, &thousands), c.category);
    }

    // The currency test searches the list it is given, in its order.
    auto list = ksMake<KSArray>();
    // The list holds "EUR" before "E". Against it, "5EUR" yields 2.
    list->addCString("EUR");
    list->addCString("E");
    KSString dollars("$5", -1);
    KSString euros("5EUR", -1);
    KSString decimal(".", -1);
    KSString thousands(",", -1);
    // The list has no "$" entry, and here "$5" yields 0. The call without a list, below, yields 1
    // for the same text.
    EXPECT_EQ(
        KSExcelNumber::IsStringNumberCategory_Currency(&dollars, &decimal, &thousands, list.get()),
        0);
    EXPECT_EQ(
        KSExcelNumber::IsStringNumberCategory_Currency(&euros, &decimal, &thousands, list.get()),
        2);
    EXPECT_EQ(KSExcelNumber::IsStringNumberCategory_Currency(&dollars, &decimal, &thousands), 1);
}

// detectSeparators reports a pair only when the text settles the roles. '\0' in a found pair means
// that role was not seen: "0,50" gives decimal ',' and no thousands. When nothing is found, the
// pair is left untouched.
TEST_F(KSExcelNumberTests, DetectionFindsOnlyUnambiguousSeparators)
{
    // thousands and decimal hold the expected characters, with '\0' for a role the text does not
    // show.
    struct DetectCase
    {
        const char* text;
        bool found;
        char thousands;
        char decimal;
    };
    // Four digits before a lone separator ("1234,567") or a leading zero ("0,123") decide the
    // comma is decimal. "1,234" stays open.
    const std::vector<DetectCase> cases = {
        {"1.234,56", true, '.', ','},
        {"123,456.78", true, ',', '.'},
        {"0,50", true, '\0', ','},
        {"12.5", true, '\0', '.'},
        {"1234,567", true, '\0', ','},
        {"0,123", true, '\0', ','},
        {"123,456,789", true, ',', '\0'},
        {"123 456", true, ' ', '\0'},
        {"123 456,78", true, ' ', ','},
        {"$123,456.50", true, ',', '.'},
        {"(1.234,5)", true, '.', ','},
        {"12,5%", true, '\0', ','},
        // Three digits after a single separator could be either.
        {"1,234", false, 0, 0},
        {"12.345", false, 0, 0},
        {",5", false, 0, 0},
        {"5,", false, 0, 0},
        // The first group must have three digits too.
        {"1,234,567", false, 0, 0},
        {"1,234.56", false, 0, 0},
        // A closing parenthesis needs an opening one in front.
        {"-(1.234,5)", false, 0, 0},
        {"1 234", false, 0, 0},
        {"12,34.56,7", false, 0, 0},
        {"1.2.3,4", false, 0, 0},
        {"1,2.3'4", false, 0, 0},
        {"42", false, 0, 0},
        {"(1,5", false, 0, 0},
        {"1,5)", false, 0, 0},
        {"1a,5%", false, 0, 0},
        {"1.5 kg", false, 0, 0},
        {"1234567890123456,5", false, 0, 0},
        {"1,5                       ", false, 0, 0}, // more than 24 bytes
    };
    for (const DetectCase& c : cases) {
        SCOPED_TRACE(c.text);
        KSString text(c.text, -1);
        // Both fields start as 'x', so a failed detection that wrote into the pair would show up.
        // In that case only thousands is compared.
        KSExcelNumber::SeparatorPair pair{'x', 'x'};
        ASSERT_EQ(KSExcelNumber::detectSeparators(&text, &pair), c.found);
        if (c.found) {
            EXPECT_EQ(pair.thousands, c.thousands);
            EXPECT_EQ(pair.decimal, c.decimal);
        } else {
            EXPECT_EQ(pair.thousands, 'x');
        }
    }
}

// The rows pin the grouping rule. Exactly three digits must stand right before each separator, and
// a leading minus is allowed. After the last separator may come fewer digits or a decimal part:
// "123,4", "123," and "-123,456.78" all pass. The empty text and ".5" fail.
TEST_F(KSExcelNumberTests, GroupingNeedsThreeDigitsBeforeEverySeparator)
{
    struct GroupingCase
    {
        const char* text;
        char separator;
        bool valid;
    };
    // In the last row, the bytes between the two groups are not ' ', so the text fails against a
    // blank separator.
    const std::vector<GroupingCase> cases = {
        {"123,456", ',', true},
        {"-123,456.78", ',', true},
        {"123,4", ',', true},
        {"123,", ',', true},
        {"123.456", '.', true},
        {"1,234", ',', false},
        {"1234,567", ',', false},
        {"", ',', false},
        {".5", ',', false},
        {"123,456.7,8", ',', false},
        {"12-3", ',', false},
        {"1-", ',', false},
        {"123 456", ' ', true},
        {"123\xC2\xA0"
         "456",
         ' ', false},
    };
    for (const GroupingCase& c : cases) {
        SCOPED_TRACE(c.text);
        KSString text(c.text, -1);
        EXPECT_EQ(KSExcelNumber::isValidGrouping(&text, c.separator), c.valid);
    }
}

// formatCodeFor is given the category, style, kind and spacing directly, not derived from the
// text. Style 2 yields the parenthesised code, 3 the [Red] one, 4 [Red] with parentheses. Styles 0
// and 1 give the same code for kNumber.
TEST_F(KSExcelNumberTests, FormatCodesCoverEveryNegativeStyle)
{
    KSAutoReleasePoolScope pool;
    // spaced adds the "* " fill between a symbol and the digits. kind decides whether the
    // parentheses enclose the "%" or the symbol.
    struct CodeCase
    {
        const char* text;
        int32_t category;
        int32_t negativeStyle;
        int32_t negativeKind;
        bool spaced;
        const char* code;
    };
    // "7£" with its one digit gets the leading-symbol code, the same as "£7". "70£" puts the
    // symbol after the digits, outside the closing parenthesis when spaced.
    const std::vector<CodeCase> cases = {
        {"1,234.50", kNumber, 0, 0, false, "#,##0.00_ "},
        {"1,234.50", kNumber, 1, 1, false, "#,##0.00_ "},
        {"1,234.50", kNumber, 2, 2, false, "#,##0.00_);(#,##0.00)"},
        {"1,234.50", kNumber, 3, 1, false, "#,##0.00;[Red]#,##0.00"},
        {"1,234.50", kNumber, 4, 2, false, "#,##0.00_);[Red](#,##0.00)"},
        {"£7", kCurrency, 1, 1, true, "\"£\"* #,##0;-\"£\"* #,##0"},
        {"£7", kCurrency, 2, 2, true, "\"£\"* #,##0_);\"£\"* (#,##0)"},
        {"7£", kCurrency, 2, 2, true, "\"£\"* #,##0_);\"£\"* (#,##0)"},
        {"70£", kCurrency, 2, 2, true, "#,##0* \"£\"_);(#,##0)* \"£\""},
        {"70£", kCurrency, 2, 1, false, "#,##0\"£\"_);(#,##0\"£\")"},
        {"70£", kCurrency, 4, 2, false, "#,##0\"£\"_);[Red](#,##0)\"£\""},
        {"70£", kCurrency, 3, 1, false, "#,##0\"£\";[Red]#,##0\"£\""},
        {"70£", kCurrency, 0, 0, false, "#,##0\"£\"_);(#,##0\"£\")"},
        {"70£", kCurrency, 1, 1, false, "#,##0\"£\";-#,##0\"£\""},
        {"5.5%", kPercent, 3, 1, false, "0.0%;[Red]0.0%"},
        {"5.5%", kPercent, 4, 2, false, "0.0%_);[Red](0.0)%"},
        {"5.5%", kPercent, 4, 1, false, "0.0%_);[Red](0.0%)"},
        {"1234", kGeneral, 0, 0, false, ""},
        {"1234", kText, 0, 0, false, ""},
    };
    // Dot decimal and comma thousands serve every code row. The "£" rows have no separators, so
    // the pair matters only for the number and percent rows.
    KSString decimal(".", -1);
    KSString thousands(",", -1);
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.text);
        KSString text(c.text, -1);
        KSString* code = KSExcelNumber::formatCodeFor(&text, c.category, &decimal, &thousands,
                                                      c.negativeStyle, c.negativeKind, c.spaced);
        // A null cString is read as "", matching the empty codes expected for General and Text.
        EXPECT_STREQ(code->cString() ? code->cString() : "", c.code);
    }

    // Values: grouping and symbols out, the decimal separator turned into ".".
    KSString comma(",", -1);
    // With comma decimal and dot thousands, "1.234,50 €" loses its grouping dot and symbol, and
    // its comma becomes ".", giving "1234.50" with the trailing zero kept.
    KSString dot(".", -1);
    KSString amount("1.234,50 €", -1);
    EXPECT_STREQ(KSExcelNumber::valueText(&amount, kCurrency, &comma, &dot)->cString(), "1234.50");
    // "1.5%" divided by 100 is "0.015", expected as exact text.
    KSString percent("1.5%", -1);
    EXPECT_STREQ(KSExcelNumber::valueText(&percent, kPercent, &decimal, &thousands)->cString(),
                 "0.015");
}

// A second valideNumbers on the same object must clear everything the first call set for
// "(1,234)": isNumber, value and negativeStyle. A null text afterwards leaves it not a number.
TEST_F(KSExcelNumberTests, RepeatedRecognitionStartsAgain)
{
    KSExcelNumber number;
    KSString amount("(1,234)", -1);
    KSString word("total", -1);
    number.valideNumbers(&amount);
    ASSERT_TRUE(number.isNumber());
    // "total" comes right after a parenthesised negative. This checks that the NegativeParentheses
    // style recorded for the first text is reset, not carried over.
    number.valideNumbers(&word);
    EXPECT_FALSE(number.isNumber());
    EXPECT_EQ(number.value(), nullptr);
    EXPECT_EQ(number.negativeStyle(), KSExcelNumber::NegativeNone);
    number.valideNumbers(nullptr);
    EXPECT_FALSE(number.isNumber());
}
