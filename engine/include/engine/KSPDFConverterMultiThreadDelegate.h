// KSPDFConverterMultiThreadDelegate: receiver of a conversion job's reports.
//
// Operations in this order: didBeginConversion, didEndConversion, didConvertPage,
// willSaveDocument and one reserved operation. Each default does nothing, so a delegate
// implements only what it needs. Messages are borrowed and valid during the call only.
//
// Threads: didBeginConversion runs on the thread that called startConversionJob,
// didEndConversion and willSaveDocument on the job's thread, didConvertPage on the worker
// thread that did the page, several at once: it must not block the workers (post the
// report elsewhere and return).
#pragma once

#include <cstdint>

class KSPDFConverterMultiThread;
class KSString;

class KSPDFConverterMultiThreadDelegate
{
public:
    virtual ~KSPDFConverterMultiThreadDelegate() = default;

    // A job was accepted; `started` is always 1 and `message` empty.
    virtual void didBeginConversion(KSPDFConverterMultiThread* converter, int32_t started,
                                    KSString* message);
    // The job has ended: `success` true when the output was written; otherwise `message`
    // says why ("Source File doesn't exist.", "Can't read the PDF Document.", "Conversion
    // has been canceled.", an output that could not be written, ...). Pages that could not
    // be read or converted do not stop the others (unless no page is left): the output is
    // written with an empty sheet in their place, `success` is true and `message` names
    // them and why ("Page 4 is missing from the document. Failed to convert page 2. ...");
    // an empty message means every page is in. The converter is already idle, so the next job may be started from
    // inside this call.
    virtual void didEndConversion(KSPDFConverterMultiThread* converter, bool success,
                                  KSString* message);
    // One page is done: `writtenPages` pages of the job's `pageTotal` are in the output,
    // `success` tells whether this page was converted; `message` is empty.
    virtual void didConvertPage(KSPDFConverterMultiThread* converter, int32_t writtenPages,
                                int32_t pageTotal, bool success, KSString* message);
    // Every page is in and the output is about to be finished.
    virtual void willSaveDocument(KSPDFConverterMultiThread* converter);
    // Never sent.
    virtual void reservedOperation(KSPDFConverterMultiThread* converter, void* argument);
};
