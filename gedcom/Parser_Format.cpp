// Number texts of the formula functions FIXED, TEXT and ROMAN.
#include "gedcom/Parser_Internal.h"
#include "model/Platform.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace FormulaInternal {

namespace {

// The significant digits and the decimal exponent of the first digit of a non-zero number.
void DecimalDigits(TFormulaNumber value, int significant, bool& negative, AnsiString& digits, int& exponent) {
  char buffer[128];
  // The precision counts the digits after the point, hence one less than the significant ones.
  // 1234.5 at 15 digits becomes "1.23450000000000e+03", so digits is "123450000000000" and
  // exponent 3.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, significant - 1);
  AnsiView sci(buffer, static_cast<std::size_t>(result.ptr - buffer));
  negative = sci[0] == '-';
  if (negative) sci.remove_prefix(1);
  std::size_t e = sci.find('e');
  digits.clear();
  for (std::size_t i = 0; i < e; ++i)
    if (sci[i] != '.') digits += sci[i];
  AnsiView exponentText = sci.substr(e + 1);
  // from_chars reads a minus sign but rejects a plus sign.
  if (!exponentText.empty() && exponentText[0] == '+') exponentText.remove_prefix(1);
  exponent = 0;
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
}

bool IsPlaceholder(char c) { return c == '0' || c == '#'; }

// One number pattern of a TEXT format section ("#,##0.00", "0%", "0.00E+00").
AnsiString FormatPattern(double value, AnsiView pattern) {
  // An E starts an exponent only when a sign follows it; without one, npos makes the whole pattern
  // the mantissa.
  std::size_t exponentAt = AnsiView::npos;
  for (std::size_t k = 0; k + 1 < pattern.size(); ++k) {
    if ((pattern[k] == 'E' || pattern[k] == 'e') && (pattern[k + 1] == '+' || pattern[k + 1] == '-')) {
      exponentAt = k;
      break;
    }
  }
  AnsiView mantissa = pattern.substr(0, exponentAt);
  std::size_t point = mantissa.find('.');
  AnsiView wholePart = mantissa.substr(0, point);
  AnsiView fractionPart = point == AnsiView::npos ? AnsiView() : mantissa.substr(point + 1);

  // Every placeholder from the first '0' on demands a digit: "#,##0" has four placeholders and a
  // minimum of one, "0##" a minimum of three.
  int wholePlaceholders = 0, minimumWhole = 0;
  bool zeroSeen = false;
  for (char c : wholePart) {
    if (!IsPlaceholder(c)) continue;
    ++wholePlaceholders;
    if (c == '0') zeroSeen = true;
    if (zeroSeen) ++minimumWhole;
  }
  // The last '0' sets the minimum, so "0.0#" shows one or two decimals.
  int fractionPlaceholders = 0, minimumFraction = 0;
  for (char c : fractionPart) {
    if (!IsPlaceholder(c)) continue;
    ++fractionPlaceholders;
    if (c == '0') minimumFraction = fractionPlaceholders;
  }
  const bool grouping = mantissa.find(',') != AnsiView::npos;
  const ILocale& locale = CurrentLocale();

  int exponent = 0;
  TFormulaNumber shown = value;
  if (exponentAt != AnsiView::npos && value != 0) {
    // Scientific: as many whole digits as the pattern has placeholders before the point.
    int wholeDigits = std::max(wholePlaceholders, 1);
    bool negative = false;
    AnsiString digits;
    int first = 0;
    DecimalDigits(value, 15, negative, digits, first);
    exponent = first - (wholeDigits - 1);
    // Rounding can add a whole digit, which calls for one more power of ten. 9.999 in "0.00E+00"
    // first rounds to 10.00; the second pass divides by 10 and gives 1.00 with exponent 1.
    for (int attempt = 0; attempt < 2; ++attempt) {
      shown = static_cast<TFormulaNumber>(value) / std::pow(10.0L, static_cast<TFormulaNumber>(exponent));
      TFixedDigits rounded = RoundToFixed(shown, 15, fractionPlaceholders);
      if (static_cast<int>(rounded.Whole.size()) <= wholeDigits) break;
      ++exponent;
    }
  }
  TFixedDigits digits = RoundToFixed(shown, 15, fractionPlaceholders);
  AnsiString whole = digits.Whole;
  // Without a '0' before the point, a zero whole part is not shown: 0.5 in "#.##" gives a text
  // that starts with the decimal separator.
  if (whole == "0" && minimumWhole == 0) whole.clear();
  // Padding comes before grouping so that the added zeros are grouped too: 12 in "0,000" becomes
  // 0012, then 0 and 012 around the separator.
  if (static_cast<int>(whole.size()) < minimumWhole) whole.insert(0, static_cast<std::size_t>(minimumWhole) - whole.size(), '0');
  if (grouping) whole = GroupThousands(whole, locale.ThousandsSeparator());
  AnsiString fraction = digits.Fraction;
  while (static_cast<int>(fraction.size()) > minimumFraction && fraction.back() == '0') fraction.pop_back();

  AnsiString out = digits.Negative ? "-" : "";
  bool wholeWritten = false, pointSeen = false;
  std::size_t fractionIndex = 0;
  // The first whole placeholder, or the point, writes the complete whole part; later whole
  // placeholders write nothing. Commas are dropped because grouping is already done, and other
  // characters such as '%' stay in their place.
  for (char c : mantissa) {
    if (!pointSeen) {
      if (IsPlaceholder(c)) {
        if (!wholeWritten) out += whole;
        wholeWritten = true;
      } else if (c == '.') {
        if (!wholeWritten) out += whole;
        wholeWritten = true;
        pointSeen = true;
        // With no decimals left the separator goes too: 3 in "0.##" is "3".
        if (!fraction.empty()) out += locale.DecimalSeparator();
      } else if (c != ',') {
        out += c;
      }
    } else if (IsPlaceholder(c)) {
      if (fractionIndex < fraction.size()) out += fraction[fractionIndex++];
    } else if (c != ',') {
      out += c;
    }
  }
  // Reached by a pattern with neither placeholder nor point, such as a lone ",".
  if (!wholeWritten) out += whole;
  if (exponentAt != AnsiView::npos) {
    out += pattern[exponentAt];
    char sign = pattern[exponentAt + 1];
    // A negative exponent shows its minus after "E+" and "E-" alike; a plus appears only after
    // "E+".
    if (exponent < 0)
      out += '-';
    else if (sign == '+')
      out += '+';
    AnsiView exponentPart = pattern.substr(exponentAt + 2);
    std::size_t minimumDigits = static_cast<std::size_t>(std::count(exponentPart.begin(), exponentPart.end(), '0'));
    AnsiString exponentDigits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (exponentDigits.size() < minimumDigits) exponentDigits.insert(0, minimumDigits - exponentDigits.size(), '0');
    out += exponentDigits;
    for (char c : exponentPart)
      if (!IsPlaceholder(c)) out += c;
  }
  return out;
}

bool IsCopiedInFormat(unsigned char c) {
  switch (c) {
    case ' ': case '!': case '$': case '&': case '\'': case '(': case ')': case '+': case '-':
    case '/': case ':': case '<': case '=': case '>': case '^': case '{': case '}': case '~':
      return true;
    default:
      return c >= 128;
  }
}

bool StartsPattern(char c) { return c == '#' || c == ',' || c == '.' || c == '0' || c == '?'; }
bool ContinuesPattern(char c) {
  return StartsPattern(c) || c == '%' || c == '+' || c == '-' || c == 'E' || c == 'e';
}

// Walks the section once, copying literals and formatting the value anew for each pattern it
// meets.
AnsiString FormatNumberSection(double value, AnsiView section) {
  AnsiString out;
  std::size_t i = 0;
  const std::size_t n = section.size();
  while (i < n) {
    char c = section[i];
    if (IsCopiedInFormat(AnsiByte(c))) {
      out += c;
      ++i;
    } else if (c == '_') {
      // Skips the underscore and the character after it; i may pass n, which the loop condition
      // allows for.
      i += 2;
    } else if (c == '[') {
      // A bracketed part is left out of the result; one without a closing bracket drops the rest
      // of the section.
      std::size_t close = section.find(']', i);
      i = close == AnsiView::npos ? n : close + 1;
    } else if (c == '"') {
      std::size_t close = section.find('"', i + 1);
      if (close == AnsiView::npos) {
        out.append(section.substr(i + 1));
        i = n;
      } else {
        out.append(section.substr(i + 1, close - i - 1));
        i = close + 1;
      }
    } else if (StartsPattern(c)) {
      std::size_t j = i + 1;
      while (j < n && ContinuesPattern(section[j])) ++j;
      AnsiString pattern(section.substr(i, j - i));
      std::replace(pattern.begin(), pattern.end(), '?', '#');
      double scaled = value;
      // A pattern cannot start with '%', so the search begins at 1. Each sign multiplies by 100
      // and is later written by FormatPattern: 0.25 in "0%" gives "25%".
      for (std::size_t k = 1; k < pattern.size(); ++k)
        if (pattern[k] == '%') scaled *= 100;
      // Commas that end the section divide by 1000 each and must be removed, or FormatPattern
      // would take them for grouping: 1234567 in "0," gives "1235".
      if (j == n) {
        while (pattern.size() > 1 && pattern.back() == ',') {
          pattern.pop_back();
          scaled /= 1000;
        }
      }
      out += FormatPattern(scaled, pattern);
      if (out.size() > kMaxFormulaText) throw TCalculationFault{};
      i = j;
    } else {
      out += 'x';
      ++i;
    }
  }
  return out;
}

}  // namespace

