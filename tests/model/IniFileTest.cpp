#include "model/FileIO.h"
#include "model/IniFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>

namespace {

// As Windows programs write it: Windows-1252, CR LF, comments, quotes, odd spacing.
const char* const WindowsFile =
    "; written by hand\r\n"
    "top=before any section\r\n"
    "[Zelm]\r\n"
    "LastGedcomFile = C:\\Data\\M\xFCller.ged  \r\n"
    "Quoted=\"  padded  \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "Mixed=\"a'\r\n"
    "Empty=\r\n"
    "NoEquals line\r\n"
    "\r\n"
    "[windows]\r\n"
    "Main=10,20,800,600,0,0,0\r\n"
    "main=duplicate\r\n"
    "  [ Spaced ]  \r\n"
    "K=\xE4\xF6\xFC\r\n"
    "N=42\r\nH=0x1F\r\nBad=12a\r\nNeg=-7\r\n"
    "[Zelm]\r\n"
    "Late=second section of the same name\r\n";

}  // namespace

TEST(IniFile, ReadsAsWindowsDoes) {
  TIniFile ini = TIniFile::FromBytes(WindowsFile);
  struct Case {
    const char* section;
    const char* name;
    std::optional<AnsiString> value;
  };
  const Case cases[] = {
      {"zelm", "lastgedcomfile", "C:\\Data\\M\xFCller.ged"},  // case-insensitive, trimmed
      {"ZELM", "Quoted", "  padded  "},                        // enclosing quotes removed
      {"Zelm", "Single", "x"},
      {"Zelm", "Half", "\"open"},  // quotes only as a matching pair
      {"Zelm", "Mixed", "\"a'"},
      {"Zelm", "Empty", ""},
      {"Zelm", "NoEquals line", std::nullopt},
      {"Windows", "MAIN", "10,20,800,600,0,0,0"},  // the first of two wins
      {"spaced", "k", "\xE4\xF6\xFC"},
      {"Zelm", "Late", "second section of the same name"},
      {"", "top", std::nullopt},  // lines before the first section are never found
      {"Zelm", "top", std::nullopt},
      {"Zelm", "", std::nullopt},
      {"Other", "x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ini.Find(c.section, c.name), c.value) << c.section << "/" << c.name;
  EXPECT_EQ(ini.ReadString("Zelm", "missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadInteger("Spaced", "N", 0), 42);
  EXPECT_EQ(ini.ReadInteger("Spaced", "H", 0), 31);
  EXPECT_EQ(ini.ReadInteger("Spaced", "Bad", 5), 5);
  EXPECT_EQ(ini.ReadInteger("Spaced", "Neg", 0), -7);
  EXPECT_TRUE(ini.ReadBool("Spaced", "N", false));
  EXPECT_TRUE(ini.SectionExists("WINDOWS"));
  EXPECT_FALSE(ini.SectionExists(""));
  EXPECT_EQ(ini.SectionNames(), (std::vector<AnsiString>{"Zelm", "windows", "Spaced"}));
  EXPECT_EQ(ini.KeyNames("windows"), (std::vector<AnsiString>{"Main"}));
  EXPECT_EQ(ini.KeyNames("zelm"),
            (std::vector<AnsiString>{"LastGedcomFile", "Quoted", "Single", "Half", "Mixed", "Empty", "Late"}));
  EXPECT_EQ(ini.SectionValues("Spaced").front(), (std::pair<AnsiString, AnsiString>{"K", "\xE4\xF6\xFC"}));
  // Unchanged, the file is written back byte for byte.
  EXPECT_EQ(ini.ToBytes(), WindowsFile);
  EXPECT_FALSE(ini.Modified());
}

TEST(IniFile, WritesInPlaceAndKeepsEverythingElse) {
  TIniFile ini = TIniFile::FromBytes(WindowsFile);
  ini.WriteString("ZELM", "lastgedcomfile", "D:\\x.ged");  // in place, spelling and spacing kept
  ini.WriteString("zelm", "New", "1");                      // behind the section's last entry
  ini.WriteString("Windows", "main", "10,20,800,600,0,0,0");  // the same value: no change
  ini.WriteInteger("Fresh", "Count", -12);                    // a new section at the end
  ini.WriteString("", "x", "y");                              // ignored
  ini.WriteString("Zelm", "", "y");                           // ignored
  EXPECT_TRUE(ini.Modified());
  const char* expected =
      "; written by hand\r\n"
      "top=before any section\r\n"
      "[Zelm]\r\n"
      "LastGedcomFile = D:\\x.ged\r\n"
      "Quoted=\"  padded  \"\r\n"
      "Single='x'\r\n"
      "Half=\"open\r\n"
      "Mixed=\"a'\r\n"
      "Empty=\r\n"
      "New=1\r\n"
      "NoEquals line\r\n"
      "\r\n"
      "[windows]\r\n"
      "Main=10,20,800,600,0,0,0\r\n"
      "main=duplicate\r\n"
      "  [ Spaced ]  \r\n"
      "K=\xE4\xF6\xFC\r\n"
      "N=42\r\nH=0x1F\r\nBad=12a\r\nNeg=-7\r\n"
      "[Zelm]\r\n"
      "Late=second section of the same name\r\n"
      "\r\n"
      "[Fresh]\r\n"
      "Count=-12\r\n";
  EXPECT_EQ(ini.ToBytes(), expected);
}

TEST(IniFile, ValuesReadBackAsWritten) {
  TIniFile ini;
  const AnsiString values[] = {"", "plain", "  blanks at both ends ", "\"quoted\"", "'", "\"", "'a'", "a=b;c", "\xE9t\xE9"};
  for (const AnsiString& v : values) {
    ini.WriteString("S", "K", v);
    TIniFile reread = TIniFile::FromBytes(ini.ToBytes());
    EXPECT_EQ(reread.ReadString("S", "K", "?"), v);
  }
  // A line break cannot be stored; it becomes a blank and adds no line.
  ini.WriteString("S", "K", "one\r\n[Other]\nX=1");
  TIniFile reread = TIniFile::FromBytes(ini.ToBytes());
  EXPECT_EQ(reread.ReadString("S", "K", ""), "one  [Other] X=1");
  EXPECT_FALSE(reread.SectionExists("Other"));
  EXPECT_EQ(ini.ToBytes(), "[S]\r\nK=one  [Other] X=1\r\n");
}

TEST(IniFile, EraseKeyAndSection) {
  TIniFile ini = TIniFile::FromBytes(WindowsFile);
  ini.EraseKey("WINDOWS", "main");  // both lines of the name
  EXPECT_FALSE(ini.ValueExists("windows", "Main"));
  EXPECT_TRUE(ini.SectionExists("windows"));
  ini.EraseSection("zelm");  // both sections of the name, with their comments and odd lines
  EXPECT_EQ(ini.ToBytes(),
            "; written by hand\r\n"
            "top=before any section\r\n"
            "[windows]\r\n"
            "  [ Spaced ]  \r\n"
            "K=\xE4\xF6\xFC\r\n"
            "N=42\r\nH=0x1F\r\nBad=12a\r\nNeg=-7\r\n");
  TIniFile unchanged = TIniFile::FromBytes(WindowsFile);
  unchanged.EraseKey("Zelm", "nothing");
  unchanged.EraseSection("Nothing");
  EXPECT_FALSE(unchanged.Modified());
}

TEST(IniFile, LineEndsAndEncodings) {
  // LF alone, a last line without line end; written back with CR LF.
  TIniFile lf = TIniFile::FromBytes("[A]\nx=1\ny = 2");
  EXPECT_EQ(lf.ReadString("a", "Y", ""), "2");
  EXPECT_EQ(lf.ToBytes(), "[A]\r\nx=1\r\ny = 2\r\n");
  // A UTF-8 file with byte-order mark reads as Windows-1252 and is written back as UTF-8.
  TIniFile utf8 = TIniFile::FromBytes("\xEF\xBB\xBF[Customizer]\r\n8011=vorher \xC3\xBC\xE2\x82\xAC\r\n");
  EXPECT_EQ(utf8.ReadString("Customizer", "8011", ""), "vorher \xFC\x80");
  EXPECT_EQ(utf8.ToBytes(), "\xEF\xBB\xBF[Customizer]\r\n8011=vorher \xC3\xBC\xE2\x82\xAC\r\n");
  // UTF-16 little-endian, as Notepad saves "Unicode".
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("[L]\r\nk=\xFC\r\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  TIniFile wide = TIniFile::FromBytes(utf16);
  EXPECT_EQ(wide.ReadString("L", "K", ""), "\xFC");
  EXPECT_EQ(wide.ToBytes(), utf16);
  EXPECT_TRUE(TIniFile::FromBytes("").SectionNames().empty());
}

TEST(IniFile, SaveAndLoad) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("zelm-ini-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::path file = folder / "a.ini";
  EXPECT_THROW(TIniFile::Load(file), EInOutError);
  TIniFile ini = TIniFile::LoadOrEmpty(file);
  ini.WriteString("Zelm", "Key", "Value");
  ini.Save(file);
  EXPECT_EQ(TIniFile::Load(file).ReadString("zelm", "key", ""), "Value");
  // Only the file itself is left: the temporary one was renamed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
  // Saving into a folder that does not exist fails with an error and creates nothing.
  EXPECT_THROW(ini.Save(folder / "missing" / "a.ini"), EInOutError);
  std::filesystem::remove_all(folder);
}

// Many sections, one name twice: every lookup, insert and erase finds the right lines, also
// after the lines behind an insert have moved.
TEST(IniFile, ManySectionsStayFoundThroughChanges) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += "[S" + std::to_string(i) + "]\r\nK=" + std::to_string(i) + "\r\n";
  bytes += "[s5]\r\nLate=5\r\n[]\r\nLost=1\r\n";
  TIniFile ini = TIniFile::FromBytes(bytes);
  ini.WriteString("S3", "New", "n");        // inserted: every header behind it moves
  ini.WriteString("S5", "Later", "l");      // behind the first S5's last entry
  ini.WriteString("S299", "K", "changed");  // in place
  ini.WriteString("Fresh", "F", "f");       // a new section at the end
  for (int i = 0; i < 300; ++i) {
    AnsiString name = "s" + std::to_string(i);
    EXPECT_EQ(ini.ReadString(name, "k", "?"), i == 299 ? "changed" : std::to_string(i)) << name;
  }
  EXPECT_EQ(ini.ReadString("S3", "New", "?"), "n");
  EXPECT_EQ(ini.ReadString("S5", "Late", "?"), "5");  // the second section of the name
  EXPECT_EQ(ini.ReadString("S5", "Later", "?"), "l");
  EXPECT_EQ(ini.ReadString("fresh", "F", "?"), "f");
  EXPECT_FALSE(ini.ValueExists("", "Lost"));
  EXPECT_EQ(ini.KeyNames("S5"), (std::vector<AnsiString>{"K", "Later", "Late"}));
  std::vector<AnsiString> names = ini.SectionNames();
  ASSERT_EQ(names.size(), 301u);  // S5 and s5 once, in the first spelling; "[]" not at all
  EXPECT_EQ(names[5], "S5");
  EXPECT_EQ(names.back(), "Fresh");

  ini.EraseSection("S5");  // both of its sections
  ini.EraseKey("S6", "K");
  EXPECT_FALSE(ini.SectionExists("S5"));
  EXPECT_TRUE(ini.SectionExists("S6"));
  EXPECT_FALSE(ini.ValueExists("S6", "K"));
  EXPECT_EQ(ini.ReadString("S7", "K", "?"), "7");
  ini.WriteString("S4", "More", "m");
  EXPECT_EQ(ini.ReadString("S4", "More", "?"), "m");
  EXPECT_EQ(ini.ReadString("Fresh", "F", "?"), "f");
  EXPECT_EQ(ini.SectionNames().size(), 300u);
  // What the changes made reads back the same from the bytes.
  TIniFile reread = TIniFile::FromBytes(ini.ToBytes());
  for (AnsiView section : {"S3", "S4", "S7", "S299", "Fresh"}) {
    EXPECT_EQ(reread.SectionValues(section), ini.SectionValues(section)) << section;
  }
}
