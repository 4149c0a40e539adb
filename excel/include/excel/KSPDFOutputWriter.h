// KSPDFOutputWriter: abstract base of the output writers of a conversion. The exporter
// owns its writer and deletes it through this base.
#pragma once

class KSPDFOutputWriter
{
public:
    KSPDFOutputWriter() = default;
    KSPDFOutputWriter(const KSPDFOutputWriter&) = delete;
    KSPDFOutputWriter& operator=(const KSPDFOutputWriter&) = delete;
    virtual ~KSPDFOutputWriter();
};
