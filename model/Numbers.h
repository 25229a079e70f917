#pragma once
// Number helpers of the program: its rounding, strict integer parsing and locale-free
// number texts for files (std::to_chars / std::from_chars, never printf or iostreams).
#include "model/AnsiString.h"

#include <cstdint>
#include <optional>

// Round to the nearest whole number, halves to the even neighbour (the program's Round).
double RoundHalfEven(double value);
// The same, as an integer; values beyond the range saturate.
std::int64_t RoundHalfEvenToInt(double value);

// Integer parsing like the program's StrToInt: an optional sign and decimal digits only,
// nothing before or after, within the 32-bit range.
std::optional<std::int32_t> ParseInt32(AnsiView text);
// StrToIntDef: the default when the text is no number.
std::int32_t StrToIntDef(AnsiView text, std::int32_t fallback);

// A floating-point number as files write it: "." as decimal point, at most `precision`
// significant digits, no trailing zeros, exponent form ("1E20", "1.5E-7") when the number
// is below 0.00001 or has more whole digits than the precision.
AnsiString FormatGeneralNumber(double value, int precision = 15);
// The same for an extended number, with the exponent below which the exponent form is used
// (the files' form above uses -5: 0.00001 is written fixed, 0.000001 as 1E-6).
AnsiString FormatGeneralNumber(long double value, int precision, int smallestFixedExponent);
// Shortest text that reads back to the same double ("." as decimal point).
AnsiString FormatShortestNumber(double value);
// A number of a file: optional sign, digits with an optional "." part, optional exponent.
// No blanks, no "inf" or "nan", no locale.
std::optional<double> ParseFileNumber(AnsiView text);
