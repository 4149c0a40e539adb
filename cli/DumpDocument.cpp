/*
 * Parses a dump command's arguments into DumpArguments, opens the PDF after initialising the XPDF
 * global parameters, and turns the page range into the page list that callers iterate.
 * `document()` and `pages()` are meaningful only after `open` has returned 0. Each nonzero return
 * is an exit status, and the reason has already been printed to `err` by then. `hasFlag` sees only
 * the flags that `open` copied into `flagsGiven`.
 */
#include "DumpDocument.h"

#include <algorithm>
#include <cstring>

#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "app/PageRange.h"
#include "pdfscan/XPDFDocument.h"
#include "pdfscan/XPDFGlobalParams.h"

bool DumpArguments::hasFlag(const char* flag) const
{
    // Exact string comparison against every flag given; a flag given twice is stored twice and
    // still answers true.
    return std::find(flagsGiven.begin(), flagsGiven.end(), flag) != flagsGiven.end();
}

DumpDocument::DumpDocument() = default;

DumpDocument::~DumpDocument() = default;

int DumpDocument::open(int argc, char** argv, DumpArguments& arguments, const char* usage,
                       FILE* err)
{
    // Starts from the all-pages text, so `parsePageRange` always receives a range even when
    // `--pages` is absent.
    arguments.range = kAllPagesText;
    for (int i = 0; i < argc; ++i) {
        const char* argument = argv[i];
        // A trailing `--pages` or `--password` has no value to take, so it falls through to the
        // later branches and is rejected as unexpected unless it is listed in `flagsAccepted`.
        if (std::strcmp(argument, "--pages") == 0 && i + 1 < argc) {
            arguments.range = argv[++i];
        } else if (std::strcmp(argument, "--password") == 0 && i + 1 < argc) {
            arguments.password = argv[++i];
        } else if (std::find(arguments.flagsAccepted.begin(), arguments.flagsAccepted.end(),
                             argument) != arguments.flagsAccepted.end()) {
            arguments.flagsGiven.emplace_back(argument);
        } else if (!arguments.file && argument[0] != '-') {
            arguments.file = argument;
        } else {
            std::fprintf(err, "tablewright: unexpected argument '%s'\n", argument);
            return 2;
        }
    }
    if (!arguments.file) {
        std::fprintf(err, "Usage: %s\n", usage);
        return 2;
    }

    KSString* config = XPDFDefaultConfigPath();
    _XPDFInitializeGlobalParams(config ? config->cString() : "");
    auto path = ksMake<KSString>(arguments.file, -1);
    KSRef<KSString> password;
    // An empty password text counts as none: `password` stays null and both password slots receive
    // null.
    if (arguments.password && *arguments.password) {
        password = ksMake<KSString>(arguments.password, -1);
    }
    document_ = std::make_unique<XPDFDocument>(path.get(), config, password.get(), password.get());
    if (!document_->isOk()) {
        std::fprintf(err, "tablewright: %s: Can't read the PDF Document.\n", arguments.file);
        return 1;
    }
    const int32_t pageCount = document_->numberOfPages();
    std::string why;
    // A malformed text is reported with the parser's explanation in `why`; any other result that
    // is not accepted is reported as a range that does not fit the page count.
    const PageRangeResult range = parsePageRange(arguments.range, pageCount, pages_, &why);
    if (range == PageRangeMalformed) {
        std::fprintf(err, "tablewright: \"%s\" is not a page range: %s\n", arguments.range.c_str(),
                     why.c_str());
        return 2;
    }
    if (range != PageRangeAccepted) {
        std::fprintf(
            err, "tablewright: %s: the page range \"%s\" does not fit this document of %d %s\n",
            arguments.file, arguments.range.c_str(), pageCount, pageCount == 1 ? "page" : "pages");
        return 2;
    }
    return 0;
}
