#pragma once
// Language texts: every text the user sees is looked up by number in the current language.
// German and English are built in; another language comes from a language file (*.lng) with
// English behind it for the numbers the file lacks.
#include "model/AnsiString.h"

#include <cstdint>
#include <filesystem>

enum TLanguage : std::uint8_t {
  LanguageGerman = 0,
  LanguageEnglish = 1,
  LanguageFromFile = 2,
  LanguageUndecided = 255,  // only while the start-up decides
};

// The language state of the program.
struct TLanguageState {
  std::uint8_t language = LanguageEnglish;
  std::filesystem::path fileName;  // the loaded language file
  AnsiString languageName = "english";  // English name: "german", "english" or the file's text 2
  AnsiString installedVersion;
  std::filesystem::path layoutsFolder;
};
const TLanguageState& LanguageState();

// The text of a number in the current language; a number found nowhere gives "<number>".
AnsiString LangText(std::int32_t number);
// The same, but a number found nowhere gives a single blank.
AnsiString LangTextNoPlaceholder(std::int32_t number);
// Month names of the plain calendar in the current language (month 1-12).
AnsiString LongMonthName(int month);
AnsiString ShortMonthName(int month);

// Breaks a text at blanks into lines of at most 60 characters joined by CR LF; a word longer
// than that stays whole on its line.
AnsiString WrapHintText(AnsiView text);

// Switches the language. For LanguageFromFile the file (a name relative to the program's
// folder, or a full path) is read: section "Customizer" holds number=text rows. False, with
// the language unchanged, when the file cannot be read. Afterwards the date format is set
// again so that its input pattern uses the new language's letters.
bool LoadLanguageFile(std::uint8_t language, const std::filesystem::path& fileName);

// Start-up: reads the installed version, the layouts folder and the language from the
// settings; without a language setting picks German when the locale's language is German,
// else English; then sets the date format from the locale.
void LoadLanguageConfig();

// The settings words of the languages ("deutsch", "english", "<extern>").
AnsiString LanguageSettingWord(std::uint8_t language);

// The flag of a built-in language in the form of a language file's flag: 135 hexadecimal
// digits, 15 by 9 pixels row by row from the top left, each a colour of the 16-colour palette
// (0 black, 1 maroon, 2 green, 3 olive, 4 navy, 5 purple, 6 teal, 7 grey, 8 silver, 9 red,
// A lime, B yellow, C blue, D fuchsia, E aqua, F white).
AnsiString BuiltInFlagPixels(std::uint8_t language);
constexpr int FlagWidth = 15;
constexpr int FlagHeight = 9;
