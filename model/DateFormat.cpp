#include "model/DateFormat.h"

#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/Numbers.h"
#include "model/Platform.h"
#include "model/TextNumbers.h"
#include "model/TextRoutines.h"

#include <array>
#include <vector>

namespace {

constexpr std::array<const char*, 13> FrenchMonthNames = {
    "Vendemiaire", "Brumaire", "Frimaire", "Nivose",    "Pluviose",  "Ventose",
    "Germinal",    "Floreal",  "Prairial", "Messidor",  "Thermidor", "Fructidor",
    "Jour_Complementairs"};
constexpr std::array<const char*, 13> HebrewMonthNames = {
    "Tishri", "Cheshvan", "Kislev", "Tevet",  "Shevat", "Adar", "Adar Sheni",
    "Nisan",  "Iyar",     "Sivan",  "Tammuz", "Av",     "Elul"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Letters and digits as the date parser sees them: A-Z, a-z, 0-9 and the bytes from 192.
bool IsAlphanumeric(char c) {
  unsigned char b = AnsiByte(c);
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 192;
}

AnsiString UpperText(std::int32_t number) { return UpperCaseText(LangText(number)); }

AnsiString QualifierText(int qualifier, std::int32_t which) {
  return LangText(TextNumber::DateQualifierBase + 10 * qualifier + which);
}

bool Contains(AnsiView text, AnsiView part) {
  return !part.empty() && text.find(part) != AnsiView::npos;
}

// Position of `word` in `text` as a whole word (no letter right before or after it).
std::size_t FindWholeWord(AnsiView text, AnsiView word) {
  if (word.empty()) return AnsiView::npos;
  for (std::size_t at = text.find(word); at != AnsiView::npos; at = text.find(word, at + 1)) {
    bool startOk = at == 0 || IsWordSeparator(AnsiByte(text[at - 1])) || IsDigit(text[at - 1]);
    std::size_t end = at + word.size();
    bool endOk = end >= text.size() || IsWordSeparator(AnsiByte(text[end])) || IsDigit(text[end]);
    if (startOk && endOk) return at;
  }
  return AnsiView::npos;
}

// A day number: decimal digits only; 0 when none.
int ReadDay(AnsiView text) {
  auto value = ParseInt32(TrimText(text));
  if (!value || *value < 0 || *value > 65535) return 0;
  return *value;
}

// A month word of the GEDCOM form of a date: an English or German month name, long or of three
// letters, or a name of the current language, upper or lower case, with or without a full
// stop; 0 when the word is none.
int GedcomFormMonth(AnsiView input) {
  AnsiString word = UpperCaseText(TrimText(input));
  if (word.size() > 1 && word.back() == '.') word.pop_back();
  if (word.empty() || IsDigit(word[0])) return 0;
  static constexpr std::array<const char*, 12> English = {
      "JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
  static constexpr std::array<const char*, 12> German = {
      "JANUAR", "FEBRUAR", "M\xC4RZ", "APRIL", "MAI", "JUNI", "JULI", "AUGUST", "SEPTEMBER", "OKTOBER", "NOVEMBER", "DEZEMBER"};
  for (int month = 1; month <= 12; ++month) {
    const AnsiView english = English[static_cast<std::size_t>(month - 1)];
    const AnsiView german = German[static_cast<std::size_t>(month - 1)];
    if (word == english || word == german || word == english.substr(0, 3) || word == german.substr(0, 3) ||
        word == UpperCaseText(LongMonthName(month)) || word == UpperCaseText(ShortMonthName(month)))
      return month;
  }
  // "Sept", "Febr" and the like.
  if (word == "SEPT" || word == "FEBR") return word == "SEPT" ? 9 : 2;
  return 0;
}

bool AllDigitsText(AnsiView text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!IsDigit(c)) return false;
  return true;
}

// A date in the GEDCOM form at the start of the text: day, month word and year, or month word
// and year, with blanks between ("12 MAR 1950", "12 Mär 1950", "March 1950"). It is one date in
// every user format, as the program writes it and every genealogy book does. The length of its
// text, 0 when the text does not begin with one.
std::size_t ReadGedcomForm(AnsiView text, int& day, int& month, int& year, bool& dualYear) {
  std::size_t at = 0;
  auto nextWord = [&text, &at]() {
    while (at < text.size() && text[at] == ' ') ++at;
    const std::size_t start = at;
    while (at < text.size() && text[at] != ' ') ++at;
    return text.substr(start, at - start);
  };
  auto isYear = [](AnsiView word) {
    const std::size_t slash = word.find('/');
    const AnsiView number = word.substr(0, slash);
    if (!AllDigitsText(number) || number.size() > 4) return false;
    return slash == AnsiView::npos || AllDigitsText(word.substr(slash + 1));
  };
  AnsiView first = nextWord();
  int readDay = 0;
  if (AllDigitsText(first) && first.size() <= 2) {
    readDay = ReadDay(first);
    first = nextWord();
  }
  const int readMonth = GedcomFormMonth(first);
  if (readMonth == 0) return 0;
  const AnsiView yearWord = nextWord();
  if (!isYear(yearWord)) return 0;
  day = readDay;
  month = readMonth;
  ParseYearText(yearWord, 0, year, dualYear);
  return at;
}

AnsiString TwoDigits(int value) {
  AnsiString text = std::to_string(value);
  if (text.size() < 2) text.insert(0, 1, '0');
  return text;
}

bool CheckFormattedDate(int& day, int& month, int& year, bool bc);

// The qualifier of a word that genealogists write before a date beside the words of the
// language: GEDCOM's keywords with or without a full stop, "c." and "ca." and the German
// words, in every language, as the file reader takes them; -1 for another word. The word is
// upper-cased.
int KnownQualifierWord(AnsiView word) {
  if (word == "C." || word == "CA" || word == "CA." || word == "CIRCA") return DateAbout;
  AnsiView bare = word;
  if (bare.size() > 1 && bare.back() == '.') bare.remove_suffix(1);
  static constexpr struct {
    AnsiView word;
    int qualifier;
  } Words[] = {{"ABT", DateAbout},       {"BEF", DateBefore}, {"AFT", DateAfter},  {"EST", DateEstimated},
               {"CAL", DateCalculated},  {"FROM", DateFrom},  {"TO", DateTo},      {"BET", DateBetween},
               {"UM", DateAbout},        {"VOR", DateBefore}, {"NACH", DateAfter}, {"ETWA", DateAbout},
               {"ZW", DateBetween},      {"ZWISCHEN", DateBetween}};
  for (const auto& entry : Words)
    if (bare == entry.word) return entry.qualifier;
  return -1;
}

// The upper-cased words that join the two dates of a range: the language's "to" (8092) or
// "and" (8032) word, GEDCOM's TO or AND, and the German "und".
std::vector<AnsiString> RangeWords(std::int32_t number) {
  std::vector<AnsiString> words;
  AnsiString own = TrimText(UpperCaseText(LangText(number)));
  if (!own.empty()) words.push_back(own);
  static constexpr std::array<const char*, 1> To = {"TO"};
  static constexpr std::array<const char*, 2> And = {"AND", "UND"};
  auto add = [&](const auto& others) {
    for (const char* word : others)
      if (own != word) words.emplace_back(word);
  };
  if (number == TextNumber::DateToWord) add(To);
  else add(And);
  return words;
}

}  // namespace

TDateFormatSettings& DateFormatSettings() {
  static TDateFormatSettings settings;
  return settings;
}

void SetDateFormat(AnsiView pattern) {
  TDateFormatSettings& f = DateFormatSettings();
  f.pattern = AnsiString(pattern);
  const std::size_t m = pattern.find('M');
  const std::size_t d = pattern.find('d');
  const std::size_t y = pattern.find('y');
  if (m < d && m < y) {
    f.order = d < y ? OrderMonthDayYear : OrderMonthYearDay;
  } else if (!(d < m && d < y)) {
    f.order = m < d ? OrderYearMonthDay : OrderYearDayMonth;
  } else {
    f.order = m > y ? OrderDayYearMonth : OrderDayMonthYear;
  }
  if (Contains(pattern, "MMMM")) {
    f.monthForm = MonthLongName;
  } else if (Contains(pattern, "MMM")) {
    f.monthForm = MonthShortName;
  } else if (Contains(pattern, "MM")) {
    f.monthForm = MonthTwoDigits;
  } else {
    f.monthForm = MonthNumber;
  }
  f.twoDigitDay = Contains(pattern, "dd");

  auto isPatternLetter = [](char c) { return c == 'd' || c == 'M' || c == 'y'; };
  std::size_t at = 0;
  auto skipLetters = [&] {
    while (at < pattern.size() && isPatternLetter(pattern[at])) ++at;
  };
  auto takeSeparator = [&] {
    std::size_t start = at;
    while (at < pattern.size() && !isPatternLetter(pattern[at])) ++at;
    AnsiString separator(pattern.substr(start, at - start));
    return separator.empty() ? AnsiString(".") : separator;
  };
  skipLetters();
  f.separator1 = takeSeparator();
  skipLetters();
  f.separator2 = takeSeparator();

  AnsiString dayLetters = LangText(TextNumber::DateDayLetter);
  if (f.twoDigitDay) dayLetters += dayLetters;
  AnsiString monthLetters;
  for (int i = 0; i < f.monthForm; ++i) monthLetters += LangText(TextNumber::DateMonthLetter);
  AnsiString yearLetter = LangText(TextNumber::DateYearLetter);
  AnsiString yearLetters = yearLetter + yearLetter + yearLetter + yearLetter;
  const AnsiString* parts[3];
  switch (f.order) {
    case OrderDayYearMonth: parts[0] = &dayLetters, parts[1] = &yearLetters, parts[2] = &monthLetters; break;
    case OrderMonthDayYear: parts[0] = &monthLetters, parts[1] = &dayLetters, parts[2] = &yearLetters; break;
    case OrderMonthYearDay: parts[0] = &monthLetters, parts[1] = &yearLetters, parts[2] = &dayLetters; break;
    case OrderYearMonthDay: parts[0] = &yearLetters, parts[1] = &monthLetters, parts[2] = &dayLetters; break;
    case OrderYearDayMonth: parts[0] = &yearLetters, parts[1] = &dayLetters, parts[2] = &monthLetters; break;
    default: parts[0] = &dayLetters, parts[1] = &monthLetters, parts[2] = &yearLetters; break;
  }
  f.inputPattern = *parts[0] + f.separator1 + *parts[1] + f.separator2 + *parts[2];
}

void ReadSystemDateFormat() {
  const ILocale& locale = CurrentLocale();
  DateFormatSettings().twoDigitYearMax = locale.TwoDigitYearMax();
  AnsiString pattern = locale.ShortDatePattern();
  SetDateFormat(pattern.empty() ? AnsiString("d.M.yyyy") : pattern);
}

AnsiString FormatDatePart(int day, int month, int year, bool bc, bool dualYear, int calendar) {
  const TDateFormatSettings& f = DateFormatSettings();
  AnsiString dayText = day == 0 ? AnsiString("?")
                                : (f.twoDigitDay ? TwoDigits(day) : std::to_string(day));
  AnsiString monthText = "?";
  if (month != 0) {
    if (calendar == CalendarFrench || calendar == CalendarHebrew) {
      monthText.clear();
      if (month <= 13) {
        monthText = calendar == CalendarFrench ? FrenchMonthNames[month - 1]
                                               : HebrewMonthNames[month - 1];
      }
    } else if (month > 12 || f.monthForm == MonthNumber) {
      monthText = std::to_string(month);
    } else if (f.monthForm == MonthTwoDigits) {
      monthText = TwoDigits(month);
    } else if (f.monthForm == MonthShortName) {
      monthText = ShortMonthName(month);
    } else {
      monthText = LongMonthName(month);
    }
  }
  AnsiString yearText = "?";
  if (year != 0) {
    yearText = std::to_string(year);
    if (dualYear) yearText += "/" + TwoDigits((year + 1) % 100);
  }
  const AnsiString& s1 = f.separator1;
  const AnsiString& s2 = f.separator2;
  const bool anyPart = day != 0 || month != 0 || year != 0;
  AnsiString text;
  switch (f.order) {
    case OrderDayMonthYear:
      if (day != 0) text = dayText + s1 + monthText + s2 + yearText;
      else if (month != 0) text = monthText + s2 + yearText;
      else if (year != 0) text = yearText;
      break;
    case OrderDayYearMonth:
      if (anyPart) text = dayText + s1 + yearText + s2 + monthText;
      break;
    case OrderMonthDayYear:
      if (month != 0 || day != 0) text = monthText + s1 + dayText + s2 + yearText;
      else if (year != 0) text = yearText;
      break;
    case OrderMonthYearDay:
      if (anyPart) text = monthText + s1 + yearText + s2 + dayText;
      break;
    case OrderYearMonthDay:
      if (day != 0) text = yearText + s1 + monthText + s2 + dayText;
      else if (month != 0) text = yearText + s1 + monthText;
      else if (year != 0) text = yearText;
      break;
    default:  // OrderYearDayMonth
      if (month != 0 || day != 0) text = yearText + s1 + dayText + s2 + monthText;
      else if (year != 0) text = yearText;
      break;
  }
  if (bc) text += " " + LangText(TextNumber::DateBeforeChrist);
  return text;
}

AnsiString FormatDisplayDate(const TDate& date) {
  const bool noDates = date.IsEmpty() && date.day2 == 0 && date.month2 == 0 && date.year2 == 0;
  const int q = date.qualifier < DateQualifierCount ? int{date.qualifier} : int{DateExact};
  if (noDates && !date.phrase.empty()) {
    // A phrase alone, behind the qualifier word it was read with ("about (unknown)").
    AnsiString word = q == DateExact ? AnsiString() : TrimText(QualifierText(q, TextNumber::DateWordBefore));
    return word.empty() ? "(" + date.phrase.str() + ")" : word + " (" + date.phrase.str() + ")";
  }
  AnsiString text;
  auto add = [&text](const AnsiString& part) {
    if (!part.empty()) text += part + " ";
  };
  add(QualifierText(q, TextNumber::DateWordBefore));
  add(FormatDatePart(date.day, date.month, date.year, date.bc, date.dualYear, date.calendar));
  if (q == DateBetween || q == DateFromTo) {
    add(QualifierText(q, TextNumber::DateWordBetween));
    add(FormatDatePart(date.day2, date.month2, date.year2, date.bc2, date.dualYear2,
                       date.calendar));
  }
  add(QualifierText(q, TextNumber::DateWordAfter));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (date.phrase.empty()) return text;
  // Words typed in a field that were kept as they stand ("Easter 1860") show as typed, since
  // they give the same date again; other words show behind the date ("1850 (about Easter)").
  if (date.interpreted) {
    TDate typed = TDate::Temporary();
    ParseDateInput(typed, date.phrase);
    if (typed.interpreted && AnsiView(typed.phrase) == AnsiView(date.phrase) && typed.qualifier == date.qualifier &&
        typed.day == date.day && typed.month == date.month && typed.year == date.year && typed.bc == date.bc &&
        typed.dualYear == date.dualYear && typed.day2 == date.day2 && typed.month2 == date.month2 &&
        typed.year2 == date.year2 && typed.bc2 == date.bc2 && typed.dualYear2 == date.dualYear2 &&
        typed.calendar == date.calendar)
      return date.phrase.str();
  }
  return text + (text.empty() ? "(" : " (") + date.phrase.str() + ")";
}

int MonthFromText(AnsiView input, int fallback) {
  AnsiString text(input);
  for (char& c : text) {
    if (!IsAlphanumeric(c)) c = ' ';
  }
  text = TrimText(UpperCaseText(text));
  if (text.empty()) return fallback;
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '9') return text[0] - '0';
  if (text.size() == 2 && text[0] == '0' && text[1] >= '1' && text[1] <= '9') return text[1] - '0';
  if (text == "10" || text == "11" || text == "12") return 10 + (text[1] - '0');
  for (int month = 1; month <= 12; ++month) {
    if (text == UpperCaseText(LongMonthName(month)) ||
        text == UpperCaseText(ShortMonthName(month))) {
      return month;
    }
  }
  int month = 0;
  int calendar = 0;
  MonthFromGedcomWord(text, month, calendar);
  return month == 0 ? fallback : month;
}

