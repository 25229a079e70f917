#pragma once
// The one codec between Windows-1252 model text and Unicode.
// The five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// C1 control code points of the same value, so every byte round-trips.
#include "model/AnsiString.h"

#include <cstddef>
#include <string>

namespace Windows1252 {

// Unicode code point of a Windows-1252 byte.
char32_t ToUnicode(unsigned char byte);

// Windows-1252 byte of a code point; returns false when the code point has none.
bool FromUnicode(char32_t codePoint, unsigned char& byte);

std::string ToUtf8(AnsiView text);
std::u16string ToUtf16(AnsiView text);

// Conversions into Windows-1252. A character outside Windows-1252 becomes "?" and is counted
// in *replaced (when given); malformed UTF-8 bytes count as replaced characters too.
AnsiString FromUtf8(std::string_view utf8, std::size_t* replaced = nullptr);
AnsiString FromUtf16(std::u16string_view utf16, std::size_t* replaced = nullptr);

}  // namespace Windows1252
