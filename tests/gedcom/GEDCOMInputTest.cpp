// Character sets, line input, the lock and the read-only test of the GEDCOM reader.
#include "ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Characters that every set can hold, as Windows-1252.
const std::string MasterText = "M\xFCller \xC4\xF6\xE4\xDF \xE9\xE8\xF1\xC5\xE7";
// The same text in the 8-bit sets.
const std::string MacText = "M\x9Fller \x80\x9A\x8A\xA7 \x8E\x8F\x96\x81\x8D";
const std::string Cp437Text = "M\x81ller \x8E\x94\x84\xE1 \x82\x8A\xA4\x8F\x87";
const std::string AnselText = "M\xE8uller \xE8""A\xE8o\xE8""a\xCF \xE2""e\xE1""e\xE4n\xEA""A\xF0""c";

std::string FileWithName(std::string_view charset, std::string_view name) {
  return GedcomFile("TEST", "0 @I1@ INDI\n1 NAME " + std::string(name) + " /X/\n", charset);
}

std::string Utf16Bytes(std::string_view ansi, bool bigEndian, bool mark) {
  std::u16string units = Windows1252::ToUtf16(ansi);
  if (mark) units.insert(units.begin(), u'\xFEFF');
  std::string bytes;
  for (char16_t unit : units) {
    char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

std::string FirstNames(const TReadResult& result) {
  return result.tree->individuals.Count() ? result.tree->individuals.GetItem(0)->FirstNames() : "<none>";
}

TEST(GedcomCharsets, EverySetGivesTheMasterText) {
  struct Case {
    const char* name;
    std::string bytes;
    int charset;
  };
  const std::string ansi = FileWithName("ANSI", MasterText);
  const std::string utf8Body = Windows1252::ToUtf8(FileWithName("UTF-8", MasterText));
  const Case cases[] = {
      {"ANSI", ansi, CharsetANSI},
      {"Macintosh", FileWithName("MACINTOSH", MacText), CharsetMacintosh},
      {"Mac by VERS", GedcomFile("TEST", "0 @I1@ INDI\n1 NAME " + MacText + " /X/\n", "ASCII\n2 VERS MacOS Roman"),
       CharsetMacintosh},
      {"IBM PC", FileWithName("IBMPC", Cp437Text), CharsetIBMPC},
      {"ANSEL", FileWithName("ANSEL", AnselText), CharsetANSEL},
      {"UTF-8", utf8Body, CharsetUTF8},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + utf8Body, CharsetUTF8},
      {"UTF-16LE", Utf16Bytes(FileWithName("UNICODE", MasterText), false, false), CharsetUTF16LE},
      {"UTF-16LE with mark", Utf16Bytes(FileWithName("UNICODE", MasterText), false, true), CharsetUTF16LE},
      {"UTF-16BE", Utf16Bytes(FileWithName("UNICODE", MasterText), true, false), CharsetUTF16BE},
      {"UTF-16BE with mark", Utf16Bytes(FileWithName("UNICODE", MasterText), true, true), CharsetUTF16BE},
  };
  const std::string expected = DumpFamTree(*ReadGedcomText(ansi).tree);
  for (const Case& c : cases) {
    TReadResult result = ReadGedcomText(c.bytes);
    EXPECT_TRUE(result.ok) << c.name;
    EXPECT_EQ(result.reader->Summary().charset, c.charset) << c.name;
    EXPECT_EQ(FirstNames(result), MasterText) << c.name;
    EXPECT_EQ(result.Dump(), expected) << c.name;
    EXPECT_EQ(result.reader->Summary().loss.count, 0u) << c.name;
  }
}

TEST(GedcomCharsets, AnselExtras) {
  struct Case {
    std::string ansel, expected;
    std::uint64_t lost;
  };
  const Case cases[] = {
      {"\xE9s\xE9z\xE9S\xE9Z", "\x9A\x9E\x8A\x8E", 0},   // caron
      {"\xE8Y\xE8y", "\x9F\xFF", 0},                      // umlaut on Y
      {"10\xC0", "10\xB0", 0},                            // degree sign
      {"\xE2\xE8o", "\xF6", 1},                           // stacked: the first is dropped, the second applies
      {"a\xE8", "a", 1},                                  // a lone diacritic at the end
      {"\xE8x", "x", 1},                                  // no combined form
      {"\xE5o\xBC", "o", 2},                              // macron, and a byte with no meaning
      {"\xA1\xB9\xCF", "L\xA3\xDF", 0},
  };
  for (const Case& c : cases) {
    AnsiString line = c.ansel;
    TCharacterLoss loss;
    AnselToAnsi(line, &loss);
    EXPECT_EQ(line, c.expected) << c.ansel;
    EXPECT_EQ(loss.count, c.lost) << c.ansel;
  }
}

TEST(GedcomCharsets, MacintoshAndIbmPcExtras) {
  AnsiString mac = "\xD5\xF1\xD2\xA5\xDB\xAD";
  TCharacterLoss loss;
  MacRomanToAnsi(mac, &loss);
  EXPECT_EQ(mac, "'\xD2\"\xB7\x80?");  // right quote, Ò, left double quote, bullet, euro, not-equal
  EXPECT_EQ(loss.count, 1u);
  AnsiString oem = "\x82\xC4\xF8";
  OemToAnsi(oem, &loss);
  EXPECT_EQ(oem, "\xE9?\xB0");
  EXPECT_EQ(loss.count, 2u);
}

TEST(GedcomCharsets, Utf8IsDecodedLeniently) {
  AnsiString line = "a\xFF" "b\xC3\xA4\xE2\x82\xAC\xC5\x81\xE2\x82";
  TCharacterLoss loss;
  Utf8ToAnsiLine(line, &loss);
  EXPECT_EQ(line, "a?b\xE4\x80??");  // bad byte, ä, €, Ł, a cut sequence
  EXPECT_EQ(loss.count, 3u);
  EXPECT_EQ(loss.firstExample, "UTF-8 0xFF");
}

TEST(GedcomCharsets, Utf16CarriesWindows1252AndCountsTheRest) {
  std::u16string text = u"0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n1 NAME \u20AC\u0160\u201C\u201D\u0141 /\u00FF/\r\n0 TRLR\r\n";
  std::string bytes;
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  TReadResult result = ReadGedcomText(bytes);
  ASSERT_EQ(result.tree->individuals.Count(), 1);
  EXPECT_EQ(FirstNames(result), "\x80\x8A\x93\x94?");
  EXPECT_EQ(result.tree->individuals.GetItem(0)->LastName(), "\xFF");
  EXPECT_EQ(result.reader->Summary().loss.count, 1u);
  EXPECT_NE(result.LogText().find("U+0141"), std::string::npos);
}

TEST(GedcomCharsets, Utf8MarkWinsOverTheCharLine) {
  std::string body = Windows1252::ToUtf8(FileWithName("ANSI", MasterText));
  TReadResult result = ReadGedcomText("\xEF\xBB\xBF" + body);
  EXPECT_EQ(result.reader->Summary().charset, CharsetUTF8);
  EXPECT_EQ(FirstNames(result), MasterText);
  EXPECT_NE(result.LogText().find("byte-order mark"), std::string::npos);
}

TEST(GedcomLines, EmptyLinesAndAMissingTrailerLoseNothing) {
  // Empty lines between records are no records; the last line of a file without trailer is read.
  TReadResult result = ReadGedcomText("0 HEAD\n1 CHAR UTF-8\n\n\n0 @I1@ INDI\n\n1 NAME Anna /Ott/\n1 NOTE last line");
  ASSERT_EQ(result.tree->individuals.Count(), 1);
  TIndividual* person = result.tree->individuals.GetItem(0);
  EXPECT_EQ(person->FirstNames(), "Anna");
  ASSERT_EQ(person->NoteCount(), 1);
  EXPECT_EQ(person->GetNote(0)->text.at(0), "last line");
  EXPECT_EQ(result.Log().HighestLevel(), 0);
  EXPECT_EQ(result.reader->Summary().linesRead, 5u);
}

TEST(GedcomLines, LongLinesStayWhole) {
  std::string longName(1000, 'a');
  TReadResult result = ReadGedcomText(FileWithName("UTF-8", longName));
  EXPECT_EQ(FirstNames(result), longName);
  TReadResult utf16 = ReadGedcomText(Utf16Bytes(FileWithName("UNICODE", longName), false, true));
  EXPECT_EQ(FirstNames(utf16), longName);
}

class TempFile {
 public:
  explicit TempFile(std::string_view contents) {
    path_ = std::filesystem::temp_directory_path() / ("zelm-lock-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(counter_++) + ".ged");
    std::ofstream(path_, std::ios::binary) << contents;
  }
  ~TempFile() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

TEST(GedcomLock, ASecondLockFailsUntilTheFirstIsReleased) {
  TempFile file(GedcomFile("TEST", "0 @I1@ INDI\n1 NAME Eva /Ried/\n"));
  {
    TFamTree tree;
    TGedcomReadOptions options;
    options.keepLocked = true;
    TGedcomReader reader(tree, options);
    ASSERT_TRUE(reader.ReadFile(file.Path()));
    EXPECT_TRUE(reader.Summary().locked);
    EXPECT_EQ(tree.individuals.Count(), 1);
  }
  EXPECT_TRUE(IsGEDCOMFileLocked());
  EXPECT_EQ(LockedGEDCOMFileName(), file.Path());
  std::string why;
  EXPECT_EQ(TGedcomFileLock::TryLock(file.Path(), &why), nullptr);
  EXPECT_NE(why.find("in use"), std::string::npos);
  // A second read that asks for the lock still reads the file, without the lock.
  TFamTree other;
  TGedcomReadOptions options;
  options.keepLocked = true;
  TGedcomReader second(other, options);
  EXPECT_TRUE(second.ReadFile(file.Path()));
  EXPECT_FALSE(second.Summary().locked);
  UnlockGEDCOMFile();
  EXPECT_FALSE(IsGEDCOMFileLocked());
  UnlockGEDCOMFile();  // without a lock: nothing
  EXPECT_NE(TGedcomFileLock::TryLock(file.Path()), nullptr);
}

TEST(GedcomLock, ReadOnlyByTheModeBits) {
  TempFile file("0 HEAD\n0 TRLR\n");
  EXPECT_FALSE(IsFileReadOnly(file.Path()));
  std::filesystem::permissions(file.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  EXPECT_TRUE(IsFileReadOnly(file.Path()));
}

TEST(GedcomLock, AMissingFileIsReportedAndChangesNothing) {
  TFamTree tree;
  TGedcomReader reader(tree);
  EXPECT_FALSE(reader.ReadFile("/nonexistent/zelm/none.ged"));
  EXPECT_FALSE(reader.Summary().error.empty());
  EXPECT_FALSE(tree.Modified());
}

}  // namespace
