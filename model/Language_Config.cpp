// Switching the language and reading the start-up language from the settings.
#include "model/DateFormat.h"
#include "model/FileIO.h"
#include "model/IniFile.h"
#include "model/Language.h"
#include "model/Language_Internal.h"
#include "model/Numbers.h"
#include "model/Platform.h"
#include "model/RegistryFuncs.h"
#include "model/TextNumbers.h"

#include <iostream>

namespace {

std::filesystem::path ResolveLanguageFile(const std::filesystem::path& fileName) {
  if (fileName.is_absolute()) return fileName;
  return CurrentSettingsBackend().ProgramFolder() / fileName;
}

// Sets the date format again so that its input pattern uses the current language's letters.
void RefreshDateFormat() {
  const AnsiString pattern = DateFormatSettings().pattern;
  if (pattern.empty()) {
    ReadSystemDateFormat();
  } else {
    SetDateFormat(pattern);
  }
}

void SetBuiltInLanguage(std::uint8_t language) {
  TLanguageState& state = LanguageInternal::MutableState();
  state.language = language;
  state.languageName = language == LanguageGerman ? "german" : "english";
}

}  // namespace

bool LoadLanguageFile(std::uint8_t language, const std::filesystem::path& fileName) {
  if (language == LanguageFromFile) {
    const std::filesystem::path path = ResolveLanguageFile(fileName);
    std::vector<std::pair<std::int32_t, AnsiString>> rows;
    try {
      const TIniFile file = TIniFile::Load(path);
      // Every row is taken, however many there are; a name that is no number is skipped.
      std::size_t skipped = 0;
      for (auto& [name, text] : file.SectionValues("Customizer")) {
        if (auto number = ParseInt32(name)) {
          rows.emplace_back(*number, std::move(text));
        } else {
          ++skipped;
        }
      }
      if (skipped != 0) {
        std::cerr << "Language file " << path.string() << ": " << skipped
                  << " names that are no number were skipped\n";
      }
    } catch (const EInOutError& error) {
      std::cerr << "Language file " << path.string() << " cannot be read: " << error.what()
                << "\n";
      return false;
    }
    LanguageInternal::ReplaceLoadedRows(std::move(rows));
    TLanguageState& state = LanguageInternal::MutableState();
    state.language = LanguageFromFile;
    state.fileName = fileName;
    state.languageName = LangTextNoPlaceholder(TextNumber::LanguageEnglishName);
  } else if (language == LanguageGerman || language == LanguageEnglish) {
    LanguageInternal::ReplaceLoadedRows({});
    SetBuiltInLanguage(language);
  } else {
    return false;
  }
  RefreshDateFormat();
  return true;
}

void LoadLanguageConfig() {
  TLanguageState& state = LanguageInternal::MutableState();
  state.language = LanguageUndecided;
  DateFormatSettings().pattern.clear();

  // The machine-wide files stand for the machine key of the installation, the per-user (or
  // portable) file for the user's key.
  std::optional<TSettingsFile> machine;
  TSettingsFile user = TSettingsFile::User;
  if (SettingsFileExists(TSettingsFile::Machine)) {
    machine = TSettingsFile::Machine;
    state.installedVersion =
        ReadSettingFrom(TSettingsFile::Machine, "", "Version").value_or("1.03");
    auto layouts = ReadSettingFrom(TSettingsFile::Machine, "", "LayoutDir");
    if (CurrentSettingsBackend().MachineKeyIsInstallationRecord()) {
      // A per-user installation names no layouts folder: they stay where they were without it.
      state.layoutsFolder.clear();
    } else {
      state.layoutsFolder =
          layouts ? ExpandSettingPath(*layouts) : CurrentSettingsBackend().ProgramFolder();
    }
  } else if (SettingsFileExists(TSettingsFile::EarlierMachine)) {
    machine = TSettingsFile::EarlierMachine;
    user = TSettingsFile::EarlierUser;
    state.installedVersion.clear();
    state.layoutsFolder.clear();
  } else {
    state.installedVersion = "1.01";
  }
  if (IsPortableSettings()) user = TSettingsFile::Portable;

  // The user's file holds the user's choice, with an installation or without one (a start
  // without installing writes it too); the machine-wide file only gives the default.
  {
    auto read = [&](AnsiView name) -> std::optional<AnsiString> {
      if (SettingsFileExists(user)) {
        if (auto value = ReadSettingFrom(user, "", name)) return value;
      }
      if (machine) return ReadSettingFrom(*machine, "", name);
      return std::nullopt;
    };
    const AnsiString word = read("Language").value_or("");
    if (word == LanguageSettingWord(LanguageGerman)) {
      SetBuiltInLanguage(LanguageGerman);
    } else if (word == LanguageSettingWord(LanguageEnglish)) {
      SetBuiltInLanguage(LanguageEnglish);
    } else if (word == LanguageSettingWord(LanguageFromFile)) {
      const AnsiString fileName = read("LanguageFile").value_or("");
      // A language file that cannot be read leaves the choice to the locale.
      if (fileName.empty() || !LoadLanguageFile(LanguageFromFile, fileName)) {
        state.language = LanguageUndecided;
      }
    }
  }
  if (state.language == LanguageUndecided) {
    SetBuiltInLanguage(CurrentLocale().LanguageCode() == "de" ? LanguageGerman : LanguageEnglish);
  }
  ReadSystemDateFormat();
}
