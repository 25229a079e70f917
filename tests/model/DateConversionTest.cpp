// Day numbers of the Gregorian, Julian and Hebrew calendars. The known dates were taken from
// calendars and worked out with an independent implementation of the Hebrew calendar (the
// elapsed-days method with the year-length corrections), not with the code under test.
#include "model/DateConversion.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct Ymd {
  int day, month, year;
  bool operator==(const Ymd&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Ymd& date) {
  return out << date.day << "." << date.month << "." << date.year;
}

Ymd Gregorian(std::int32_t dayNumber) {
  Ymd date{};
  DayNumberToGregorian(dayNumber, date.day, date.month, date.year);
  return date;
}
Ymd Julian(std::int32_t dayNumber) {
  Ymd date{};
  DayNumberToJulian(dayNumber, date.day, date.month, date.year);
  return date;
}
Ymd Hebrew(std::int32_t dayNumber) {
  Ymd date{};
  DayNumberToHebrew(dayNumber, date.day, date.month, date.year);
  return date;
}
Ymd HebrewChecked(std::int32_t dayNumber) {
  Ymd date{};
  DayNumberToHebrewChecked(dayNumber, date.day, date.month, date.year);
  return date;
}
std::int32_t FromGregorian(const Ymd& d) { return GregorianToDayNumber(d.day, d.month, d.year); }
std::int32_t FromJulian(const Ymd& d) { return JulianToDayNumber(d.day, d.month, d.year); }
std::int32_t FromHebrew(const Ymd& d) { return HebrewToDayNumber(d.day, d.month, d.year); }

// A plain calendar walker, independent of the day-number arithmetic: the next day of a date
// whose years have no year 0 (1 BC is followed by AD 1).
bool IsLeap(int year, bool gregorian) {
  const int astronomical = year < 0 ? year + 1 : year;
  if (!gregorian) return astronomical % 4 == 0;
  return (astronomical % 4 == 0 && astronomical % 100 != 0) || astronomical % 400 == 0;
}
Ymd NextDay(Ymd date, bool gregorian) {
  static constexpr int Lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int length = Lengths[date.month - 1] + (date.month == 2 && IsLeap(date.year, gregorian) ? 1 : 0);
  if (++date.day <= length) return date;
  date.day = 1;
  if (++date.month <= 12) return date;
  date.month = 1;
  date.year = date.year == -1 ? 1 : date.year + 1;
  return date;
}

TEST(DateConversionTest, EdgeCasesOfTheDayNumbers) {
  EXPECT_EQ(FromGregorian({25, 11, -4714}), 1);
  EXPECT_EQ(FromGregorian({24, 11, -4714}), 0);
  EXPECT_EQ(FromGregorian({1, 1, 2000}), 2451545);
  EXPECT_EQ(DayNumberWeekday(2451545), 7);  // a Saturday
  EXPECT_EQ(FromJulian({2, 1, -4713}), 1);
  EXPECT_EQ(Gregorian(1), (Ymd{25, 11, -4714}));
  EXPECT_EQ(Julian(1), (Ymd{2, 1, -4713}));
  for (std::int32_t none : {0, -1, -2451545}) {
    EXPECT_EQ(Gregorian(none), (Ymd{0, 0, 0})) << none;
    EXPECT_EQ(Julian(none), (Ymd{0, 0, 0})) << none;
  }
  // There is no year 0: the day before 1 January AD 1 is 31 December 1 BC.
  const std::int32_t newYearOfAd1 = FromGregorian({1, 1, 1});
  EXPECT_EQ(Gregorian(newYearOfAd1 - 1), (Ymd{31, 12, -1}));
  EXPECT_EQ(FromGregorian({31, 12, -1}), newYearOfAd1 - 1);
  EXPECT_EQ(Julian(FromJulian({1, 1, 1}) - 1), (Ymd{31, 12, -1}));
  // The changeover: the last Julian day and the first Gregorian one are consecutive.
  EXPECT_EQ(FromGregorian({15, 10, 1582}), FromJulian({4, 10, 1582}) + 1);
}

