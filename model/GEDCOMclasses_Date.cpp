#include "model/GEDCOMclasses_Date.h"

#include "model/GEDCOMclasses.h"
#include "model/Numbers.h"
#include "model/StringHashTable.h"
#include "model/TextRoutines.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr std::array<AnsiView, 12> PlainMonthCodes = {
    "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<AnsiView, 13> HebrewMonthCodes = {
    "TSH", "CSH", "KSL", "TVT", "SHV", "ADR", "ADS", "NSN", "IYR", "SVN", "TMZ", "AAV", "ELL"};
constexpr std::array<AnsiView, 13> FrenchMonthCodes = {
    "VEND", "BRUM", "FRIM", "NIVO", "PLUV", "VENT", "GERM",
    "FLOR", "PRAI", "MESS", "THER", "FRUC", "COMP"};

struct CalendarEscape {
  const char* name;  // between "@#D" and "@"
  std::uint8_t calendar;
};
constexpr std::array<CalendarEscape, 6> CalendarEscapes = {{
    {"GREGORIAN", CalendarGregorian},
    {"JULIAN", CalendarJulian},
    {"FRENCH R", CalendarFrench},
    {"HEBREW", CalendarHebrew},
    {"ROMAN", CalendarRoman},
    {"UNKNOWN", CalendarUnknown},
}};

const TStringHashTable& MonthTable() {
  static const TStringHashTable* table = [] {
    auto* t = new TStringHashTable;
    for (std::size_t i = 0; i < PlainMonthCodes.size(); ++i) t->Add(PlainMonthCodes[i], i + 1);
    t->Add("M\xC4R", 3);
    t->Add("MAI", 5);
    t->Add("OKT", 10);
    t->Add("DEZ", 12);
    t->Add("FEBR", 2);
    for (std::size_t i = 0; i < HebrewMonthCodes.size(); ++i) t->Add(HebrewMonthCodes[i], 101 + i);
    for (std::size_t i = 0; i < FrenchMonthCodes.size(); ++i) t->Add(FrenchMonthCodes[i], 201 + i);
    return t;
  }();
  return *table;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool GEDCOMclassesDateIsDigit(char c) { return c >= '0' && c <= '9'; }

// A day, month or year number of a date text: decimal digits only, within 16 bits; else 0.
int ReadDateNumber(AnsiView text) {
  auto value = ParseInt32(text);
  if (!value || *value < 0 || *value > 65535) return 0;
  return *value;
}

struct DatePart {
  int day = 0;
  int month = 0;
  int year = 0;
  int calendar = CalendarGregorian;
  bool bc = false;
  bool dualYear = false;
  // Every word was read as a day, month or year in its place.
  bool whole = true;
  // The one fault was a second year that is not the next year ("1850/1860"); the year before
  // the slash stands.
  bool otherSecondYear = false;
  // A date of numbers whose order of day and month is not clear ("05/03/1900"); its year
  // stands.
  bool ambiguousNumbers = false;
};

std::vector<AnsiString> SplitWords(AnsiView text) {
  std::vector<AnsiString> words;
  words.reserve(4);
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    std::size_t end = at;
    while (end < text.size() && text[end] != ' ') ++end;
    if (end > at) words.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

bool AllDigits(AnsiView text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!GEDCOMclassesDateIsDigit(c)) return false;
  return true;
}

// The marks of a year before Christ that other programs write after the year.
bool IsBeforeChristWord(AnsiView word) {
  return word == "B.C." || word == "BC" || word == "BCE" || word == "B.C.E." || word == "B.C" ||
         word == "BC." || word == "BCE.";
}

// A year word: the year, or a dual year whose second year is the next one, written whole
// (1699/1700) or by its last digits (1699/00, 1137/38).
void ReadYearWord(DatePart& part, AnsiView word) {
  auto slash = word.find('/');
  AnsiView first = slash == AnsiView::npos ? word : word.substr(0, slash);
  part.year = AllDigits(first) ? ReadDateNumber(first) : 0;
  if (part.year == 0) part.whole = false;
  if (slash == AnsiView::npos) return;
  AnsiView second = word.substr(slash + 1);
  bool next = false;
  if (part.year != 0 && AllDigits(second) && second.size() <= first.size() && second.size() <= 4) {
    int modulus = 1;
    for (std::size_t i = 0; i < second.size(); ++i) modulus *= 10;
    next = ReadDateNumber(second) == (part.year + 1) % modulus ||
           (second.size() == first.size() && ReadDateNumber(second) == part.year + 1);
  }
  if (next) {
    part.dualYear = true;
  } else if (part.whole && AllDigits(second)) {
    part.whole = false;
    part.otherSecondYear = true;
  } else {
    part.whole = false;  // no year pair at all ("12/03/1850")
  }
}

// A day word: a number of 1 to 31.
void ReadDayWord(DatePart& part, AnsiView word) {
  part.day = AllDigits(word) ? ReadDateNumber(word) : 0;
  if (part.day < 1 || part.day > 31) {
    part.day = 0;
    part.whole = false;
  }
}

void ReadMonthWord(DatePart& part, AnsiView word) {
  MonthFromGedcomWord(word, part.month, part.calendar);
  if (part.month == 0) part.whole = false;
}

void MarkNotWhole(DatePart& part) {
  part.whole = false;
  part.otherSecondYear = false;
}

// The numbers of a word joined by one kind of separator ("1900-03-05" gives three); empty when
// the word holds anything else or a part is empty.
std::vector<AnsiView> NumberParts(AnsiView word, char separator) {
  std::vector<AnsiView> parts;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = word.find(separator, at);
    const AnsiView part = word.substr(at, end == AnsiView::npos ? AnsiView::npos : end - at);
    if (!AllDigits(part) || part.size() > 4) return {};
    parts.push_back(part);
    if (end == AnsiView::npos) break;
    at = end + 1;
  }
  return parts;
}

