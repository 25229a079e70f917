#include "model/DateConversion.h"

#include <array>
#include <cstdint>
#include <limits>

// Every quantity is computed in 64 bits so that no product overflows for any year the
// interface accepts; the results are those of the 32-bit arithmetic wherever that one does not
// overflow. A day number that does not fit 32 bits is answered as 0 (no valid date).

namespace {

using Int = std::int64_t;

constexpr Int GregorianOffset = 32045;
constexpr Int JulianOffset = 32083;
constexpr Int DaysPer400Years = 146097;
constexpr Int DaysPer4Years = 1461;
constexpr Int DaysPer5Months = 153;

std::int32_t ToDayNumber(Int value) {
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) return 0;
  return static_cast<std::int32_t>(value);
}

// The year counted from 4801 BC and the month counted from March, so that the leap day is the
// last day of the counted year.
void ShiftToMarchYear(int month, int year, Int& shiftedYear, Int& shiftedMonth) {
  shiftedYear = year < 0 ? Int{year} + 4801 : Int{year} + 4800;
  if (month > 2) {
    shiftedMonth = month - 3;
  } else {
    shiftedMonth = month + 9;
    --shiftedYear;
  }
}

// Month, day and year from the day of a March year (steps shared by both calendars).
void MarchYearToDate(Int marchYear, Int dayOfYear, int& day, int& month, int& year) {
  Int t = dayOfYear * 5 - 3;
  Int m = t / DaysPer5Months;
  day = static_cast<int>((t % DaysPer5Months) / 5 + 1);
  if (m < 10) {
    m += 3;
  } else {
    marchYear += 1;
    m -= 9;
  }
  Int y = marchYear - 4800;
  if (y <= 0) --y;
  month = static_cast<int>(m);
  year = static_cast<int>(y);
}

void Clear(int& day, int& month, int& year) { day = month = year = 0; }

// --- Hebrew calendar --------------------------------------------------------------------

// Day numbers of the Hebrew calendar count from this day: Hebrew day d is day number d + it.
constexpr Int HebrewOffset = 347997;
constexpr Int PartsPerDay = 25920;                            // 1080 parts per hour
constexpr Int PartsPerMonth = 29 * PartsPerDay + 13753;       // one lunar month: 765433
constexpr Int PartsPerCycle = PartsPerMonth * (12 * 19 + 7);  // 235 months: 179876755
constexpr Int MoladOfCreation = 31524;
// Times of the day, counted from 6 pm: noon, 3:11:20 am and 9:32:43 am.
constexpr Int Noon = 18 * 1080;
constexpr Int ThreeElevenTwenty = 9 * 1080 + 204;
constexpr Int NineThirtyTwoFortyThree = 15 * 1080 + 589;

constexpr std::array<int, 19> MonthsPerYear = {12, 12, 13, 12, 12, 13, 12, 13, 12, 12,
                                               13, 12, 12, 13, 12, 12, 13, 12, 13};
constexpr std::array<int, 19> MonthsBeforeYear = {0,   12,  24,  37,  49,  61,  74,  86,  99, 111,
                                                  123, 136, 148, 160, 173, 185, 197, 210, 222};

enum Weekday { Sunday = 0, Monday = 1, Tuesday = 2, Wednesday = 3, Friday = 5 };

// A moment of the Hebrew calendar: whole days and parts of the day.
struct TMolad {
  Int day = 0;
  Int parts = 0;

  void AddParts(Int count) {
    parts += count;
    day += parts / PartsPerDay;
    parts %= PartsPerDay;
  }
};

// The molad of the first month of a 19-year cycle.
TMolad HebrewMoladOfCycle(Int cycle) {
  const Int total = MoladOfCreation + cycle * PartsPerCycle;
  return {total / PartsPerDay, total % PartsPerDay};
}

// Tishri 1 of the year at that place of its cycle whose molad of Tishri is given, after the
// postponement rules.
Int HebrewTishri1(int placeInCycle, const TMolad& molad) {
  Int tishri1 = molad.day;
  Int weekday = tishri1 % 7;
  const bool leapYear = placeInCycle == 2 || placeInCycle == 5 || placeInCycle == 7 || placeInCycle == 10 ||
                        placeInCycle == 13 || placeInCycle == 16 || placeInCycle == 18;
  const bool followsLeapYear = placeInCycle == 0 || placeInCycle == 3 || placeInCycle == 6 || placeInCycle == 8 ||
                               placeInCycle == 11 || placeInCycle == 14 || placeInCycle == 17;
  if (molad.parts >= Noon || (!leapYear && weekday == Tuesday && molad.parts >= ThreeElevenTwenty) ||
      (followsLeapYear && weekday == Monday && molad.parts >= NineThirtyTwoFortyThree)) {
    ++tishri1;
    ++weekday;
    if (weekday == 7) weekday = 0;
  }
  // Tishri 1 never falls on a Sunday, Wednesday or Friday; this may add a second day.
  if (weekday == Wednesday || weekday == Friday || weekday == Sunday) ++tishri1;
  return tishri1;
}

