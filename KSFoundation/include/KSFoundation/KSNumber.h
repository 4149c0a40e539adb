// KSNumber: a boxed boolean, 32-bit integer or 32-bit float.
#pragma once

#include <cstdint>

#include "KSFoundation/KSObject.h"

class KSNumber : public KSObject
{
public:
    enum Kind : int32_t
    {
        Boolean = 0,
        Integer = 1,
        Float = 3,
    };

    explicit KSNumber(bool value);
    explicit KSNumber(int32_t value);
    explicit KSNumber(float value);
    ~KSNumber() override;

    Kind kind() const { return kind_; }
    double doubleValue() const { return value_; }
    // Typed accessors read the value in the constructor's type. Asked for another type, they
    // convert that value (C conversion rules; a boolean reads as 0 or 1) rather than
    // reinterpret its bytes.
    bool boolValue() const;
    int32_t intValue() const;
    float floatValue() const;

    // Same kind and value, count 1.
    KSObject* copy() const override;
    const char* staticClassName() const override { return "KSNumber"; }

private:
    double value_ = 0;
    Kind kind_ = Integer;
    union
    {
        bool boolean;
        int32_t integer;
        float real;
    } raw_{};
};
