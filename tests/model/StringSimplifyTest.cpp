/*
 * Pins down how names are reduced to letter codes at precisions 1 to 3 and how a text is cut into
 * words. Words split at a precision above 0 come out with the same codes as single names, such as
 * CMIT for Schmidt at precision 1.
 */
#include "model/StringSimplify.h"

#include <gtest/gtest.h>

TEST(StringSimplify, NamesAtTheThreePrecisions) {
  struct Case {
    const char* word;
    const char* precision1;
    const char* precision2;
    const char* precision3;
  };
  const Case cases[] = {
      {"Schmidt", "CMIT", "CMIT", "ST"},
      {"M\xFCller", "MYER", "MYA", "MYA"},
      {"Meyer", "MEYER", "MIR", "MIR"},
      {"Anna", "AM", "AM", "AM"},
      {"Wei\xDF", "VS", "VS", "VS"},
      {"J\xE4ger", "IER", "IA", "A"},
      {"Bach", "P", "P", "P"},  // the window BAC answers with the value of B
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(SimplifyName(c.word, 1), c.precision1);
    EXPECT_EQ(SimplifyName(c.word, 2), c.precision2);
    EXPECT_EQ(SimplifyName(c.word, 3), c.precision3);
  }
  // Precision 0 makes no code: it only raises the letters to upper case, the umlaut 0xFC becoming
  // 0xDC.
  EXPECT_EQ(SimplifyName("m\xFCller", 0), "M\xDCLLER");
}

TEST(StringSimplify, SplitWords) {
  std::vector<AnsiString> words;
  SplitWords("", words, 0);
  SplitWords(" ,-_()\"", words, 2);
  EXPECT_TRUE(words.empty());

  // The literal is split after the escape because d and e are hex digits and would be read into
  // it. At precision 0 the words keep their case.
  SplitWords("M\xFCller-L\xFC" "denscheidt", words, 0);
  EXPECT_EQ(words, (std::vector<AnsiString>{"M\xFCller", "L\xFC" "denscheidt"}));

  words.clear();
  SplitWords("  Anna (Schmidt), Meyer_", words, 1);
  EXPECT_EQ(words, (std::vector<AnsiString>{"AM", "CMIT", "MEYER"}));

  // A long word of one letter ends at precision 3 (each round keeps or shortens it).
  words.clear();
  SplitWords(AnsiString(5000, 'e'), words, 3);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_LE(words[0].size(), 5000u);
}
