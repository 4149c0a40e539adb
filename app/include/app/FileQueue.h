// FileQueue: the PDF files waiting to be converted, in the order they were added, and the
// operations of the file list's buttons: adding (with the document probe and the password
// prompt), removing, the per-item page range and format, and the selection.
//
//   FileQueue queue(ui, ProfileStore(), &listener);
//   queue.addFiles({"/home/ann/report.pdf", "/home/ann/scan.pdf"}); // shows its own messages
//   queue.setPageRange(0, " 1-3 ");                                  // "1-3"
//   queue.setFormat(0, "csv");
//
// An item's row is its position; rows are renumbered when items are removed, so whatever
// must follow an item over time (a conversion job) holds its QueueItemId. Two paths are the
// same file when their bytes are equal (case-sensitive, no normalisation).
//
// The passwords that opened protected documents are secrets: kept in memory apart from the
// items, handed out only for the item's job and preview, wiped when the item goes, and never
// written to the settings or to any log.
//
// Belongs to the user-interface thread: every call, and every call it makes into the
// UserInterface and the QueueListener, happens there. Not copyable.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/ProfileStore.h"
#include "app/QueueItem.h"

class QueueListener;
class UserInterface;

// The size text of a file: n <= 1024 × 1024 bytes gives kilobytes with one decimal and " KB"
// ("512.0 KB"); larger sizes megabytes with one decimal and " MB" (2,516,582 bytes give
// "2.4 MB"). Always with a '.', whatever the process's locale.
std::string formatFileSize(uint64_t bytes);

// True when `text` is well-formed UTF-8 (no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool isValidUTF8(const std::string& text);

// "1 page", "3 pages" (any count other than 1 is plural: "0 pages").
std::string pageCountText(int32_t pages);

// What the user is told when a page range does not fit a document: names the file, the
// range, its page count and gives an example, e.g.
//   The page range "5" does not fit "report.pdf", which has 3 pages.
//   Type page numbers up to 3 and ranges, separated by commas, for example "1-3,5".
std::string pageRangeMessage(const std::string& fileName, const std::string& range,
                             int32_t pageCount);

class FileQueue
{
public:
    // Messages, beeps and the password prompt go to `ui`; the default output format of new
    // items comes from `profile` ("outputFormat"); changes are told to `listener` (may be
    // null). `ui` and `listener` must outlive the queue.
    FileQueue(UserInterface& ui, ProfileStore profile, QueueListener* listener = nullptr);
    // Wipes the stored passwords.
    ~FileQueue();
    FileQueue(const FileQueue&) = delete;
    FileQueue& operator=(const FileQueue&) = delete;

    int32_t count() const { return static_cast<int32_t>(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    // The item at `row` (borrowed until the queue changes). `row` must be in 0..count()-1.
    const QueueItem& itemAt(int32_t row) const { return items_.at(static_cast<size_t>(row)); }
    // The row of the item, or -1 when it is no longer in the queue.
    int32_t rowOfItem(QueueItemId id) const;
    // The first row whose fileSrc equals `path` byte for byte, or -1.
    int32_t findRowBySource(const std::string& path) const;
    // The password that opened the item's document; empty for documents without one and for
    // unknown items. For the item's conversion job and its preview only.
    std::string passwordOfItem(QueueItemId id) const;

    // Appends the file at `path` (UTF-8) after the last item. Refused, with a message, when
    // the path is already queued, is empty or not valid UTF-8, cannot be opened for reading,
    // is not a readable PDF document, or is protected and the prompt is cancelled (or finds
    // the file unreadable). A new item reads: "All Pages", "0%", the stored output format,
    // "Ready!". True when an item was appended.
    bool addFile(const std::string& path);
    // addFile for each path in order (a refused path does not stop the others), then selects
    // the last row when the queue is not empty. Returns how many were added.
    int32_t addFiles(const std::vector<std::string>& paths);

    // Removes the item at `row`, unless its job is running ("Converting", "Canceling", or the
    // item set with setRunningItem): then only the error beep sounds. Keeps the selection on
    // the same item; when the selected item goes, the item that takes its row is selected, or
    // the new last item. True when removed; false also for a row out of range.
    bool removeItem(int32_t row);
    // Removes every item whose job is not running, then selects the new last item, if any.
    // Returns how many were removed.
    int32_t cleanAll();
    // Whether removeItem(row) would remove the item: the row exists and its job is not
    // running. The window enables its remove controls by it.
    bool canRemove(int32_t row) const;
    // Whether cleanAll() would remove anything.
    bool hasRemovableItems() const;

    // pageRange := `text` with white space trimmed at both ends. False for a row out of range.
    bool setPageRange(int32_t row, const std::string& text);
    // format := `format` ("xlsx" or "csv"), unless the item is busy (QueueItem::isBusy).
    // False when nothing changed because of the row, the value or the item's state.
    bool setFormat(int32_t row, const std::string& format);
    // setFormat for every row (the format selector with "Apply to All"); returns how many
    // items were changed.
    int32_t setFormatForAll(const std::string& format);
    // Gives every item the format, whatever its state ("Apply to All" was toggled).
    void setFormatForEveryItem(const std::string& format);

    // The selected row, or -1. The window reports clicks with setSelectedRow; the queue moves
    // the selection when it adds and removes items.
    int32_t selectedRow() const { return selectedRow_; }
    // Selects `row` (-1 or a row out of range: none) and tells the listener.
    void setSelectedRow(int32_t row, bool focus = false);

    // --- For the run (ConversionProgress) ---
    // Every item back to "0%", "Ready!", no output path and no failure.
    void resetForRun();
    // Sets the item's indicator and status texts.
    void setItemState(int32_t row, const std::string& indicator, const std::string& status);
    // Sets the item's output path.
    void setItemOutputPath(int32_t row, const std::string& path);
    // Why the item's last job failed (UTF-8, shown in its tooltip); empty clears it. Cleared
    // for every item by resetForRun and dropped with the item.
    void setItemFailure(int32_t row, const std::string& reason);
    // The reason set for the item; empty when its last job did not fail or for unknown items.
    std::string failureOfItem(QueueItemId id) const;
    // The item whose conversion job runs (0: none). It is never removed, whatever its
    // status says: its job still ends and the run goes on from it.
    void setRunningItem(QueueItemId id) { runningItem_ = id; }
    QueueItemId runningItem() const { return runningItem_; }

private:
    bool addFileUnchecked(const std::string& path);
    bool isRemovable(const QueueItem& item) const;
    void eraseAt(size_t index);
    void notifyItem(int32_t row) const;
    void notifyItems() const;

    UserInterface& ui_;
    ProfileStore profile_;
    QueueListener* listener_;
    std::vector<QueueItem> items_;
    std::unordered_map<QueueItemId, std::string> passwords_;
    std::unordered_map<QueueItemId, std::string> failures_;
    QueueItemId nextId_ = 1;
    QueueItemId runningItem_ = 0;
    int32_t selectedRow_ = -1;
};
