#pragma once

#include <cstdint>

namespace Plist
{

// A property-list date: a UTC time in whole seconds since 1970-01-01T00:00:00Z.
// The default value is that instant (0 seconds).
class Date
{
public:
    Date() = default;
    // A date the given number of seconds after (or, when negative, before) 1970-01-01 UTC.
    explicit Date(int64_t secondsSince1970) : seconds_(secondsSince1970) {}

    // Sets the date from UTC calendar fields of the proleptic Gregorian calendar.
    // Accepted: year 1..9999, month 1..12, day 1..length of that month (29 February only in
    // leap years), hour 0..23, minute 0..59, second 0..59 (no leap seconds).
    // Anything else throws Plist::Error("Plist::Date::set() date invalid") and leaves the
    // date unchanged.
    void set(int year, int month, int day, int hour, int minute, int second);

    // Seconds since 1970-01-01T00:00:00Z.
    int64_t secondsSince1970() const { return seconds_; }
    // Sets the seconds since 1970-01-01T00:00:00Z.
    void setSecondsSince1970(int64_t seconds) { seconds_ = seconds; }

    bool operator==(const Date& other) const { return seconds_ == other.seconds_; }
    bool operator!=(const Date& other) const { return seconds_ != other.seconds_; }
    bool operator<(const Date& other) const { return seconds_ < other.seconds_; }

private:
    int64_t seconds_ = 0;
};

} // namespace Plist
