#pragma once
// Dates and times as day counts from 30 December 1899, as the files store them.
// The whole part counts days (negative before 1899), the fraction is the time of day;
// before 1899 the fraction still adds time (-1.25 is 29 December 1899, 6:00).
#include <string>

namespace vx {

// Throws ConversionError (NumberFormat.h) for a date that does not exist.
double encodeDate(int year, int month, int day);
// False, leaving dayCount, for a date that does not exist (years 1 to 9999).
bool tryEncodeDate(int year, int month, int day, double& dayCount);
// False when the day count is out of the range of years 1 to 9999.
bool decodeDate(double dayCount, int& year, int& month, int& day);
// Throws ConversionError for a date or time that does not exist.
double encodeDateTime(int year, int month, int day, int hour, int minute, int second);
double nowAsDayCount();
double todayAsDayCount();
// Day/month/year without leading zeros, e.g. "5/3/2024"; empty for a count out of range.
std::string dateToShortText(double dayCount);

} // namespace vx
