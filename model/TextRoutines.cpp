#include "model/TextRoutines.h"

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

// The wildcard match is a recursion over the "*" of the pattern. Each (pattern position, text
// position) pair at which the rest of the pattern failed is remembered, so that no pair is
// tried twice: without this, patterns like "*a*a*a*b" take exponential time on long texts.
class WildcardMatcher {
 public:
  WildcardMatcher(AnsiView text, AnsiView pattern) : text_(text), pattern_(pattern) {}

  bool Match(std::size_t pi, std::size_t t) {
    const std::size_t length = text_.size();
    while (pi < pattern_.size()) {
      char c = pattern_[pi];
      if (c == '?') {
        ++t;
        ++pi;
      } else if (c == '*' || c == '.') {
        if (pi + 1 == pattern_.size()) return true;
        for (std::size_t s = t; s < length; ++s) {
          if (HasFailed(pi + 1, s)) continue;
          if (Match(pi + 1, s)) return true;
          MarkFailed(pi + 1, s);
        }
        return false;
      } else {
        if (t >= length || text_[t] != c) return false;
        ++t;
        ++pi;
      }
    }
    return t >= length;
  }

 private:
  std::size_t Index(std::size_t pi, std::size_t t) const { return pi * text_.size() + t; }
  bool HasFailed(std::size_t pi, std::size_t t) const { return !failed_.empty() && failed_[Index(pi, t)]; }
  void MarkFailed(std::size_t pi, std::size_t t) {
    if (failed_.empty()) failed_.assign((pattern_.size() + 1) * text_.size(), false);
    failed_[Index(pi, t)] = true;
  }

  AnsiView text_;
  AnsiView pattern_;
  std::vector<bool> failed_;
};

}  // namespace

bool MatchesWildcard(AnsiView text, AnsiView pattern) {
  if (pattern == "*") return true;
  if (pattern.empty()) return false;
  AnsiString upperText = UpperCaseText(text);
  AnsiString upperPattern = UpperCaseText(pattern);
  return WildcardMatcher(upperText, upperPattern).Match(0, 0);
}
