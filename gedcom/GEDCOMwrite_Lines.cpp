// Line rules of the GEDCOM writer and its number formats.
#include "gedcom/GEDCOMwrite_Internal.h"

#include "model/Numbers.h"
#include "model/TextRoutines.h"

#include <charconv>
#include <cmath>

namespace gedcom_write {

namespace {

constexpr std::size_t BlockSize = 1 << 20;

bool GEDCOMwriteLinesIsBlank(char c) { return c == ' ' || c == '\t'; }

bool HasLineBreak(AnsiView text) {
  // A loop of its own: find_first_of looks up each byte of the text in the set.
  for (char c : text)
    if (c == '\r' || c == '\n') return true;
  return false;
}

// Line breaks become blanks (CR LF counts as one).
void AppendWithoutLineBreaks(AnsiString& out, AnsiView value) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\r') {
      out += ' ';
      if (i + 1 < value.size() && value[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += ' ';
    } else {
      out += c;
    }
  }
}

}  // namespace

std::size_t NextPieceLength(AnsiView rest, std::size_t limit, std::size_t maxLength) {
  if (limit == 0) limit = 1;
  if (maxLength < limit) maxLength = limit;
  if (rest.size() <= limit) return rest.size();
  auto fits = [&rest](std::size_t p) { return !GEDCOMwriteLinesIsBlank(rest[p - 1]) && !GEDCOMwriteLinesIsBlank(rest[p]); };
  for (std::size_t p = limit; p >= 1; --p)
    if (fits(p)) return p;
  for (std::size_t p = limit + 1; p <= maxLength; ++p) {
    if (p >= rest.size()) return rest.size();
    if (fits(p)) return p;
  }
  return maxLength;
}

