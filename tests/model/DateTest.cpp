/*
 * Pins down how GEDCOM date texts become TDate values and how those are written back, compared,
 * sorted and turned into day numbers and time stamps. Much of the work is done by tables of texts
 * with their expected fields, run in a loop that names the failing text. Parsing goes through
 * ParseGedcomDate, whose result tells whether the text was read whole, and FormatGedcomDate closes
 * the round trip. The last two tests hold no expected values: they compare ParseGedcomDate with
 * ParseGedcomDateGeneral, so the tables before them are what fix the meaning of a text.
 */
#include "model/GEDCOMclasses.h"
#include "model/GEDCOMclasses_Date.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

// Drops the result of ParseGedcomDate, so a test that cares whether the text was read whole has to
// call that function itself. The date is a temporary one, which leaves the modified flag of a
// current tree alone.
TDate Parse(AnsiView text) {
  TDate date = TDate::Temporary();
  ParseGedcomDate(date, text);
  return date;
}

}  // namespace

TEST(Date, QualifiersAndRanges) {
  // A year2 of 0 means that no second date was found. The qualifier and the second year are
  // checked apart because they are not tied together: "1850 - 1860" fills year2 and still stays
  // DateExact.
  struct Case {
    const char* text;
    int qualifier;
    int year;
    int year2;
  };
  const Case cases[] = {
      {"ABT 1850", DateAbout, 1850, 0},      {"abt 1850", DateAbout, 1850, 0},
      {"UM 1850", DateAbout, 1850, 0},       {"?1850", DateAbout, 1850, 0},
      {"CA. 1850", DateAbout, 1850, 0},      {"circa 1850", DateAbout, 1850, 0},
      {"VOR 1850", DateBefore, 1850, 0},     {"NACH 1850", DateAfter, 1850, 0},
      {"BEF 1850", DateBefore, 1850, 0},     {"AFT 1850", DateAfter, 1850, 0},
      {"EST 1850", DateEstimated, 1850, 0},  {"CAL 1850", DateCalculated, 1850, 0},
      {"FROM 1850", DateFrom, 1850, 0},      {"TO  1850", DateTo, 1850, 0},
      {"BET 1850 AND 1860", DateBetween, 1850, 1860},
      {"BET. 1850 AND 1860", DateBetween, 1850, 1860},
      {"FROM 1850 TO 1860", DateFromTo, 1850, 1860},
      {"BET 1850 TO 1860", DateFromTo, 1850, 1860},  // " TO " wins over the qualifier word
      {"1850 - 1860", DateExact, 1850, 1860},
      {"1850 / B 1860", DateFromTo, 1850, 1860},
      {"WHENEVER 1850", DateExact, 1850, 0},  // an unknown word is dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TDate date = Parse(c.text);
    EXPECT_EQ(date.qualifier, c.qualifier);
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(date.year2, c.year2);
  }
}

