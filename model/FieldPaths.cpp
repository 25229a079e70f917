// Field paths of every record class.
#include "model/FieldPaths.h"

#include "model/DateFormat.h"
#include "model/GEDCOMclasses.h"
#include "model/GEDCOMclasses_Internal.h"
#include "model/Language.h"
#include "model/Numbers.h"
#include "model/Platform.h"
#include "model/TextRoutines.h"

#include <cmath>
#include <string>

using namespace gedcom_classes;

// The message is built while index is still a view, then the index is kept as an own string
// because the view points into path text that may be gone when the error is caught. Index "0" with
// OutOfRange reads "List index out of bounds (0)"; TooDeep leaves the index out of its message.
EFieldPathError::EFieldPathError(AnsiView index, Reason reason)
    : std::runtime_error(reason == NotANumber   ? "'" + AnsiString(index) + "' is not a valid integer value"
                         : reason == TooDeep ? "The field path has more than " + std::to_string(MaxFieldPathSteps) + " steps"
                                             : "List index out of bounds (" + AnsiString(index) + ")"),
      index_(index),
      reason_(reason) {}

namespace {
// The steps of the paths being followed on this thread.
thread_local int FieldPathDepth = 0;
}  // namespace

// Throws before it counts, because the destructor does not run for a constructor that threw.
// Counting first would leave the thread's depth one too high for good. With the limit at 200, the
// guard that finds the depth at 199 raises it to 200, and the next nested one throws.
TFieldPathStepGuard::TFieldPathStepGuard() {
  if (FieldPathDepth >= MaxFieldPathSteps) throw EFieldPathError("", EFieldPathError::TooDeep);
  ++FieldPathDepth;
}

// Runs on normal return and while an exception unwinds, so a path abandoned by a bad index deep
// inside leaves the depth where it was before the path began.
TFieldPathStepGuard::~TFieldPathStepGuard() { --FieldPathDepth; }

// MARRIAGES[2].WIFE.FIRSTNAMES gives tag MARRIAGES, index 2 and rest WIFE.FIRSTNAMES; the record
// reached then splits that rest again. No part is checked here: whether the index is a number is
// decided by the branch that uses it.
void SplitFieldPath(AnsiView path, AnsiView& tag, AnsiView& index, AnsiView& rest) {
  // A quoted literal may hold dots and brackets of its own, so it is kept whole as the tag and
  // neither mark is looked for in it.
  const bool literal = !path.empty() && path.front() == '"';
  // The dot is looked for before the brackets, so a dot inside brackets ends the step too: A[1.2]
  // gives tag A, an empty index and rest 2].
  std::size_t dot = path.find('.');
  if (dot == AnsiView::npos || literal) {
    tag = path;
    rest = AnsiView();
  } else {
    tag = path.substr(0, dot);
    rest = path.substr(dot + 1);
  }
  // This view points at a string constant and not into the path, so it stays valid for the whole
  // run. The default makes a plain BIRT mean the same as BIRT[1].
  index = "1";
  if (literal) return;
  std::size_t open = tag.find('[');
  if (open == AnsiView::npos) return;
  std::size_t close = tag.find(']', open + 1);
  index = close == AnsiView::npos ? AnsiView() : tag.substr(open + 1, close - open - 1);
  // Cuts at the bracket, so text between "]" and the dot is dropped: A[2]x gives tag A with index
  // 2. The index has to be taken first, while the tag still holds the brackets.
  tag = tag.substr(0, open);
}

TFieldPathStep SplitFieldPath(AnsiView path) {
  TFieldPathStep step;
  SplitFieldPath(path, step.tag, step.index, step.rest);
  return step;
}

// Copies the stretches between the runs in one pass. For a<b>c<d it appends a, jumps past the
// first ">", finds no closing mark for the second "<" and appends the remainder, giving ac<d. The
// result is never longer than the input, so the one reservation is enough.
AnsiString RemoveMarkup(AnsiView text) {
  AnsiString result;
  result.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t open = text.find('<', at);
    if (open == AnsiView::npos) break;
    std::size_t close = text.find('>', open + 1);
    if (close == AnsiView::npos) break;
    result.append(text.substr(at, open - at));
    at = close + 1;
  }
  result.append(text.substr(at));
  return result;
}

// Decides from the text of the path alone, without a record. HUSB.PICTURES[1] passes over HUSB,
// meets PICTURES and gives true; whether such a picture exists is not asked.
bool IsPictureFieldPath(AnsiView path) {
  // Each step shortens the path, so the walk ends.
  while (!path.empty()) {
    TFieldPathStep step = SplitFieldPath(path);
    // A literal takes up the rest of the path, so a PICTURES inside the quotes is plain text and
    // must not count as a step.
    if (!step.tag.empty() && step.tag.front() == '"') return false;
    // A line break step below PICTURES yields the line break mark and no file name, so it is not a
    // picture reference.
    if (step.tag == "PICTURES") return step.rest != FieldNewLine;
    if (step.rest.size() >= path.size()) return false;
    path = step.rest;
  }
  return false;
}

