#pragma once
// The numbers of the language texts that the model asks for directly, in one place, so that a
// test can check that both built-in tables hold every one of them.
#include <cstdint>
#include <vector>

namespace TextNumber {

// Rows that describe a language.
constexpr std::int32_t LanguageOwnName = 1;      // "english", "deutsch"
constexpr std::int32_t LanguageEnglishName = 2;  // "english", "german"
constexpr std::int32_t LanguageAuthor = 3;
constexpr std::int32_t LanguageContact = 4;
constexpr std::int32_t LanguageVersion = 5;

// Date words: 8000 + 10 x qualifier + 1 before the first date, + 2 between the dates (ranges
// only), + 3 after them.
constexpr std::int32_t DateQualifierBase = 8000;
constexpr std::int32_t DateWordBefore = 1;
constexpr std::int32_t DateWordBetween = 2;
constexpr std::int32_t DateWordAfter = 3;
constexpr std::int32_t DateAndWord = 8032;   // "and" of BET .. AND ..
constexpr std::int32_t DateToWord = 8092;    // "to" of FROM .. TO ..
constexpr std::int32_t DateBeforeChrist = 8096;
constexpr std::int32_t DateDayLetter = 8097;
constexpr std::int32_t DateMonthLetter = 8098;
constexpr std::int32_t DateYearLetter = 8099;

// Month names: long 8801-8812, short 8821-8832.
constexpr std::int32_t LongMonthBase = 8800;
constexpr std::int32_t ShortMonthBase = 8820;

// Date fields and their hints, which get the input pattern appended. 5411 has no text of its
// own: its hint is the input pattern alone.
constexpr std::int32_t DateFieldHint = 5411;
constexpr std::int32_t DateFieldFirst = 6041;
constexpr std::int32_t DateFieldLast = 6046;

constexpr std::int32_t EndOfTable = 999999;  // "EOS"

}  // namespace TextNumber

// Every text number the model's code asks for.
std::vector<std::int32_t> CodeTextNumbers();