// A date that other programs write in numbers: ISO's year-month-day ("1900-03-05",
// "1900-03", also "1900/03/05"), or day and month in either order before the year with
// slashes ("05/03/1900", "3/25/1900"). Sets the part and answers the form; the part is then
// whole when the date is clear, and keeps only its year when day and month could be either.
TNumericDateForm ReadNumericDate(AnsiView word, DatePart& part) {
  if (word.size() < 6 || word.size() > 10) return NumericNone;
  for (char separator : {'-', '/'}) {
    if (word.find(separator) == AnsiView::npos) continue;
    const std::vector<AnsiView> numbers = NumberParts(word, separator);
    if (numbers.size() < 2 || numbers.size() > 3) return NumericNone;
    auto number = [&numbers](std::size_t i) { return ReadDateNumber(numbers[i]); };
    if (numbers[0].size() == 4 && (numbers.size() == 3 || separator == '-')) {
      const int year = number(0), month = number(1), day = numbers.size() == 3 ? number(2) : 0;
      if (year == 0 || month < 1 || month > 12 || numbers[1].size() > 2) return NumericNone;
      if (numbers.size() == 3 && (day < 1 || day > 31 || numbers[2].size() > 2)) return NumericNone;
      part = DatePart{};
      part.year = year, part.month = month, part.day = day;
      return NumericClear;
    }
    if (separator != '/' || numbers.size() != 3 || numbers[2].size() != 4 || numbers[0].size() > 2 ||
        numbers[1].size() > 2)
      return NumericNone;
    const int first = number(0), second = number(1), year = number(2);
    if (year == 0 || first < 1 || second < 1 || first > 31 || second > 31 || (first > 12 && second > 12))
      return NumericNone;
    part = DatePart{};
    part.year = year;
    if (first == second || first > 12 || second > 12) {
      part.day = first > 12 ? first : second;
      part.month = first > 12 ? second : first;
      return NumericClear;
    }
    part.whole = false;
    part.ambiguousNumbers = true;
    return NumericAmbiguous;
  }
  return NumericNone;
}

