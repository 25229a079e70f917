#pragma once
// Bitmap: the one pixel buffer of the output layer. The PDF writer, the print document, the
// canvas, the chart engine, the shadow routines, the GIF chain and the PICT reader all take it;
// output/qt/BitmapQImage.h converts it to and from QImage.
//
// Three pixel formats:
//  - Mono1:    1 bit per pixel, rows of (width + 7) / 8 bytes, the leftmost pixel in the highest
//              bit; the bit is an index into the palette (two entries).
//  - Indexed8: 1 byte per pixel, an index into the palette (up to 256 entries).
//  - Argb32:   4 bytes per pixel in memory order blue, green, red, transparency; read as a
//              32-bit value that is 0xTTRRGGBB. The top byte is a TRANSPARENCY, not an
//              opacity: 0 is opaque, 255 fully clear (the opposite of Qt's alpha).
// Rows run from the top and are not padded beyond the byte (Mono1) or the pixel. Palette
// entries are 32-bit colours in the same 0xTTRRGGBB layout. A new bitmap is all zero: index 0,
// or opaque black. The default palette of Mono1 is black (0) and white (1); that of Indexed8
// is 256 greys (entry i = grey i).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

enum class PixelFormat { Mono1, Indexed8, Argb32 };

// Byte access to colours in the 0xTTRRGGBB layout.
constexpr std::uint8_t ColorBlue(std::uint32_t color) { return color & 0xFF; }
constexpr std::uint8_t ColorGreen(std::uint32_t color) { return (color >> 8) & 0xFF; }
constexpr std::uint8_t ColorRed(std::uint32_t color) { return (color >> 16) & 0xFF; }
constexpr std::uint8_t ColorTransparency(std::uint32_t color) { return color >> 24; }
constexpr std::uint32_t MakeColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                  std::uint8_t transparency = 0) {
  return (std::uint32_t(transparency) << 24) | (std::uint32_t(red) << 16) |
         (std::uint32_t(green) << 8) | blue;
}
// Fully transparent white, the cleared state of pictures with transparency.
constexpr std::uint32_t TransparentWhite = 0xFFFFFFFFu;

// Windows colour values ($00BBGGRR, red in the low byte), as layouts and the canvas pass them.
constexpr std::uint8_t WinColorRed(std::uint32_t color) { return color & 0xFF; }
constexpr std::uint8_t WinColorGreen(std::uint32_t color) { return (color >> 8) & 0xFF; }
constexpr std::uint8_t WinColorBlue(std::uint32_t color) { return (color >> 16) & 0xFF; }

// An opacity given by a layout or a caller, limited to 0..1 (NaN counts as 0). Every paint and
// export path that takes an opacity goes through this clamp instead of failing.
double ClampOpacity(double opacity);
// The clamped opacity as a byte 0..255, rounded half to even.
std::uint8_t OpacityToByte(double opacity);

// Frees the pixel words of a bitmap, into the pool of large buffers when they are one.
struct BitmapWordsRelease {
  std::size_t capacity = 0;  // words
  void operator()(std::uint32_t* words) const;
};

class Bitmap {
 public:
  // Largest number of bytes in one row and in the whole buffer; larger sizes are refused with
  // std::length_error (a negative size with std::invalid_argument).
  static constexpr std::int64_t MaxRowBytes = std::int64_t(1) << 31;
  static constexpr std::int64_t MaxTotalBytes = std::int64_t(1) << 36;

  Bitmap();  // 0 by 0, Argb32
  Bitmap(int width, int height, PixelFormat format);
  Bitmap(const Bitmap& other);
  Bitmap& operator=(const Bitmap& other);
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;
  ~Bitmap();

  int Width() const { return width_; }
  int Height() const { return height_; }
  PixelFormat Format() const { return format_; }
  bool IsEmpty() const { return width_ == 0 || height_ == 0; }
  // Bytes of one row: (width + 7) / 8, width, or 4 × width.
  std::size_t BytesPerRow() const { return bytesPerRow_; }
  static std::size_t BytesPerRowFor(int width, PixelFormat format);

  // The bytes of row y (0 <= y < height). Row32 only for Argb32.
  std::uint8_t* Row(int y);
  const std::uint8_t* Row(int y) const;
  std::uint32_t* Row32(int y);
  const std::uint32_t* Row32(int y) const;

  // The palette of Mono1 and Indexed8 (Argb32 keeps one too but does not use it).
  const std::vector<std::uint32_t>& Palette() const { return palette_; }
  // At most 2 entries for Mono1 and 256 for Indexed8; more are refused (std::invalid_argument).
  void SetPalette(std::vector<std::uint32_t> palette);

  // The stored value: the palette index of Mono1 and Indexed8, the colour of Argb32. Outside
  // the bitmap GetPixel answers 0 and SetPixel does nothing. SetPixel keeps only the bits the
  // format holds (1 or 8 for the indexed formats).
  std::uint32_t GetPixel(int x, int y) const;
  void SetPixel(int x, int y, std::uint32_t value);
  // The colour of a pixel (0xTTRRGGBB), through the palette for the indexed formats; an index
  // without palette entry answers opaque black.
  std::uint32_t PixelColor(int x, int y) const;

  // Every pixel = value (an index or a colour, as SetPixel).
  void Fill(std::uint32_t value);
  // A copy in another format. To Argb32 every pixel takes its colour; to Indexed8 or Mono1 each
  // pixel takes the palette entry nearest to its colour (squared distance of the four bytes,
  // the first of equal entries) from the target format's default palette or `palette`.
  Bitmap ConvertedTo(PixelFormat format, const std::vector<std::uint32_t>* palette = nullptr) const;

  // Raw buffer of BytesPerRow() × Height() bytes.
  std::uint8_t* Bits();
  const std::uint8_t* Bits() const;

  bool operator==(const Bitmap& other) const;

  static std::vector<std::uint32_t> DefaultPalette(PixelFormat format);

 private:
  int width_ = 0;
  int height_ = 0;
  PixelFormat format_ = PixelFormat::Argb32;
  std::size_t bytesPerRow_ = 0;
  // Held as 32-bit words so that Argb32 rows are aligned; byte access goes through
  // unsigned char pointers, which may alias them. Large buffers go back to a small pool of
  // the process when freed and serve the next large bitmap: the first touches of a fresh
  // buffer's pages cost more than the drawing that fills it.
  using Words = std::unique_ptr<std::uint32_t[], BitmapWordsRelease>;
  static Words TakeWords(std::size_t words, bool zeroed);
  Words words_;
  std::vector<std::uint32_t> palette_;
};
