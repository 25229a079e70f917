/*
 * Holds the decisions behind the preferences controls: each function takes plain values, a list or
 * folder paths and returns what to show or store. Except for ApplyTypedDatePattern, which changes
 * the program's date format, the results go back to the caller and nothing is kept between calls.
 * Texts such as date letters and event names come from the current language, so entries built from
 * them must be rebuilt after a language change. Bad input is answered with a fallback value, such
 * as the old temple code, a language entry without flag or nullopt.
 */
#include "app/Setup_Rules.h"

#include "model/DateFormat.h"
#include "model/GEDCOMclasses_Event.h"
#include "model/IniFile.h"
#include "model/Language.h"
#include "model/Platform.h"
#include "model/TextNumbers.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <map>
#include <system_error>

// --- Date pattern ---------------------------------------------------------------------------

AnsiString DatePatternFromInput(AnsiView text, AnsiView dayLetter, AnsiView monthLetter,
                                AnsiView yearLetter) {
  // The order matters when one character matches two letters: the loops stop at the first hit, so
  // day wins over month and month over year.
  const struct {
    AnsiView letter;
    char pattern;
  } letters[] = {{dayLetter, 'd'}, {monthLetter, 'M'}, {yearLetter, 'y'}};
  AnsiString result;
  result.reserve(text.size());
  for (char c : text) {
    char out = c == ' ' ? '.' : c;
    // Exact matches go first so that letters differing only in case stay apart. With day "j" and
    // year "J", a typed "J" becomes "y" here; a search ignoring case would have stopped at the
    // day.
    for (const auto& l : letters)
      if (!l.letter.empty() && c == l.letter.front()) {
        out = l.pattern;
        break;
      }
    // Characters that are still unchanged get a second try without regard to case. With the
    // letters T, M and J, "tt mm jjjj" becomes "dd.MM.yyyy".
    if (out == c)
      for (const auto& l : letters)
        if (!l.letter.empty() && UpperCaseChar(c) == UpperCaseChar(l.letter.front())) {
          out = l.pattern;
          break;
        }
    result += out;
  }
  return result;
}

AnsiString DatePatternFromInput(AnsiView text) {
  return DatePatternFromInput(text, LangText(TextNumber::DateDayLetter), LangText(TextNumber::DateMonthLetter),
                              LangText(TextNumber::DateYearLetter));
}

bool ApplyTypedDatePattern(AnsiView text) {
  // Kept as a copy, since the comparison below needs the pattern from before SetDateFormat.
  const AnsiString before = DateFormatSettings().inputPattern;
  SetDateFormat(DatePatternFromInput(text));
  return DateFormatSettings().inputPattern != before;
}

// --- Slide show -----------------------------------------------------------------------------

TSlideShowTimes SlideShowRules(TSlideShowTimes times, TSlideShowChange change, int value) {
  switch (change) {
    case TSlideShowChange::Delay:
      times.delay = std::clamp(value, 1, SlideShowMaxDelay);
      // The title has to end before the slide does. With delay 5 and title 3, a new delay of 3
      // shortens the title to 2, and the box follows. A title time of 0 never gets here, because
      // the delay is at least 1.
      if (times.delay <= times.titleTime) {
        // A title of one second has nothing left to give up, so a delay of 1 switches it off.
        // titleBox keeps its value for the next time the title is ticked.
        if (times.titleTime < 2) {
          times.showTitle = false;
          times.titleTime = 0;
        } else {
          times.titleTime = times.delay - 1;
          times.titleBox = times.titleTime;
        }
      }
      break;
    case TSlideShowChange::ShowTitle:
      times.showTitle = value != 0;
      if (!times.showTitle) {
        // Only the setting drops to 0; titleBox stays, so ticking the title again brings the
        // former time back.
        times.titleTime = 0;
        break;
      }
      // Ticking acts like typing the boxed time again, so the delay may grow too: with delay 2 and
      // box 3, the title becomes 3 and the delay 4.
      return SlideShowRules(times, TSlideShowChange::TitleTime, times.titleBox);
    case TSlideShowChange::TitleTime:
      times.titleBox = std::clamp(value, 1, SlideShowMaxTitleTime);
      times.titleTime = times.titleBox;
      // The largest title time, 999, gives a delay of 1000, which is just SlideShowMaxDelay, so no
      // second clamp is needed.
      if (times.delay <= times.titleTime) times.delay = times.titleTime + 1;
      break;
  }
  return times;
}