void ParseYearText(AnsiView input, int fallback, int& year, bool& dualYear) {
  AnsiView text = input;
  dualYear = false;
  if (auto slash = text.find('/'); slash != AnsiView::npos) {
    text = text.substr(0, slash);
    dualYear = true;
  }
  auto value = ParseInt32(TrimText(text));
  year = value && *value >= 0 && *value <= 2999 ? *value : fallback;
}

bool ParseFormattedDate(AnsiView input, int& day, int& month, bool& bc, bool& dualYear,
                        int& year) {
  const TDateFormatSettings& f = DateFormatSettings();
  const AnsiString& s1 = f.separator1;
  const AnsiString& s2 = f.separator2;
  AnsiString text = TrimText(input);
  bc = false;
  dualYear = false;
  const AnsiString bcWord = TrimText(UpperText(TextNumber::DateBeforeChrist));
  if (!bcWord.empty()) {
    if (auto at = UpperCaseText(text).find(bcWord); at != AnsiString::npos) {
      bc = true;
      text.erase(at, bcWord.size());
      text = TrimText(text);
    }
  }
  auto hasSeparator = [&] { return Contains(text, s1) || Contains(text, s2); };
  constexpr int NoYear = -1;
  bool valid = true;
  {
    int gedcomDay = 0, gedcomMonth = 0, gedcomYear = 0;
    bool gedcomDual = false;
    if (!text.empty() && ReadGedcomForm(text, gedcomDay, gedcomMonth, gedcomYear, gedcomDual) == text.size()) {
      day = gedcomDay;
      month = gedcomMonth;
      year = gedcomYear == 0 ? NoYear : gedcomYear;
      dualYear = gedcomDual;
      return CheckFormattedDate(day, month, year, bc) && valid;
    }
  }

  // Digits typed without separators: 8 or 6 characters are cut by the order.
  if (!hasSeparator() && text.size() > 4) {
    bool plain = true;
    for (char c : text) plain = plain && IsAlphanumeric(c);
    if (plain && (text.size() == 8 || text.size() == 6)) {
      std::size_t first = 2;
      std::size_t second = 4;
      if (text.size() == 8) {
        if (f.order == OrderDayYearMonth || f.order == OrderMonthYearDay) {
          second = 6;
        } else if (f.order == OrderYearMonthDay || f.order == OrderYearDayMonth) {
          first = 4;
          second = 6;
        }
      }
      text = text.substr(0, first) + s1 + text.substr(first, second - first) + s2 +
             text.substr(second);
    }
  }
  // Other characters between the parts stand for the separators.
  if (!hasSeparator()) {
    AnsiString replaced;
    bool firstRun = true;
    for (std::size_t i = 0; i < text.size();) {
      if (i + 1 < text.size() && !IsAlphanumeric(text[i])) {
        std::size_t end = i;
        while (end < text.size() && !IsAlphanumeric(text[end])) ++end;
        replaced += firstRun ? s1 : s2;
        firstRun = false;
        i = end;
      } else {
        replaced += text[i++];
      }
    }
    text = replaced;
  }

  day = 0;
  month = 0;
  year = NoYear;
  text = TrimText(text);
  if (hasSeparator()) {
    AnsiString part[3];
    AnsiString rest = text;
    bool foundFirst = false;
    if (auto at = s1.empty() ? AnsiString::npos : text.find(s1); at != AnsiString::npos) {
      part[0] = text.substr(0, at);
      rest = text.substr(at + s1.size());
      foundFirst = true;
    }
    bool foundSecond = false;
    if (auto at = s2.empty() ? AnsiString::npos : rest.find(s2); at != AnsiString::npos) {
      part[1] = rest.substr(0, at);
      part[2] = rest.substr(at + s2.size());
      foundSecond = true;
    } else {
      part[2] = rest;
    }
    if (s1 == s2 && foundFirst && !foundSecond && !part[2].empty()) {
      // Two parts: the day is the one missing.
      if (f.order == OrderDayMonthYear || f.order == OrderDayYearMonth) {
        part[1] = part[0];
        part[0].clear();
      } else if (f.order == OrderMonthYearDay || f.order == OrderYearMonthDay) {
        part[1] = part[2];
        part[2].clear();
      }
    } else if (foundFirst && !foundSecond && part[2].empty() &&
               (f.order == OrderDayMonthYear || f.order == OrderDayYearMonth)) {
      part[1] = part[0];
      part[0].clear();
    }
    int dayIndex = 0;
    int monthIndex = 1;
    int yearIndex = 2;
    switch (f.order) {
      case OrderDayYearMonth: dayIndex = 0, yearIndex = 1, monthIndex = 2; break;
      case OrderMonthDayYear: monthIndex = 0, dayIndex = 1, yearIndex = 2; break;
      case OrderMonthYearDay: monthIndex = 0, yearIndex = 1, dayIndex = 2; break;
      case OrderYearMonthDay: yearIndex = 0, monthIndex = 1, dayIndex = 2; break;
      case OrderYearDayMonth: yearIndex = 0, dayIndex = 1, monthIndex = 2; break;
      default: break;
    }
    day = ReadDay(part[dayIndex]);
    month = MonthFromText(part[monthIndex], 0);
    ParseYearText(part[yearIndex], NoYear, year, dualYear);
  } else {
    ParseYearText(AnsiView(text).substr(0, 4), NoYear, year, dualYear);
  }
  return CheckFormattedDate(day, month, year, bc) && valid;
}

