/*
 * Converts Windows-1252 bytes to QString and back, and counts the characters that have no byte
 * there and become a question mark.
 */
#include "model/qt/AnsiQString.h"

#include <gtest/gtest.h>

TEST(AnsiQString, RoundTripAndReplacement) {
  AnsiString all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::size_t replaced = 0;
  EXPECT_EQ(QStringToAnsi(AnsiToQString(all), &replaced), all);
  EXPECT_EQ(replaced, 0u);
  EXPECT_EQ(AnsiToQString("\x80"), QString(QChar(0x20AC)));
  // These two UTF-8 bytes are one Cyrillic letter, so one replacement is counted, not two.
  EXPECT_EQ(QStringToAnsi(QString::fromUtf8("\xD0\x96"), &replaced), "?");
  EXPECT_EQ(replaced, 1u);
}
