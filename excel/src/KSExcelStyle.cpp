/*
 * Builds the style table of a spreadsheet workbook and writes it out as xl/styles.xml. The
 * constructor seeds each list with the entries the format needs at fixed indices: font 0, fills 0
 * and 1, border 0, both kinds of cell format 0 and the "Normal" cell style. Callers then ask for
 * ids: number formats, fonts and cell formats are looked up first and appended only when nothing
 * matches, so an index once returned keeps pointing at the same entry. Text cells go through
 * textCellStyle, which picks a font with fontIndexForRun and then a cell format with xfIndexFor.
 * Each growing list has its own mutex, held across lookup-and-append and while that list's section
 * is written.
 */
#include "excel/KSExcelStyle.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "KSFoundation/KSArray.h"
#include "KSFoundation/KSColor.h"
#include "KSFoundation/KSFileUtils.h"
#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "KSFoundation/KSXMLFileWriter.h"
#include "analysis/KSExcelOutputSettings.h"
#include "analysis/KSExcelRunText.h"
#include "analysis/KSExcelRunTextProperty.h"
#include "analysis/KSExcelStringItem.h"
#include "excel/KSExcelStyleBorder.h"
#include "excel/KSExcelStyleCellStyle.h"
#include "excel/KSExcelStyleFill.h"
#include "excel/KSExcelStyleFont.h"
#include "excel/KSExcelStyleNumFmt.h"
#include "excel/KSWorksheetWriter.h"

#include "KSExcelFontIndex.h"
#include "KSExcelXfIndex.h"

namespace
{
// Light text would vanish on the sheet's white background: darken it by this amount.
constexpr float kDarkenAmount = 0.3f;
// Lower bound for kept font sizes: a 4.5 pt run is registered at 6 pt, while a 12 pt run stays at
// 12.
constexpr double kSmallestFontSize = 6.0;
// Size given to every run unless formatStyle is KeepFormatting.
constexpr double kUniformFontSize = 10.0;
// Font name forced onto runs under UniformFormatting; the writer also falls back to this name when
// a font's name is empty.
const char kUniformFontName[] = "Arial";

// Cell format with only applyAlignment set and every other field at KSExcelStyleXf's defaults. It
// is used for index 0 of both xf lists, and the caller adopts the raw pointer.
KSExcelStyleXf* newDefaultXf()
{
    auto* xf = new KSExcelStyleXf();
    xf->applyAlignment = true;
    return xf;
}

// "FFRRGGBB" with the components truncated to 0-255, as the colour's hexString gives them
// (computed here without an autoreleased string, so writing needs no pool).
std::string argbText(const KSColor* color)
{
    // Scales the component by 255, truncates toward zero and keeps the low byte. For example, 0.5
    // gives 127.5, which becomes 127 ("7F"). A value above 1 wraps: 1.2 gives 306, and 306 & 0xFF
    // is 50 ("32").
    auto byteOf = [](float component) {
        return static_cast<unsigned>(static_cast<int32_t>(component * 255.0f)) & 0xFFu;
    };
    // Sixteen bytes hold the eight hex digits plus the terminator.
    char text[16];
    // Alpha is always written as FF, and a null colour comes out as "FF000000".
    std::snprintf(text, sizeof text, "FF%02X%02X%02X", byteOf(color ? color->red() : 0),
                  byteOf(color ? color->green() : 0), byteOf(color ? color->blue() : 0));
    return text;
}

// Only the flags that are set are written, each as "1"; a false flag is left out rather than
// written as "0".
void writeApplyFlags(KSXMLFileWriter* writer, const KSExcelStyleXf* xf)
{
    const std::pair<const char*, bool> flags[] = {
        {"applyFont", xf->applyFont},           {"applyNumberFormat", xf->applyNumberFormat},
        {"applyFill", xf->applyFill},           {"applyBorder", xf->applyBorder},
        {"applyAlignment", xf->applyAlignment}, {"applyProtection", xf->applyProtection},
    };
    for (const auto& flag : flags) {
        if (flag.second) {
            writer->writeAttribute(nullptr, flag.first, "1");
        }
    }
}

// The side element is written even when both style and colour are empty, so every border always
// lists all five sides.
void writeBorderSide(KSXMLFileWriter* writer, const char* name,
                     const KSExcelStyleBorder::Side& side)
{
    writer->writeStartElement(nullptr, name);
    if (!side.style.empty()) {
        writer->writeAttribute(nullptr, "style", side.style.c_str());
    }
    if (!side.color.empty()) {
        writer->writeStartElement(nullptr, "color");
        writer->writeAttribute(nullptr, "rgb", side.color.c_str());
        writer->writeEndElement();
    }
    writer->writeFullEndElement(nullptr, name);
}

// The lock covers only the read. The returned pointer is used after the lock is released, while
// other threads may keep appending.
template <class T> T* entryAt(const KSArray* list, std::mutex& lock, int32_t index)
{
    std::lock_guard<std::mutex> guard(lock);
    return static_cast<T*>(list->objectAtIndexOrNull(index));
}

// The count is read under the list's lock but may already be smaller than the list by the time the
// caller uses it.
int32_t countOf(const KSArray* list, std::mutex& lock)
{
    std::lock_guard<std::mutex> guard(lock);
    return list->count();
}
} // namespace

