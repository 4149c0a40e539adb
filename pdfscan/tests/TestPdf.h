// Small PDF files written from hand-made PDF syntax, with a correct cross-reference table,
// and a delegate that records what the scanner delivers. Shared by the scanner's tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KSFoundation/KSAutoReleasePool.h"
#include "KSFoundation/KSPath.h"
#include "KSFoundation/KSString.h"
#include "pdfscan/XPDFDocument.h"
#include "pdfscan/XPDFFontInfo.h"
#include "pdfscan/XPDFGlobalParams.h"
#include "pdfscan/XPDFScanner.h"
#include "pdfscan/XPDFScannerDelegate.h"
#include "pdfscan/XPDFTextEvent.h"
#include "pdfscan/XPDFXObjectImage.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPdfWriter.h"

namespace testpdf
{

// Objects are numbered from 1 in the order they are added.
using Builder = testsupport::TestPdfWriter;

// A simple font whose codes 32..126 all have the same width, except the ones given.
inline std::string simpleFont(const std::string& baseFont, int width, int flags = 32,
                              const std::string& extra = std::string())
{
    std::string widths;
    for (int c = 32; c <= 126; ++c) {
        widths += std::to_string(width) + " ";
    }
    return "<< /Type /Font /Subtype /Type1 /BaseFont /" + baseFont +
           " /FirstChar 32 /LastChar 126 /Widths [" + widths +
           "] /FontDescriptor << /Type /FontDescriptor /FontName /" + baseFont + " /Flags " +
           std::to_string(flags) +
           " /FontBBox [0 -200 1000 800] /ItalicAngle 0 /Ascent 800 /Descent -200 "
           "/CapHeight 700 /StemV 80 >> " +
           extra + " >>";
}

// A one-page document: `content` is the page's content stream, `resources` the body of its
// resource dictionary (without << >>), `pageExtra` more page entries.
inline std::string onePage(const std::string& content, const std::string& resources,
                           const std::string& pageExtra = std::string(),
                           const std::string& catalogExtra = std::string())
{
    Builder b;
    int catalog = b.reserve();
    int pages = b.reserve();
    int contents = b.addStream("", content);
    int page = b.add("<< /Type /Page /Parent " + std::to_string(pages) +
                     " 0 R /MediaBox [0 0 612 792] /Resources << " + resources + " >> /Contents " +
                     std::to_string(contents) + " 0 R " + pageExtra + " >>");
    b.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
    b.set(catalog,
          "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R " + catalogExtra + " >>");
    return b.build(catalog);
}

// A folder for the files of this test program, in the system's temporary folder; removed
// when the program ends.
inline std::string scratchFolder()
{
    static const testsupport::ScratchFolder folder("pdfscan");
    return folder.path();
}

inline std::string writeFile(const std::string& name, const std::string& bytes)
{
    return testsupport::writeFile(scratchFolder() + "/" + name, bytes);
}

// The configuration file that the build lays out next to the test program.
inline void initializeCore()
{
    KSAutoReleasePoolScope pool;
    KSString* path = XPDFDefaultConfigPath();
    _XPDFInitializeGlobalParams(path ? path->cString() : "");
}

inline std::unique_ptr<XPDFDocument> open(const std::string& path, const char* owner = nullptr,
                                          const char* user = nullptr)
{
    initializeCore();
    KSRef<KSString> file = KSRef<KSString>::adopt(new KSString(path.c_str(), -1));
    KSRef<KSString> ownerText;
    KSRef<KSString> userText;
    if (owner) {
        ownerText = KSRef<KSString>::adopt(new KSString(owner, -1));
    }
    if (user) {
        userText = KSRef<KSString>::adopt(new KSString(user, -1));
    }
    return std::make_unique<XPDFDocument>(file.get(), nullptr, ownerText.get(), userText.get());
}

// One delivered glyph, with its origin in default user space and the state it came with.
struct Glyph
{
    std::string text;
    float dx;
    float dy;
    double width; // the glyph's own width (XPDFTextEvent::glyphWidth)
    double x;
    double y;
    double lineX;
    double lineY;
    double fontSize;
    double horizScaling;
    int render;
    double fillOpacity;
    float formOpacity;
    int rgb[3];
    std::string fontTag;
    std::string formName;
    int formDepth;
};

// One path, pattern-path, image or shading event.
struct Mark
{
    enum Kind
    {
        Path,
        PatternPath,
        Image,
        Shading
    } kind;
    bool stroke = false;
    bool fill = false;
    bool eoFill = false;
    KSRect box{};
    int32_t elements = 0;
    std::string imageName;
    std::string imagePath;
    uintptr_t imageId = 0; // identity of the delivered object
};

class Recorder : public XPDFScannerDelegate
{
public:
    std::vector<Glyph> glyphs;
    std::vector<Mark> marks;
    // When set, the flag is raised after this many glyphs.
    char* cancelAfterFlag = nullptr;
    size_t cancelAfter = 0;

