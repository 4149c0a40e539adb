// Measures number recognition (KSExcelNumber::valideNumbers) on typical cell texts and
// prints texts per second for each kind. Not a test: run it by hand on a quiet machine, or
// under valgrind --tool=callgrind for instruction counts (bench/number_diff.sh shows how to
// build it against a build folder).
//
//   number_bench [ROUNDS]        (default 200000 recognitions per kind)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSString.h"
#include "analysis/KSExcelNumber.h"
#include "analysis/KSExcelOutputSettings.h"

namespace
{
struct Kind
{
    const char* name;
    std::vector<const char*> texts;
};
} // namespace

int main(int argc, char** argv)
{
    const long rounds = argc > 1 ? std::max(1L, std::atol(argv[1])) : 200000;
    KSAutoReleasePoolScope pool;
    const std::vector<Kind> kinds = {
        {"words", {"Total", "Net income", "Item 12-3", "Q3 2023"}},
        {"integers", {"12", "1234", "987654", "-42"}},
        {"grouped", {"1,234", "12,345.67", "1,234,567.89", "(1,234.50)"}},
        {"percent", {"12.5%", "-3.0%", "100%", "0.25%"}},
        {"currency",
         {"$1,234.50", "$ 12.00", "1,234 USD",
          "(\xE2\x82\xAC"
          "5.00)"}},
    };
    KSColor black(0.0f, 0.0f, 0.0f);
    for (const char* separator : {"", ","}) {
        KSExcelOutputSettings::install(separator, nullptr);
        std::printf("thousands separator \"%s\"\n", separator);
        for (const Kind& kind : kinds) {
            std::vector<KSString*> texts;
            for (const char* text : kind.texts) {
                texts.push_back(new KSString(text, -1));
            }
            long numbers = 0;
            const auto start = std::chrono::steady_clock::now();
            for (long i = 0; i < rounds; ++i) {
                KSExcelNumber number(&black);
                number.valideNumbers(texts[size_t(i) % texts.size()]);
                numbers += number.isNumber() ? 1 : 0;
            }
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("  %-10s %12.0f texts/s  (%ld numbers)\n", kind.name,
                        double(rounds) / seconds, numbers);
            for (KSString* text : texts) {
                text->release();
            }
        }
    }
    KSExcelOutputSettings::reset();
    return 0;
}
