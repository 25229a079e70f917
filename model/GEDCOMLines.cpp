#include "model/GEDCOMLines.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool SplitGedcomLine(char* line, std::size_t length, int& level, AnsiView& tag, AnsiView& value) {
  char* const end = line + length;
  level = NoGedcomLevel;
  tag = AnsiView(end, 0);
  value = AnsiView(end, 0);
  if (length == 0) return false;

  char* p = line;
  while (p < end && *p == ' ') ++p;
  char* digits = p;
  // Up to three digits are looked at: more than two make no level.
  auto isDigit = [end](const char* at) { return at < end && *at >= '0' && *at <= '9'; };
  if (isDigit(p)) {
    ++p;
    if (isDigit(p)) {
      ++p;
      if (isDigit(p)) ++p;
    }
  }
  std::size_t digitCount = static_cast<std::size_t>(p - digits);
  if (digitCount == 0 || digitCount > 2) {
    value = AnsiView(digits, static_cast<std::size_t>(end - digits));
    return true;
  }
  level = digits[0] - '0';
  if (digitCount == 2) level = level * 10 + (digits[1] - '0');

  while (p < end && *p == ' ') ++p;
  char* tagStart = p;
  while (p < end && *p != ' ') ++p;
  tag = AnsiView(tagStart, static_cast<std::size_t>(p - tagStart));
  if (p < end) {
    *p = '\0';
    ++p;
  }
  value = AnsiView(p, static_cast<std::size_t>(end - p));

  if (level == 0 && !tag.empty() && tag.front() == '@') std::swap(tag, value);
  return true;
}

TFileByteSource::TFileByteSource(const std::filesystem::path& path) : owned_(true), path_(path) {
  // A pipe without a writer would make a blocking open wait for ever; opened without
  // waiting and read blocking, it reads as empty.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) throw EInOutError(DescribeFileError("Cannot open", path, errno), errno);
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  TakeSizeAndPosition();
}

TFileByteSource::TFileByteSource(int fd, const std::filesystem::path& nameForMessages)
    : fd_(fd), owned_(false), path_(nameForMessages) {
  TakeSizeAndPosition();
}

TFileByteSource::~TFileByteSource() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

void TFileByteSource::TakeSizeAndPosition() {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    int code = errno;
    if (owned_) ::close(fd_);
    fd_ = -1;
    throw EInOutError(DescribeFileError("Cannot read", path_, code), code);
  }
  size_ = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
  off_t offset = ::lseek(fd_, 0, SEEK_CUR);
  position_ = offset > 0 ? static_cast<std::uint64_t>(offset) : 0;
}

std::size_t TFileByteSource::Read(char* buffer, std::size_t size) {
  for (;;) {
    ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) {
      position_ += static_cast<std::uint64_t>(n);
      return static_cast<std::size_t>(n);
    }
    if (errno != EINTR) throw EInOutError(DescribeFileError("Cannot read", path_, errno), errno);
  }
}

std::size_t TMemoryByteSource::Read(char* buffer, std::size_t size) {
  std::size_t n = std::min(size, bytes_.size() - position_);
  if (n) std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return n;
}

TLineReaderState::TLineReaderState(IByteSource& source)
    : Source(&source), EndOfFile(source.Size() == 0), Block(new char[LineReaderBlockSize]) {
  if (EndOfFile) PercentRead = 100;
}

