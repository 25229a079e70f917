// GEDCOM input: the character sets, the conversion of each line into Windows-1252, the line
// input with push-back, and the lock on the open family file.
#include "gedcom/GEDCOMfile_Internal.h"

#include "model/Numbers.h"
#include "model/Windows1252.h"

#include <cerrno>
#include <cstdint>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

const char* GedcomCharsetName(int charset) {
  static const char* const names[] = {"undecided", "ASCII",    "ANSEL",    "ANSI", "Macintosh",
                                      "IBM PC",    "UTF-16BE", "UTF-16LE", "UTF-8"};
  return charset >= 0 && charset <= CharsetUTF8 ? names[charset] : "unknown";
}

int SniffGedcomCharset(AnsiView first, std::size_t& skip) {
  skip = 0;
  if (first.size() < 2) return CharsetUndecided;
  unsigned char a = AnsiByte(first[0]), b = AnsiByte(first[1]);
  if (a == 0x00 && b == 0x30) return CharsetUTF16BE;
  if (a == 0x30 && b == 0x00) return CharsetUTF16LE;
  if (a == 0xFE && b == 0xFF) return CharsetUTF16BE;
  if (a == 0xFF && b == 0xFE) return CharsetUTF16LE;
  if (a == 0xEF && b == 0xBB) {
    skip = first.size() >= 3 && AnsiByte(first[2]) == 0xBF ? 3 : 2;
    return CharsetUTF8;
  }
  return CharsetUndecided;
}

