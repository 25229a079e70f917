// Converts every day from day number 1 (25 November 4714 BC) to 31 December 3000 into a
// Gregorian and a Julian date and back, and every day from the first of the Hebrew calendar
// to the same end into a Hebrew date and back; prints the times beside their targets (every
// round trip gives its day again, and takes at most a microsecond: a million dates a second).
#include "BenchTargets.h"

#include "model/DateConversion.h"

#include <chrono>
#include <cstdio>

namespace {

template <class ToDate, class FromDate>
void RoundTrips(TBenchTargets& targets, const char* calendar, std::int32_t first, std::int32_t last, ToDate toDate, FromDate fromDate) {
  const auto start = std::chrono::steady_clock::now();
  long failures = 0;
  for (std::int32_t dayNumber = first; dayNumber <= last; ++dayNumber) {
    int day = 0, month = 0, year = 0;
    toDate(dayNumber, day, month, year);
    if (fromDate(day, month, year) != dayNumber) ++failures;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-9s %8d days in %6.3f s (%5.1f ns a round trip), %ld failed\n", calendar, last - first + 1, seconds,
              seconds * 1e9 / (last - first + 1), failures);
  targets.AtMost(std::string(calendar) + ", one round trip", seconds * 1e9 / (last - first + 1), 1000, "ns");
  targets.Holds(std::string(calendar) + ", every round trip gives its day again", failures == 0);
}

}  // namespace

int main() {
  TBenchTargets targets;
  const std::int32_t last = GregorianToDayNumber(31, 12, 3000);
  RoundTrips(targets, "Gregorian", 1, last, DayNumberToGregorian, GregorianToDayNumber);
  RoundTrips(targets, "Julian", 1, last, DayNumberToJulian, JulianToDayNumber);
  RoundTrips(targets, "Hebrew", 347998, last, DayNumberToHebrew, HebrewToDayNumber);
  return targets.Finish();
}
