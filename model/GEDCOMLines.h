#pragma once
// GEDCOM lines: splitting one line into level, tag and value, and reading the text lines of
// a file in 256 KiB blocks.
#include "model/AnsiString.h"
#include "model/FileIO.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

// GEDCOM levels run from 0 to 99.
constexpr int MaxGedcomLevel = 99;
// The level of a line that has none. It is deeper than any real level, so every reader takes
// such a line as belonging to the structure above it.
constexpr int NoGedcomLevel = MaxGedcomLevel + 1;

// Cuts a GEDCOM line in place into its level, tag and value; `tag` and `value` point into
// `line`, which the call changes: the blank that ends the tag becomes a zero byte, so when
// line[length] is zero (as in an AnsiString) both views are followed by a zero byte and may be
// passed on as zero-terminated texts (TStringHashTable::LookupPChar).
// - Blanks before the level are skipped; the level is one or two digits. A line whose first
//   other character is no digit, or that starts with three or more digits, has no level:
//   level NoGedcomLevel, an empty tag, and the value from that character on.
// - Blanks after the level are skipped; the tag runs to the next blank. Only that one blank is
//   consumed, so further blanks belong to the value ("2 DATE  1900" has the value " 1900").
// - At level 0 a tag that begins with "@" is a record identifier: it becomes the value, and the
//   tag is the rest of the line ("0 @I1@ INDI" has the tag INDI and the value @I1@).
// An empty line is no line: the result is false (level NoGedcomLevel, tag and value empty).
bool SplitGedcomLine(char* line, std::size_t length, int& level, AnsiView& tag, AnsiView& value);
inline bool SplitGedcomLine(AnsiString& line, int& level, AnsiView& tag, AnsiView& value) {
  return SplitGedcomLine(line.data(), line.size(), level, tag, value);
}

// Where the line reader takes its bytes from.
class IByteSource {
 public:
  virtual ~IByteSource() = default;
  // Reads up to `size` bytes; 0 only at the end. A read error throws EInOutError.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // Bytes read so far (counted from the start of the file) and the size of the whole input.
  virtual std::uint64_t Position() const = 0;
  virtual std::uint64_t Size() const = 0;
};

// A file opened read-only, or an open file descriptor that stays the caller's (for a file that
// the caller keeps open as a lock). Opening a missing or unreadable file throws EInOutError.
class TFileByteSource final : public IByteSource {
 public:
  explicit TFileByteSource(const std::filesystem::path& path);
  // Reads `fd` from its current offset; does not close it.
  TFileByteSource(int fd, const std::filesystem::path& nameForMessages);
  ~TFileByteSource() override;
  TFileByteSource(const TFileByteSource&) = delete;
  TFileByteSource& operator=(const TFileByteSource&) = delete;

  std::size_t Read(char* buffer, std::size_t size) override;
  std::uint64_t Position() const override { return position_; }
  std::uint64_t Size() const override { return size_; }

 private:
  void TakeSizeAndPosition();

  int fd_ = -1;
  bool owned_ = false;
  std::filesystem::path path_;
  std::uint64_t position_ = 0;
  std::uint64_t size_ = 0;
};

// Bytes held in memory (tests, fuzzing, files already read whole). The bytes must outlive it.
class TMemoryByteSource final : public IByteSource {
 public:
  explicit TMemoryByteSource(AnsiView bytes) : bytes_(bytes) {}
  std::size_t Read(char* buffer, std::size_t size) override;
  std::uint64_t Position() const override { return position_; }
  std::uint64_t Size() const override { return bytes_.size(); }

 private:
  AnsiView bytes_;
  std::size_t position_ = 0;
};

constexpr std::size_t LineReaderBlockSize = 262144;

// The state of one line-by-line read. The end-of-file flag is set when a block read finds no
// more bytes (at once for an empty input); PercentRead follows every block read.
struct TLineReaderState {
  explicit TLineReaderState(IByteSource& source);

  IByteSource* Source;
  bool EndOfFile = false;
  std::uint32_t BlockBytes = 0;   // bytes in the current block
  std::size_t ReadPosition = 0;   // next byte of the block
  std::uint8_t PercentRead = 0;   // 0-100: position x 100 / size, halves to even
  std::unique_ptr<char[]> Block;  // LineReaderBlockSize bytes
  // The first byte of 0x80 or above at or behind an earlier read position of the block
  // (BlockBytes when there is none), while HighByteFound: the bytes before it are looked at once
  // for all the lines they hold.
  std::size_t HighByteAt = 0;
  bool HighByteFound = false;
  // Line ends met so far (CR LF and LF CR count once, as LF and CR alone do), and the number
  // in the file of the line read last, counting every line, empty ones too.
  std::uint64_t LineEnds = 0;
  std::uint64_t LineNumber = 0;
  // The CR or LF that began the last line end, while the other one may still end the pair
  // (0 when none may).
  char OpenLineEnd = 0;
  // Control bytes replaced by blanks, and the line of the first.
  std::uint64_t ControlCharacters = 0;
  std::uint64_t FirstControlLine = 0;
};

// Reads the next block into the buffer: sets BlockBytes, ReadPosition, PercentRead, and
// EndOfFile when no byte was left. Read errors throw EInOutError.
void ReadLineBlock(TLineReaderState& state);

// The next byte of the input; false at its end (the end-of-file flag is then set).
bool ReadBufferedByte(TLineReaderState& state, unsigned char& byte);

// The first byte of 0x80 or above in [at, end), or end; eight bytes at a time.
const char* FindHighByte(const char* at, const char* end);

// Puts the next text line into `line` (without its line end) and returns true; returns false,
// leaving `line` empty, when no line is left. Lines end at CR or LF; every run of CR and LF is
// one line end, also across a block boundary, so CR, LF, CR LF and LF CR all work and empty
// lines are never returned (they count in LineNumber). Lines are kept whole, whatever their
// length. A control byte in a line (any below 0x20 but the tab) is read as a blank and
// counted. After the last line the end-of-file flag may already be set: the line returned
// with it is still a line of the file. Read errors throw EInOutError.
bool ReadBufferedLine(TLineReaderState& state, AnsiString& line);
// The same, and whether the line holds a byte of 0x80 or above (a line without one reads the
// same in every character set but UTF-16).
bool ReadBufferedLine(TLineReaderState& state, AnsiString& line, bool& highBytes);