namespace {

AnsiString ByteExample(const char* set, unsigned char byte) {
  static const char digits[] = "0123456789ABCDEF";
  AnsiString text(set);
  text += " 0x";
  text += digits[byte >> 4];
  text += digits[byte & 15];
  return text;
}

AnsiString CodePointExample(char32_t codePoint) {
  static const char digits[] = "0123456789ABCDEF";
  AnsiString hex;
  for (char32_t rest = codePoint; rest || hex.size() < 4; rest >>= 4) hex.insert(hex.begin(), digits[rest & 15]);
  return "U+" + hex;
}

// The Windows-1252 byte of a code point, or "?" (counted); false for a byte-order mark inside
// the text, which carries nothing.
inline bool CodePointByte(char32_t codePoint, TCharacterLoss* loss, char& out) {
  if (codePoint < 0x80) {
    out = static_cast<char>(codePoint);
    return true;
  }
  if (codePoint == 0xFEFF) return false;
  unsigned char byte = 0;
  if (Windows1252::FromUnicode(codePoint, byte)) {
    out = static_cast<char>(byte);
    return true;
  }
  out = '?';
  if (loss) loss->Add(CodePointExample(codePoint));
  return true;
}

// Appends the Windows-1252 byte of a code point, or "?" (counted).
inline void AppendCodePoint(AnsiString& out, char32_t codePoint, TCharacterLoss* loss) {
  char byte = 0;
  if (CodePointByte(codePoint, loss, byte)) out += byte;
}

// ---- ANSEL

// Spacing characters 0xA0..0xCF; 0 drops the byte.
constexpr unsigned char AnselSpacing[48] = {
    // A0    A1    A2    A3    A4    A5    A6    A7    A8    A9    AA    AB    AC    AD    AE    AF
    0, 'L', 0xD8, 0xD0, 0xDE, 0xC6, 0x8C, 0, 0xB7, 'b', 0xAE, 0xB1, 0, 0, '`', 0,
    // B0  B1    B2    B3    B4    B5    B6    B7    B8    B9    BA    BB    BC    BD    BE    BF
    0xB4, 'l', 0xF8, 0xF0, 0xFE, 0xE6, 0x9C, 0, 'i', 0xA3, 0xF0, 0, 0, 0, 0, 0,
    // C0  C1    C2    C3    C4    C5    C6    C7    C8    C9    CA    CB    CC    CD    CE    CF
    0xB0, 0, 0, 0xA9, 0, 0xBF, 0xA1, 0, 0, 0, 0, 0, 0, 0, 0, 0xDF,
};

// The combined letter of a diacritic byte and a base letter; 0 when there is none.
unsigned char AnselCombine(unsigned char diacritic, unsigned char base) {
  auto pick = [base](const char* letters, const unsigned char* results) -> unsigned char {
    const char* at = std::strchr(letters, static_cast<char>(base));
    return at && base ? results[at - letters] : 0;
  };
  switch (diacritic) {
    case 0xE1: {  // grave
      static const unsigned char r[] = {0xC0, 0xC8, 0xCC, 0xD2, 0xD9, 0xE0, 0xE8, 0xEC, 0xF2, 0xF9};
      return pick("AEIOUaeiou", r);
    }
    case 0xE2:
    case 0xFE: {  // acute
      static const unsigned char r[] = {0xC1, 0xC9, 0xCD, 0xD3, 0xDA, 0xDD, 0xE1, 0xE9, 0xED, 0xF3, 0xFA, 0xFD};
      return pick("AEIOUYaeiouy", r);
    }
    case 0xE3: {  // circumflex
      static const unsigned char r[] = {0xC2, 0xCA, 0xCE, 0xD4, 0xDB, 0xE2, 0xEA, 0xEE, 0xF4, 0xFB};
      return pick("AEIOUaeiou", r);
    }
    case 0xE4: {  // tilde
      static const unsigned char r[] = {0xC3, 0xD1, 0xD5, 0xE3, 0xF1, 0xF5};
      return pick("ANOano", r);
    }
    case 0xE8:
    case 0xEE: {  // umlaut
      static const unsigned char r[] = {0xC4, 0xCB, 0xCF, 0xD6, 0xDC, 0x9F, 0xE4, 0xEB, 0xEF, 0xF6, 0xFC, 0xFF};
      return pick("AEIOUYaeiouy", r);
    }
    case 0xE9: {  // caron
      static const unsigned char r[] = {0x8A, 0x8E, 0x9A, 0x9E};
      return pick("SZsz", r);
    }
    case 0xEA: {  // ring
      static const unsigned char r[] = {0xC5, 0xE5};
      return pick("Aa", r);
    }
    case 0xF0: {  // cedilla
      static const unsigned char r[] = {0xC7, 0xE7};
      return pick("Cc", r);
    }
    default:
      return 0;
  }
}

// ---- Mac OS Roman and code page 437 as Unicode

constexpr char16_t MacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

constexpr char16_t Cp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The Mac characters that are read as plain ASCII look-alikes.
char32_t MacRomanSimplified(char32_t codePoint) {
  switch (codePoint) {
    case 0x2022: return 0x00B7;  // bullet: middle dot
    case 0x00A0: return ' ';
    case 0x2013:
    case 0x2014: return '-';
    case 0x201C:
    case 0x201D:
    case 0x201E: return '"';
    case 0x2018:
    case 0x2019: return '\'';
    case 0x2044: return '/';
    case 0x2039: return '<';
    case 0x203A: return '>';
    case 0x0131: return 'i';
    case 0x02C6: return '^';
    case 0x02DA: return 0x00B0;  // ring above: degree sign
    default: return codePoint;
  }
}

// A 128-entry table from the high half of an 8-bit set to Windows-1252; 0 for "?".
struct THighTable {
  std::array<unsigned char, 128> bytes{};
};

THighTable MakeHighTable(const char16_t* unicode, bool mac) {
  THighTable table;
  for (int i = 0; i < 128; ++i) {
    char32_t codePoint = unicode[i];
    if (mac) codePoint = MacRomanSimplified(codePoint);
    unsigned char byte = 0;
    if (codePoint < 0x80)
      byte = static_cast<unsigned char>(codePoint);
    else if (!Windows1252::FromUnicode(codePoint, byte))
      byte = 0;
    table.bytes[static_cast<std::size_t>(i)] = byte;
  }
  return table;
}

void ConvertHighHalf(AnsiString& line, const THighTable& table, const char* setName, TCharacterLoss* loss) {
  for (char& c : line) {
    unsigned char byte = AnsiByte(c);
    if (byte < 0x80) continue;
    unsigned char mapped = table.bytes[byte - 0x80];
    if (!mapped) {
      c = '?';
      if (loss) loss->Add(ByteExample(setName, byte));
    } else {
      c = static_cast<char>(mapped);
    }
  }
}

// Eight bytes at a time: most lines of most files are plain ASCII and need no conversion.
bool HasHighByte(const AnsiString& line) {
  const char* end = line.data() + line.size();
  return FindHighByte(line.data(), end) != end;
}

}  // namespace

void AnselToAnsi(AnsiString& line, TCharacterLoss* loss) {
  if (!HasHighByte(line)) return;
  AnsiString out;
  out.reserve(line.size());
  const std::size_t n = line.size();
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char byte = AnsiByte(line[i]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
    } else if (byte >= 0xA0 && byte <= 0xCF && AnselSpacing[byte - 0xA0]) {
      out += static_cast<char>(AnselSpacing[byte - 0xA0]);
    } else if (byte >= 0xE0) {
      // A combining diacritic stands before its base letter. Without a combined form it is
      // dropped and the next byte is read on its own (it may be a diacritic itself).
      unsigned char combined = i + 1 < n ? AnselCombine(byte, AnsiByte(line[i + 1])) : 0;
      if (combined) {
        out += static_cast<char>(combined);
        ++i;
      } else if (loss) {
        loss->Add(ByteExample("ANSEL", byte));
      }
    } else if (loss) {
      loss->Add(ByteExample("ANSEL", byte));
    }
  }
  line.swap(out);
}

