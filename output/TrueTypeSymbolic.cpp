/*
 * Rewrites a TrueType font so that single-byte codes lead straight to its glyphs.
 * MakeSymbolicTrueType splits the file into tables, looks up a glyph for each code through the old
 * cmap, replaces that cmap by two small subtables and assembles the file again with new offsets
 * and checksums. TrueTypeGlyphOf uses the same lookup for one character. The reading helpers
 * return 0 beyond the end of the data, so a lookup in a truncated cmap ends as glyph 0, which
 * stands for "not found" throughout.
 */
#include "output/TrueTypeSymbolic.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

std::uint32_t Big16(std::string_view data, std::size_t at) {
  if (at + 2 > data.size()) return 0;
  // The bytes pass through an unsigned type because char may be signed and would otherwise spread
  // its sign bit over the result.
  return (std::uint32_t(std::uint8_t(data[at])) << 8) | std::uint8_t(data[at + 1]);
}

std::uint32_t Big32(std::string_view data, std::size_t at) {
  if (at + 4 > data.size()) return 0;
  return (Big16(data, at) << 16) | Big16(data, at + 2);
}

// Writes the high byte first and drops anything above 16 bits.
void TrueTypeSymbolicPut16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
  out.push_back(static_cast<char>(value & 0xFF));
}

void TrueTypeSymbolicPut32(std::string& out, std::uint32_t value) {
  TrueTypeSymbolicPut16(out, value >> 16);
  TrueTypeSymbolicPut16(out, value & 0xFFFF);
}

struct TTable {
  std::string tag;
  std::string data;
};

// The tables of the file; empty when it is no TrueType font.
std::vector<TTable> TablesOf(std::string_view font) {
  std::vector<TTable> tables;
  const std::uint32_t version = Big32(font, 0);
  if (version != 0x00010000 && version != 0x74727565) return tables;  // 1.0 or 'true'
  const std::uint32_t count = Big16(font, 4);
  // The directory is 12 bytes plus 16 per table and must fit as a whole before its records are
  // read.
  if (12 + 16 * std::size_t(count) > font.size()) return tables;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t record = 12 + 16 * std::size_t(i);
    const std::uint32_t offset = Big32(font, record + 8), length = Big32(font, record + 12);
    // One table reaching outside the file discards all of them, so callers see the font as
    // unreadable rather than incomplete.
    if (std::size_t(offset) + length > font.size()) return {};
    tables.push_back({std::string(font.substr(record, 4)), std::string(font.substr(offset, length))});
  }
  return tables;
}

// The pointer leads into the vector and holds only as long as the vector is not resized or
// destroyed.
const TTable* Find(const std::vector<TTable>& tables, std::string_view tag) {
  for (const TTable& table : tables)
    if (table.tag == tag) return &table;
  return nullptr;
}

// The glyph of a character in a cmap subtable of format 4 or 12.
unsigned GlyphInSubtable(std::string_view cmap, std::size_t at, char32_t c) {
  const std::uint32_t format = Big16(cmap, at);
  if (format == 4) {
    if (c > 0xFFFF) return 0;
    const std::uint32_t segments = Big16(cmap, at + 6) / 2;
    // Four parallel arrays of two-byte values, with two unused bytes after the first. With 2
    // segments and at = 0 they start at 14, 20, 24 and 28.
    const std::size_t ends = at + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                      ranges = deltas + 2 * segments;
    for (std::uint32_t s = 0; s < segments; ++s) {
      // Segments are sorted by their end, so the first one that reaches c is the only candidate;
      // if it starts after c, the character lies in a gap.
      if (c > Big16(cmap, ends + 2 * s)) continue;
      const std::uint32_t start = Big16(cmap, starts + 2 * s);
      if (c < start) return 0;
      const std::uint32_t delta = Big16(cmap, deltas + 2 * s), range = Big16(cmap, ranges + 2 * s);
      // The sum wraps at 16 bits, which lets a delta act as a negative number: 0x41 + 0xFFC2 gives
      // glyph 3.
      if (range == 0) return (c + delta) & 0xFFFF;
      // The range offset counts from the position of its own entry, not from the start of the
      // subtable.
      const std::uint32_t glyph = Big16(cmap, ranges + 2 * s + range + 2 * (c - start));
      return glyph == 0 ? 0 : (glyph + delta) & 0xFFFF;
    }
    return 0;
  }
  if (format == 12) {
    const std::uint32_t groups = Big32(cmap, at + 12);
    for (std::uint32_t g = 0; g < groups; ++g) {
      const std::size_t group = at + 16 + 12 * std::size_t(g);
      // Also ends the loop early when the group count promises more than the data hold.
      if (group + 12 > cmap.size()) return 0;
      const std::uint32_t first = Big32(cmap, group), last = Big32(cmap, group + 4);
      if (c >= first && c <= last) return Big32(cmap, group + 8) + (c - first);
    }
  }
  return 0;
}

