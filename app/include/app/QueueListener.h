// QueueListener: how the file queue and its runs tell the window what to redraw and which
// controls change. Every call comes on the user-interface thread; each default does nothing,
// so a window (or a test) overrides only what it shows.
#pragma once

#include <cstdint>

// The face of the convert button.
enum class ConvertButtonState
{
    // No run: "convert", enabled.
    Convert,
    // A run is in progress: "cancel", enabled.
    Cancel,
    // The run is being cancelled: "cancel", disabled.
    CancelDisabled,
};

class QueueListener
{
public:
    virtual ~QueueListener() = default;

    // The texts of the item at `row` changed.
    virtual void itemChanged(int32_t row) { (void)row; }
    // Items were added or removed: every row may have moved.
    virtual void itemsChanged() {}
    // The selected row changed (-1: none). With `focus` the row also gets the focus and is
    // scrolled into view.
    virtual void selectionChanged(int32_t row, bool focus)
    {
        (void)row;
        (void)focus;
    }
    // The panel's custom page-range text goes back to "All Pages" (a file was added).
    virtual void customPageRangeReset() {}
    // The last item was removed: the window shows its empty view.
    virtual void queueEmptied() {}
    // The convert button changes its face.
    virtual void convertButtonChanged(ConvertButtonState state) { (void)state; }
    // The user asked to pick another output folder (the chosen one does not exist).
    virtual void chooseOutputFolder() {}
    // A close waits for the cancelled run: the file list and the queue controls are disabled.
    virtual void closePending() {}
    // The window may close now (the run it waited for has ended).
    virtual void closeWindow() {}
};
