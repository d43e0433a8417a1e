#include "platform/text/Dates.h"
#include "platform/text/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct DateCase {
    double dayCount;
    int year, month, day;
    const char* text;
};

const DateCase kDates[] = {
    {0, 1899, 12, 30, "30/12/1899"},
    {1, 1899, 12, 31, "31/12/1899"},
    {2, 1900, 1, 1, "1/1/1900"},
    {60, 1900, 2, 28, "28/2/1900"},   // 1900 is no leap year
    {61, 1900, 3, 1, "1/3/1900"},
    {36526, 2000, 1, 1, "1/1/2000"},
    {36585, 2000, 2, 29, "29/2/2000"},
    {45000, 2023, 3, 15, "15/3/2023"},
    {45351, 2024, 2, 29, "29/2/2024"},
    {-1, 1899, 12, 29, "29/12/1899"},
    {-693593, 1, 1, 1, "1/1/0001"},
    {2958465, 9999, 12, 31, "31/12/9999"},
};

TEST(Dates, RoundTripsAndShortText)
{
    for (const auto& c : kDates) {
        EXPECT_EQ(vx::encodeDate(c.year, c.month, c.day), c.dayCount) << c.text;
        int y = 0, m = 0, d = 0;
        ASSERT_TRUE(vx::decodeDate(c.dayCount, y, m, d)) << c.text;
        EXPECT_EQ(y, c.year);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(d, c.day);
        EXPECT_EQ(vx::dateToShortText(c.dayCount), c.text);
        // The time of day does not move the date, before 1899 either.
        EXPECT_EQ(vx::dateToShortText(c.dayCount + (c.dayCount < 0 ? -0.75 : 0.75)), c.text);
    }
}

TEST(Dates, EveryDayOfFourHundredYearsRoundTrips)
{
    const double first = vx::encodeDate(1800, 1, 1);
    const double last = vx::encodeDate(2200, 12, 31);
    int py = 1799, pm = 12, pd = 31;
    for (double n = first; n <= last; ++n) {
        int y = 0, m = 0, d = 0;
        ASSERT_TRUE(vx::decodeDate(n, y, m, d));
        ASSERT_EQ(vx::encodeDate(y, m, d), n);
        // Consecutive counts are consecutive days.
        const bool nextDay = (y == py && m == pm && d == pd + 1) || (y == py && m == pm + 1 && d == 1)
            || (y == py + 1 && m == 1 && d == 1);
        ASSERT_TRUE(nextDay) << y << "-" << m << "-" << d;
        py = y, pm = m, pd = d;
    }
}

TEST(Dates, InvalidDatesAndCounts)
{
    struct Bad { int y, m, d; };
    const Bad bad[] = {{2023, 2, 29}, {1900, 2, 29}, {2023, 4, 31}, {2023, 13, 1}, {2023, 0, 1},
                       {2023, 1, 0}, {0, 1, 1}, {10000, 1, 1}, {-5, 1, 1}};
    for (const auto& b : bad) {
        double v = 123;
        EXPECT_FALSE(vx::tryEncodeDate(b.y, b.m, b.d, v)) << b.y << "-" << b.m << "-" << b.d;
        EXPECT_EQ(v, 123);
        EXPECT_THROW(vx::encodeDate(b.y, b.m, b.d), vx::ConversionError);
    }
    EXPECT_THROW(vx::encodeDateTime(2023, 1, 1, 24, 0, 0), vx::ConversionError);
    EXPECT_THROW(vx::encodeDateTime(2023, 1, 1, 0, 60, 0), vx::ConversionError);

    int y = 0, m = 0, d = 0;
    for (double n : {-693594.0, 2958466.0, 1e300, -1e300, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(vx::decodeDate(n, y, m, d)) << n;
        EXPECT_EQ(vx::dateToShortText(n), "") << n;
    }
}

TEST(Dates, DateTimes)
{
    EXPECT_DOUBLE_EQ(vx::encodeDateTime(1899, 12, 30, 12, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(vx::encodeDateTime(2023, 3, 15, 6, 0, 0), 45000.25);
    EXPECT_DOUBLE_EQ(vx::encodeDateTime(1899, 12, 29, 6, 0, 0), -1.25);
    EXPECT_DOUBLE_EQ(vx::encodeDateTime(2000, 1, 1, 23, 59, 59), 36526 + 86399.0 / 86400.0);
}

TEST(Dates, NowAndToday)
{
    const double today = vx::todayAsDayCount();
    const double now = vx::nowAsDayCount();
    EXPECT_EQ(today, std::floor(today));
    EXPECT_GE(now, today);
    EXPECT_LT(now, today + 2); // a midnight may pass between the two calls
    EXPECT_GT(today, vx::encodeDate(2020, 1, 1));
}

} // namespace
