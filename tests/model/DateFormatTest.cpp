/*
 * Checks how dates turn into text and text into dates, under changing user formats and in English
 * and German. SetDateFormat turns a pattern into global settings, and the parsers and formatters
 * called afterwards work by those settings and by the global language, so a test sets both before
 * it reads or shows a date. Text takes two ways into a date: ParseDateInput for what a user types
 * and ParseGedcomDate for the stored form. The results are compared field by field, or through
 * FormatDisplayDate and FormatGedcomDate, often in a full circle from GEDCOM to display text and
 * back. The fixture saves and restores the shared state around each test.
 */
#include "model/DateFormat.h"
#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/Language_Internal.h"
#include "model/Platform.h"

#include <gtest/gtest.h>

namespace {

// Every test starts in English with the format dd.MM.yyyy and the year maximum 2029.
class DateFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = DateFormatSettings();
    savedLanguage_ = LanguageInternal::MutableState().language;
    // The language goes first because SetDateFormat below writes the input pattern in the letters
    // of the current language: under German the same format gives TT.MM.JJJJ instead of
    // DD.MM.YYYY.
    LanguageInternal::MutableState().language = LanguageEnglish;
    // Fresh settings drop whatever the process held before, so that the limit for two-digit years
    // depends neither on the machine nor on another test.
    DateFormatSettings() = TDateFormatSettings{};
    SetDateFormat("dd.MM.yyyy");
  }
  // Runs after failed assertions too, so a test may end in German or with another format, as
  // several do, without cleaning up itself.
  void TearDown() override {
    DateFormatSettings() = saved_;
    LanguageInternal::MutableState().language = savedLanguage_;
  }

  // Parses into a fresh temporary date, so no earlier phrase or calendar can influence the result.
  // The date comes back even when the parser answers false, because the tests also check what was
  // saved from text that was only partly understood. Tests about retyping an existing date call
  // ParseDateInput themselves.
  static TDate Input(AnsiView text, bool* recognised = nullptr) {
    TDate date = TDate::Temporary();
    bool result = ParseDateInput(date, text);
    if (recognised) *recognised = result;
    return date;
  }
  static TDate Gedcom(AnsiView text) {
    TDate date = TDate::Temporary();
    ParseGedcomDate(date, text);
    return date;
  }

 private:
  TDateFormatSettings saved_;
  std::uint8_t savedLanguage_ = LanguageEnglish;
};

}  // namespace

