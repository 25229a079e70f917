/*
 * Converts between Windows-1252 bytes and UTF-8 or UTF-16: first all bytes there and back, then
 * single mappings, then input with no Windows-1252 counterpart, which must leave a question mark
 * and raise the count.
 */
#include "model/Windows1252.h"

#include <gtest/gtest.h>

TEST(Windows1252, EveryByteRoundTripsThroughUtf8AndUtf16) {
  AnsiString all;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::size_t replaced = 0;
  EXPECT_EQ(Windows1252::FromUtf8(Windows1252::ToUtf8(all), &replaced), all);
  EXPECT_EQ(Windows1252::FromUtf16(Windows1252::ToUtf16(all), &replaced), all);
  EXPECT_EQ(replaced, 0u);
}

TEST(Windows1252, KnownMappings) {
  EXPECT_EQ(Windows1252::ToUtf8("\x80"), "\xE2\x82\xAC");  // euro sign
  EXPECT_EQ(Windows1252::ToUtf8("\x86"), "\xE2\x80\xA0");  // dagger
  EXPECT_EQ(Windows1252::ToUtf8("\xFC"), "\xC3\xBC");      // u umlaut
  EXPECT_EQ(Windows1252::ToUnicode(0x81), U'\x81');        // undefined byte kept as C1 control
  EXPECT_EQ(Windows1252::FromUtf8("\xC5\xA0koda"), "\x8Akoda");
}

// A bad sequence gives one question mark, not one per byte: C0 AF becomes a single one, while in
// C3 28 the 28 survives as an opening bracket.
TEST(Windows1252, CharactersOutsideBecomeQuestionMarksAndAreCounted) {
  struct Case {
    std::string utf8;
    AnsiString expected;
    std::size_t replaced;
  } cases[] = {
      {"\xD0\x96uk", "?uk", 1},                  // Cyrillic Zhe
      {"a\xF0\x9F\x98\x80" "b", "a?b", 1},       // emoji, four bytes
      {"\xC3", "?", 1},                          // truncated sequence
      {"\xC3\x28", "?(", 1},                     // bad continuation: the byte after is kept
      {"\xC0\xAF", "?", 1},                      // overlong form: one bad sequence
      {"\xED\xA0\x80", "?", 1},                  // surrogate
  };
  for (const auto& c : cases) {
    std::size_t replaced = 0;
    EXPECT_EQ(Windows1252::FromUtf8(c.utf8, &replaced), c.expected) << c.utf8;
    EXPECT_EQ(replaced, c.replaced) << c.utf8;
  }
  std::size_t replaced = 0;
  // The emoji takes two UTF-16 units, a surrogate pair, yet counts as one replaced character.
  EXPECT_EQ(Windows1252::FromUtf16(u"\U0001F600x", &replaced), "?x");
  EXPECT_EQ(replaced, 1u);
}