std::vector<AnsiView> SplitAtLineBreaks(AnsiView text) {
  std::vector<AnsiView> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

TGedcomLineWriter::TGedcomLineWriter(Sink sink) : sink_(std::move(sink)) {
  if (sink_) buffer_.reserve(BlockSize + 4096);
}

void TGedcomLineWriter::Begin(int level) {
  if (level < 0) level = 0;
  lineStart_ = buffer_.size();
  char digits[12];
  auto result = std::to_chars(digits, digits + sizeof digits, level);
  buffer_.append(digits, result.ptr);
  buffer_ += ' ';
}

void TGedcomLineWriter::End() {
  // GEDCOM allows no control character but the tab in a line: any other (a vertical tab or a
  // bell that a value holds) is written as a blank.
  for (std::size_t i = lineStart_; i < buffer_.size(); ++i)
    if (AnsiByte(buffer_[i]) < 0x20 && buffer_[i] != '\t') buffer_[i] = ' ';
  buffer_ += "\r\n";
  if (sink_ && buffer_.size() >= BlockSize) Flush();
}

void TGedcomLineWriter::Flush() {
  if (!sink_ || buffer_.empty()) return;
  sink_(buffer_);
  buffer_.clear();
}

void TGedcomLineWriter::Line(int level, AnsiView tag) {
  Begin(level);
  buffer_ += tag.substr(0, MaxLineText);
  End();
}

namespace {

// The tags whose value GEDCOM does not let continue on CONC lines; a value too long for the
// line is cut there (and reported).
bool TakesNoContinuation(AnsiView tag) {
  return tag == "DATE" || tag == "TIME" || tag == "AGE" || tag == "SEX" || tag == "_UID" || tag == "RIN";
}

// The tags whose line breaks the reader keeps as line breaks of the value (the others keep
// CONT lines as lines of their own or as text of their block).
bool KeepsLineBreaks(AnsiView tag) {
  return !(tag == "PLAC" || tag == "ADDR" || tag == "NOTE" || tag == "TITL" || tag == "AUTH" || tag == "PUBL" ||
           tag == "TEXT" || tag == "_ORI" || tag == "SOUR" || tag == "CONC" || tag == "CONT");
}

}  // namespace

namespace {

// A line's value as written: a value that begins with "@" would read as a pointer ("@#" opens
// a calendar escape, which stays), and the reader turns "@@" into "@"; in both cases every
// "@" of the line is doubled.
AnsiView EscapedValue(AnsiView value, AnsiString& store) {
  bool pointerLike = !value.empty() && value.front() == '@' && !value.starts_with("@#");
  if (!pointerLike && !HasDoubledAt(value)) return value;
  store.clear();
  store.reserve(value.size() + 8);
  for (char c : value) {
    store += c;
    if (c == '@') store += '@';
  }
  return store;
}

// NextPieceLength that never splits a doubled "@" (an odd number of "@" before the split).
std::size_t PieceLengthOf(AnsiView rest, std::size_t limit, std::size_t maxLength) {
  std::size_t length = NextPieceLength(rest, limit, maxLength);
  if (length == 0 || length >= rest.size() || rest[length] != '@') return length;
  std::size_t run = 0;
  while (run < length && rest[length - 1 - run] == '@') ++run;
  if (run % 2 == 1) length = length > 1 ? length - 1 : length + 1;
  return length;
}

}  // namespace

void TGedcomLineWriter::Line(int level, AnsiView tag, AnsiView value) {
  if (tag == "CONT") {
    ContinuedLine(level, value);
    return;
  }
  if (HasLineBreak(value) && !TakesNoContinuation(tag) && KeepsLineBreaks(tag)) {
    std::vector<AnsiView> parts = SplitAtLineBreaks(value);
    LongLine(level, tag, parts.front());
    for (std::size_t i = 1; i < parts.size(); ++i) ContinuedLine(level + 1, parts[i]);
    return;
  }
  if (HasLineBreak(value)) {
    scratch_.clear();
    AppendWithoutLineBreaks(scratch_, value);
    value = scratch_;
  }
  std::size_t room = tag.size() + 1 < MaxLineText ? MaxLineText - tag.size() - 1 : 0;
  AnsiString store;
  AnsiView text = EscapedValue(value, store);
  if (text.size() > room) {
    if (!TakesNoContinuation(tag)) {
      LongLine(level, tag, value);
      return;
    }
    cut_.push_back({record_, AnsiString(tag)});
    std::size_t kept = room;
    std::size_t run = 0;
    while (run < kept && text[kept - 1 - run] == '@') ++run;
    if (run % 2 == 1 && kept < text.size() && text[kept] == '@') --kept;
    text = text.substr(0, kept);
  }
  Begin(level);
  buffer_ += tag;
  buffer_ += ' ';
  buffer_ += text;
  End();
}

void TGedcomLineWriter::PointerLine(int level, AnsiView tag, AnsiView pointer) {
  Begin(level);
  buffer_ += tag;
  buffer_ += ' ';
  buffer_ += pointer.substr(0, MaxLineText > tag.size() + 1 ? MaxLineText - tag.size() - 1 : 0);
  End();
}

void TGedcomLineWriter::WritePieces(int level, AnsiView head, AnsiView value, std::size_t firstLimit,
                                    std::size_t firstMax, std::size_t limit, int concLevel) {
  AnsiString store;
  AnsiView text = EscapedValue(value, store);
  std::size_t length = PieceLengthOf(text, firstLimit, firstMax);
  Begin(level);
  buffer_ += head;
  buffer_ += ' ';
  buffer_ += text.substr(0, length);
  End();
  text.remove_prefix(length);
  while (!text.empty()) {
    length = PieceLengthOf(text, limit, MaxLineText - 5);
    Begin(concLevel);
    buffer_ += "CONC ";
    buffer_ += text.substr(0, length);
    End();
    text.remove_prefix(length);
  }
}

void TGedcomLineWriter::LongLine(int level, AnsiView tag, AnsiView value) {
  std::size_t room = tag.size() + 1 < MaxLineText ? MaxLineText - tag.size() - 1 : 1;
  WritePieces(level, tag, value, room, room, MaxLineText - 5, level + 1);
}

void TGedcomLineWriter::RecordLine(AnsiView identifier, AnsiView tag) {
  Begin(0);
  buffer_ += identifier;
  buffer_ += ' ';
  buffer_ += tag;
  End();
}

void TGedcomLineWriter::PiecedLine(int level, AnsiView tag, AnsiView value) {
  std::size_t headMax = tag.size() + 1 < MaxLineText ? MaxLineText - tag.size() - 1 : 1;
  WritePieces(level, tag, value, PieceLength, headMax, PieceLength, level + 1);
}

void TGedcomLineWriter::Text(int level, AnsiView tag, const std::vector<AnsiString>& lines) {
  bool first = true;
  for (const AnsiString& line : lines) {
    for (AnsiView part : SplitAtLineBreaks(line)) {
      if (first) {
        PiecedLine(level, tag, part);
        first = false;
      } else {
        ContinuedLine(level + 1, part);
      }
    }
  }
}

void TGedcomLineWriter::ContinuedLine(int level, AnsiView line) {
  // A CONT line's CONC pieces stand at its own level.
  for (AnsiView part : SplitAtLineBreaks(line)) WritePieces(level, "CONT", part, PieceLength, MaxLineText - 5, PieceLength, level);
}

void TGedcomLineWriter::ContinuedLines(int level, const std::vector<AnsiString>& lines) {
  for (const AnsiString& line : lines) ContinuedLine(level, line);
}

}  // namespace gedcom_write

AnsiString FormatGedcomCoordinate(char negativeLetter, char positiveLetter, float value) {
  AnsiString text(1, std::signbit(value) && value != 0 ? negativeLetter : positiveLetter);
  float magnitude = std::fabs(value);
  if (!std::isfinite(magnitude)) magnitude = 0;
  // The shortest decimal form that reads back to the stored value, without exponent: a
  // coordinate read from a file is written as it was read.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
  text.append(buffer, result.ptr);
  return text;
}

AnsiString FormatGedcomAmount(double value) {
  if (!std::isfinite(value)) return "0.00";
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  AnsiString text(buffer, result.ptr);
  if (text == "-0.00") text = "0.00";
  return text;
}

AnsiString FormatGedcomTime(double stamp) {
  if (!std::isfinite(stamp)) return "00:00:00";
  double fraction = stamp - std::floor(stamp);
  long long ms = RoundHalfEvenToInt(fraction * 86400000.0);
  if (ms >= 86400000) ms = 86400000 - 1;
  if (ms < 0) ms = 0;
  long long seconds = ms / 1000;
  auto two = [](long long n) {
    AnsiString text = std::to_string(n);
    return n < 10 ? "0" + text : text;
  };
  AnsiString text = two(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
  if (ms % 1000 != 0) {
    AnsiString milliseconds = std::to_string(ms % 1000);
    text += "." + AnsiString(3 - milliseconds.size(), '0') + milliseconds;
  }
  return text;
}
