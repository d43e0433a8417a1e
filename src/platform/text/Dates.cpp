#include "platform/text/Dates.h"

#include "platform/text/NumberFormat.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace vx {
namespace {

// Days from 1 January of year 1 (day 1) to 30 December 1899.
constexpr long long kDateDelta = 693594;
constexpr long long kFirstDay = 1 - kDateDelta;        // 1 January 0001
constexpr long long kLastDay = 3652059 - kDateDelta;   // 31 December 9999

bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (month == 2 && isLeapYear(year)) ? 29 : days[month - 1];
}

bool validTime(int hour, int minute, int second)
{
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

// Adds the time of day away from day zero, so that the whole part stays the day.
double withTime(double date, double time)
{
    return date >= 0 ? date + time : date - time;
}

double localNow(bool withClock)
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    double day = 0;
    tryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, day);
    if (!withClock)
        return day;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + std::min(local.tm_sec, 59) + ms / 1000.0;
    return withTime(day, seconds / 86400.0);
}

} // namespace

bool tryEncodeDate(int year, int month, int day, double& dayCount)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return false;
    long long days = day;
    for (int m = 1; m < month; ++m)
        days += daysInMonth(year, m);
    const long long y = year - 1;
    days += y * 365 + y / 4 - y / 100 + y / 400;
    dayCount = static_cast<double>(days - kDateDelta);
    return true;
}

double encodeDate(int year, int month, int day)
{
    double d = 0;
    if (!tryEncodeDate(year, month, day, d))
        throw ConversionError("Invalid argument to date encode");
    return d;
}

double encodeDateTime(int year, int month, int day, int hour, int minute, int second)
{
    const double date = encodeDate(year, month, day);
    if (!validTime(hour, minute, second))
        throw ConversionError("Invalid argument to time encode");
    return withTime(date, (hour * 3600.0 + minute * 60.0 + second) / 86400.0);
}

bool decodeDate(double dayCount, int& year, int& month, int& day)
{
    if (!std::isfinite(dayCount))
        return false;
    const double whole = std::trunc(dayCount);
    if (whole < static_cast<double>(kFirstDay) || whole > static_cast<double>(kLastDay))
        return false;
    // Days since 1 January 0001, counted from 0, split into 400-, 100-, 4- and 1-year cycles.
    long long n = static_cast<long long>(whole) + kDateDelta - 1;
    const long long c400 = n / 146097;
    n %= 146097;
    long long c100 = n / 36524;
    if (c100 == 4)
        c100 = 3;
    n -= c100 * 36524;
    const long long c4 = n / 1461;
    n %= 1461;
    long long c1 = n / 365;
    if (c1 == 4)
        c1 = 3;
    n -= c1 * 365;
    const int y = static_cast<int>(c400 * 400 + c100 * 100 + c4 * 4 + c1 + 1);
    int m = 1;
    while (n >= daysInMonth(y, m)) {
        n -= daysInMonth(y, m);
        ++m;
    }
    year = y;
    month = m;
    day = static_cast<int>(n) + 1;
    return true;
}

double nowAsDayCount()
{
    return localNow(true);
}

double todayAsDayCount()
{
    return localNow(false);
}

std::string dateToShortText(double dayCount)
{
    int y = 0, m = 0, d = 0;
    if (!decodeDate(dayCount, y, m, d))
        return {};
    std::string year = std::to_string(y);
    if (year.size() < 4)
        year.insert(0, 4 - year.size(), '0');
    return std::to_string(d) + "/" + std::to_string(m) + "/" + year;
}

} // namespace vx
