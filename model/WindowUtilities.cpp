#include "model/WindowUtilities.h"

#include "model/Platform.h"

#include <string>

namespace {

// The quotient of a non-negative count, to the nearest integer, halves to the even one.
std::int64_t DivideRounded(std::int64_t count, std::int64_t divisor) {
  const std::int64_t quotient = count / divisor;
  const std::int64_t remainder = count % divisor;
  if (remainder > divisor - remainder) return quotient + 1;
  if (remainder == divisor - remainder) return quotient + (quotient & 1);
  return quotient;
}

}  // namespace

AnsiString FormatByteSize(std::int64_t size) {
  // Negative counts do not occur; they are shown as they are.
  if (size <= 2000) return std::to_string(size) + " Bytes";
  if (size <= 2000000) return std::to_string(DivideRounded(size, 1000)) + " kB";
  if (size <= 2000000000) return std::to_string(DivideRounded(size, 1000000)) + " MB";
  return std::to_string(DivideRounded(size, 1000000000)) + " GB";
}

void ReplacePlaceholder(AnsiString& text, AnsiView marker, AnsiView value) {
  const std::size_t at = marker.empty() ? AnsiString::npos : text.find(marker);
  if (at == AnsiString::npos) {
    text += ' ';
    text += value;
  } else {
    text.replace(at, marker.size(), value);
  }
}

AnsiString GetCurrencySymbol() {
  AnsiString symbol = CurrentLocale().CurrencySymbol();
  return symbol.empty() ? AnsiString("$") : symbol;
}
