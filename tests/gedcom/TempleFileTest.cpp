/*
 * Exercises the temple list as an INI section that is loaded into one shared list, edited in
 * memory or entry by entry on disk, and saved again. The fixture redirects the XDG variables and
 * the settings backend to a scratch folder, so a copy beside the program and a copy in the user's
 * folder can be set up separately. The tests load, change the list through the LDSTemples pointer,
 * save, and compare raw bytes, which pins down line ends, order and untouched sections.
 */
#include "gedcom/TempleFile.h"

#include "model/FileIO.h"
#include "model/RegistryFuncs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A program folder and a user data folder of their own.
class TempleList : public ::testing::Test {
 protected:
  // The process id keeps test processes that run side by side apart. The variables must be set
  // before FromEnvironment derives the settings locations from them.
  TempleList() : root_(fs::temp_directory_path() / ("zelm-temples-" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_ / "program");
    SaveEnvironment("XDG_DATA_HOME", (root_ / "data").string());
    SaveEnvironment("XDG_CONFIG_HOME", (root_ / "config").string());
    backend_ = std::make_unique<TFileSettingsBackend>(TSettingsLocations::FromEnvironment(root_ / "program" / "zelm"));
    scope_ = std::make_unique<ScopedSettingsBackend>(*backend_);
    // The list is shared by the whole process, so one left by an earlier test is dropped here.
    FreeLDSTemples();
  }
  ~TempleList() override {
    FreeLDSTemples();
    scope_.reset();
    // A variable that did not exist before is unset again rather than set to an empty text, which
    // getenv would report differently.
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    fs::remove_all(root_);
  }
  void SaveEnvironment(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    // The old value is copied before setenv runs, because setenv may invalidate the pointer from
    // getenv.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  fs::path ProgramFile() const { return root_ / "program" / "TempleCodesLDS.ini"; }
  fs::path UserFile() const { return root_ / "data" / "Korp" / "Zelm" / "TempleCodesLDS.ini"; }
  // Dereferences the list, so it must be loaded first. The codes keep the list's order.
  static std::vector<AnsiString> Codes() {
    std::vector<AnsiString> codes;
    for (const TLDSTemple& temple : *LDSTemples()) codes.push_back(temple.code);
    return codes;
  }

  fs::path root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  std::unique_ptr<TFileSettingsBackend> backend_;
  // Declared after backend_, which it refers to, so that it is destroyed first.
  std::unique_ptr<ScopedSettingsBackend> scope_;
};

// Adjacent literals are joined without a separator, so each piece but the last ends in a blank.
// The order counts too, as the whole vector is compared.
const char* const TableCodes =
    "ABA ACCRA ADELA ALBER ALBUQ ANCHO ASUNC APIA ARIZO ATLAN BAIRE BILLI BIRMI BISMA BOGOT BOISE BOSTO BOUNT "
    "BRISB BROUG CAMPI CARAC CHICA CIUJU COCHA COLJU COLSC COLUM COPEN CRIVE DALLA DENVE DETRO EDMON EHOUS FRANK "
    "FREIB FRESN FUKUO GUADA GUATE GUAYA HAGUE HALIF HAWAI HELSI HERMO HKONG HOUST IFALL JOHAN JRIVE KIEV KONA "
    "LANGE LIMA LOGAN LONDO LOUIS LUBBO LVEGA MADRI MANIL MANTI MEDFO MELBO MEMPH MERID MEXIC MNTVD MONTE MONTI "
    "MONTR MTIMP NASHV NAUVO NAUV2 NBEAC NUKUA NYORK NZEAL OAKLA OAXAC OGDEN OKLAH ORLAN PALEG PALMY PAPEE PERTH "
    "POFFI PORTL PREST PROVO RALEI RECIF REDLA REGIN RENO SACRA SANTI SANTO SDIEG SDOMI SEATT SEOUL SGEOR SJOSE "
    "SLAKE SLOUI SNOWF SPAUL SPMIN SPOKA STOCK SUVA SWISS SYDNE TAIPE TAMPI TGUTI TOKYO TORON VERAC VERNA VILLA "
    "WASHI WINTE";

}  // namespace

