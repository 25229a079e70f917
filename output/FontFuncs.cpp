// Font texts, embedding rights and the sfnt file structures (table directory, name table,
// collections). Font files are outside input: every offset read from one is checked.
#include "output/FontFuncs.h"

#include "model/Windows1252.h"

#include <cstdio>
#include <vector>

namespace {

// Big-endian reads within a byte range; reads outside it fail instead of reading on.
class SfntReader {
 public:
  explicit SfntReader(std::string_view data) : data_(data) {}

  // Compares the length with what is left after the offset instead of adding the two, so a huge
  // value cannot wrap round and pass. The offset test must come first, as it keeps the subtraction
  // from going below zero.
  bool Has(std::size_t offset, std::size_t length) const {
    return offset <= data_.size() && length <= data_.size() - offset;
  }
  std::optional<std::uint16_t> U16(std::size_t offset) const {
    if (!Has(offset, 2)) return std::nullopt;
    return static_cast<std::uint16_t>((Byte(offset) << 8) | Byte(offset + 1));
  }
  std::optional<std::uint32_t> U32(std::size_t offset) const {
    if (!Has(offset, 4)) return std::nullopt;
    return (static_cast<std::uint32_t>(Byte(offset)) << 24) |
           (static_cast<std::uint32_t>(Byte(offset + 1)) << 16) |
           (static_cast<std::uint32_t>(Byte(offset + 2)) << 8) | Byte(offset + 3);
  }
  std::string_view Bytes(std::size_t offset, std::size_t length) const {
    if (!Has(offset, length)) return {};
    return data_.substr(offset, length);
  }

 private:
  // Without the unsigned char step, bytes from 0x80 up could turn negative and spoil the higher
  // bytes. The range check is left to U16 and U32.
  unsigned Byte(std::size_t offset) const { return static_cast<unsigned char>(data_[offset]); }
  std::string_view data_;
};

// One 16-byte directory entry. The offset counts from the start of the whole data, also for a face
// inside a collection, so it goes to the reader unchanged.
struct TableRecord {
  std::string tag;
  std::uint32_t checksum = 0;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

// Offset of the face's table directory: 0 for a plain sfnt, the face's entry in a collection.
std::optional<std::size_t> FaceDirectoryOffset(const SfntReader& reader, int faceIndex) {
  // A collection holds its face count at byte 8 and a four-byte directory offset per face from
  // byte 12, so face 2 is looked up at 12 + 4 * 2 = 20.
  if (reader.Bytes(0, 4) == "ttcf") {
    auto count = reader.U32(8);
    if (!count || faceIndex < 0 || static_cast<std::uint32_t>(faceIndex) >= *count)
      return std::nullopt;
    auto offset = reader.U32(12 + 4 * static_cast<std::size_t>(faceIndex));
    if (!offset) return std::nullopt;
    return *offset;
  }
  if (faceIndex != 0) return std::nullopt;
  return 0;
}

// The face's table records, as many as its directory counts and as the data holds.
std::optional<std::vector<TableRecord>> ReadTableDirectory(const SfntReader& reader,
                                                           int faceIndex,
                                                           std::size_t* directoryOffset = nullptr) {
  auto start = FaceDirectoryOffset(reader, faceIndex);
  if (!start) return std::nullopt;
  auto count = reader.U16(*start + 4);
  if (!count) return std::nullopt;
  std::vector<TableRecord> tables;
  for (std::size_t i = 0; i < *count; ++i) {
    std::size_t at = *start + 12 + 16 * i;
    auto tag = reader.Bytes(at, 4);
    auto checksum = reader.U32(at + 4);
    auto offset = reader.U32(at + 8);
    auto length = reader.U32(at + 12);
    // A record cut off by the end of the data ends the list but keeps those before it, so the
    // result can be shorter than the stored count, even empty.
    if (tag.empty() || !checksum || !offset || !length) break;
    tables.push_back({std::string(tag), *checksum, *offset, *length});
  }
  if (directoryOffset) *directoryOffset = *start;
  return tables;
}

// For platform 3, encoding 1 the bytes are big-endian UTF-16, read in pairs up to the first zero
// character, with an odd last byte dropped. Platforms other than 3 give an empty text, which the
// caller skips.
AnsiString NameText(std::string_view bytes, std::uint16_t platform, std::uint16_t encoding) {
  if (platform == 3 && encoding == 1) {
    std::u16string utf16;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      char16_t c = static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                         static_cast<unsigned char>(bytes[i + 1]));
      if (c == 0) break;
      utf16.push_back(c);
    }
    return Windows1252::FromUtf16(utf16);
  }
  if (platform == 3 && encoding == 0) {
    auto end = bytes.find('\0');
    return AnsiString(bytes.substr(0, end));
  }
  return {};
}

