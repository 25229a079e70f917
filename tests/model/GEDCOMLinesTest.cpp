#include "model/GEDCOMLines.h"
#include "model/StringHashTable.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

TEST(GEDCOMLines, SplitGedcomLine) {
  struct Case {
    AnsiString line;
    int level;
    const char* tag;
    const char* value;
  };
  const int none = NoGedcomLevel;
  const Case cases[] = {
      {"0 HEAD", 0, "HEAD", ""},
      {"0 @I12@ INDI", 0, "INDI", "@I12@"},
      {"0 @N1@ NOTE Some text", 0, "NOTE Some text", "@N1@"},
      {"0 @I1@", 0, "", "@I1@"},
      {"1 @X@ Y", 1, "@X@", "Y"},  // the identifier rule holds only at level 0
      {"1 NAME John /Smith/", 1, "NAME", "John /Smith/"},
      {"2 DATE  1 JAN 1900", 2, "DATE", " 1 JAN 1900"},  // only one blank is consumed
      {"1 CONC ", 1, "CONC", ""},
      {"   3 PLAC", 3, "PLAC", ""},
      {"3   PLAC x", 3, "PLAC", "x"},
      {"12 NAME Anna", 12, "NAME", "Anna"},
      {"05 TAG", 5, "TAG", ""},
      {"99 X", 99, "X", ""},
      {"1NAME x", 1, "NAME", "x"},
      {"0", 0, "", ""},
      {"100 X", none, "", "100 X"},
      {"Hello world", none, "", "Hello world"},
      {"   !x y", none, "", "!x y"},
      {"    ", none, "", ""},
      {"@I1@ INDI", none, "", "@I1@ INDI"},
  };
  for (const Case& c : cases) {
    AnsiString line = c.line;
    int level = -1;
    AnsiView tag, value;
    EXPECT_TRUE(SplitGedcomLine(line, level, tag, value));
    EXPECT_EQ(level, c.level) << c.line;
    EXPECT_EQ(tag, c.tag) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
    // Both parts end with a zero byte, so the tag goes to the trie as it stands.
    EXPECT_EQ(tag.data()[tag.size()], '\0') << c.line;
    EXPECT_EQ(value.data()[value.size()], '\0') << c.line;
  }
  AnsiString empty;
  int level = 0;
  AnsiView tag = "x", value = "y";
  EXPECT_FALSE(SplitGedcomLine(empty, level, tag, value));
  EXPECT_EQ(level, NoGedcomLevel);
  EXPECT_TRUE(tag.empty());
  EXPECT_TRUE(value.empty());
  EXPECT_GT(NoGedcomLevel, MaxGedcomLevel);
}

TEST(GEDCOMLines, TagOfASplitLineFindsItsCode) {
  TStringHashTable tags;
  tags.Add("NOTE", 7);
  AnsiString line = "0 @N1@ NOTE Some text";
  int level;
  AnsiView tag, value;
  SplitGedcomLine(line, level, tag, value);
  EXPECT_EQ(tags.LookupPChar(tag.data()), 7u);  // the prefix rule finds NOTE
  line = "1 NOTEX";
  SplitGedcomLine(line, level, tag, value);
  EXPECT_EQ(tags.LookupPChar(tag.data()), 7u);
}

namespace {

std::vector<AnsiString> ReadAllLines(AnsiView bytes) {
  TMemoryByteSource source(bytes);
  TLineReaderState state(source);
  std::vector<AnsiString> lines;
  AnsiString line;
  while (ReadBufferedLine(state, line)) {
    EXPECT_FALSE(line.empty());
    lines.push_back(line);
  }
  EXPECT_TRUE(state.EndOfFile);
  EXPECT_EQ(state.PercentRead, 100);
  EXPECT_TRUE(line.empty());
  return lines;
}

using Lines = std::vector<AnsiString>;

}  // namespace

