#pragma once
// Seams to the system that the lower layers call: the clock and the user's locale.
// Each has a real implementation and a fixed one for tests; the current one is global and
// switched with a scoped guard.
#include "model/AnsiString.h"

#include <optional>
#include <string>
#include <vector>

// A point in time as the program counts it: days since 30 December 1899, the fraction being
// the time of day (0.5 is noon).
using TDateTime = double;

class IClock {
 public:
  virtual ~IClock() = default;
  // Local date and time.
  virtual TDateTime Now() const = 0;
  TDateTime Today() const;
};

// Reads the system's local time.
class SystemClock final : public IClock {
 public:
  TDateTime Now() const override;
};

// A clock that stands still at a given moment.
class FixedClock final : public IClock {
 public:
  explicit FixedClock(TDateTime now) : now_(now) {}
  TDateTime Now() const override { return now_; }
  void Set(TDateTime now) { now_ = now; }

 private:
  TDateTime now_;
};

const IClock& CurrentClock();

class ScopedClock {
 public:
  explicit ScopedClock(const IClock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  const IClock* previous_;
};

// The user's regional settings, as far as the program shows or takes numbers and dates.
class ILocale {
 public:
  virtual ~ILocale() = default;
  // Short date pattern in the letters d, M and y ("dd.MM.yyyy", "M/d/yyyy").
  virtual AnsiString ShortDatePattern() const = 0;
  // Two-digit years are read as the century that puts them at most at this year.
  virtual int TwoDigitYearMax() const = 0;
  virtual char DecimalSeparator() const = 0;
  virtual char ThousandsSeparator() const = 0;
  virtual AnsiString CurrencySymbol() const = 0;
  // ISO 639 language code in lower case ("de", "en").
  virtual AnsiString LanguageCode() const = 0;
  // Compares two texts as the user's language sorts them: negative, 0 or positive.
  virtual int CompareText(AnsiView a, AnsiView b, bool ignoreCase) const = 0;
  // A key of the text whose bytes, compared as unsigned bytes, order texts as the user's
  // language sorts them (case counting). Kept whole, however long. A locale that knows no
  // collation answers the text's own bytes.
  virtual std::string SortKey(AnsiView text) const { return std::string(text); }
  // A key of the text whose bytes, compared as unsigned bytes, order texts exactly as
  // CompareText with the same case rule does (texts it finds equal have equal keys); nothing
  // for a locale that cannot make one, whose sorts then compare the texts themselves.
  virtual std::optional<std::string> CompareTextKey(AnsiView text, bool ignoreCase) const {
    (void)text;
    (void)ignoreCase;
    return std::nullopt;
  }
  // The keys of CompareTextKey for many texts at once, one after the other in `keys` (key i
  // ends at ends[i]); a locale may make them on several threads. False when it makes none.
  struct TTextKeys {
    std::string bytes;
    std::vector<std::size_t> ends;
  };
  virtual bool CompareTextKeys(const std::vector<AnsiView>& texts, bool ignoreCase, TTextKeys& keys) const;
};

// Fixed settings, for tests and as the default before the program sets the system's.
class FixedLocale final : public ILocale {
 public:
  AnsiString shortDatePattern = "dd.MM.yyyy";
  int twoDigitYearMax = 2029;
  char decimalSeparator = '.';
  char thousandsSeparator = ',';
  AnsiString currencySymbol = "$";
  AnsiString languageCode = "en";

  AnsiString ShortDatePattern() const override { return shortDatePattern; }
  int TwoDigitYearMax() const override { return twoDigitYearMax; }
  char DecimalSeparator() const override { return decimalSeparator; }
  char ThousandsSeparator() const override { return thousandsSeparator; }
  AnsiString CurrencySymbol() const override { return currencySymbol; }
  AnsiString LanguageCode() const override { return languageCode; }
  // Byte order, case folded through the program's tables when asked.
  int CompareText(AnsiView a, AnsiView b, bool ignoreCase) const override;
  // The text's own bytes: byte order.
  std::string SortKey(AnsiView text) const override { return std::string(text); }
  // The bytes, case folded through the program's tables when asked.
  std::optional<std::string> CompareTextKey(AnsiView text, bool ignoreCase) const override;
};

const ILocale& CurrentLocale();

class ScopedLocale {
 public:
  explicit ScopedLocale(const ILocale& locale);
  ~ScopedLocale();
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

 private:
  const ILocale* previous_;
};

// Installs the program-wide clock and locale (the program does this once at start).
void SetCurrentClock(const IClock* clock);
void SetCurrentLocale(const ILocale* locale);

// Converts between the program's day count and a calendar date (proleptic Gregorian).
TDateTime EncodeDate(int year, int month, int day);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
