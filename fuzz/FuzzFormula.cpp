// Fuzz target of the formula language: any text parses and evaluates to a value, without a
// crash, a hang or unbounded memory; a parse kept for several evaluations gives what a fresh
// parse gives each time.
#include "gedcom/Parser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool FuzzFormulaDrawsChance(AnsiView text) {
  // RAND, RANDBETWEEN, NOW and TODAY give another value on every evaluation.
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    const char a = static_cast<char>(text[i] & ~0x20), b = static_cast<char>(text[i + 1] & ~0x20),
               c = static_cast<char>(text[i + 2] & ~0x20);
    if ((a == 'R' && b == 'A' && c == 'N') || (a == 'N' && b == 'O' && c == 'W') || (a == 'T' && b == 'O' && c == 'D'))
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool seeded = (SeedFormulaRandom(1), true);
  (void)seeded;
  AnsiView text(reinterpret_cast<const char*>(data), size);
  TVariableResolver resolver = [](const AnsiString& name) -> AnsiString {
    // Some variables look like numbers, some are long texts.
    if (name.size() > 1 && name[0] == 'N') return name.substr(1);
    if (name == "LONG") return AnsiString(64 * 1024, 'x');
    return name;
  };
  TVariableResolver other = [](const AnsiString& name) -> AnsiString { return name.size() % 2 ? "12" : "TRUE"; };
  AnsiString fresh[2];
  {
    TParserTree tree(text);
    tree.Evaluate(resolver);
    fresh[0] = tree.ValueAsText();
  }
  {
    TParserTree tree(text);
    tree.Evaluate(other);
    fresh[1] = tree.ValueAsText();
  }
  {
    TParserTree tree(text);
    tree.Evaluate();
    (void)tree.ValueAsText();
  }
  if (!FuzzFormulaDrawsChance(text)) {
    TFormulaCache cache;
    for (int round = 0; round < 4; ++round)
      if (cache.Evaluate(text, round % 2 ? other : resolver) != fresh[round % 2]) std::abort();
  }
  return 0;
}