// --- Temples --------------------------------------------------------------------------------

namespace {

bool SameCode(AnsiView a, AnsiView b) { return UpperCaseText(a) == UpperCaseText(b); }

// `except` is the index of the temple to pass over; the list's size passes over none.
bool CodeTaken(const TLDSTempleList& temples, AnsiView code, std::size_t except) {
  for (std::size_t i = 0; i < temples.size(); ++i)
    if (i != except && SameCode(temples[i].code, code)) return true;
  return false;
}

}  // namespace

AnsiString NewTempleCode(const TLDSTempleList& temples) {
  // The loop ends because a finite list can take only so many numbers. With "TEMP1" and "temp2"
  // present, the result is "TEMP3".
  for (int n = 1;; ++n) {
    AnsiString code = "TEMP" + std::to_string(n);
    if (!CodeTaken(temples, code, temples.size())) return code;
  }
}

AnsiString AcceptedTempleCode(const TLDSTempleList& temples, std::size_t index, AnsiView typed) {
  const AnsiString old = index < temples.size() ? temples[index].code : AnsiString();
  // The temple's own entry is left out of the search, so changing only the case of its code is
  // accepted. An index past the end has an empty old code, which is then what a refused text
  // returns.
  if (typed.empty() || !IsValidTempleCode(typed) || CodeTaken(temples, typed, index)) return old;
  return AnsiString(typed);
}

// --- Event boxes ----------------------------------------------------------------------------

namespace {

std::vector<TEventChoice> SortedChoices(const std::vector<int>& kinds) {
  std::vector<TEventChoice> choices;
  for (int kind : kinds) choices.push_back({LangText(EventNameTextBase + kind), kind});
  const ILocale& locale = CurrentLocale();
  // The sort is stable: kinds whose names compare equal keep the order of `kinds`.
  std::stable_sort(choices.begin(), choices.end(), [&](const auto& a, const auto& b) {
    return locale.CompareText(a.name, b.name, true) < 0;
  });
  // Inserted after sorting so that the empty choice stays first whatever the locale's order is.
  choices.insert(choices.begin(), TEventChoice{NoEventChoice, 0});
  return choices;
}

}  // namespace

std::vector<TEventChoice> PersonEventChoices(bool ldsSupport) {
  std::vector<int> kinds;
  for (int kind = 1; kind <= 36; ++kind) kinds.push_back(kind);
  if (ldsSupport)
    for (int kind = 47; kind <= 50; ++kind) kinds.push_back(kind);
  return SortedChoices(kinds);
}

std::vector<TEventChoice> FamilyEventChoices(bool ldsSupport) {
  std::vector<int> kinds = {1, 2, 34};
  for (int kind = 37; kind <= 45; ++kind) kinds.push_back(kind);
  if (ldsSupport) kinds.push_back(51);
  return SortedChoices(kinds);
}

std::size_t EventChoiceIndex(const std::vector<TEventChoice>& choices, int kind) {
  // The search goes by name, not by kind, so a kind missing from the box still finds an entry of
  // the same name. The choices must have been built in the current language, or the result falls
  // back to 0.
  const AnsiString name = kind == 0 ? AnsiString(NoEventChoice) : LangText(EventNameTextBase + kind);
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (choices[i].name == name) return i;
  return 0;
}

// --- Languages ------------------------------------------------------------------------------

TLanguageEntry LanguageEntryFromFile(const std::filesystem::path& path,
                                     const std::filesystem::path& stored) {
  TLanguageEntry entry;
  entry.language = LanguageFromFile;
  entry.file = stored;
  AnsiString name;
  try {
    const TIniFile ini = TIniFile::Load(path);
    name = ini.ReadString("Customizer", "1", "");
    AnsiString pixels = ini.ReadString("Flag", "Pixels", "");
    // Pixels of any other length are dropped as a whole, which leaves the entry without a flag.
    if (pixels.size() == FlagWidth * FlagHeight) entry.flagPixels = std::move(pixels);
  } catch (const std::exception&) {
    // Listed all the same: choosing it tells the user why it cannot be used.
  }
  entry.shown = name + " (" + path.filename().string() + ")";
  return entry;
}

