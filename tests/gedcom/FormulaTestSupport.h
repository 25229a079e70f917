#pragma once
#include "gedcom/Parser.h"
#include "model/Platform.h"

#include <ostream>

// Evaluates a formula as the content engine does and returns what it shows.
inline AnsiString Evaluate(AnsiView formula, const TVariableResolver& resolver = {}) {
  TParserTree tree(formula);
  tree.Evaluate(resolver);
  return tree.ValueAsText();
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
