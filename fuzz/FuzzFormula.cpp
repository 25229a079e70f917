// Fuzz target of the formula language: any text parses and evaluates to a value, without a
// crash, a hang or unbounded memory.
#include "gedcom/Parser.h"

#include <cstddef>
#include <cstdint>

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
  {
    TParserTree tree(text);
    tree.Evaluate(resolver);
    (void)tree.ValueAsText();
  }
  {
    TParserTree tree(text);
    tree.Evaluate();
    (void)tree.ValueAsText();
  }
  return 0;
}
