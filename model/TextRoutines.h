#pragma once
// Case changes through fixed Windows-1252 tables, independent of any locale.
#include "model/AnsiString.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern const std::array<unsigned char, 256> UpperCaseTable;
extern const std::array<unsigned char, 256> LowerCaseTable;

inline char UpperCaseChar(char c) { return static_cast<char>(UpperCaseTable[AnsiByte(c)]); }
inline char LowerCaseChar(char c) { return static_cast<char>(LowerCaseTable[AnsiByte(c)]); }

AnsiString UpperCaseText(AnsiView text);

// The text without the bytes up to the blank (control characters included) at both ends.
AnsiString TrimText(AnsiView text);
// The same as a view into the text.
AnsiView TrimView(AnsiView text);
AnsiString LowerCaseText(AnsiView text);

// True when the text holds "@@" (the reader and the writer of GEDCOM lines ask for every
// line, so no search for a text). Eight bytes at a time: each "@" gets the high bit of its byte
// marked exactly, and a mark beside a mark, also across the start of the eight, is a pair.
inline bool HasDoubledAt(AnsiView text) {
  static_assert(std::endian::native == std::endian::little);
  constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7FULL, Ats = 0x4040404040404040ULL;
  const char* at = text.data();
  std::size_t left = text.size();
  bool lastIsAt = false;
  for (; left >= 8; at += 8, left -= 8) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    const std::uint64_t other = word ^ Ats;  // zero bytes where the "@" are
    const std::uint64_t marks = ~(((other & Low7) + Low7) | other | Low7);
    if ((marks & (marks >> 8)) != 0 || (lastIsAt && (marks & 0x80) != 0)) return true;
    lastIsAt = (marks >> 63) != 0;
  }
  for (; left > 0; ++at, --left) {
    const bool isAt = *at == '@';
    if (isAt && lastIsAt) return true;
    lastIsAt = isAt;
  }
  return false;
}

// True for the bytes that end a word in title case: 0-64, 91-96, 123-137, 139, 141-153,
// 155 and 157-191.
bool IsWordSeparator(unsigned char byte);

// Title case: the first character and every character after a word separator upper-cased,
// every other character lower-cased ("o'BRIEN-smith 2nd" becomes "O'Brien-Smith 2Nd").
AnsiString CapitalizeWords(AnsiView text);

// Compares a text with a pattern, ignoring case through the tables above. "*" and "." match
// any run of characters, "?" any one character. The quirks are kept as users know them:
// - the pattern "*" matches every text, the empty one included; an empty pattern matches
//   nothing;
// - "?" does not test for a character, so past the end of the text it matches nothing
//   ("AB?" matches "AB");
// - a "*" that is not the last pattern character needs at least one character left: the rest
//   of the pattern is never tried against the empty rest of the text ("*X" does not match "",
//   "A*?" does not match "A");
// - the whole pattern must be used and the whole text consumed ("AB" does not match "ABC").
// The time is polynomial in the lengths, whatever the number of "*".
bool MatchesWildcard(AnsiView text, AnsiView pattern);