unsigned GlyphOf(std::string_view cmap, char32_t c) {
  // The full Unicode subtable first, then the BMP one.
  const std::uint32_t count = Big16(cmap, 2);
  unsigned glyph = 0;
  // A subtable that lacks the character does not end the search: the loops go on until a glyph is
  // found or both passes are through.
  for (int pass = 0; pass < 2 && glyph == 0; ++pass)
    for (std::uint32_t i = 0; i < count && glyph == 0; ++i) {
      const std::size_t record = 4 + 8 * std::size_t(i);
      const std::uint32_t platform = Big16(cmap, record), encoding = Big16(cmap, record + 2);
      const std::size_t at = Big32(cmap, record + 4);
      const bool full = (platform == 3 && encoding == 10) || (platform == 0 && (encoding == 4 || encoding == 6));
      const bool bmp = (platform == 3 && encoding == 1) || (platform == 0 && encoding <= 3);
      if ((pass == 0 && full) || (pass == 1 && bmp)) glyph = GlyphInSubtable(cmap, at, c);
    }
  return glyph;
}

std::uint32_t Checksum(std::string_view data) {
  std::uint32_t sum = 0;
  for (std::size_t at = 0; at < data.size(); at += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k)
      word = (word << 8) | (at + k < data.size() ? std::uint8_t(data[at + k]) : 0u);
    sum += word;
  }
  return sum;
}

}  // namespace

unsigned TrueTypeGlyphOf(std::string_view font, char32_t character) {
  const std::vector<TTable> tables = TablesOf(font);
  const TTable* cmap = Find(tables, "cmap");
  return cmap ? GlyphOf(cmap->data, character) : 0;
}

