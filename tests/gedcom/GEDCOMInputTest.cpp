// Character sets, line input, the lock and the read-only test of the GEDCOM reader.
#include "ReaderTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>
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
  // The missing trailer is the one warning: the file may be incomplete.
  EXPECT_EQ(result.Log().HighestLevel(), 1);
  EXPECT_EQ(result.LogText(), "the file ends without TRLR: it may be incomplete TRLR (last line 8)\n");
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

#include "gedcom/GEDCOMfile_Internal.h"

namespace {

// Gives the bytes in two reads, then fails like a disk that went away.
class TFailingSource final : public IByteSource {
 public:
  explicit TFailingSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    if (calls_++ >= 1) throw EInOutError("Cannot read test.ged: Input/output error", 5);
    std::size_t n = std::min(size, bytes_.size());
    std::memcpy(buffer, bytes_.data(), n);
    position_ += n;
    return n;
  }
  std::uint64_t Position() const override { return position_; }
  std::uint64_t Size() const override { return bytes_.size() * 2; }

 private:
  std::string bytes_;
  int calls_ = 0;
  std::uint64_t position_ = 0;
};

TEST(GedcomLines, AReadErrorStopsTheReadCleanly) {
  // The first block ends inside the family record; the next read fails.
  std::string bytes = GedcomFile("TEST", "0 @I1@ INDI\n1 NAME A /B/\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n");
  bytes.resize(bytes.size() - 8);
  TFamTree tree;
  TGedcomReadOptions options;
  options.keepUnknownAsNotes = false;
  TGedcomReadSession session(tree, options);
  TFailingSource source(bytes);
  EXPECT_FALSE(session.Read(source, nullptr));
  EXPECT_NE(session.summary.error.find("Input/output"), std::string::npos);
  // What was read is resolved: the person is the family's husband, nothing keeps a load record.
  ASSERT_EQ(tree.individuals.Count(), 1);
  ASSERT_EQ(tree.families.Count(), 1);
  EXPECT_EQ(tree.families.GetItem(0)->husband, tree.individuals.GetItem(0));
  EXPECT_EQ(tree.individuals.GetItem(0)->loadRecord, nullptr);
  EXPECT_FALSE(tree.Modified());
  EXPECT_FALSE(tree.Loading());
  EXPECT_EQ(session.log.HighestLevel(), 2);
}

TEST(GedcomLines, ADirectoryIsNoFile) {
  TFamTree tree;
  TGedcomReader reader(tree);
  EXPECT_FALSE(reader.ReadFile(std::filesystem::temp_directory_path()));
  EXPECT_FALSE(reader.Summary().error.empty());
}

// ---- Reading ahead on a second thread: the same read as line by line

// Sets the read-ahead limits for one scope.
class TScopedReadAhead {
 public:
  explicit TScopedReadAhead(TReadAheadLimits limits) : old_(SetReadAheadLimits(limits)) {}
  ~TScopedReadAhead() { SetReadAheadLimits(old_); }

 private:
  TReadAheadLimits old_;
};

constexpr TReadAheadLimits LineByLine{UINT64_MAX, 2048};

// What a read gives that the caller can see: the tree, the log, the summary, the progress.
struct TReadTrace {
  std::string dump;
  std::string log;
  std::string summary;
  std::vector<int> progress;
};

TReadTrace TraceRead(std::string_view bytes, TReadAheadLimits limits) {
  TScopedReadAhead scope(limits);
  TReadTrace trace;
  TGedcomReadOptions options;
  options.progress = [&trace](int percent) { trace.progress.push_back(percent); };
  TReadResult result = ReadGedcomText(bytes, options);
  const TGedcomReadSummary& summary = result.reader->Summary();
  trace.dump = result.Dump();
  trace.log = result.LogText();
  trace.summary = std::to_string(summary.ok) + " " + summary.error + " charset " + std::to_string(summary.charset) +
                  " lines " + std::to_string(summary.linesRead) + " lost " + std::to_string(summary.loss.count) +
                  " first " + summary.loss.firstExample;
  return trace;
}

void ExpectSameRead(const TReadTrace& lineByLine, const TReadTrace& ahead, const std::string& what) {
  EXPECT_EQ(ahead.summary, lineByLine.summary) << what;
  EXPECT_EQ(ahead.log, lineByLine.log) << what;
  EXPECT_TRUE(ahead.dump == lineByLine.dump) << what;
  EXPECT_EQ(ahead.progress, lineByLine.progress) << what;
}

// Batches of one line, of a few lines and of the usual size.
const TReadAheadLimits AheadLimits[] = {{0, 1}, {0, 2}, {0, 5}, {0, 2048}};