TEST(GEDCOMLines, LineEnds) {
  struct Case {
    AnsiString bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"0 HEAD\r\n1 CHAR ANSI\r\n0 TRLR\r\n", {"0 HEAD", "1 CHAR ANSI", "0 TRLR"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\n\rb\n\r", {"a", "b"}},
      {"a\r\n\r\n\n\rb", {"a", "b"}},  // empty lines vanish; the last line needs no line end
      {"\r\n\r\na", {"a"}},            // also at the start
      {"\r\n\n", {}},
      {"", {}},
      {AnsiString("1 NOTE a\0b\0\n", 12), {"1 NOTE a b "}},  // a zero byte reads as a blank
      {AnsiString("\0", 1), {" "}},
      {"  \n", {"  "}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAllLines(c.bytes), c.lines) << c.bytes;

  // Line ends and zero bytes at every place of the eight-byte steps, among tabs, other
  // control bytes, which read as blanks, and bytes above 127, which stay as they are.
  const AnsiString filler = "1 NAME J\xF6rg\t\x0B\x0C\x0E\x1F\xFF /M\xFCller/ abc";
  const auto blanked = [](AnsiString text) {
    for (char& c : text)
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') c = ' ';
    return text;
  };
  for (std::size_t at = 0; at <= filler.size(); ++at) {
    const AnsiString head = blanked(filler.substr(0, at));
    const AnsiString tail = blanked(filler.substr(at));
    EXPECT_EQ(ReadAllLines(filler.substr(0, at) + "\r\n" + filler.substr(at)),
              head.empty() ? Lines{tail} : tail.empty() ? Lines{head} : (Lines{head, tail})) << at;
    AnsiString withZero = filler.substr(0, at) + AnsiString(1, '\0') + filler.substr(at);
    EXPECT_EQ(ReadAllLines(withZero + "\n"), Lines{head + " " + tail}) << at;
  }
}

// Each line knows its number in the file: every line counts, empty ones too; CR LF and LF CR
// end one line each, a CR or an LF alone ends one. Control bytes are counted with the line of
// the first.
TEST(GEDCOMLines, LineNumbersCountEveryLine) {
  const AnsiString bytes = "a\r\n\r\n\n\rb\n\nc\x07\x0B\rd\n\r\n\re\r\r\n\rf";
  TMemoryByteSource source(bytes);
  TLineReaderState state(source);
  AnsiString line;
  std::vector<std::pair<AnsiString, std::uint64_t>> numbered;
  while (ReadBufferedLine(state, line)) numbered.emplace_back(line, state.LineNumber);
  EXPECT_EQ(numbered, (std::vector<std::pair<AnsiString, std::uint64_t>>{
                          {"a", 1}, {"b", 4}, {"c  ", 6}, {"d", 7}, {"e", 9}, {"f", 12}}));
  EXPECT_EQ(state.ControlCharacters, 2u);
  EXPECT_EQ(state.FirstControlLine, 6u);
}

TEST(GEDCOMLines, LongLinesAndBlockBoundaries) {
  // A line of 300 characters and one that spans several blocks come back whole.
  AnsiString shortLong(300, 'x');
  AnsiString huge(3 * LineReaderBlockSize + 17, 'y');
  EXPECT_EQ(ReadAllLines(shortLong + "\r\n" + huge + "\nz"), (Lines{shortLong, huge, "z"}));

  // A CR LF pair split by the block boundary is one line end.
  AnsiString first(LineReaderBlockSize - 1, 'a');
  EXPECT_EQ(ReadAllLines(first + "\r\nb\r\n"), (Lines{first, "b"}));
  // A line that ends exactly at the boundary, and one that begins there.
  AnsiString exact(LineReaderBlockSize - 2, 'c');
  EXPECT_EQ(ReadAllLines(exact + "\r\nd"), (Lines{exact, "d"}));
  AnsiString full(LineReaderBlockSize, 'e');
  EXPECT_EQ(ReadAllLines(full + "\nf"), (Lines{full, "f"}));
}

// Lines of every length from 1 to 40 bytes, some with a high byte at their start, middle or end,
// over three blocks: the reader's word for each line is what its bytes say, also for the lines
// that a block boundary cuts and after the long lines of plain bytes between high ones.
TEST(GEDCOMLines, HighBytesOfEachLine) {
  AnsiString bytes;
  std::vector<bool> expected;
  for (int i = 0; bytes.size() < 3 * LineReaderBlockSize; ++i) {
    AnsiString line(static_cast<std::size_t>(1 + i % 40), 'a');
    const int kind = (i / 40) % 5;  // none, first, middle, last, none
    if (kind >= 1 && kind <= 3) line[kind == 1 ? 0 : kind == 2 ? line.size() / 2 : line.size() - 1] = '\xE9';
    expected.push_back(kind >= 1 && kind <= 3);
    bytes += line + (i % 3 == 0 ? "\r\n" : "\n");
  }
  TMemoryByteSource source(bytes);
  TLineReaderState state(source);
  AnsiString line;
  bool high = false;
  std::size_t count = 0;
  while (ReadBufferedLine(state, line, high)) {
    ASSERT_LT(count, expected.size());
    ASSERT_EQ(high, static_cast<bool>(expected[count])) << "line " << count << " of " << line.size() << " bytes";
    ++count;
  }
  EXPECT_EQ(count, expected.size());

  // A line that the block boundary cuts, its high byte before or behind the cut, or none.
  struct Cut {
    int high;  // position in the 20-byte line, or -1
  };
  for (const Cut cut : {Cut{-1}, Cut{2}, Cut{9}, Cut{10}, Cut{17}}) {
    AnsiString filler = AnsiString(LineReaderBlockSize - 20, 'b') + "\xE9\n" + AnsiString(7, 'c') + "\n";
    AnsiString cutLine(20, 'd');  // bytes 0-9 in the first block, 10-19 in the second
    if (cut.high >= 0) cutLine[static_cast<std::size_t>(cut.high)] = '\xC4';
    AnsiString input = filler + cutLine + "\nplain\n";
    ASSERT_EQ(filler.size() + 10, LineReaderBlockSize);
    TMemoryByteSource cutSource(input);
    TLineReaderState cutState(cutSource);
    std::vector<bool> highs;
    while (ReadBufferedLine(cutState, line, high)) highs.push_back(high);
    EXPECT_EQ(highs, (std::vector<bool>{true, false, cut.high >= 0, false})) << "high byte at " << cut.high;
  }
}

// Random lines over three blocks, of plain, high, tab and control bytes with every kind of line
// end, read as a plain byte-by-byte reading of the rules reads them: the text with control
// bytes as blanks, whether a byte is 0x80 or above, the number of the line in the file, and the
// control bytes counted with the line of the first.
TEST(GEDCOMLines, RandomLinesReadAsTheirBytesSay) {
  std::mt19937 random(64);
  const char alphabet[] = {'a', 'Z', '0', ' ', '@', '\t', '\x07', '\0', '\xE9', '\xFF', '\r', '\n'};
  AnsiString bytes;
  while (bytes.size() < 3 * LineReaderBlockSize) {
    const std::size_t length = random() % 16 == 0 ? 300 : random() % 40;
    for (std::size_t i = 0; i < length; ++i) {
      // Mostly letters and blanks; now and then any byte of the alphabet, line ends too.
      const std::size_t pick = random() % 64;
      bytes += pick < 60 ? alphabet[pick % 4] : alphabet[random() % sizeof alphabet];
    }
    static const char* const ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\n\r\n", "\n\n"};
    bytes += ends[random() % 6];
  }
  struct Read {
    AnsiString text;
    bool high = false;
    std::uint64_t number = 0;
    bool operator==(const Read&) const = default;
  };
  std::vector<Read> expected;
  std::uint64_t lineEnds = 0, controls = 0, firstControl = 0;
  char open = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    const char c = bytes[at];
    if (c == '\r' || c == '\n') {
      if (open != 0 && c != open) {
        open = 0;
      } else {
        ++lineEnds;
        open = c;
      }
      ++at;
      continue;
    }
    Read line;
    line.number = lineEnds + 1;
    open = 0;
    for (; at < bytes.size() && bytes[at] != '\r' && bytes[at] != '\n'; ++at) {
      const unsigned char byte = static_cast<unsigned char>(bytes[at]);
      line.high |= byte >= 0x80;
      const bool control = byte < 0x20 && byte != '\t';
      if (control && controls++ == 0) firstControl = line.number;
      line.text += control ? ' ' : bytes[at];
    }
    expected.push_back(line);
  }
  TMemoryByteSource source(bytes);
  TLineReaderState state(source);
  std::vector<Read> read;
  Read line;
  while (ReadBufferedLine(state, line.text, line.high)) {
    line.number = state.LineNumber;
    read.push_back(line);
  }
  ASSERT_EQ(read.size(), expected.size());
  for (std::size_t i = 0; i < read.size(); ++i) ASSERT_EQ(read[i], expected[i]) << "line " << i;
  EXPECT_EQ(state.ControlCharacters, controls);
  EXPECT_EQ(state.FirstControlLine, firstControl);
  EXPECT_EQ(state.LineEnds, lineEnds);
}

TEST(GEDCOMLines, LastLineAndEndOfFileFlag) {
  for (AnsiString bytes : {"0 HEAD\r\n0 TRLR", "0 HEAD\r\n0 TRLR\r\n"}) {
    TMemoryByteSource source(bytes);
    TLineReaderState state(source);
    AnsiString line;
    ASSERT_TRUE(ReadBufferedLine(state, line));
    EXPECT_FALSE(state.EndOfFile);
    ASSERT_TRUE(ReadBufferedLine(state, line));
    EXPECT_EQ(line, "0 TRLR");
    EXPECT_TRUE(state.EndOfFile);  // set together with the last line
    EXPECT_FALSE(ReadBufferedLine(state, line));
    EXPECT_TRUE(line.empty());
  }
  TMemoryByteSource empty("");
  TLineReaderState state(empty);
  EXPECT_TRUE(state.EndOfFile);  // an empty input is at its end before the first line
}

TEST(GEDCOMLines, PercentRoundsHalvesToEven) {
  // 2 MiB of 1024-byte lines: after the first block 12.5 % (12), after the third 37.5 % (38).
  AnsiString bytes;
  for (int i = 0; i < 2048; ++i) bytes += AnsiString(1023, 'x') + "\n";
  ASSERT_EQ(bytes.size(), 8 * LineReaderBlockSize);
  TMemoryByteSource source(bytes);
  TLineReaderState state(source);
  AnsiString line;
  ASSERT_TRUE(ReadBufferedLine(state, line));
  EXPECT_EQ(state.PercentRead, 12);
  for (int i = 1; i <= 600; ++i) ASSERT_TRUE(ReadBufferedLine(state, line));
  EXPECT_EQ(state.PercentRead, 38);
  int count = 601;
  while (ReadBufferedLine(state, line)) ++count;
  EXPECT_EQ(count, 2048);
  EXPECT_EQ(state.PercentRead, 100);
}

TEST(GEDCOMLines, ReadErrorsAreExceptions) {
  class FailingSource final : public IByteSource {
   public:
    std::size_t Read(char* buffer, std::size_t size) override {
      if (reads_++ > 0) throw EInOutError("Cannot read test input", 5);
      std::size_t n = std::min<std::size_t>(size, LineReaderBlockSize);
      std::fill(buffer, buffer + n, 'q');
      buffer[0] = '\n';
      position_ += n;
      return n;
    }
    std::uint64_t Position() const override { return position_; }
    std::uint64_t Size() const override { return 4 * LineReaderBlockSize; }

   private:
    int reads_ = 0;
    std::uint64_t position_ = 0;
  };
  FailingSource source;
  TLineReaderState state(source);
  AnsiString line;
  EXPECT_THROW(ReadBufferedLine(state, line), EInOutError);
}

TEST(GEDCOMLines, FileSource) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("zelm-lines-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::path file = folder / "a.ged";
  WriteFileAtomically(file, "0 HEAD\r\n1 SOUR X\r\n0 TRLR\r\n");
  {
    TFileByteSource source(file);
    EXPECT_EQ(source.Size(), 26u);
    TLineReaderState state(source);
    AnsiString line;
    Lines lines;
    while (ReadBufferedLine(state, line)) lines.push_back(line);
    EXPECT_EQ(lines, (Lines{"0 HEAD", "1 SOUR X", "0 TRLR"}));
    EXPECT_EQ(source.Position(), 26u);
  }
  EXPECT_THROW(TFileByteSource(folder / "missing.ged"), EInOutError);
  std::filesystem::remove_all(folder);
}
