// KSExcelStyle: the style table of one workbook, written as xl/styles.xml.
//
// Collects the number formats, fonts, fills, borders and cell formats the cells refer to
// and hands out their indices while pages are assembled on several worker threads. Entries
// are only appended and never change once added, so an index handed out stays valid; equal
// requests get the index of the first equal entry, so each distinct font or format is
// stored once.
//
//   KSRef<KSExcelStyle> style = ksMake<KSExcelStyle>();
//   KSRef<KSColor> red = ksMake<KSColor>(1.0f, 0.0f, 0.0f);
//   KSRef<KSExcelStyleFont> font = ksMake<KSExcelStyleFont>("Arial", 10.0, true, false,
//                                                           red.get());
//   int32_t fontId = style->fontIndexFor(font.get());             // 1 (0 is the default)
//   int32_t numFmtId = style->numFmtIdFor("#,##0.00");            // 176
//   int32_t xf = style->xfIndexFor(numFmtId, fontId, 0, KSExcelStyleAlignment());
//   style->writeToFolder(workFolder);                             // xl/styles.xml
//
// Thread safety: numFmtIdFor, fontIndexFor, xfIndexFor, fontIndexForRun, textCellStyle and
// the count / entry accessors may be called from any thread at once; each list has its own
// lock held for the whole search-or-append. writeToFolder runs once, after the workers
// have stopped.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "KSFoundation/KSObject.h"
#include "analysis/KSExcelOutputSettings.h"
#include "excel/KSExcelStyleXf.h"

class KSArray;
class KSExcelRunText;
class KSExcelStringItem;
class KSExcelStyleBorder;
class KSExcelStyleFill;
class KSExcelStyleFont;
class KSExcelFontIndex;
class KSExcelXfIndex;
class KSExcelStyleNumFmt;
class KSString;

class KSExcelStyle : public KSObject
{
public:
    // First id given to a custom number format; lower ids are the built-in formats.
    static constexpr int32_t kFirstCustomNumFmtId = 176;
    // The built-in text format ("@").
    static constexpr int32_t kTextNumFmtId = 49;

    // The default lists: no number formats; the default font (Arial 12, black); the fills
    // "none" and "gray125"; one empty border; one cell style format and one cell format
    // (all ids 0, alignment applied: left, center).
    KSExcelStyle();
    ~KSExcelStyle() override;

    // The job's options that choose the fonts of number cells (format style, colour
    // keeping); the defaults until set. Set before the first cell is styled.
    void setOptions(const ExcelOptions& options) { options_ = options; }
    const ExcelOptions& options() const { return options_; }

    // The id of the number format with this code (byte comparison); a new code gets the
    // smallest id from 176 up that no entry uses. Null gives -1.
    int32_t numFmtIdFor(const KSString* formatCode);
    int32_t numFmtIdFor(const char* formatCode);

    // The index of the first font that matches (KSExcelStyleFont::matches); otherwise the
    // font is appended (retained, so the caller must not change it afterwards) and its new
    // index returned. Null gives -1.
    int32_t fontIndexFor(KSExcelStyleFont* font);

    // The index of the first cell format with the same number format, font and fill ids and
    // an equal alignment (horizontal, vertical, wrap); otherwise a new cell format with
    // these values, border 0, xfId 0 and the alignment applied is appended.
    int32_t xfIndexFor(int32_t numFmtId, int32_t fontId, int32_t fillId,
                       const KSExcelStyleAlignment& alignment);

    // The font of a number cell's run, registered with fontIndexFor. The font follows the
    // format style of the options: 2 gives Arial, size 10, neither bold nor italic;
    // 0 the run's name and size (at least 6); 1 the run's name at size 10. The colour is a
    // copy of the run's, darkened when light unless both colour-keeping flags are set. The
    // run's property takes the size, the darkened colour and, with format style 2, the name
    // "Arial", so the cell's text matches its format. -1 for a null run.
    int32_t fontIndexForRun(KSExcelRunText* run);

    // The cell format of a text cell: the number format 49 (text), the font of the first
    // run as fontIndexForRun gives it, or font 0 when the item's runs differ in style, fill
    // 0, and the alignment (horizontal name, "center", no wrap). Light run colours are
    // darkened in place. -1 when the item is null or has no runs.
    //
    // Call it before the item is handed to the shared strings: from then on another thread
    // may write the item's runs.
    int32_t textCellStyle(KSExcelStringItem* item, const char* horizontal);

    // Writes xl/styles.xml below the work folder (the folder xl is created when missing).
    // Returns false when the part could not be written completely; the caller must then
    // not offer the workbook as complete.
    bool writeToFolder(const KSString* workFolder);
    bool writeToFolder(const char* workFolder);

    // Snapshots for tests and diagnostics (each takes its list's lock). Entries are
    // borrowed; they live as long as the style table.
    int32_t numFmtCount() const;
    KSExcelStyleNumFmt* numFmtAtIndex(int32_t index) const;
    int32_t fontCount() const;
    KSExcelStyleFont* fontAtIndex(int32_t index) const;
    int32_t fillCount() const;
    KSExcelStyleFill* fillAtIndex(int32_t index) const;
    int32_t xfCount() const;
    KSExcelStyleXf* xfAtIndex(int32_t index) const;

    const char* staticClassName() const override { return "KSExcelStyle"; }

private:
    ExcelOptions options_;
    KSArray* numFmts_ = nullptr;
    KSArray* fonts_ = nullptr;
    KSArray* fills_ = nullptr;
    KSArray* borders_ = nullptr;
    KSArray* cellStyleXfs_ = nullptr;
    KSArray* cellXfs_ = nullptr;
    KSArray* cellStyles_ = nullptr;
    mutable std::mutex numFmtLock_;
    mutable std::mutex fontLock_;
    // Finds the first matching font without walking the whole list (under fontLock_).
    std::unique_ptr<KSExcelFontIndex> fontIndex_;
    mutable std::mutex fillLock_;
    mutable std::mutex xfLock_;
    // Finds the first equal cell format without walking the whole list (under xfLock_).
    std::unique_ptr<KSExcelXfIndex> xfIndex_;
};