void MacRomanToAnsi(AnsiString& line, TCharacterLoss* loss) {
  static const THighTable table = MakeHighTable(MacRomanHigh, true);
  ConvertHighHalf(line, table, "Macintosh", loss);
}

void OemToAnsi(AnsiString& line, TCharacterLoss* loss) {
  static const THighTable table = MakeHighTable(Cp437High, false);
  ConvertHighHalf(line, table, "IBM PC", loss);
}

void Utf8ToAnsiLine(AnsiString& line, TCharacterLoss* loss) {
  if (!HasHighByte(line)) return;
  // In place: every character read takes at least one byte and gives at most one.
  char* const text = line.data();
  const std::size_t n = line.size();
  std::size_t i = 0, out = 0;
  while (i < n) {
    unsigned char byte = AnsiByte(text[i]);
    if (byte < 0x80) {
      // A run of ASCII characters at once.
      std::size_t end = i + 1;
      while (end < n && AnsiByte(text[end]) < 0x80) ++end;
      if (out != i) std::memmove(text + out, text + i, end - i);
      out += end - i;
      i = end;
      continue;
    }
    int length = byte >= 0xF0 && byte <= 0xF4 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 && byte <= 0xDF ? 2 : 0;
    if (byte > 0xF4) length = 0;
    char32_t codePoint = length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
    // The continuation bytes that follow; a cut or broken sequence counts as one bad character.
    int continuation = 0;
    while (continuation + 1 < length && i + static_cast<std::size_t>(continuation) + 1 < n &&
           (AnsiByte(text[i + static_cast<std::size_t>(continuation) + 1]) & 0xC0) == 0x80) {
      codePoint = (codePoint << 6) | (AnsiByte(text[i + static_cast<std::size_t>(continuation) + 1]) & 0x3F);
      ++continuation;
    }
    bool valid = length > 0 && continuation + 1 == length;
    // Overlong forms, surrogates and values beyond Unicode are malformed too.
    if (valid && ((length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000) ||
                  (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF))
      valid = false;
    if (!valid) {
      text[out++] = '?';
      if (loss) loss->Add(ByteExample("UTF-8", byte));
      i += 1 + static_cast<std::size_t>(continuation);
      continue;
    }
    i += static_cast<std::size_t>(length);
    if (CodePointByte(codePoint, loss, text[out])) ++out;
  }
  line.resize(out);
}

// ---------------------------------------------------------------------------------------
// Line input

namespace {
TReadAheadLimits& CurrentReadAheadLimits() {
  static TReadAheadLimits limits;
  return limits;
}
}  // namespace

TReadAheadLimits SetReadAheadLimits(TReadAheadLimits limits) {
  TReadAheadLimits old = CurrentReadAheadLimits();
  CurrentReadAheadLimits() = limits;
  return old;
}

int CharsetOfCharLine(AnsiView value) {
  AnsiString trimmed = TrimText(value);
  AnsiString upper = UpperCaseText(trimmed);
  if (trimmed == "ASCII") return CharsetASCII;
  if (upper == "MACINTOSH") return CharsetMacintosh;
  if (upper == "IBMPC" || upper == "IBM PC") return CharsetIBMPC;
  if (upper == "ANSEL") return CharsetANSEL;
  if (upper == "UTF-8" || upper == "UTF8") return CharsetUTF8;
  return CharsetANSI;
}

TFirstBlockCharset ScanFirstBlockCharset(AnsiView block, bool wholeFile) {
  TFirstBlockCharset result;
  // The CHAR line of the header, when the header's lines before it are in this block.
  std::size_t at = 0;
  bool firstLine = true;
  while (at < block.size()) {
    std::size_t end = block.find_first_of("\r\n", at);
    if (end == AnsiView::npos) {
      if (!wholeFile) break;  // a line the block cuts
      end = block.size();
    }
    AnsiView line = block.substr(at, end - at);
    at = end + 1;
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    line.remove_prefix(i);
    if (line.empty()) continue;
    if (line[0] == '0' && !firstLine) break;  // the header has ended
    firstLine = false;
    if (line.size() > 7 && line.substr(0, 7) == "1 CHAR ") {
      result.charLine = true;
      result.charset = CharsetOfCharLine(line.substr(7));
      break;
    }
  }
  // Whether the bytes are UTF-8 with characters beyond ASCII.
  bool valid = true;
  for (std::size_t i = 0; i < block.size() && valid;) {
    const unsigned char byte = AnsiByte(block[i]);
    if (byte < 0x80) {
      ++i;
      continue;
    }
    result.highBytes = true;
    const std::size_t length = byte >= 0xC2 && byte <= 0xDF ? 2 : byte >= 0xE0 && byte <= 0xEF ? 3
                               : byte >= 0xF0 && byte <= 0xF4 ? 4 : 0;
    if (length == 0) {
      valid = false;
      break;
    }
    if (i + length > block.size()) {
      // A sequence that the end of the block cuts; the end of the file cuts none.
      valid = !wholeFile;
      for (std::size_t k = i + 1; k < block.size(); ++k) valid &= (AnsiByte(block[k]) & 0xC0) == 0x80;
      break;
    }
    for (std::size_t k = 1; k < length; ++k) valid &= (AnsiByte(block[i + k]) & 0xC0) == 0x80;
    if (valid) result.multiByte = true;
    i += length;
  }
  result.validUtf8 = valid;
  return result;
}

TGedcomLineInput::TGedcomLineInput(IByteSource& source) : state_(source), limits_(CurrentReadAheadLimits()) {
  if (limits_.linesPerBatch == 0) limits_.linesPerBatch = 1;
  for (AnsiString& buffer : buffers_) buffer.reserve(256);
  // The character set from the first bytes of the first block.
  if (!state_.EndOfFile) ReadLineBlock(state_);
  if (!state_.EndOfFile) {
    std::size_t skip = 0;
    sniffed_ = SniffGedcomCharset(AnsiView(state_.Block.get(), state_.BlockBytes), skip);
    state_.ReadPosition = skip;
  }
  charset_ = sniffed_;
  if (sniffed_ == CharsetUndecided && state_.BlockBytes > 0) {
    // The header's lines before its CHAR line are read in the character set it names; a
    // file without CHAR line whose bytes are UTF-8 is read as UTF-8.
    first_ = ScanFirstBlockCharset(AnsiView(state_.Block.get(), state_.BlockBytes),
                                   state_.BlockBytes < LineReaderBlockSize);
    if (first_.charLine)
      charset_ = first_.charset == CharsetANSI ? CharsetUndecided : first_.charset;
    else if (first_.validUtf8 && first_.multiByte)
      charset_ = CharsetUTF8;
  }
}

TGedcomLineInput::~TGedcomLineInput() { StopReadingAhead(); }

void TGedcomLineInput::SetCharset(int charset) {
  if (readingAhead_ && charset != charset_)
    throw std::logic_error("the character set cannot change while lines are read ahead");
  charset_ = charset;
}

void TGedcomLineInput::SetTrailer() {
  Buffer() = "TRLR";
  line_.level = 0;
  line_.code = TagTRLR;
  line_.tag = AnsiView(Buffer());
  line_.value = AnsiView(Buffer());
  atEnd_ = true;
}

bool TGedcomLineInput::ReadRawLine(TLineReaderState& state, AnsiString& into, int charset, TCharacterLoss& loss) {
  bool highBytes = false;
  if (!ReadBufferedLine(state, into, highBytes)) return false;
  if (!highBytes) return true;  // bytes below 0x80 read the same in each of these sets
  switch (charset) {
    case CharsetANSEL: AnselToAnsi(into, &loss); break;
    case CharsetMacintosh: MacRomanToAnsi(into, &loss); break;
    case CharsetIBMPC: OemToAnsi(into, &loss); break;
    case CharsetUTF8: Utf8ToAnsiLine(into, &loss); break;
    default: break;
  }
  return true;
}

bool TGedcomLineInput::ReadUtf16Line(TLineReaderState& state, AnsiString& into, int charset, TCharacterLoss& loss) {
  into.clear();
  const bool bigEndian = charset == CharsetUTF16BE;
  char16_t highSurrogate = 0;
  for (;;) {
    unsigned char first = 0, second = 0;
    if (!ReadBufferedByte(state, first)) return !into.empty();
    if (!ReadBufferedByte(state, second)) {
      // An odd byte at the end is no character.
      loss.Add(ByteExample("UTF-16", first));
      return !into.empty();
    }
    char16_t unit = bigEndian ? static_cast<char16_t>(first << 8 | second) : static_cast<char16_t>(second << 8 | first);
    if (highSurrogate) {
      char16_t high = highSurrogate;
      highSurrogate = 0;
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        AppendCodePoint(into, 0x10000 + ((char32_t(high) - 0xD800) << 10) + (unit - 0xDC00), &loss);
        continue;
      }
      into += '?';
      loss.Add(CodePointExample(high));
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      highSurrogate = unit;
      continue;
    }
    if (unit == '\r' || unit == '\n') {
      // Every line counts, empty ones too; CR LF and LF CR are one line end each.
      const char end = static_cast<char>(unit);
      if (state.OpenLineEnd != 0 && end != state.OpenLineEnd) {
        state.OpenLineEnd = 0;
      } else {
        ++state.LineEnds;
        state.OpenLineEnd = end;
      }
      if (!into.empty()) return true;
      continue;
    }
    if (into.empty()) {
      state.LineNumber = state.LineEnds + 1;
      state.OpenLineEnd = 0;
    }
    if (unit < 0x20 && unit != '\t') {
      // A control character, which no text may hold, becomes a blank.
      unit = ' ';
      if (state.ControlCharacters++ == 0) state.FirstControlLine = state.LineNumber;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      into += '?';
      loss.Add(CodePointExample(unit));
      continue;
    }
    AppendCodePoint(into, unit, &loss);
  }
}

