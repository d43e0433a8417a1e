#pragma once
// "No value" in a numeric field; 0 is "no value" in a date field.
inline constexpr int ValeurVide = 2147483647;
inline constexpr double DateVide = 0;
