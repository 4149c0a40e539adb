// ProgressReport: one page report of a conversion job, made on the worker thread that did
// the page and applied to the queue on the user-interface thread.
#pragma once

#include <cstdint>

#include "app/QueueItem.h"

struct ProgressReport
{
    // The item whose job reported (an identity, not a row: rows move when items go).
    QueueItemId item = 0;
    // Pages of the job in the output so far, as received.
    int32_t done = 0;
    // Pages of the job, raised to 1 when below 1.
    int32_t total = 1;
    // Whether the page just done was converted.
    bool success = false;
};
