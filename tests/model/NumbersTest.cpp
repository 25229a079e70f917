/*
 * Pins how numbers are rounded, parsed strictly and turned into text, by calling free functions
 * with literal values, so the tests share no state.
 */
#include "model/Numbers.h"

#include <gtest/gtest.h>

TEST(Numbers, RoundHalfEven) {
  EXPECT_EQ(RoundHalfEven(0.5), 0);
  EXPECT_EQ(RoundHalfEven(1.5), 2);
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEvenToInt(2.6), 3);
  // 1e300 is far outside 64 bits, so the result must stop at the largest value instead of
  // wrapping.
  EXPECT_EQ(RoundHalfEvenToInt(1e300), INT64_MAX);
}

TEST(Numbers, ParseInt32AcceptsSignAndDigitsOnly) {
  EXPECT_EQ(ParseInt32("42"), 42);
  EXPECT_EQ(ParseInt32("-7"), -7);
  EXPECT_EQ(ParseInt32("+7"), 7);
  EXPECT_EQ(ParseInt32("-2147483648"), INT32_MIN);
  EXPECT_EQ(ParseInt32("2147483647"), INT32_MAX);
  // 2147483648 is one above INT32_MAX: a value out of range is refused like a malformed one, not
  // clamped.
  for (const char* bad : {"", "-", " 1", "1 ", "1.0", "2147483648", "0x10", "$10", "99999999999999"})
    EXPECT_FALSE(ParseInt32(bad)) << bad;
  EXPECT_EQ(StrToIntDef("x", -1), -1);
}

TEST(Numbers, GeneralNumberFormat) {
  // 123456789012345 has 15 digits and stays plain, while 1E15 would need 16.
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},           {1, "1"},           {-1.5, "-1.5"},        {0.1, "0.1"},
      {1e20, "1E20"},     {1.5e-7, "1.5E-7"}, {0.00001, "0.00001"},  {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},     {2.0 / 3, "0.666666666666667"},            {1234.5, "1234.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatGeneralNumber(c.value), c.text) << c.value;
}

TEST(Numbers, ParseFileNumberIsStrictAndLocaleFree) {
  EXPECT_EQ(ParseFileNumber("1.25"), 1.25);
  EXPECT_EQ(ParseFileNumber("-0.5"), -0.5);
  EXPECT_EQ(ParseFileNumber("+3"), 3);
  EXPECT_EQ(ParseFileNumber("1e3"), 1000);
  for (const char* bad : {"", "inf", "nan", "-inf", "1,5", " 1", "1 ", "abc", "+"})
    EXPECT_FALSE(ParseFileNumber(bad)) << bad;
  // The comparison is exact, so the shortest text must still lead back to the same double.
  EXPECT_EQ(ParseFileNumber(FormatShortestNumber(0.1)), 0.1);
}
