/*
 * Decodes Targa data into an Argb32 bitmap. ReadHeader unpacks the fixed header and Refusal judges
 * it, both for the quick test in LooksLikeTarga and for DecodeTarga, whose later steps rely on the
 * depths and types let through there. The decoder then walks one offset through the id, the colour
 * map and the pixels, and checks the amount of data before it creates the bitmap. Each stored
 * pixel is converted by the colour lambda and placed by the put lambda, which alone knows the
 * direction of rows and columns.
 */
#include "output/TargaReader.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::size_t HeaderSize = 18;
// At four bytes per pixel this limits a bitmap to 1 GiB.
constexpr std::int64_t MaxPixels = std::int64_t(1) << 28;

struct TTargaHeader {
  int idLength = 0;
  int colorMapType = 0;
  int imageType = 0;
  int mapFirst = 0;
  int mapLength = 0;
  int mapEntryBits = 0;
  int width = 0;
  int height = 0;
  int pixelBits = 0;
  int alphaBits = 0;
  bool rightToLeft = false;
  bool topToBottom = false;
  int interleave = 0;

  // Run-length types fall onto their plain counterparts: 9, 10 and 11 give 1, 2 and 3. Meaningful
  // only for the types Refusal accepts.
  int Kind() const { return imageType & 7; }  // 1 colour-mapped, 2 true colour, 3 grey
  bool RunLength() const { return imageType >= 9; }
};

// Low byte first. The caller must make sure that two bytes are there.
int Word(const std::uint8_t* bytes) { return bytes[0] | (bytes[1] << 8); }

// Needs HeaderSize readable bytes and checks nothing itself. Bytes 8 to 11 are not read.
TTargaHeader ReadHeader(const std::uint8_t* data) {
  TTargaHeader header;
  header.idLength = data[0];
  header.colorMapType = data[1];
  header.imageType = data[2];
  header.mapFirst = Word(data + 3);
  header.mapLength = Word(data + 5);
  header.mapEntryBits = data[7];
  header.width = Word(data + 12);
  header.height = Word(data + 14);
  header.pixelBits = data[16];
  // The last byte packs four fields: 0x28 means 8 alpha bits, rows from the top, pixels from the
  // left, no interleaving.
  header.alphaBits = data[17] & 0x0F;
  header.rightToLeft = (data[17] & 0x10) != 0;
  header.topToBottom = (data[17] & 0x20) != 0;
  header.interleave = data[17] >> 6;
  return header;
}

bool IsColourDepth(int bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

// Empty when the header describes a picture this reader reads, else why not.
std::string Refusal(const TTargaHeader& header) {
  switch (header.imageType) {
    case 1: case 2: case 3: case 9: case 10: case 11: break;
    case 0: return "the file holds no picture";
    case 32: case 33: return "Huffman-coded Targa pictures are not supported";
    default: return "the file is no Targa picture (image type " + std::to_string(header.imageType) + ")";
  }
  if (header.colorMapType > 1) return "the file is no Targa picture (colour map type " + std::to_string(header.colorMapType) + ")";
  if (header.width == 0 || header.height == 0) return "the picture has no pixels";
  if (header.interleave != 0) return "interleaved Targa pictures are not supported";
  // Checked for pictures that do not use their map as well, because the decoder needs the entry
  // size to skip it.
  if (header.colorMapType == 1 && header.mapLength > 0 && !IsColourDepth(header.mapEntryBits)) {
    return "the colour map has " + std::to_string(header.mapEntryBits) + " bits per entry";
  }
  switch (header.Kind()) {
    case 1:
      if (header.colorMapType != 1 || header.mapLength == 0) return "the colour-mapped picture has no colour map";
      if (header.pixelBits != 8 && header.pixelBits != 16) {
        return "colour-mapped pictures of " + std::to_string(header.pixelBits) + " bits per pixel are not supported";
      }
      break;
    case 2:
      if (!IsColourDepth(header.pixelBits)) {
        return "true-colour pictures of " + std::to_string(header.pixelBits) + " bits per pixel are not supported";
      }
      break;
    default:
      if (header.pixelBits != 8 && header.pixelBits != 16) {
        return "greyscale pictures of " + std::to_string(header.pixelBits) + " bits per pixel are not supported";
      }
      break;
  }
  return {};
}

// Repeats the upper bits in the lower ones so that the full range is reached: 0 stays 0, 16
// becomes 132 and 31 becomes 255.
int Expand5(int value) { return (value << 3) | (value >> 2); }

// A colour of 15 to 32 bits, stored blue first; the alpha byte of 32 bits when `alpha` is set.
std::uint32_t ColourOf(const std::uint8_t* bytes, int bits, bool alpha) {
  switch (bits) {
    case 15:
    case 16: {
      // Five bits each of red, green and blue from the top down; the highest bit is ignored, so 16
      // bits read like 15.
      const int word = Word(bytes);
      return MakeColor(std::uint8_t(Expand5((word >> 10) & 31)), std::uint8_t(Expand5((word >> 5) & 31)),
                       std::uint8_t(Expand5(word & 31)));
    }
    case 24: return MakeColor(bytes[2], bytes[1], bytes[0]);
    // The file stores opacity, the bitmap transparency: 255 in the file becomes 0.
    default: return MakeColor(bytes[2], bytes[1], bytes[0], alpha ? std::uint8_t(255 - bytes[3]) : 0);
  }
}

}  // namespace

bool LooksLikeTarga(const std::uint8_t* data, std::size_t size) {
  return data && size >= HeaderSize && Refusal(ReadHeader(data)).empty();
}

