#pragma once
#include "gedcom/Parser.h"
#include "model/Platform.h"

#include <ostream>
#include <string>

// Evaluates a formula as the content engine does and returns what it shows.
inline AnsiString Evaluate(AnsiView formula, const TVariableResolver& resolver = {}) {
  TParserTree tree(formula);
  tree.Evaluate(resolver);
  return tree.ValueAsText();
}

// Evaluates a formula through one kept parse, as a chart does for its boxes; three times, so
// that what an evaluation leaves in the tree cannot change the next one. The value, or a note of
// the evaluation that differed from the first.
inline AnsiString EvaluateKept(AnsiView formula, const TVariableResolver& resolver = {}) {
  TFormulaCache cache;
  const AnsiString first = cache.Evaluate(formula, resolver);
  for (int round = 2; round <= 3; ++round) {
    const AnsiString again = cache.Evaluate(formula, resolver);
    if (again != first) return "evaluation " + std::to_string(round) + " gave " + again + " after " + first;
  }
  return first;
}

// One row of a table of formulas: the English result and, where it differs, the German one.
struct FormulaCase {
  const char* formula;
  const char* english;
  const char* german = nullptr;
};

// Test names show the formula.
inline void PrintTo(const FormulaCase& row, std::ostream* out) { *out << row.formula; }

inline FixedLocale EnglishLocale() { return FixedLocale{}; }
inline FixedLocale GermanLocale() {
  FixedLocale locale;
  locale.decimalSeparator = ',';
  locale.thousandsSeparator = '.';
  locale.languageCode = "de";
  return locale;
}