namespace {

// "@@" in a value stands for one "@".
void UndoubleAtSigns(AnsiString& buffer, TGedcomLine& line) {
  if (line.level == 0 || !HasDoubledAt(line.value)) return;
  auto offset = static_cast<std::size_t>(line.value.data() - buffer.data());
  std::size_t write = offset;
  for (std::size_t read = offset; read < buffer.size(); ++read) {
    buffer[write++] = buffer[read];
    if (buffer[read] == '@' && read + 1 < buffer.size() && buffer[read + 1] == '@') ++read;
  }
  buffer.resize(write);
  line.value = AnsiView(buffer).substr(offset);
}

// The tags whose readers take their CONC and CONT lines themselves: notes keep lines, places
// join trimmed pieces, addresses and inline sources make lines of them.
bool KeepsOwnContinuations(int code) {
  switch (code) {
    case TagNOTE:
    case TagCOMM:
    case TagX_COMM:
    case TagLABL:
    case TagMEDI:
    case TagPLAC:
    case TagADDR:
    case TagSOUR:
    case TagX_GODP:
    case TagX_DEP:
    case TagCONC:
    case TagCONT:
    case TagTRLR:
      return true;
    default:
      return false;
  }
}

// The tags whose CONT lines stay lines of their own (the texts of sources, citations and
// tasks); their CONC pieces are joined.
bool KeepsOwnLines(int code) {
  return code == TagTITL || code == TagAUTH || code == TagPUBL || code == TagTEXT || code == TagX_ORI;
}

// True for a line whose value takes in the continuation lines below it.
bool JoinsContinuations(const TGedcomLine& line) {
  return line.level > 0 && line.level < NoGedcomLevel && !KeepsOwnContinuations(line.code);
}

// True for a line of the level below `line` that continues its value.
bool ContinuesValue(const TGedcomLine& line, const TGedcomLine& next, bool eventsKeepCont) {
  if (next.level != line.level + 1) return false;
  if (next.code == TagCONC) return true;
  return next.code == TagCONT && !KeepsOwnLines(line.code) && !(eventsKeepCont && IsEventTagCode(line.code));
}

}  // namespace

