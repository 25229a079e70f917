#include "model/TextRoutines.h"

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
