// Any bytes as a GEDCOM date, an age, a typed date or a name: the parsers never fail, every
// text they produce stays within a bound of the input, and the quick way of the common date
// forms agrees with the general reader.
#include "model/DateFormat.h"
#include "model/GEDCOMclasses_Date.h"
#include "model/StringSimplify.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  AnsiView text(reinterpret_cast<const char*>(data), size);

  TDate date = TDate::Temporary();
  const bool whole = ParseGedcomDate(date, text);
  // The quick way of the common forms reads every text as the general reader does.
  TDate general = TDate::Temporary();
  const bool generalWhole = ParseGedcomDateGeneral(general, text);
  if (whole != generalWhole || date.qualifier != general.qualifier || date.calendar != general.calendar ||
      date.day != general.day || date.month != general.month || date.year != general.year ||
      date.dualYear != general.dualYear || date.bc != general.bc || date.day2 != general.day2 ||
      date.month2 != general.month2 || date.year2 != general.year2 || date.dualYear2 != general.dualYear2 ||
      date.bc2 != general.bc2 || date.interpreted != general.interpreted || !(date.phrase == general.phrase))
    __builtin_trap();
  AnsiString written = FormatGedcomDate(date);
  if (written.size() > size + 80) __builtin_trap();
  TDate again = TDate::Temporary();
  ParseGedcomDate(again, written);
  (void)date.GetSortText();
  (void)date.GetSerialText();
  (void)CompareDates(date, again);
  (void)DateCanPrecede(date, again);
  (void)FormatDisplayDate(date);

  TDate typed = TDate::Temporary();
  (void)ParseDateInput(typed, text);
  (void)FormatDisplayDate(typed);

  TAge age;
  ParseAge(age, text);
  if (age.years < 0 || age.months < 0 || age.days < 0) __builtin_trap();
  (void)FormatGedcomAge(age);
  TDate moved = date;
  age.AddToDate(moved);
  age.SetFromDates(date, again);
  if (age.days < 0 || age.months < 0) __builtin_trap();

  (void)GedcomDateToDateTime(text);
  (void)GedcomTimeToDateTime(text);

  std::vector<AnsiString> words;
  SplitWords(text, words, static_cast<int>(size % 4));
  for (const AnsiString& word : words) {
    if (word.size() > size) __builtin_trap();
  }
  return 0;
}