std::vector<TLanguageEntry> BuiltInLanguageEntries() {
  std::vector<TLanguageEntry> entries;
  for (std::uint8_t language : {LanguageGerman, LanguageEnglish})
    entries.push_back({LanguageSettingWord(language), BuiltInFlagPixels(language), language, {}});
  return entries;
}

std::vector<TLanguageEntry> LanguageEntries(const std::filesystem::path& programFolder,
                                            const std::filesystem::path& userFolder) {
  // File name -> (path, stored form); the user's folder is read second, so its copy wins.
  std::map<std::string, std::pair<std::filesystem::path, std::filesystem::path>> files;
  const auto scan = [&](const std::filesystem::path& folder, bool byFullPath) {
    if (folder.empty()) return;
    // With an error code, a missing or unreadable folder ends the loop instead of throwing, and
    // the other entries are still listed.
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
      const std::filesystem::path& path = it->path();
      if (LowerCaseText(path.extension().string()) != ".lng") continue;
      // Has its own error code so that a failed check on one entry does not end the scan.
      // is_directory then returns false and the entry stays listed.
      std::error_code kindError;
      if (it->is_directory(kindError)) continue;
      const std::string name = path.filename().string();
      // A later scan replaces an earlier entry of the same name. The map also gives the order by
      // file name; names differing in case remain separate entries.
      files[name] = {path, byFullPath ? path : std::filesystem::path(name)};
    }
  };
  scan(programFolder, false);
  // Scanning the same folder twice would replace the stored bare names with full paths.
  if (userFolder != programFolder) scan(userFolder, true);

  std::vector<TLanguageEntry> entries = BuiltInLanguageEntries();
  for (const auto& [name, where] : files)
    entries.push_back(LanguageEntryFromFile(where.first, where.second));
  return entries;
}

// --- File association -----------------------------------------------------------------------

TGedcomAssociation AssociationFromAnswer(AnsiView answer, AnsiView ownEntry) {
  // The answer is a command's output and usually ends in a line break, which would spoil the
  // comparison; only blanks at both ends are removed.
  const auto first = answer.find_first_not_of(" \t\r\n");
  if (first == AnsiView::npos) return TGedcomAssociation::None;
  const auto last = answer.find_last_not_of(" \t\r\n");
  const AnsiView id = answer.substr(first, last - first + 1);
  return id == ownEntry ? TGedcomAssociation::ThisProgram : TGedcomAssociation::AnotherProgram;
}

std::int32_t AssociationTextNumber(TGedcomAssociation state) {
  switch (state) {
    case TGedcomAssociation::None: return 5702;
    case TGedcomAssociation::ThisProgram: return 5703;
    case TGedcomAssociation::AnotherProgram: return 5704;
  }
  return 5702;
}

namespace {

bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    int more = 0;
    char32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      more = 1;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      more = 2;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      more = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    // The whole sequence must fit: a two-byte lead as the last byte has i + 1 equal to the size
    // and is refused before text[i + k] is read.
    if (i + more >= text.size()) return false;
    for (int k = 1; k <= more; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      code = (code << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are not UTF-8.
    static constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
    // `least` is indexed by the number of following bytes. C0 AF decodes to 0x2F, below 0x80, and
    // is refused as overlong; a lead byte F5 passes the mask above but gives at least 0x140000.
    if (code < least[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += more + 1;
  }
  return true;
}

}  // namespace

std::optional<std::string> DesktopExecLine(std::string_view programPath, bool withFile) {
  if (programPath.empty() || programPath.find_first_of("\r\n") != std::string_view::npos ||
      !IsUtf8(programPath))
    return std::nullopt;
  // Inside the quotes '"', '`', '$' and '\' take a backslash; the key file's own escaping then
  // doubles every backslash. A "%" would start a field code, so it is written "%%".
  std::string line = "\"";
  for (char c : programPath) {
    switch (c) {
      case '"':
      case '`':
      case '$':
        // Writes two backslashes and the character: /opt/a$b becomes "/opt/a\\$b" in the file. A
        // backslash itself needs four.
        line += "\\\\";
        line += c;
        break;
      case '\\': line += "\\\\\\\\"; break;
      case '%': line += "%%"; break;
      default: line += c;
    }
  }
  line += '"';
  // Stands outside the quotes and with a single "%", since here a field code is wanted: the
  // desktop puts the opened file in its place.
  if (withFile) line += " %f";
  return line;
}
