// tablewright: the command-line converter.
#include <cstdio>
#include <cstring>

#include "DumpGlyphs.h"

namespace
{
void printUsage(FILE* out)
{
    std::fprintf(out,
                 "Usage: tablewright [options] FILE.pdf...\n"
                 "       tablewright --dump-glyphs [--pages RANGE] [--password TEXT]\n"
                 "                   [--count-only] FILE.pdf\n"
                 "  --dump-glyphs  print every glyph of the pages as one JSON object per line\n"
                 "  --help       show this help\n"
                 "  --version    show the version\n");
}
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dump-glyphs") == 0) {
            return runDumpGlyphs(argc - i - 1, argv + i + 1, stdout, stderr);
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tablewright %s\n", TW_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            printUsage(stdout);
            return 0;
        }
    }
    printUsage(stderr);
    return 2;
}
