/*
 * Registers a run's font with the workbook's style table. It builds a KSExcelStyleFont that
 * carries a new KSColor made from the description's channels, then returns the index that the
 * document's KSExcelStyle gives it, or -1 when there is no document or style table.
 */
#include "KSExcelDocumentFontRegistry.h"

#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSRef.h"
#include "excel/KSExcelDocument.h"
#include "excel/KSExcelStyle.h"
#include "excel/KSExcelStyleFont.h"

KSExcelDocumentFontRegistry::KSExcelDocumentFontRegistry(KSExcelDocument* document)
    : document_(document)
{}

KSExcelDocumentFontRegistry::~KSExcelDocumentFontRegistry() = default;

int32_t KSExcelDocumentFontRegistry::fontIndexFor(const KSExcelFontDescription& font)
{
    KSExcelStyle* style = document_ ? document_->style() : nullptr;
    if (!style) {
        return -1;
    }
    // The registry keeps colours of its own: a font entry never shares one with a run.
    auto color = ksMake<KSColor>(font.red, font.green, font.blue, font.alpha);
    auto entry =
        ksMake<KSExcelStyleFont>(font.name, font.size, font.bold, font.italic, color.get());
    return style->fontIndexFor(entry.get());
}
