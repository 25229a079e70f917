#include "model/TextRoutines.h"

#include <gtest/gtest.h>

TEST(TextRoutines, CaseTables) {
  EXPECT_EQ(LowerCaseText("\x8A" "KODA"), "\x9A" "koda");
  EXPECT_EQ(UpperCaseText("\x9A" "koda"), "\x8A" "KODA");
  for (const char* unchanged : {"\xDF", "\xFF", "\x8E", "\x9E", "\xF7", "\xD7", "1-'"}) {
    EXPECT_EQ(UpperCaseText(unchanged), unchanged);
    EXPECT_EQ(LowerCaseText(unchanged), unchanged);
  }
  EXPECT_EQ(UpperCaseText("m\xFCller \xE6\xF8"), "M\xDCLLER \xC6\xD8");
  // The lower table is the exact inverse of the upper one.
  for (int b = 0; b < 256; ++b) {
    unsigned char u = UpperCaseTable[b];
    if (u != b) {
      EXPECT_EQ(LowerCaseTable[u], b);
    }
  }
}

TEST(TextRoutines, CapitalizeWords) {
  EXPECT_EQ(CapitalizeWords("o'BRIEN-smith 2nd"), "O'Brien-Smith 2Nd");
  EXPECT_EQ(CapitalizeWords("\xE9LISE \x9A" "EVA"), "\xC9lise \x8A" "eva");
  EXPECT_EQ(CapitalizeWords("a\x8E" "b"), "A\x8E" "B");  // Z caron separates words
  EXPECT_EQ(CapitalizeWords(""), "");
}