TEST(DateConversionTest, KnownDatesAgreeAcrossTheCalendars) {
  struct Case {
    Ymd gregorian;
    Ymd hebrew;  // {0, 0, 0} when only the Julian date is checked
    Ymd julian;
  } cases[] = {
      // New years (1 Tishri) of common, leap, deficient and complete years.
      {{9, 9, 1839}, {1, 1, 5600}, {28, 8, 1839}},
      {{16, 9, 2023}, {1, 1, 5784}, {3, 9, 2023}},
      {{3, 10, 2024}, {1, 1, 5785}, {20, 9, 2024}},
      {{23, 9, 2025}, {1, 1, 5786}, {10, 9, 2025}},
      {{12, 9, 2026}, {1, 1, 5787}, {30, 8, 2026}},
      {{2, 10, 2027}, {1, 1, 5788}, {19, 9, 2027}},
      {{11, 9, 2026}, {29, 13, 5786}, {29, 8, 2026}},  // the last day of Elul before it
      // Heshvan and Kislev of a deficient year (5784, 383 days: both 29 days long).
      {{13, 11, 2023}, {29, 2, 5784}, {31, 10, 2023}},
      {{14, 11, 2023}, {1, 3, 5784}, {1, 11, 2023}},
      {{8, 12, 2023}, {25, 3, 5784}, {25, 11, 2023}},
      {{12, 12, 2023}, {29, 3, 5784}, {29, 11, 2023}},
      {{13, 12, 2023}, {1, 4, 5784}, {30, 11, 2023}},
      // ... and of a complete year (5785, 355 days: both 30 days long).
      {{1, 12, 2024}, {30, 2, 5785}, {18, 11, 2024}},
      {{2, 12, 2024}, {1, 3, 5785}, {19, 11, 2024}},
      {{26, 12, 2024}, {25, 3, 5785}, {13, 12, 2024}},
      {{31, 12, 2024}, {30, 3, 5785}, {18, 12, 2024}},
      // Adar I and Adar II of a leap year, Adar of a common year, Nisan and Iyyar.
      {{23, 2, 2024}, {14, 6, 5784}, {10, 2, 2024}},
      {{10, 3, 2024}, {30, 6, 5784}, {26, 2, 2024}},
      {{11, 3, 2024}, {1, 7, 5784}, {27, 2, 2024}},
      {{24, 3, 2024}, {14, 7, 5784}, {11, 3, 2024}},
      {{14, 3, 2025}, {14, 6, 5785}, {1, 3, 2025}},
      {{13, 4, 2025}, {15, 8, 5785}, {31, 3, 2025}},
      {{14, 5, 1948}, {5, 9, 5708}, {1, 5, 1948}},
      // Julian and Gregorian only.
      {{1, 1, 1900}, {0, 0, 0}, {20, 12, 1899}},
      {{13, 3, 1900}, {0, 0, 0}, {29, 2, 1900}},  // a Julian leap day of a Gregorian common year
      {{15, 10, 1582}, {0, 0, 0}, {5, 10, 1582}},
      {{1, 3, 200}, {0, 0, 0}, {1, 3, 200}},  // the two calendars agree in the third century
      {{1, 1, 1}, {0, 0, 0}, {3, 1, 1}},
  };
  for (const Case& c : cases) {
    const std::int32_t dayNumber = FromGregorian(c.gregorian);
    ASSERT_GT(dayNumber, 0) << c.gregorian;
    EXPECT_EQ(Gregorian(dayNumber), c.gregorian);
    EXPECT_EQ(FromJulian(c.julian), dayNumber) << c.julian;
    EXPECT_EQ(Julian(dayNumber), c.julian) << c.gregorian;
    if (c.hebrew.year == 0) continue;
    EXPECT_EQ(FromHebrew(c.hebrew), dayNumber) << c.hebrew;
    EXPECT_EQ(Hebrew(dayNumber), c.hebrew) << c.gregorian;
    EXPECT_EQ(HebrewChecked(dayNumber), c.hebrew) << c.gregorian;
  }
}