KSExcelStyle::KSExcelStyle()
    : numFmts_(new KSArray()), fonts_(new KSArray()), fills_(new KSArray()),
      borders_(new KSArray()), cellStyleXfs_(new KSArray()), cellXfs_(new KSArray()),
      cellStyles_(new KSArray()), fontIndex_(std::make_unique<KSExcelFontIndex>()),
      xfIndex_(std::make_unique<KSExcelXfIndex>())
{
    // Font 0 is the default font; textCellStyle gives it to cells whose runs have several styles.
    fonts_->addObject(ksMake<KSExcelStyleFont>().get());
    // The first two fills are reserved by the file format: "none" and "gray125".
    fills_->addObject(ksMake<KSExcelStyleFill>("none").get());
    fills_->addObject(ksMake<KSExcelStyleFill>("gray125").get());
    borders_->addObject(ksMake<KSExcelStyleBorder>().get());
    // adopt takes over the pointer from newDefaultXf, so no separate delete is needed here.
    cellStyleXfs_->addObject(KSRef<KSExcelStyleXf>::adopt(newDefaultXf()).get());
    // cellXfs entry 0 is the default cell format; registered formats start at index 1.
    cellXfs_->addObject(KSRef<KSExcelStyleXf>::adopt(newDefaultXf()).get());
    // The named style every cell format derives from, as spreadsheet programs expect.
    auto normal = ksMake<KSExcelStyleCellStyle>();
    normal->name = "Normal";
    cellStyles_->addObject(normal.get());
}

// Only the arrays created with new are released here; fontIndex_ and xfIndex_ are unique_ptr
// members and are freed automatically.
KSExcelStyle::~KSExcelStyle()
{
    numFmts_->release();
    fonts_->release();
    fills_->release();
    borders_->release();
    cellStyleXfs_->release();
    cellXfs_->release();
    cellStyles_->release();
}

// First searches for an entry whose code is string-equal to formatCode and returns its id.
// Otherwise it appends an entry with the smallest id not yet used, counting from
// kFirstCustomNumFmtId. With ids 176, 177 and 179 registered, 176 is taken, then 177 is taken,
// then 178 is free and is returned.
int32_t KSExcelStyle::numFmtIdFor(const KSString* formatCode)
{
    if (!formatCode) {
        // -1 means no format was registered, and callers must check for it before using the id.
        return -1;
    }
    std::lock_guard<std::mutex> guard(numFmtLock_);
    int32_t candidate = kFirstCustomNumFmtId;
    bool taken = true;
    for (int32_t i = 0; i < numFmts_->count(); ++i) {
        auto* entry = numFmts_->objectAtIndexAs<KSExcelStyleNumFmt>(i);
        if (entry->formatCode()->isEqualToString(formatCode)) {
            return entry->numFmtId();
        }
    }
    // The smallest free id from 176 up.
    while (taken) {
        taken = false;
        for (int32_t i = 0; i < numFmts_->count(); ++i) {
            if (numFmts_->objectAtIndexAs<KSExcelStyleNumFmt>(i)->numFmtId() == candidate) {
                taken = true;
                ++candidate;
                break;
            }
        }
    }
    numFmts_->addObject(ksMake<KSExcelStyleNumFmt>(candidate, formatCode).get());
    return candidate;
}

int32_t KSExcelStyle::numFmtIdFor(const char* formatCode)
{
    if (!formatCode) {
        return -1;
    }
    // The stack string lives only for the duration of this call.
    KSString code(formatCode, -1);
    return numFmtIdFor(&code);
}