namespace {

// position x 100 / size to the nearest integer, halves to the even neighbour, at most 100.
std::uint8_t Percentage(std::uint64_t position, std::uint64_t size) {
  if (size == 0 || position >= size) return 100;
  std::uint64_t scaled = position * 100;
  std::uint64_t quotient = scaled / size;
  std::uint64_t twiceRemainder = (scaled % size) * 2;
  if (twiceRemainder > size || (twiceRemainder == size && (quotient & 1))) ++quotient;
  return static_cast<std::uint8_t>(quotient);
}

inline bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Counts the line ends as a text editor does: CR LF is one, a CR or LF alone is one.
inline void CountLineEnd(TLineReaderState& state, char c) {
  // The second byte of a CR LF or LF CR pair ends no further line.
  if (state.OpenLineEnd != 0 && c != state.OpenLineEnd) {
    state.OpenLineEnd = 0;
    return;
  }
  ++state.LineEnds;
  state.OpenLineEnd = c;
}

inline bool IsControl(char c) { return AnsiByte(c) < 0x20 && c != '\t' && !IsLineEnd(c); }

// The first line end of [at, end), or end; notes a control byte (NUL, a vertical tab, a bell;
// not the tab) on the way. Eight bytes at a time: the test marks the bytes below 32 (line
// ends, tabs and other control bytes); the lowest mark is always such a byte (marks above it
// may be false, and are not used).
const char* FindLineEnd(const char* at, const char* end, bool& hasControl) {
  constexpr std::uint64_t Ones = 0x0101010101010101ULL;
  constexpr std::uint64_t Highs = 0x8080808080808080ULL;
  static_assert(std::endian::native == std::endian::little);
  while (end - at >= 8) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    const std::uint64_t low = (word - Ones * 32) & ~word & Highs;
    if (low == 0) {
      at += 8;
      continue;
    }
    at += std::countr_zero(low) / 8;
    if (IsLineEnd(*at)) return at;
    hasControl |= *at != '\t';
    ++at;
  }
  for (; at < end; ++at) {
    if (static_cast<unsigned char>(*at) >= 0x20) continue;
    if (IsLineEnd(*at)) return at;
    hasControl |= *at != '\t';
  }
  return end;
}

// Whether [from, to) of the block holds a byte of 0x80 or above. Within a block `from` never
// goes back, so the search for the next such byte begins where the last one ended.
bool HasHighByteIn(TLineReaderState& state, std::size_t from, std::size_t to) {
  if (!state.HighByteFound || state.HighByteAt < from) {
    const char* block = state.Block.get();
    state.HighByteAt = static_cast<std::size_t>(FindHighByte(block + from, block + state.BlockBytes) - block);
    state.HighByteFound = true;
  }
  return state.HighByteAt < to;
}

// Makes a byte available at the read position; false at the end of the input.
inline bool FillBlock(TLineReaderState& state) {
  if (state.ReadPosition < state.BlockBytes) return true;
  if (state.EndOfFile) return false;
  ReadLineBlock(state);
  return !state.EndOfFile;
}

}  // namespace

const char* FindHighByte(const char* at, const char* end) {
  constexpr std::uint64_t Highs = 0x8080808080808080ULL;
  for (; end - at >= 8; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    if (word & Highs) break;
  }
  while (at < end && static_cast<unsigned char>(*at) < 0x80) ++at;
  return at;
}

void ReadLineBlock(TLineReaderState& state) {
  std::size_t n = state.Source->Read(state.Block.get(), LineReaderBlockSize);
  state.BlockBytes = static_cast<std::uint32_t>(n);
  state.ReadPosition = 0;
  state.HighByteFound = false;
  if (n == 0) {
    state.EndOfFile = true;
    state.PercentRead = 100;
  } else {
    state.PercentRead = Percentage(state.Source->Position(), state.Source->Size());
  }
}

bool ReadBufferedByte(TLineReaderState& state, unsigned char& byte) {
  if (!FillBlock(state)) return false;
  byte = AnsiByte(state.Block[state.ReadPosition++]);
  return true;
}

bool ReadBufferedLine(TLineReaderState& state, AnsiString& line) {
  bool highBytes = false;
  return ReadBufferedLine(state, line, highBytes);
}

