/*
 * Tables of inputs and expected texts pin down byte-size formatting and marker replacement; the
 * currency symbol is read under a locale that ScopedLocale puts in force for one block.
 */
#include "model/WindowUtilities.h"

#include "model/Platform.h"

#include <gtest/gtest.h>

// The unit changes just above 2000 of the smaller one, so 2000 stays in bytes and 2001 becomes 2
// kB. GB is the last unit, even for the largest 64-bit value.
TEST(WindowUtilities, FormatByteSize) {
  struct Case {
    std::int64_t size;
    const char* text;
  } cases[] = {
      {0, "0 Bytes"},
      {2000, "2000 Bytes"},
      {2001, "2 kB"},
      {2500, "2 kB"},  // the half goes to the even neighbour
      {3500, "4 kB"},
      {2501, "3 kB"},
      {1999999, "2000 kB"},
      {2000000, "2000 kB"},
      {2000001, "2 MB"},
      {2500000, "2 MB"},
      {7500000, "8 MB"},
      {2000000000, "2000 MB"},
      {2000000001, "2 GB"},
      {2500000000, "2 GB"},
      {9223372036854775807, "9223372037 GB"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatByteSize(c.size), c.text) << c.size;
}

// Only the first marker is replaced. Without one, a space and the value are appended, even to an
// empty text.
TEST(WindowUtilities, ReplacePlaceholder) {
  struct Case {
    const char* text;
    const char* marker;
    const char* result;
  } cases[] = {
      {"%s media files could not be found.", "%s", "12 media files could not be found."},
      {"All %s Persons %s", "%s", "All 12 Persons %s"},
      {"No marker", "%s", "No marker 12"},
      {"Save &as", "&", "Save 12as"},
      {"", "%s", " 12"},
  };
  for (const Case& c : cases) {
    // The replacement works in place, so it needs a modifiable copy.
    AnsiString text = c.text;
    ReplacePlaceholder(text, c.marker, "12");
    EXPECT_EQ(text, c.result) << c.text;
  }
}

TEST(WindowUtilities, CurrencySymbolOfTheLocale) {
  FixedLocale locale;
  locale.currencySymbol = "\x80";
  {
    ScopedLocale scope(locale);
    EXPECT_EQ(GetCurrencySymbol(), "\x80");
  }
  locale.currencySymbol = "";
  ScopedLocale scope(locale);
  EXPECT_EQ(GetCurrencySymbol(), "$");
}
