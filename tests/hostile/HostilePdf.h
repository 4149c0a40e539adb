// Hostile PDFs written from hand-made PDF syntax (testpdf::Builder), one per shape of
// damage or abuse.
#pragma once

#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include "TestPdf.h"

namespace hostile
{

// How a conversion must end: a workbook, a clean refusal whose message holds a given text,
// or either (damage whose outcome depends on what the PDF core can recover).
enum class Outcome
{
    Converted,
    Refused,
    Either,
};

inline const std::string kFont = "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont "
                                 "/Helvetica /Encoding /WinAnsiEncoding >> >>";

// `count` pages whose content streams `content(n)` gives, all with font /F1.
inline std::string pages(int count, const std::function<std::string(int)>& content,
                         const std::string& mediaBox = "[0 0 612 792]",
                         const std::string& extraResources = std::string())
{
    testpdf::Builder b;
    const int catalog = b.reserve();
    const int tree = b.reserve();
    std::string kids;
    for (int n = 1; n <= count; ++n) {
        const int contents = b.addStream("", content(n));
        const int page =
            b.add("<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox " + mediaBox +
                  " /Resources << " + kFont + " " + extraResources + " >> /Contents " +
                  std::to_string(contents) + " 0 R >>");
        kids += std::to_string(page) + " 0 R ";
    }
    b.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    return b.build(catalog);
}

// A small table: three pages of three rows with a label and two amounts.
inline std::string tablePdf()
{
    return pages(3, [](int n) {
        std::string content;
        for (int row = 0; row < 3; ++row) {
            const std::string y = std::to_string(700 - 20 * row);
            content += "BT /F1 10 Tf 72 " + y + " Td (Item " + std::to_string(n * 10 + row) +
                       ") Tj ET BT /F1 10 Tf 250 " + y + " Td (" + std::to_string(100 * n + row) +
                       ".50) Tj ET BT /F1 10 Tf 400 " + y + " Td (" + std::to_string(7 * row + n) +
                       "%) Tj ET\n";
        }
        return content;
    });
}

// --- Damage ------------------------------------------------------------------------------

inline std::string truncated(std::string pdf)
{
    pdf.resize(pdf.size() / 2);
    return pdf;
}

// One bit flipped every 97 bytes, from a fixed start: the same file on every run.
inline std::string bitFlipped(std::string pdf)
{
    for (size_t i = 13; i < pdf.size(); i += 97) {
        pdf[i] = static_cast<char>(pdf[i] ^ (1 << (i % 8)));
    }
    return pdf;
}

// The cross-reference table and the offset that points to it are gone.
inline std::string xrefRemoved(std::string pdf)
{
    const size_t xref = pdf.rfind("xref\n0 ");
    const size_t trailer = pdf.rfind("trailer");
    if (xref != std::string::npos && trailer != std::string::npos && xref < trailer) {
        pdf.erase(xref, trailer - xref);
    }
    const size_t start = pdf.rfind("startxref\n");
    if (start != std::string::npos) {
        pdf = pdf.substr(0, start) + "startxref\n0\n%%EOF\n";
    }
    return pdf;
}

// Every stream loses the second half of its data; /Length still counts the whole.
inline std::string streamsCut(const std::string& pdf)
{
    std::string out;
    size_t from = 0;
    for (;;) {
        const size_t begin = pdf.find("stream\n", from);
        const size_t end = begin == std::string::npos ? begin : pdf.find("\nendstream", begin);
        if (begin == std::string::npos || end == std::string::npos) {
            break;
        }
        const size_t data = begin + 7;
        out += pdf.substr(from, data - from) + pdf.substr(data, (end - data) / 2);
        from = end;
    }
    return out + pdf.substr(from);
}

// --- Compression -------------------------------------------------------------------------

// zlib data of `size` blanks followed by `tail`, made without holding the blanks at once.
inline std::string deflatedBlanks(int64_t size, const std::string& tail)
{
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    const std::string chunk(1 << 20, ' ');
    std::string out;
    std::vector<unsigned char> buffer(1 << 16);
    auto pump = [&](const std::string& in, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, flush);
            out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    };
    for (int64_t left = size; left > 0; left -= static_cast<int64_t>(chunk.size())) {
        pump(left >= static_cast<int64_t>(chunk.size()) ? chunk : chunk.substr(0, left),
             Z_NO_FLUSH);
    }
    pump(tail, Z_FINISH);
    deflateEnd(&z);
    return out;
}

