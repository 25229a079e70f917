#pragma once
// Pieces shared by the parts of the formula language; not for use outside it.
#include "gedcom/Parser.h"

namespace FormulaInternal {

// Deepest nesting of brackets and calls, and deepest tree, that a formula may have.
constexpr int kMaxDepth = 200;
// Text that one evaluation may produce in all, so that no formula can exhaust memory.
constexpr std::size_t kMaxEvaluationText = 64 * 1024 * 1024;

// Raised inside a built-in function: the call ends as "function NAME() could not be calculated.".
struct TCalculationFault {};
// Raised inside a built-in function: the call ends as "calculation overflow".
struct TCalculationOverflow {};

inline const char* const kOverflowMessage = "calculation overflow";

enum class TPowerOutcome { Ok, Overflow, Undefined };
// a raised to b: whole exponents by squaring (negative bases allowed), others as exp(b ln a).
// Overflow when the result leaves the range; Undefined for a negative base with a fractional
// exponent and for 0 with a negative exponent.
TPowerOutcome RaisePower(TFormulaNumber a, TFormulaNumber b, TFormulaNumber& result);

using TFormulaFunction = void (*)(TParserTree& call);
// The built-in function of an upper-cased name, or nullptr.
TFormulaFunction FindFormulaFunction(AnsiView upperName);
// Number of function names known.
std::size_t FormulaFunctionCount();

// Upper-cases the letters a to z only.
AnsiString UpperAscii(AnsiView text);
AnsiString LowerAscii(AnsiView text);

// Position of the first occurrence of needle in haystack at or after start (0-based), or npos.
// Linear in the lengths whatever the texts hold.
std::size_t FindText(AnsiView haystack, AnsiView needle, std::size_t start);

// Decimal digits of a number rounded half away from zero to `decimals` places after the
// point, after first reducing it to `significant` significant digits.
struct TFixedDigits {
  bool Negative = false;
  AnsiString Whole;     // at least "0"
  AnsiString Fraction;  // exactly `decimals` digits
};
TFixedDigits RoundToFixed(TFormulaNumber value, int significant, int decimals);

// Inserts the separator between groups of three digits, counted from the end.
AnsiString GroupThousands(AnsiView digits, char separator);

// TEXT(value, format); a message in `error` when the format has more than four sections.
bool FormatText(double value, AnsiView format, AnsiString& result, AnsiString& error);

// ROMAN numeral; form 0 to 4.
AnsiString RomanNumeral(std::int64_t value, int form);

}  // namespace FormulaInternal