// When no registered font matches, the caller's own object is appended. Its index is count-1,
// which is read under the same lock, so it is the entry just added.
int32_t KSExcelStyle::fontIndexFor(KSExcelStyleFont* font)
{
    if (!font) {
        return -1;
    }
    std::lock_guard<std::mutex> guard(fontLock_);
    // firstMatch returns a negative value when no font in fonts_ matches.
    const int32_t found = fontIndex_->firstMatch(fonts_, font);
    if (found >= 0) {
        return found;
    }
    fonts_->addObject(font);
    return fonts_->count() - 1;
}

// Cell formats are unique by number format, font, fill and alignment. A new entry always gets
// applyAlignment set, and its border and parent-style ids keep KSExcelStyleXf's defaults.
int32_t KSExcelStyle::xfIndexFor(int32_t numFmtId, int32_t fontId, int32_t fillId,
                                 const KSExcelStyleAlignment& alignment)
{
    std::lock_guard<std::mutex> guard(xfLock_);
    const int32_t found = xfIndex_->firstMatch(cellXfs_, numFmtId, fontId, fillId, alignment);
    if (found >= 0) {
        return found;
    }
    auto xf = ksMake<KSExcelStyleXf>();
    xf->numFmtId = numFmtId;
    xf->fontId = fontId;
    xf->fillId = fillId;
    xf->applyAlignment = true;
    xf->alignment = alignment;
    cellXfs_->addObject(xf.get());
    return cellXfs_->count() - 1;
}

// Besides returning a font index, this rewrites the run's property. It sets the colour when the
// run had none or it was darkened, forces the name under uniform formatting, and always stores the
// computed size. These writes happen before fontLock_ is taken.
int32_t KSExcelStyle::fontIndexForRun(KSExcelRunText* run)
{
    if (!run) {
        return -1;
    }
    const ExcelOptions& options = options_;
    const bool uniform = options.formatStyle == KSExcelOutputSettings::UniformFormatting;
    KSExcelRunTextProperty* property = run->property();

    // For example, KeepFormatting with a 4 pt run gives 6, and with a 12 pt run gives 12; any
    // other formatStyle gives 10.
    const double size = options.formatStyle == KSExcelOutputSettings::KeepFormatting
                            ? std::max(property->fontSize(), kSmallestFontSize)
                            : kUniformFontSize;
    // Every text cell comes here while pages are assembled, so the common case allocates
    // nothing: the colour is worked out on the stack and the run gets a new colour object
    // only when it had none or it was darkened (the caller's object is never changed).
    KSColor* runColor = property->color();
    // A run without a colour is treated as opaque black.
    KSColor color = runColor ? KSColor(runColor) : KSColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Darkening is skipped only when both keepColor1 and keepColor2 are set. darkenIfLight's
    // result tells whether the colour actually changed.
    const bool darkened =
        !(options.keepColor1 && options.keepColor2) && color.darkenIfLight(kDarkenAmount);
    if (!runColor || darkened) {
        property->setColor(ksMake<KSColor>(&color).get());
    }
    // The name is replaced unless it already equals the uniform name, so a run that already
    // matches gets no new string.
    if (uniform &&
        !(property->fontName() && property->fontName()->isEqualToCString(kUniformFontName))) {
        property->setFontName(ksMake<KSString>(kUniformFontName, -1).get());
    }
    property->setFontSize(size);

    const KSString* name = property->fontName();
    const char* fontName = name ? name->cString() : "";
    // Under uniform formatting bold and italic are dropped, so runs differ in font only by colour.
    const bool bold = !uniform && property->isBold();
    const bool italic = !uniform && property->isItalic();
    // Compared as the font that would be registered, without making it on the heap first.
    KSExcelStyleFont probe(fontName, size, bold, italic, &color);
    std::lock_guard<std::mutex> guard(fontLock_);
    const int32_t found = fontIndex_->firstMatch(fonts_, &probe);
    if (found >= 0) {
        return found;
    }
    // The font keeps a colour of its own: the run's may still change after registration.
    fonts_->addObject(
        ksMake<KSExcelStyleFont>(fontName, size, bold, italic, ksMake<KSColor>(&color).get())
            .get());
    // Returns the index of the font just appended, read while the lock is still held.
    return fonts_->count() - 1;
}

