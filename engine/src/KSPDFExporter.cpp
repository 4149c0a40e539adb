/*
 * Base exporter whose conversion steps are neutral defaults: begin keeps the extension and path, a
 * page call only records its cancel flag and fails, and both counts stay zero. Subclasses override
 * the steps, and isCancelled reads the flag the latest page call stored.
 */
#include "engine/KSPDFExporter.h"

KSPDFExporter::KSPDFExporter() = default;

KSPDFExporter::~KSPDFExporter() = default;

int32_t KSPDFExporter::convertedPageCount() const
{
    return 0;
}

int32_t KSPDFExporter::writtenPageCount() const
{
    return 0;
}

bool KSPDFExporter::mergeDocumentPageTempFileInOrderIfReady()
{
    return false;
}

bool KSPDFExporter::convertPDFBegin(KSString* outputExtension, KSString* outputPath,
                                    int32_t /*pageCount*/)
{
    // Retained, so both strings stay valid after the caller lets go of them.
    outputExtension_ = KSRef<KSString>::retain(outputExtension);
    outputPath_ = KSRef<KSString>::retain(outputPath);
    return true;
}

bool KSPDFExporter::convertPDFPage(Page* /*page*/, int32_t /*pageNumber*/, int32_t /*pageIndex*/,
                                   int32_t /*pageTotal*/, const char* cancelFlag,
                                   int32_t /*reserved*/)
{
    // Stored before failing, so isCancelled follows this page's flag.
    storeCancelFlag(cancelFlag);
    return false;
}

bool KSPDFExporter::convertPDFEnd(int32_t /*reserved*/)
{
    return true;
}

bool KSPDFExporter::convertPDFAllPages()
{
    return false;
}

void KSPDFExporter::convertPDFCancel() {}

std::string KSPDFExporter::errorMessage() const
{
    return std::string();
}

bool KSPDFExporter::isCancelled() const
{
    return KSIsCancelFlagSet(cancelFlag());
}

void KSPDFExporter::storeCancelFlag(const char* cancelFlag)
{
    // Relaxed: only the pointer is stored here; KSIsCancelFlagSet loads the byte atomically on its
    // own.
    cancelFlag_.store(cancelFlag, std::memory_order_relaxed);
}

bool KSIsCancelFlagSet(const char* cancelFlag)
{
    // A null flag counts as not set; any nonzero byte means cancelled.
    return cancelFlag && __atomic_load_n(cancelFlag, __ATOMIC_RELAXED) != 0;
}