TEST_F(DateFormatTest, PatternsGiveOrderSeparatorsAndInputPattern) {
  struct Case {
    const char* pattern;
    int order, monthForm;
    bool twoDigitDay;
    const char* separator1;
    const char* separator2;
    const char* inputPattern;
  };
  // The number of letters decides the form: d or dd sets twoDigitDay, and M, MM, MMM or MMMM
  // selects the month form. A separator may be longer than one character, as ". " in "d. MMMM
  // yyyy". The last pattern has no separators at all; both then become points, which also appear
  // in its input pattern.
  const Case cases[] = {
      {"dd.MM.yyyy", OrderDayMonthYear, MonthTwoDigits, true, ".", ".", "DD.MM.YYYY"},
      {"d.M.yyyy", OrderDayMonthYear, MonthNumber, false, ".", ".", "D.M.YYYY"},
      {"M/d/yyyy", OrderMonthDayYear, MonthNumber, false, "/", "/", "M/D/YYYY"},
      {"yyyy-MM-dd", OrderYearMonthDay, MonthTwoDigits, true, "-", "-", "YYYY-MM-DD"},
      {"d. MMMM yyyy", OrderDayMonthYear, MonthLongName, false, ". ", " ", "D. MMMM YYYY"},
      {"dd-MMM-yyyy", OrderDayMonthYear, MonthShortName, true, "-", "-", "DD-MMM-YYYY"},
      {"MM/yyyy/dd", OrderMonthYearDay, MonthTwoDigits, true, "/", "/", "MM/YYYY/DD"},
      {"d.yyyy.M", OrderDayYearMonth, MonthNumber, false, ".", ".", "D.YYYY.M"},
      {"yyyy/d/M", OrderYearDayMonth, MonthNumber, false, "/", "/", "YYYY/D/M"},
      {"ddMMyyyy", OrderDayMonthYear, MonthTwoDigits, true, ".", ".", "DD.MM.YYYY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    SetDateFormat(c.pattern);
    const TDateFormatSettings& f = DateFormatSettings();
    EXPECT_EQ(f.order, c.order);
    EXPECT_EQ(f.monthForm, c.monthForm);
    EXPECT_EQ(f.twoDigitDay, c.twoDigitDay);
    EXPECT_EQ(f.separator1, c.separator1);
    EXPECT_EQ(f.separator2, c.separator2);
    EXPECT_EQ(f.inputPattern, c.inputPattern);
    // The pattern is kept exactly as given, even for "ddMMyyyy", whose input pattern gained
    // points.
    EXPECT_EQ(f.pattern, c.pattern);
  }
  LanguageInternal::MutableState().language = LanguageGerman;
  // Set again after the language switch, since the input pattern is part of the stored settings.
  SetDateFormat("dd.MM.yyyy");
  EXPECT_EQ(DateFormatSettings().inputPattern, "TT.MM.JJJJ");
}

TEST_F(DateFormatTest, SystemFormatComesFromTheLocale) {
  FixedLocale locale;
  locale.shortDatePattern = "M/d/yyyy";
  locale.twoDigitYearMax = 2049;
  // The scope has to refer to the local object and not to a copy: the test empties the pattern
  // further down, under the same scope, and expects the next read to see that.
  ScopedLocale scope(locale);
  ReadSystemDateFormat();
  EXPECT_EQ(DateFormatSettings().order, OrderMonthDayYear);
  EXPECT_EQ(DateFormatSettings().twoDigitYearMax, 2049);
  // An empty system pattern leads to "d.M.yyyy". That differs from both the "M/d/yyyy" read just
  // before and the fixture's "dd.MM.yyyy", so a format merely left standing would fail the check.
  locale.shortDatePattern = "";
  ReadSystemDateFormat();
  EXPECT_EQ(DateFormatSettings().pattern, "d.M.yyyy");
}

TEST_F(DateFormatTest, DisplayText) {
  EXPECT_EQ(FormatDisplayDate(Gedcom("BET 1850 AND 1860")), "between 1850 and 1860");
  EXPECT_EQ(FormatDisplayDate(Gedcom("FROM 1850 TO 1860")), "from 1850 to 1860");
  EXPECT_EQ(FormatDisplayDate(Gedcom("ABT 5 MAR 1900")), "about 05.03.1900");
  EXPECT_EQ(FormatDisplayDate(Gedcom("")), "");
  EXPECT_EQ(FormatDisplayDate(Gedcom("1699/00")), "1699/00");
  EXPECT_EQ(FormatDisplayDate(Gedcom("MAR 1900")), "03.1900");
  // A missing year is shown as a question mark, whereas the missing day of "MAR 1900" above is
  // left out together with its separator. Without the mark, "05.03." would look like an unfinished
  // entry.
  EXPECT_EQ(FormatDisplayDate(Gedcom("5 MAR")), "05.03.?");
  EXPECT_EQ(FormatDisplayDate(Gedcom("1900 B.C.")), "1900 B.C.");
  // Months of the Hebrew and French calendars appear by name although the format asks for two
  // digits, while the day still follows the format. The Julian date below is shown in plain
  // numbers, without any sign of its calendar.
  EXPECT_EQ(FormatDisplayDate(Gedcom("@#DHEBREW@ 1 ADS 5700")), "01.Adar Sheni.5700");
  EXPECT_EQ(FormatDisplayDate(Gedcom("@#DFRENCH R@ 3 VEND 12")), "03.Vendemiaire.12");
  EXPECT_EQ(FormatDisplayDate(Gedcom("@#DJULIAN@ 3 MAR 1700")), "03.03.1700");
  // A date that is only a phrase shows the phrase; an interpreted date shows its date and the
  // phrase.
  EXPECT_EQ(FormatDisplayDate(Gedcom("(in the war)")), "(in the war)");
  EXPECT_EQ(FormatDisplayDate(Gedcom("INT 1900 (about then)")), "1900 (about then)");

  // One stored date is shown under two formats without being read again: the text is made from the
  // settings in force at the time of the call.
  const TDate date = Gedcom("5 MAR 1900");
  SetDateFormat("d. MMMM yyyy");
  EXPECT_EQ(FormatDisplayDate(date), "5. March 1900");
  SetDateFormat("dd-MMM-yyyy");
  EXPECT_EQ(FormatDisplayDate(date), "05-Mar-1900");
  LanguageInternal::MutableState().language = LanguageGerman;
  SetDateFormat("d. MMMM yyyy");
  // Texts hold one byte per character here, so the umlaut is the single byte E4. The escape ends
  // at the r because that is no hexadecimal digit; a letter from a to f in its place would be
  // swallowed by it.
  EXPECT_EQ(FormatDisplayDate(Gedcom("BEF 5 MAR 1900")), "vor 5. M\xE4rz 1900");
  LanguageInternal::MutableState().language = LanguageEnglish;

  // Only the year, in every order.
  const TDate year = Gedcom("1900");
  // The two arrays run in parallel. With the year in the middle, a question mark stands on either
  // side of it, as in "?.1900.?"; with the year first or last, the missing day and month simply
  // disappear together with their separators.
  const char* patterns[] = {"d.M.yyyy", "d.yyyy.M", "M.d.yyyy", "M.yyyy.d", "yyyy.M.d", "yyyy.d.M"};
  const char* shown[] = {"1900", "?.1900.?", "1900", "?.1900.?", "1900", "1900"};
  for (int order = 0; order < 6; ++order) {
    SetDateFormat(patterns[order]);
    EXPECT_EQ(FormatDisplayDate(year), shown[order]) << patterns[order];
  }
  SetDateFormat("yyyy-MM-dd");
  EXPECT_EQ(FormatDisplayDate(Gedcom("MAR 1900")), "1900-03");
}

TEST_F(DateFormatTest, FormattedDates) {
  struct Case {
    const char* text;
    int day, month, year;
    bool valid;
  };
  // With 2029 as the latest year for two digits, 29 becomes 2029 but 30 becomes 1930. Digits
  // without separators are split by length: "050330" into 05, 03 and 30, "05031930" into 05, 03
  // and 1930. Two parts are month and year. A day its month does not have becomes 0 and makes the
  // answer false, while month and year are kept. 29 February without a year is accepted, as no
  // year rules it out.
  const Case cases[] = {
      {"05.03.30", 5, 3, 1930, true},
      {"050330", 5, 3, 1930, true},
      {"05031930", 5, 3, 1930, true},
      {"5 3 1930", 5, 3, 1930, true},
      {"5/3/1930", 5, 3, 1930, true},
      {"29.02.1900", 0, 2, 1900, false},
      {"29.02.2000", 29, 2, 2000, true},
      {"30.02.2000", 0, 2, 2000, false},
      {"31.04.2000", 0, 4, 2000, false},
      {"32.01.2000", 0, 1, 2000, false},
      {"1.13.2000", 1, 0, 2000, true},  // 13 is no month: month 0
      {"5.3.29", 5, 3, 2029, true},
      {"5.3.00", 5, 3, 2000, true},
      {"5.3.", 5, 3, 0, true},  // no year: year 0, not 2000
      {"29.2.", 29, 2, 0, true},
      {"3.1900", 0, 3, 1900, true},
      {"1900", 0, 0, 1900, true},
      {"5.March.1900", 5, 3, 1900, true},
      {"5.m\xE4rz.1900", 5, 3, 1900, true},
      {"", 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The starting values differ from every expected result, so an output the parser failed to
    // write would show up, even where 0 or false is expected.
    int day = -1, month = -1, year = -1;
    bool bc = true, dual = true;
    bool valid = ParseFormattedDate(c.text, day, month, bc, dual, year);
    EXPECT_EQ(day, c.day);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(year, c.year);
    EXPECT_EQ(valid, c.valid);
    EXPECT_FALSE(bc);
  }
  int day = 0, month = 0, year = 0;
  bool bc = false, dual = false;
  EXPECT_TRUE(ParseFormattedDate("50 B.C.", day, month, bc, dual, year));
  EXPECT_TRUE(bc);
  EXPECT_EQ(year, 50);  // B.C. years are never moved into a century
  EXPECT_TRUE(ParseFormattedDate("1.1.1699/00", day, month, bc, dual, year));
  EXPECT_TRUE(dual);
  EXPECT_EQ(year, 1699);
  // Without the conversion, 30 is the year 30 and not 1930. The years further down are written
  // with four digits, so the switch makes no difference to them.
  DateFormatSettings().twoDigitYearConversion = false;
  EXPECT_TRUE(ParseFormattedDate("5.3.30", day, month, bc, dual, year));
  EXPECT_EQ(year, 30);

  SetDateFormat("M/d/yyyy");
  EXPECT_TRUE(ParseFormattedDate("3/5/1930", day, month, bc, dual, year));
  // Day and month are checked in one number: 5 * 100 + 3 is 503 for 5 March. Reading the parts in
  // the wrong order would give 305.
  EXPECT_EQ(day * 100 + month, 503);
  EXPECT_TRUE(ParseFormattedDate("03051930", day, month, bc, dual, year));
  EXPECT_EQ(day * 100 + month, 503);
  SetDateFormat("yyyy-MM-dd");
  EXPECT_TRUE(ParseFormattedDate("19300305", day, month, bc, dual, year));
  EXPECT_EQ(year * 10000 + month * 100 + day, 19300305);
  EXPECT_TRUE(ParseFormattedDate("1930-3", day, month, bc, dual, year));
  // The day is missing and therefore 0: 1930 * 10000 + 3 * 100 + 0 is 19300300.
  EXPECT_EQ(year * 10000 + month * 100 + day, 19300300);
}

TEST_F(DateFormatTest, MonthsAndYears) {
  EXPECT_EQ(MonthFromText("03", 0), 3);
  EXPECT_EQ(MonthFromText("12", 0), 12);
  // The second argument is the answer for text that names no month, so the caller chooses how
  // failure looks: -1 here, 7 for the empty text below.
  EXPECT_EQ(MonthFromText("13", -1), -1);
  EXPECT_EQ(MonthFromText("march", 0), 3);
  EXPECT_EQ(MonthFromText("Sep.", 0), 9);
  EXPECT_EQ(MonthFromText("Okt", 0), 10);  // German GEDCOM month words are understood too
  EXPECT_EQ(MonthFromText("", 7), 7);
  int year = 0;
  bool dual = false;
  ParseYearText("1699/00", -1, year, dual);
  EXPECT_EQ(year, 1699);
  EXPECT_TRUE(dual);
  // The year 3000 is refused and gives the default, just as text without a number does.
  ParseYearText("3000", -1, year, dual);
  EXPECT_EQ(year, -1);
  ParseYearText("x", -1, year, dual);
  EXPECT_EQ(year, -1);
}

TEST_F(DateFormatTest, TypedDates) {
  struct Case {
    const char* text;
    bool recognised;
    int qualifier;
    int day, month, year, year2;
  };
  // A hyphen is judged by its place: before the date it means "to", behind it "from". Two dates
  // with no word between them are still read as a range, but the answer is false. An unknown
  // leading word also makes the answer false without losing the year, as in "someday 1900". The
  // impossible 29.2.1900 keeps month and year and has day 0.
  const Case cases[] = {
      {"1.1.1900", true, DateExact, 1, 1, 1900, 0},
      {"ca 1.1.1900", true, DateAbout, 1, 1, 1900, 0},
      {"CA. 1.1.1900", true, DateAbout, 1, 1, 1900, 0},
      {"about 1900", true, DateAbout, 0, 0, 1900, 0},
      {"?1900", true, DateAbout, 0, 0, 1900, 0},
      {"before 1900", true, DateBefore, 0, 0, 1900, 0},
      {"< 1900", true, DateBefore, 0, 0, 1900, 0},
      {"> 1900", true, DateAfter, 0, 0, 1900, 0},
      {"after 1900", true, DateAfter, 0, 0, 1900, 0},
      {"~1900", true, DateEstimated, 0, 0, 1900, 0},
      {"=1900", true, DateCalculated, 0, 0, 1900, 0},
      {"from 1900", true, DateFrom, 0, 0, 1900, 0},
      {"to 1900", true, DateTo, 0, 0, 1900, 0},
      {"-1900", true, DateTo, 0, 0, 1900, 0},
      {"1.1.1900 -", true, DateFrom, 1, 1, 1900, 0},
      {"between 1850 and 1860", true, DateBetween, 0, 0, 1850, 1860},
      {"from 1850 to 1860", true, DateFromTo, 0, 0, 1850, 1860},
      {"1850 to 1860", true, DateFromTo, 0, 0, 1850, 1860},
      {"1.1.1900 5.5.1900", false, DateBetween, 1, 1, 1900, 1900},
      {"1850 and 1860 more", false, DateBetween, 0, 0, 1850, 1860},
      {"someday 1900", false, DateExact, 0, 0, 1900, 0},
      {"Mar 1900", true, DateExact, 0, 3, 1900, 0},  // a month name is no leading word
      {"about Mar 1900", true, DateAbout, 0, 3, 1900, 0},
      {"Mar 1900 to Jun 1901", true, DateFromTo, 0, 3, 1900, 1901},
      {"29.2.1900", false, DateExact, 0, 2, 1900, 0},
      {"", true, DateExact, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    bool recognised = false;
    TDate date = Input(c.text, &recognised);
    EXPECT_EQ(recognised, c.recognised);
    EXPECT_EQ(date.qualifier, c.qualifier);
    EXPECT_EQ(date.day, c.day);
    EXPECT_EQ(date.month, c.month);
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(date.year2, c.year2);
  }
  // "to" and "and" count as whole words only: October is no range.
  SetDateFormat("dd-MMMM-yyyy");
  bool recognised = false;
  // This text holds two traps: the letters "to" inside October, and hyphens, which are separators
  // in this format although a leading or trailing one can mark an open range.
  TDate october = Input("05-October-1900", &recognised);
  EXPECT_TRUE(recognised);
  EXPECT_EQ(october.month, 10);
  EXPECT_EQ(october.qualifier, DateExact);
  EXPECT_EQ(FormatDisplayDate(october), "05-October-1900");
  TDate range = Input("05-October-1900 to 06-October-1900", &recognised);
  EXPECT_TRUE(recognised);
  EXPECT_EQ(range.qualifier, DateFromTo);
  EXPECT_EQ(range.day2, 6);

  SetDateFormat("dd.MM.yyyy");
  TDate bc = Input("100 B.C. to 50", &recognised);
  EXPECT_TRUE(recognised);
  EXPECT_TRUE(bc.bc);
  EXPECT_EQ(bc.year, 100);
  EXPECT_EQ(bc.qualifier, DateFromTo);
  // The second date is one word: a B.C. word behind it is left over.
  Input("100 B.C. to 50 B.C.", &recognised);
  EXPECT_FALSE(recognised);

  LanguageInternal::MutableState().language = LanguageGerman;
  TDate german = Input("zwischen 1850 und 1860", &recognised);
  EXPECT_TRUE(recognised);
  EXPECT_EQ(german.qualifier, DateBetween);
  german = Input("ab 1850", &recognised);
  EXPECT_EQ(german.qualifier, DateFrom);
  german = Input("von 1850 bis 1860", &recognised);
  EXPECT_TRUE(recognised);
  EXPECT_EQ(german.qualifier, DateFromTo);
}

// The GEDCOM form of a date, as the program writes it and genealogy books do, is one date in
// every order and with every separator of the user's format, beside the format's own form.
TEST_F(DateFormatTest, GedcomFormIsOneDateInEveryFormat) {
  // The # marks the place of the separator. Six orders, four separators, two languages and ten
  // texts make 480 readings.
  const char* orders[] = {"dd#MM#yyyy", "dd#yyyy#MM", "MM#dd#yyyy", "MM#yyyy#dd", "yyyy#MM#dd", "yyyy#dd#MM"};
  struct Case {
    const char* typed;  // empty: the format's own text of 12 March 1950
    int qualifier;
    int day, month, year, day2, month2, year2;
  };
  // The texts are the same for both languages, so English month names must be read under German
  // and German ones under English. One range even mixes them, with MAR in its first date and Dez
  // in its second.
  const Case cases[] = {
      {"12 MAR 1950", DateExact, 12, 3, 1950, 0, 0, 0},
      {"12 M\xE4r 1950", DateExact, 12, 3, 1950, 0, 0, 0},
      {"12 March 1950", DateExact, 12, 3, 1950, 0, 0, 0},
      {"12 m\xE4rz 1950", DateExact, 12, 3, 1950, 0, 0, 0},
      {"MAR 1950", DateExact, 0, 3, 1950, 0, 0, 0},
      {"1950", DateExact, 0, 0, 1950, 0, 0, 0},
      {"", DateExact, 12, 3, 1950, 0, 0, 0},
      {"ABT 12 MAR 1950", DateAbout, 12, 3, 1950, 0, 0, 0},
      {"BET 12 MAR 1950 AND 1 Dez 1951", DateBetween, 12, 3, 1950, 1, 12, 1951},
      {"FROM MAR 1950 TO 1 JAN 1951", DateFromTo, 0, 3, 1950, 1, 1, 1951},
  };
  for (const std::uint8_t language : {LanguageEnglish, LanguageGerman}) {
    LanguageInternal::MutableState().language = language;
    for (const char* order : orders) {
      for (const char* separator : {".", "/", "-", " "}) {
        std::string pattern = order;
        for (char& c : pattern) {
          if (c == '#') c = separator[0];
        }
        SetDateFormat(pattern);
        for (const Case& c : cases) {
          // Has to come after SetDateFormat, since the text is made in the format just set. Day 12
          // would also be a valid month, so a mix-up cannot hide: under MM/dd/yyyy the text is
          // 03/12/1950, and reading it in the wrong order would give 3 December.
          const AnsiString typed = *c.typed ? AnsiString(c.typed) : FormatDatePart(12, 3, 1950, false, false, 0);
          SCOPED_TRACE(pattern + " " + typed + (language == LanguageGerman ? " (German)" : ""));
          bool recognised = false;
          const TDate date = Input(typed, &recognised);
          EXPECT_TRUE(recognised);
          EXPECT_EQ(date.qualifier, c.qualifier);
          EXPECT_EQ(date.day, c.day);
          EXPECT_EQ(date.month, c.month);
          EXPECT_EQ(date.year, c.year);
          EXPECT_EQ(date.day2, c.day2);
          EXPECT_EQ(date.month2, c.month2);
          EXPECT_EQ(date.year2, c.year2);
          // An empty phrase shows that no word was left over, because text that is not fully
          // understood is kept there.
          EXPECT_TRUE(date.phrase.empty());
        }
      }
    }
  }
}

// The words genealogists write before a date, GEDCOM's keywords and the file reader's words,
// are qualifiers in both languages, beside the language's own words; so is a question mark
// behind the date.
TEST_F(DateFormatTest, QualifierWordsOfGedcomAndGenealogists) {
  struct Case {
    const char* typed;
    int qualifier;
    int year2;
  };
  // Each entry has the year 1801, which the loop checks as a constant. A question mark beside
  // "abt" only repeats what the word says, so "abt 1801?" is understood in full.
  const Case cases[] = {
      {"abt 1801", DateAbout, 0},          {"ABT 1801", DateAbout, 0},        {"Abt. 1801", DateAbout, 0},
      {"bef 1801", DateBefore, 0},         {"BEF. 1801", DateBefore, 0},      {"aft 1801", DateAfter, 0},
      {"aft. 1801", DateAfter, 0},         {"est 1801", DateEstimated, 0},    {"EST. 1801", DateEstimated, 0},
      {"cal 1801", DateCalculated, 0},     {"Cal. 1801", DateCalculated, 0},  {"FROM 1801", DateFrom, 0},
      {"to 1801", DateTo, 0},              {"TO. 1801", DateTo, 0},
      {"from 1801 to 1805", DateFromTo, 1805}, {"FROM 1801 TO 1805", DateFromTo, 1805},
      {"bet 1801 and 1805", DateBetween, 1805}, {"BET. 1801 AND 1805", DateBetween, 1805},
      {"c. 1801", DateAbout, 0},           {"ca. 1801", DateAbout, 0},        {"circa 1801", DateAbout, 0},
      {"um 1801", DateAbout, 0},           {"vor 1801", DateBefore, 0},       {"nach 1801", DateAfter, 0},
      {"etwa 1801", DateAbout, 0},         {"zw. 1801 und 1805", DateBetween, 1805},
      {"1801?", DateAbout, 0},             {"1801 ?", DateAbout, 0},          {"abt 1801?", DateAbout, 0},
      {"? 1801", DateAbout, 0},
  };
  for (const std::uint8_t language : {LanguageEnglish, LanguageGerman}) {
    LanguageInternal::MutableState().language = language;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.typed) + (language == LanguageGerman ? " (German)" : ""));
      bool recognised = false;
      const TDate date = Input(c.typed, &recognised);
      EXPECT_TRUE(recognised);
      EXPECT_EQ(date.qualifier, c.qualifier);
      EXPECT_EQ(date.year, 1801);
      EXPECT_EQ(date.year2, c.year2);
      EXPECT_TRUE(date.phrase.empty());
    }
    // What says two things keeps the typed words.
    bool recognised = true;
    // "Before" and "about" contradict each other. The word wins as the qualifier, the answer is
    // false, and the whole typed text becomes the phrase. The flag starts as true here, so the
    // false must come from the parser.
    const TDate twoThings = Input("bef 1801?", &recognised);
    EXPECT_FALSE(recognised);
    EXPECT_EQ(FormatGedcomDate(twoThings), "INT BEF 1801 (bef 1801?)");
  }
  // The file reader and the typed field read a question mark alike.
  EXPECT_EQ(FormatGedcomDate(Input("1801?")), FormatGedcomDate(Gedcom("1801?")));
}

