#include "model/GEDCOMclasses.h"
#include "model/GEDCOMclasses_Date.h"

#include <gtest/gtest.h>

namespace {

TDate Day(int day, int month, int year) {
  TDate date = TDate::Temporary();
  date.day = static_cast<std::uint16_t>(day);
  date.month = static_cast<std::uint16_t>(month);
  date.year = static_cast<std::uint16_t>(year);
  return date;
}

}  // namespace

TEST(Age, ParseAndFormat) {
  struct Case {
    const char* text;
    int qualifier, years, months, days;
    const char* written;
  };
  const Case cases[] = {
      {"5y 3m 2d", AgeExact, 5, 3, 2, " 5y 3m 2d"},
      {"> 70y", AgeMoreThan, 70, 0, 0, "> 70y"},
      {"<1y", AgeLessThan, 1, 0, 0, "< 1y"},
      {"3M", AgeExact, 0, 3, 0, " 3m"},
      {"42", AgeExact, 42, 0, 0, " 42y"},
      {"1y 6", AgeExact, 1, 6, 0, " 1y 6m"},
      {"5Y 2M 3D", AgeExact, 5, 2, 3, " 5y 2m 3d"},
      {"5y 2d", AgeExact, 5, 0, 2, " 5y 2d"},
      {"CHILD", AgeChild, 0, 0, 0, "CHILD"},
      {"infant", AgeInfant, 0, 0, 0, "INFANT"},
      {"Stillborn", AgeStillborn, 0, 0, 0, "STILLBORN"},
      {"", AgeExact, 0, 0, 0, ""},
      {">", AgeMoreThan, 0, 0, 0, ">"},  // kept as read, like an age of zero
      // A number ended by another character is dropped; the text that did not read whole is
      // written back as it stands, so nothing is lost.
      {"5x 3m", AgeExact, 0, 3, 0, "5x 3m"},
      {"3 months", AgeExact, 0, 0, 0, "3 months"},
      {"about 5y", AgeExact, 0, 0, 0, "about 5y"},
      {"1y 2m 3d 4", AgeExact, 1, 2, 3, "1y 2m 3d 4"},
      {"99999999999y", AgeExact, 0x7FFFFFFF, 0, 0, " 2147483647y"},
      // Ages of zero are ages and are written back as read.
      {"0d", AgeExact, 0, 0, 0, "0d"},
      {"0", AgeExact, 0, 0, 0, "0"},
      {"<0y", AgeLessThan, 0, 0, 0, "<0y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TAge age;
    ParseAge(age, c.text);
    EXPECT_EQ(age.qualifier, c.qualifier);
    EXPECT_EQ(age.years, c.years);
    EXPECT_EQ(age.months, c.months);
    EXPECT_EQ(age.days, c.days);
    EXPECT_EQ(FormatGedcomAge(age), c.written);
  }
  // The kept text goes once the parts change, and with the next parse.
  TAge kept;
  ParseAge(kept, "3 months");
  kept.months = 3;
  EXPECT_EQ(FormatGedcomAge(kept), " 3m");
  ParseAge(kept, "3 months");
  ParseAge(kept, "4y");
  EXPECT_EQ(kept.text, "");
  EXPECT_EQ(FormatGedcomAge(kept), " 4y");
  // The editor's text reads back its three numbers.
  TAge age;
  ParseAge(age, "12Y 4M 9D");
  EXPECT_EQ(age.years * 10000 + age.months * 100 + age.days, 120409);
}

TEST(Age, FieldTextAndModifiedFlag) {
  TFamTree tree;
  TCurrentTreeScope scope(&tree);
  TAge age;
  ParseAge(age, "CHILD");
  EXPECT_FALSE(tree.Modified());
  AnsiString text = "untouched";
  EXPECT_TRUE(age.GetFieldText("YEARS", text));
  EXPECT_EQ(text, "");
  ParseAge(age, "5y 2d");
  EXPECT_TRUE(tree.Modified());
  EXPECT_TRUE(age.GetFieldText("DAYS", text));
  EXPECT_EQ(text, "2");
  EXPECT_TRUE(age.GetFieldText("MONTHS", text));
  EXPECT_EQ(text, "0");
  text = "untouched";
  EXPECT_FALSE(age.GetFieldText("WEEKS", text));
  EXPECT_EQ(text, "untouched");
  tree.SetModified(false);
  ParseAge(age, "5Y 2D");
  EXPECT_FALSE(tree.Modified());
  // A kept text that changes is a change, though the parts stay empty.
  ParseAge(age, "3 months");
  tree.SetModified(false);
  ParseAge(age, "4 months");
  EXPECT_TRUE(tree.Modified());
}

TEST(Age, BetweenDates) {
  struct Case {
    TDate from, to;
    int years, months, days;
  };
  const Case cases[] = {
      {Day(10, 3, 1900), Day(5, 3, 1900), 0, 0, 5},
      {Day(20, 2, 1900), Day(10, 3, 1900), 0, 0, 18},
      {Day(20, 2, 2000), Day(10, 3, 2000), 0, 0, 19},
      {Day(15, 6, 1900), Day(10, 3, 1910), 9, 8, 23},
      {Day(10, 3, 1910), Day(15, 6, 1900), 9, 8, 23},
      {Day(31, 1, 1901), Day(1, 3, 1901), 0, 0, 29},  // borrows February and January
      {Day(31, 12, 1900), Day(1, 1, 1901), 0, 0, 1},
      {Day(1, 1, 1900), Day(1, 1, 1900), 0, 0, 0},
      {Day(31, 3, 1900), Day(30, 4, 1900), 0, 0, 30},
  };
  for (const Case& c : cases) {
    TAge age;
    age.SetFromDates(c.from, c.to);
    EXPECT_EQ(age.years, c.years);
    EXPECT_EQ(age.months, c.months);
    EXPECT_EQ(age.days, c.days);
    EXPECT_GE(age.days, 0);
    EXPECT_GE(age.months, 0);
  }
  TAge kept;
  kept.years = 7;
  kept.SetFromDates(Day(0, 3, 1900), Day(1, 1, 1950));
  EXPECT_EQ(kept.years, 7);
}

TEST(Age, AddToDate) {
  struct Case {
    TDate date;
    int years, months, days;
    TDate expected;
  };
  const Case cases[] = {
      {Day(31, 1, 1901), 0, 1, 0, Day(3, 3, 1901)},
      {Day(15, 2, 2000), 0, 0, 30, Day(16, 3, 2000)},
      {Day(15, 11, 1900), 1, 3, 0, Day(15, 2, 1902)},
      {Day(10, 0, 1900), 0, 0, 5, Day(15, 1, 1900)},  // month 0 counts into January
      {Day(1, 1, 1900), 0, 0, 146097 * 2 + 31, Day(1, 2, 2700)},
  };
  for (const Case& c : cases) {
    TAge age;
    age.years = c.years;
    age.months = c.months;
    age.days = c.days;
    TDate date = c.date;
    age.AddToDate(date);
    EXPECT_EQ(date.day, c.expected.day);
    EXPECT_EQ(date.month, c.expected.month);
    EXPECT_EQ(date.year, c.expected.year);
  }
  // Huge ages end within the date's range, without looping long.
  TAge huge;
  huge.days = 0x7FFFFFFF;
  TDate date = Day(1, 1, 1900);
  huge.AddToDate(date);
  EXPECT_EQ(date.year, 65535);
}