// One date of a GEDCOM date value, already upper-cased and with single blanks: the year
// alone, the month and year, day and month, day, month and year (also month, day, year), or
// the same joined by "." or "-" with the month as word or number.
DatePart ParseGedcomDatePart(AnsiView input) {
  DatePart part;
  AnsiString text = TrimText(input);
  if (auto bcAt = text.find("B.C."); bcAt != AnsiString::npos) {
    part.bc = true;
    AnsiString behind = TrimText(AnsiView(text).substr(bcAt + 4));
    if (!behind.empty() && behind != "E.") part.whole = false;
    text = TrimText(AnsiView(text).substr(0, bcAt));
  }
  std::vector<AnsiString> words = SplitWords(text);
  if (!part.bc && words.size() > 1 && IsBeforeChristWord(words.back())) {
    part.bc = true;
    words.pop_back();
  }
  auto isMonth = [](const AnsiString& word) { return !word.empty() && !GEDCOMclassesDateIsDigit(word[0]); };
  if (words.empty()) {
    if (part.bc) part.whole = false;
    return part;
  }
  if (words.size() == 1 && !part.bc) {
    DatePart numeric;
    if (ReadNumericDate(words[0], numeric) != NumericNone) return numeric;
  }
  if (words.size() == 1 && words[0].find_first_of(".-") != AnsiString::npos) {
    // 5.3.1900, 5-MAR-1900, 3.1900
    const AnsiString& word = words[0];
    auto sep = word.find_first_of(".-");
    AnsiString dayWord = word.substr(0, sep);
    AnsiString rest = word.substr(sep + 1);
    AnsiString monthWord, yearWord;
    if (auto sep2 = rest.find_first_of(".-"); sep2 != AnsiString::npos) {
      monthWord = rest.substr(0, sep2);
      yearWord = rest.substr(sep2 + 1);
    } else {
      monthWord = dayWord;
      dayWord.clear();
      yearWord = rest;
    }
    if (AllDigits(monthWord)) {
      part.month = ReadDateNumber(monthWord);
      if (part.month < 1 || part.month > 12) {
        part.month = 0;
        MarkNotWhole(part);
      }
    } else {
      ReadMonthWord(part, monthWord);
    }
    if (!dayWord.empty()) ReadDayWord(part, dayWord);
    if (!yearWord.empty()) {
      ReadYearWord(part, yearWord);
    } else if (!dayWord.empty()) {
      MarkNotWhole(part);  // "5.3." names no year: a day stands only with month and year here
    }
    if (part.month == 0) part.day = 0;
    return part;
  }
  const bool keepOtherSecondYear = words.size() <= 3;
  switch (words.size()) {
    case 1:
      if (isMonth(words[0]))
        ReadMonthWord(part, words[0]);
      else
        ReadYearWord(part, words[0]);
      break;
    case 2:
      if (isMonth(words[0])) {  // JAN 1900
        ReadMonthWord(part, words[0]);
        ReadYearWord(part, words[1]);
      } else if (isMonth(words[1])) {  // 5 MAR
        ReadDayWord(part, words[0]);
        ReadMonthWord(part, words[1]);
      } else {
        MarkNotWhole(part);
      }
      break;
    case 3:
      if (!isMonth(words[0]) && isMonth(words[1])) {  // 5 MAR 1900
        ReadDayWord(part, words[0]);
        ReadMonthWord(part, words[1]);
      } else if (isMonth(words[0]) && !isMonth(words[1])) {  // MAR 5 1900
        ReadMonthWord(part, words[0]);
        ReadDayWord(part, words[1]);
      } else {
        MarkNotWhole(part);
      }
      if (isMonth(words[2])) MarkNotWhole(part);
      ReadYearWord(part, words[2]);
      break;
    default: MarkNotWhole(part); break;
  }
  if (!keepOtherSecondYear) part.otherSecondYear = false;
  // A day is never kept without its month.
  if (part.month == 0) part.day = 0;
  if (part.bc && part.year == 0) part.whole = false;
  return part;
}

// Removes every calendar escape "@#D...@" from the text; answers the calendar of the first
// one, or -1 when there is none. An escape of an unknown name counts as the unknown calendar.
int StripCalendarEscapes(AnsiString& text) {
  int calendar = -1;
  for (;;) {
    AnsiString upper = UpperCaseText(text);
    std::size_t at = upper.find("@#D");
    if (at == AnsiString::npos) break;
    std::size_t close = upper.find('@', at + 3);
    std::size_t nameEnd = close;
    std::size_t eraseEnd = close + 1;
    if (close == AnsiString::npos) {
      // Unterminated: the escape runs to the next blank.
      nameEnd = upper.find(' ', at);
      if (nameEnd == AnsiString::npos) nameEnd = upper.size();
      eraseEnd = nameEnd;
    }
    AnsiView name = AnsiView(upper).substr(at + 3, nameEnd - (at + 3));
    if (calendar < 0) {
      calendar = CalendarUnknown;
      for (const auto& escape : CalendarEscapes) {
        if (name == escape.name) calendar = escape.calendar;
      }
    }
    text.replace(at, eraseEnd - at, " ");
  }
  return calendar;
}

AnsiString CollapseBlanks(AnsiView text) {
  AnsiString result;
  result.reserve(text.size());
  for (char c : text) {
    if (IsBlank(c)) {
      if (!result.empty() && result.back() != ' ') result += ' ';
    } else {
      result += c;
    }
  }
  while (!result.empty() && result.back() == ' ') result.pop_back();
  return result;
}

AnsiString FormatDateOfCalendar(int day, int month, int year, bool dualYear, bool bc,
                                int calendar) {
  AnsiString text;
  // A day is written only with its month.
  AnsiString code = month != 0 ? GedcomMonthCode(month, calendar) : AnsiString();
  if (day != 0 && !code.empty()) {
    text += std::to_string(day);
    text += ' ';
  }
  if (!code.empty()) {
    text += code;
    text += ' ';
  }
  if (year != 0) {
    text += std::to_string(year);
    if (dualYear) {
      int next = (year + 1) % 100;
      text += '/';
      text += static_cast<char>('0' + next / 10);
      text += static_cast<char>('0' + next % 10);
    }
    if (bc) text += " B.C.";
  }
  return text;
}

AnsiString CalendarEscapeText(int calendar) {
  for (const auto& escape : CalendarEscapes) {
    if (escape.calendar == calendar && calendar != CalendarGregorian) {
      return AnsiString("@#D") + escape.name + "@ ";
    }
  }
  return {};
}

}  // namespace