int32_t KSExcelStyle::textCellStyle(KSExcelStringItem* item, const char* horizontal)
{
    // Returns -1 for a missing item or one with no runs, so runs->count() is at least 1 below.
    if (!item || item->runs()->count() == 0) {
        return -1;
    }
    KSArray* runs = item->runs();
    auto* first = runs->objectAtIndexAs<KSExcelRunText>(0);
    bool mixed = false;
    // Stops at the first run whose property differs from the first run's property.
    for (int32_t i = 1; i < runs->count() && !mixed; ++i) {
        mixed = !runs->objectAtIndexAs<KSExcelRunText>(i)->property()->isEqualToProperty(
            first->property());
    }
    // Runs of several styles keep their own fonts in the shared string; the cell itself
    // gets the default font.
    const int32_t fontId = mixed ? 0 : fontIndexForRun(first);

    // The cell format for text gets "left" when horizontal is null or empty, and is always centred
    // vertically.
    KSExcelStyleAlignment alignment;
    alignment.horizontal = horizontal && *horizontal ? horizontal : "left";
    alignment.vertical = "center";
    // wrap is part of the alignment used for matching, but writeToFolder decides wrapText from the
    // output settings alone.
    alignment.wrap = false;
    // Uses fill 0 ("none") and the text number format; entries with the same font and alignment
    // share one index.
    return xfIndexFor(kTextNumFmtId, fontId, 0, alignment);
}

