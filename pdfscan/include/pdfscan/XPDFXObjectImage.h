// XPDFXObjectImage: an image the scanner decoded into a picture file.
#pragma once

#include "KSFoundation/KSRef.h"
#include "KSFoundation/KSString.h"
#include "pdfscan/XPDFXObject.h"

class XPDFXObjectImage : public XPDFXObject
{
public:
    XPDFXObjectImage();
    // Retains `path` (the picture file written for the image).
    XPDFXObjectImage(const char* name, KSAffineTransform transform, const KSString* path);
    ~XPDFXObjectImage() override;

    // The picture file (borrowed); null when none was set.
    KSString* path() const { return path_.get(); }
    void setPath(const KSString* path);

    const char* staticClassName() const override { return "XPDFXObjectImage"; }

private:
    KSRef<KSString> path_;
};