namespace {

// Month names that a month word may shorten: the word is a month when it is one of the month
// table's keys or the start (three letters at least) of one of these names, so that words
// such as DECD or MAYBE are no months.
constexpr std::array<AnsiView, 20> MonthNames = {
    "JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST", "SEPTEMBER",
    "OCTOBER", "NOVEMBER", "DECEMBER", "JANUAR", "FEBRUAR", "M\xC4RZ", "MAI", "JUNI",
    "JULI", "OKTOBER", "DEZEMBER"};

bool IsMonthWord(AnsiView key) {
  if (key.size() < 3) return false;
  for (AnsiView name : MonthNames)
    if (name.starts_with(key)) return true;
  for (AnsiView code : HebrewMonthCodes)
    if (key == code) return true;
  for (AnsiView code : FrenchMonthCodes)
    if (key == code) return true;
  return key == "FEBR";
}

}  // namespace

void MonthFromGedcomWord(AnsiView word, int& month, int& calendar) {
  AnsiString key = UpperCaseText(word);
  if (key.size() > 3 && key[3] == '.') key.erase(3, 1);
  if (key.size() > 3 && key.back() == '.') key.pop_back();
  calendar = CalendarGregorian;
  month = 0;
  if (key.empty() || !IsMonthWord(key)) return;
  auto value = static_cast<int>(MonthTable().Lookup(key));
  if (value >= 1 && value <= 12) {
    month = value;
  } else if (value >= 101 && value <= 113) {
    month = value - 100;
    calendar = CalendarHebrew;
  } else if (value >= 201 && value <= 213) {
    month = value - 200;
    calendar = CalendarFrench;
  } else {
    month = value;
  }
}

AnsiString GedcomMonthCode(int month, int calendar) {
  if (calendar == CalendarFrench || calendar == CalendarHebrew) {
    if (month < 1 || month > 13) return {};
    return AnsiString(calendar == CalendarFrench ? FrenchMonthCodes[month - 1] : HebrewMonthCodes[month - 1]);
  }
  if (month < 1 || month > 12) return {};
  return AnsiString(PlainMonthCodes[month - 1]);
}

namespace {

// The longest end of the words (three at most) that reads whole as one plain date; false when
// there is none.
bool ReadDateFromEnd(const std::vector<AnsiString>& words, DatePart& found) {
  for (std::size_t count = std::min<std::size_t>(3, words.size()); count >= 1; --count) {
    AnsiString tail;
    for (std::size_t i = words.size() - count; i < words.size(); ++i) {
      if (!tail.empty()) tail += ' ';
      tail += words[i];
    }
    DatePart part = ParseGedcomDatePart(tail);
    if ((part.whole || part.otherSecondYear) && (part.year != 0 || part.month != 0)) {
      found = part;
      return true;
    }
  }
  return false;
}

}  // namespace

