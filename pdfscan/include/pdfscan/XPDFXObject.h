// XPDFXObject: one XObject painted on a page, as the scanner remembers it.
#pragma once

#include <cstdint>

#include "KSFoundation/KSGeometry.h"
#include "KSFoundation/KSObject.h"

class XPDFXObject : public KSObject
{
public:
    static constexpr int32_t kMaxNameBytes = 255;

    // Empty name, identity transform.
    XPDFXObject();
    // `name` is cut to kMaxNameBytes bytes (null gives an empty name).
    XPDFXObject(const char* name, KSAffineTransform transform);
    ~XPDFXObject() override;

    // The image name: the resource name, "Inline", or "Depth%d_%s_%s" inside forms.
    const char* name() const { return name_; }
    void setName(const char* name);
    // The current transformation matrix when the object was first painted.
    KSAffineTransform transform() const { return transform_; }
    void setTransform(KSAffineTransform transform) { transform_ = transform; }

    const char* staticClassName() const override { return "XPDFXObject"; }

private:
    char name_[kMaxNameBytes + 1] = {0};
    KSAffineTransform transform_ = KSAffineTransformIdentity;
};
