/*
 * Checks how the language, the installed version, the layouts folder and the date pattern follow
 * from settings files, a language file and the locale. Tests write small files below a temporary
 * root, set locale_ and call LoadLanguageConfig, then read the results through LanguageState,
 * DateFormatSettings and LangText. That state is global and the files stay until TearDown, so
 * within one test each load builds on what the steps before it left behind.
 */
#include "model/DateFormat.h"
#include "model/Language.h"
#include "model/Platform.h"
#include "model/RegistryFuncs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace {

// Settings files and a program folder in a temporary folder; the language state is put
// back to English afterwards.
class LanguageConfigTest : public ::testing::Test {
 protected:
  // Both scopes are in place before a test body runs, so its loads read the folders below root_
  // and the language in locale_.
  void SetUp() override {
    // The random number makes it unlikely that two test processes running at once share a folder.
    root_ = std::filesystem::temp_directory_path() /
            ("zelm-language-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(root_ / "user" / "Korp");
    std::filesystem::create_directories(root_ / "machine" / "Korp");
    std::filesystem::create_directories(root_ / "program");
    TSettingsLocations locations;
    locations.userFolder = root_ / "user";
    locations.machineFolder = root_ / "machine";
    locations.programPath = root_ / "program" / "zelm";
    locations.programMountPoint = std::filesystem::path("/");
    backend_ = std::make_unique<TFileSettingsBackend>(locations);
    scope_ = std::make_unique<ScopedSettingsBackend>(*backend_);
    locale_.languageCode = "en";
    // Tests change locale_ later and expect the next load to notice, so the scope has to refer to
    // this very object, not to a copy.
    localeScope_ = std::make_unique<ScopedLocale>(locale_);
    // Saved before the test body, because loading the language settings also sets the date
    // pattern.
    savedFormat_ = DateFormatSettings();
  }
  // Undoes SetUp backwards: the global state first, then the locale scope and the settings scope,
  // and the files last.
  void TearDown() override {
    LoadLanguageFile(LanguageEnglish, {});
    DateFormatSettings() = savedFormat_;
    localeScope_.reset();
    scope_.reset();
    std::filesystem::remove_all(root_);
  }
  // Opening the stream truncates, so a second Write to a path replaces the whole file. Binary mode
  // keeps the CR LF as given. The folder must be one that SetUp has created.
  void Write(const std::filesystem::path& relative, const std::string& text) {
    std::ofstream(root_ / relative, std::ios::binary) << text;
  }

  std::filesystem::path root_;
  FixedLocale locale_;

 private:
  // Declared before scope_, which is built on it. Members are destroyed in reverse order, so the
  // backend outlives the scope even if TearDown does not run.
  std::unique_ptr<TFileSettingsBackend> backend_;
  std::unique_ptr<ScopedSettingsBackend> scope_;
  std::unique_ptr<ScopedLocale> localeScope_;
  TDateFormatSettings savedFormat_;
};

}  // namespace

TEST_F(LanguageConfigTest, WithoutSettingsTheLocaleDecides) {
  locale_.languageCode = "de";
  locale_.shortDatePattern = "dd.MM.yyyy";
  LoadLanguageConfig();
  EXPECT_EQ(LanguageState().language, LanguageGerman);
  EXPECT_EQ(LanguageState().languageName, "german");
  EXPECT_EQ(LanguageState().installedVersion, "1.01");
  // The pattern is spelled with the letters of the language, German T, M and J, so dd.MM.yyyy
  // becomes TT.MM.JJJJ.
  EXPECT_EQ(DateFormatSettings().inputPattern, "TT.MM.JJJJ");
  EXPECT_EQ(LangText(8011), "vor");

  // French is neither of the built-in languages, so English is taken. The short date pattern set
  // above still applies and now shows as D, M and Y.
  locale_.languageCode = "fr";
  LoadLanguageConfig();
  EXPECT_EQ(LanguageState().language, LanguageEnglish);
  EXPECT_EQ(DateFormatSettings().inputPattern, "DD.MM.YYYY");
}

TEST_F(LanguageConfigTest, InstallationAndLanguageSettings) {
  locale_.languageCode = "de";
  Write("machine/Korp/Zelm.conf", "[Zelm]\r\nVersion=1.53\r\nLayoutDir=/opt/zelm/layouts\r\n"
                                  "Language=english\r\n");
  LoadLanguageConfig();
  EXPECT_EQ(LanguageState().installedVersion, "1.53");
  EXPECT_EQ(LanguageState().layoutsFolder, "/opt/zelm/layouts");
  EXPECT_EQ(LanguageState().language, LanguageEnglish);  // the machine's, without a user file

  Write("user/Korp/Zelm.conf", "[Zelm]\r\nLanguage=deutsch\r\n");
  LoadLanguageConfig();
  EXPECT_EQ(LanguageState().language, LanguageGerman);

  // A machine file without Version and LayoutDir yields 1.03 and the program's own folder, unlike
  // no machine file at all, which yields 1.01.
  Write("machine/Korp/Zelm.conf", "[Zelm]\r\n");
  Write("user/Korp/Zelm.conf", "[Zelm]\r\nLanguage=english\r\n");
  locale_.languageCode = "de";
  LoadLanguageConfig();
  EXPECT_EQ(LanguageState().installedVersion, "1.03");
  EXPECT_EQ(LanguageState().layoutsFolder, root_ / "program");
  EXPECT_EQ(LanguageState().language, LanguageEnglish);

  // Only the earlier product is installed: no version, and its user file holds the language.
  std::filesystem::remove(root_ / "machine/Korp/Zelm.conf");
  Write("machine/Korp/Pellimorant.conf", "[Pellimorant]\r\nVersion=0.9\r\n");
  // The user's Zelm.conf still says english and the locale is en, so German can only come from
  // this file.
  Write("user/Korp/Pellimorant.conf", "[Pellimorant]\r\nLanguage=deutsch\r\n");
  locale_.languageCode = "en";
  LoadLanguageConfig();
  EXPECT_EQ(LanguageState().installedVersion, "");
  EXPECT_EQ(LanguageState().language, LanguageGerman);
}

