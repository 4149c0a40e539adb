// KSExcelSharedStrings: the shared-strings table of one workbook, xl/sharedStrings.xml.
//
// Sheet assembly hands every text cell's string item to addStringItem, which gives it the
// next index; flush writes the items given an index so far, in index order, so the n-th
// <si> of the part is index n. The document flushes after each page and closes the part
// at the finish step.
//
//   KSRef<KSExcelSharedStrings> strings = ksMake<KSExcelSharedStrings>(workFolder);
//   strings->openWriter();                 // xl/sharedStrings.xml, <sst xmlns=...>
//   int32_t index = strings->addStringItem(item);
//   strings->flush();                      // writes <si> for every pending item
//   bool complete = strings->endDocument();
//
// Texts are written the way spreadsheet programs read them: control characters that XML
// cannot carry become _xHHHH_ (and a literal "_xHHHH_" in the text is protected as
// _x005F_xHHHH_), and a cell text is cut to 32,767 UTF-16 units, the most a cell holds.
//
// Thread safety: addStringItem, flush and count may be called from any thread. flush takes
// the pending items out under the list lock and writes them outside it, so adding never
// waits for the disk; a second lock keeps concurrent flushes in index order.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "KSFoundation/KSObject.h"

class KSArray;
class KSExcelRunText;
class KSExcelStringItem;
class KSString;
class KSXMLFileWriter;

class KSExcelSharedStrings : public KSObject
{
public:
    // Most UTF-16 units one cell holds; longer texts are cut.
    static constexpr int32_t kMaxCellTextLength = 32767;

    // The work folder is retained (may be null: then openWriter fails). No writer yet.
    explicit KSExcelSharedStrings(KSString* workFolder);
    ~KSExcelSharedStrings() override;

    // The format style of the job (KSExcelOutputSettings::FormatStyle) that decides how runs
    // are written; 0 until set. Set before the first item is added.
    void setFormatStyle(int32_t formatStyle) { formatStyle_ = formatStyle; }
    int32_t formatStyle() const { return formatStyle_; }

    // Opens xl/sharedStrings.xml below the work folder (creating xl), writes the
    // declaration and starts <sst> with the main namespace. False when the file cannot be
    // opened; indices are still handed out, flush then only empties the list, and
    // endDocument reports the failure.
    bool openWriter();

    // Gives the item the next index and keeps it (retained) until the next flush. Returns
    // the index (0, 1, 2, ...). Call it when the item's runs are final: from then on any
    // thread's flush may write them. Null gives -1.
    int32_t addStringItem(KSExcelStringItem* item);

    // Writes one <si> for each pending item, in index order, and empties the list, writer
    // or not (so a CSV conversion, which has no writer, keeps nothing in memory). False
    // when there is no writer or nothing was pending.
    bool flush();

    // Flushes what is pending, ends <sst> and the document and releases the writer. True
    // only when the writer was opened and every write and the close succeeded; false
    // otherwise (the part is then missing or incomplete).
    bool endDocument();

    // Number of indices handed out.
    int32_t count() const;
    // Number of items waiting for the next flush.
    int32_t pendingCount() const;
    // True while the writer is open and has not failed.
    bool hasWriter() const;

    // The text as a cell holds it: cut to at most `maxUnits` UTF-16 units (never inside a
    // character; -1 for no limit), then control characters other than tab, line feed and
    // carriage return written as _xHHHH_ and every "_x" that starts a _xHHHH_ pattern
    // protected as _x005F_. *unitsUsed (optional) receives the UTF-16 units kept.
    static std::string escapedCellText(const char* text, int32_t length, int32_t maxUnits,
                                       int32_t* unitsUsed = nullptr);

    // The plain text a cell of `item` holds in the workbook: its runs' texts joined (a run
    // listed twice in a row once), a blank before a run that stands apart on the page from
    // the run before it, white space trimmed at both ends. Without the length limit and
    // the XML escaping of the written text.
    static std::string storedText(const KSExcelStringItem* item);

    const char* staticClassName() const override { return "KSExcelSharedStrings"; }

private:
    // How one run is written: which ends are trimmed, whether a blank goes in front (a run
    // that stands apart from the one before it), and the format style, read once per flush
    // rather than once per run. A run that is its item's only one is written with the
    // item's <si> around it (wholeItem), in one piece.
    struct RunLayout
    {
        bool trimLeading;
        bool trimTrailing;
        bool leadingBlank;
        int32_t formatStyle;
        bool wholeItem = false;
    };

    static void writeStringItemInStyle(KSXMLFileWriter* writer, const KSExcelStringItem* item,
                                       int32_t formatStyle);
    static bool writeRunWithLayout(KSXMLFileWriter* writer, const KSExcelRunText* run,
                                   const RunLayout& layout, int32_t* budget);
    // Appends what escapedCellText returns to `out`; returns the UTF-16 units kept.
    static int32_t appendCellText(std::string& out, const char* text, int32_t length,
                                  int32_t maxUnits);

    int32_t formatStyle_ = 0;
    KSString* workFolder_ = nullptr;
    KSArray* pendingItems_ = nullptr;
    KSXMLFileWriter* writer_ = nullptr;
    int32_t count_ = 0;
    bool writerFailed_ = false;
    // Guards pendingItems_ and count_; held only briefly.
    mutable std::mutex lock_;
    // Guards writer_ and serialises flushes, so the items of two flushes are written in the
    // order they were taken out.
    mutable std::mutex writeLock_;
};