TEST(Date, PartsMonthsAndCalendars) {
  // A 0 in day, month or year stands for a part the text did not give, so "5 MAR" expects year 0
  // and "3.1900" expects day 0.
  struct Case {
    const char* text;
    int day, month, year, calendar;
    bool dual, bc;
  };
  // The calendar can come from the @#D...@ escape or from the month name alone, as "1 tsh 5700"
  // shows. A dual year keeps its first year and sets the flag: "1699/00" gives 1699. In "M\xC4RZ"
  // the hex escape ends at the R because R is no hex digit; a letter from A to F in that place
  // would be taken into the escape, and the literal would have to be split.
  const Case cases[] = {
      {"1 JAN 1900", 1, 1, 1900, CalendarGregorian, false, false},
      {"JANUARY 1900", 0, 1, 1900, CalendarGregorian, false, false},
      {"5 M\xC4RZ 1900", 5, 3, 1900, CalendarGregorian, false, false},
      {"3 Dez. 1900", 3, 12, 1900, CalendarGregorian, false, false},
      {"SEPT. 1900", 0, 9, 1900, CalendarGregorian, false, false},
      {"5.3.1900", 5, 3, 1900, CalendarGregorian, false, false},
      {"5-MAR-1900", 5, 3, 1900, CalendarGregorian, false, false},
      {"3.1900", 0, 3, 1900, CalendarGregorian, false, false},
      {"5 MAR", 5, 3, 0, CalendarGregorian, false, false},
      {"1699/00", 0, 0, 1699, CalendarGregorian, true, false},
      {"1900 B.C.", 0, 0, 1900, CalendarGregorian, false, true},
      {"1 tsh 5700", 1, 1, 5700, CalendarHebrew, false, false},
      {"@#DHEBREW@ 1 TSH 5700", 1, 1, 5700, CalendarHebrew, false, false},
      {"ABT @#DHEBREW@ 1 TSH 5700", 1, 1, 5700, CalendarHebrew, false, false},
      {"@#DHEBREW@ 5700", 0, 0, 5700, CalendarHebrew, false, false},
      {"@#DFRENCH R@ 3 VEND 12", 3, 1, 12, CalendarFrench, false, false},
      {"@#DJULIAN@ 10 FEB 1700", 10, 2, 1700, CalendarJulian, false, false},
      {"@#DROMAN@ 753 B.C.", 0, 0, 753, CalendarRoman, false, true},
      {"@#DUNKNOWN@ 7 MAY 12", 7, 5, 12, CalendarUnknown, false, false},
      {"@#DGREGORIAN@ 1 JAN 1900", 1, 1, 1900, CalendarGregorian, false, false},
      {"@#DHEBREW 1 TSH 5700", 1, 1, 5700, CalendarHebrew, false, false},  // unterminated
      {"@#DMAYAN@ 1 JAN 5700", 1, 1, 5700, CalendarUnknown, false, false},
      {"1 FOO 1900", 0, 0, 1900, CalendarGregorian, false, false},  // no day without its month
      {"99999", 0, 0, 0, CalendarGregorian, false, false},  // beyond 16 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TDate date = Parse(c.text);
    EXPECT_EQ(date.day, c.day);
    EXPECT_EQ(date.month, c.month);
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(date.calendar, c.calendar);
    EXPECT_EQ(date.dualYear, c.dual);
    EXPECT_EQ(date.bc, c.bc);
  }
}

// The phrase in parentheses is kept apart from the search for qualifiers, numbers and months. INT
// sets its own flag and leaves the qualifier at DateExact, so the two have to be checked
// separately.
TEST(Date, PhrasesAreKeptAndNeverReadAsParts) {
  TDate interpreted = Parse("INT 1 JAN 1850 (New Year's Day, 1850?)");
  EXPECT_TRUE(interpreted.interpreted);
  EXPECT_EQ(interpreted.phrase, "New Year's Day, 1850?");
  EXPECT_EQ(interpreted.qualifier, DateExact);  // the "?" inside the phrase does not count
  EXPECT_EQ(interpreted.day, 1);
  EXPECT_EQ(interpreted.year, 1850);

  // IsEmpty looks at the date parts and not at the phrase: it is true here although the phrase
  // holds text. Code that must not lose such a phrase has to look at the phrase as well.
  TDate only = Parse("(during the war)");
  EXPECT_TRUE(only.IsEmpty());
  EXPECT_FALSE(only.interpreted);
  EXPECT_EQ(only.phrase, "during the war");
  EXPECT_EQ(only.day, 0);

  TDate again = Parse("1900");
  EXPECT_TRUE(again.phrase.empty());
}

