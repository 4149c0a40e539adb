/*
 * Gives each delegate callback an empty default body, so a delegate subclass overrides only the
 * scan events it handles, and any event it leaves alone is received and dropped.
 */
#include "pdfscan/XPDFScannerDelegate.h"

void XPDFScannerDelegate::didScanText(XPDFScanner*, const XPDFTextEvent*, KSString*, float, float)
{}

void XPDFScannerDelegate::didScanImage(XPDFScanner*, const XPDFTextEvent*, XPDFXObjectImage*) {}

// Both reserved operations do nothing here as well.
void XPDFScannerDelegate::reservedOperation1(XPDFScanner*, const XPDFTextEvent*) {}

void XPDFScannerDelegate::reservedOperation2(XPDFScanner*, const XPDFTextEvent*) {}

void XPDFScannerDelegate::didScanPath(XPDFScanner*, const XPDFTextEvent*, KSPath*, bool, bool, bool)
{}

void XPDFScannerDelegate::didScanPathPattern(XPDFScanner*, const XPDFTextEvent*, KSPath*, bool,
                                             bool, bool)
{}

void XPDFScannerDelegate::didScanShadingFill(XPDFScanner*, const XPDFTextEvent*, GfxShading*) {}
