/*
 * Looks up language texts by number and formats dates for display, with an empty string for blank
 * ones.
 */
#include "model/DateFormat.h"
#include "model/GEDCOMclasses_Date.h"
#include "model/GEDCOMclasses_Internal.h"
#include "model/Language.h"

namespace gedcom_classes {

AnsiString Text(int number) { return LangText(number); }

// A qualifier other than DateExact counts as something to show, even when every other field is
// empty.
bool DateShowsNothing(const TDate& date) {
  return date.qualifier == DateExact && date.IsEmpty() && date.day2 == 0 && date.month2 == 0 &&
         date.year2 == 0 && date.phrase.empty();
}

AnsiString DisplayDate(const TDate& date) { return DateShowsNothing(date) ? AnsiString() : FormatDisplayDate(date); }

}  // namespace gedcom_classes
