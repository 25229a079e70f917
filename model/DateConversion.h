#pragma once
// Serial day numbers for the Gregorian, Julian and Hebrew calendars, and the weekday of a day
// number. Day number 1 is 25 November 4714 BC in the Gregorian calendar (2 January 4713 BC in
// the Julian one); 0 stands for "no valid date". Years have no year 0: 1 BC is -1.
// Hebrew months run 1 Tishri, 2 Heshvan, 3 Kislev, 4 Tevet, 5 Shevat, 6 Adar I (Adar in common
// years), 7 Adar II (leap years only), 8 Nisan, 9 Iyyar, 10 Sivan, 11 Tammuz, 12 Av, 13 Elul.
//
// The arithmetic is the classic serial-day-number one: every division truncates towards zero.
// A day is only checked against 1 to 31 (1 to 30 for Hebrew), not against its month's length.
#include <cstdint>

// The day number of a Gregorian date; 0 for year 0, a month outside 1-12, a day outside 1-31
// and any date before 25 November 4714 BC.
std::int32_t GregorianToDayNumber(int day, int month, int year);
// The Gregorian date of a day number; day, month and year are all 0 for a day number of 0 or
// less.
void DayNumberToGregorian(std::int32_t dayNumber, int& day, int& month, int& year);

// The day number of a Julian date; 0 for year 0, a month outside 1-12, a day outside 1-31 and
// any date before 2 January 4713 BC.
std::int32_t JulianToDayNumber(int day, int month, int year);
// The Julian date of a day number; all 0 for a day number of 0 or less.
void DayNumberToJulian(std::int32_t dayNumber, int& day, int& month, int& year);

// The day number of a Hebrew date; 0 for a year below 1, a month outside 1-13 or a day outside
// 1-30.
std::int32_t HebrewToDayNumber(int day, int month, int year);
// The Hebrew date of a day number; all 0 for a day number of 347997 (the eve of 1 Tishri of
// year 1) or less.
void DayNumberToHebrew(std::int32_t dayNumber, int& day, int& month, int& year);
// The same, confirmed by converting back: when the way back misses the day number, the
// conversion is tried again one day nearer, at most ten conversions in all; the last result
// stands.
void DayNumberToHebrewChecked(std::int32_t dayNumber, int& day, int& month, int& year);
// True when the Hebrew year has 13 months (false for years below 1).
bool IsHebrewLeapYear(int year);

// The weekday of a day number: 1 Sunday to 7 Saturday.
int DayNumberWeekday(std::int32_t dayNumber);
