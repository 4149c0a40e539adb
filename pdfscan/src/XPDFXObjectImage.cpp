/*
 * An XObject that also keeps a path string, held through a KSRef that retains whatever string the
 * constructor or setPath receives.
 */
#include "pdfscan/XPDFXObjectImage.h"

XPDFXObjectImage::XPDFXObjectImage() = default;

XPDFXObjectImage::XPDFXObjectImage(const char* name, KSAffineTransform transform,
                                   const KSString* path)
    : XPDFXObject(name, transform)
{
    setPath(path);
}

XPDFXObjectImage::~XPDFXObjectImage() = default;

void XPDFXObjectImage::setPath(const KSString* path)
{
    path_ = KSRef<KSString>::retain(const_cast<KSString*>(path));
}