// Every date shows the words it keeps; the stored date and its GEDCOM form stay as they are.
TEST_F(DateFormatTest, DisplayShowsTheKeptWords) {
  struct Case {
    const char* gedcom;
    const char* english;
    const char* german;
  };
  // The phrase "Easter 1860" already contains the stored year and is shown alone. "about Easter"
  // does not tell the year 1850, so date and phrase are both shown.
  for (const Case& c : {Case{"INT 1850 (about Easter)", "1850 (about Easter)", "1850 (about Easter)"},
                        Case{"INT BET 2012 AND 1950 (12 MAR 1950)", "between 2012 and 1950 (12 MAR 1950)",
                             "zwischen 2012 und 1950 (12 MAR 1950)"},
                        Case{"INT ABT 5 MAR 1900 (Easter)", "about 05.03.1900 (Easter)", "um 05.03.1900 (Easter)"},
                        // Words a user typed that were kept as they stand show as typed.
                        Case{"INT 1860 (Easter 1860)", "Easter 1860", "Easter 1860"},
                        Case{"(in the war)", "(in the war)", "(in the war)"},
                        Case{"ABT (unknown)", "about (unknown)", "um (unknown)"},
                        Case{"5 MAR 1900", "05.03.1900", "05.03.1900"}}) {
    SCOPED_TRACE(c.gedcom);
    for (const std::uint8_t language : {LanguageEnglish, LanguageGerman}) {
      LanguageInternal::MutableState().language = language;
      // Read anew for each language, because ParseDateInput below writes into this date and the
      // second round must not start from the result of the first.
      TDate date = Gedcom(c.gedcom);
      const AnsiString shown = FormatDisplayDate(date);
      EXPECT_EQ(shown, language == LanguageGerman ? c.german : c.english);
      EXPECT_EQ(FormatGedcomDate(date), c.gedcom);
      // The field left as it shows the date keeps it.
      ParseDateInput(date, shown);
      EXPECT_EQ(FormatGedcomDate(date), c.gedcom);
    }
  }
  LanguageInternal::MutableState().language = LanguageEnglish;
}

