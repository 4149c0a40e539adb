/*
 * Keeps the list of files to convert and what belongs to each one: display texts, format, page
 * range, the state a run writes, and, keyed by item id, a password and a failure text. Adding a
 * file checks for duplicates and UTF-8, reads the file's size, and probes the document, asking
 * through the UI for a password when it is protected. Rows are positions in items_ and shift on
 * removal, while ids from nextId_ stay fixed, so callers find a row again by its id. Changes are
 * reported to the listener, and passwords are overwritten before they are dropped.
 */
#include "app/FileQueue.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "KSFoundation/KSFileUtils.h"
#include "app/DocumentProbe.h"
#include "app/QueueListener.h"
#include "app/UserInterface.h"

namespace
{
const char kMessageAlreadyAdded[] = "You have previously added this file.";
const char kMessageSpecialCharacter[] =
    "The file name can not contain special character, please rename it in English and try "
    "again!";
const char kMessageUnreadableFile[] = "Sorry, can't open this file, because the file is "
                                      "unreadable and may not be accessible, or does not exist";
const char kMessageDamaged[] = "Sorry, can't open this file, because it is either not a "
                               "supported file type or the file has been damaged.";
const char kMessageIncorrectPassword[] = "Incorrect password,\nPlease input correct password";
const char kMessageCannotOpen[] = "Fail to open this file,\nplease rename it in English and try "
                                  "again!";
const char kTitleWarning[] = "Warning";
const char kTitleError[] = "Error";

// Length of the well-formed UTF-8 sequence at text[i], or 0 when it is not one.
size_t validSequenceLength(const std::string& text, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        return 1;
    }
    // 0xC0 and 0xC1 are never accepted as lead bytes. The second byte's range narrows after 0xE0,
    // 0xED, 0xF0 and 0xF4, and all later bytes must be continuation bytes from 0x80 to 0xBF.
    size_t length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0; // no overlong forms
        } else if (lead == 0xED) {
            high = 0x9F; // no surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F; // nothing above U+10FFFF
        }
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is rejected before any byte past the end is read.
    if (i + length > text.size()) {
        return 0;
    }
    // Example: 0xE0 followed by 0x9F fails here, because after 0xE0 the second byte must be at
    // least 0xA0.
    if (byte(i + 1) < low || byte(i + 1) > high) {
        return 0;
    }
    for (size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// The path as a message can show it: every byte that is not part of well-formed UTF-8
// becomes U+FFFD.
std::string displayText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t length = validSequenceLength(text, i);
        // The scan moves one byte on after a bad byte, so a broken sequence yields one replacement
        // for each of its bytes that starts no valid sequence.
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

std::string trimmed(const std::string& text)
{
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    auto last = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    // A text of white space only leaves `first` past `last`, which gives the empty string.
    return first < last ? std::string(first, last) : std::string();
}

// Overwrites a secret before its memory is given back.
void wipe(std::string& secret)
{
    // Writes go through a volatile pointer, so the compiler cannot drop them as stores to memory
    // that is about to be freed.
    volatile char* bytes = secret.data();
    for (size_t i = 0; i < secret.size(); ++i) {
        bytes[i] = 0;
    }
    secret.clear();
}

// These are the three formats the queue accepts wherever a format is set.
bool isKnownFormat(const std::string& format)
{
    return format == QueueItem::kFormatXlsx || format == QueueItem::kFormatCsv ||
           format == QueueItem::kFormatText;
}
} // namespace

std::string formatFileSize(uint64_t bytes)
{
    // Sizes up to 1 MiB inclusive are shown in KB with one decimal. For example, 1536 bytes gives
    // "1.5 KB", 1048576 gives "1024.0 KB", and 1048577 gives "1.0 MB".
    const bool kilobytes = bytes <= 1024u * 1024u;
    const double value = static_cast<double>(bytes) / (kilobytes ? 1024.0 : 1048576.0);
    // to_chars is locale-independent: a window toolkit may have set a locale whose decimal
    // separator is a comma.
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    std::string out(text, result.ptr);
    out += kilobytes ? " KB" : " MB";
    return out;
}

std::string pageCountText(int32_t pages)
{
    // 1 gives "1 page"; 0 and every other count take the plural.
    return std::to_string(pages) + (pages == 1 ? " page" : " pages");
}

