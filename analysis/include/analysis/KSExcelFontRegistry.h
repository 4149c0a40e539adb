// KSExcelFontRegistry: where run-text collection registers the font of every glyph it
// collects, so that the workbook's font list holds every distinct font of the document.
//
// Page analysis cannot depend on the workbook library (the workbook depends on page
// analysis), so the workbook side implements this small interface: typically the workbook
// document forwards to its style table.
//
//   int32_t fontIndexFor(const KSExcelFontDescription& font) override
//   {
//       auto color = ksMake<KSColor>(font.red, font.green, font.blue, font.alpha);
//       auto entry = ksMake<KSExcelStyleFont>(font.name, font.size, font.bold, font.italic,
//                                             color.get());
//       return style()->fontIndexFor(entry.get());
//   }
//
// The description carries colour components, not a colour object: the registry always
// keeps a colour of its own, so nothing a page later does to its runs' colours can change
// a registered font.
#pragma once

#include <cstdint>

// One font as collected from a glyph. Valid during the call only; the registry copies what
// it keeps.
struct KSExcelFontDescription
{
    // UTF-8, NUL-terminated, at most 255 bytes, never null.
    const char* name = "";
    // Display points.
    double size = 12.0;
    bool bold = false;
    bool italic = false;
    // Components from 0 to 1.
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 1.0f;
};

class KSExcelFontRegistry
{
public:
    // Gives the registry an identity that no other registry of the process ever has.
    KSExcelFontRegistry();
    virtual ~KSExcelFontRegistry();
    KSExcelFontRegistry(const KSExcelFontRegistry&) = delete;
    KSExcelFontRegistry& operator=(const KSExcelFontRegistry&) = delete;

    // The index of the registered font that matches `font`, registering it first when none
    // does; -1 when it cannot be registered. Called by several worker threads at once: the
    // implementation serialises its own updates. Registering the same font twice must
    // give the same index and change nothing, because callers skip fonts they have
    // already registered.
    virtual int32_t fontIndexFor(const KSExcelFontDescription& font) = 0;

    // Unique for the life of the process (never reused, even after the registry is
    // destroyed), so a cache of "fonts already registered" can tell registries apart.
    uint64_t registryId() const { return registryId_; }

private:
    uint64_t registryId_;
};