TEST_F(DateFormatTest, DisplayTextReadsBack) {
  const char* gedcom[] = {"5 MAR 1900", "BEF 1900", "AFT 12 DEC 1900", "ABT MAR 1900",
                          "BET 1850 AND 1860", "FROM 1 JAN 1850 TO 31 DEC 1860", "TO  1900",
                          "1900 B.C."};
  for (const char* text : gedcom) {
    SCOPED_TRACE(text);
    TDate original = Gedcom(text);
    bool recognised = false;
    TDate typed = Input(FormatDisplayDate(original), &recognised);
    EXPECT_TRUE(recognised);
    // Both sides go through FormatGedcomDate, so the spacing in the list, such as the two blanks
    // in "TO  1900", does not matter. A month-only date passes through the short form: "ABT MAR
    // 1900" is shown as "about 03.1900" and read back as month and year.
    EXPECT_EQ(FormatGedcomDate(typed), FormatGedcomDate(original));
  }
}

TEST_F(DateFormatTest, DisplayTextReadsBackWithBlanksAsSeparators) {
  // The blanks inside a date of such a format do not end it: "12 Mar 1871" is one date.
  for (const char* pattern : {"d MMM yyyy", "d. MMMM yyyy"}) {
    // In these formats the blank that separates day, month and year also separates the qualifier
    // words from the date. In "between 5 Jan 1900 and 7 Mar 1900" only the word "and" shows where
    // the first date ends.
    SetDateFormat(pattern);
    // Month-only dates and ranges keep their month names.
    for (const char* text : {"12 MAR 1871", "BEF 5 JAN 1900", "AFT 1 MAR 1900", "ABT 1900", "12 MAR 1871 B.C.",
                             "MAR 1871", "ABT MAR 1900", "BEF DEC 1900", "BET 5 JAN 1900 AND 7 MAR 1900",
                             "BET JAN 1900 AND MAR 1900", "FROM MAR 1900 TO JUN 1901", "FROM 1 MAY 1850 TO 2 OCT 1851",
                             "TO AUG 1900", "FROM 1900 TO 1910"}) {
      SCOPED_TRACE(std::string(pattern) + " " + text);
      TDate original = Gedcom(text);
      bool recognised = false;
      TDate typed = Input(FormatDisplayDate(original), &recognised);
      EXPECT_TRUE(recognised);
      EXPECT_EQ(FormatGedcomDate(typed), FormatGedcomDate(original));
    }
  }
}

