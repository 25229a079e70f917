/*
 * Converts between Windows-1252 bytes and UTF-8 or UTF-16, with the Unicode code point as the step
 * between. Outside 0x80..0x9F a byte and its code point have the same value, so one table of 32
 * entries serves both directions: indexed for decoding, searched for encoding. The conversions
 * into Windows-1252 put a '?' for what they cannot represent and go on, adding to the caller's
 * counter without resetting it.
 */
#include "model/Windows1252.h"

#include <array>

namespace Windows1252 {
namespace {

// Code points of the bytes 0x80..0x9F; the undefined five map to themselves.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The lead byte tells the length and each further byte carries six bits: 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendConverted(AnsiString& out, char32_t cp, std::size_t* replaced) {
  unsigned char byte = 0;
  if (FromUnicode(cp, byte)) {
    out += static_cast<char>(byte);
  } else {
    out += '?';
    if (replaced) ++*replaced;
  }
}

}  // namespace

char32_t ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

bool FromUnicode(char32_t cp, unsigned char& byte) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    byte = static_cast<unsigned char>(cp);
    return true;
  }
  // A C1 control code point is found here only if it stands for one of the undefined bytes: 0x81
  // gives byte 0x81, but 0x80 is refused because that byte belongs to 0x20AC.
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == cp) {
      byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

std::string ToUtf8(AnsiView text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  // Runs of ASCII bytes are the same in UTF-8 and go over at once.
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = at;
    while (end < text.size() && AnsiByte(text[end]) < 0x80) ++end;
    out.append(text.data() + at, end - at);
    if (end == text.size()) break;
    AppendUtf8(out, ToUnicode(AnsiByte(text[end])));
    at = end + 1;
  }
  return out;
}

std::u16string ToUtf16(AnsiView text) {
  std::u16string out;
  out.reserve(text.size());
  // The table's values all fit in 16 bits, so each byte gives exactly one unit and the cast loses
  // nothing.
  for (char c : text) out += static_cast<char16_t>(ToUnicode(AnsiByte(c)));
  return out;
}

AnsiString FromUtf8(std::string_view in, std::size_t* replaced) {
  AnsiString out;
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    unsigned char b = AnsiByte(in[i]);
    int extra = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      cp = b & 0x07;
    } else {
      out += '?';
      if (replaced) ++*replaced;
      ++i;
      continue;
    }
    // Keeps the loop from reading past the end. When the sequence is cut short, j stays 1: only
    // the lead byte is skipped, and each continuation byte left over gives a '?' of its own.
    bool ok = i + static_cast<std::size_t>(extra) < in.size();
    std::size_t j = 1;
    for (; ok && j <= static_cast<std::size_t>(extra); ++j) {
      unsigned char c = AnsiByte(in[i + j]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms and surrogates are malformed.
    static constexpr char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
    // C1 81 would decode to 0x41, below the two-byte minimum 0x80, and is refused. Here j is
    // already past the whole sequence, which gives a single '?'.
    if (ok && (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out += '?';
      if (replaced) ++*replaced;
      // A byte that broke the sequence is not skipped but decoded afresh: E2 82 41 gives "?A".
      i += j;  // skip the lead byte and the continuation bytes seen so far
      continue;
    }
    AppendConverted(out, cp, replaced);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

AnsiString FromUtf16(std::u16string_view in, std::size_t* replaced) {
  AnsiString out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    char32_t cp = in[i];
    // A valid pair is joined and counts as one character: D83D DE00 becomes 0x1F600 and one '?'. A
    // surrogate without its partner goes on alone and is replaced too.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    }
    AppendConverted(out, cp, replaced);
  }
  return out;
}

}  // namespace Windows1252
