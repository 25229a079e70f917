#pragma once
// The built-in German and English text tables. Their rows are kept as data files
// (model/texts/*.txt, UTF-8) and compiled in as Windows-1252 by a generator at build time.
#include <cstddef>
#include <cstdint>
#include <span>

struct TBuiltInText {
  std::int32_t number;
  const char* text;  // Windows-1252; "-" stands for the empty text
};

std::span<const TBuiltInText> GermanTexts();
std::span<const TBuiltInText> EnglishTexts();
