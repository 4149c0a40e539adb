// tablewright: the command-line converter.
#include <cstdio>
#include <cstring>
#include <string>

#include "CommandLineOptions.h"
#include "ConvertCommand.h"
#include "DumpGlyphs.h"
#include "DumpGrid.h"
#include "KSFoundation/KSAutoReleasePool.h"
#include "ProgressReporter.h"

int main(int argc, char** argv)
{
    // Opened before anything else runs and held until main returns, so it spans every path below,
    // the early returns included.
    KSAutoReleasePoolScope pool;
    // The dump modes are looked for anywhere on the line before normal parsing. The first one
    // found is given only the arguments after it; whatever stands before it is never read.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dump-glyphs") == 0) {
            return runDumpGlyphs(argc - i - 1, argv + i + 1, stdout, stderr);
        }
        if (std::strcmp(argv[i], "--dump-grid") == 0) {
            return runDumpGrid(argc - i - 1, argv + i + 1, stdout, stderr);
        }
    }

    CommandLineOptions options;
    std::string error;
    // argv[0] is skipped. On refusal, the message and the help hint go to the error stream,
    // standard output stays empty, and the tests expect status 2.
    if (!options.parse(argc - 1, argv + 1, &error)) {
        std::fprintf(stderr, "tablewright: %s\nTry 'tablewright --help'.\n", error.c_str());
        return ConvertCommand::ExitBadArguments;
    }
    if (options.action == CommandLineOptions::Action::Help) {
        std::fputs(CommandLineOptions::usage(), stdout);
        return ConvertCommand::ExitSuccess;
    }
    if (options.action == CommandLineOptions::Action::Version) {
        std::printf("tablewright %s\n", TW_VERSION);
        return ConvertCommand::ExitSuccess;
    }

    // Both the mode and the width are read from stdout, so sending the output to a pipe or a file
    // turns the bar into plain lines.
    ProgressReporter reporter(stdout, stderr, ProgressReporter::modeFor(stdout, options.quiet),
                              ProgressReporter::terminalWidth(stdout));
    ConvertCommand command(options, &reporter);
    return command.run();
}
