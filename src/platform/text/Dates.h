#pragma once
// Dates and times as day counts from 30 December 1899, as the files store them.
#include <string>

namespace vx {

double encodeDate(int year, int month, int day);
// False when the day count is out of the range of years 1 to 9999.
bool decodeDate(double dayCount, int& year, int& month, int& day);
double encodeDateTime(int year, int month, int day, int hour, int minute, int second);
double nowAsDayCount();
double todayAsDayCount();
// Day/month/year without leading zeros, e.g. "5/3/2024".
std::string dateToShortText(double dayCount);

} // namespace vx
