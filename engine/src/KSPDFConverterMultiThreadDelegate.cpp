/*
 * Gives each delegate report an empty body, so a delegate overrides only the reports it cares
 * about; the converter pointer, counts, flags and message passed in are ignored.
 */
#include "engine/KSPDFConverterMultiThreadDelegate.h"

void KSPDFConverterMultiThreadDelegate::didBeginConversion(KSPDFConverterMultiThread*, int32_t,
                                                           KSString*)
{}

void KSPDFConverterMultiThreadDelegate::didEndConversion(KSPDFConverterMultiThread*, bool,
                                                         KSString*)
{}

void KSPDFConverterMultiThreadDelegate::didConvertPage(KSPDFConverterMultiThread*, int32_t, int32_t,
                                                       bool, KSString*)
{}

void KSPDFConverterMultiThreadDelegate::willSaveDocument(KSPDFConverterMultiThread*) {}

// The opaque pointer is accepted and left untouched.
void KSPDFConverterMultiThreadDelegate::reservedOperation(KSPDFConverterMultiThread*, void*) {}