TEST_F(LanguageConfigTest, LanguageFileWithEnglishBehindIt) {
  // Row 2 supplies languageName. The row 8021 holds "-", which reads as the empty text, and the
  // key that is no number is skipped.
  std::string rows = "; a language of our own\r\n[Customizer]\r\n1=testisch\r\n2=testish\r\n"
                     "8011=vorher\r\n8021=-\r\nnonumber=ignored\r\n8011=second\r\n";
  for (int i = 0; i < 2100; ++i) rows += std::to_string(50000 + i) + "=row " + std::to_string(i) + "\r\n";
  rows += "[Flag]\r\nPixels=" + std::string(135, 'F') + "\r\n";
  Write("program/test.lng", rows);
  Write("machine/Korp/Zelm.conf", "[Zelm]\r\nVersion=1.53\r\n");
  // The value <extern> selects the file named by LanguageFile, here given without a folder and
  // found beside the program.
  Write("user/Korp/Zelm.conf", "[Zelm]\r\nLanguage=<extern>\r\nLanguageFile=test.lng\r\n");
  LoadLanguageConfig();
  ASSERT_EQ(LanguageState().language, LanguageFromFile);
  EXPECT_EQ(LanguageState().languageName, "testish");
  EXPECT_EQ(LanguageState().fileName, "test.lng");
  EXPECT_EQ(LangText(8011), "vorher");  // the first row of a number wins
  EXPECT_EQ(LangText(8021), "");
  EXPECT_EQ(LangText(8041), "about");  // from the English table
  EXPECT_EQ(LangText(52099), "row 2099");  // more than 2001 rows are read whole
  EXPECT_EQ(LangTextNoPlaceholder(123456), " ");
  EXPECT_EQ(LangText(123456), "<123456>");

  // Back to a built-in language: the file's rows are gone.
  EXPECT_TRUE(LoadLanguageFile(LanguageGerman, {}));
  EXPECT_EQ(LangText(8011), "vor");
  EXPECT_EQ(LangText(52099), "<52099>");

  // A file that cannot be read changes nothing.
  EXPECT_FALSE(LoadLanguageFile(LanguageFromFile, "missing.lng"));
  EXPECT_EQ(LanguageState().language, LanguageGerman);

  // At start-up a missing language file leaves the choice to the locale.
  Write("user/Korp/Zelm.conf", "[Zelm]\r\nLanguage=<extern>\r\nLanguageFile=missing.lng\r\n");
  // The state is still German from the step above, so English afterwards shows that the locale has
  // decided.
  locale_.languageCode = "en";
  LoadLanguageConfig();
  EXPECT_EQ(LanguageState().language, LanguageEnglish);
}

TEST_F(LanguageConfigTest, AnInstallationRecordIsTheMachineKey) {
  locale_.languageCode = "en";
  // With no machine file, this record supplies the version, yet its Language=english must not
  // override the user's deutsch.
  Write("user/Korp/ZelmInstallation.conf", "[Zelm]\r\nVersion=1.53\r\nInstallType=Standard\r\nLanguage=english\r\n");
  Write("user/Korp/Zelm.conf", "[Zelm]\r\nLanguage=deutsch\r\n");
  LoadLanguageConfig();
  EXPECT_EQ(LanguageState().installedVersion, "1.53");
  EXPECT_EQ(LanguageState().language, LanguageGerman);  // the user's choice is read
  EXPECT_TRUE(LanguageState().layoutsFolder.empty());   // no layouts folder from the record

  // A machine-wide file still wins, with its layouts folder.
  Write("machine/Korp/Zelm.conf", "[Zelm]\r\nVersion=1.60\r\n");
  LoadLanguageConfig();
  EXPECT_EQ(LanguageState().installedVersion, "1.60");
  EXPECT_EQ(LanguageState().layoutsFolder, root_ / "program");
}

TEST_F(LanguageConfigTest, WithoutAnInstallationTheUsersChoiceHolds) {
  locale_.languageCode = "en";
  Write("user/Korp/Zelm.conf", "[Zelm]\r\nLanguage=deutsch\r\n");
  LoadLanguageConfig();
  EXPECT_EQ(LanguageState().language, LanguageGerman);
  // A user's file alone does not count as an installation, so the version stays 1.01.
  EXPECT_EQ(LanguageState().installedVersion, "1.01");

  // Locale and choice are swapped against the first half, so a result taken from the locale would
  // fail in both.
  locale_.languageCode = "de";
  Write("user/Korp/Zelm.conf", "[Zelm]\r\nLanguage=english\r\n");
  LoadLanguageConfig();
  EXPECT_EQ(LanguageState().language, LanguageEnglish);

  // A user's file without a choice: the machine-wide file's default, else the locale.
  Write("user/Korp/Zelm.conf", "[Zelm]\r\nLastFile=x.ged\r\n");
  LoadLanguageConfig();
  EXPECT_EQ(LanguageState().language, LanguageGerman);
  // Now neither the locale nor the user's file asks for German, which leaves only the machine
  // file.
  locale_.languageCode = "en";
  Write("machine/Korp/Zelm.conf", "[Zelm]\r\nVersion=1.53\r\nLanguage=deutsch\r\n");
  LoadLanguageConfig();
  EXPECT_EQ(LanguageState().language, LanguageGerman);
}
