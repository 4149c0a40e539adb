/*
 * Builds small PDF files in memory for tests. Objects are appended to a list and numbered from 1
 * in the order they are added. Slots can be reserved and filled later, so that objects can refer
 * to ones whose content is not known yet. build lays the objects out, records each one's byte
 * offset for the cross-reference table and writes the trailer. textPagesPdf uses this to make a
 * catalog, a page tree, one Helvetica font and one content stream plus one page per page number.
 */
#include "testsupport/TestPdfWriter.h"

#include <cstdio>

namespace testsupport
{

int TestPdfWriter::add(const std::string& body)
{
    objects_.push_back(body);
    // Numbering starts at 1, so the new size is the new object's number.
    return static_cast<int>(objects_.size());
}

int TestPdfWriter::addStream(const std::string& dict, const std::string& data)
{
    // Length is the byte count of data; an empty dict leaves two spaces before /Length.
    return add("<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
               "\nendstream");
}

int TestPdfWriter::reserve()
{
    // "null" keeps a reserved slot valid if set is never called for it.
    return add("null");
}

void TestPdfWriter::set(int number, const std::string& body)
{
    // at() throws std::out_of_range for a number that add never returned.
    objects_.at(static_cast<size_t>(number) - 1) = body;
}

std::string TestPdfWriter::build(int root, const std::string& extraTrailer) const
{
    std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects_.size(); ++i) {
        // Object 1 starts right after the 15-byte header, so its offset is 15.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects_[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    // Entry 0 is the head of the free list, so the count and /Size are the object count plus one.
    out += "xref\n0 " + std::to_string(objects_.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        // Every entry is exactly 20 bytes, its end of line included.
        char line[32];
        // Pads the offset to ten digits, so 15 becomes 0000000015.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects_.size() + 1) + " /Root " +
           std::to_string(root) + " 0 R " + extraTrailer + " >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

std::string textPagesPdf(int pageCount, const std::function<std::string(int)>& content,
                         const std::function<std::string(TestPdfWriter&, int)>& pageEntries)
{
    TestPdfWriter pdf;
    // Catalog and tree are reserved first so they become objects 1 and 2, and each page can name
    // the tree before its kids are known.
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    const int font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                             "/Encoding /WinAnsiEncoding >>");
    std::string kids;
    for (int n = 1; n <= pageCount; ++n) {
        const int stream = pdf.addStream("", content(n));
        // pageEntries may add objects of its own, so these land between each page's stream and its
        // page object.
        const std::string entries = pageEntries ? pageEntries(pdf, n) : std::string();
        const int page = pdf.add("<< /Type /Page /Parent " + std::to_string(tree) +
                                 " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 " +
                                 std::to_string(font) + " 0 R >> >> /Contents " +
                                 std::to_string(stream) + " 0 R" + entries + " >>");
        kids += std::to_string(page) + " 0 R ";
    }
    pdf.set(tree,
            "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageCount) + " >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    return pdf.build(catalog);
}

} // namespace testsupport
