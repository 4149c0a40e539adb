// Small PDF files written from hand-made PDF syntax, for tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testsupport
{

// Collects objects given as PDF syntax and writes them as one file with an exact
// cross-reference table. Objects are numbered from 1 in the order they are added (or
// reserved); generation numbers are 0.
//
// @code
//     testsupport::TestPdfWriter pdf;
//     const int catalog = pdf.reserve();
//     const int pages = pdf.reserve();
//     const int contents = pdf.addStream("", "BT /F1 10 Tf 72 700 Td (Hi) Tj ET");
//     ...
//     pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
//     const std::string bytes = pdf.build(catalog);
// @endcode
class TestPdfWriter
{
public:
    // Adds an object given as PDF syntax (without "n 0 obj" / "endobj"); returns its number.
    int add(const std::string& body);
    // Adds a stream object; `dict` holds the dictionary's entries without << >> and /Length,
    // which is written from the size of `data`.
    int addStream(const std::string& dict, const std::string& data);
    // Reserves a number whose body set() gives later; "null" until then.
    int reserve();
    // Replaces the body of object `number` (which must have been added or reserved).
    void set(int number, const std::string& body);

    // The file: a "%PDF-1.7" header with a binary comment line, the objects, the
    // cross-reference table, and a trailer naming object `root` as the catalog;
    // `extraTrailer` holds more trailer entries ("/Encrypt 7 0 R").
    std::string build(int root, const std::string& extraTrailer = std::string()) const;

private:
    std::vector<std::string> objects_;
};

// A PDF of `pageCount` US-letter pages: object 1 is the catalog, 2 the page tree, 3 the
// font that every page's resources name /F1 (Helvetica, WinAnsiEncoding); then, page by
// page, the content stream `content(n)` and the page object. `pageEntries(pdf, n)`, when
// given, is called between the two: it may add objects of its own and returns more entries
// for page n's dictionary, starting with a blank (" /Rotate 90").
std::string textPagesPdf(int pageCount, const std::function<std::string(int)>& content,
                         const std::function<std::string(TestPdfWriter&, int)>& pageEntries =
                             std::function<std::string(TestPdfWriter&, int)>());

} // namespace testsupport