bool TGedcomLineInput::ReadSplitLine(TLineReaderState& state, AnsiString& into, TGedcomLine& line, int charset,
                                     TCharacterLoss& loss) {
  for (;;) {
    const bool got = charset == CharsetUTF16BE || charset == CharsetUTF16LE ? ReadUtf16Line(state, into, charset, loss)
                                                                            : ReadRawLine(state, into, charset, loss);
    if (!got) return false;
    if (SplitGedcomLine(into, line.level, line.tag, line.value)) break;  // else an empty line
  }
  line.code = static_cast<std::uint8_t>(GedcomTagCode(line.tag));
  UndoubleAtSigns(into, line);
  return true;
}

void TGedcomLineInput::CountLine(int percent) {
  if (++linesRead_ % 8192 == 0 && progress_) progress_(static_cast<int>(RoundHalfEvenToInt(percent * 0.9)));
}

bool TGedcomLineInput::ReadLine(AnsiString& into, TGedcomLine& line) {
  if (readingAhead_ && TakeAheadLine(line)) return true;
  if (!ReadSplitLine(state_, into, line, charset_, loss_)) return false;
  fileLine_ = state_.LineNumber;
  CountLine(state_.PercentRead);
  return true;
}

TControlCharacters TGedcomLineInput::ControlCharacters() {
  StopReadingAhead();
  return {state_.ControlCharacters, state_.FirstControlLine};
}

void TGedcomLineInput::Next() {
  if (pushedBack_) {
    pushedBack_ = false;
    return;
  }
  if (atEnd_) {
    SetTrailer();
    return;
  }
  if (aheadValid_) {
    current_ = 1 - current_;
    aheadValid_ = false;
    line_ = aheadLine_;
    lineNumber_ = aheadNumber_;
  } else if (aheadEnd_ || !ReadLine(Buffer(), line_)) {
    SetTrailer();
    return;
  } else {
    lineNumber_ = fileLine_;
  }
  if (join_ && JoinsContinuations(line_)) JoinContinuations();
}

