#include "model/TextRoutines.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 32);
  t[0x9A] = 0x8A;
  t[0x9C] = 0x8C;
  for (int c = 0xE0; c <= 0xF6; ++c) t[c] = static_cast<unsigned char>(c - 32);
  for (int c = 0xF8; c <= 0xFE; ++c) t[c] = static_cast<unsigned char>(c - 32);
  return t;
}

constexpr std::array<unsigned char, 256> MakeLowerTable() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<unsigned char>(c + 32);
  t[0x8A] = 0x9A;
  t[0x8C] = 0x9C;
  for (int c = 0xC0; c <= 0xD6; ++c) t[c] = static_cast<unsigned char>(c + 32);
  for (int c = 0xD8; c <= 0xDE; ++c) t[c] = static_cast<unsigned char>(c + 32);
  return t;
}

}  // namespace

const std::array<unsigned char, 256> UpperCaseTable = MakeUpperTable();
const std::array<unsigned char, 256> LowerCaseTable = MakeLowerTable();

AnsiString UpperCaseText(AnsiView text) {
  AnsiString out(text);
  for (char& c : out) c = UpperCaseChar(c);
  return out;
}

AnsiView TrimView(AnsiView text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && AnsiByte(text[begin]) <= ' ') ++begin;
  while (end > begin && AnsiByte(text[end - 1]) <= ' ') --end;
  return text.substr(begin, end - begin);
}

AnsiString TrimText(AnsiView text) { return AnsiString(TrimView(text)); }

AnsiString LowerCaseText(AnsiView text) {
  AnsiString out(text);
  for (char& c : out) c = LowerCaseChar(c);
  return out;
}

bool IsWordSeparator(unsigned char b) {
  return b <= 64 || (b >= 91 && b <= 96) || (b >= 123 && b <= 137) || b == 139 || (b >= 141 && b <= 153) ||
         b == 155 || (b >= 157 && b <= 191);
}

AnsiString CapitalizeWords(AnsiView text) {
  AnsiString out(text);
  bool upperNext = true;
  for (char& c : out) {
    c = upperNext ? UpperCaseChar(c) : LowerCaseChar(c);
    upperNext = IsWordSeparator(AnsiByte(c));
  }
  return out;
}

namespace {

bool IsWildcardRun(char c) { return c == '*' || c == '.'; }

// A run of "*" and "." inside the pattern matches what one of them matches; a run at the end
// matches what two of them match (a last single one also matches after the end of the text).
// Shortening the runs keeps the result and bounds the work.
AnsiView ShortenWildcardRuns(AnsiView pattern, AnsiString& storage) {
  bool needed = false;
  for (std::size_t i = 0; i + 1 < pattern.size() && !needed; ++i) {
    // Two in a row, other than a pair that ends the pattern.
    needed = IsWildcardRun(pattern[i]) && IsWildcardRun(pattern[i + 1]) && i + 2 < pattern.size();
  }
  if (!needed) return pattern;
  storage.clear();
  for (std::size_t i = 0; i < pattern.size();) {
    if (!IsWildcardRun(pattern[i])) {
      storage += pattern[i++];
      continue;
    }
    std::size_t end = i;
    while (end < pattern.size() && IsWildcardRun(pattern[end])) ++end;
    storage += '*';
    if (end == pattern.size() && end - i >= 2) storage += '*';
    i = end;
  }
  return storage;
}

}  // namespace

bool MatchesWildcard(AnsiView text, AnsiView pattern) {
  if (pattern == "*") return true;
  if (pattern.empty()) return false;
  AnsiString shortened;
  pattern = ShortenWildcardRuns(pattern, shortened);
  // The match is the recursion "does the pattern from position p match the text from position
  // t", with every (p, t) pair computed once: row by row from the end of the pattern, so the
  // time is (pattern length) x (text length) and neither exponential time nor deep recursion
  // can come from patterns with many "*". A text position past the end behaves like the end
  // itself, so positions are clamped to the text length.
  const std::size_t length = text.size();
  constexpr std::size_t SmallRow = 256;
  unsigned char small[2 * SmallRow];
  std::vector<unsigned char> large;
  unsigned char* next = small;
  if (length + 1 > SmallRow) {
    large.resize(2 * (length + 1));
    next = large.data();
  }
  unsigned char* current = next + length + 1;

  // The whole pattern used: a match when the whole text is consumed.
  for (std::size_t t = 0; t <= length; ++t) next[t] = t == length;
  for (std::size_t p = pattern.size(); p-- > 0;) {
    char c = UpperCaseChar(pattern[p]);
    if (c == '?') {
      // Any one character, or nothing past the end.
      for (std::size_t t = 0; t <= length; ++t) current[t] = next[std::min(t + 1, length)];
    } else if (c == '*' || c == '.') {
      if (p + 1 == pattern.size()) {
        // Last: swallows the rest of the text, also when nothing is left.
        std::fill(current, current + length + 1, 1);
      } else {
        // The rest of the pattern from t, t+1, ... up to the last character; never from the end.
        bool any = false;
        current[length] = 0;
        for (std::size_t t = length; t-- > 0;) {
          any = any || next[t];
          current[t] = any;
        }
      }
    } else {
      for (std::size_t t = 0; t < length; ++t) current[t] = UpperCaseChar(text[t]) == c && next[t + 1];
      current[length] = 0;
    }
    std::swap(current, next);
  }
  return next[0] != 0;
}