// Returns false when the folder is null or empty, or when the xl directory cannot be created;
// otherwise it returns writeEndDocument's result. Sections come in the order the SpreadsheetML
// styleSheet schema requires: numFmts, fonts, fills, borders, cellStyleXfs, cellXfs, cellStyles,
// dxfs, tableStyles.
bool KSExcelStyle::writeToFolder(const char* workFolder)
{
    if (!workFolder || !*workFolder) {
        return false;
    }
    const std::string folder = std::string(workFolder) + "/xl";
    if (!ensureDirectory(folder.c_str())) {
        return false;
    }
    const std::string path = folder + "/styles.xml";
    auto writer = ksMake<KSXMLFileWriter>(path.c_str());
    // Read once and applied to every cellXfs entry below.
    const bool keepFormatting = options_.formatStyle == KSExcelOutputSettings::KeepFormatting;

    writer->writeStartDocument();
    writer->writeStartElement(nullptr, "styleSheet");
    writer->writeAttribute(nullptr, "xmlns", KSWorksheetWriter::kMainNamespace);

    {
        // Each section holds only its own list's lock, so its count attribute and its entries
        // agree. Other lists can still grow between sections.
        std::lock_guard<std::mutex> guard(numFmtLock_);
        if (numFmts_->count() > 0) {
            writer->writeStartElement(nullptr, "numFmts");
            writer->writeAttributeFormat("count", "%d", numFmts_->count());
            for (int32_t i = 0; i < numFmts_->count(); ++i) {
                auto* entry = numFmts_->objectAtIndexAs<KSExcelStyleNumFmt>(i);
                writer->writeStartElement(nullptr, "numFmt");
                writer->writeAttributeFormat("numFmtId", "%d", entry->numFmtId());
                writer->writeAttribute(nullptr, "formatCode", entry->formatCode());
                writer->writeEndElement();
            }
            writer->writeEndElement();
        }
    }
    {
        std::lock_guard<std::mutex> guard(fontLock_);
        if (fonts_->count() > 0) {
            writer->writeStartElement(nullptr, "fonts");
            writer->writeAttributeFormat("count", "%d", fonts_->count());
            for (int32_t i = 0; i < fonts_->count(); ++i) {
                auto* font = fonts_->objectAtIndexAs<KSExcelStyleFont>(i);
                writer->writeStartElement(nullptr, "font");
                writer->writeStartElement(nullptr, "sz");
                // The size is printed with no decimals, so a fractional size is rounded to a whole
                // number.
                writer->writeAttributeFormat("val", "%0.0f", font->size());
                writer->writeEndElement();
                writer->writeStartElement(nullptr, "color");
                writer->writeAttribute(nullptr, "rgb", argbText(font->color()).c_str());
                writer->writeEndElement();
                writer->writeStartElement(nullptr, "name");
                writer->writeAttribute(nullptr, "val",
                                       font->name().empty() ? "Arial" : font->name().c_str());
                writer->writeEndElement();
                writer->writeStartElement(nullptr, "b");
                // b and i are always written, with val 0 or 1, rather than omitted when off.
                writer->writeAttributeFormat("val", "%d", font->isBold() ? 1 : 0);
                writer->writeEndElement();
                writer->writeStartElement(nullptr, "i");
                writer->writeAttributeFormat("val", "%d", font->isItalic() ? 1 : 0);
                writer->writeEndElement();
                writer->writeEndElement();
            }
            writer->writeEndElement();
        }
    }
    {
        std::lock_guard<std::mutex> guard(fillLock_);
        if (fills_->count() > 0) {
            writer->writeStartElement(nullptr, "fills");
            writer->writeAttributeFormat("count", "%d", fills_->count());
            for (int32_t i = 0; i < fills_->count(); ++i) {
                auto* fill = fills_->objectAtIndexAs<KSExcelStyleFill>(i);
                writer->writeStartElement(nullptr, "fill");
                writer->writeStartElement(nullptr, "patternFill");
                writer->writeAttribute(nullptr, "patternType", fill->patternType().c_str());
                // Only fills that have a foreground colour get an fgColor child.
                if (fill->foregroundColor()) {
                    writer->writeStartElement(nullptr, "fgColor");
                    writer->writeAttribute(nullptr, "rgb",
                                           argbText(fill->foregroundColor()).c_str());
                    writer->writeEndElement();
                }
                writer->writeFullEndElement(nullptr, "patternFill");
                writer->writeFullEndElement(nullptr, "fill");
            }
            writer->writeEndElement();
        }
    }
    // Borders, cell style formats and cell styles are fixed after construction.
    if (borders_->count() > 0) {
        writer->writeStartElement(nullptr, "borders");
        writer->writeAttributeFormat("count", "%d", borders_->count());
        for (int32_t i = 0; i < borders_->count(); ++i) {
            auto* border = borders_->objectAtIndexAs<KSExcelStyleBorder>(i);
            writer->writeStartElement(nullptr, "border");
            writeBorderSide(writer.get(), "left", border->left);
            writeBorderSide(writer.get(), "right", border->right);
            writeBorderSide(writer.get(), "top", border->top);
            writeBorderSide(writer.get(), "bottom", border->bottom);
            writeBorderSide(writer.get(), "diagonal", border->diagonal);
            writer->writeFullEndElement(nullptr, "border");
        }
        writer->writeEndElement();
    }
    if (cellStyleXfs_->count() > 0) {
        writer->writeStartElement(nullptr, "cellStyleXfs");
        writer->writeAttributeFormat("count", "%d", cellStyleXfs_->count());
        for (int32_t i = 0; i < cellStyleXfs_->count(); ++i) {
            auto* xf = cellStyleXfs_->objectAtIndexAs<KSExcelStyleXf>(i);
            writer->writeStartElement(nullptr, "xf");
            writer->writeAttributeFormat("numFmtId", "%d", xf->numFmtId);
            writer->writeAttributeFormat("fontId", "%d", xf->fontId);
            writer->writeAttributeFormat("fillId", "%d", xf->fillId);
            writer->writeAttributeFormat("borderId", "%d", xf->borderId);
            writeApplyFlags(writer.get(), xf);
            // This list writes vertical before horizontal and cellXfs does the reverse; attribute
            // order has no meaning in XML.
            writer->writeStartElement(nullptr, "alignment");
            if (!xf->alignment.vertical.empty()) {
                writer->writeAttribute(nullptr, "vertical", xf->alignment.vertical.c_str());
            }
            if (!xf->alignment.horizontal.empty()) {
                writer->writeAttribute(nullptr, "horizontal", xf->alignment.horizontal.c_str());
            }
            writer->writeFullEndElement(nullptr, "alignment");
            writer->writeFullEndElement(nullptr, "xf");
        }
        writer->writeFullEndElement(nullptr, "cellStyleXfs");
    }
    {
        std::lock_guard<std::mutex> guard(xfLock_);
        if (cellXfs_->count() > 0) {
            writer->writeStartElement(nullptr, "cellXfs");
            writer->writeAttributeFormat("count", "%d", cellXfs_->count());
            for (int32_t i = 0; i < cellXfs_->count(); ++i) {
                auto* xf = cellXfs_->objectAtIndexAs<KSExcelStyleXf>(i);
                writer->writeStartElement(nullptr, "xf");
                writer->writeAttributeFormat("numFmtId", "%d", xf->numFmtId);
                writer->writeAttributeFormat("fontId", "%d", xf->fontId);
                writer->writeAttributeFormat("fillId", "%d", xf->fillId);
                writer->writeAttributeFormat("borderId", "%d", xf->borderId);
                // Only cellXfs entries carry xfId, which points into cellStyleXfs.
                writer->writeAttributeFormat("xfId", "%d", xf->xfId);
                writeApplyFlags(writer.get(), xf);
                writer->writeStartElement(nullptr, "alignment");
                if (!xf->alignment.horizontal.empty()) {
                    writer->writeAttribute(nullptr, "horizontal", xf->alignment.horizontal.c_str());
                }
                if (!xf->alignment.vertical.empty()) {
                    writer->writeAttribute(nullptr, "vertical", xf->alignment.vertical.c_str());
                }
                // indent is written only when it is nonzero.
                if (xf->alignment.indent != 0) {
                    writer->writeAttributeFormat("indent", "%d", xf->alignment.indent);
                }
                // Keeping the page's formatting wraps every cell, so multi-line text keeps
                // its lines.
                if (keepFormatting) {
                    writer->writeAttribute(nullptr, "wrapText", "1");
                }
                writer->writeFullEndElement(nullptr, "alignment");
                writer->writeFullEndElement(nullptr, "xf");
            }
            writer->writeFullEndElement(nullptr, "cellXfs");
        }
    }
    if (cellStyles_->count() > 0) {
        writer->writeStartElement(nullptr, "cellStyles");
        writer->writeAttributeFormat("count", "%d", cellStyles_->count());
        for (int32_t i = 0; i < cellStyles_->count(); ++i) {
            auto* style = cellStyles_->objectAtIndexAs<KSExcelStyleCellStyle>(i);
            writer->writeStartElement(nullptr, "cellStyle");
            writer->writeAttribute(nullptr, "name", style->name.c_str());
            writer->writeAttributeFormat("xfId", "%d", style->xfId);
            writer->writeAttributeFormat("builtinId", "%d", style->builtinId);
            writer->writeAttributeFormat("hidden", "%d", style->hidden ? 1 : 0);
            writer->writeAttributeFormat("customBuiltin", "%d", style->customBuiltin ? 1 : 0);
            writer->writeAttributeFormat("iLevel", "%d", style->iLevel);
            writer->writeFullEndElement(nullptr, "cellStyle");
        }
        writer->writeFullEndElement(nullptr, "cellStyles");
    }
    // An empty dxfs section and a tableStyles section with fixed default names close out the
    // stylesheet contents.
    writer->writeStartElement(nullptr, "dxfs");
    writer->writeAttributeFormat("count", "%d", 0);
    writer->writeFullEndElement(nullptr, "dxfs");
    writer->writeStartElement(nullptr, "tableStyles");
    writer->writeAttributeFormat("count", "%d", 0);
    writer->writeAttribute(nullptr, "defaultTableStyle", "TableStyleMedium9");
    writer->writeAttribute(nullptr, "defaultPivotStyle", "PivotStyleLight16");
    writer->writeFullEndElement(nullptr, "tableStyles");
    // Closes styleSheet before the document is finished.
    writer->writeEndElement();
    return writer->writeEndDocument();
}

