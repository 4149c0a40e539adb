// Prints everything number recognition decides about each line of its input, so that two
// builds can be compared on millions of texts: run both on the same input and diff the
// outputs (bench/number_diff.sh does all of it). Not a test.
//
//   number_dump < TEXTS
//
// For each line: valideNumbers under every thousands-separator setting in black, red and a
// colour just outside red; then every classification operation under a set of separator
// pairs, detectSeparators, isValidGrouping for each separator, and valueText and
// formatCodeFor for each category and negative style.
#include <cstdio>
#include <iostream>
#include <string>

#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelNumber.h"
#include "analysis/KSExcelOutputSettings.h"

namespace
{
void printText(const KSString* text)
{
    if (!text) {
        std::fputs("(null)", stdout);
        return;
    }
    std::fputc('[', stdout);
    if (text->length() > 0) {
        std::fwrite(text->cString(), 1, size_t(text->length()), stdout);
    }
    std::fputc(']', stdout);
}

void dumpRecognition(const KSString* text, const KSColor* color, const char* separator)
{
    KSExcelNumber number(color);
    number.valideNumbers(text, separator);
    std::printf(" %d/%d/%d/%d/%d/%d ", number.isNumber(), number.category(), number.numFmtId(),
                number.negativeStyle(), number.negativeKind(), number.isSymbolSpaced());
    printText(number.value());
    printText(number.formatCode());
}
} // namespace

int main()
{
    static const char* const kSettings[] = {"", ",", ".", " ", "'"};
    static const char* const kPairs[][2] = {
        {".", ","}, {",", "."}, {".", ""},  {",", ""},  {"", ","},  {"", ""},
        {".", " "}, {",", " "}, {".", "'"}, {".", "."}, {"'", "-"},
    };
    static const char kGroupings[] = {',', '.', ' ', '\''};

    KSAutoReleasePoolScope pool;
    KSColor red(1.0f, 0.0f, 0.0f);
    KSColor nearRed(0.9019608f, 0.078431375f, 0.078431375f);
    KSColor notRed(0.9019607f, 0.0f, 0.0f);
    std::string line;
    while (std::getline(std::cin, line)) {
        KSAutoReleasePoolScope linePool;
        KSString text(line.data(), int32_t(line.size()));
        printText(&text);
        for (const char* setting : kSettings) {
            dumpRecognition(&text, nullptr, setting);
            dumpRecognition(&text, &red, setting);
            dumpRecognition(&text, &nearRed, setting);
            dumpRecognition(&text, &notRed, setting);
        }
        for (const auto& pair : kPairs) {
            KSString decimal(pair[0], -1);
            KSString thousands(pair[1], -1);
            std::printf(
                " %d%d%d%d%d", KSExcelNumber::NumberCategoryForString(&text, &decimal, &thousands),
                KSExcelNumber::IsStringNumberCategory_General(&text, &decimal),
                KSExcelNumber::IsStringNumberCategory_Number(&text, &decimal, &thousands),
                KSExcelNumber::IsStringNumberCategory_Percentage(&text, &decimal, &thousands),
                KSExcelNumber::IsStringNumberCategory_Currency(&text, &decimal, &thousands));
            for (int32_t category : {0, 1, 2, 6, 9}) {
                std::fputc(' ', stdout);
                printText(KSExcelNumber::valueText(&text, category, &decimal, &thousands));
                for (int32_t style = 0; style <= 4; ++style) {
                    printText(KSExcelNumber::formatCodeFor(&text, category, &decimal, &thousands,
                                                           style, style == 2 || style == 4 ? 2 : 1,
                                                           style % 2 == 0));
                }
            }
        }
        KSExcelNumber::SeparatorPair pair{'x', 'x'};
        const bool detected = KSExcelNumber::detectSeparators(&text, &pair);
        std::printf(" %d:%d:%d", detected, pair.thousands, pair.decimal);
        for (char separator : kGroupings) {
            std::printf("%d", KSExcelNumber::isValidGrouping(&text, separator));
        }
        std::fputc('\n', stdout);
    }
    return 0;
}
