/*
 * Tests Plist::Date. set turns calendar fields, with no time-zone offset, into seconds since 1970.
 * Out-of-range fields throw Plist::Error and leave the previous value in place, and dates compare
 * by their seconds.
 */
#include "plist/PlistDate.h"

#include <gtest/gtest.h>

#include "plist/PlistError.h"

namespace
{

// Shared by both tables; the invalid cases ignore expected.
struct ValidDateCase
{
    int year, month, day, hour, minute, second;
    int64_t expected;
};

TEST(PlistDate, SetFromCalendarFields)
{
    // Covers both epochs, a leap day in a year divisible by 400, one second before 1970 giving -1,
    // and the ends of the accepted year range, 1 and 9999.
    const ValidDateCase cases[] = {
        {1970, 1, 1, 0, 0, 0, 0},
        {2001, 1, 1, 0, 0, 0, 978307200},
        {2011, 9, 25, 2, 31, 4, 1316917864},
        {2000, 2, 29, 23, 59, 59, 951868799}, // leap year divisible by 400
        {1969, 12, 31, 23, 59, 59, -1},
        {1, 1, 1, 0, 0, 0, -62135596800},
        {9999, 12, 31, 23, 59, 59, 253402300799},
    };
    for (const ValidDateCase& c : cases) {
        Plist::Date date;
        date.set(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(date.secondsSince1970(), c.expected)
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":"
            << c.second;
    }
}

TEST(PlistDate, InvalidFieldsThrowAndKeepTheDate)
{
    // Rejected: years outside 1 to 9999, February 29 in non-leap years, day or month 0, days past
    // the month's end, and hours, minutes or seconds outside their ranges.
    const ValidDateCase cases[] = {
        {1900, 2, 29, 0, 0, 0, 0}, // 1900 is not a leap year
        {2011, 2, 29, 0, 0, 0, 0}, {2011, 4, 31, 0, 0, 0, 0}, {2011, 13, 1, 0, 0, 0, 0},
        {2011, 0, 1, 0, 0, 0, 0},  {2011, 1, 0, 0, 0, 0, 0},  {2011, 1, 32, 0, 0, 0, 0},
        {2011, 1, 1, 24, 0, 0, 0}, {2011, 1, 1, -1, 0, 0, 0}, {2011, 1, 1, 0, 60, 0, 0},
        {2011, 1, 1, 0, 0, 60, 0}, {2011, 1, 1, 0, 0, -1, 0}, {0, 1, 1, 0, 0, 0, 0},
        {10000, 1, 1, 0, 0, 0, 0}, {-5, 1, 1, 0, 0, 0, 0},
    };
    for (const ValidDateCase& c : cases) {
        // Starting from 42 shows that a rejected set leaves the earlier value untouched.
        Plist::Date date(42);
        try {
            date.set(c.year, c.month, c.day, c.hour, c.minute, c.second);
            ADD_FAILURE() << "no error for " << c.year << "-" << c.month << "-" << c.day << " "
                          << c.hour << ":" << c.minute << ":" << c.second;
        } catch (const Plist::Error& e) {
            EXPECT_STREQ(e.what(), "Plist::Date::set() date invalid");
        }
        EXPECT_EQ(date.secondsSince1970(), 42);
    }
}

TEST(PlistDate, Comparison)
{
    EXPECT_EQ(Plist::Date(), Plist::Date(0));
    EXPECT_NE(Plist::Date(1), Plist::Date(2));
    EXPECT_LT(Plist::Date(-1), Plist::Date(0));
}

} // namespace
