/*
 * Holds a boolean, 32-bit integer or float, with kind_ recording which one and raw_ keeping it as
 * given, plus a numeric copy in value_. Each accessor converts from the stored kind on demand, and
 * copy builds a new number of the same kind from raw_.
 */
#include "KSFoundation/KSNumber.h"

KSNumber::KSNumber(bool value) : value_(value ? 1.0 : 0.0), kind_(Boolean)
{
    raw_.boolean = value;
}

KSNumber::KSNumber(int32_t value) : value_(value), kind_(Integer)
{
    raw_.integer = value;
}

KSNumber::KSNumber(float value) : value_(value), kind_(Float)
{
    raw_.real = value;
}

KSNumber::~KSNumber() = default;

bool KSNumber::boolValue() const
{
    switch (kind_) {
    case Boolean:
        return raw_.boolean;
    case Integer:
        return raw_.integer != 0;
    case Float:
        return raw_.real != 0.0f;
    }
    return false;
}

int32_t KSNumber::intValue() const
{
    switch (kind_) {
    case Boolean:
        return raw_.boolean ? 1 : 0;
    case Integer:
        return raw_.integer;
    case Float:
        // Out-of-range floats (and NaN) have no int value; clamp instead of invoking
        // undefined behaviour.
        if (!(raw_.real > -2147483648.0f)) {
            // NaN fails every comparison, so it lands here along with values at or below -2^31;
            // only NaN is unequal to itself and gives 0, the rest give INT32_MIN.
            return raw_.real != raw_.real ? 0 : INT32_MIN;
        }
        if (raw_.real >= 2147483648.0f) {
            return INT32_MAX;
        }
        // In range the cast truncates toward zero, e.g. -3.7f gives -3.
        return static_cast<int32_t>(raw_.real);
    }
    return 0;
}

float KSNumber::floatValue() const
{
    switch (kind_) {
    case Boolean:
        return raw_.boolean ? 1.0f : 0.0f;
    case Integer:
        return static_cast<float>(raw_.integer);
    case Float:
        return raw_.real;
    }
    return 0.0f;
}

KSObject* KSNumber::copy() const
{
    switch (kind_) {
    case Boolean:
        return new KSNumber(raw_.boolean);
    case Integer:
        return new KSNumber(raw_.integer);
    case Float:
        // Floats fall through to the shared return below, so every path through the switch yields
        // a copy.
        break;
    }
    return new KSNumber(raw_.real);
}