namespace {

// The checks of one typed date: a month above 12, a missing year (0), two-digit years and
// days that the month does not have. False when a part had to be dropped.
bool CheckFormattedDate(int& day, int& month, int& year, bool bc) {
  const TDateFormatSettings& f = DateFormatSettings();
  constexpr int NoYear = -1;
  bool valid = true;
  if (month > 12) {
    month = 0;
    valid = false;
  }
  if (year == NoYear) {
    year = 0;
  } else if (year < 100 && f.twoDigitYearConversion && !bc) {
    const int maximum = f.twoDigitYearMax;
    if (maximum >= 0 && maximum < 100000) {
      while (year <= maximum) year += 100;
      year -= 100;
    }
  }
  const bool leap = year == 0 || IsGregorianLeapYear(year);
  if (day >= 32 || (day == 31 && (month == 2 || month == 4 || month == 6 || month == 9 ||
                                  month == 11)) ||
      (day == 30 && month == 2) || (day == 29 && month == 2 && !leap)) {
    day = 0;
    valid = false;
  }
  return valid;
}

}  // namespace

bool ParseDateInput(TDate& date, AnsiView input) {
  const TDate old = date;
  AnsiString text = TrimText(input);
  bool recognised = true;

  // A phrase in parentheses at the end is kept as the date's phrase.
  AnsiString phrase;
  bool hasPhrase = false;
  if (!text.empty() && text.back() == ')') {
    if (auto open = text.find('('); open != AnsiString::npos) {
      phrase = text.substr(open + 1, text.size() - open - 2);
      text = TrimText(AnsiView(text).substr(0, open));
      hasPhrase = true;
    }
  }

  // A question mark behind the date means "about", as in the files that other programs write.
  bool questionMark = false;
  if (!text.empty() && text.back() == '?' && text.size() > 1) {
    text.pop_back();
    text = TrimText(text);
    questionMark = true;
  }

  int qualifier = DateExact;
  int day = 0, month = 0, year = 0, day2 = 0, month2 = 0, year2 = 0;
  bool bc = false, dual = false, bc2 = false, dual2 = false;

  // The leading word ends at a digit or where a month name begins, so that the month of
  // "Mar 1900" or "about Mar 1900" stays part of the date.
  auto monthBeginsAt = [&text](std::size_t at) {
    if (at > 0 && IsAlphanumeric(text[at - 1])) return false;
    std::size_t end = at;
    while (end < text.size() && IsAlphanumeric(text[end])) ++end;
    return end > at && !IsDigit(text[at]) && MonthFromText(AnsiView(text).substr(at, end - at), 0) != 0;
  };
  std::size_t wordEnd = 0;
  while (wordEnd < text.size() && !IsDigit(text[wordEnd]) && !monthBeginsAt(wordEnd)) ++wordEnd;
  AnsiString word = UpperCaseText(TrimText(AnsiView(text).substr(0, wordEnd)));
  text = TrimText(AnsiView(text).substr(wordEnd));

  using TextNumber::DateQualifierBase;
  using TextNumber::DateWordBefore;
  auto wordIs = [&word](std::int32_t number) {
    AnsiString candidate = UpperText(number);
    return !candidate.empty() && word == candidate;
  };
  auto qualifierWord = [](int q, std::int32_t which) {
    return DateQualifierBase + 10 * q + which;
  };
  if (word.empty() || wordIs(qualifierWord(DateExact, DateWordBefore))) {
    qualifier = DateExact;
  } else if (word == "?" || wordIs(qualifierWord(DateAbout, DateWordBefore)) || word == "CA" ||
             word == "CA.") {
    qualifier = DateAbout;
  } else if (word == "<" || wordIs(qualifierWord(DateBefore, DateWordBefore))) {
    qualifier = DateBefore;
  } else if (word == ">" || wordIs(qualifierWord(DateAfter, DateWordBefore))) {
    qualifier = DateAfter;
  } else if (wordIs(qualifierWord(DateFrom, DateWordBefore))) {
    qualifier = DateFrom;
  } else if (word == "-" || wordIs(qualifierWord(DateTo, DateWordBefore))) {
    qualifier = DateTo;
  } else if (word == "~" || wordIs(qualifierWord(DateEstimated, DateWordBefore))) {
    qualifier = DateEstimated;
  } else if (word == "=" || wordIs(qualifierWord(DateCalculated, DateWordBefore))) {
    qualifier = DateCalculated;
  } else if (wordIs(qualifierWord(DateBetween, DateWordBefore))) {
    qualifier = DateBetween;
  } else if (wordIs(qualifierWord(DateFromTo, DateWordBefore))) {
    qualifier = DateFromTo;
  } else if (int known = KnownQualifierWord(word); known >= 0) {
    qualifier = known;
  } else {
    recognised = false;
  }
  if (questionMark) {
    if (qualifier == DateExact) {
      qualifier = DateAbout;
    } else if (qualifier != DateAbout) {
      recognised = false;  // "before 1801?" says two things
    }
  }

  // Where the first date ends: its first blank (behind a B.C. word that follows it), or the
  // "to" or "and" word, matched as whole words.
  const AnsiString upper = UpperCaseText(text);
  const AnsiString bcWord = TrimText(UpperText(TextNumber::DateBeforeChrist));
  // A format whose separators are blanks ("d MMM yyyy") has blanks inside each date, so
  // there only the words end the first date.
  const TDateFormatSettings& format = DateFormatSettings();
  const bool blankSeparators = format.separator1.find(' ') != AnsiString::npos ||
                               format.separator2.find(' ') != AnsiString::npos;
  std::size_t split = blankSeparators ? AnsiString::npos : text.find(' ');
  // A month name in front of the year ("Mar 1900") belongs to the first date.
  if (split != AnsiString::npos && monthBeginsAt(0)) split = text.find(' ', split + 1);
  // So does everything of a date in the GEDCOM form ("12 MAR 1950").
  int unusedDay = 0, unusedMonth = 0, unusedYear = 0;
  bool unusedDual = false;
  if (std::size_t length = ReadGedcomForm(text, unusedDay, unusedMonth, unusedYear, unusedDual); length > 0)
    split = length < text.size() ? length : AnsiString::npos;
  if (split != AnsiString::npos && split + 1 < upper.size() && !bcWord.empty() &&
      AnsiView(upper).substr(split + 1).starts_with(bcWord)) {
    split += 1 + bcWord.size();
  }
  for (AnsiView word : RangeWords(TextNumber::DateToWord))
    if (auto at = FindWholeWord(upper, word); at != AnsiString::npos) split = at;
  for (AnsiView word : RangeWords(TextNumber::DateAndWord))
    if (auto at = FindWholeWord(upper, word); at != AnsiString::npos) split = at;
  AnsiString first = text;
  AnsiString rest;
  if (split != AnsiString::npos && split < text.size()) {
    first = text.substr(0, split);
    rest = TrimText(AnsiView(text).substr(split));
  }

  recognised = ParseFormattedDate(first, day, month, bc, dual, year) && recognised;

  if (!rest.empty()) {
    // The "to" or "and" word ends at a digit or a blank (a month name may follow it).
    std::size_t digit = 0;
    while (digit < rest.size() && !IsDigit(rest[digit]) && rest[digit] != ' ') ++digit;
    AnsiString secondWord = UpperCaseText(TrimText(AnsiView(rest).substr(0, digit)));
    rest = TrimText(AnsiView(rest).substr(digit));
    auto secondIs = [&secondWord](std::int32_t number) {
      for (const AnsiString& candidate : RangeWords(number))
        if (secondWord == candidate) return true;
      return false;
    };
    if (!rest.empty() && secondIs(TextNumber::DateToWord)) {
      qualifier = DateFromTo;
    } else if (!rest.empty() && secondIs(TextNumber::DateAndWord)) {
      qualifier = DateBetween;
    } else if (rest.empty() && secondWord.find('-') != AnsiString::npos &&
               qualifier == DateExact) {
      qualifier = DateFrom;  // a trailing "-" means "from"
    } else {
      recognised = false;
    }
    if (!rest.empty()) {
      // In a format with blanks as separators the second date is the rest of the text.
      std::size_t blank = blankSeparators ? AnsiString::npos : rest.find(' ');
      if (std::size_t length = ReadGedcomForm(rest, unusedDay, unusedMonth, unusedYear, unusedDual); length > 0) {
        // A date in the GEDCOM form is one date ("and 13 MAR 1950").
        blank = length < rest.size() ? length : AnsiString::npos;
      } else if (blank != AnsiString::npos && !IsDigit(rest[0]) && MonthFromText(AnsiView(rest).substr(0, blank), 0) != 0) {
        // A month name in front of its year ("to Jun 1901") belongs to the second date.
        blank = rest.find(' ', blank + 1);
      }
      AnsiString secondDate = rest.substr(0, blank);
      rest = blank == AnsiString::npos ? AnsiString() : TrimText(AnsiView(rest).substr(blank));
      recognised = ParseFormattedDate(secondDate, day2, month2, bc2, dual2, year2) && recognised;
      if (qualifier == DateExact) {
        qualifier = DateBetween;
        recognised = false;
      }
      if (!rest.empty()) recognised = false;  // text left over
    }
  }

  date.qualifier = static_cast<std::uint8_t>(qualifier);
  date.day = static_cast<std::uint16_t>(day);
  date.month = static_cast<std::uint16_t>(month);
  date.year = static_cast<std::uint16_t>(year);
  date.bc = bc;
  date.dualYear = dual;
  date.day2 = static_cast<std::uint16_t>(day2);
  date.month2 = static_cast<std::uint16_t>(month2);
  date.year2 = static_cast<std::uint16_t>(year2);
  date.bc2 = bc2;
  date.dualYear2 = dual2;

  const bool sameNumbers = old.day == date.day && old.month == date.month &&
                           old.year == date.year && old.day2 == date.day2 &&
                           old.month2 == date.month2 && old.year2 == date.year2;
  // A phrase alone, or behind a qualifier word only ("about (unknown)").
  bool onlyPhrase = hasPhrase && first.empty() && (word.empty() || recognised) && date.IsEmpty();
  const bool keepsWords = !recognised && !hasPhrase && !TrimText(input).empty();
  if (keepsWords) {
    // What was not understood in full keeps the user's words as the date's phrase: with the
    // date read from it ("INT 1860 (Easter 1860)"), or alone when no date was read.
    phrase = TrimText(input);
    hasPhrase = true;
    onlyPhrase = date.IsEmpty() && date.day2 == 0 && date.month2 == 0 && date.year2 == 0;
    if (onlyPhrase) date.qualifier = DateExact;
  }
  if (hasPhrase) {
    date.phrase = phrase;
    date.interpreted = !onlyPhrase;
    if (onlyPhrase && !keepsWords) recognised = true;
  } else if (!(sameNumbers && old.qualifier == date.qualifier)) {
    // A different date: the phrase of the old one no longer applies.
    date.phrase.clear();
    date.interpreted = false;
  }
  // Typed dates are read with plain months; a French or Hebrew date that changes becomes a
  // plain date, one that stays the same keeps its calendar.
  if (!sameNumbers && (old.calendar == CalendarFrench || old.calendar == CalendarHebrew)) {
    date.calendar = CalendarGregorian;
  }

  if (!date.noModify && (!sameNumbers || old.phrase != date.phrase)) MarkTreeModified();
  return recognised;
}

void TDate::SetText(AnsiView text) { ParseDateInput(*this, text); }