void PutU16(std::string& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<char>((value >> 8) & 0xFF);
  out[at + 1] = static_cast<char>(value & 0xFF);
}
void PutU32(std::string& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<char>((value >> 24) & 0xFF);
  out[at + 1] = static_cast<char>((value >> 16) & 0xFF);
  out[at + 2] = static_cast<char>((value >> 8) & 0xFF);
  out[at + 3] = static_cast<char>(value & 0xFF);
}

// Adds the data up as big-endian 32-bit words, modulo 2^32, a short last word being filled with
// zero bytes: 01 02 03 04 05 gives 0x01020304 + 0x05000000 = 0x06020304.
std::uint32_t SfntChecksum(std::string_view data) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < data.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      word <<= 8;
      if (i + k < data.size()) word |= static_cast<unsigned char>(data[i + k]);
    }
    sum += word;
  }
  return sum;
}

// Not owned. Null makes DefaultFontService fall back to its own service.
IFontService* installedFontService = nullptr;

}  // namespace

TFontRequest ParseFontText(AnsiView fontText) {
  TFontRequest request;
  struct Suffix {
    std::string_view text;
    bool bold, italic;
  };
  static constexpr Suffix suffixes[] = {
      {"-BoldItalic", true, true}, {"-Bold", true, false}, {"-Italic", false, true}};
  for (const auto& suffix : suffixes) {
    // The strict size comparison keeps a text that is nothing but a suffix, such as "-Bold", as a
    // face name instead of giving an empty one. "Arial-BoldItalic" has 16 characters, less 11 for
    // the suffix, which leaves "Arial".
    if (fontText.size() > suffix.text.size() && fontText.ends_with(suffix.text)) {
      request.Face = AnsiString(fontText.substr(0, fontText.size() - suffix.text.size()));
      request.Bold = suffix.bold;
      request.Italic = suffix.italic;
      return request;
    }
  }
  request.Face = AnsiString(fontText);
  return request;
}

int EmbeddingFromTypeFlags(unsigned flags) {
  // The order decides when several bits are set: the bitmap-only bit beats the rest, and preview
  // and print beats the restricted bit, so 0x0006 gives 1 and 0x0204 gives 2.
  if (flags & 0x0200) return 2;  // bitmap embedding only: the outlines may not go in
  if (flags & 0x0004) return 1;  // preview and print
  if (flags & 0x0002) return 2;  // restricted licence
  return 0;
}

TttfInfo ReadTrueTypeNamesFromData(std::string_view data, int faceIndex) {
  TttfInfo info;
  SfntReader reader(data);
  auto tables = ReadTableDirectory(reader, faceIndex);
  if (!tables) return info;
  std::uint32_t nameOffset = 0;
  for (const auto& table : *tables)
    if (table.tag == "name") nameOffset = table.offset;
  if (nameOffset == 0) return info;

  auto count = reader.U16(nameOffset + 2);
  auto storage = reader.U16(nameOffset + 4);
  if (!count || !storage || *count == 0 || *storage == 0) return info;
  constexpr std::size_t maxNameBytes = 510;
  for (std::size_t i = 0; i < *count; ++i) {
    std::size_t at = nameOffset + 6 + 12 * std::size_t{i};
    auto platform = reader.U16(at);
    auto encoding = reader.U16(at + 2);
    auto language = reader.U16(at + 4);
    auto nameId = reader.U16(at + 6);
    auto length = reader.U16(at + 8);
    auto offset = reader.U16(at + 10);
    if (!platform || !encoding || !language || !nameId || !length || !offset) break;
    // String offsets count from the storage area, whose own offset counts from the name table: a
    // table at 1000 with storage 30 and offset 12 puts the text at 1042.
    std::size_t stringAt = std::size_t{nameOffset} + *storage + *offset;
    std::size_t stringLength = std::min<std::size_t>(*length, maxNameBytes);
    // A string outside the data costs only this record, whereas a record outside it ends the loop,
    // as those after it would lie further out still.
    if (!reader.Has(stringAt, stringLength)) continue;
    AnsiString text = NameText(reader.Bytes(stringAt, stringLength), *platform, *encoding);
    if (text.empty()) continue;
    // A later record replaces an earlier one with the same ID, except for the PostScript name: its
    // first record stays, so that LanguageID keeps matching it.
    switch (*nameId) {
      case 0: info.LegalNotice = text; break;
      case 1: info.FontFamily = text; break;
      case 2: info.FontSubfamily = text; break;
      case 4: info.FullName = text; break;
      case 5: info.Version = text; break;
      case 6:
        if (info.PostScriptName.empty()) {
          info.PostScriptName = text;
          info.LanguageID = *language;
        }
        break;
      case 7: info.Trademark = text; break;
      default: break;
    }
  }
  return info;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::uintmax_t maxBytes) {
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  if (error || size > maxBytes) return std::nullopt;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  std::string data(static_cast<std::size_t>(size), '\0');
  // The size was measured before opening, so a short read counts as failure rather than giving a
  // partly zeroed string. An empty file succeeds with an empty string.
  std::size_t got = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), file);
  std::fclose(file);
  if (got != data.size()) return std::nullopt;
  return data;
}