namespace {

bool IsLiteral(AnsiView tag) { return !tag.empty() && tag.front() == '"'; }

// The literal without its first and last character (a lone quote gives nothing).
AnsiString LiteralText(AnsiView tag) { return tag.size() < 2 ? AnsiString() : AnsiString(tag.substr(1, tag.size() - 2)); }

// The count methods ask this before they call Index, which takes whole numbers and nothing else.
// The text methods have no such case.
bool IsAll(AnsiView index) { return index == "ALL"; }

// The index of a step that takes one: a whole number from 1 up.
int Index(AnsiView index) {
  std::optional<std::int32_t> value = ParseInt32(index);
  if (!value) throw EFieldPathError(index, EFieldPathError::NotANumber);
  // Refusing 0 and less here means that the n - 1 the callers work out is never below 0.
  if (*value <= 0) throw EFieldPathError(index, EFieldPathError::OutOfRange);
  return *value;
}

// The index of an event-tag step: any whole number (1 or less is the first).
int EventIndex(AnsiView index) {
  std::optional<std::int32_t> value = ParseInt32(index);
  if (!value) throw EFieldPathError(index, EFieldPathError::NotANumber);
  // No lower limit, unlike Index: BIRT[0] hands 0 on to FindNthOfType, while EVENTS[0] raises
  // OutOfRange.
  return *value;
}

// Lines of a list field: every line followed by a line break.
AnsiString Lines(const std::vector<AnsiString>& lines) {
  AnsiString text;
  for (const AnsiString& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

AnsiString Decimal(long long value) { return std::to_string(value); }

// The n-th (from 1) item of a list of records, null past its end.
template <class List>
auto NthOrNull(const List& list, int n) -> decltype(list.GetItemOrNull(0)) {
  // Paths count from 1 and lists from 0, so n = 1 asks for item 0. The callers get n from Index,
  // which has already refused anything below 1. The return type follows the list's own item type,
  // so one helper serves every record list.
  return list.GetItemOrNull(n - 1);
}

// A missing note gives empty text and not an error, so a layout may ask for more notes than a
// record has. A malformed or non-positive index still raises EFieldPathError.
AnsiString NoteText(const TRecordWithNotes& record, AnsiView index, AnsiView rest) {
  const TNote* note = record.GetNote(Index(index) - 1);
  return note ? note->GetFieldText(rest) : AnsiString();
}

AnsiString PictureText(const TRecordWithMMandNotes& record, AnsiView index, AnsiView rest) {
  const TMultimedia* picture = record.GetPicture(Index(index) - 1);
  return picture ? picture->GetFieldText(rest) : AnsiString();
}

// SOURCES[n].R: INDEX gives n itself.
AnsiString CitationText(const TRecordWithMMandNotesAndSources& record, AnsiView index, AnsiView rest) {
  int n = Index(index);
  const TSourceCit* citation = record.GetCitation(n - 1);
  // The citation must exist before INDEX is answered; otherwise a layout would print a source
  // number with no source behind it.
  if (!citation) return AnsiString();
  return rest == "INDEX" ? Decimal(n) : citation->GetFieldText(rest);
}

// SOURCES[ALL] gives the number of citations. Plain SOURCES has the default index 1 and so asks
// the first citation for the count of the rest, which is 1 for a field such as PAGE and 0 when
// there is no citation.
std::int32_t CitationPathCount(const TRecordWithMMandNotesAndSources& record, AnsiView index, AnsiView rest) {
  if (IsAll(index)) return record.CitationCount();
  const TSourceCit* citation = record.GetCitation(Index(index) - 1);
  return citation ? citation->GetFieldCount(rest) : 0;
}

// Accepts a null age, since an event need not carry one, and then leaves the text empty.
AnsiString AgeText(const TAge* age, AnsiView part) {
  AnsiString text;
  if (age) age->GetFieldText(part, text);
  return text;
}

// A christening stands in when no birth is recorded, so the calculated ages then run from the
// christening date. Null when the person has neither.
const TEvent* BirthOrChristening(const TEvents& events) {
  const TEvent* event = events.FindByType(EventBirth);
  return event ? event : events.FindByType(EventChristening);
}

// A date in the system's short date pattern (letters d, M and y).
AnsiString FormatShortDate(TDateTime value) {
  int year, month, day;
  DecodeDate(value, year, month, day);
  // The pattern is read as runs of equal letters. For 5 March 2024, d.M.yy gives 5.3.24 and
  // dd/MM/yyyy gives 05/03/2024.
  const AnsiString pattern = CurrentLocale().ShortDatePattern();
  AnsiString text;
  std::size_t at = 0;
  while (at < pattern.size()) {
    char letter = pattern[at];
    std::size_t run = 1;
    while (at + run < pattern.size() && pattern[at + run] == letter) ++run;
    // Adds zeros on the left but never cuts digits off, which is why the two-digit year is reduced
    // before it gets here.
    auto padded = [](int number, std::size_t width) {
      AnsiString digits = std::to_string(number);
      while (digits.size() < width) digits.insert(digits.begin(), '0');
      return digits;
    };
    if (letter == 'd') {
      text += padded(day, run >= 2 ? 2 : 1);
    } else if (letter == 'M') {
      // One or two letters give the month as a number of that width, three the short name, four or
      // more the long name.
      text += run >= 4 ? LongMonthName(month) : run == 3 ? ShortMonthName(month) : padded(month, run);
    } else if (letter == 'y') {
      // One or two letters give the last two digits, so 2024 becomes 24; three or more give at
      // least four digits. Adding 100 before the second remainder keeps the result within 0 to 99
      // even for a negative year.
      text += run <= 2 ? padded(((year % 100) + 100) % 100, 2) : padded(year, 4);
    } else {
      // Any other character is copied as often as it occurs, which keeps the pattern's separators
      // and spaces.
      text.append(run, letter);
    }
    at += run;
  }
  return text;
}

// A number in the system's general format: up to 15 significant digits, its decimal mark.
AnsiString FormatUserNumber(double value) {
  // The number is first written with "." and the mark is swapped afterwards, so the choice of
  // digits does not depend on the user's settings.
  AnsiString text = FormatGeneralNumber(value);
  char separator = CurrentLocale().DecimalSeparator();
  for (char& c : text)
    if (c == '.') c = separator;
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Individuals

AnsiString TIndividual::GetFieldText(AnsiView path) {
  // Individuals and families lead back to each other, so a path can go round between them for as
  // long as it has steps. The guard needs a name to live until the method returns and thereby
  // cover the nested calls.
  const TFieldPathStepGuard step;
  const auto [tag, index, rest] = SplitFieldPath(path);
  if (IsLiteral(tag)) return LiteralText(tag);
  if (tag == FieldNewLine) return AnsiString(FieldNewLine);
  if (tag == "LASTNAME") return lastName_;
  if (tag == "FIRSTNAMES") return firstNames_;
  if (tag == "FIRSTNAMESSHORT") return GetShortFirstNames();
  if (tag == "MORENAMES") {
    // Additional names are not asked for a field path of their own, so the rest is compared here
    // as a whole, including a quoted literal.
    const TName* name = NthOrNull(names_, Index(index));
    if (!name) return AnsiString();
    if (rest == "FIRSTNAME") return name->firstNames;
    if (rest == "LASTNAME") return name->lastName;
    if (rest == "TYPE") return Text(TextNameKindBase + name->kind);
    if (IsLiteral(rest)) return LiteralText(rest);
    return AnsiString();
  }
  if (tag == "MARRIAGES") {
    TFamily* family = NthOrNull(families_, Index(index));
    return family ? family->GetFieldText(rest) : AnsiString();
  }
  if (tag == "PARENTS") {
    TFamily* family = NthOrNull(parentFamilies, Index(index));
    return family ? family->GetFieldText(rest) : AnsiString();
  }
  if (tag == "PATERNALLINE") {
    TIndividualRefs line = GetPaternalLine();
    // A malformed index becomes 0 and gives empty text here, where the other numbered steps raise
    // EFieldPathError. The range check that follows must stay ahead of GetItem.
    int n = StrToIntDef(index, 0);
    if (n < 1 || n > line.Count()) return AnsiString();
    // Numbers the line backwards: with 4 people in it, n = 1 shows 4 and n = 4 shows 1.
    if (rest == "NUMBER") return Decimal(line.Count() - n + 1);
    return line.GetItem(n - 1)->GetFieldText(rest);
  }
  if (tag == "NOTES") return NoteText(*this, index, rest);
  if (tag == "PICTURES") return PictureText(*this, index, rest);
  if (tag == "SOURCES") return CitationText(*this, index, rest);
  if (tag == "EVENTS") {
    TEvent* event = NthOrNull(events, Index(index));
    // The event gets this individual as owner, because CALCAGE needs that person's birth to work
    // out an age.
    return event ? event->GetFieldText(rest, this) : AnsiString();
  }
  if (tag == "SEX") return SexLetter();
  if (tag == "NUMBER_OF_CHILDREN") {
    long long count = 0;
    // Adds up the children of each family, so a child listed in two of them counts twice.
    for (const TFamily* family : families_) count += family->children.GetCount();
    return Decimal(count);
  }
  if (tag == "CHILD_NO") {
    if (parentFamilies.Empty()) return AnsiString();
    // Uses the first parent family alone; a child at position 2 of its list is number 3. Without
    // parents the text is empty, not 0.
    return Decimal(parentFamilies.GetItem(0)->children.IndexOf(this) + 1);
  }
  if (tag == "NUMBER_OF_PARTNERS") return Decimal(families_.Count());
  if (tag == "NUMBER_OF_PARENTS") return Decimal(parentFamilies.Count());
  if (tag == "ESTIMATED_BIRTH_YEAR") return Decimal(EstimateBirthYear(this));
  if (tag == "NUMBER_OF_UNKNOWN_PARTNERS") {
    int count = 0;
    for (const TFamily* family : families_) {
      // When this person is the husband the wife is the other partner; in every other case it is
      // the husband.
      const TIndividual* other = family->husband == this ? family->wife : family->husband;
      if (!other) ++count;
    }
    return Decimal(count);
  }
  if (tag == "FIRSTMARRIAGESORTDATE") {
    // Families are tried in list order and the first usable marriage date is returned; the dates
    // are not compared with one another.
    for (const TFamily* family : families_) {
      const TEvent* marriage = family->events.FindByType(EventMarriage);
      if (!marriage) continue;
      AnsiString sortText = marriage->date.GetSortText();
      // A marriage without year, month and day has no sort date (its key is blank).
      if (sortText == "00000000" || sortText.compare(0, 8, "        ") == 0) continue;
      return sortText;
    }
    return AnsiString();
  }
  if (tag == "LOCATIONUSE") {
    long long count = 0;
    // A named copy: not every compiler lets a lambda capture a structured binding.
    const AnsiView place = index;
    // The index of this step is a place name, not a number. The event's place is put in upper case
    // and the index is compared as it stands, so a path must already give the name in upper case.
    auto countEvents = [&](const TEvents& list) {
      for (const TEvent* event : list)
        if (UpperCaseText(event->place) == place) ++count;
    };
    countEvents(events);
    for (const TFamily* family : families_) countEvents(family->events);
    return Decimal(count);
  }
  if (tag == "SOURCEUSE") {
    // Here the index is a source's abbreviation in upper case, and the first match in the tree's
    // list is used. With no tree or no match the answer is "0" and not empty text.
    const TSource* source = nullptr;
    if (FamTree) {
      for (const TSource* candidate : FamTree->sources) {
        if (UpperCaseText(candidate->abbreviation) == index) {
          source = candidate;
          break;
        }
      }
    }
    if (!source) return "0";
    // Counts each citing record once: the person, the person's events, the families and their
    // events. A person citing the source, with two citing events and one citing family, gives 1 +
    // 2 + 1 = 4.
    long long count = CitesSource(source) ? 1 : 0;
    auto countEvents = [&](const TEvents& list) {
      for (const TEvent* event : list)
        if (event->CitesSource(source)) ++count;
    };
    countEvents(events);
    for (const TFamily* family : families_) {
      if (family->CitesSource(source)) ++count;
      countEvents(family->events);
    }
    return Decimal(count);
  }
  if (tag == "CURRENTAGE") {
    const TEvent* birth = BirthOrChristening(events);
    if (!birth) return AnsiString();
    int year, month, day;
    DecodeDate(CurrentClock().Today(), year, month, day);
    TDate today = TDate::Temporary();
    today.year = static_cast<std::uint16_t>(year);
    today.month = static_cast<std::uint16_t>(month);
    today.day = static_cast<std::uint16_t>(day);
    TAge age;
    // The age runs from the birth or christening to the clock's current date; rest then selects
    // the part of the age to show.
    age.SetFromDates(birth->date, today);
    return AgeText(&age, rest);
  }
  // Event tags are tried last, so the fixed names above win over an event tag of the same
  // spelling.
  if (int kind = EventTagIndex(tag); kind > 0) {
    TEvent* event = events.FindNthOfType(kind, EventIndex(index));
    return event ? event->GetFieldText(rest, this) : AnsiString();
  }
  return AnsiString();
}

// Tells how many values a path has, which lets a caller go through them by index. A tag it does
// not know counts 0 and raises nothing.
std::int32_t TIndividual::GetFieldCount(AnsiView path) {
  const TFieldPathStepGuard step;
  const auto [tag, index, rest] = SplitFieldPath(path);
  if (tag == FieldNewLine || tag == "LASTNAME" || tag == "FIRSTNAMES") return 1;
  if (tag == "MORENAMES") return names_.Count();
  if (tag == "MARRIAGES") {
    // MARRIAGES[ALL] counts the families, while MARRIAGES[2].NOTES counts the notes of the second
    // family. Without an index the first family is asked.
    if (IsAll(index)) return families_.Count();
    TFamily* family = NthOrNull(families_, Index(index));
    return family ? family->GetFieldCount(rest) : 0;
  }
  if (tag == "PATERNALLINE") return GetPaternalLine().Count();
  if (tag == "NOTES") return NoteCount();
  if (tag == "PICTURES") return PictureCount();
  if (tag == "SOURCES") return CitationPathCount(*this, index, rest);
  if (tag == "EVENTS") {
    if (IsAll(index)) return events.Count();
    TEvent* event = NthOrNull(events, Index(index));
    return event ? event->GetFieldCount(rest) : 0;
  }
  if (tag == "PARENTS") return parentFamilies.Count();
  if (tag == "ALIVE") return 1;
  if (int kind = EventTagIndex(tag); kind > 0) {
    // With a rest and a numbered index the count comes from inside that one event, so
    // BIRT[2].NOTES counts the notes of the second birth. A bare BIRT, or one with ALL, counts the
    // events of that kind in the loop below.
    if (!rest.empty() && !IsAll(index)) {
      TEvent* event = events.FindNthOfType(kind, EventIndex(index));
      return event ? event->GetFieldCount(rest) : 0;
    }
    std::int32_t count = 0;
    for (const TEvent* event : events)
      if (event->kind == kind) ++count;
    return count;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// Families

AnsiString TFamily::GetFieldText(AnsiView path) {
  const TFieldPathStepGuard step;
  const auto [tag, index, rest] = SplitFieldPath(path);
  if (tag == FieldNewLine) return AnsiString(FieldNewLine);
  // A name whose partner is missing goes on down the table (and ends empty).
  if (tag == "HUSB_PARTNER_NO" && husband && husband->GetFamilyCount() > 0)
    return Decimal(husband->Families().IndexOf(this) + 1);
  // The position of this family among the wife's own families, counted from 1: her second family
  // has list position 1 and shows 2.
  if (tag == "WIFE_PARTNER_NO" && wife && wife->GetFamilyCount() > 0)
    return Decimal(wife->Families().IndexOf(this) + 1);
  if (tag == "NUMBER_OF_CHILDREN") return Decimal(children.GetCount());
  if (tag == "HUSB" && husband) return husband->GetFieldText(rest);
  if (tag == "WIFE" && wife) return wife->GetFieldText(rest);
  if (tag == "STATUS") return FamilyStatusText(status);
  if (tag == "STATUS_CODE") return FamilyStatusCode(status);
  if (tag == "NOTES") return NoteText(*this, index, rest);
  if (tag == "PICTURES") return PictureText(*this, index, rest);
  if (tag == "EVENTS") {
    TEvent* event = NthOrNull(events, Index(index));
    // A family event has no single owner, so null is passed and CALCAGE below this step gives
    // empty text.
    return event ? event->GetFieldText(rest, nullptr) : AnsiString();
  }
  if (tag == "SOURCES") return CitationText(*this, index, rest);
  if (int kind = EventTagIndex(tag); kind > 0) {
    TEvent* event = events.FindNthOfType(kind, EventIndex(index));
    return event ? event->GetFieldText(rest, nullptr) : AnsiString();
  }
  return AnsiString();
}

std::int32_t TFamily::GetFieldCount(AnsiView path) {
  const TFieldPathStepGuard step;
  const auto [tag, index, rest] = SplitFieldPath(path);
  if (tag == FieldNewLine) return 1;
  if (tag == "HUSB_PARTNER_NO") return husband && husband->Families().Contains(this) ? 1 : 0;
  if (tag == "WIFE_PARTNER_NO") return wife && wife->Families().Contains(this) ? 1 : 0;
  if (tag == "HUSB" && husband) return husband->GetFieldCount(rest);
  if (tag == "WIFE" && wife) return wife->GetFieldCount(rest);
  if (tag == "STATUS") return 1;
  if (tag == "NOTES") return NoteCount();
  if (tag == "PICTURES") return PictureCount();
  if (tag == "SOURCES") return CitationPathCount(*this, index, rest);
  if (tag == "EVENTS") {
    if (IsAll(index)) return events.Count();
    TEvent* event = NthOrNull(events, Index(index));
    return event ? event->GetFieldCount(rest) : 0;
  }
  if (int kind = EventTagIndex(tag); kind > 0) {
    if (!rest.empty() && !IsAll(index)) {
      TEvent* event = events.FindNthOfType(kind, EventIndex(index));
      return event ? event->GetFieldCount(rest) : 0;
    }
    std::int32_t count = 0;
    for (const TEvent* event : events)
      if (event->kind == kind) ++count;
    // The status stands for a marriage or divorce that has no event.
    if (count == 0 && kind == EventMarriage && (status == StatusMarried || status == StatusDivorced)) return 1;
    // A divorced family without either event thus counts 1 for marriage and 1 for divorce. There
    // is no event behind such a count, so GetFieldText on the same path still gives empty text.
    if (count == 0 && kind == EventDivorce && status == StatusDivorced) return 1;
    return count;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// Events and witnesses

AnsiString TEvent::GetFieldText(AnsiView path, TIndividual* owner) {
  const TFieldPathStepGuard step;
  const auto [tag, index, rest] = SplitFieldPath(path);
  if (IsLiteral(tag)) return LiteralText(tag);
  if (tag == FieldNewLine) return AnsiString(FieldNewLine);
  // A witness link shows the date and place of the event it links to.
  const TEvent& dated = kind == EventWitnessLink && LinkedEvent() ? *LinkedEvent() : *this;
  // From here to LOCATION the linked event is read through dated; the fields after that belong to
  // this event itself.
  if (tag == "DATE") return FormatDisplayDate(dated.date);
  if (tag == "SORTDATE") return dated.date.GetSortText();
  if (tag == "YEAR") return FormatPaddedNumber(dated.date.year, 4);
  if (tag == "MONTH") return FormatPaddedNumber(dated.date.month, 2);
  if (tag == "DAY") return FormatPaddedNumber(dated.date.day, 2);
  if (tag == "SERIALDATE") return dated.date.GetSerialText();
  if (tag == "LOCATION") return dated.place;
  if (tag == "NAME") {
    // For this kind the description is the whole name, with no kind name in front of it.
    if (kind == EventOther) return description;
    if ((kind >= 24 && kind <= 36) || kind == EventMarriage) return EventKindName(kind) + " " + description;
    if (kind == EventWitnessLink) return GetWitnessLinkText();
    return EventKindName(kind);
  }
  if (tag == "TYPE") return kind == EventOther || (kind >= 24 && kind <= 36) ? description : AnsiString();
  // A witness link gives empty text for agency, cause and age instead of taking them from the
  // event it links to.
  if (tag == "AGENCY") return kind == EventWitnessLink ? AnsiString() : Agency();
  if (tag == "CAUSE") return kind == EventWitnessLink ? AnsiString() : Cause();
  if (tag == "AGE") return kind == EventWitnessLink ? AnsiString() : AgeText(Age(), rest);
  if (tag == "CALCAGE") {
    // Without an owner, as for the events of a family, or without a birth or christening there is
    // nothing to count from, and the text is empty.
    const TEvent* birth = owner ? BirthOrChristening(owner->events) : nullptr;
    if (!birth) return AnsiString();
    TAge calculated;
    calculated.SetFromDates(birth->date, date);
    return AgeText(&calculated, rest);
  }
  if (tag == "HUSB_AGE") return AgeText(HusbandAge(), rest);
  if (tag == "WIFE_AGE") return AgeText(WifeAge(), rest);
  if (tag == "NOTES") return NoteText(*this, index, rest);
  if (tag == "ADDRESS") return Address() ? Lines(Address()->lines) : AnsiString();
  if (tag == "PICTURES") return PictureText(*this, index, rest);
  if (tag == "ATTENDANTS") {
    int n = Index(index);
    // This must come before Witnesses() is used: with no witnesses the count is 0, and n = 1
    // already returns here.
    if (n - 1 >= WitnessCount()) return AnsiString();
    return Witnesses()->GetItem(n - 1)->GetFieldText(rest);
  }
  if (tag == "SOURCES") return CitationText(*this, index, rest);
  return AnsiString();
}

std::int32_t TEvent::GetFieldCount(AnsiView path) {
  const TFieldPathStepGuard step;
  const auto [tag, index, rest] = SplitFieldPath(path);
  // These fields hold one value each and count 1 even when their text would be empty.
  if (tag == "DATE" || tag == FieldNewLine || tag == "SORTDATE" || tag == "YEAR" || tag == "MONTH" ||
      tag == "DAY" || tag == "LOCATION" || tag == "NAME" || tag == "AGENCY" || tag == "CAUSE" ||
      tag == "ADDRESS")
    return 1;
  if (tag == "NOTES") return NoteCount();
  if (tag == "SOURCES") return CitationPathCount(*this, index, rest);
  if (tag == "PICTURES") return PictureCount();
  if (tag == "ATTENDANTS") return WitnessCount();
  return 0;
}

AnsiString TWitnessRecord::GetFieldText(AnsiView path) const {
  const TFieldPathStepGuard step;
  const auto [tag, index, rest] = SplitFieldPath(path);
  if (tag == FieldNewLine) return AnsiString(FieldNewLine);
  // Goes on into the witness's own record, from which a path can lead to further events and
  // witnesses; the guard above counts those steps too.
  if (tag == "PERSON") return witness ? witness->GetFieldText(rest) : AnsiString();
  if (tag == "ROLE") {
    switch (roleKind) {
      case WitnessRoleText:
        return roleText;
      case WitnessGodparent:
        // Godmother needs a linked witness whose sex letter is F; an unlinked witness or another
        // letter gives godfather.
        return Text(witness && witness->SexLetter() == "F" ? TextGodmother : TextGodfather);
      case WitnessOfMarriage:
        return Text(TextMarriageWitness);
      default:
        return AnsiString();
    }
  }
  return AnsiString();
}

// ---------------------------------------------------------------------------------------
// Sources, citations, repositories

AnsiString TSourceCit::GetFieldText(AnsiView path) const {
  const TFieldPathStepGuard step;
  const auto [tag, index, rest] = SplitFieldPath(path);
  if (tag == FieldNewLine) return AnsiString(FieldNewLine);
  if (tag == "PAGE") return page;
  // A citation may have no source attached; its abbreviation and title are then empty, while
  // fields of its own such as PAGE still answer.
  if (tag == "ABBR") return source ? source->abbreviation : AnsiString();
  if (tag == "TITLE") return source ? Lines(source->title) : AnsiString();
  if (tag == "NOTES") return NoteText(*this, index, rest);
  if (tag == "PICTURES") return PictureText(*this, index, rest);
  if (tag == "TEXT") return Lines(text);
  if (tag == "RECEVENT") return recordedEvent == EventOther ? AnsiString() : EventKindName(recordedEvent);
  if (tag == "ROLE") {
    // Indexed directly by roleCode, so the order must follow the role constants and every code up
    // to RoleSpouse needs an entry. Adding a role means changing the table and the bound together.
    static const int roleTexts[] = {0, 5031, 5021, 5022, 5001, 5000, 5023};
    if (roleCode == RoleText) return roleText;
    return roleCode <= RoleSpouse ? Text(roleTexts[roleCode]) : AnsiString();
  }
  if (tag == "RECDATE") return FormatDisplayDate(recordedDate);
  return AnsiString();
}

// Unlike the other records, a citation counts 1 for every tag apart from these two lists, even one
// it does not know. It splits a single step and follows nothing, so it needs no guard.
std::int32_t TSourceCit::GetFieldCount(AnsiView path) const {
  const AnsiView tag = SplitFieldPath(path).tag;
  if (tag == "NOTES") return NoteCount();
  if (tag == "PICTURES") return PictureCount();
  return 1;
}

AnsiString TSource::GetFieldText(AnsiView path) const {
  const TFieldPathStepGuard step;
  const auto [tag, index, rest] = SplitFieldPath(path);
  if (tag == FieldNewLine) return AnsiString(FieldNewLine);
  if (tag == "TITLE") return Lines(title);
  if (tag == "AUTHOR") return Lines(author);
  if (tag == "PUBLICATION") return Lines(publication);
  if (tag == "TEXT") return Lines(text);
  if (tag == "ABBR") return abbreviation;
  if (tag == "AGENCY") return agency;
  if (tag == "CALLNUMBERS") {
    const TSourceCallNumber* number = NthOrNull(callNumbers, Index(index));
    return number ? number->GetFieldText(rest) : AnsiString();
  }
  if (tag == "DATAEVENTS") {
    const TSourceEvent* event = NthOrNull(recordedEvents, Index(index));
    return event ? event->GetFieldText(rest) : AnsiString();
  }
  if (tag == "NOTES") return NoteText(*this, index, rest);
  if (tag == "PICTURES") return PictureText(*this, index, rest);
  // The repository is a record of its own and answers the rest, as in REPOSITORY.NAME; without one
  // the text is empty.
  if (tag == "REPOSITORY") return repository ? repository->GetFieldText(rest) : AnsiString();
  return AnsiString();
}

std::int32_t TSource::GetFieldCount(AnsiView path) const {
  const AnsiView tag = SplitFieldPath(path).tag;
  if (tag == FieldNewLine || tag == "TITLE" || tag == "AUTHOR" || tag == "ABBR" || tag == "PUBLICATION" ||
      tag == "TEXT")
    return 1;
  if (tag == "CALLNUMBERS") return callNumbers.Count();
  if (tag == "DATAEVENTS") return recordedEvents.Count();
  if (tag == "NOTES") return NoteCount();
  if (tag == "PICTURES") return PictureCount();
  return 0;
}

AnsiString TSourceEvent::GetFieldText(AnsiView path) const {
  // The path ends at this record: index and rest are ignored, and just the first tag decides.
  const AnsiView tag = SplitFieldPath(path).tag;
  if (IsLiteral(tag)) return LiteralText(tag);
  if (tag == FieldNewLine) return AnsiString(FieldNewLine);
  if (tag == "EVENT") return EventKindName(kind);
  if (tag == "TIMERANGE") return FormatDisplayDate(period);
  if (tag == "LOCATION") return place;
  return AnsiString();
}

AnsiString TSourceCallNumber::GetFieldText(AnsiView path) const {
  const AnsiView tag = SplitFieldPath(path).tag;
  if (tag == FieldNewLine) return AnsiString(FieldNewLine);
  if (tag == "NUMBER") return callNumber;
  // Text numbers for the media types follow one another from the base, so mediaType serves as the
  // offset.
  if (tag == "MEDIATYPE") return Text(CallNumberMediaTextBase + mediaType);
  return AnsiString();
}

// From here a path can go no further than a note, which ends it, so no step guard is needed.
AnsiString TRepository::GetFieldText(AnsiView path) const {
  const auto [tag, index, rest] = SplitFieldPath(path);
  if (tag == FieldNewLine) return AnsiString(FieldNewLine);
  if (tag == "NAME") return name;
  if (tag == "ADDRESS") return address ? Lines(address->lines) : AnsiString();
  if (tag == "NOTES") return NoteText(*this, index, rest);
  return AnsiString();
}

// ---------------------------------------------------------------------------------------
// Notes, media, submitters, tasks, places

AnsiString TNote::GetFieldText(AnsiView path) const {
  const AnsiView tag = SplitFieldPath(path).tag;
  if (tag == FieldNewLine) return AnsiString(FieldNewLine);
  if (tag == "TEXT") return Lines(text);
  return AnsiString();
}

// Compares the path unsplit and, apart from the line break step, gives the file reference whatever
// the path says. A file a.jpg becomes @a.jpg@, the form that IsPictureFieldPath tells apart from
// ordinary text.
AnsiString TMultimedia::GetFieldText(AnsiView path) const {
  if (path == FieldNewLine) return AnsiString(FieldNewLine);
  return "@" + fileName + "@";
}

AnsiString TSubmitter::GetFieldText(AnsiView path) const {
  const AnsiView tag = SplitFieldPath(path).tag;
  if (tag == FieldNewLine) return AnsiString(FieldNewLine);
  if (tag == "NAME") return name;
  return AnsiString();
}

AnsiString TTask::GetFieldText(AnsiView path) const {
  const auto [tag, index, rest] = SplitFieldPath(path);
  if (tag == FieldNewLine) return AnsiString(FieldNewLine);
  if (tag == "TITLE") return title;
  // The lines are joined before the markup goes, so a tag that begins on one line and ends on the
  // next is removed along with the break between them: the lines a<b and c>d give ad.
  if (tag == "TEXT") return RemoveMarkup(Lines(text));
  if (tag == "PRIORITY") return Decimal(priority);
  if (tag == "PROGRESS") return Decimal(progress);
  // A date of 0 stands for no date and must be caught before formatting, which would print it as a
  // real day.
  if (tag == "DATE") return date == 0 ? AnsiString() : FormatShortDate(date);
  if (tag == "EXPENSES") return FormatUserNumber(expenses);
  if (tag == "REPOSITORY") return repository ? repository->GetFieldText(rest) : AnsiString();
  if (tag == "NOTES") return NoteText(*this, index, rest);
  return AnsiString();
}

std::int32_t TTask::GetFieldCount(AnsiView path) const {
  const AnsiView tag = SplitFieldPath(path).tag;
  if (tag == "TEXT" || tag == FieldNewLine) return 1;
  if (tag == "NOTES") return NoteCount();
  return 0;
}

AnsiString TLocation::GetFieldText(AnsiView path) const {
  const auto [tag, index, rest] = SplitFieldPath(path);
  if (tag == FieldNewLine) return AnsiString(FieldNewLine);
  if (tag == "NAME") return name;
  if (tag == "POSTALCODE") return postalCode;
  if (tag == "LATITUDE") {
    // The marker for an unknown coordinate is tested first, since it would otherwise be formatted
    // like a real position.
    if (latitude == NoCoordinate) return AnsiString();
    // The sign is shown by the text that follows, so the number is written without it. A latitude
    // of exactly 0 takes the second text, and longitude works the same way.
    return FormatCoordinate(std::fabs(latitude)) + " " + Text(latitude > 0 ? 5122 : 5123);
  }
  if (tag == "LONGITUDE") {
    if (longitude == NoCoordinate) return AnsiString();
    return FormatCoordinate(std::fabs(longitude)) + " " + Text(longitude > 0 ? 5120 : 5121);
  }
  if (tag == "NOTES") return NoteText(*this, index, rest);
  if (tag == "PICTURES") return PictureText(*this, index, rest);
  if (tag == "SOURCES") return CitationText(*this, index, rest);
  return AnsiString();
}

std::int32_t TLocation::GetFieldCount(AnsiView path) const {
  const auto [tag, index, rest] = SplitFieldPath(path);
  if (tag == "NAME" || tag == FieldNewLine) return 1;
  // Counts 0 for an unknown coordinate, so a caller can tell a missing position from a present one
  // without looking at the text.
  if (tag == "LATITUDE") return latitude == NoCoordinate ? 0 : 1;
  if (tag == "LONGITUDE") return longitude == NoCoordinate ? 0 : 1;
  if (tag == "NOTES") return NoteCount();
  if (tag == "SOURCES") return CitationPathCount(*this, index, rest);
  if (tag == "PICTURES") return PictureCount();
  return 0;
}