struct TYearStart {
  Int cycle = 0;
  int place = 0;  // the year's place in its cycle, 0-18
  TMolad molad;   // the molad of Tishri of the year
  Int tishri1 = 0;
};

TYearStart HebrewStartOfYear(Int year) {
  TYearStart start;
  start.cycle = (year - 1) / 19;
  start.place = static_cast<int>((year - 1) % 19);
  start.molad = HebrewMoladOfCycle(start.cycle);
  start.molad.AddParts(PartsPerMonth * MonthsBeforeYear[static_cast<std::size_t>(start.place)]);
  start.tishri1 = HebrewTishri1(start.place, start.molad);
  return start;
}

// The cycle, place and molad of the Tishri closest before the Hebrew day (Tishri 1 of the
// result may still come after the day).
TYearStart HebrewFindTishriMolad(Int hebrewDay) {
  TYearStart found;
  // 6940 days per cycle is slightly too many, so the estimate is never too high; the loop
  // corrects it upwards.
  found.cycle = (hebrewDay + 310) / 6940;
  found.molad = HebrewMoladOfCycle(found.cycle);
  while (found.molad.day < hebrewDay - 6940 + 310) {
    ++found.cycle;
    found.molad.AddParts(PartsPerCycle);
  }
  int place = 0;
  for (; place < 18; ++place) {
    if (found.molad.day > hebrewDay - 74) break;
    found.molad.AddParts(PartsPerMonth * MonthsPerYear[static_cast<std::size_t>(place)]);
  }
  found.place = place;
  return found;
}

// Tishri 1 of the year after the one that starts at `start`.
Int NextTishri1(const TYearStart& start) {
  TMolad next = start.molad;
  next.AddParts(PartsPerMonth * MonthsPerYear[static_cast<std::size_t>(start.place)]);
  return HebrewTishri1((start.place + 1) % 19, next);
}

bool HasThirteenMonths(Int year) { return MonthsPerYear[static_cast<std::size_t>((year - 1) % 19)] == 13; }

}  // namespace

