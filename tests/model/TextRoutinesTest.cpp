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

// "@@" at every place of texts of up to 20 bytes, across the eight-byte steps too, and texts of
// single "@" at every two places that do not touch.
TEST(TextRoutines, HasDoubledAt) {
  EXPECT_FALSE(HasDoubledAt(""));
  EXPECT_FALSE(HasDoubledAt("@"));
  EXPECT_TRUE(HasDoubledAt("@@"));
  EXPECT_TRUE(HasDoubledAt("@@@"));
  for (std::size_t size = 2; size <= 20; ++size) {
    for (std::size_t at = 0; at + 1 < size; ++at) {
      AnsiString text(size, '\xC0');  // 0x40 with the high bit: no "@"
      text[at] = text[at + 1] = '@';
      EXPECT_TRUE(HasDoubledAt(text)) << size << " " << at;
      for (std::size_t other = 0; other < size; ++other) {
        AnsiString single(size, 'A');
        single[at] = '@';
        if (other + 1 < at || other > at + 1) single[other] = '@';
        EXPECT_FALSE(HasDoubledAt(single)) << size << " " << at << " " << other;
      }
    }
  }
}

TEST(TextRoutines, CapitalizeWords) {
  EXPECT_EQ(CapitalizeWords("o'BRIEN-smith 2nd"), "O'Brien-Smith 2Nd");
  EXPECT_EQ(CapitalizeWords("\xE9LISE \x9A" "EVA"), "\xC9lise \x8A" "eva");
  EXPECT_EQ(CapitalizeWords("a\x8E" "b"), "A\x8E" "B");  // Z caron separates words
  EXPECT_EQ(CapitalizeWords(""), "");
}

TEST(TextRoutines, MatchesWildcard) {
  struct Case {
    const char* text;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"", "*", true},
      {"anything", "*", true},
      {"", "", false},
      {"abc", "", false},
      {"M\xDCLLER", "m*r", true},
      {"M\xDCLLER", "M?ller", true},
      {"M\xDCLLER", "M\xFC.er", true},  // "." is a wildcard too, and case is folded
      {"M\xDCLLER", "M\xDCLL?R", true},
      {"M\xDCLLER", "M?ller?x", false},
      {"\x9A" "koda", "\x8A" "KODA", true},
      {"AB", "AB?", true},  // "?" past the end matches nothing
      {"", "?", true},
      {"AB", "AB??", true},
      {"AB", "AB?C", false},
      {"AB", "A*B", true},
      {"AXXB", "A*B", true},
      {"AXXB", "A.B", true},
      {"", "*X", false},  // a "*" inside the pattern needs a character left
      {"X", "*X", true},
      {"A", "A*?", false},
      {"A", "A*", true},  // a last "*" swallows the rest, even nothing
      {"AB", "AB*", true},
      {"", "**", false},
      {"ab", "**", true},
      {"A", "A**", false},  // runs of wildcards behave as the recursion makes them
      {"A", "A.*", false},
      {"AB", "A***", true},
      {"AB", "A**B", true},
      {"AXB", "A*.*B", true},
      {"AXB", "A*.*X*.B", true},
      {"ABC", "AB", false},
      {"AB", "ABC", false},
      {"SMITHSON", "*SON", true},
      {"SMITHSON", "S*S*N", true},
      {"SMITHSON", "S*X*N", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.text, c.pattern), c.matches) << "\"" << c.text << "\" ~ \"" << c.pattern << "\"";
  }
}

TEST(TextRoutines, MatchesWildcardManyStarsStayFast) {
  // Without remembering failed positions this takes exponential time.
  AnsiString text(200, 'a');
  AnsiString pattern;
  for (int i = 0; i < 60; ++i) pattern += "*a";
  EXPECT_FALSE(MatchesWildcard(text, pattern + "*b"));
  EXPECT_TRUE(MatchesWildcard(text, pattern + "*"));
  EXPECT_FALSE(MatchesWildcard(text + "c", pattern + ".b?"));
  // Long patterns and texts: no deep recursion either.
  AnsiString longText(100000, 'x');
  EXPECT_TRUE(MatchesWildcard(longText, AnsiString(100000, '*')));
  EXPECT_FALSE(MatchesWildcard(longText, AnsiString(50000, '*') + "y"));
  EXPECT_TRUE(MatchesWildcard(longText, "*." + AnsiString(300, '?') + "*.*"));
}

namespace {

// The match exactly as the plain recursion does it, for short texts.
bool ReferenceMatch(AnsiView text, AnsiView pattern, std::size_t p, std::size_t t) {
  while (p < pattern.size()) {
    char c = pattern[p];
    if (c == '?') {
      ++t;
      ++p;
    } else if (c == '*' || c == '.') {
      if (p + 1 == pattern.size()) return true;
      for (std::size_t s = t; s < text.size(); ++s) {
        if (ReferenceMatch(text, pattern, p + 1, s)) return true;
      }
      return false;
    } else {
      if (t >= text.size() || text[t] != c) return false;
      ++t;
      ++p;
    }
  }
  return t >= text.size();
}

}  // namespace

TEST(TextRoutines, MatchesWildcardAgreesWithThePlainRecursion) {
  const char patternLetters[] = {'a', 'b', '*', '.', '?'};
  unsigned state = 12345;
  auto next = [&state](unsigned range) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % range;
  };
  for (int i = 0; i < 20000; ++i) {
    AnsiString text, pattern;
    for (unsigned n = next(7); n > 0; --n) text += next(2) ? 'a' : 'b';
    for (unsigned n = 1 + next(8); n > 0; --n) pattern += patternLetters[next(5)];
    bool expected = pattern == "*" || (!pattern.empty() && ReferenceMatch(text, pattern, 0, 0));
    ASSERT_EQ(MatchesWildcard(text, pattern), expected) << "\"" << text << "\" ~ \"" << pattern << "\"";
  }
}