namespace {

// The common case of ReadBufferedLine at once: a line that begins at the read position, holds
// no control byte, and ends in the block. The line is looked at in one pass for its end and
// its high bytes, with the reader's state in registers; false, with nothing changed, for every
// other line. The line end that follows is counted as ReadBufferedLine counts it.
bool ReadLineWithinBlock(TLineReaderState& state, AnsiString& line, bool& highBytes) {
  constexpr std::uint64_t Ones = 0x0101010101010101ULL;
  constexpr std::uint64_t Highs = 0x8080808080808080ULL;
  const char* const block = state.Block.get();
  const char* const begin = block + state.ReadPosition;
  const char* const end = block + state.BlockBytes;
  if (begin >= end || IsLineEnd(*begin)) return false;
  const char* at = begin;
  std::uint64_t high = 0;
  for (;;) {
    if (end - at >= 8) {
      std::uint64_t word;
      std::memcpy(&word, at, 8);
      // The lowest mark of `low` is the first byte below 32 (marks above it may be false).
      const std::uint64_t low = (word - Ones * 32) & ~word & Highs;
      if (low == 0) {
        high |= word & Highs;
        at += 8;
        continue;
      }
      const int bit = std::countr_zero(low);
      high |= word & Highs & ((std::uint64_t{1} << bit) - 1);
      at += bit / 8;
    } else {
      while (at < end && AnsiByte(*at) >= 0x20) high |= AnsiByte(*at++) & 0x80;
      if (at == end) return false;  // the line goes on in the next block
    }
    if (IsLineEnd(*at)) break;
    if (*at != '\t') return false;  // a control byte
    ++at;
  }
  line.append(begin, at);  // the line was emptied
  highBytes = high != 0;
  state.LineNumber = state.LineEnds + 1;
  // The line end, as far as it lies in the block.
  std::uint64_t lineEnds = state.LineEnds;
  char open = 0;
  for (; at < end && IsLineEnd(*at); ++at) {
    if (open != 0 && *at != open) {
      open = 0;
    } else {
      ++lineEnds;
      open = *at;
    }
  }
  state.LineEnds = lineEnds;
  state.OpenLineEnd = open;
  state.ReadPosition = static_cast<std::size_t>(at - block);
  // A line end that the block cuts goes on in the next one.
  if (at == end) {
    while (FillBlock(state) && IsLineEnd(state.Block[state.ReadPosition])) {
      CountLineEnd(state, state.Block[state.ReadPosition]);
      ++state.ReadPosition;
    }
  }
  return true;
}

}  // namespace

bool ReadBufferedLine(TLineReaderState& state, AnsiString& line, bool& highBytes) {
  line.clear();
  highBytes = false;
  if (state.EndOfFile) return false;
  if (ReadLineWithinBlock(state, line, highBytes)) return true;
  // Line ends before the line: an empty line is no line, but it counts.
  for (;;) {
    if (!FillBlock(state)) return false;
    if (!IsLineEnd(state.Block[state.ReadPosition])) break;
    CountLineEnd(state, state.Block[state.ReadPosition]);
    ++state.ReadPosition;
  }
  state.LineNumber = state.LineEnds + 1;
  state.OpenLineEnd = 0;
  // The line, block by block.
  for (;;) {
    if (!FillBlock(state)) break;
    const char* begin = state.Block.get() + state.ReadPosition;
    const char* blockEnd = state.Block.get() + state.BlockBytes;
    // A control byte (NUL, a vertical tab, a bell), which no text may hold, becomes a blank.
    bool hasControl = false;
    const char* stop = FindLineEnd(begin, blockEnd, hasControl);
    std::size_t start = line.size();
    line.append(begin, stop);
    if (hasControl) {
      for (std::size_t i = start; i < line.size(); ++i) {
        if (!IsControl(line[i])) continue;
        line[i] = ' ';
        if (state.ControlCharacters++ == 0) state.FirstControlLine = state.LineNumber;
      }
    }
    const std::size_t length = static_cast<std::size_t>(stop - begin);
    if (!highBytes) highBytes = HasHighByteIn(state, state.ReadPosition, state.ReadPosition + length);
    state.ReadPosition += length;
    if (stop < blockEnd) break;
  }
  // The line end, however it is split over blocks.
  while (FillBlock(state) && IsLineEnd(state.Block[state.ReadPosition])) {
    CountLineEnd(state, state.Block[state.ReadPosition]);
    ++state.ReadPosition;
  }
  return true;
}
