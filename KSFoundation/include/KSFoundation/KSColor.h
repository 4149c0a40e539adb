// KSColor: an RGBA colour with float components from 0 to 1.
#pragma once

#include <cstdint>

#include "KSFoundation/KSObject.h"

class KSString;

class KSColor : public KSObject
{
public:
    // Components from 0 to 1.
    KSColor(float red, float green, float blue, float alpha = 1.0f);
    // The same components as `other`; null gives opaque black.
    explicit KSColor(const KSColor* other);
    ~KSColor() override;

    // A new colour (count 1) from components 0 to 255, each divided by 255.
    static KSColor* newWith255Components(float red, float green, float blue, float alpha);

    float red() const { return red_; }
    float green() const { return green_; }
    float blue() const { return blue_; }
    float alpha() const { return alpha_; }

    // "RRGGBB": trunc(component * 255) of red, green and blue as upper-case hexadecimal,
    // without alpha (e.g. "FF7F00"). Autoreleased.
    KSString* hexString() const;

    // Darkens a light colour so that it stays readable on white: when the brightness
    // 0.299 R + 0.587 G + 0.114 B of the 0-255 components is above 200, red, green and
    // blue are multiplied by (1 - amount). Alpha is kept. Returns true when it darkened.
    bool darkenIfLight(float amount);

    // Same components, count 1.
    KSObject* copy() const override;
    const char* staticClassName() const override { return "KSColor"; }

private:
    float red_ = 0.0f;
    float green_ = 0.0f;
    float blue_ = 0.0f;
    float alpha_ = 1.0f;
};