TEST_F(DateFormatTest, PhrasesAndCalendarsOfTypedDates) {
  bool recognised = false;
  TDate only = Input("(in the war)", &recognised);
  EXPECT_TRUE(recognised);
  EXPECT_EQ(only.phrase, "in the war");
  // A date that is only a phrase does not count as interpreted, and its GEDCOM form has no INT.
  // The date with a phrase below gets INT.
  EXPECT_FALSE(only.interpreted);
  EXPECT_EQ(FormatGedcomDate(only), "(in the war)");

  TDate interpreted = Input("1.1.1900 (New Year)", &recognised);
  EXPECT_TRUE(recognised);
  EXPECT_EQ(FormatGedcomDate(interpreted), "INT 1 JAN 1900 (New Year)");

  // Leaving a field unchanged keeps what the display does not show.
  TDate date = Gedcom("INT 1 JAN 1900 (New Year)");
  EXPECT_TRUE(ParseDateInput(date, FormatDisplayDate(date)));
  EXPECT_EQ(FormatGedcomDate(date), "INT 1 JAN 1900 (New Year)");
  // A different date replaces the old one as a whole: the phrase goes, and INT with it.
  EXPECT_TRUE(ParseDateInput(date, "2.1.1900"));
  EXPECT_EQ(FormatGedcomDate(date), "2 JAN 1900");

  TDate phrase = Gedcom("(in the war)");
  EXPECT_TRUE(ParseDateInput(phrase, FormatDisplayDate(phrase)));
  EXPECT_EQ(phrase.phrase, "in the war");

  TDate hebrew = Gedcom("@#DHEBREW@ 1 TSH 5700");
  // Numbers typed over a Hebrew date make it Gregorian, while the Julian date below stays Julian.
  // As the display does not name the Julian calendar, only the date being overwritten can supply
  // it, so a fresh date would not do for this check.
  EXPECT_TRUE(ParseDateInput(hebrew, "01.01.2000"));
  EXPECT_EQ(hebrew.calendar, CalendarGregorian);
  TDate julian = Gedcom("@#DJULIAN@ 1 MAR 1700");
  EXPECT_TRUE(ParseDateInput(julian, "02.03.1700"));
  EXPECT_EQ(julian.calendar, CalendarJulian);
}