std::string pageRangeMessage(const std::string& fileName, const std::string& range,
                             int32_t pageCount)
{
    // A page count below 1 is still reported as "up to 1".
    const std::string last = std::to_string(std::max(pageCount, 1));
    return "The page range \"" + displayText(range) + "\" does not fit \"" + displayText(fileName) +
           "\", which has " + pageCountText(pageCount) + ".\nType page numbers up to " + last +
           " and ranges, separated by commas, for example \"1-3,5\".";
}

// True for the empty string; false at the first byte that starts no well-formed sequence.
bool isValidUTF8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const size_t length = validSequenceLength(text, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

FileQueue::FileQueue(UserInterface& ui, ProfileStore profile, QueueListener* listener)
    : ui_(ui), profile_(std::move(profile)), listener_(listener)
{}

FileQueue::~FileQueue()
{
    // Every stored password is overwritten before the map frees it.
    for (auto& entry : passwords_) {
        wipe(entry.second);
    }
}

// A linear scan by identity that returns -1 when the item is gone. Rows shift on removal; ids do
// not.
int32_t FileQueue::rowOfItem(QueueItemId id) const
{
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].id == id) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t FileQueue::findRowBySource(const std::string& path) const
{
    for (size_t i = 0; i < items_.size(); ++i) {
        // Paths are compared byte for byte, so two different spellings of the same file both count
        // as new.
        if (items_[i].fileSrc == path) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

std::string FileQueue::passwordOfItem(QueueItemId id) const
{
    auto found = passwords_.find(id);
    // Returns a copy, empty when the item has none; ConversionProgress overwrites its copy after
    // use.
    return found == passwords_.end() ? std::string() : found->second;
}

bool FileQueue::addFile(const std::string& path)
{
    // The duplicate test comes first, so a known path is refused as already added before its
    // encoding is checked.
    if (findRowBySource(path) >= 0) {
        ui_.showMessage(displayText(path) + "\n" + kMessageAlreadyAdded, kTitleWarning,
                        MessageIcon::Information, MessageButtons::Ok);
        return false;
    }
    // Every path goes on as UTF-8 (file names of the output, messages, the converter): a
    // name in another encoding cannot be carried.
    if (path.empty() || !isValidUTF8(path)) {
        ui_.showMessage(displayText(path) + "\n\n" + kMessageSpecialCharacter, kTitleError,
                        MessageIcon::Error, MessageButtons::Ok);
        return false;
    }
    return addFileUnchecked(path);
}

bool FileQueue::addFileUnchecked(const std::string& path)
{
    uint64_t size = 0;
    {
        // The file is opened only to prove it readable and to take its size from the open
        // descriptor, then it is closed again.
        FILE* file = openFileUTF8(path.c_str(), "rb");
        struct stat status;
        if (!file || ::fstat(fileno(file), &status) != 0) {
            if (file) {
                std::fclose(file);
            }
            ui_.showMessage(path + "\n\n" + kMessageUnreadableFile, kTitleError, MessageIcon::Error,
                            MessageButtons::Ok);
            return false;
        }
        size = static_cast<uint64_t>(status.st_size);
        std::fclose(file);
    }
    const std::string sizeText = formatFileSize(size);
    const size_t slash = path.rfind('/');
    // The name after the last slash, or the whole path when there is no slash.
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);

    int32_t pageCount = 0;
    std::string password;
    const ProbeResult probe = DocumentProbe::probe(path);
    switch (probe.outcome) {
    case ProbeOutcome::Opened:
        pageCount = probe.pageCount;
        break;
    case ProbeOutcome::Unreadable:
        ui_.showMessage(path + "\n\n" + kMessageDamaged, kTitleError, MessageIcon::Error,
                        MessageButtons::Ok);
        return false;
    case ProbeOutcome::Protected: {
        bool unreadable = false;
        // Runs once for each typed password. A blank entry asks again without opening the file, a
        // wrong one shows a message and asks again, and an accepted one stores the password and
        // the page count in the locals captured by reference.
        const PasswordChecker check = [&](const std::string& typed) {
            if (trimmed(typed).empty()) {
                return PasswordVerdict::TryAgain;
            }
            const DocumentProbe::PasswordCheck result = DocumentProbe::checkPassword(path, typed);
            switch (result.outcome) {
            case DocumentProbe::PasswordOutcome::Accepted:
                // A password accepted earlier in the same prompt is overwritten before the new one
                // replaces it.
                wipe(password);
                password = typed;
                pageCount = result.pageCount;
                return PasswordVerdict::Accepted;
            case DocumentProbe::PasswordOutcome::Incorrect:
                ui_.showMessage(kMessageIncorrectPassword, kTitleError, MessageIcon::Information,
                                MessageButtons::Ok);
                return PasswordVerdict::TryAgain;
            case DocumentProbe::PasswordOutcome::Unreadable:
                break;
            }
            // Reached only for an unreadable result; the flag lets the message wait until the
            // prompt has returned.
            unreadable = true;
            return PasswordVerdict::Abandon;
        };
        const bool accepted = ui_.runPasswordPrompt({path, fileName, sizeText}, check);
        if (unreadable) {
            ui_.showMessage(kMessageCannotOpen, kTitleError, MessageIcon::Information,
                            MessageButtons::Ok);
        }
        // Any way out without an accepted password drops the file and wipes whatever password was
        // kept.
        if (!accepted || unreadable || password.empty()) {
            wipe(password);
            return false;
        }
        break;
    }
    }

    QueueItem item;
    // Ids count up and are never reused, so a report about a removed item finds no row.
    item.id = nextId_++;
    item.fileName = fileName;
    item.fileSize = sizeText;
    item.pageCount = std::to_string(pageCount);
    item.pageRange = QueueItem::kAllPages;
    item.indicator = "0%";
    // A stored value of another kind than the selector's must not become an output
    // extension: it is taken as "xlsx".
    item.format =
        isKnownFormat(profile_.outputFormat()) ? profile_.outputFormat() : QueueItem::kFormatXlsx;
    item.status = QueueItem::kStatusReady;
    item.fileSrc = path;
    // The only remaining copy of the password lives in passwords_; the local one is overwritten.
    if (!password.empty()) {
        passwords_[item.id] = password;
        wipe(password);
    }
    items_.push_back(std::move(item));
    notifyItems();
    if (listener_) {
        listener_->customPageRangeReset();
    }
    return true;
}

int32_t FileQueue::addFiles(const std::vector<std::string>& paths)
{
    int32_t added = 0;
    for (const std::string& path : paths) {
        added += addFile(path) ? 1 : 0;
    }
    // The last row is selected with the focus whenever the queue has items, even when none of
    // these paths were added.
    if (!items_.empty()) {
        setSelectedRow(count() - 1, true);
    }
    return added;
}

bool FileQueue::isRemovable(const QueueItem& item) const
{
    // Busy items, and the item the run holds, stay in the queue; a running item of 0 means none is
    // held.
    return !item.isBusy() && (runningItem_ == 0 || item.id != runningItem_);
}

bool FileQueue::canRemove(int32_t row) const
{
    return row >= 0 && row < count() && isRemovable(items_[static_cast<size_t>(row)]);
}

bool FileQueue::hasRemovableItems() const
{
    return std::any_of(items_.begin(), items_.end(),
                       [this](const QueueItem& item) { return isRemovable(item); });
}

void FileQueue::eraseAt(size_t index)
{
    // The failure text and the wiped password go with the item, so neither map keeps entries for
    // ids no longer in the queue.
    failures_.erase(items_[index].id);
    auto found = passwords_.find(items_[index].id);
    if (found != passwords_.end()) {
        wipe(found->second);
        passwords_.erase(found);
    }
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

bool FileQueue::removeItem(int32_t row)
{
    if (row < 0 || row >= count()) {
        return false;
    }
    if (!isRemovable(items_[static_cast<size_t>(row)])) {
        ui_.beep(BeepKind::Error);
        return false;
    }
    eraseAt(static_cast<size_t>(row));
    // The selection is valid again before anyone hears of the change: a listener (or a
    // widget taking the focus meanwhile) reads it.
    const int32_t selectedBefore = selectedRow_;
    // Example with rows 0 to 3: removing row 1 while row 3 is selected selects row 2, and removing
    // the selected last row 3 selects the new last row 2.
    if (selectedRow_ == row) {
        // The item that moved up into the row, or the new last one.
        selectedRow_ = std::min(row, count() - 1);
    } else if (selectedRow_ > row) {
        selectedRow_ -= 1;
    }
    notifyItems();
    // The selection changed only if it was at or after the removed row, and only then is it
    // announced again.
    if (selectedBefore >= row) {
        setSelectedRow(selectedRow_);
    }
    if (items_.empty() && listener_) {
        listener_->queueEmptied();
    }
    return true;
}

int32_t FileQueue::cleanAll()
{
    int32_t removed = 0;
    for (size_t i = 0; i < items_.size();) {
        if (isRemovable(items_[i])) {
            eraseAt(i);
            ++removed;
        } else {
            ++i;
        }
    }
    // After cleaning, the last remaining row is selected, or none when the queue is empty.
    selectedRow_ = count() - 1;
    if (removed > 0) {
        notifyItems();
    }
    setSelectedRow(count() - 1);
    if (items_.empty() && listener_) {
        listener_->queueEmptied();
    }
    return removed;
}

bool FileQueue::setPageRange(int32_t row, const std::string& text)
{
    if (row < 0 || row >= count()) {
        return false;
    }
    // Stored trimmed and unchecked; parsePageRange judges it against the page count when the row
    // is converted.
    items_[static_cast<size_t>(row)].pageRange = trimmed(text);
    notifyItem(row);
    return true;
}

bool FileQueue::setFormat(int32_t row, const std::string& format)
{
    if (row < 0 || row >= count() || !isKnownFormat(format)) {
        return false;
    }
    QueueItem& item = items_[static_cast<size_t>(row)];
    // A busy item keeps its format.
    if (item.isBusy()) {
        return false;
    }
    item.format = format;
    notifyItem(row);
    return true;
}

int32_t FileQueue::setFormatForAll(const std::string& format)
{
    int32_t changed = 0;
    for (int32_t row = 0; row < count(); ++row) {
        // Counts the rows that took the format; busy rows are skipped.
        changed += setFormat(row, format) ? 1 : 0;
    }
    return changed;
}

void FileQueue::setFormatForEveryItem(const std::string& format)
{
    if (!isKnownFormat(format)) {
        return;
    }
    for (int32_t row = 0; row < count(); ++row) {
        // Unlike setFormatForAll, this also sets busy items and reports no count.
        items_[static_cast<size_t>(row)].format = format;
        notifyItem(row);
    }
}

void FileQueue::setSelectedRow(int32_t row, bool focus)
{
    // Any row out of range becomes -1, meaning no selection.
    selectedRow_ = row >= 0 && row < count() ? row : -1;
    if (listener_) {
        listener_->selectionChanged(selectedRow_, focus);
    }
}

void FileQueue::resetForRun()
{
    failures_.clear();
    for (int32_t row = 0; row < count(); ++row) {
        QueueItem& item = items_[static_cast<size_t>(row)];
        // Every item returns to ready with no output path, whatever its last run gave.
        item.indicator = "0%";
        item.status = QueueItem::kStatusReady;
        item.fileDes.clear();
        notifyItem(row);
    }
}

void FileQueue::setItemState(int32_t row, const std::string& indicator, const std::string& status)
{
    if (row < 0 || row >= count()) {
        return;
    }
    QueueItem& item = items_[static_cast<size_t>(row)];
    item.indicator = indicator;
    item.status = status;
    notifyItem(row);
}

void FileQueue::setItemOutputPath(int32_t row, const std::string& path)
{
    if (row < 0 || row >= count()) {
        return;
    }
    items_[static_cast<size_t>(row)].fileDes = path;
    notifyItem(row);
}

void FileQueue::setItemFailure(int32_t row, const std::string& reason)
{
    if (row < 0 || row >= count()) {
        return;
    }
    const QueueItemId id = items_[static_cast<size_t>(row)].id;
    // An empty reason removes the entry instead of storing an empty one.
    if (reason.empty()) {
        failures_.erase(id);
    } else {
        failures_[id] = reason;
    }
    notifyItem(row);
}

std::string FileQueue::failureOfItem(QueueItemId id) const
{
    auto found = failures_.find(id);
    return found == failures_.end() ? std::string() : found->second;
}

void FileQueue::notifyItem(int32_t row) const
{
    if (listener_) {
        listener_->itemChanged(row);
    }
}

void FileQueue::notifyItems() const
{
    if (listener_) {
        listener_->itemsChanged();
    }
}