TEST_F(TempleList, WithoutAFileTheBuiltInTable) {
  LoadLDSTemples();
  ASSERT_NE(LDSTemples(), nullptr);
  std::vector<AnsiString> expected;
  std::istringstream words(TableCodes);
  for (std::string code; words >> code;) expected.push_back(code);
  // Checks the expectation itself: two codes run together by a lost blank would show up here as
  // 127.
  ASSERT_EQ(expected.size(), 128u);
  EXPECT_EQ(Codes(), expected);
  const std::pair<const char*, const char*> named[] = {
      {"ABA", "Aba, Nigeria"},          {"ALBER", "Cardston, Alberta"},       {"FRANK", "Frankfurt, Germany"},
      {"FREIB", "Freiberg, Germany"},   {"HAWAI", "Laie, Hawaii"},            {"LANGE", "Los Angeles, California"},
      {"LONDO", "London, England"},     {"SLAKE", "Salt Lake, Utah"},         {"SWISS", "Bern, Switzerland"},
      {"WINTE", "Winter Quarters, Nebraska"}};
  for (const auto& [code, name] : named) {
    // Without the flag a missing code would pass unnoticed, since the name comparison would never
    // run.
    bool found = false;
    for (const TLDSTemple& temple : *LDSTemples()) {
      if (temple.code == code) {
        EXPECT_EQ(temple.name, name);
        found = true;
      }
    }
    EXPECT_TRUE(found) << code;
  }
  FreeLDSTemples();
  EXPECT_EQ(LDSTemples(), nullptr);

  // A file whose section is empty also gives the built-in table.
  WriteFileAtomically(ProgramFile(), "[LDS Temple Codes]\r\n");
  LoadLDSTemples();
  EXPECT_EQ(LDSTemples()->size(), 128u);
}

TEST_F(TempleList, AFileWithTwoKeysAndOtherSections) {
  // ZZZ stands before AAA to show that file order is kept, not sorted. The byte E4 must come
  // through unchanged, and OLD=SLAKE in the other section must not become a temple.
  WriteFileAtomically(ProgramFile(),
                      "; our temples\r\n[LDS Code Translation Table]\r\nOLD=SLAKE\r\n"
                      "[LDS Temple Codes]\r\nZZZ=Zeta\r\nAAA=Alpha \xE4\r\n");
  LoadLDSTemples();
  EXPECT_EQ(*LDSTemples(), (TLDSTempleList{{"ZZZ", "Zeta"}, {"AAA", "Alpha \xE4"}}));

  // The first save to the user's folder starts from the file beside the program.
  LDSTemples()->push_back({"NEW", "New Temple"});
  SaveLDSTemples();
  const std::string saved = ReadFileBytes(UserFile());
  EXPECT_EQ(saved,
            "; our temples\r\n[LDS Code Translation Table]\r\nOLD=SLAKE\r\n"
            "[LDS Temple Codes]\r\nZZZ=Zeta\r\nAAA=Alpha \xE4\r\nNEW=New Temple\r\n");
  // The user's copy now exists and takes precedence. The reload proves it: three temples, where
  // the file beside the program still holds two.
  EXPECT_EQ(TempleFileReadPath(), UserFile());
  FreeLDSTemples();
  LoadLDSTemples();
  EXPECT_EQ(LDSTemples()->size(), 3u);
}