Bitmap DecodeTarga(const std::uint8_t* data, std::size_t size) {
  if (!data || size < HeaderSize) throw ETargaError("the file is too short for a Targa picture");
  const TTargaHeader header = ReadHeader(data);
  if (const std::string refusal = Refusal(header); !refusal.empty()) throw ETargaError(refusal);
  // Two 16-bit sizes can multiply to more than an int holds, hence 64 bits.
  const std::int64_t pixels = std::int64_t(header.width) * header.height;
  if (pixels > MaxPixels) throw ETargaError("the picture is too large");

  std::size_t at = HeaderSize + std::size_t(header.idLength);
  // The colour map, stored whether the picture uses it or not.
  std::vector<std::uint32_t> map;
  if (header.colorMapType == 1) {
    // Rounded up to whole bytes, so a 15-bit entry takes two.
    const std::size_t entryBytes = std::size_t((header.mapEntryBits + 7) / 8);
    const std::size_t mapBytes = entryBytes * std::size_t(header.mapLength);
    if (at + mapBytes > size) throw ETargaError("the file ends within its colour map");
    if (header.Kind() == 1) {
      map.reserve(std::size_t(header.mapLength));
      for (int entry = 0; entry < header.mapLength; ++entry) {
        // A 32-bit map entry brings its alpha byte along whatever the header's alpha bit count
        // says.
        map.push_back(ColourOf(data + at + std::size_t(entry) * entryBytes, header.mapEntryBits, header.mapEntryBits == 32));
      }
    }
    at += mapBytes;
  }

  const std::size_t pixelBytes = std::size_t((header.pixelBits + 7) / 8);
  // The id length may point past the end of the data; the minimum makes the rest 0 instead of
  // letting the subtraction wrap.
  const std::size_t remaining = size - std::min(size, at);
  // This one check covers all reads of the uncompressed loop below, which does not test the offset
  // again.
  if (!header.RunLength() && remaining < std::size_t(pixels) * pixelBytes) {
    throw ETargaError("the file ends before the last pixel");
  }
  // A run of 128 pixels takes at least one byte more than a pixel: fewer bytes cannot hold the
  // picture, whatever its header says.
  if (header.RunLength() && std::int64_t(remaining) * 128 < pixels * std::int64_t(1 + pixelBytes)) {
    throw ETargaError("the file ends before the last pixel");
  }

  const bool alpha32 = header.pixelBits == 32 && header.alphaBits > 0;
  const auto colour = [&](const std::uint8_t* bytes) -> std::uint32_t {
    switch (header.Kind()) {
      case 1: {
        // Stored indices count from the map's first entry: with mapFirst 16, a stored 20 picks
        // entry 4. An index outside the map gives black.
        const int index = (header.pixelBits == 16 ? Word(bytes) : bytes[0]) - header.mapFirst;
        return index >= 0 && index < int(map.size()) ? map[std::size_t(index)] : MakeColor(0, 0, 0);
      }
      case 2: return ColourOf(bytes, header.pixelBits, alpha32);
      default: {
        const std::uint8_t grey = bytes[0];
        const std::uint8_t transparency = header.pixelBits == 16 && header.alphaBits > 0 ? std::uint8_t(255 - bytes[1]) : 0;
        return MakeColor(grey, grey, grey, transparency);
      }
    }
  };

  Bitmap bitmap(header.width, header.height, PixelFormat::Argb32);
  std::int64_t done = 0;
  bool anyOpaque = false;
  const auto put = [&](std::uint32_t value) {
    // The position follows from the number of pixels already placed, so a packet may run on from
    // one row into the next. In a bottom-up picture 10 rows high, the first stored row lands at y
    // = 9.
    const int row = int(done / header.width), column = int(done % header.width);
    const int y = header.topToBottom ? row : header.height - 1 - row;
    const int x = header.rightToLeft ? header.width - 1 - column : column;
    bitmap.Row32(y)[x] = value;
    if (ColorTransparency(value) != 255) anyOpaque = true;
    ++done;
  };
  if (!header.RunLength()) {
    for (; done < pixels; at += pixelBytes) put(colour(data + at));
  } else {
    while (done < pixels) {
      if (at >= size) throw ETargaError("the file ends before the last pixel");
      const int packet = data[at++];
      // The low seven bits hold the count less one: 0x83 repeats one pixel 4 times, 0x03 is
      // followed by 4 separate pixels. A last packet that is too long is cut to the pixels still
      // missing, so put cannot leave the bitmap.
      const std::int64_t count = std::min<std::int64_t>((packet & 0x7F) + 1, pixels - done);
      if (packet & 0x80) {
        if (at + pixelBytes > size) throw ETargaError("the file ends before the last pixel");
        const std::uint32_t value = colour(data + at);
        at += pixelBytes;
        for (std::int64_t n = 0; n < count; ++n) put(value);
      } else {
        // The whole packet is checked before its first pixel is read.
        if (at + std::size_t(count) * pixelBytes > size) throw ETargaError("the file ends before the last pixel");
        for (std::int64_t n = 0; n < count; ++n, at += pixelBytes) put(colour(data + at));
      }
    }
  }
  // Writers that count alpha bits but leave them all 0 mean an opaque picture.
  if (!anyOpaque) {
    for (int y = 0; y < header.height; ++y) {
      std::uint32_t* row = bitmap.Row32(y);
      // Clears the transparency and keeps the colours. A picture that was meant to be fully
      // transparent becomes opaque as well.
      for (int x = 0; x < header.width; ++x) row[x] &= 0x00FFFFFFu;
    }
  }
  return bitmap;
}
