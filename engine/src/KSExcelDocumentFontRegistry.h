// KSExcelDocumentFontRegistry: registers the fonts that run-text collection meets with the
// style table of one workbook document.
//
// Page analysis cannot call the workbook library (which depends on it), so the parser talks
// to a KSExcelFontRegistry; this one forwards to the document's KSExcelStyle, which
// serialises its own updates. It lives exactly as long as its document, so the parser's
// per-registry cache of registered fonts never outlives the style table it describes.
#pragma once

#include "analysis/KSExcelFontRegistry.h"

class KSExcelDocument;

class KSExcelDocumentFontRegistry : public KSExcelFontRegistry
{
public:
    // The document is not owned and must outlive the registry.
    explicit KSExcelDocumentFontRegistry(KSExcelDocument* document);
    ~KSExcelDocumentFontRegistry() override;

    // The style table's index of the font (registered first when new); -1 without a
    // style table.
    int32_t fontIndexFor(const KSExcelFontDescription& font) override;

private:
    KSExcelDocument* document_;
};
