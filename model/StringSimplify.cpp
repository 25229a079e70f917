/*
 * Reduces words to a coarse upper-case key by walking them left to right and replacing groups of
 * up to three letters with one character or none. The groups sit in two tries, built on first use
 * and only read afterwards; the second is asked from precision 2 on. SplitWords cuts a text at
 * separators and, above precision 0, passes its words to SimplifyName, which runs SimplifyOnce
 * once, or repeatedly from precision 3.
 */
#include "model/StringSimplify.h"

#include "model/StringHashTable.h"
#include "model/TextRoutines.h"


namespace {

// A group that is dropped has this value; every other value is the replacing character.
constexpr TStringHashTable::Value Drop = 1;

struct Replacement {
  const char* group;
  char becomes;  // 0: dropped
};

constexpr Replacement FirstTable[] = {
    {"B", 'P'},   {"C", 'S'},   {"D", 'T'},    {"F", 'V'},   {"G", 'K'},   {"H", 0},
    {"J", 'I'},   {"N", 'M'},   {"Q", 'K'},    {"W", 'V'},   {"Z", 'S'},   {"\xC4", 'E'},
    {"\xDC", 'Y'}, {"\xDF", 'S'}, {"CH", 'C'},  {"CK", 'K'},  {"SCH", 'C'}, {"SZ", 'C'},
    {"CZ", 'C'},  {"SS", 'S'},  {"EE", 'E'},   {"TH", 'T'},  {"FF", 'F'},  {"IE", 'I'},
};

constexpr Replacement SecondTable[] = {
    {"E", 'I'},  {"DS", 'S'}, {"TS", 'S'}, {"ER$", 'A'},
    {"LM", 'M'}, {"IA", 'A'}, {"NN", 'N'}, {"EA", 'A'},
};

struct Tables {
  TStringHashTable first;
  TStringHashTable second;
};

void Fill(TStringHashTable& table, const Replacement* begin, const Replacement* end) {
  for (const Replacement* row = begin; row != end; ++row) {
    // Lookup answers 0 for no match, so a dropped group needs the non-zero Drop to be told apart
    // from it.
    TStringHashTable::Value value =
        row->becomes ? static_cast<unsigned char>(row->becomes) : Drop;
    table.Add(UpperCaseText(row->group), value);
  }
}

const Tables& ReplacementTables() {
  static const Tables* tables = [] {
    // Built once and never deleted, so the returned reference stays valid until the process ends.
    auto* t = new Tables;
    Fill(t->first, std::begin(FirstTable), std::end(FirstTable));
    Fill(t->second, std::begin(SecondTable), std::end(SecondTable));
    return t;
  }();
  return *tables;
}

TStringHashTable::Value LookUp(AnsiView key, int precision) {
  const Tables& tables = ReplacementTables();
  TStringHashTable::Value value = tables.first.Lookup(key);
  // A dropped group answers 1, not 0, so it does not go on to the second table.
  if (value == 0 && precision >= 2) value = tables.second.Lookup(key);
  return value;
}

// The widest window is tried first. A lookup may stop at a prefix, yet the whole window counts as
// consumed: at precision 1, SCHMIDT gives C for SCH, then M, I, and T for DT, where matching stops
// at D, so CMIT.
AnsiString SimplifyOnce(const AnsiString& upper, int precision) {
  AnsiString result;
  std::size_t i = 0;
  const std::size_t n = upper.size();
  while (i < n) {
    const std::size_t remaining = n - i;
    TStringHashTable::Value value = 0;
    std::size_t consumed = 0;
    if (remaining >= 3) {
      value = LookUp(AnsiView(upper).substr(i, 3), precision);
      consumed = 3;
    }
    if (value == 0 && remaining == 2) {
      if (upper[i] == upper[i + 1]) {
        value = AnsiByte(upper[i]);
      } else {
        // The $ marks the end of the word, so the row ER$ applies only to a closing ER.
        value = LookUp(upper.substr(i, 2) + "$", precision);
      }
      consumed = 2;
    }
    if (value == 0 && remaining >= 2) {
      if (upper[i] == upper[i + 1]) {
        value = AnsiByte(upper[i]);
      } else {
        value = LookUp(AnsiView(upper).substr(i, 2), precision);
      }
      consumed = 2;
    }
    if (value == 0) {
      value = LookUp(AnsiView(upper).substr(i, 1), precision);
      consumed = 1;
    }
    if (value == 0) {
      value = AnsiByte(upper[i]);
      consumed = 1;
    }
    if (value != Drop) result += static_cast<char>(value);
    i += consumed;
  }
  return result;
}

bool IsSplitSeparator(char c) {
  return c == ' ' || c == '"' || c == '(' || c == ')' || c == ',' || c == '-' || c == '_';
}

}  // namespace

AnsiString SimplifyName(AnsiView word, int precision) {
  AnsiString upper = UpperCaseText(word);
  if (precision <= 0) return upper;
  AnsiString result = SimplifyOnce(upper, precision);
  if (precision >= 3) {
    // Each round can only keep or shorten the text, so this ends; the cap is a safeguard.
    AnsiString previous = upper;
    for (int round = 0; round < 64 && result != previous; ++round) {
      previous = result;
      result = SimplifyOnce(previous, precision);
    }
  }
  return result;
}

void SplitWords(AnsiView text, std::vector<AnsiString>& words, int precision) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSplitSeparator(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !IsSplitSeparator(text[i])) ++i;
    if (i > start) {
      AnsiView word = text.substr(start, i - start);
      // At precision 0 the word keeps its case, whereas SimplifyName would upper-case it.
      words.push_back(precision > 0 ? SimplifyName(word, precision) : AnsiString(word));
    }
  }
}
