// ProbeResult: what a look into a PDF file found before it joins the queue.
#pragma once

#include <cstdint>

enum class ProbeOutcome
{
    // The document opened without a password (it may have an owner password only).
    Opened,
    // The file cannot be opened or read as a PDF document, even after repair.
    Unreadable,
    // The document needs a user password.
    Protected,
};

struct ProbeResult
{
    ProbeOutcome outcome = ProbeOutcome::Unreadable;
    // The page count of the document's page catalog when opened; otherwise 0.
    int32_t pageCount = 0;
};
