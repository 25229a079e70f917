/*
 * Rounds numbers and turns them into text and back without regard to the locale. The parsers take
 * the whole text or give nothing, so a number with trailing characters is refused rather than cut
 * short. The general formatter lets std::to_chars round to scientific form and then lays out the
 * resulting digits itself, in fixed or exponent form.
 */
#include "model/Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

// std::nearbyint follows the current rounding mode, which by default sends halves to the even
// side: 2.5 gives 2 and 3.5 gives 4.
double RoundHalfEven(double value) { return std::nearbyint(value); }

std::int64_t RoundHalfEvenToInt(double value) {
  double r = std::nearbyint(value);
  // NaN fails both comparisons below and would reach the cast, whose result is undefined for it.
  if (std::isnan(r)) return 0;
  // The limit lies a little under 2^63 (about 9.223e18), so the cast cannot overflow; values from
  // 9.2e18 on already give the maximum.
  if (r >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

std::optional<std::int32_t> ParseInt32(AnsiView text) {
  if (text.empty()) return std::nullopt;
  std::size_t i = 0;
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    i = 1;
  }
  // A sign alone is no number.
  if (i == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked after each digit, so a long text cannot overflow the 64-bit value. 2147483648 itself
    // must pass here, because with a minus it is the smallest 32-bit number; without one the check
    // below refuses it.
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::int32_t StrToIntDef(AnsiView text, std::int32_t fallback) {
  auto v = ParseInt32(text);
  return v ? *v : fallback;
}

AnsiString FormatGeneralNumber(double value, int precision) {
  return FormatGeneralNumber(static_cast<long double>(value), precision, -5);
}

AnsiString FormatGeneralNumber(long double value, int precision, int smallestFixedExponent) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  if (precision < 1) precision = 1;
  if (precision > 21) precision = 21;
  // Scientific form gives the rounded significant digits and the decimal exponent.
  char buffer[128];
  // One digit stands before the point, hence precision - 1 after it. Taking the exponent after
  // rounding matters: 999.6 with precision 3 becomes 1.00e+03 and is written "1E3".
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision - 1);
  AnsiString sci(buffer, result.ptr);
  bool negative = sci[0] == '-';
  if (negative) sci.erase(0, 1);
  std::size_t e = sci.find('e');
  int exponent = 0;
  // std::from_chars takes a minus but no plus, so a plus is skipped first.
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
  // Gathers the digits without the point and drops trailing zeros, keeping at least one:
  // "1.500e+02" leaves "15".
  AnsiString digits;
  for (std::size_t i = 0; i < e; ++i)
    if (sci[i] != '.') digits += sci[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  AnsiString out = negative ? "-" : "";
  if (exponent < smallestFixedExponent || exponent >= precision) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1, AnsiString::npos);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (exponent < 0) {
    // The point is followed by -exponent - 1 zeros: exponent -5 with digits "1" gives "0.00001".
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    // Digits before the point. With exponent 2, "15" is padded to "150" and "12345" is split into
    // "123.45".
    std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out += digits;
      out.append(whole - digits.size(), '0');
    } else {
      out.append(digits, 0, whole);
      out += '.';
      out.append(digits, whole, AnsiString::npos);
    }
  }
  return out;
}

AnsiString FormatShortestNumber(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return AnsiString(buffer, result.ptr);
}

std::optional<double> ParseFileNumber(AnsiView text) {
  if (text.empty()) return std::nullopt;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  // std::from_chars accepts no leading plus, so it is skipped here.
  if (*begin == '+') ++begin;
  if (begin == end) return std::nullopt;
  // from_chars accepts "inf" and "nan"; a file number starts with a digit, a point or a minus.
  char first = *begin == '-' && begin + 1 < end ? begin[1] : *begin;
  if (!((first >= '0' && first <= '9') || first == '.')) return std::nullopt;
  double value = 0;
  auto result = std::from_chars(begin, end, value, std::chars_format::general);
  // Refuses both leftover characters, as in "12abc", and values a double cannot hold, such as
  // "1e999".
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}