void ReadTrueTypeNames(const std::filesystem::path& path, TttfInfo& info, int faceIndex) {
  info = TttfInfo{};
  constexpr std::uintmax_t maxFontFile = 256u << 20;
  if (auto data = ReadWholeFile(path, maxFontFile))
    info = ReadTrueTypeNamesFromData(*data, faceIndex);
}

bool SfntHasTable(std::string_view data, int faceIndex, std::string_view tag) {
  SfntReader reader(data);
  auto tables = ReadTableDirectory(reader, faceIndex);
  if (!tables) return false;
  for (const auto& table : *tables)
    if (table.tag == tag) return true;
  return false;
}

std::optional<std::string> ExtractSfntFace(std::string_view data, int faceIndex) {
  SfntReader reader(data);
  std::size_t directory = 0;
  auto tables = ReadTableDirectory(reader, faceIndex, &directory);
  if (!tables || tables->empty()) return std::nullopt;
  // Needed before copying: Bytes would give nothing for a table out of range, while the new
  // directory would still state its full length.
  for (const auto& table : *tables)
    if (!reader.Has(table.offset, table.length)) return std::nullopt;
  if (reader.Bytes(0, 4) != "ttcf") return std::string(data);

  // A face of a collection: its own header and directory, then its tables, each on a
  // four-byte boundary.
  const std::size_t count = tables->size();
  std::string out(12 + 16 * count, '\0');
  out.replace(0, 4, reader.Bytes(directory, 4));
  PutU16(out, 4, static_cast<std::uint32_t>(count));
  // The header's binary-search fields rest on the largest power of two not above the table count.
  // Ten tables give power 8 and log2 3, so 128, 3 and 160 - 128 = 32 are written.
  std::uint32_t power = 1, log2 = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++log2;
  }
  PutU16(out, 6, power * 16);
  PutU16(out, 8, log2);
  PutU16(out, 10, static_cast<std::uint32_t>(count * 16 - power * 16));
  std::size_t headAt = std::string::npos;
  for (std::size_t i = 0; i < count; ++i) {
    const auto& table = (*tables)[i];
    std::size_t at = 12 + 16 * i;
    out.replace(at, 4, table.tag);
    PutU32(out, at + 4, table.checksum);
    // The table is appended just below, so the current size is its new offset. The header and
    // directory are a multiple of four long and each table is padded, which keeps the next one
    // aligned.
    PutU32(out, at + 8, static_cast<std::uint32_t>(out.size()));
    PutU32(out, at + 12, table.length);
    if (table.tag == "head" && table.length >= 12) headAt = out.size();
    out.append(reader.Bytes(table.offset, table.length));
    out.append((4 - out.size() % 4) % 4, '\0');
  }
  if (headAt != std::string::npos) {
    // The adjustment field must be zero while the whole file is summed, so this waits until the
    // tables and directory are complete. The second write makes the finished file sum to
    // 0xB1B0AFBA, the value the format prescribes.
    PutU32(out, headAt + 8, 0);
    PutU32(out, headAt + 8, 0xB1B0AFBAu - SfntChecksum(out));
  }
  return out;
}

IFontService& DefaultFontService() {
  if (installedFontService) return *installedFontService;
  static FontconfigFontService systemService;
  return systemService;
}

// Scopes nest by each remembering the service before it, so they must end in reverse order of
// their start. The service is not owned and must outlive the scope.
ScopedFontService::ScopedFontService(IFontService& service) : previous_(installedFontService) {
  installedFontService = &service;
}

ScopedFontService::~ScopedFontService() { installedFontService = previous_; }

int GetFontEmbedding(AnsiView fontText, IFontService& fonts) {
  TFontRequest request = ParseFontText(fontText);
  return fonts.Describe(request.Face, request.Bold, request.Italic).Embedding;
}

AnsiString GetPDFBaseFontName(AnsiView fontText, IFontService& fonts) {
  TFontRequest request = ParseFontText(fontText);
  const TFontFaceInfo& face = fonts.Describe(request.Face, request.Bold, request.Italic);
  AnsiString suffix;
  if (face.SimulatedItalic) suffix = ",Italic";
  // Italic is settled first, so a suffix already present means both styles are simulated.
  if (face.SimulatedBold) suffix = suffix.empty() ? ",Bold" : ",BoldItalic";
  return face.PostScriptName + suffix;
}
