// QueueItem: one PDF file of the file queue, as the file list shows it.
//
// Every field but the identity is a text, as the list's columns show it; numbers are
// decimal text. The password that opened the document is not part of the item: the queue
// keeps it apart (FileQueue::passwordOfItem), so that nothing that copies, shows or logs
// items can reveal it.
#pragma once

#include <cstdint>
#include <string>

// Identifies an item for the life of its queue; never reused, never 0.
using QueueItemId = uint64_t;

struct QueueItem
{
    // Status texts.
    static constexpr const char* kStatusReady = "Ready!";
    static constexpr const char* kStatusConverting = "Converting";
    static constexpr const char* kStatusCompleted = "Completed";
    static constexpr const char* kStatusFailed = "Failed";
    static constexpr const char* kStatusSaving = "Saving";
    static constexpr const char* kStatusSuccess = "Success";
    static constexpr const char* kStatusCanceling = "Canceling";
    // Output formats.
    static constexpr const char* kFormatXlsx = "xlsx";
    static constexpr const char* kFormatCsv = "csv";
    // Tab-separated UTF-16 sheets.
    static constexpr const char* kFormatText = "txt";
    // The page range that selects every page.
    static constexpr const char* kAllPages = "All Pages";

    QueueItemId id = 0;
    // The file name: the text of fileSrc after its last '/'.
    std::string fileName;
    // Size summary made by formatFileSize when the file was added ("2.4 MB").
    std::string fileSize;
    // The document's page count.
    std::string pageCount;
    // "All Pages" or the range text the user typed, trimmed.
    std::string pageRange;
    // Progress, "0%" to "100%".
    std::string indicator;
    // "xlsx" or "csv".
    std::string format;
    // One of the status texts above.
    std::string status;
    // The PDF file's full path as it was added (UTF-8).
    std::string fileSrc;
    // The path the item's last job wrote; empty until the converter names it.
    std::string fileDes;

    // pageCount read like atoi: leading decimal digits, 0 when there are none.
    int32_t pageCountValue() const;
    // True while the item's job runs or is being cancelled ("Converting" or "Canceling"):
    // such an item is neither removed nor given another format by the format selector.
    bool isBusy() const;
};
