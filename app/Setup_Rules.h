#pragma once
// The rules behind the preferences window, free of widgets so that they can be tested as
// tables: the typed date pattern, the slide-show times, the temple codes, the event boxes'
// entries, the language entries, the file association state and the desktop entry's Exec line.
#include "gedcom/TempleFile.h"
#include "model/AnsiString.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

// --- Date pattern ---------------------------------------------------------------------------

// Turns the pattern the user typed in the interface's letters into one of d, M and y: the day,
// month and year letters (first characters of the given texts) become "d", "M" and "y", also
// when they match only without regard to case; a blank becomes "."; everything else stays.
AnsiString DatePatternFromInput(AnsiView text, AnsiView dayLetter, AnsiView monthLetter,
                                AnsiView yearLetter);
// The same with the current language's letters.
AnsiString DatePatternFromInput(AnsiView text);
// Applies a typed pattern to the date format; true when the shown hint changed (the language is
// then applied again so that every window shows the new format).
bool ApplyTypedDatePattern(AnsiView text);

// --- Slide show -----------------------------------------------------------------------------

// The three slide-show boxes and the settings behind them.
struct TSlideShowTimes {
  int delay = 5;          // seconds per slide, 1 to 1000
  int titleTime = 3;      // seconds the title shows; 0 = no title (the setting)
  int titleBox = 3;       // the value the title-time box shows, 1 to 999
  bool showTitle = true;  // the title box is ticked

  bool operator==(const TSlideShowTimes&) const = default;
};

enum class TSlideShowChange : std::uint8_t { Delay, ShowTitle, TitleTime };

constexpr int SlideShowMaxDelay = 1000;
constexpr int SlideShowMaxTitleTime = 999;

// The times after one change by the user: a new delay (the title time gives way, and the title
// goes off when it cannot be shorter), the title box ticked or not (value 1 or 0), or a new
// title time (the delay gives way). Values out of range are clamped to the boxes' ranges.
TSlideShowTimes SlideShowRules(TSlideShowTimes times, TSlideShowChange change, int value);

// --- Temples --------------------------------------------------------------------------------

// The code of a new temple: "TEMP" and the smallest n from 1 that no temple has (codes compare
// without regard to case).
AnsiString NewTempleCode(const TLDSTempleList& temples);
// The code the temple at `index` keeps after the user typed `typed`: the typed one unless it is
// empty, another temple's code (in any case) or a code the temple file cannot hold; then its
// old one.
AnsiString AcceptedTempleCode(const TLDSTempleList& temples, std::size_t index, AnsiView typed);

// --- Event boxes ----------------------------------------------------------------------------

struct TEventChoice {
  AnsiString name;
  int kind = 0;  // 0 for the empty choice

  bool operator==(const TEventChoice&) const = default;
};

inline constexpr char NoEventChoice[] = "-----";

// The entries of a person row's box: "-----" first, then the person kinds 1 to 36 and, with LDS
// support, 47 to 50, by name in the current language, sorted.
std::vector<TEventChoice> PersonEventChoices(bool ldsSupport);
// The entries of a family row's box: "-----", then kinds 1, 2, 34, 37 to 45 and, with LDS
// support, 51, sorted.
std::vector<TEventChoice> FamilyEventChoices(bool ldsSupport);
// The entry a row of the given kind selects: the one named as that kind is (the first when none
// is; kind 0 selects "-----").
std::size_t EventChoiceIndex(const std::vector<TEventChoice>& choices, int kind);

// --- Languages ------------------------------------------------------------------------------

// One entry of the language list: the shown text, the flag's 135 digits ("" for none), the
// language and, for a language file, the file as the settings store it.
struct TLanguageEntry {
  AnsiString shown;
  AnsiString flagPixels;
  std::uint8_t language = 1;
  std::filesystem::path file;

  bool operator==(const TLanguageEntry&) const = default;
};

// The entry of a language file: its language name (section "Customizer", text 1) and " (" file
// name ")"; the flag when section "Flag" holds "Pixels" of exactly 135 characters. A file that
// cannot be read shows as " (" file name ")" without flag. `stored` is what the settings keep.
TLanguageEntry LanguageEntryFromFile(const std::filesystem::path& path,
                                     const std::filesystem::path& stored);
// The built-in languages' entries ("deutsch", "english" with their flags).
std::vector<TLanguageEntry> BuiltInLanguageEntries();
// Every entry: the built-in ones, then the "*.lng" files of the program's folder and of the
// user's data folder by file name, the user's copy winning for one name. A file beside the
// program is stored by its name, one of the user's folder by its full path.
std::vector<TLanguageEntry> LanguageEntries(const std::filesystem::path& programFolder,
                                            const std::filesystem::path& userFolder);

// --- File association -----------------------------------------------------------------------

enum class TGedcomAssociation : std::uint8_t { None, ThisProgram, AnotherProgram };

inline constexpr char ZelmDesktopEntryName[] = "korp-zelm.desktop";

// The state from the desktop's default application for GEDCOM files (the output of
// "xdg-mime query default"): none when it answers nothing, this program when it names our entry.
TGedcomAssociation AssociationFromAnswer(AnsiView answer,
                                         AnsiView ownEntry = ZelmDesktopEntryName);
// The text number shown for a state (5702, 5703, 5704).
std::int32_t AssociationTextNumber(TGedcomAssociation state);

// The Exec line's program part: the path quoted by the desktop-entry rules, then " %f" when
// `withFile`. nullopt for a path with a line break or bytes that are not UTF-8.
std::optional<std::string> DesktopExecLine(std::string_view programPath, bool withFile = true);