// A typed text not understood in full keeps the user's words: as the phrase of the date read
// from it, or as a date that is only a phrase; the answer stays "not understood", and the
// saved form reads back as the same date.
TEST_F(DateFormatTest, WordsNotUnderstoodAreKeptAsThePhrase) {
  struct Case {
    const char* typed;
    const char* gedcom;
  };
  // Blanks around the text are not kept. In "about Easter 1860" the first word stays in the phrase
  // only: the result is INT 1860, not INT ABT 1860. Where no date is found, as in "about
  // sometime", the whole text becomes the phrase.
  for (const Case& c : {Case{"Easter 1860", "INT 1860 (Easter 1860)"}, Case{"  Easter 1860 ", "INT 1860 (Easter 1860)"},
                        Case{"about Easter 1860", "INT 1860 (about Easter 1860)"},
                        Case{"someday 1.3.1900", "INT 1 MAR 1900 (someday 1.3.1900)"},
                        Case{"in the war", "(in the war)"}, Case{"about sometime", "(about sometime)"},
                        Case{"1.1.1900 5.5.1900", "INT BET 1 JAN 1900 AND 5 MAY 1900 (1.1.1900 5.5.1900)"},
                        // Understood: no phrase.
                        Case{"1860", "1860"}, Case{"about 1860", "ABT 1860"}, Case{"", ""},
                        // A phrase of the user's own stays the only phrase.
                        Case{"1860 (Easter)", "INT 1860 (Easter)"}}) {
    SCOPED_TRACE(c.typed);
    bool recognised = true;
    const TDate date = Input(c.typed, &recognised);
    EXPECT_EQ(FormatGedcomDate(date), c.gedcom);
    // Works out the expected answer from the two texts. The input was understood if nothing had to
    // be kept, as with "about 1860", or if the parentheses were typed by the user, as in "1860
    // (Easter)". "Easter 1860" meets neither condition, because its parentheses appear only in the
    // result.
    const bool plain = std::string(c.gedcom).find('(') == std::string::npos || std::string(c.typed).find('(') != std::string::npos;
    EXPECT_EQ(recognised, plain);
    EXPECT_EQ(FormatGedcomDate(Gedcom(FormatGedcomDate(date))), c.gedcom);
  }
  // The field left as it shows the date keeps the words; another date lets them go.
  TDate date = Input("Easter 1860");
  // The display gives "Easter 1860", the same words that were not understood the first time.
  // Entering them again must neither lose the phrase nor wrap it a second time.
  ParseDateInput(date, FormatDisplayDate(date));
  EXPECT_EQ(FormatGedcomDate(date), "INT 1860 (Easter 1860)");
  ParseDateInput(date, "1861");
  EXPECT_EQ(FormatGedcomDate(date), "1861");
}

TEST_F(DateFormatTest, TypingMarksTheTreeModifiedOnlyForChanges) {
  TFamTree tree;
  // Dates are not told which tree they belong to; a change marks the current one. The scope must
  // therefore be in place before the first date is changed.
  TCurrentTreeScope scope(&tree);
  TDate temporary = TDate::Temporary();
  ParseDateInput(temporary, "1.1.1900");
  EXPECT_FALSE(tree.Modified());

  TDate date;
  ParseDateInput(date, "1.1.1900");
  EXPECT_TRUE(tree.Modified());
  // The flag stays set until it is cleared, so it is reset before the next input; otherwise the
  // check could not tell a new change from the old one.
  tree.SetModified(false);
  // The same date in another spelling is no change: what counts is the date that was read, not the
  // typed text.
  ParseDateInput(date, "01.01.1900");
  EXPECT_FALSE(tree.Modified());
  date.SetText("01.01.1900 - ");
  EXPECT_EQ(date.qualifier, DateFrom);
  EXPECT_FALSE(tree.Modified());
  date.SetText("02.01.1900");
  EXPECT_TRUE(tree.Modified());
}
