/*
 * Writes a bitmap as a PNG held in a string. EncodePng brings the pixels to Argb32, lays them out
 * as RGBA rows, compresses them with zlib in one go and wraps the result in chunks through
 * AppendChunk. The chunk order is fixed by the format: header, data, end.
 */
#include "output/PngWriter.h"

#include <zlib.h>

#include <array>
#include <stdexcept>

namespace {

void AppendBig32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void AppendChunk(std::string& out, const char (&type)[5], const std::string& data) {
  AppendBig32(out, static_cast<std::uint32_t>(data.size()));
  // The checksum covers the type and the data but not the length, so it starts behind the length
  // field.
  const std::size_t start = out.size();
  out.append(type, 4);
  out.append(data);
  const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(out.size() - start));
  AppendBig32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::string EncodePng(const Bitmap& bitmap) {
  if (bitmap.IsEmpty()) throw std::runtime_error("Cannot write an empty picture as PNG.");
  const Bitmap converted = bitmap.Format() == PixelFormat::Argb32 ? Bitmap() : bitmap.ConvertedTo(PixelFormat::Argb32);
  // An Argb32 bitmap is used in place; only other formats pay for a converted copy.
  const Bitmap& pixels = bitmap.Format() == PixelFormat::Argb32 ? bitmap : converted;
  const std::size_t width = static_cast<std::size_t>(pixels.Width());
  std::string raw;
  // Each row has a filter byte in front: 3 pixels take 13 bytes.
  raw.reserve((width * 4 + 1) * static_cast<std::size_t>(pixels.Height()));
  for (int y = 0; y < pixels.Height(); ++y) {
    raw.push_back('\0');  // no filter
    const std::uint32_t* row = pixels.Row32(y);
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint32_t c = row[x];
      raw.push_back(static_cast<char>(ColorRed(c)));
      raw.push_back(static_cast<char>(ColorGreen(c)));
      raw.push_back(static_cast<char>(ColorBlue(c)));
      raw.push_back(static_cast<char>(255 - ColorTransparency(c)));
    }
  }
  // Passed in as the room available and set by compress2 to the bytes used, hence the resize
  // afterwards.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    throw std::runtime_error("Cannot compress a PNG picture.");
  packed.resize(packedSize);

  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  AppendBig32(header, static_cast<std::uint32_t>(pixels.Width()));
  AppendBig32(header, static_cast<std::uint32_t>(pixels.Height()));
  // The explicit length is needed because the text holds zero bytes, at which a plain literal
  // would end.
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  AppendChunk(out, "IHDR", header);
  AppendChunk(out, "IDAT", packed);
  AppendChunk(out, "IEND", std::string());
  return out;
}