// Returns nothing when the font cannot be split, has no cmap, has a head table too short to patch,
// or has no glyph for any of the codes.
std::optional<std::string> MakeSymbolicTrueType(std::string_view font,
                                                const std::function<char32_t(unsigned char)>& characterOf) {
  std::vector<TTable> tables = TablesOf(font);
  TTable* cmap = nullptr;
  for (TTable& table : tables)
    if (table.tag == "cmap") cmap = &table;
  if (!cmap || !Find(tables, "head") || Find(tables, "head")->data.size() < 12) return std::nullopt;

  std::array<std::uint32_t, 256> glyphs{};
  bool any = false;
  for (unsigned code = 32; code < 256; ++code) {
    // Codes below 32 are neither looked up nor written.
    glyphs[code] = GlyphOf(cmap->data, characterOf(static_cast<unsigned char>(code)));
    any = any || glyphs[code] != 0;
  }
  if (!any) return std::nullopt;

  // Subtable (3, 0), format 4: one segment for 0xF020..0xF0FF through a glyph array, and the
  // closing segment. Subtable (1, 0), format 6: codes 32..255.
  std::string symbol;
  TrueTypeSymbolicPut16(symbol, 4);
  const std::size_t lengthAt = symbol.size();
  TrueTypeSymbolicPut16(symbol, 0);  // length, set below
  TrueTypeSymbolicPut16(symbol, 0);  // language
  // The four search fields follow from the 2 segments: twice the count, twice the largest power of
  // two within it, that power's exponent, and the difference of the first two.
  TrueTypeSymbolicPut16(symbol, 4);  // 2 x segments
  TrueTypeSymbolicPut16(symbol, 4);  // search range
  TrueTypeSymbolicPut16(symbol, 1);  // entry selector
  TrueTypeSymbolicPut16(symbol, 0);  // range shift
  // The arrays in the order GlyphInSubtable reads them: ends, the unused word, starts, deltas,
  // range offsets.
  TrueTypeSymbolicPut16(symbol, 0xF0FF);
  TrueTypeSymbolicPut16(symbol, 0xFFFF);
  TrueTypeSymbolicPut16(symbol, 0);  // reserved
  TrueTypeSymbolicPut16(symbol, 0xF020);
  TrueTypeSymbolicPut16(symbol, 0xFFFF);
  TrueTypeSymbolicPut16(symbol, 0);  // deltas
  // The closing segment maps 0xFFFF to 0xFFFF + 1, which wraps to glyph 0.
  TrueTypeSymbolicPut16(symbol, 1);
  TrueTypeSymbolicPut16(symbol, 4);  // the first range offset: the glyph array right behind the two offsets
  TrueTypeSymbolicPut16(symbol, 0);
  // Character 0xF041 is 33 places after 0xF020 and so reaches the glyph of code 0x41.
  for (unsigned code = 32; code < 256; ++code) TrueTypeSymbolicPut16(symbol, glyphs[code]);
  // The length is known only now: 16 words of header and segments plus 224 glyphs make 480 bytes.
  symbol[lengthAt] = static_cast<char>(symbol.size() >> 8);
  symbol[lengthAt + 1] = static_cast<char>(symbol.size() & 0xFF);

  std::string mac;
  TrueTypeSymbolicPut16(mac, 6);
  // Five header words and 224 glyphs: 458 bytes.
  TrueTypeSymbolicPut16(mac, 10 + 2 * 224);
  TrueTypeSymbolicPut16(mac, 0);
  TrueTypeSymbolicPut16(mac, 32);
  TrueTypeSymbolicPut16(mac, 224);
  for (unsigned code = 32; code < 256; ++code) TrueTypeSymbolicPut16(mac, glyphs[code]);

  std::string table;
  TrueTypeSymbolicPut16(table, 0);
  TrueTypeSymbolicPut16(table, 2);
  TrueTypeSymbolicPut16(table, 1);
  TrueTypeSymbolicPut16(table, 0);
  // Subtable offsets count from the start of the cmap: a 4-byte head and two 8-byte records put
  // the first at 20 and the second at 20 + 458 = 478. The records stand in ascending platform
  // order, as the format demands.
  TrueTypeSymbolicPut32(table, 4 + 2 * 8);
  TrueTypeSymbolicPut16(table, 3);
  TrueTypeSymbolicPut16(table, 0);
  TrueTypeSymbolicPut32(table, static_cast<std::uint32_t>(4 + 2 * 8 + mac.size()));
  table += mac;
  table += symbol;
  // Replaced in place, so the tables keep the order they had in the source directory.
  cmap->data = std::move(table);

  // The file anew: the directory, then each table on a four-byte boundary.
  const std::uint32_t count = static_cast<std::uint32_t>(tables.size());
  std::uint32_t power = 1, selector = 0;
  // Finds the largest power of two not above the table count. Ten tables give power 8 and selector
  // 3, hence a search range of 128 and a shift of 32.
  while (power * 2 <= count) {
    power *= 2;
    ++selector;
  }
  std::string out;
  TrueTypeSymbolicPut32(out, 0x00010000);
  TrueTypeSymbolicPut16(out, count);
  TrueTypeSymbolicPut16(out, power * 16);
  TrueTypeSymbolicPut16(out, selector);
  TrueTypeSymbolicPut16(out, count * 16 - power * 16);
  std::size_t offset = 12 + 16 * std::size_t(count);
  std::size_t headAt = 0;
  for (TTable& table : tables) {
    if (table.tag == "head") {
      // The whole file's checksum adjustment is computed last.
      table.data[8] = table.data[9] = table.data[10] = table.data[11] = 0;
      headAt = offset;
    }
    out += table.tag;
    TrueTypeSymbolicPut32(out, Checksum(table.data));
    TrueTypeSymbolicPut32(out, static_cast<std::uint32_t>(offset));
    TrueTypeSymbolicPut32(out, static_cast<std::uint32_t>(table.data.size()));
    // Rounds up to the next multiple of four. This must agree with the padding appended below, or
    // the directory would point beside the tables.
    offset += (table.data.size() + 3) & ~std::size_t(3);
  }
  for (const TTable& table : tables) {
    out += table.data;
    out.append((4 - table.data.size() % 4) % 4, '\0');
  }
  // The four bytes at the adjustment's place are still 0 and lie on a word boundary, so storing
  // this difference there brings the sum over the whole file to exactly 0xB1B0AFBA. The
  // subtraction may wrap, as the sum does.
  const std::uint32_t adjustment = 0xB1B0AFBAu - Checksum(out);
  for (int k = 0; k < 4; ++k) out[headAt + 8 + k] = static_cast<char>((adjustment >> (24 - 8 * k)) & 0xFF);
  return out;
}