inline std::string deflated(const std::string& data)
{
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(data.data()), data.size(), Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

// A stream object whose data, compressed twice, decodes to `blanks` blanks and `tail`.
inline std::string blankBomb(int64_t blanks, const std::string& tail, const std::string& dict)
{
    static std::string twice;
    static int64_t madeFor = -1;
    if (madeFor != blanks) {
        twice = deflated(deflatedBlanks(blanks, tail));
        madeFor = blanks;
    }
    return "<< " + dict + " /Filter [/FlateDecode /FlateDecode] /Length " +
           std::to_string(twice.size()) + " >>\nstream\n" + twice + "\nendstream";
}

// --- Shapes ------------------------------------------------------------------------------

inline std::string zeroPages()
{
    testpdf::Builder b;
    const int catalog = b.reserve();
    const int tree = b.add("<< /Type /Pages /Kids [] /Count 0 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    return b.build(catalog);
}

// The root's second kid is a page-tree node whose kids are the root and itself.
inline std::string loopingPageTree()
{
    testpdf::Builder b;
    const int catalog = b.reserve();
    const int root = b.reserve();
    const int inner = b.reserve();
    const int contents = b.addStream("", "BT /F1 10 Tf 72 700 Td (Looped) Tj ET");
    const int page = b.add("<< /Type /Page /Parent " + std::to_string(root) +
                           " 0 R /MediaBox [0 0 612 792] /Resources << " + kFont +
                           " >> /Contents " + std::to_string(contents) + " 0 R >>");
    b.set(root, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R " + std::to_string(inner) +
                    " 0 R] /Count 3 >>");
    b.set(inner, "<< /Type /Pages /Parent " + std::to_string(root) + " 0 R /Kids [" +
                     std::to_string(root) + " 0 R " + std::to_string(inner) + " 0 R] /Count 2 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(root) + " 0 R >>");
    return b.build(catalog);
}

// Content that decodes to more blanks than a page may draw on, then one line of text.
inline std::string endlessContent(int64_t blanks)
{
    testpdf::Builder b;
    const int catalog = b.reserve();
    const int tree = b.reserve();
    const int contents =
        b.add(blankBomb(blanks, "\nBT /F1 10 Tf 72 700 Td (After the blanks) Tj ET\n", ""));
    const int page = b.add("<< /Type /Page /Parent " + std::to_string(tree) +
                           " 0 R /MediaBox [0 0 612 792] /Resources << " + kFont +
                           " >> /Contents " + std::to_string(contents) + " 0 R >>");
    b.set(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    return b.build(catalog);
}

// An embedded TrueType font program that decodes to more than a page may draw on.
inline std::string fontFileBomb(int64_t blanks)
{
    testpdf::Builder b;
    const int catalog = b.reserve();
    const int tree = b.reserve();
    const int program = b.add(blankBomb(blanks, "", ""));
    const int font =
        b.add("<< /Type /Font /Subtype /TrueType /BaseFont /Bomb /FirstChar 32 /LastChar 32 "
              "/Widths [500] /FontDescriptor << /Type /FontDescriptor /FontName /Bomb /Flags 32 "
              "/FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 "
              "/StemV 80 /FontFile2 " +
              std::to_string(program) + " 0 R >> >>");
    const int contents = b.addStream("", "BT /F2 10 Tf 72 700 Td (   ) Tj ET");
    const int page =
        b.add("<< /Type /Page /Parent " + std::to_string(tree) +
              " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F2 " + std::to_string(font) +
              " 0 R >> >> /Contents " + std::to_string(contents) + " 0 R >>");
    b.set(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    return b.build(catalog);
}

// `lines` lines of `perLine` distinct words: one run of text per word.
inline std::string manyRuns(int lines, int perLine)
{
    return pages(1, [&](int) {
        std::string content = "BT /F1 2 Tf\n";
        for (int line = 0; line < lines; ++line) {
            content += "1 0 0 1 10 " + std::to_string(780 - line % 770) + " Tm";
            for (int word = 0; word < perLine; ++word) {
                content += " (w" + std::to_string(word) + ") Tj 6 0 Td";
            }
            content += "\n";
        }
        return content + "ET";
    });
}

// `count` glyphs in strings of 1000 on one spot.
inline std::string glyphFlood(int64_t count)
{
    return pages(1, [&](int) {
        const std::string block = "(" + std::string(1000, 'A') + ") Tj\n";
        std::string content = "BT /F1 10 Tf 72 700 Td\n";
        for (int64_t i = 0; i < count / 1000; ++i) {
            content += block;
        }
        return content + "ET";
    });
}

// A soft mask whose group sets the same soft mask again, twice: each level draws the next
// two, as deep as the core lets it.
inline std::string softMaskRecursion()
{
    testpdf::Builder b;
    const int catalog = b.reserve();
    const int tree = b.reserve();
    const int group = b.addStream(
        "/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S /Transparency /CS "
        "/DeviceGray >>",
        "/GS gs /GS gs");
    const int contents = b.addStream("", "/GS gs BT /F1 10 Tf 72 700 Td (Masked) Tj ET");
    const int page =
        b.add("<< /Type /Page /Parent " + std::to_string(tree) +
              " 0 R /MediaBox [0 0 612 792] /Resources << " + kFont +
              " /ExtGState << /GS << /ca 0.6 /SMask << /Type /Mask /S /Luminosity /G " +
              std::to_string(group) + " 0 R >> >> >> >> /Contents " + std::to_string(contents) +
              " 0 R >>");
    b.set(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    return b.build(catalog);
}

// Forms nested `depth` deep, each drawing the next `fanOut` times (a few operators each, so
// the core's own abort query is never asked); the innermost shows one word.
inline std::string formTree(int depth, int fanOut)
{
    testpdf::Builder b;
    const int catalog = b.reserve();
    const int tree = b.reserve();
    int inner = b.addStream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << " +
                                kFont + " >>",
                            "BT /F1 10 Tf 72 700 Td (Deep) Tj ET");
    for (int level = 1; level < depth; ++level) {
        std::string draws;
        for (int i = 0; i < fanOut; ++i) {
            draws += "/X Do ";
        }
        inner = b.addStream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << "
                            "/XObject << /X " +
                                std::to_string(inner) + " 0 R >> >>",
                            draws);
    }
    const int contents = b.addStream("", "/X Do");
    const int page =
        b.add("<< /Type /Page /Parent " + std::to_string(tree) +
              " 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /X " + std::to_string(inner) +
              " 0 R >> >> /Contents " + std::to_string(contents) + " 0 R >>");
    b.set(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    return b.build(catalog);
}

// A Type 3 font whose glyph procedure draws a form that shows text in the same font.
inline std::string type3Recursion()
{
    testpdf::Builder b;
    const int catalog = b.reserve();
    const int tree = b.reserve();
    const int font = b.reserve();
    const int form = b.addStream("/Type /XObject /Subtype /Form /BBox [0 0 1000 1000] "
                                 "/Resources << /Font << /T3 " +
                                     std::to_string(font) + " 0 R >> >>",
                                 "BT /T3 1 Tf (AA) Tj ET");
    const int glyph = b.addStream("", "1000 0 0 0 1000 1000 d1 /G Do");
    b.set(font, "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 "
                "0 0.001 0 0] /CharProcs << /A " +
                    std::to_string(glyph) +
                    " 0 R >> /Encoding << /Type /Encoding /Differences [65 /A] >> /FirstChar 65 "
                    "/LastChar 65 /Widths [1000] /Resources << /XObject << /G " +
                    std::to_string(form) + " 0 R >> >> >>");
    const int contents = b.addStream("", "BT /T3 12 Tf 72 700 Td (AAA) Tj ET "
                                         "BT /F1 10 Tf 72 600 Td (Plain) Tj ET");
    const int page = b.add("<< /Type /Page /Parent " + std::to_string(tree) +
                           " 0 R /MediaBox [0 0 612 792] /Resources << " + kFont + " >> " +
                           "/Contents " + std::to_string(contents) + " 0 R >>");
    // The font is reached through the page's resources too.
    b.set(page, "<< /Type /Page /Parent " + std::to_string(tree) +
                    " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 << /Type /Font "
                    "/Subtype /Type1 /BaseFont /Helvetica >> /T3 " +
                    std::to_string(font) + " 0 R >> >> /Contents " + std::to_string(contents) +
                    " 0 R >>");
    b.set(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    return b.build(catalog);
}

// Image resources whose names climb out of any folder ("/" is #2F in a PDF name), one of
// them too large to decode, and text so the page has a sheet.
inline std::string hostileImageNames(const std::string& escapeName)
{
    testpdf::Builder b;
    const int catalog = b.reserve();
    const int tree = b.reserve();
    const std::string pixels = "\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF";
    // One image object per name: pictures are decoded once per image.
    auto small = [&] {
        return b.addStream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace "
                           "/DeviceRGB /BitsPerComponent 8",
                           pixels);
    };
    const int huge = b.addStream(
        "/Type /XObject /Subtype /Image /Width 100000 /Height 100000 /ColorSpace /DeviceRGB "
        "/BitsPerComponent 8",
        pixels);
    const std::string names[] = {escapeName, "#2Fetc#2Fpasswd", "#2E#2E", "#25s#25n", "a#5Cb"};
    std::string xobjects = "/Huge " + std::to_string(huge) + " 0 R ";
    std::string content = "q 10 0 0 10 300 300 cm /Huge Do Q\n";
    for (const std::string& name : names) {
        xobjects += "/" + name + " " + std::to_string(small()) + " 0 R ";
        content += "q 10 0 0 10 100 100 cm /" + name + " Do Q\n";
    }
    content += "BT /F1 10 Tf 72 700 Td (Pictures) Tj ET";
    const int contents = b.addStream("", content);
    const int page = b.add("<< /Type /Page /Parent " + std::to_string(tree) +
                           " 0 R /MediaBox [0 0 612 792] /Resources << " + kFont + " /XObject << " +
                           xobjects + ">> >> /Contents " + std::to_string(contents) + " 0 R >>");
    b.set(tree, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    b.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
    return b.build(catalog);
}

// A PDF name for a path from the work folder up to `target` (an absolute path): enough
// ".." to reach the root from a temporary folder, "/" written as #2F; within the 127
// bytes a name may hold for a target of up to 80 bytes.
inline std::string escapingName(const std::string& target)
{
    std::string name;
    for (int i = 0; i < 8; ++i) {
        name += "..#2F";
    }
    for (size_t i = 1; i < target.size(); ++i) {
        name += target[i] == '/' ? std::string("#2F") : std::string(1, target[i]);
    }
    return name;
}

} // namespace hostile