TEST(DateConversionTest, InvalidDatesGiveDayNumberZero) {
  struct Case {
    Ymd date;
    std::int32_t (*convert)(const Ymd&);
    const char* what;
  } cases[] = {
      {{1, 1, 0}, FromGregorian, "Gregorian year 0"},
      {{31, 12, -4715}, FromGregorian, "Gregorian year before 4714 BC"},
      {{31, 10, -4714}, FromGregorian, "Gregorian month before November 4714 BC"},
      {{1, 0, 2000}, FromGregorian, "Gregorian month 0"},
      {{1, 13, 2000}, FromGregorian, "Gregorian month 13"},
      {{0, 1, 2000}, FromGregorian, "Gregorian day 0"},
      {{32, 1, 2000}, FromGregorian, "Gregorian day 32"},
      {{1, 1, 0}, FromJulian, "Julian year 0"},
      {{1, 1, -4713}, FromJulian, "Julian 1 January 4713 BC"},
      {{31, 12, -4714}, FromJulian, "Julian year before 4713 BC"},
      {{1, 13, 2000}, FromJulian, "Julian month 13"},
      {{-5, 1, 2000}, FromJulian, "Julian negative day"},
      {{1, 1, 0}, FromHebrew, "Hebrew year 0"},
      {{1, 1, -3}, FromHebrew, "Hebrew negative year"},
      {{31, 1, 5785}, FromHebrew, "Hebrew day 31"},
      {{0, 1, 5785}, FromHebrew, "Hebrew day 0"},
      {{1, 0, 5785}, FromHebrew, "Hebrew month 0"},
      {{1, 14, 5785}, FromHebrew, "Hebrew month 14"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.convert(c.date), 0) << c.what;
  // Only the range 1 to 31 is checked, as the arithmetic always did: 31 February is the day
  // after 28 February plus three.
  EXPECT_EQ(FromGregorian({31, 2, 2001}), FromGregorian({3, 3, 2001}));
  // Years so large that the day number leaves 32 bits are no valid date either.
  EXPECT_EQ(FromGregorian({1, 1, 2000000000}), 0);
  EXPECT_EQ(FromJulian({1, 1, 2000000000}), 0);
  EXPECT_EQ(FromHebrew({1, 1, 2000000000}), 0);
  EXPECT_EQ(Hebrew(347997), (Ymd{0, 0, 0}));
  EXPECT_EQ(Hebrew(347998), (Ymd{1, 1, 1}));
}

TEST(DateConversionTest, GregorianAndJulianRoundTripsFollowTheCalendarDayByDay) {
  const std::int32_t last = FromGregorian({31, 12, 3000});
  Ymd gregorian{25, 11, -4714};
  Ymd julian{2, 1, -4713};
  for (std::int32_t dayNumber = 1; dayNumber <= last; ++dayNumber) {
    if (Gregorian(dayNumber) != gregorian || FromGregorian(gregorian) != dayNumber) {
      FAIL() << "Gregorian " << gregorian << " at day number " << dayNumber << " reads back as " << Gregorian(dayNumber)
             << " / " << FromGregorian(gregorian);
    }
    if (Julian(dayNumber) != julian || FromJulian(julian) != dayNumber) {
      FAIL() << "Julian " << julian << " at day number " << dayNumber << " reads back as " << Julian(dayNumber) << " / "
             << FromJulian(julian);
    }
    gregorian = NextDay(gregorian, true);
    julian = NextDay(julian, false);
  }
  EXPECT_EQ(gregorian, (Ymd{1, 1, 3001}));
}

TEST(DateConversionTest, HebrewDaysFollowOneAnotherAndConvertBack) {
  // Every day from 1 January 1900 to 31 December 2030: it converts back to itself, and the
  // next day is the next day of the same month or the first of the next month (Adar II only
  // in leap years), each year 353 to 355 or 383 to 385 days long.
  const std::int32_t first = FromGregorian({1, 1, 1900});
  const std::int32_t last = FromGregorian({31, 12, 2030});
  const std::set<int> yearLengths = {353, 354, 355, 383, 384, 385};
  Ymd previous = Hebrew(first - 1);
  std::int32_t yearStart = 0;
  for (std::int32_t dayNumber = first; dayNumber <= last; ++dayNumber) {
    const Ymd date = Hebrew(dayNumber);
    if (FromHebrew(date) != dayNumber) FAIL() << date << " at " << dayNumber << " reads back as " << FromHebrew(date);
    bool follows = date == Ymd{previous.day + 1, previous.month, previous.year};
    if (!follows && date.day == 1 && previous.day >= 29) {
      const int skipped = previous.month == 6 && !IsHebrewLeapYear(previous.year) ? 2 : 1;
      follows = previous.month == 13 ? date == Ymd{1, 1, previous.year + 1}
                                     : date == Ymd{1, previous.month + skipped, previous.year};
    }
    if (!follows) FAIL() << date << " follows " << previous;
    if (date.month == 1 && date.day == 1) {
      if (yearStart != 0 && !yearLengths.contains(dayNumber - yearStart)) {
        FAIL() << "year " << previous.year << " has " << dayNumber - yearStart << " days";
      }
      if (yearStart != 0 && (dayNumber - yearStart > 355) != IsHebrewLeapYear(previous.year)) {
        FAIL() << "leap year " << previous.year;
      }
      yearStart = dayNumber;
      // 1 Tishri never falls on a Sunday, Wednesday or Friday.
      const int weekday = DayNumberWeekday(dayNumber);
      if (weekday == 1 || weekday == 4 || weekday == 6) FAIL() << date << " on weekday " << weekday;
    }
    previous = date;
  }
}

TEST(DateConversionTest, HebrewRoundTripsOverTheWholeRange) {
  // From the first day of the Hebrew calendar to the year 3000, every ninth day (the steps
  // through all weekdays and all places in the month).
  const std::int32_t last = FromGregorian({31, 12, 3000});
  for (std::int32_t dayNumber = 347998; dayNumber <= last; dayNumber += 9) {
    const Ymd date = Hebrew(dayNumber);
    if (FromHebrew(date) != dayNumber) FAIL() << date << " at " << dayNumber;
    if (HebrewChecked(dayNumber) != date) FAIL() << "checked " << HebrewChecked(dayNumber) << " at " << dayNumber;
  }
}

TEST(DateConversionTest, LeapYearsAndWeekdays) {
  struct Case {
    int year;
    bool leap;
  } years[] = {{5784, true},  {5785, false}, {5786, false}, {5787, true}, {5790, true}, {5782, true},
               {5781, false}, {1, false},    {3, true},     {0, false},   {-19, false}};
  for (const Case& c : years) EXPECT_EQ(IsHebrewLeapYear(c.year), c.leap) << c.year;

  EXPECT_EQ(DayNumberWeekday(FromGregorian({12, 9, 2026})), 7);   // Saturday
  EXPECT_EQ(DayNumberWeekday(FromGregorian({14, 12, 2026})), 2);  // Monday
  EXPECT_EQ(DayNumberWeekday(FromJulian({4, 10, 1582}) + 1), 6);  // the changeover was a Friday
  // The days run Sunday to Saturday without a gap, also below day number 1.
  for (std::int32_t dayNumber = -30; dayNumber <= 30; ++dayNumber) {
    const int weekday = DayNumberWeekday(dayNumber);
    ASSERT_GE(weekday, 1) << dayNumber;
    ASSERT_LE(weekday, 7) << dayNumber;
    EXPECT_EQ(DayNumberWeekday(dayNumber + 1), weekday % 7 + 1) << dayNumber;
  }
}

}  // namespace