// Rounds in decimal, first to the significant digits, then half away from zero to the decimals.
// 2.675, held in binary slightly below that, becomes 2.67500000000000 at 15 digits and so 2.68 at
// two decimals. Zero, infinities and NaN give zero digits; decimals must not be negative.
TFixedDigits RoundToFixed(TFormulaNumber value, int significant, int decimals) {
  TFixedDigits out;
  out.Whole = "0";
  out.Fraction.assign(static_cast<std::size_t>(decimals), '0');
  if (value == 0 || !std::isfinite(value)) return out;
  bool negative = false;
  AnsiString digits;
  int exponent = 0;
  DecimalDigits(value, significant, negative, digits, exponent);
  // Digits from 10^top down to 10^-decimals; the first digit below decides the rounding.
  const long top = std::max(exponent, 0);
  const long length = top + 1 + decimals;
  AnsiString fixed(static_cast<std::size_t>(length), '0');
  char roundingDigit = '0';
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Slot 0 stands for 10^top. For 0.05, exponent is -2 and top 0, so the 5 lands in slot 2, the
    // second decimal.
    long index = top - (exponent - static_cast<long>(i));
    if (index < length)
      fixed[static_cast<std::size_t>(index)] = digits[i];
    else if (index == length)
      roundingDigit = digits[i];
  }
  // The carry runs left through nines: 9.996 at two decimals has "999" and rounding digit 6, turns
  // into "000" and gains a leading 1, giving 10.00.
  if (roundingDigit >= '5') {
    long k = length - 1;
    for (; k >= 0; --k) {
      if (fixed[static_cast<std::size_t>(k)] == '9') {
        fixed[static_cast<std::size_t>(k)] = '0';
      } else {
        ++fixed[static_cast<std::size_t>(k)];
        break;
      }
    }
    if (k < 0) fixed.insert(0, 1, '1');
  }
  // Split from the end, since a carry may have lengthened the text at the front.
  out.Fraction = fixed.substr(fixed.size() - static_cast<std::size_t>(decimals));
  out.Whole = fixed.substr(0, fixed.size() - static_cast<std::size_t>(decimals));
  std::size_t firstDigit = out.Whole.find_first_not_of('0');
  out.Whole = firstDigit == AnsiString::npos ? "0" : out.Whole.substr(firstDigit);
  // A value rounded to zero loses its sign: -0.004 at two decimals is 0.00.
  out.Negative = negative && fixed.find_first_not_of('0') != AnsiString::npos;
  return out;
}