// Texts that the date grammar does not read whole are kept whole as phrases, with the date
// that their first part or their end gives; B.C. marks and dual years of other programs.
TEST(Date, TextsThatAreNoDatesStayAsPhrases) {
  // The field whole is the expected result of ParseGedcomDate and written the expected output of
  // FormatGedcomDate. A text not read whole comes back as INT, the date found and the full text in
  // parentheses, or as the bare phrase when no date was found.
  struct Case {
    const char* text;
    bool whole;
    const char* written;
    int year;
  };
  // A second year counts as dual just when it follows the first: 1137/38 and 1699/1700 do, the
  // latter written as 1699/00 because 1700 ends in 00, while 1763/65 and 1850/1860 do not and keep
  // the first year. Which year survives depends on the text: "abt. 1850 or 1851" yields 1851 from
  // its end, "1850 - 1860" yields 1850 from its first part.
  const Case cases[] = {
      {"Decd", false, "(Decd)", 0},  // no December from "DEC"
      {"Dead", false, "(Dead)", 0},
      {"maybe 1850", false, "INT 1850 (maybe 1850)", 1850},  // no May from "MAY"
      {"PROBATE GRANTED 7 MAR 1790", false, "INT 7 MAR 1790 (PROBATE GRANTED 7 MAR 1790)", 1790},
      {"WILL PROVED 19 MAY 1725", false, "INT 19 MAY 1725 (WILL PROVED 19 MAY 1725)", 1725},
      {"abt. 1850 or 1851", false, "INT 1851 (abt. 1850 or 1851)", 1851},
      {"5 1850", false, "INT 1850 (5 1850)", 1850},  // a day without its month
      {"32 JAN 1850", false, "INT JAN 1850 (32 JAN 1850)", 1850},
      {"1850 - 1860", false, "INT 1850 (1850 - 1860)", 1850},
      {"80 BC", true, "80 B.C.", 80},
      {"80 B.C.", true, "80 B.C.", 80},
      {"44 BCE", true, "44 B.C.", 44},
      {"15 MAR 44 bc", true, "15 MAR 44 B.C.", 44},
      {"1699/00", true, "1699/00", 1699},
      {"1699/1700", true, "1699/00", 1699},
      {"1137/38", true, "1137/38", 1137},
      {"12 FEB 1699/00", true, "12 FEB 1699/00", 1699},
      {"1850/1860", false, "INT 1850 (1850/1860)", 1850},
      {"1763/65", false, "INT 1763 (1763/65)", 1763},
      {"12/03/1850", false, "INT 1850 (12/03/1850)", 1850},  // no year is made up of the first number
      {"Abt. 1850", true, "ABT 1850", 1850},
      {"SEPTEMBER 1900", true, "SEP 1900", 1900},
      {"(in the war)", true, "(in the war)", 0},
      {"INT 1850 (about then)", true, "INT 1850 (about then)", 1850},
      {"", true, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TDate date = TDate::Temporary();
    EXPECT_EQ(ParseGedcomDate(date, c.text), c.whole);
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(FormatGedcomDate(date), c.written);
    // The written form must be stable. "5 1850" is not read whole and becomes "INT 1850 (5 1850)";
    // that text does read whole and is written the same again, so repeated saves do not wrap the
    // phrase a second time.
    TDate again = TDate::Temporary();
    EXPECT_TRUE(ParseGedcomDate(again, FormatGedcomDate(date))) << "the written form reads whole";
    EXPECT_EQ(FormatGedcomDate(again), c.written);
  }
  EXPECT_TRUE(Parse("80 BC").bc);
  EXPECT_FALSE(Parse("1850/1860").dualYear);
}

// Other programs' dates in numbers: ISO dates and those whose day and month are clear are
// read as those dates; where day and month could be either, the text stays with its year.
TEST(Date, DatesInNumbersKeepTheirYear) {
  struct Case {
    const char* text;
    bool whole;
    const char* written;
    int year;
    TNumericDateForm form;
  };
  // With the year first, the order is year, month, day. With the year last, day and month are
  // clear if one number is above 12, as in 25/03 and 3/25, or if both are equal, as in 05/05.
  // 05/03 could be either, so just the year is taken and the text is kept. Dotted dates such as
  // 5.3.1900 are NumericNone because the ordinary reading already takes them, day first.
  const Case cases[] = {
      {"1900-03-05", true, "5 MAR 1900", 1900, NumericClear},
      {"1900-3-5", true, "5 MAR 1900", 1900, NumericClear},
      {"1900-03", true, "MAR 1900", 1900, NumericClear},
      {"1900/03/05", true, "5 MAR 1900", 1900, NumericClear},
      {"ABT 1900-03-05", true, "ABT 5 MAR 1900", 1900, NumericClear},
      {"BET 1900-03-05 AND 1901-12-31", true, "BET 5 MAR 1900 AND 31 DEC 1901", 1900, NumericClear},
      {"25/03/1900", true, "25 MAR 1900", 1900, NumericClear},
      {"3/25/1900", true, "25 MAR 1900", 1900, NumericClear},
      {"05/05/1900", true, "5 MAY 1900", 1900, NumericClear},
      {"05/03/1900", false, "INT 1900 (05/03/1900)", 1900, NumericAmbiguous},
      {"5/3/1900", false, "INT 1900 (5/3/1900)", 1900, NumericAmbiguous},
      // No dates in numbers: read as before.
      {"1900-13-05", false, "(1900-13-05)", 0, NumericNone},
      {"32/13/1900", false, "(32/13/1900)", 0, NumericNone},
      {"5.3.1900", true, "5 MAR 1900", 1900, NumericNone},
      {"1699/00", true, "1699/00", 1699, NumericNone},
      {"1850/1860", false, "INT 1850 (1850/1860)", 1850, NumericNone},
      {"1850-1860", false, "(1850-1860)", 0, NumericNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TDate date = TDate::Temporary();
    EXPECT_EQ(ParseGedcomDate(date, c.text), c.whole);
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(FormatGedcomDate(date), c.written);
    // NumericDateForm judges the text itself and not the parsed date, so it can tell an ambiguous
    // date from other texts that were not read whole. It looks past qualifiers too: "ABT
    // 1900-03-05" is NumericClear.
    EXPECT_EQ(NumericDateForm(c.text), c.form);
    TDate again = TDate::Temporary();
    EXPECT_TRUE(ParseGedcomDate(again, FormatGedcomDate(date)));
    EXPECT_EQ(FormatGedcomDate(again), c.written);
  }
}

// A qualifier with a phrase and no date reads back as itself after a save.
TEST(Date, QualifiedPhrasesKeepTheirFormThroughASave) {
  struct Case {
    const char* text;
    int qualifier;
  };
  // The entries spell out Case because a range-for over a braced list takes its element type from
  // the entries; bare inner braces would not compile.
  for (const Case& c : {Case{"?(unknown)", DateAbout}, Case{"ABT (unknown)", DateAbout}, Case{"abt. (unknown)", DateAbout},
                        Case{"BEF (unknown)", DateBefore}, Case{"AFT (unknown)", DateAfter},
                        Case{"EST (unknown)", DateEstimated}, Case{"CAL (unknown)", DateCalculated},
                        Case{"FROM (unknown)", DateFrom}, Case{"TO (unknown)", DateTo},
                        Case{"BET (unknown)", DateBetween}, Case{"UM (unknown)", DateAbout},
                        Case{"INT (unknown)", DateExact}, Case{"(unknown)", DateExact}}) {
    SCOPED_TRACE(c.text);
    const TDate read = Parse(c.text);
    EXPECT_EQ(read.qualifier, c.qualifier);
    EXPECT_EQ(read.phrase, "unknown");
    const AnsiString written = FormatGedcomDate(read);
    const TDate again = Parse(written);
    EXPECT_EQ(again.qualifier, read.qualifier);
    EXPECT_EQ(again.phrase, read.phrase);
    EXPECT_EQ(again.interpreted, read.interpreted);
    EXPECT_TRUE(again.IsEmpty());
    EXPECT_EQ(FormatGedcomDate(again), written);
  }
  // The loop compares written forms with each other, which would also hold for a wrong but stable
  // spelling. This line fixes the spelling itself.
  EXPECT_EQ(FormatGedcomDate(Parse("?(unknown)")), "ABT (unknown)");
}

TEST(Date, WriterFormSurvivesRoundTrip) {
  // Each text must already be in the writer's exact form, since it serves as input and as expected
  // output. That is why "5 MAR " ends in a blank, where the year would follow, and "TO  1860" has
  // two blanks; trimming them makes the test fail.
  const char* texts[] = {
      "1 JAN 1900",
      "JAN 1900",
      "5 MAR ",
      "1900",
      "1699/00",
      "1900 B.C.",
      "BEF 1900",
      "AFT 12 DEC 1900",
      "ABT 1850",
      "EST 1850",
      "CAL 1850",
      "FROM 1850",
      "TO  1860",
      "BET 1850 AND 1860",
      "FROM 1 MAY 1850 TO 3 JUN 1860",
      "BET 1699/00 AND 1700/01",
      "@#DHEBREW@ 1 TSH 5700",
      "ABT @#DHEBREW@ 13 ELL 5701",
      "@#DFRENCH R@ 3 COMP 12",
      "BET @#DJULIAN@ 1700 AND @#DJULIAN@ 1710",
      "FROM @#DJULIAN@ 1 MAR 1700 TO @#DJULIAN@ 24 MAR 1700",
      "@#DROMAN@ 753 B.C.",
      "@#DUNKNOWN@ 1200",
      "INT 1 JAN 1850 (New Year)",
      "INT ABT 1850 (about then)",
      "(in the war)",
      "",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FormatGedcomDate(Parse(text)), text);
  }
  // Other spellings come back in the writer's form.
  EXPECT_EQ(FormatGedcomDate(Parse("@#DGREGORIAN@ 1 jan 1900")), "1 JAN 1900");
  EXPECT_EQ(FormatGedcomDate(Parse("um 1850")), "ABT 1850");
  EXPECT_EQ(FormatGedcomDate(Parse("5 MAR")), "5 MAR ");
}

TEST(Date, ParsingMarksTheTreeModifiedOnlyForRealChanges) {
  // The tree is declared before the scope that makes it current. Locals are destroyed in reverse
  // order, so the scope ends while the tree still exists.
  TFamTree tree;
  TCurrentTreeScope scope(&tree);

  TDate temporary = TDate::Temporary();
  ParseGedcomDate(temporary, "1 JAN 1900");
  EXPECT_FALSE(tree.Modified());

  // Unlike the temporary date above, a default-constructed one reports its changes to the current
  // tree. The same object is reused from here on, so each step is measured against what the step
  // before left in it, and their order matters.
  TDate date;
  ParseGedcomDate(date, "");
  EXPECT_FALSE(tree.Modified());  // empty to empty
  ParseGedcomDate(date, "1 JAN 1900");
  EXPECT_TRUE(tree.Modified());

  // The flag stays set once a change has raised it, so it is cleared before a step that checks for
  // a new change.
  tree.SetModified(false);
  ParseGedcomDate(date, "1 JAN 1900");
  EXPECT_FALSE(tree.Modified());
  ParseGedcomDate(date, "ABT 1 JAN 1900");  // the qualifier alone does not count
  EXPECT_FALSE(tree.Modified());
  ParseGedcomDate(date, "ABT 2 JAN 1900");
  EXPECT_TRUE(tree.Modified());

  tree.SetModified(false);
  ParseGedcomDate(date, "BET 2 JAN 1900 AND 1901");
  EXPECT_TRUE(tree.Modified());  // the second date counts too

  tree.SetModified(false);
  ParseGedcomDate(date, "(a phrase)");
  // Cleared once more because going from a date to a phrase is a change in itself. What remains to
  // be seen is whether replacing one phrase by another counts.
  tree.SetModified(false);
  ParseGedcomDate(date, "(another phrase)");
  EXPECT_TRUE(tree.Modified());
}

TEST(Date, SortAndSerialTexts) {
  TDate date = Parse("5 MAR 1900");
  // The sort text has a fixed 16 characters: year in four, month and day in two each,
  // right-aligned with blanks, then eight more that stay blank here. A blank sorts before a digit,
  // so " 3" comes before "10" as the numbers do. Missing parts are blank too, which keeps the
  // length the same for an empty date.
  EXPECT_EQ(date.GetSortText(), "1900 3 5        ");
  EXPECT_EQ(Parse("BET 1850 AND 3 1860").GetSortText().size(), 16u);
  EXPECT_EQ(Parse("").GetSortText(), AnsiString(16, ' '));
  // Serial numbers count days from 30 DEC 1899 as 0, so 31 DEC is 1 and 1 JAN 1900 is 2. The text
  // is empty when there is no full, real day: 1900 was no leap year in the Gregorian calendar, and
  // "MAR 1900" lacks its day.
  EXPECT_EQ(Parse("1 JAN 1900").GetSerialText(), "2");
  EXPECT_EQ(Parse("30 DEC 1899").GetSerialText(), "0");
  EXPECT_EQ(Parse("29 DEC 1899").GetSerialText(), "-1");
  EXPECT_EQ(Parse("29 FEB 1900").GetSerialText(), "");
  EXPECT_EQ(Parse("MAR 1900").GetSerialText(), "");
  EXPECT_EQ(FormatPaddedNumber(0, 3), "   ");
  // The width is a minimum: a number with more digits is written in full and not cut.
  EXPECT_EQ(FormatPaddedNumber(12345, 3), "12345");
}

TEST(Date, ComparisonsAndPeriods) {
  // The comparison goes by year, month and day and gives 0 once a part is missing on either side.
  // A result of 0 therefore means that no order could be found, not that the dates are the same.
  EXPECT_EQ(CompareDates(Parse("1900"), Parse("5 MAR 1900")), 0);
  EXPECT_EQ(CompareDates(Parse("MAR 1900"), Parse("APR 1900")), -1);
  EXPECT_EQ(CompareDates(Parse("APR 1901"), Parse("MAR 1900")), 1);
  EXPECT_EQ(CompareDates(Parse("5 MAR 1900"), Parse("4 MAR 1900")), 1);
  EXPECT_EQ(CompareDates(Parse("1900 B.C."), Parse("1900")), 0);
  EXPECT_EQ(CompareDates(Parse(""), Parse("1900")), 0);

  // DateCanPrecede asks whether the order is possible, so unknown or open ends count in its
  // favour. "BEF 1950" may lie before 1900, and 1905 may precede a date between 1900 and 1910
  // because the later end decides; 1911 is past that end and fails.
  EXPECT_TRUE(DateCanPrecede(Parse(""), Parse("1900")));
  EXPECT_TRUE(DateCanPrecede(Parse("1899"), Parse("1900")));
  EXPECT_FALSE(DateCanPrecede(Parse("1901"), Parse("1900")));
  EXPECT_TRUE(DateCanPrecede(Parse("BEF 1950"), Parse("1900")));
  EXPECT_TRUE(DateCanPrecede(Parse("1950"), Parse("AFT 1900")));
  EXPECT_TRUE(DateCanPrecede(Parse("1905"), Parse("BET 1900 AND 1910")));
  EXPECT_FALSE(DateCanPrecede(Parse("1911"), Parse("FROM 1900 TO 1910")));

  struct Case {
    const char* text;
    int period;
  };
  for (Case c : {Case{"BEF 1900", DateTo}, Case{"AFT 1900", DateFrom},
                 Case{"BET 1900 AND 1910", DateFromTo}, Case{"ABT 1900", DateExact},
                 Case{"EST 1900", DateExact}, Case{"CAL 1900", DateExact},
                 Case{"FROM 1900", DateFrom}, Case{"TO 1900", DateTo}}) {
    TDate date = Parse(c.text);
    EXPECT_EQ(date.MakePeriod().qualifier, c.period) << c.text;
  }
}

TEST(Date, HeaderDatesAndStamps) {
  // A TDateTime holds the day in its whole part and the time in its fraction, so adding 0.75 means
  // 18:00 of the same day, which the date text must ignore.
  const TDateTime day = EncodeDate(2026, 12, 14);
  EXPECT_EQ(DateTimeToGedcomDate(day + 0.75), "14 DEC 2026");
  EXPECT_EQ(GedcomDateToDateTime("14 DEC 2026"), day);
  EXPECT_EQ(GedcomDateToDateTime("14 Dez 2026"), day);
  // Failure is reported as 0, for a day that does not exist, a missing day and empty text alike.
  // The time reader does the same, where 0 is also the value of midnight, so a caller cannot tell
  // the two apart.
  EXPECT_EQ(GedcomDateToDateTime("31 FEB 2026"), 0);
  EXPECT_EQ(GedcomDateToDateTime("DEC 2026"), 0);
  EXPECT_EQ(GedcomDateToDateTime(""), 0);
  EXPECT_DOUBLE_EQ(GedcomTimeToDateTime("12:00:00"), 0.5);
  EXPECT_DOUBLE_EQ(GedcomTimeToDateTime("6:30"), 0.25 + 30.0 / 1440);
  EXPECT_DOUBLE_EQ(GedcomTimeToDateTime("12:00:30.5"), 0.5 + 30.5 / 86400);
  EXPECT_EQ(GedcomTimeToDateTime("25:00:00"), 0);
  EXPECT_EQ(GedcomTimeToDateTime("x"), 0);

  // Stamps in double keep the second at today's day numbers.
  const double stamp = day + (9 * 3600 + 5 * 60 + 3) / 86400.0;
  EXPECT_EQ(StampToGedcomDate(stamp), "14 DEC 2026");
  // The sum may land a tiny bit below the whole second in binary, and a plain cut would then give
  // 9:5:2. The tolerance has to stay small, though: 86399.9999 seconds in the next check must
  // remain 23:59:59 and not roll over to midnight. The parts are written without leading zeros.
  EXPECT_EQ(StampToTimeText(stamp), "9:5:3");
  EXPECT_EQ(StampToTimeText(day + 86399.9999 / 86400.0), "23:59:59");
  EXPECT_EQ(StampToTimeText(day + 0.5 + 1 / 86400.0), "12:0:1");
}

namespace {

// Every field that a date text sets, and whether it read whole.
std::string DateFields(const TDate& date, bool whole) {
  // Joining all fields into one string lets a single comparison cover them and shows both readings
  // in full on failure. The separators matter: without them day 1, month 12 and day 11, month 2
  // would look alike. A new field that parsing sets must be added here, or a difference in it goes
  // unnoticed.
  return std::to_string(date.qualifier) + "/" + std::to_string(date.calendar) + "/" + std::to_string(date.day) + "." +
         std::to_string(date.month) + "." + std::to_string(date.year) + (date.dualYear ? "d" : "") +
         (date.bc ? "b" : "") + "-" + std::to_string(date.day2) + "." + std::to_string(date.month2) + "." +
         std::to_string(date.year2) + (date.dualYear2 ? "d" : "") + (date.bc2 ? "b" : "") +
         (date.interpreted ? " INT" : "") + " (" + date.phrase.str() + ")" + (whole ? "" : " not whole");
}

// The common forms take a quick way; it must read every text as the general reader does.
void ExpectReadAsGeneral(AnsiView text) {
  // Both dates start out fresh, so neither reader can profit from what the other one left behind.
  TDate quick = TDate::Temporary();
  TDate general = TDate::Temporary();
  const bool quickWhole = ParseGedcomDate(quick, text);
  const bool generalWhole = ParseGedcomDateGeneral(general, text);
  EXPECT_EQ(DateFields(quick, quickWhole), DateFields(general, generalWhole)) << "'" << text << "'";
}

}  // namespace

TEST(Date, CommonFormsReadAsByTheGeneralReader) {
  // The near misses vary a common form in small ways, such as lower case, a doubled blank, a day
  // of 0 or 32 or a year of five digits. Those are the places where a quick reader could accept
  // too much. As no expected values are listed, a new text can simply be added.
  for (const char* text :
       {"1850", "MAR 1850", "12 MAR 1850", "1 JAN 1", "31 DEC 9999", "ABT 1850", "BEF MAR 1850", "AFT 5 MAY 1850",
        "EST 1850", "CAL 12 MAR 1850", "05 MAR 1850", "0850", "MAR 0850",
        // Near misses that the general reader takes.
        "0", "0 MAR 1850", "32 MAR 1850", "12 MAR 0", "12 MAR 10000", "12 mar 1850", "Mar 1850", "abt 1850",
        " 1850", "1850 ", "12  MAR 1850", "12 MAR 1850 1851", "ABT", "ABT ABT 1850", "INT 1850", "ABT. 1850",
        "12 MAR", "MAR", "12 1850", "MAR 12 1850", "1850/51", "1850 BC", "12 MAI 1850", "12 MARCH 1850",
        "12-MAR-1850", "12.3.1850", "BET 1850 AND 1860", "FROM 1850 TO 1860", "ABT 1850 (guess)", "(in the war)",
        "@#DJULIAN@ 12 MAR 1850", "12 TSH 5600", "UM 1850", "1850?", "12 MAR 1850\t", "", "123", "12345",
        // Ranges.
        "BET 12 MAR 1850 AND APR 1860", "FROM 1 JAN 1850 TO 31 DEC 1850", "FROM 1850", "TO 1850", "BET 1850",
        "BET 1850 AND", "FROM 1850 TO", "FROM TO 1850", "BET AND 1850", "TO 1850 TO 1860", "BET 1860 AND 1850",
        "BET 1850 AND 1860 AND 1870", "FROM 1850 AND 1860", "ABT 1850 AND 1860", "BET 1850 TO 1860",
        "BET 0 AND 1860", "FROM MAR 1850 TO 32 MAR 1850", "BET 1850 - 1860", "1850 - 1860"})
    ExpectReadAsGeneral(text);
}

TEST(Date, EveryCorpusDateReadsAsByTheGeneralReader) {
  const std::filesystem::path folder = std::filesystem::path(ZELM_CORPUS_DIR) / "gedcom";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no corpus";
  // The set drops repeated texts, so a date that occurs many times in the corpus is compared once.
  std::set<std::string> texts;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
      // The tag must start within the first four characters, which leaves room for a level number
      // of one to three digits. In "2 DATE 1850" it is found at 1 and the date starts at 1 + 6 =
      // 7. In "1 NOTE THE DATE IS" it is found at 10, so the line is passed over.
      const auto at = line.find(" DATE ");
      if (at != std::string::npos && at <= 3) texts.insert(line.substr(at + 6));
    }
  }
  // A corpus folder that is there but yields no dates fails here; otherwise the loop below would
  // run over nothing and the test would pass without checking anything.
  ASSERT_FALSE(texts.empty());
  for (const std::string& text : texts) ExpectReadAsGeneral(text);
}