std::int32_t GregorianToDayNumber(int day, int month, int year) {
  if (year == 0 || year < -4714 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
  if (year == -4714 && (month < 11 || (month == 11 && day < 25))) return 0;
  Int y = 0, m = 0;
  ShiftToMarchYear(month, year, y, m);
  return ToDayNumber((y / 100) * DaysPer400Years / 4 + (y % 100) * DaysPer4Years / 4 + (m * DaysPer5Months + 2) / 5 +
                     day - GregorianOffset);
}

void DayNumberToGregorian(std::int32_t dayNumber, int& day, int& month, int& year) {
  if (dayNumber <= 0) return Clear(day, month, year);
  Int t = (Int{dayNumber} + GregorianOffset) * 4 - 1;
  const Int century = t / DaysPer400Years;
  t = ((t % DaysPer400Years) / 4) * 4 + 3;
  const Int marchYear = century * 100 + t / DaysPer4Years;
  const Int dayOfYear = (t % DaysPer4Years) / 4 + 1;
  MarchYearToDate(marchYear, dayOfYear, day, month, year);
}

std::int32_t JulianToDayNumber(int day, int month, int year) {
  if (year == 0 || year < -4713 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
  if (year == -4713 && month == 1 && day == 1) return 0;
  Int y = 0, m = 0;
  ShiftToMarchYear(month, year, y, m);
  return ToDayNumber(y * DaysPer4Years / 4 + (m * DaysPer5Months + 2) / 5 + day - JulianOffset);
}

void DayNumberToJulian(std::int32_t dayNumber, int& day, int& month, int& year) {
  if (dayNumber <= 0) return Clear(day, month, year);
  const Int t = Int{dayNumber} * 4 + (JulianOffset * 4 - 1);
  const Int marchYear = t / DaysPer4Years;
  const Int dayOfYear = (t % DaysPer4Years) / 4 + 1;
  MarchYearToDate(marchYear, dayOfYear, day, month, year);
}

std::int32_t HebrewToDayNumber(int day, int month, int year) {
  if (year < 1 || day < 1 || day > 30) return 0;
  Int result = 0;
  if (month == 1 || month == 2) {
    const Int tishri1 = HebrewStartOfYear(year).tishri1;
    result = month == 1 ? tishri1 + day - 1 : tishri1 + day + 29;
  } else if (month == 3) {
    const TYearStart start = HebrewStartOfYear(year);
    const Int yearLength = NextTishri1(start) - start.tishri1;
    result = start.tishri1 + day + ((yearLength == 355 || yearLength == 385) ? 59 : 58);
  } else if (month >= 4 && month <= 13) {
    const Int nextTishri1 = NextTishri1(HebrewStartOfYear(year));
    if (month <= 6) {
      const Int adarLength = HasThirteenMonths(year) ? 59 : 29;  // Adar I and II together
      static constexpr Int Back[] = {237, 208, 178};
      result = nextTishri1 + day - adarLength - Back[month - 4];
    } else {
      static constexpr Int Back[] = {207, 178, 148, 119, 89, 60, 30};
      result = nextTishri1 + day - Back[month - 7];
    }
  } else {
    return 0;
  }
  return ToDayNumber(result + HebrewOffset);
}

void DayNumberToHebrew(std::int32_t dayNumber, int& day, int& month, int& year) {
  if (dayNumber <= HebrewOffset) return Clear(day, month, year);
  const Int hebrewDay = Int{dayNumber} - HebrewOffset;
  TYearStart start = HebrewFindTishriMolad(hebrewDay);
  Int tishri1 = HebrewTishri1(start.place, start.molad);
  Int nextTishri1 = 0;
  Int y = 0;

  if (hebrewDay >= tishri1) {
    // The year starts at that Tishri 1.
    y = start.cycle * 19 + start.place + 1;
    if (hebrewDay < tishri1 + 30) {
      month = 1;
      day = static_cast<int>(hebrewDay - tishri1 + 1);
      year = static_cast<int>(y);
      return;
    }
    if (hebrewDay < tishri1 + 59) {
      month = 2;
      day = static_cast<int>(hebrewDay - tishri1 - 29);
      year = static_cast<int>(y);
      return;
    }
    // Heshvan or Kislev: the year's length decides.
    nextTishri1 = NextTishri1(start);
  } else {
    // That Tishri 1 begins the next year; the day is in the months before it.
    y = start.cycle * 19 + start.place;
    year = static_cast<int>(y);
    if (hebrewDay >= tishri1 - 177) {
      struct Step {
        Int after;  // the month starts the day after tishri1 - after
        int month;
      };
      static constexpr Step Steps[] = {{30, 13}, {60, 12}, {89, 11}, {119, 10}, {148, 9}};
      for (const Step& step : Steps) {
        if (hebrewDay > tishri1 - step.after) {
          month = step.month;
          day = static_cast<int>(hebrewDay - tishri1 + step.after);
          return;
        }
      }
      month = 8;
      day = static_cast<int>(hebrewDay - tishri1 + 178);
      return;
    }
    Int d = hebrewDay - tishri1 + 207;
    int m = HasThirteenMonths(y) ? 7 : 6;
    // Back through Adar II (in leap years), Adar I and Shevat, each 30 days long in these
    // counts, then Tevet of 29.
    while (d <= 0 && m > 5) {
      --m;
      d += 30;
    }
    if (d <= 0) {
      --m;
      d += 29;
    }
    if (d > 0) {
      month = m;
      day = static_cast<int>(d);
      return;
    }
    nextTishri1 = tishri1;
    start = HebrewFindTishriMolad(start.molad.day - 365);
    tishri1 = HebrewTishri1(start.place, start.molad);
  }

  const Int yearLength = nextTishri1 - tishri1;
  const Int heshvanLength = (yearLength == 355 || yearLength == 385) ? 30 : 29;
  const Int x = hebrewDay - tishri1 - 29;
  year = static_cast<int>(y);
  if (x <= heshvanLength) {
    month = 2;
    day = static_cast<int>(x);
  } else {
    month = 3;
    day = static_cast<int>(x - heshvanLength);
  }
}

void DayNumberToHebrewChecked(std::int32_t dayNumber, int& day, int& month, int& year) {
  std::int32_t tried = dayNumber;
  for (int conversion = 0; conversion < 10; ++conversion) {
    DayNumberToHebrew(tried, day, month, year);
    const std::int32_t back = HebrewToDayNumber(day, month, year);
    if (back == dayNumber) return;
    if (back < dayNumber) {
      if (tried == std::numeric_limits<std::int32_t>::max()) return;
      ++tried;
    } else {
      if (tried == std::numeric_limits<std::int32_t>::min()) return;
      --tried;
    }
  }
}

bool IsHebrewLeapYear(int year) { return year >= 1 && HasThirteenMonths(year); }

int DayNumberWeekday(std::int32_t dayNumber) {
  // A floored remainder keeps the answer in 1-7 for day numbers below -1 as well.
  Int remainder = (Int{dayNumber} + 1) % 7;
  if (remainder < 0) remainder += 7;
  return static_cast<int>(remainder) + 1;
}
