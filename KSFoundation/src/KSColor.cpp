/*
 * Stores an RGBA colour as float components; newWith255Components divides 0-to-255 input down to
 * that scale. Output converts back to bytes by scaling by 255 and truncating. Both hexString and
 * darkenIfLight work from those truncated bytes.
 */
#include "KSFoundation/KSColor.h"

#include <algorithm>

#include "KSFoundation/KSString.h"

namespace
{
int32_t byteOf(float component)
{
    // Truncates toward zero: 1.0 gives 255, and 0.999 gives 254 rather than 255.
    return static_cast<int32_t>(component * 255.0f);
}
} // namespace

KSColor::KSColor(float red, float green, float blue, float alpha)
    : red_(red), green_(green), blue_(blue), alpha_(alpha)
{}

KSColor::KSColor(const KSColor* other)
{
    if (other) {
        red_ = other->red_;
        green_ = other->green_;
        blue_ = other->blue_;
        alpha_ = other->alpha_;
    }
}

KSColor::~KSColor() = default;

KSColor* KSColor::newWith255Components(float red, float green, float blue, float alpha)
{
    return new KSColor(red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f);
}

KSString* KSColor::hexString() const
{
    return KSString::stringWithFormat("%02X%02X%02X", static_cast<unsigned>(byteOf(red_)),
                                      static_cast<unsigned>(byteOf(green_)),
                                      static_cast<unsigned>(byteOf(blue_)));
}

bool KSColor::darkenIfLight(float amount)
{
    const int32_t r = byteOf(red_);
    const int32_t g = byteOf(green_);
    const int32_t b = byteOf(blue_);
    // Computed in double but compared as float: a sum such as 200.00000000000003 counts as
    // 200, which is not light.
    const double brightness = 0.299 * r + 0.587 * g + 0.114 * b;
    // For white, the sum is about 255, so it counts as light. With amount 0.2, each component
    // becomes 255 * 0.8 / 255 = 0.8, and alpha is left unchanged.
    if (!(static_cast<float>(brightness) > 200.0f)) {
        return false;
    }
    const float factor = 1.0f - amount;
    red_ = std::max(static_cast<float>(r) * factor, 0.0f) / 255.0f;
    green_ = std::max(static_cast<float>(g) * factor, 0.0f) / 255.0f;
    blue_ = std::max(static_cast<float>(b) * factor, 0.0f) / 255.0f;
    return true;
}

KSObject* KSColor::copy() const
{
    return new KSColor(this);
}