void TGedcomLineInput::JoinContinuations() {
  bool joined = false;
  for (;;) {
    if (!ReadLine(Ahead(), aheadLine_)) {
      aheadEnd_ = true;
      break;
    }
    aheadNumber_ = fileLine_;
    if (!ContinuesValue(line_, aheadLine_, eventsKeepCont_)) {
      aheadValid_ = true;
      break;
    }
    if (!joined) {
      joinedTag_.assign(line_.tag);
      joinedValue_.assign(line_.value);
      joined = true;
    }
    if (aheadLine_.code == TagCONT) joinedValue_ += "\r\n";
    joinedValue_.append(aheadLine_.value);
  }
  if (joined) {
    line_.tag = joinedTag_;
    line_.value = joinedValue_;
  }
}

// ---------------------------------------------------------------------------------------
// Read-ahead
//
// The reading thread fills batches in a fixed circle; the caller takes them in the same
// order. The caller keeps the last two batches it took lines from (its current line and the
// line it read ahead for continuations lie in them) and gives older ones back. A line's
// entry is small, since the caller's core reads every entry that the reading core wrote;
// what seldom changes (characters lost) is noted only where it changes.

namespace {

// A line read ahead: where its tag and value lie in its batch's text.
struct TAheadLine {
  std::uint32_t tagOffset;
  std::uint32_t tagSize;
  std::uint32_t valueOffset;
  std::uint32_t valueSize;
  std::uint8_t level;
  std::uint8_t code;
  std::uint8_t percent;
};

// The characters lost by the read-ahead up to the line of that index, where they grew.
struct TAheadLoss {
  std::uint32_t line;
  std::uint64_t count;
};

// The number in the file of the line of that index, where it is not one more than that of
// the line before (empty lines lay between them).
struct TAheadNumber {
  std::uint32_t line;
  std::uint64_t number;
};

enum class TBatchEnd : std::uint8_t {
  More,    // further batches follow
  Header,  // the last line is a HEAD line: the read-ahead stops after it
  Input,   // no line is left
  Error,   // reading failed after the last line
};

// Batches lie on cache lines of their own, so that the thread filling one and the thread
// reading its neighbour do not share one.
struct alignas(64) TAheadBatch {
  std::vector<TAheadLine> lines;
  std::vector<TAheadLoss> losses;
  std::vector<TAheadNumber> numbers;
  AnsiString text;  // each line's characters with their terminating zero byte
  TBatchEnd end = TBatchEnd::More;
  std::exception_ptr error;
  std::uint64_t lossAtEnd = 0;
};

constexpr std::uint32_t AheadBatchCount = 8;
constexpr std::size_t AheadBatchText = 1 << 20;
constexpr std::uint32_t HeldBatches = 2;
// A reading thread that found every batch in use waits until this many are free again.
constexpr std::uint32_t ResumeWhenFree = 3;

}  // namespace

// The reading thread's part, the shared part and the caller's part each lie on cache lines
// of their own: each thread writes its part for every line.
struct TReadAhead {
  explicit TReadAhead(TLineReaderState&& from) : state(std::move(from)) {}

  // Owned by the reading thread while it runs: the input's reader state, handed over at the
  // start and back at the end.
  alignas(64) TLineReaderState state;
  int charset = CharsetUndecided;
  TCharacterLoss loss;
  AnsiString line;
  std::uint64_t lastNumber = 0;  // the number in the file of the line read last

  alignas(64) std::mutex mutex;
  std::condition_variable filledOne;  // the caller waits for a batch
  std::condition_variable freedOne;   // the reading thread waits for a free batch
  // Batches filled, taken by the caller, and given back by it; they only grow.
  std::uint32_t filled = 0;
  std::uint32_t taken = 0;
  std::uint32_t released = 0;
  bool callerWaits = false;
  bool readerWaits = false;
  bool stop = false;
  std::thread thread;

  // The caller's batch, its next line and its next loss change.
  alignas(64) TAheadBatch* batch = nullptr;
  std::size_t next = 0;
  std::size_t count = 0;  // the lines of the batch
  std::size_t nextLoss = 0;
  std::size_t nextNumber = 0;

  std::array<TAheadBatch, AheadBatchCount> batches;

  void Run(std::size_t linesPerBatch);
  void Fill(TAheadBatch& target, std::size_t linesPerBatch);
};