bool KSExcelStyle::writeToFolder(const KSString* workFolder)
{
    // A null folder is passed on as null, so the call returns false.
    return writeToFolder(workFolder ? workFolder->cString() : nullptr);
}

int32_t KSExcelStyle::numFmtCount() const
{
    return countOf(numFmts_, numFmtLock_);
}

// The remaining accessors each read one list under that list's lock, through countOf and entryAt.
KSExcelStyleNumFmt* KSExcelStyle::numFmtAtIndex(int32_t index) const
{
    return entryAt<KSExcelStyleNumFmt>(numFmts_, numFmtLock_, index);
}

int32_t KSExcelStyle::fontCount() const
{
    return countOf(fonts_, fontLock_);
}

KSExcelStyleFont* KSExcelStyle::fontAtIndex(int32_t index) const
{
    return entryAt<KSExcelStyleFont>(fonts_, fontLock_, index);
}

int32_t KSExcelStyle::fillCount() const
{
    return countOf(fills_, fillLock_);
}

KSExcelStyleFill* KSExcelStyle::fillAtIndex(int32_t index) const
{
    return entryAt<KSExcelStyleFill>(fills_, fillLock_, index);
}

int32_t KSExcelStyle::xfCount() const
{
    return countOf(cellXfs_, xfLock_);
}

KSExcelStyleXf* KSExcelStyle::xfAtIndex(int32_t index) const
{
    return entryAt<KSExcelStyleXf>(cellXfs_, xfLock_, index);
}
