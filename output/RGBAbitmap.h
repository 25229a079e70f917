#pragma once
// The pixel store and colour statistics of the GIF chain: TRGBAbitmap, a 32-bit buffer with a
// transparency byte (colours 0xTTRRGGBB, 0 opaque, 255 clear, as in output/Bitmap.h), and
// THashTable, the colour histogram whose bucket order decides the order of a GIF's colour table.
#include "output/Bitmap.h"

#include <cstdint>
#include <deque>
#include <vector>

class THashTable {
 public:
  static constexpr int BucketCount = 20023;  // a prime

  struct Entry {
    std::uint32_t color;
    std::int32_t count;  // MapToPalette keeps a palette index here
    Entry* next;
  };

  THashTable();
  THashTable(const THashTable&) = delete;
  THashTable& operator=(const THashTable&) = delete;

  // (red × 33023 + green × 30013 + blue × 27011) mod 20023; the transparency byte does not
  // enter the hash (but every byte enters the comparison).
  static int ColorHash(std::uint32_t color);

  // Adds n to the colour's count; a new colour goes to the head of its bucket's chain.
  Entry* AddColor(std::uint32_t color, std::int32_t n);
  // The entry of a colour, or nullptr when it was never added.
  Entry* Find(std::uint32_t color) const;
  std::uint32_t Count() const { return count_; }
  // Every entry's colour and count, bucket 0 to 20022, each chain from its head (newest first).
  void GetColors(std::vector<std::uint32_t>& colors, std::vector<std::int32_t>& counts) const;

 private:
  std::vector<Entry*> buckets_;
  std::deque<Entry> entries_;  // stable addresses
  std::uint32_t count_ = 0;
};

// A colour in CIE L*u*v* (NTSC primaries, white point C, white at Y = 100), single precision,
// and its transparency byte. A fully transparent colour is (100, 100, 100, 255).
struct LuvColor {
  float L, u, v, A;
};
LuvColor RgbToLuv(std::uint32_t color);

class TRGBAbitmap {
 public:
  TRGBAbitmap();
  TRGBAbitmap(int width, int height);  // all 0 (opaque black)
  virtual ~TRGBAbitmap();

  int Width() const { return width_; }
  int Height() const { return height_; }
  // A new buffer of the new size: each row keeps its first min(old, new) pixels (SetWidth), or
  // the first min(old, new) rows remain (SetHeight); new pixels are 0.
  virtual void SetWidth(int width);
  virtual void SetHeight(int height);
  void SetSize(int width, int height);

  // The pixel's place, nullptr outside the bitmap.
  std::uint32_t* PixelAt(int x, int y);
  const std::uint32_t* PixelAt(int x, int y) const;
  // At (x mod width, y mod height); negative coordinates and an empty bitmap are ignored
  // (GetPixel answers 0).
  void SetPixel(int x, int y, std::uint32_t color);
  std::uint32_t GetPixel(int x, int y) const;
  std::uint32_t* Pixels() { return pixels_.data(); }
  const std::uint32_t* Pixels() const { return pixels_.data(); }
  // Marks the colour list stale after writing through Pixels() or PixelAt().
  void Changed() { stale_ = true; }

  // Size and pixels of the bitmap, every transparency byte then set to 0 (opaque).
  void LoadFromBitmap(const Bitmap& bitmap);
  // The pixels as an Argb32 bitmap.
  Bitmap ToBitmap() const;

  void SetAlpha(std::uint8_t value);
  void Fill(std::uint32_t color);
  void Clear() { Fill(TransparentWhite); }
  bool HasTransparency() const;

  void AddToHistogram(THashTable& table) const;
  std::uint32_t GetColorCount();
  std::uint32_t GetColor(std::uint32_t index);  // 0 when the index is out of range
  void RebuildColors();

  // Lays the bitmap onto the target with its top left at (x, y), cut to the target. A pixel of
  // transparency 255 leaves the target pixel; any other replaces it.
  void DrawTo(int x, int y, TRGBAbitmap& target) const;

  // Replaces every pixel by the nearest palette entry: mode 1 by the distance in (L, u, v, A),
  // any other mode by the squared differences of the four bytes. The first of equal entries wins.
  void MapToPalette(const std::uint32_t* palette, int paletteSize, int mode);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
  std::vector<std::uint32_t> colors_;
  std::vector<std::int32_t> counts_;
  bool stale_ = true;
};