void TReadAhead::Run(std::size_t linesPerBatch) {
  for (;;) {
    TAheadBatch* target = nullptr;
    {
      std::unique_lock lock(mutex);
      if (filled - released == AheadBatchCount) {
        readerWaits = true;
        freedOne.wait(lock, [this] { return stop || AheadBatchCount - (filled - released) >= ResumeWhenFree; });
        readerWaits = false;
      }
      if (stop) return;
      target = &batches[filled % AheadBatchCount];
    }
    Fill(*target, linesPerBatch);
    bool wake = false;
    {
      std::lock_guard lock(mutex);
      ++filled;
      wake = callerWaits;
    }
    if (wake) filledOne.notify_one();
    if (target->end != TBatchEnd::More) return;
  }
}

void TReadAhead::Fill(TAheadBatch& target, std::size_t linesPerBatch) {
  target.lines.clear();
  target.losses.clear();
  target.numbers.clear();
  target.text.clear();
  target.end = TBatchEnd::More;
  target.error = nullptr;
  TGedcomLine split;
  try {
    while (target.lines.size() < linesPerBatch) {
      const std::uint64_t lostBefore = loss.count;
      if (!TGedcomLineInput::ReadSplitLine(state, line, split, charset, loss)) {
        target.end = TBatchEnd::Input;
        break;
      }
      const auto base = static_cast<std::uint32_t>(target.text.size());
      target.text.append(line.c_str(), line.size() + 1);
      if (loss.count != lostBefore) target.losses.push_back({static_cast<std::uint32_t>(target.lines.size()), loss.count});
      if (state.LineNumber != lastNumber + 1)
        target.numbers.push_back({static_cast<std::uint32_t>(target.lines.size()), state.LineNumber});
      lastNumber = state.LineNumber;
      target.lines.push_back({base + static_cast<std::uint32_t>(split.tag.data() - line.data()),
                              static_cast<std::uint32_t>(split.tag.size()),
                              base + static_cast<std::uint32_t>(split.value.data() - line.data()),
                              static_cast<std::uint32_t>(split.value.size()), static_cast<std::uint8_t>(split.level),
                              split.code, state.PercentRead});
      if (split.level == 0 && split.code == TagHEAD) {
        target.end = TBatchEnd::Header;
        break;
      }
      // Long lines end a batch early, so that the batches in flight hold a few megabytes.
      if (target.text.size() >= AheadBatchText) break;
    }
  } catch (...) {
    target.end = TBatchEnd::Error;
    target.error = std::current_exception();
  }
  target.lossAtEnd = loss.count;
}

void TGedcomLineInput::StartReadingAhead() {
  if (readingAhead_ || atEnd_ || aheadEnd_) return;
  const std::uint64_t left = state_.Source->Size() - std::min(state_.Source->Size(), state_.Source->Position()) +
                             (state_.BlockBytes - std::min<std::size_t>(state_.BlockBytes, state_.ReadPosition));
  if (left < limits_.minimumBytes || (state_.EndOfFile && state_.ReadPosition >= state_.BlockBytes)) return;
  if (!readAhead_) {
    readAhead_ = std::make_unique<TReadAhead>(std::move(state_));
    for (TAheadBatch& batch : readAhead_->batches) {
      batch.lines.reserve(limits_.linesPerBatch);
      batch.text.reserve(limits_.linesPerBatch * 32);
    }
  } else {
    readAhead_->state = std::move(state_);
  }
  TReadAhead& ahead = *readAhead_;
  ahead.stop = false;
  ahead.charset = charset_;
  ahead.loss = {};
  ahead.batch = nullptr;
  ahead.next = 0;
  ahead.count = 0;
  ahead.nextLoss = 0;
  ahead.nextNumber = 0;
  ahead.lastNumber = ahead.state.LineNumber;
  lossBase_ = loss_.count;
  readingAhead_ = true;
  try {
    ahead.thread = std::thread([&ahead, lines = limits_.linesPerBatch] { ahead.Run(lines); });
  } catch (...) {
    // No thread: lines are read one by one.
    state_ = std::move(ahead.state);
    readingAhead_ = false;
  }
}

bool TGedcomLineInput::TakeAheadLine(TGedcomLine& line) {
  TReadAhead& ahead = *readAhead_;
  while (ahead.next >= ahead.count)
    if (!TakeAheadBatch()) return false;
  const TAheadBatch& batch = *ahead.batch;
  const std::size_t index = ahead.next++;
  const TAheadLine& taken = batch.lines[index];
  const char* text = batch.text.data();
  line.level = taken.level;
  line.code = taken.code;
  line.tag = AnsiView(text + taken.tagOffset, taken.tagSize);
  line.value = AnsiView(text + taken.valueOffset, taken.valueSize);
  if (ahead.nextLoss < batch.losses.size() && batch.losses[ahead.nextLoss].line == index)
    TakeAheadLoss(batch.losses[ahead.nextLoss++].count);
  if (ahead.nextNumber < batch.numbers.size() && batch.numbers[ahead.nextNumber].line == index)
    fileLine_ = batch.numbers[ahead.nextNumber++].number;
  else
    ++fileLine_;
  CountLine(taken.percent);
  return true;
}

