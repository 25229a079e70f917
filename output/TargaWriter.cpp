#include "output/TargaWriter.h"

#include <cstdint>
#include <stdexcept>

std::string EncodeTarga(const Bitmap& bitmap) {
  if (bitmap.IsEmpty()) throw std::runtime_error("Targa: empty picture");
  const int width = bitmap.Width(), height = bitmap.Height();
  if (width > 0xFFFF || height > 0xFFFF) throw std::runtime_error("Targa: picture too large");
  std::string out;
  out.reserve(18 + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  const unsigned char header[18] = {
      0,  // no image id
      0,  // no colour map
      2,  // uncompressed true colour
      0, 0, 0, 0, 0,  // colour map specification
      0, 0, 0, 0,     // x and y origin
      static_cast<unsigned char>(width & 0xFF), static_cast<unsigned char>(width >> 8),
      static_cast<unsigned char>(height & 0xFF), static_cast<unsigned char>(height >> 8),
      24,  // bits per pixel
      0,   // no alpha bits, origin at the bottom left
  };
  out.append(reinterpret_cast<const char*>(header), sizeof header);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t color = bitmap.PixelColor(x, y);
      out.push_back(static_cast<char>(ColorBlue(color)));
      out.push_back(static_cast<char>(ColorGreen(color)));
      out.push_back(static_cast<char>(ColorRed(color)));
    }
  }
  return out;
}