// A separator precedes a digit when the digits left, itself included, are a multiple of three.
// Expects digits only, as a sign would be counted as one.
AnsiString GroupThousands(AnsiView digits, char separator) {
  AnsiString out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

// Semicolons outside quotes separate the sections. The first serves positive values, and also
// negative ones or zero when the second or third is absent. On failure only error is set.
bool FormatText(double value, AnsiView format, AnsiString& result, AnsiString& error) {
  std::vector<AnsiView> sections;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '"') {
      quoted = !quoted;
    } else if (format[i] == ';' && !quoted && i + 1 < format.size()) {
      sections.push_back(format.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(format.substr(start));
  if (sections.size() > 4) {
    error = "text() cannot handle more than four sections in its format string";
    return false;
  }
  AnsiView section = sections[0];
  if (value == 0 && sections.size() >= 3)
    section = sections[2];
  else if (value < 0 && sections.size() >= 2)
    section = sections[1];
  result = FormatNumberSection(value, section);
  return true;
}

// Subtracts greedily, so the rows must stay in descending order. A higher form admits more of the
// shortened pairs: 499 is CDXCIX in form 0, LDVLIV in form 1 and ID in form 4. Zero and negative
// values give an empty text.
AnsiString RomanNumeral(std::int64_t value, int form) {
  struct Row {
    const char* symbol;
    int value;
    int form;
  };
  static const Row rows[] = {
      {"M", 1000, 0}, {"IM", 999, 4}, {"VM", 995, 3}, {"XM", 990, 2}, {"LM", 950, 1}, {"CM", 900, 0},
      {"D", 500, 0},  {"ID", 499, 4}, {"VD", 495, 3}, {"XD", 490, 2}, {"LD", 450, 1}, {"CD", 400, 0},
      {"C", 100, 0},  {"IC", 99, 2},  {"VC", 95, 1},  {"XC", 90, 0},  {"L", 50, 0},   {"IL", 49, 2},
      {"VL", 45, 1},  {"XL", 40, 0},  {"X", 10, 0},   {"IX", 9, 0},   {"V", 5, 0},    {"IV", 4, 0},
      {"I", 1, 0},
  };
  AnsiString out;
  for (const Row& row : rows) {
    if (form < row.form) continue;
    while (value >= row.value) {
      out += row.symbol;
      value -= row.value;
    }
  }
  return out;
}

}  // namespace FormulaInternal