namespace {

// Stores what a date text was read as; a change of either date or of the phrase marks the
// tree modified unless the date says otherwise.
void StoreReadDate(TDate& date, int qualifier, int calendar, const DatePart& part1, const DatePart& part2,
                   const AnsiString* phrase, bool interpreted) {
  const bool changed = date.day != part1.day || date.month != part1.month || date.year != part1.year ||
                       date.day2 != part2.day || date.month2 != part2.month || date.year2 != part2.year ||
                       (phrase ? AnsiView(date.phrase) != AnsiView(*phrase) : !date.phrase.empty());
  date.qualifier = static_cast<std::uint8_t>(qualifier);
  date.calendar = static_cast<std::uint8_t>(calendar);
  date.day = static_cast<std::uint16_t>(part1.day);
  date.month = static_cast<std::uint16_t>(part1.month);
  date.year = static_cast<std::uint16_t>(part1.year);
  date.bc = part1.bc;
  date.dualYear = part1.dualYear;
  date.day2 = static_cast<std::uint16_t>(part2.day);
  date.month2 = static_cast<std::uint16_t>(part2.month);
  date.year2 = static_cast<std::uint16_t>(part2.year);
  date.bc2 = part2.bc;
  date.dualYear2 = part2.dualYear;
  date.phrase = phrase ? *phrase : AnsiString();
  date.interpreted = interpreted;
  if (!date.noModify && changed) MarkTreeModified();
}

// A number of 1 to maxDigits decimal digits.
bool ReadQuickNumber(AnsiView word, std::size_t maxDigits, int& value) {
  if (word.empty() || word.size() > maxDigits) return false;
  value = 0;
  for (char c : word) {
    if (!GEDCOMclassesDateIsDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

constexpr std::uint32_t QuickKey(AnsiView word) {
  return static_cast<unsigned char>(word[0]) | static_cast<std::uint32_t>(static_cast<unsigned char>(word[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(word[2])) << 16;
}

int QuickMonth(AnsiView word) {
  static constexpr std::array<std::uint32_t, 12> Codes = [] {
    std::array<std::uint32_t, 12> codes{};
    for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = QuickKey(PlainMonthCodes[i]);
    return codes;
  }();
  if (word.size() != 3) return 0;
  const std::uint32_t key = QuickKey(word);
  for (std::size_t i = 0; i < Codes.size(); ++i)
    if (key == Codes[i]) return static_cast<int>(i) + 1;
  return 0;
}

// "YEAR", "MON YEAR" or "DAY MON YEAR" in words [first, last).
bool ReadQuickPart(const AnsiView* words, std::size_t first, std::size_t last, DatePart& part) {
  const std::size_t count = last - first;
  if (count == 0 || count > 3) return false;
  if (!ReadQuickNumber(words[last - 1], 4, part.year) || part.year == 0) return false;
  if (count >= 2 && (part.month = QuickMonth(words[last - 2])) == 0) return false;
  if (count == 3 && (!ReadQuickNumber(words[first], 2, part.day) || part.day < 1 || part.day > 31)) return false;
  return true;
}

// The forms that nearly every date of nearly every file takes, read without the copies of the
// general reader: a date part ("YEAR", "MON YEAR" or "DAY MON YEAR") alone, after ABT, BEF,
// AFT, EST, CAL, FROM or TO, or two of them as "BET part AND part" and "FROM part TO part";
// in capitals with single blanks, English month codes, days of 1 to 31 and years of 1 to
// 9999. False for every other text, which the general reader then takes; it reads these
// forms the same way.
bool ReadQuickDate(AnsiView text, int& qualifier, DatePart& part1, DatePart& part2) {
  std::array<AnsiView, 8> words;
  std::size_t count = 0;
  // Words of a few characters: looked at byte by byte, without a call for each.
  for (std::size_t at = 0;;) {
    std::size_t blank = at;
    while (blank < text.size() && text[blank] != ' ') ++blank;
    const AnsiView word = text.substr(at, blank - at);
    if (word.empty() || count == words.size()) return false;
    words[count++] = word;
    if (blank == text.size()) break;
    at = blank + 1;
  }
  static constexpr struct {
    AnsiView word;
    int qualifier;
  } Qualifiers[] = {{"ABT", DateAbout},      {"BEF", DateBefore}, {"AFT", DateAfter}, {"EST", DateEstimated},
                    {"CAL", DateCalculated}, {"FROM", DateFrom},  {"TO", DateTo},     {"BET", DateBetween}};
  std::size_t first = 0;
  qualifier = DateExact;
  if (!GEDCOMclassesDateIsDigit(words[0][0]) && QuickMonth(words[0]) == 0) {
    for (const auto& entry : Qualifiers)
      if (words[0] == entry.word) qualifier = entry.qualifier;
    if (qualifier == DateExact) return false;
    first = 1;
  }
  if (qualifier == DateBetween || qualifier == DateFrom) {
    // The second part follows AND after BET, TO after FROM; BET needs it.
    const AnsiView joint = qualifier == DateBetween ? AnsiView("AND") : AnsiView("TO");
    std::size_t at = first;
    while (at < count && words[at] != joint) ++at;
    if (at < count) {
      if (!ReadQuickPart(words.data(), at + 1, count, part2)) return false;
      if (qualifier == DateFrom) qualifier = DateFromTo;
      count = at;
    } else if (qualifier == DateBetween) {
      return false;
    }
  }
  return ReadQuickPart(words.data(), first, count, part1);
}

}  // namespace

TNumericDateForm NumericDateForm(AnsiView text) {
  // Two searches for one character each: a search for either of two characters looks up the
  // pair once for every character of the text.
  if (text.find('-') == AnsiView::npos && text.find('/') == AnsiView::npos) return NumericNone;
  TNumericDateForm form = NumericNone;
  for (const AnsiString& word : SplitWords(text)) {
    DatePart part;
    const TNumericDateForm found = ReadNumericDate(word, part);
    if (found > form) form = found;
  }
  return form;
}

bool ParseGedcomDate(TDate& date, AnsiView input) {
  int qualifier = DateExact;
  DatePart part1, part2;
  if (!ReadQuickDate(input, qualifier, part1, part2)) return ParseGedcomDateGeneral(date, input);
  StoreReadDate(date, qualifier, CalendarGregorian, part1, part2, nullptr, false);
  return true;
}

bool ParseGedcomDateGeneral(TDate& date, AnsiView input) {
  AnsiString text = TrimText(input);
  const AnsiString original = text;

  // The phrase in parentheses is kept as it stands and never read as date parts.
  AnsiString phrase;
  bool hasPhrase = false;
  if (auto open = text.find('('); open != AnsiString::npos) {
    auto close = text.rfind(')');
    hasPhrase = true;
    if (close != AnsiString::npos && close > open) {
      phrase = text.substr(open + 1, close - open - 1);
      text = text.substr(0, open) + " " + text.substr(close + 1);
    } else {
      phrase = text.substr(open + 1);
      text = text.substr(0, open);
    }
  }
  // One calendar holds for both dates of a range: a range whose dates name two calendars is
  // kept as its phrase. A date without an escape is Gregorian.
  bool twoCalendars = false;
  int firstPartCalendar = CalendarGregorian;
  {
    const AnsiString upper = UpperCaseText(text);
    for (const char* joint : {" AND ", " TO "}) {
      const auto at = upper.find(joint);
      if (at == AnsiString::npos) continue;
      AnsiString firstPart = text.substr(0, at), secondPart = text.substr(at);
      const int firstCalendar = StripCalendarEscapes(firstPart), secondCalendar = StripCalendarEscapes(secondPart);
      firstPartCalendar = firstCalendar < 0 ? CalendarGregorian : firstCalendar;
      twoCalendars = firstPartCalendar != (secondCalendar < 0 ? CalendarGregorian : secondCalendar);
      break;
    }
  }
  int escapeCalendar = StripCalendarEscapes(text);
  text = UpperCaseText(CollapseBlanks(text));
  const AnsiString dateWords = text;

  bool whole = true;
  int qualifier = DateExact;
  bool interpreted = false;
  if (auto bar = text.find(" / B "); bar != AnsiString::npos) {
    text = "FROM " + text.substr(0, bar) + " TO " + text.substr(bar + 5);
  }
  bool questionMark = false;
  if (auto question = text.find('?'); question != AnsiString::npos) {
    text.erase(question, 1);
    text = TrimText(text);
    qualifier = DateAbout;
    questionMark = true;
  }
  for (char& c : text) {
    if (c == ',') c = '.';
  }

  // Before a phrase a qualifier word may stand alone ("ABT (unknown)", as the writer writes
  // "?(unknown)").
  auto candidateWord = [&text, hasPhrase]() -> AnsiString {
    auto blank = text.find(' ');
    if (text.empty() || GEDCOMclassesDateIsDigit(text[0])) return {};
    if (blank == AnsiString::npos) return hasPhrase ? text : AnsiString();
    return text.substr(0, blank);
  };
  auto dropFirstWord = [&text]() {
    const auto blank = text.find(' ');
    text = blank == AnsiString::npos ? AnsiString() : TrimText(AnsiView(text).substr(blank + 1));
  };
  AnsiString word = candidateWord();
  if (word == "INT") {
    interpreted = true;
    dropFirstWord();
    word = candidateWord();
  }
  if (!word.empty()) {
    int month = 0;
    int calendar = 0;
    MonthFromGedcomWord(word, month, calendar);
    if (month == 0) {
      dropFirstWord();
      static constexpr struct {
        const char* word;
        int qualifier;
      } Words[] = {{"ABT", DateAbout},   {"BEF", DateBefore},      {"AFT", DateAfter},
                   {"FROM", DateFrom},   {"TO", DateTo},           {"EST", DateEstimated},
                   {"CAL", DateCalculated}, {"BET", DateBetween},  {"BET.", DateBetween},
                   {"ABT.", DateAbout},  {"BEF.", DateBefore},     {"AFT.", DateAfter},
                   {"EST.", DateEstimated}, {"CAL.", DateCalculated},
                   {"UM", DateAbout},    {"NACH", DateAfter},      {"VOR", DateBefore},
                   {"CIRCA", DateAbout}, {"CA.", DateAbout}};
      bool known = false;
      for (const auto& entry : Words) {
        if (word == entry.word) {
          qualifier = entry.qualifier;
          known = true;
        }
      }
      if (word == "INT") {
        interpreted = true;
        known = true;
      }
      if (!known) whole = false;
      // "AFT. 1140 ?": the question mark and the word say two things.
      if (known && questionMark && qualifier != DateAbout) whole = false;
    }
  }

  AnsiString first = text;
  AnsiString second;
  bool hasSecond = false;
  for (const char* separator : {" TO ", " AND ", " - "}) {
    AnsiView sep(separator);
    if (auto at = text.find(sep); at != AnsiString::npos) {
      first = text.substr(0, at);
      second = text.substr(at + sep.size());
      hasSecond = true;
      if (sep == " TO ") qualifier = DateFromTo;
      // A range needs its opening word; without it only the first date would be written.
      if (sep == " AND " && qualifier != DateBetween) whole = false;
      if (sep == " - " && qualifier == DateExact) whole = false;
      if (sep == " - " && qualifier == DateFrom) qualifier = DateFromTo;
      // Only a range has a second date ("AFT 1140 - 1138" would lose it).
      if (qualifier != DateBetween && qualifier != DateFromTo) whole = false;
      break;
    }
  }

  DatePart part1 = ParseGedcomDatePart(first);
  DatePart part2 = hasSecond ? ParseGedcomDatePart(second) : DatePart{};
  if (!part1.whole || (hasSecond && !part2.whole)) whole = false;
  if (twoCalendars) whole = false;
  // A B.C. that ends a range holds for both its years ("12 TO 20 BC").
  if (hasSecond && part2.bc && !part1.bc) {
    bool anno = false;
    for (const AnsiString& word : SplitWords(first)) anno |= word == "AD" || word == "A.D.";
    if (!anno) part1.bc = true;
  }
  // Nothing but a phrase, or nothing at all, reads whole.
  if (TrimText(first).empty() && !hasSecond && qualifier == DateExact && !interpreted) whole = true;
  if (TrimText(first).empty() && (qualifier != DateExact || interpreted) && !hasPhrase) whole = false;

  if (!whole) {
    // Kept whole as a phrase; a date that its first part or its end gives stands in front.
    AnsiString kept = original;
    if (hasPhrase && kept.size() >= 2 && kept.front() == '(' && kept.back() == ')') kept = phrase;
    DatePart found;
    bool dated = false;
    bool fromFirstPart = false;
    // A first part without its year ("5 MAR - 7 MAR 1900") gives no date of its own.
    if ((part1.whole || part1.otherSecondYear || part1.ambiguousNumbers) && part1.year != 0 &&
        (!hasSecond || part2.whole)) {
      found = part1;
      dated = fromFirstPart = true;
    } else {
      dated = ReadDateFromEnd(SplitWords(dateWords), found);
    }
    part1 = dated ? found : DatePart{};
    // The second date of a range stays with the first part it belongs to ("1850 - 1860"
    // keeps both years, written as its phrase).
    if (!fromFirstPart || !hasSecond || twoCalendars) part2 = DatePart{};
    // Of a range of two calendars only the first date stands in front, in its own calendar.
    if (twoCalendars) escapeCalendar = firstPartCalendar;
    if (qualifier != DateBetween && qualifier != DateFromTo) qualifier = DateExact;
    if (part2.year == 0 && part2.month == 0) {
      part2 = DatePart{};
      qualifier = DateExact;
    }
    interpreted = dated;
    phrase = kept;
    hasPhrase = true;
  }

  StoreReadDate(date, qualifier, escapeCalendar > CalendarGregorian ? escapeCalendar : part1.calendar, part1, part2,
                hasPhrase ? &phrase : nullptr, interpreted);
  return whole;
}

AnsiString FormatGedcomDate(const TDate& date) {
  auto one = [&date](int day, int month, int year, bool dualYear, bool bc) {
    AnsiString text = FormatDateOfCalendar(day, month, year, dualYear, bc, date.calendar);
    if (text.empty()) return text;
    return CalendarEscapeText(date.calendar) + text;
  };
  AnsiString first = one(date.day, date.month, date.year, date.dualYear, date.bc);
  AnsiString text;
  switch (date.qualifier) {
    case DateBefore: text = "BEF " + first; break;
    case DateAfter: text = "AFT " + first; break;
    case DateBetween: {
      // A range read without its second date is written as read ("BET 1900").
      AnsiString second = one(date.day2, date.month2, date.year2, date.dualYear2, date.bc2);
      text = second.empty() ? "BET " + first : "BET " + first + " AND " + second;
      break;
    }
    case DateAbout: text = "ABT " + first; break;
    case DateEstimated: text = "EST " + first; break;
    case DateCalculated: text = "CAL " + first; break;
    case DateFrom: text = "FROM " + first; break;
    case DateTo: text = "TO  " + first; break;
    case DateFromTo: {
      AnsiString second = one(date.day2, date.month2, date.year2, date.dualYear2, date.bc2);
      text = second.empty() ? "FROM " + first : "FROM " + first + " TO " + second;
      break;
    }
    default: text = first; break;
  }
  if (date.interpreted) text = "INT " + text;
  if (!date.phrase.empty() || date.interpreted) {
    if (!date.phrase.empty()) {
      if (!text.empty() && text.back() != ' ') text += ' ';
      text += "(" + date.phrase + ")";
    }
  }
  return text;
}

AnsiString FormatPaddedNumber(int number, int width) {
  AnsiString text = number == 0 ? AnsiString() : std::to_string(number);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

AnsiString TDate::GetSortText() const {
  return FormatPaddedNumber(year, 4) + FormatPaddedNumber(month, 2) + FormatPaddedNumber(day, 2) +
         FormatPaddedNumber(year2, 4) + FormatPaddedNumber(month2, 2) +
         FormatPaddedNumber(day2, 2);
}

AnsiString TDate::GetSerialText() const {
  if (!IsValidGregorianDate(year, month, day)) return {};
  return std::to_string(static_cast<long long>(EncodeDate(year, month, day)));
}

TDate& TDate::MakePeriod() {
  switch (qualifier) {
    case DateBefore: qualifier = DateTo; break;
    case DateAfter: qualifier = DateFrom; break;
    case DateBetween: qualifier = DateFromTo; break;
    case DateAbout:
    case DateEstimated:
    case DateCalculated: qualifier = DateExact; break;
    default: break;
  }
  return *this;
}

namespace {

int CompareParts(int a, int b) {
  if (a == 0 || b == 0) return 0;
  return a < b ? -1 : (a > b ? 1 : 0);
}

int CompareYmd(int y1, int m1, int d1, int y2, int m2, int d2) {
  if (y1 == 0 || y2 == 0) return 0;
  if (y1 != y2) return y1 < y2 ? -1 : 1;
  if (m1 == 0 || m2 == 0) return 0;
  if (m1 != m2) return m1 < m2 ? -1 : 1;
  return CompareParts(d1, d2);
}

}  // namespace

int CompareDates(const TDate& date, const TDate& other) {
  return CompareYmd(date.year, date.month, date.day, other.year, other.month, other.day);
}

bool DateCanPrecede(const TDate& date, const TDate& other) {
  if (date.IsEmpty() || other.IsEmpty()) return true;
  int earliestYear = date.year;
  if (date.qualifier == DateBefore || date.qualifier == DateTo) earliestYear = 1;
  int latestYear = other.year;
  int latestMonth = other.month;
  int latestDay = other.day;
  if (other.qualifier == DateAfter || other.qualifier == DateFrom) {
    latestYear = 9999;
  } else if (other.qualifier == DateBetween || other.qualifier == DateFromTo) {
    latestYear = other.year2;
    latestMonth = other.month2;
    latestDay = other.day2;
  }
  return CompareYmd(earliestYear, date.month, date.day, latestYear, latestMonth, latestDay) <= 0;
}

bool IsGregorianLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr int Lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && IsGregorianLeapYear(year)) return 29;
  return Lengths[month - 1];
}

bool IsValidGregorianDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && day >= 1 && day <= DaysInMonth(year, month);
}

AnsiString DateTimeToGedcomDate(TDateTime value) {
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDate(value, year, month, day);
  return std::to_string(day) + " " + GedcomMonthCode(month, CalendarGregorian) + " " +
         std::to_string(year);
}

TDateTime GedcomDateToDateTime(AnsiView text) {
  AnsiString words[3];
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    if (i < 2) {
      auto blank = text.find(' ', start);
      if (blank == AnsiView::npos) {
        words[i] = AnsiString(text.substr(start));
        start = text.size();
        break;
      }
      words[i] = AnsiString(text.substr(start, blank - start));
      start = blank + 1;
    } else {
      words[i] = AnsiString(text.substr(start));
    }
  }
  int day = ReadDateNumber(TrimText(words[0]));
  int month = 0;
  int calendar = 0;
  MonthFromGedcomWord(TrimText(words[1]), month, calendar);
  int year = ReadDateNumber(TrimText(words[2]));
  if (calendar != CalendarGregorian || !IsValidGregorianDate(year, month, day)) return 0;
  return EncodeDate(year, month, day);
}

TDateTime GedcomTimeToDateTime(AnsiView text) {
  AnsiString words[3];
  std::size_t start = 0;
  for (int i = 0; i < 3 && start <= text.size(); ++i) {
    auto colon = i < 2 ? text.find(':', start) : AnsiView::npos;
    if (colon == AnsiView::npos) {
      words[i] = AnsiString(text.substr(start));
      start = text.size() + 1;
    } else {
      words[i] = AnsiString(text.substr(start, colon - start));
      start = colon + 1;
    }
  }
  int hours = ReadDateNumber(TrimText(words[0]));
  int minutes = ReadDateNumber(TrimText(words[1]));
  // Seconds may carry a decimal fraction (hh:mm:ss.fs).
  double seconds = ParseFileNumber(TrimText(words[2])).value_or(0.0);
  if (!(seconds >= 0.0 && seconds < 60.0)) seconds = 0.0;
  if (hours > 23 || minutes > 59) return 0;
  return (hours * 3600 + minutes * 60 + seconds) / 86400.0;
}

namespace {

// Whole milliseconds of the time of day of a stamp.
long long StampMilliseconds(double stamp) {
  double fraction = std::fabs(stamp - std::trunc(stamp));
  auto ms = static_cast<long long>(RoundHalfEven(fraction * 86400000.0));
  if (ms >= 86400000) ms = 86400000 - 1;
  return ms;
}

}  // namespace

AnsiString StampToGedcomDate(double stamp) {
  if (!std::isfinite(stamp) || std::fabs(stamp) > 3.0e6) return {};
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDate(stamp, year, month, day);
  AnsiString text;
  if (day != 0) text += std::to_string(day) + " ";
  if (month != 0) text += GedcomMonthCode(month, CalendarGregorian) + " ";
  if (year != 0) text += std::to_string(year);
  return text;
}

AnsiString StampToTimeText(double stamp) {
  if (!std::isfinite(stamp)) return "0:0:0";
  long long ms = StampMilliseconds(stamp);
  long long seconds = ms / 1000;
  return std::to_string(seconds / 3600) + ":" + std::to_string(seconds / 60 % 60) + ":" +
         std::to_string(seconds % 60);
}
