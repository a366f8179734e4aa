/*
 * Checks the conversion between a day count held as a double and calendar parts. Day 1 is 1
 * January of year 1, and the fraction is the time of day, cut down to whole seconds. Values
 * outside years 1 to 9999 give no parts and an empty ISO text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gift/GiftDate.h"

using namespace pzm;

TEST(GiftDate, Decodes) {
    struct TCase {
        double date;
        TDateTimeParts parts;
    };
    // In the first case 0.369 of 86400 seconds is 31881.6, which is 8 h, 51 min and 21.6 s.
    const TCase cases[] = {
        {732174.369, {2005, 8, 16, 8, 51, 21}},  // 08:51:21.6, cut to the second
        {1, {1, 1, 1, 0, 0, 0}},
        {693594, {1899, 12, 30, 0, 0, 0}},
        {693654, {1900, 2, 28, 0, 0, 0}},
        {693655, {1900, 3, 1, 0, 0, 0}},   // 1900 is not a leap year
        {730179, {2000, 2, 29, 0, 0, 0}},  // 2000 is
        {730180.5, {2000, 3, 1, 12, 0, 0}},
        {3652059.75, {9999, 12, 31, 18, 0, 0}},
        {730180.999999999, {2000, 3, 1, 23, 59, 59}},  // rounds up to midnight, stays in its day
        {3652059.999999999, {9999, 12, 31, 23, 59, 59}},
        {730180.99999999, {2000, 3, 1, 23, 59, 59}},
    };
    for (const auto& c : cases) {
        const auto p = DecodeCreationDate(c.date);
        ASSERT_TRUE(p) << c.date;
        EXPECT_EQ(*p, c.parts) << c.date;
    }
    EXPECT_EQ(CreationDateIso(732174.369), "2005-08-16T08:51:21");
}

TEST(GiftDate, OutsideTheCalendarDoesNotDecode) {
    // 0.99 falls just before day 1, and 3652060 is the day after 9999-12-31.
    for (double d : {0.0, 0.99, -5.0, 3652060.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(DecodeCreationDate(d)) << d;
        EXPECT_EQ(CreationDateIso(d), "");
    }
}

TEST(GiftDate, EncodeRoundTrips) {
    for (const TDateTimeParts p : {TDateTimeParts{2005, 8, 16, 8, 51, 21}, TDateTimeParts{1, 1, 1, 0, 0, 0},
                                   TDateTimeParts{2024, 2, 29, 23, 59, 59}, TDateTimeParts{1600, 3, 1, 0, 0, 1}}) {
        // Most seconds have no exact binary fraction, so cutting must not lose one here.
        EXPECT_EQ(DecodeCreationDate(EncodeCreationDate(p)), p);
    }
    EXPECT_EQ(EncodeCreationDate({2005, 8, 16, 0, 0, 0}), 732174.0);
}