TEST_F(TempleList, SavingWithoutAFileWritesTheHeaderThenTakesTheIniRoute) {
  LoadLDSTemples();
  LDSTemples()->resize(2);
  SaveLDSTemples();
  const std::string first = ReadFileBytes(UserFile());
  // Searching backwards from position 0 can only match at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(first.rfind("; TempleCodesLDS.ini\r\n", 0), 0u);
  EXPECT_NE(first.find("; Version: Oct.2002\r\n"), std::string::npos);
  EXPECT_NE(first.find("\r\n[LDS Temple Codes]\r\nABA=Aba, Nigeria\r\nACCRA="), std::string::npos);
  EXPECT_FALSE(fs::exists(ProgramFile()));

  // Saved again: the header stays, the section holds the list.
  LDSTemples()->erase(LDSTemples()->begin());
  SaveLDSTemples();
  const std::string second = ReadFileBytes(UserFile());
  // Everything before the first bracket is the header, so header and section can be compared
  // separately.
  EXPECT_EQ(second.substr(0, second.find('[')), first.substr(0, first.find('[')));
  EXPECT_EQ(second.substr(second.find('[')), "[LDS Temple Codes]\r\nACCRA=Accra, Ghana\r\n");

  // An empty list keeps the section (and the file) but holds no temple.
  LDSTemples()->clear();
  SaveLDSTemples();
  FreeLDSTemples();
  LoadLDSTemples();
  // A section without entries reads like no list at all, so clearing the list brings back the 128
  // built-in temples on the next load.
  EXPECT_EQ(LDSTemples()->size(), 128u);
}

TEST_F(TempleList, WritingRenamingAndDeletingSingleTemples) {
  WriteFileAtomically(ProgramFile(), "[Other]\r\nx=1\r\n[LDS Temple Codes]\r\nAAA=Alpha\r\nBBB=Beta\r\n");
  // The arguments are old code, new code and name. Renaming removes AAA and appends CCC at the
  // end, which is why BBB comes first in the file below.
  EXPECT_TRUE(WriteLDSTempleCode("AAA", "CCC", "Gamma"));  // renamed
  EXPECT_TRUE(WriteLDSTempleCode("BBB", "BBB", "Beta 2"));  // only the name changes
  EXPECT_TRUE(WriteLDSTempleCode("", "DDD", "Delta"));
  // The lower-case code removes DDD, so deleting ignores case.
  DeleteLDSTempleCode("ddd");
  // An equals sign would end the key early and a leading bracket would read as a section. The
  // comparison below also shows that refused calls leave nothing in the file.
  EXPECT_FALSE(WriteLDSTempleCode("", "A=B", "bad"));
  EXPECT_FALSE(WriteLDSTempleCode("", "", "bad"));
  EXPECT_FALSE(WriteLDSTempleCode("", "[X]", "bad"));
  EXPECT_EQ(ReadFileBytes(UserFile()), "[Other]\r\nx=1\r\n[LDS Temple Codes]\r\nBBB=Beta 2\r\nCCC=Gamma\r\n");
  LoadLDSTemples();
  EXPECT_EQ(*LDSTemples(), (TLDSTempleList{{"BBB", "Beta 2"}, {"CCC", "Gamma"}}));
  // The file beside the program is never written outside the portable mode.
  EXPECT_EQ(ReadFileBytes(ProgramFile()), "[Other]\r\nx=1\r\n[LDS Temple Codes]\r\nAAA=Alpha\r\nBBB=Beta\r\n");
}

TEST_F(TempleList, PortableModeKeepsTheListBesideTheProgram) {
  // This file beside the program switches the portable mode on. It is written after the fixture
  // has built the backend, so the mode has to be noticed at load time.
  WriteFileAtomically(root_ / "program" / "Zelm.MobileSettings", "[Zelm]\r\n");
  fs::create_directories(UserFile().parent_path());
  WriteFileAtomically(UserFile(), "[LDS Temple Codes]\r\nUSR=User\r\n");
  LoadLDSTemples();
  EXPECT_EQ(LDSTemples()->size(), 128u);  // the user's file does not count here
  LDSTemples()->resize(1);
  SaveLDSTemples();
  EXPECT_NE(ReadFileBytes(ProgramFile()).find("[LDS Temple Codes]\r\nABA=Aba, Nigeria\r\n"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(UserFile()), "[LDS Temple Codes]\r\nUSR=User\r\n");
}
