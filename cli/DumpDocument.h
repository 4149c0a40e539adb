// What the developers' dump commands (--dump-glyphs, --dump-grid) share: their arguments
// ([--pages RANGE] [--password TEXT] FILE.pdf and the command's own flags), the document
// opened as the converter opens it, and the pages in the converter's page-range syntax.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class XPDFDocument;

struct DumpArguments
{
    std::string range;
    const char* password = nullptr;
    const char* file = nullptr;
    // Flags the command accepts besides --pages and --password, and those given.
    std::vector<std::string> flagsAccepted;
    std::vector<std::string> flagsGiven;

    bool hasFlag(const char* flag) const;
};

// A document opened for dumping, with the pages to dump in ascending order.
class DumpDocument
{
public:
    DumpDocument();
    ~DumpDocument();
    DumpDocument(const DumpDocument&) = delete;
    DumpDocument& operator=(const DumpDocument&) = delete;

    // Reads the arguments that follow the command, opens the document (the password text
    // as both passwords, as the converter gives it) and resolves the page range (all pages
    // when none is given). Returns the exit status to stop with after printing why to
    // `err` (`usage` for bad arguments): 2 bad arguments or a range that does not fit the
    // document, 1 a document that cannot be read; 0 when the pages can be dumped.
    int open(int argc, char** argv, DumpArguments& arguments, const char* usage, FILE* err);

    XPDFDocument* document() const { return document_.get(); }
    const std::vector<int32_t>& pages() const { return pages_; }

private:
    std::unique_ptr<XPDFDocument> document_;
    std::vector<int32_t> pages_;
};