TEST(GedcomReadAhead, ASecondHeaderContinuationsLossesAndLineEndsReadAsLineByLine) {
  // A Windows-1252 part, then a second header that switches to UTF-8 (with a character that
  // Windows-1252 lacks), values continued over batch ends, "@@", empty lines and CR line ends.
  std::string body = "0 @I1@ INDI\n1 NAME J\xF6rg /Ahn/\n1 NOTE first\n2 CONC  part\n2 CONT second\n\n\n"
                     "1 OCCU Miller\n2 CONC  and baker\n0 @N1@ NOTE a@@b\r1 CONT c\r\n"
                     "0 HEAD\n1 SOUR OTHER\n1 CHAR UTF-8\n"
                     "0 @I2@ INDI\n1 NAME J\xC3\xB6rg /\xC5\x81" "aski/\n1 BIRT\n2 DATE 1 JAN 1900\n2 PLAC Stadt\n"
                     "3 CONC teil\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n";
  for (int i = 3; i <= 40; ++i)
    body += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME N" + std::to_string(i) + " /X/\n1 DEAT Y\n";
  const std::string file = GedcomFile("TEST", body);
  const TReadTrace lineByLine = TraceRead(file, LineByLine);
  EXPECT_NE(lineByLine.summary.find("lost 1 first U+0141"), std::string::npos) << lineByLine.summary;
  for (TReadAheadLimits limits : AheadLimits)
    ExpectSameRead(lineByLine, TraceRead(file, limits), "batches of " + std::to_string(limits.linesPerBatch));
}

// The log names a line by its number in the file, empty lines counted (CR LF, CR and LF each
// end one line), line by line and when read ahead; control characters read as blanks.
TEST(GedcomReadAhead, LogLinesCountEveryLineOfTheFile) {
  std::string file = "0 HEAD\r\n1 CHAR ANSI\r\n\r\n\r\n0 @I1@ INDI\n\n1 NAME Anna\x0B /Ott\x07/\r\r1 _XYZ here\n";
  for (int i = 2; i <= 12; ++i) file += "\n0 @I" + std::to_string(i) + "@ INDI\n1 NAME N /X/\n";
  file += "1 _ABC last\n0 TRLR\n";
  const TReadTrace lineByLine = TraceRead(file, LineByLine);
  EXPECT_THAT(lineByLine.log, ::testing::HasSubstr("_XYZ here (line 9, in @I1@ INDI Ott, Anna; dropped)"));
  EXPECT_THAT(lineByLine.log, ::testing::HasSubstr("_ABC last (line 43, in @I12@ INDI X, N; dropped)"));
  EXPECT_THAT(lineByLine.log, ::testing::HasSubstr("control characters, each replaced by a blank: 2 (line 7)"));
  EXPECT_EQ(lineByLine.dump.find('\x0B'), std::string::npos);
  EXPECT_EQ(lineByLine.dump.find('\x07'), std::string::npos);
  for (TReadAheadLimits limits : AheadLimits)
    ExpectSameRead(lineByLine, TraceRead(file, limits), "batches of " + std::to_string(limits.linesPerBatch));
}

// Each of the four line ends, LF CR too, ends one line: the log names the same line in a
// file of each kind, with empty lines before the line it names, in one-byte sets and UTF-16.
TEST(GedcomReadAhead, LogLinesNameTheLineForEachLineEnd) {
  const std::string body = "0 HEAD\n1 CHAR ANSI\n\n0 @I1@ INDI\n\n\n1 NAME Anna /Ott/\n\n1 _XYZ here\n0 TRLR\n";
  for (const char* end : {"\n", "\r", "\r\n", "\n\r"}) {
    std::string file;
    for (char c : body) file += c == '\n' ? std::string(end) : std::string(1, c);
    std::string unicode = file;
    unicode.replace(unicode.find("ANSI"), 4, "UNICODE");
    for (const std::string& bytes : {file, Utf16Bytes(unicode, false, true)}) {
      const TReadTrace lineByLine = TraceRead(bytes, LineByLine);
      EXPECT_THAT(lineByLine.log, ::testing::HasSubstr("_XYZ here (line 9, in @I1@ INDI Ott, Anna; dropped)"))
          << ::testing::PrintToString(std::string(end)) << (bytes == file ? "" : " UTF-16") << "\n" << lineByLine.log;
      ExpectSameRead(lineByLine, TraceRead(bytes, AheadLimits[1]), "batches of 2");
    }
  }
}

