/*
 * Keeps an XObject's transform and its name in a fixed buffer; setName zeroes that buffer before
 * copying at most kMaxNameBytes.
 */
#include "pdfscan/XPDFXObject.h"

#include <cstring>

XPDFXObject::XPDFXObject() = default;

XPDFXObject::XPDFXObject(const char* name, KSAffineTransform transform) : transform_(transform)
{
    setName(name);
}

XPDFXObject::~XPDFXObject() = default;

void XPDFXObject::setName(const char* name)
{
    std::memset(name_, 0, sizeof name_);
    if (name) {
        std::strncpy(name_, name, kMaxNameBytes);
    }
}
