/*
 * Writes a bitmap as an uncompressed 24-bit BMP file in a string. The size is checked first, then
 * both headers are written, and finally the rows from the bottom up. Multi-byte header fields go
 * through Put16 and Put32, low byte first whatever the machine's byte order.
 */
#include "output/BmpWriter.h"

#include "model/Numbers.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace {

void Put16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

}  // namespace

std::string EncodeBmp(const Bitmap& bitmap, double pixelsPerInch) {
  if (bitmap.IsEmpty()) throw std::runtime_error("BMP: empty picture");
  const int width = bitmap.Width(), height = bitmap.Height();
  // BMP rows fill whole groups of four bytes: 5 pixels take 15 bytes, stored as 16 with one of
  // padding.
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * 3 + 3) / 4 * 4;
  const std::uint64_t imageBytes = rowBytes * static_cast<std::uint64_t>(height);
  constexpr std::uint32_t headerBytes = 14 + 40;
  // The file size must fit the header's 32-bit field.
  if (imageBytes + headerBytes > 0xFFFFFFFFull) throw std::runtime_error("BMP: picture too large");
  // Pixels per metre, as a positive whole number (0 when the resolution is unknown).
  std::int64_t perMetre = 0;
  // 96 pixels per inch become 3780 per metre. NaN fails the comparisons and leaves 0, and the
  // upper bound keeps the result within 32 bits.
  if (pixelsPerInch > 0 && pixelsPerInch < 1e6) perMetre = RoundHalfEvenToInt(pixelsPerInch / 0.0254);

  std::string out;
  out.reserve(static_cast<std::size_t>(imageBytes + headerBytes));
  // BITMAPFILEHEADER
  out += "BM";
  Put32(out, static_cast<std::uint32_t>(imageBytes + headerBytes));
  Put32(out, 0);
  Put32(out, headerBytes);
  // BITMAPINFOHEADER
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));  // positive: rows from the bottom
  Put16(out, 1);                                   // planes
  Put16(out, 24);                                  // bits per pixel
  Put32(out, 0);                                   // BI_RGB
  Put32(out, static_cast<std::uint32_t>(imageBytes));
  Put32(out, static_cast<std::uint32_t>(perMetre));
  Put32(out, static_cast<std::uint32_t>(perMetre));
  Put32(out, 0);  // colours used
  Put32(out, 0);  // important colours
  const std::size_t padding = static_cast<std::size_t>(rowBytes - static_cast<std::uint64_t>(width) * 3);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      // Resolves palettes, so the three pixel formats share this loop; the transparency byte is
      // dropped.
      const std::uint32_t color = bitmap.PixelColor(x, y);
      out.push_back(static_cast<char>(ColorBlue(color)));
      out.push_back(static_cast<char>(ColorGreen(color)));
      out.push_back(static_cast<char>(ColorRed(color)));
    }
    out.append(padding, '\0');
  }
  return out;
}
