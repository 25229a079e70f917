#pragma once
// Case changes through fixed Windows-1252 tables, independent of any locale.
#include "model/AnsiString.h"

#include <array>
#include <cstddef>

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
// line, so a plain loop over the few bytes of a value, not a search for a text).
inline bool HasDoubledAt(AnsiView text) {
  for (std::size_t i = 1; i < text.size(); ++i)
    if (text[i] == '@' && text[i - 1] == '@') return true;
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