bool TGedcomLineInput::TakeAheadBatch() {
  TReadAhead& ahead = *readAhead_;
  if (ahead.batch && ahead.batch->end != TBatchEnd::More) {
    FinishReadingAhead();
    return false;
  }
  // The next batch; the oldest held one goes back.
  bool wake = false;
  {
    std::unique_lock lock(ahead.mutex);
    if (ahead.filled == ahead.taken) {
      ahead.callerWaits = true;
      ahead.filledOne.wait(lock, [&ahead] { return ahead.filled != ahead.taken; });
      ahead.callerWaits = false;
    }
    ahead.batch = &ahead.batches[ahead.taken % AheadBatchCount];
    ++ahead.taken;
    ahead.next = 0;
    ahead.count = ahead.batch->lines.size();
    ahead.nextLoss = 0;
    ahead.nextNumber = 0;
    if (ahead.taken - ahead.released > HeldBatches) {
      ++ahead.released;
      wake = ahead.readerWaits && AheadBatchCount - (ahead.filled - ahead.released) >= ResumeWhenFree;
    }
  }
  if (wake) ahead.freedOne.notify_one();
  return true;
}

void TGedcomLineInput::TakeAheadLoss(std::uint64_t count) {
  if (count == loss_.count - lossBase_) return;
  // The read-ahead's first example is set once, before the line that first lost a character
  // was handed over.
  if (loss_.count == 0) loss_.firstExample = readAhead_->loss.firstExample;
  loss_.count = lossBase_ + count;
}

void TGedcomLineInput::FinishReadingAhead() {
  TReadAhead& ahead = *readAhead_;
  TAheadBatch& last = *ahead.batch;
  ahead.thread.join();
  state_ = std::move(ahead.state);
  readingAhead_ = false;
  ahead.batch = nullptr;
  ahead.next = ahead.count = 0;
  TakeAheadLoss(last.lossAtEnd);
  if (last.end == TBatchEnd::Error) {
    std::exception_ptr error = last.error;
    last.error = nullptr;
    std::rethrow_exception(error);
  }
}

void TGedcomLineInput::StopReadingAhead() {
  if (!readAhead_ || !readAhead_->thread.joinable()) return;
  {
    std::lock_guard lock(readAhead_->mutex);
    readAhead_->stop = true;
  }
  readAhead_->freedOne.notify_one();
  readAhead_->thread.join();
  state_ = std::move(readAhead_->state);
  readingAhead_ = false;
}

// ---------------------------------------------------------------------------------------
// The file lock

std::unique_ptr<TGedcomFileLock> TGedcomFileLock::TryLock(const std::filesystem::path& path, std::string* error) {
  // Only a regular file is locked; a pipe or device is read without a lock, as the tools read
  // it (the non-blocking open never waits for a writer).
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (error) *error = DescribeFileError("Cannot open for writing", path, errno);
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    if (error) *error = "The file " + path.string() + " is no regular file.";
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int code = errno;
    ::close(fd);
    if (error)
      *error = code == EWOULDBLOCK ? "The file " + path.string() + " is in use by another program."
                                   : DescribeFileError("Cannot lock", path, code);
    return nullptr;
  }
  return std::unique_ptr<TGedcomFileLock>(new TGedcomFileLock(fd, path, DescriptorIdentity(fd).value_or(TGedcomFileIdentity{})));
}

TGedcomFileLock::~TGedcomFileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the flock
}

namespace {
std::unique_ptr<TGedcomFileLock>& TheLock() {
  static std::unique_ptr<TGedcomFileLock> lock;
  return lock;
}
}  // namespace

bool IsGEDCOMFileLocked() { return TheLock() != nullptr; }

const std::filesystem::path& LockedGEDCOMFileName() {
  static const std::filesystem::path none;
  return TheLock() ? TheLock()->Path() : none;
}

std::optional<TGedcomFileIdentity> LockedGEDCOMFileIdentity() {
  if (!TheLock()) return std::nullopt;
  return TheLock()->Identity();
}

bool IsGEDCOMFileLockedElsewhere(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  bool held = false;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) != 0) held = errno == EWOULDBLOCK;
  ::close(fd);  // releases the lock taken for the test
  return held;
}

void UnlockGEDCOMFile() { TheLock().reset(); }

bool LockGEDCOMFile(const std::filesystem::path& path) {
  TheLock().reset();
  TheLock() = TGedcomFileLock::TryLock(path);
  return TheLock() != nullptr;
}

void SetGEDCOMFileLock(std::unique_ptr<TGedcomFileLock> lock) { TheLock() = std::move(lock); }

bool IsFileReadOnly(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}