    void didScanText(XPDFScanner*, const XPDFTextEvent* e, KSString* text, float dx,
                     float dy) override
    {
        Glyph g;
        g.text = text->length() > 0 ? std::string(text->cString(), text->length()) : "";
        g.dx = dx;
        g.dy = dy;
        g.width = e->glyphWidth;
        const double* t = e->textMatrix;
        double tx = e->lineX * t[0] + e->lineY * t[2] + t[4];
        double ty = e->lineX * t[1] + e->lineY * t[3] + t[5];
        const double* m = e->ctm;
        g.x = tx * m[0] + ty * m[2] + m[4];
        g.y = tx * m[1] + ty * m[3] + m[5];
        g.lineX = e->lineX;
        g.lineY = e->lineY;
        g.fontSize = e->fontSize;
        g.horizScaling = e->horizScaling;
        g.render = e->render;
        g.fillOpacity = e->fillOpacity;
        g.formOpacity = e->formOpacity;
        e->fillRGB(g.rgb);
        g.fontTag = e->font && e->font->tag() ? e->font->tag()->cString() : "";
        g.formName = e->formName ? e->formName : "";
        g.formDepth = e->formDepth;
        glyphs.push_back(g);
        if (cancelAfterFlag && glyphs.size() >= cancelAfter) {
            *cancelAfterFlag = 1;
        }
    }

    void addPath(Mark::Kind kind, KSPath* path, bool stroke, bool fill, bool eoFill)
    {
        Mark m;
        m.kind = kind;
        m.stroke = stroke;
        m.fill = fill;
        m.eoFill = eoFill;
        m.box = path->boundingBox();
        m.elements = path->count();
        marks.push_back(m);
    }
    void didScanPath(XPDFScanner*, const XPDFTextEvent*, KSPath* path, bool stroke, bool fill,
                     bool eoFill) override
    {
        addPath(Mark::Path, path, stroke, fill, eoFill);
    }
    void didScanPathPattern(XPDFScanner*, const XPDFTextEvent*, KSPath* path, bool stroke,
                            bool fill, bool eoFill) override
    {
        addPath(Mark::PatternPath, path, stroke, fill, eoFill);
    }
    void didScanImage(XPDFScanner*, const XPDFTextEvent*, XPDFXObjectImage* image) override
    {
        Mark m;
        m.kind = Mark::Image;
        m.imageName = image->name();
        m.imagePath = image->path() ? image->path()->cString() : "";
        m.imageId = reinterpret_cast<uintptr_t>(image);
        marks.push_back(m);
    }
    void didScanShadingFill(XPDFScanner*, const XPDFTextEvent*, GfxShading*) override
    {
        Mark m;
        m.kind = Mark::Shading;
        marks.push_back(m);
    }

    std::string text() const
    {
        std::string all;
        for (const Glyph& g : glyphs) {
            all += g.text;
        }
        return all;
    }
};

// Scans page 1 of the PDF bytes with a recorder; returns the scan status.
inline int scanBytes(const std::string& name, const std::string& pdf, Recorder& recorder,
                     const char* cancelFlag = nullptr, bool annotations = true,
                     bool skipGraphics = false, const std::string& workFolder = std::string())
{
    std::string path = writeFile(name, pdf);
    auto doc = open(path);
    if (!doc->isOk()) {
        return -100;
    }
    std::string folder = workFolder.empty() ? scratchFolder() : workFolder;
    KSRef<KSString> work = KSRef<KSString>::adopt(new KSString(folder.c_str(), -1));
    XPDFScanner scanner(&recorder, work.get(), cancelFlag);
    return scanner.scanPageAtIndex(doc->pageAtIndex(1), 1, skipGraphics, annotations);
}

} // namespace testpdf
