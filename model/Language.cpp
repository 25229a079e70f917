/*
 * Looks texts up by number in the current language. LangText and its relatives go through LookUp,
 * which adds the date pattern and handles missing numbers, to FindText, which picks the table. The
 * language state and the rows of a language file are process-wide; the loader changes them through
 * LanguageInternal, and a later look-up sees the change at once. The built-in tables are indexed
 * at their first use and stay as they are.
 */
#include "model/Language.h"

#include "model/BuiltInTexts.h"
#include "model/DateFormat.h"
#include "model/Language_Internal.h"
#include "model/LookupMisses.h"
#include "model/TextNumbers.h"

#include <unordered_map>

namespace {

using TextIndex = std::unordered_map<std::int32_t, AnsiString>;

// A table's rows by number; the first row of a number wins, as a linear search would find it.
TextIndex IndexOf(std::span<const TBuiltInText> rows) {
  TextIndex index;
  index.reserve(rows.size());
  for (const TBuiltInText& row : rows) index.emplace(row.number, row.text);
  return index;
}

const TextIndex& GermanIndex() {
  // The index is built at the first call and not freed, so it can still be read while static
  // objects are destroyed at exit.
  static const TextIndex* index = new TextIndex(IndexOf(GermanTexts()));
  return *index;
}

const TextIndex& EnglishIndex() {
  static const TextIndex* index = new TextIndex(IndexOf(EnglishTexts()));
  return *index;
}

TLanguageState& State() {
  static TLanguageState state;
  return state;
}

TextIndex& LoadedRows() {
  static TextIndex rows;
  return rows;
}

// The pointer leads into the map: one into the loaded rows is valid until ReplaceLoadedRows clears
// them, so LookUp copies the text at once.
const AnsiString* Find(const TextIndex& index, std::int32_t number) {
  auto found = index.find(number);
  return found == index.end() ? nullptr : &found->second;
}

// The table text of a number in the current language; null when found nowhere.
const AnsiString* FindText(std::int32_t number) {
  switch (State().language) {
    case LanguageGerman: return Find(GermanIndex(), number);
    case LanguageFromFile:
      // English stands in for a number the file lacks, but not for a row of "-", which counts as
      // found.
      if (const AnsiString* text = Find(LoadedRows(), number)) return text;
      return Find(EnglishIndex(), number);
    default: return Find(EnglishIndex(), number);
  }
}

bool IsDateFieldText(std::int32_t number) {
  return number == TextNumber::DateFieldHint ||
         (number >= TextNumber::DateFieldFirst && number <= TextNumber::DateFieldLast);
}

AnsiString LookUp(std::int32_t number, bool placeholder) {
  AnsiString text;
  if (const AnsiString* found = FindText(number)) {
    // "-" stands for an empty text: no placeholder appears and no miss is noted.
    if (*found != "-") text = *found;
  } else if (placeholder) {
    NoteLookupMiss(TLookupKind::Text, number);
    text = "<" + std::to_string(number) + ">";
  } else {
    text = " ";
  }
  // Date fields show the pattern they expect.
  if (IsDateFieldText(number)) text += "\r\n " + DateFormatSettings().inputPattern + " ";
  return text;
}

}  // namespace

namespace LanguageInternal {

TLanguageState& MutableState() { return State(); }

void ReplaceLoadedRows(std::vector<std::pair<std::int32_t, AnsiString>> rows) {
  TextIndex& loaded = LoadedRows();
  // An empty list just drops the old rows, as LoadLanguageFile does on the way to a built-in
  // language.
  loaded.clear();
  loaded.reserve(rows.size());
  for (auto& [number, text] : rows) loaded.emplace(number, std::move(text));
}

}  // namespace LanguageInternal

const TLanguageState& LanguageState() { return State(); }

AnsiString LangText(std::int32_t number) { return LookUp(number, true); }

AnsiString LangTextNoPlaceholder(std::int32_t number) { return LookUp(number, false); }

// The month is added to the base as it is, so month 3 asks for LongMonthBase + 3; keeping it
// within 1 to 12 is up to the caller.
AnsiString LongMonthName(int month) { return LangText(TextNumber::LongMonthBase + month); }

AnsiString ShortMonthName(int month) { return LangText(TextNumber::ShortMonthBase + month); }

AnsiString WrapHintText(AnsiView text) {
  constexpr std::size_t LineLength = 60;
  AnsiString result;
  AnsiView rest = text;
  while (rest.size() > LineLength) {
    // The last blank that leaves a line of at most 60 characters, else the first one after.
    std::size_t blank = rest.rfind(' ', LineLength);
    // The first 61 characters hold no blank, so the line ends where its long word does.
    if (blank == AnsiView::npos) blank = rest.find(' ', LineLength + 1);
    if (blank == AnsiView::npos) break;
    result += rest.substr(0, blank);
    result += "\r\n";
    // The blank gives way to the CR LF: 70 characters with blanks at positions 50 and 60, counted
    // from 0, break at 60 and leave 9. Dropping it also shortens the rest in each round, so the
    // loop ends.
    rest = rest.substr(blank + 1);
  }
  result += rest;
  return result;
}

// LoadLanguageConfig compares the stored setting with these words; after a change here an older
// setting matches none and the locale decides.
AnsiString LanguageSettingWord(std::uint8_t language) {
  switch (language) {
    case LanguageGerman: return "deutsch";
    case LanguageEnglish: return "english";
    case LanguageFromFile: return "<extern>";
    default: return {};
  }
}

AnsiString BuiltInFlagPixels(std::uint8_t language) {
  if (language == LanguageGerman) {
    // Black, red and gold bands.
    return "000000000000000000000000000000000000000000000"
           "999999999999999999999999999999999999999999999"
           "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB";
  }
  if (language == LanguageEnglish) {
    // The union flag: red crosses edged in white on navy.
    return "99F444F9F444F99"
           "4F99F4F9F4F99F4"
           "444F9FF9FF9F444"
           "FFFFFFF9FFFFFFF"
           "999999999999999"
           "FFFFFFF9FFFFFFF"
           "444F9FF9FF9F444"
           "4F99F4F9F4F99F4"
           "99F444F9F444F99";
  }
  return {};
}

std::vector<std::int32_t> CodeTextNumbers() {
  using namespace TextNumber;
  std::vector<std::int32_t> numbers = {LanguageOwnName, LanguageEnglishName, LanguageAuthor,
                                       LanguageContact, LanguageVersion,     DateAndWord,
                                       DateToWord,      DateBeforeChrist,    DateDayLetter,
                                       DateMonthLetter, DateYearLetter,      EndOfTable};
  // DateFieldHint (5411) is asked for too, but by design has no text: the field's hint is
  // then only the input pattern.
  for (int qualifier = 0; qualifier < 10; ++qualifier) {
    // Qualifiers lie ten numbers apart: qualifier 3 asks for DateQualifierBase + 30 plus
    // DateWordBefore or DateWordAfter.
    numbers.push_back(DateQualifierBase + 10 * qualifier + DateWordBefore);
    numbers.push_back(DateQualifierBase + 10 * qualifier + DateWordAfter);
  }
  for (int month = 1; month <= 12; ++month) {
    numbers.push_back(LongMonthBase + month);
    numbers.push_back(ShortMonthBase + month);
  }
  for (std::int32_t n = DateFieldFirst; n <= DateFieldLast; ++n) numbers.push_back(n);
  return numbers;
}
