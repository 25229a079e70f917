/*
 * Supplies the current clock, the current locale and the conversion between calendar dates and day
 * numbers. Clock and locale are each reached through a pointer that starts at a built-in default
 * and can be replaced for good or for the length of a scope. A date-time is a count of days from
 * 1899-12-30 with the time of day as its fraction.
 */
#include "model/Platform.h"

#include "model/TextRoutines.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace {

const SystemClock systemClock;
const FixedLocale defaultLocale;
// Borrowed, not owned: a clock or locale put in place must live until it is replaced.
const IClock* currentClock = &systemClock;
const ILocale* currentLocale = &defaultLocale;

// Days from 1970-01-01 to 1899-12-30.
constexpr int kUnixEpochOffset = 25569;

}  // namespace

// Cuts off the time of day: 45000.75 becomes 45000.
TDateTime IClock::Today() const { return std::floor(Now()); }

TDateTime SystemClock::Now() const {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // The milliseconds within the second, which std::tm does not carry: a count ending in 250 gives
  // 0.25.
  double fraction = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 1000.0;
  // std::tm counts years from 1900 and months from 0.
  TDateTime day = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  // The seconds since local midnight as a part of the day's 86400: 12:00 adds 0.5.
  return day + (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + fraction) / 86400.0;
}

const IClock& CurrentClock() { return *currentClock; }
void SetCurrentClock(const IClock* clock) { currentClock = clock ? clock : &systemClock; }

// Remembers the clock in force and the destructor puts it back, so nested scopes must end in
// reverse order.
ScopedClock::ScopedClock(const IClock& clock) : previous_(currentClock) { currentClock = &clock; }
ScopedClock::~ScopedClock() { currentClock = previous_; }

// Compares byte by byte as unsigned values, so bytes from 0x80 up sort after ASCII. If one text
// begins with the other, the shorter comes first.
int FixedLocale::CompareText(AnsiView a, AnsiView b, bool ignoreCase) const {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = AnsiByte(a[i]);
    unsigned char y = AnsiByte(b[i]);
    if (ignoreCase) {
      x = UpperCaseTable[x];
      y = UpperCaseTable[y];
    }
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Joins the keys without separators; `ends` tells them apart. "AB" and "C" with unchanged keys
// give the ends 2 and 3, so key i runs from the end before it (0 for the first) to its own.
bool ILocale::CompareTextKeys(const std::vector<AnsiView>& texts, bool ignoreCase, TTextKeys& keys) const {
  keys.bytes.clear();
  keys.ends.clear();
  keys.ends.reserve(texts.size());
  for (const AnsiView text : texts) {
    const std::optional<std::string> key = CompareTextKey(text, ignoreCase);
    // One text without a key fails the whole call and leaves `keys` partly filled, so the caller
    // must not use it then.
    if (!key) return false;
    keys.bytes += *key;
    keys.ends.push_back(keys.bytes.size());
  }
  return true;
}

// Applies the same table as CompareText, so comparing two keys as unsigned bytes gives the same
// order.
std::optional<std::string> FixedLocale::CompareTextKey(AnsiView text, bool ignoreCase) const {
  std::string key(text);
  if (ignoreCase)
    for (char& c : key) c = static_cast<char>(UpperCaseTable[AnsiByte(c)]);
  return key;
}

const ILocale& CurrentLocale() { return *currentLocale; }
void SetCurrentLocale(const ILocale* locale) { currentLocale = locale ? locale : &defaultLocale; }

ScopedLocale::ScopedLocale(const ILocale& locale) : previous_(currentLocale) { currentLocale = &locale; }
ScopedLocale::~ScopedLocale() { currentLocale = previous_; }

TDateTime EncodeDate(int year, int month, int day) {
  using namespace std::chrono;
  // The month must be 1 to 12. A day past the month's end runs on into the next: 30 February 2023
  // becomes 2 March.
  sys_days d = year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
  // 1970-01-01 gives 0 + 25569, and 1899-12-30 gives 0.
  return static_cast<double>(d.time_since_epoch().count() + kUnixEpochOffset);
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  using namespace std::chrono;
  // Undoes EncodeDate after dropping the time of day: 2.75 is day 2, which is 1900-01-01.
  auto days = static_cast<long long>(std::floor(value)) - kUnixEpochOffset;
  year_month_day ymd{sys_days{std::chrono::days{days}}};
  year = static_cast<int>(ymd.year());
  month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  day = static_cast<int>(static_cast<unsigned>(ymd.day()));
}