// The line thread reads the values of DATE lines and marks the lines that continue no value;
// the records built from them are those of a read line by line, at every batch end, also
// for dates that are continued, padded, repeated, of other forms, or in citations, and for
// continuations of the tags that keep their lines and of events of a program whose CONT
// lines end the event.
TEST(GedcomReadAhead, DatesAndContinuationsAtEveryBatchEndReadAsLineByLine) {
  const std::string records =
      "0 @I1@ INDI\n1 NAME A /B/\n1 BIRT\n2 DATE 12 MAR 1850\n2 DATE ABT 1851\n1 DEAT\n2 DATE  1 JAN 1900 \n"
      "1 CHR\n2 DATE BET 1850\n3 CONC  AND 1860\n1 BURI\n2 DATE FROM 3 MAR 1900 TO 4 APR 1901\n2 CONT after\n"
      "1 CENS\n2 DATE BET 1 JAN 1850 AND 2 FEB 1860\n3 CONT later\n1 DEAT\n2 CONT dead\n1 OCCU Farmer\n"
      "2 CONT in the village\n"
      "1 RESI\n2 DATE 31 FEB 1900\n2 SOUR @S1@\n3 DATA\n4 DATE 5 MAY 1901\n1 OCCU Miller\n2 CONC  and baker\n"
      "2 CONT at the mill\n1 EDUC\n2 DATE 1900-03-05\n2 PLAC Stadt\n3 CONC teil\n1 EVEN\n2 TYPE Fest\n"
      "2 DATE (Ostern 1900)\n2 DATE EST 1900\n0 @S1@ SOUR\n1 TITL Buch\n2 CONT zwei\n2 CONC drei\n"
      "1 TEXT a\n2 CONT b\n0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE CAL 1875\n2 CONT Kirche\n0 @I2@ INDI\n"
      "1 NAME C /D/\n2 CONC E\n1 BIRT\n2 DATE 1 APR 1800\n";
  for (const char* producer : {"TEST", "AHNENWIN\n2 VERS 4.0"}) {
    const std::string file = GedcomFile(producer, records + records);
    const TReadTrace lineByLine = TraceRead(file, LineByLine);
    for (std::size_t lines = 1; lines <= 7; ++lines)
      ExpectSameRead(lineByLine, TraceRead(file, {0, lines}), std::string(producer) + " " + std::to_string(lines));
  }
}

TEST(GedcomReadAhead, LinesLongerThanABatchsTextReadAsLineByLine) {
  std::string body;
  for (int i = 1; i <= 3; ++i)
    body += "0 @N" + std::to_string(i) + "@ NOTE " + std::string(1500000, static_cast<char>('a' + i)) + "\n1 CONC end\n";
  const std::string file = GedcomFile("TEST", body);
  ExpectSameRead(TraceRead(file, LineByLine), TraceRead(file, {0, 2048}), "long lines");
}

TEST(GedcomReadAhead, AReadErrorComesAfterTheLinesBeforeIt) {
  std::string bytes = GedcomFile("TEST", "0 @I1@ INDI\n1 NAME A /B/\n1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n");
  bytes.resize(bytes.size() - 8);
  auto read = [&bytes](TReadAheadLimits limits) {
    TScopedReadAhead scope(limits);
    TFamTree tree;
    TGedcomReadSession session(tree, TGedcomReadOptions{});
    TFailingSource source(bytes);
    const bool ok = session.Read(source, nullptr);
    return std::to_string(ok) + session.summary.error + " " + std::to_string(session.summary.linesRead) + "\n" +
           Windows1252::ToUtf8(session.log.Text()) + DumpFamTree(tree);
  };
  const std::string lineByLine = read(LineByLine);
  EXPECT_NE(lineByLine.find("Input/output"), std::string::npos);
  for (TReadAheadLimits limits : AheadLimits) EXPECT_EQ(read(limits), lineByLine) << limits.linesPerBatch;
}

TEST(GedcomReadAhead, CountsAgreeLineByLineAndAnInputLeftInTheMiddleStopsItsThread) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME A /B/\n2 CONC C\n";
  // Each line's number, the lines read so far (the one read ahead for continuations
  // included) and the line itself.
  auto trace = [&bytes](TReadAheadLimits limits) {
    TScopedReadAhead scope(limits);
    TMemoryByteSource source(bytes);
    auto input = std::make_unique<TGedcomLineInput>(source);
    input->Next();
    input->SetJoinContinuations(true, false);
    input->StartReadingAhead();
    std::string text;
    for (int i = 0; i < 11; ++i) {
      input->Next();
      text += std::to_string(input->LineNumber()) + "/" + std::to_string(input->LinesRead()) + " " +
              std::string(input->Line().tag) + " " + std::string(input->Line().value) + "\n";
    }
    if (limits.minimumBytes == 0) {
      EXPECT_THROW(input->SetCharset(CharsetUTF8), std::logic_error);
    }
    input.reset();  // joins the reading thread, which waits for free batches
    return text;
  };
  const std::string lineByLine = trace(LineByLine);
  EXPECT_NE(lineByLine.find("14/16 NAME A /B/C\n"), std::string::npos) << lineByLine;
  EXPECT_EQ(trace({0, 3}), lineByLine);
}

TEST(GedcomReadAhead, EveryCorpusFileReadsAsLineByLine) {
  const std::filesystem::path folder = std::filesystem::path(ZELM_CORPUS_DIR) / "gedcom";
  if (!std::filesystem::exists(folder)) GTEST_SKIP() << "no corpus";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const TReadTrace lineByLine = TraceRead(bytes, LineByLine);
    ExpectSameRead(lineByLine, TraceRead(bytes, {0, 7}), entry.path().string());
    ExpectSameRead(lineByLine, TraceRead(bytes, {0, 2048}), entry.path().string());
  }
}

}  // namespace
