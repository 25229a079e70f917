/*
 * Holds a chained hash table that counts colours, the conversion from colour bytes to Luv, and a
 * 32-bit pixel buffer that uses both. The buffer's list of distinct colours is built on demand:
 * methods that change pixels set stale_, and GetColorCount, GetColor and MapToPalette rebuild the
 * list through a temporary THashTable when the flag is set. Code that writes through a raw pixel
 * pointer has to call Changed() afterwards, or list and pixels no longer agree.
 */
#include "output/RGBAbitmap.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

// ---- THashTable ----

THashTable::THashTable() : buckets_(BucketCount, nullptr) {}

// The sum is at most 255 × 90047 = 22961985, so it cannot overflow 32 bits. A colour with red 1
// and no green or blue lands in bucket 33023 mod 20023 = 13000.
int THashTable::ColorHash(std::uint32_t color) {
  const std::uint32_t hash =
      ColorRed(color) * 33023u + ColorGreen(color) * 30013u + ColorBlue(color) * 27011u;
  return static_cast<int>(hash % BucketCount);
}

THashTable::Entry* THashTable::AddColor(std::uint32_t color, std::int32_t n) {
  // A reference to the bucket slot itself, so that assigning head below links the new entry into
  // the table.
  Entry*& head = buckets_[ColorHash(color)];
  for (Entry* entry = head; entry; entry = entry->next) {
    if (entry->color == color) {
      entry->count += n;
      return entry;
    }
  }
  // The deque keeps existing entries in place when it grows at the end; the next pointers and the
  // returned pointers rely on that.
  entries_.push_back(Entry{color, n, head});
  head = &entries_.back();
  ++count_;
  return head;
}

THashTable::Entry* THashTable::Find(std::uint32_t color) const {
  for (Entry* entry = buckets_[ColorHash(color)]; entry; entry = entry->next)
    if (entry->color == color) return entry;
  return nullptr;
}

void THashTable::GetColors(std::vector<std::uint32_t>& colors,
                           std::vector<std::int32_t>& counts) const {
  colors.clear();
  counts.clear();
  colors.reserve(count_);
  counts.reserve(count_);
  for (Entry* head : buckets_) {
    for (Entry* entry = head; entry; entry = entry->next) {
      colors.push_back(entry->color);
      counts.push_back(entry->count);
    }
  }
}

// ---- RgbToLuv ----

LuvColor RgbToLuv(std::uint32_t color) {
  const float A = static_cast<float>(ColorTransparency(color));
  // Hidden colour bytes must not count: two fully transparent pixels get the same value and so
  // have distance 0 in mode 1 of MapToPalette.
  if (ColorTransparency(color) == 255) return {100.0f, 100.0f, 100.0f, A};
  const float R = ColorRed(color), G = ColorGreen(color), B = ColorBlue(color);
  const float X = 0.2380364f * R + 0.06801904f * G + 0.07865542f * B;
  const float Y = 0.11724181f * R + 0.22996913f * G + 0.04494595f * B;
  const float Z = -9.629835e-21f * R + 0.025912015f * G + 0.43822303f * B;
  const float D = X + 15.0f * Y + 3.0f * Z;
  float uPrime = 0.0f, vPrime = 0.0f;
  // Black gives D = 0 and would divide by zero. Its u' and v' can stay 0, because L is 0 as well
  // and cancels u and v.
  if (D > 0.0f) {
    uPrime = 4.0f * X / D;
    vPrime = 9.0f * Y / D;
  }
  const float relative = Y / 100.0f;
  // Dark colours use a straight line in place of the cube root. White has Y = 100, so relative is
  // 1 and L = 116 − 16 = 100.
  const float L = relative <= 0.008856f ? Y * 903.0f / 100.0f
                                        : 116.0f * std::pow(relative, 0.33333333f) - 16.0f;
  return {L, 13.0f * L * (uPrime - 0.20090731978f), 13.0f * L * (vPrime - 0.46079066396f), A};
}

// ---- TRGBAbitmap ----

namespace {

// Multiplies in 64 bits, since 65536 × 65536 already exceeds an int. Throws for a negative side or
// more than 2^34 pixels, before any buffer is allocated.
std::size_t PixelCount(int width, int height) {
  if (width < 0 || height < 0) throw std::invalid_argument("Bitmap size must not be negative");
  const std::uint64_t count = std::uint64_t(width) * std::uint64_t(height);
  if (count > (std::uint64_t(1) << 34)) throw std::length_error("Bitmap is too large");
  return static_cast<std::size_t>(count);
}

}  // namespace

TRGBAbitmap::TRGBAbitmap() = default;

TRGBAbitmap::TRGBAbitmap(int width, int height)
    : width_(width), height_(height), pixels_(PixelCount(width, height), 0) {}

TRGBAbitmap::~TRGBAbitmap() = default;

void TRGBAbitmap::SetSize(int width, int height) {
  if (width == width_ && height == height_) return;
  // The new buffer is complete before a member changes, so an exception here leaves the bitmap as
  // it was. Source rows step by the old width and target rows by the new one: going from 4 to 2
  // columns, row 1 moves from offset 4 to offset 2.
  std::vector<std::uint32_t> pixels(PixelCount(width, height), 0);
  const int keepWidth = std::min(width, width_);
  const int keepHeight = std::min(height, height_);
  for (int y = 0; y < keepHeight; ++y)
    std::copy_n(pixels_.begin() + std::ptrdiff_t(y) * width_, keepWidth,
                pixels.begin() + std::ptrdiff_t(y) * width);
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
  stale_ = true;
}

void TRGBAbitmap::SetWidth(int width) { SetSize(width, height_); }
void TRGBAbitmap::SetHeight(int height) { SetSize(width_, height); }

std::uint32_t* TRGBAbitmap::PixelAt(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
  return &pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
}

const std::uint32_t* TRGBAbitmap::PixelAt(int x, int y) const {
  // Shares the bounds test with the other overload, which only computes an address and writes
  // nothing.
  return const_cast<TRGBAbitmap*>(this)->PixelAt(x, y);
}

void TRGBAbitmap::SetPixel(int x, int y, std::uint32_t color) {
  // An empty bitmap must be turned away before the modulo, which would divide by zero. After
  // wrapping, PixelAt cannot return nullptr: x = 5 at width 4 becomes column 1.
  if (x < 0 || y < 0 || width_ == 0 || height_ == 0) return;
  *PixelAt(x % width_, y % height_) = color;
  stale_ = true;
}

std::uint32_t TRGBAbitmap::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || width_ == 0 || height_ == 0) return 0;
  return *PixelAt(x % width_, y % height_);
}

void TRGBAbitmap::LoadFromBitmap(const Bitmap& bitmap) {
  std::vector<std::uint32_t> pixels(PixelCount(bitmap.Width(), bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint32_t* target = pixels.data() + std::size_t(y) * std::size_t(bitmap.Width());
    // Argb32 rows can be read directly; other formats go pixel by pixel through PixelColor.
    if (bitmap.Format() == PixelFormat::Argb32) {
      const std::uint32_t* row = bitmap.Row32(y);
      for (int x = 0; x < bitmap.Width(); ++x) target[x] = row[x] & 0x00FFFFFFu;
    } else {
      for (int x = 0; x < bitmap.Width(); ++x) target[x] = bitmap.PixelColor(x, y) & 0x00FFFFFFu;
    }
  }
  pixels_ = std::move(pixels);
  width_ = bitmap.Width();
  height_ = bitmap.Height();
  stale_ = true;
}

Bitmap TRGBAbitmap::ToBitmap() const {
  Bitmap bitmap(width_, height_, PixelFormat::Argb32);
  // One copy fills all rows starting at row 0, which relies on Argb32 rows lying back to back.
  // Transparency bytes are carried over unchanged.
  if (!pixels_.empty()) std::copy(pixels_.begin(), pixels_.end(), bitmap.Row32(0));
  return bitmap;
}

// The value is a transparency, not an opacity: 0 makes the bitmap opaque and 255 clear.
void TRGBAbitmap::SetAlpha(std::uint8_t value) {
  for (std::uint32_t& pixel : pixels_) pixel = (pixel & 0x00FFFFFFu) | (std::uint32_t(value) << 24);
  stale_ = true;
}

void TRGBAbitmap::Fill(std::uint32_t color) {
  std::fill(pixels_.begin(), pixels_.end(), color);
  stale_ = true;
}

bool TRGBAbitmap::HasTransparency() const {
  return std::any_of(pixels_.begin(), pixels_.end(), [](std::uint32_t p) { return (p >> 24) != 0; });
}

// Adds to what the table already holds, so several bitmaps can be counted into one histogram.
void TRGBAbitmap::AddToHistogram(THashTable& table) const {
  for (std::uint32_t pixel : pixels_) table.AddColor(pixel, 1);
}

void TRGBAbitmap::RebuildColors() {
  THashTable table;
  AddToHistogram(table);
  // Throwing here leaves the old lists in place and stale_ set, so the next query tries again.
  if (table.Count() >= 536870912u) throw std::length_error("Too many distinct colours");
  table.GetColors(colors_, counts_);
  stale_ = false;
}

std::uint32_t TRGBAbitmap::GetColorCount() {
  if (stale_) RebuildColors();
  return static_cast<std::uint32_t>(colors_.size());
}

std::uint32_t TRGBAbitmap::GetColor(std::uint32_t index) {
  if (stale_) RebuildColors();
  return index < colors_.size() ? colors_[index] : 0;
}

void TRGBAbitmap::DrawTo(int x, int y, TRGBAbitmap& target) const {
  // Cuts the source range so that both indices stay in bounds. With x = −2, source column 2 lands
  // on target column 0; with x = 7 and a target 10 wide, at most 3 columns are drawn. Without
  // overlap the loops do not run.
  const int firstY = std::max(0, -y);
  const int lastY = std::min(height_, target.height_ - y);
  const int firstX = std::max(0, -x);
  const int lastX = std::min(width_, target.width_ - x);
  for (int sy = firstY; sy < lastY; ++sy) {
    const std::uint32_t* source = &pixels_[std::size_t(sy) * std::size_t(width_)];
    std::uint32_t* row = &target.pixels_[std::size_t(sy + y) * std::size_t(target.width_)];
    for (int sx = firstX; sx < lastX; ++sx)
      if ((source[sx] >> 24) != 255) row[sx + x] = source[sx];
  }
  target.stale_ = true;
}

void TRGBAbitmap::MapToPalette(const std::uint32_t* palette, int paletteSize, int mode) {
  if (!palette || paletteSize <= 0) return;
  if (stale_) RebuildColors();
  // This table holds the same colours as colors_, so the lookups below find an entry for each.
  THashTable table;
  AddToHistogram(table);
  std::vector<LuvColor> paletteLuv;
  if (mode == 1) {
    paletteLuv.reserve(std::size_t(paletteSize));
    for (int i = 0; i < paletteSize; ++i) paletteLuv.push_back(RgbToLuv(palette[i]));
  }
  for (std::uint32_t color : colors_) {
    THashTable::Entry* entry = table.Find(color);
    double best = 1e20;
    int bestIndex = 0;
    const LuvColor luv = mode == 1 ? RgbToLuv(color) : LuvColor{};
    // An exact match ends the search, as nothing can be nearer than 0.
    for (int i = 0; i < paletteSize && best > 0; ++i) {
      double distance;
      if (mode == 1) {
        const float dL = luv.L - paletteLuv[i].L, du = luv.u - paletteLuv[i].u,
                    dv = luv.v - paletteLuv[i].v, dA = luv.A - paletteLuv[i].A;
        distance = dL * dL + du * du + dv * dv + dA * dA;
      } else {
        distance = 0;
        // Transparency weighs as much as each colour byte: differences of 3 and 4 in two bytes
        // give 9 + 16 = 25.
        for (int shift = 0; shift < 32; shift += 8) {
          const int d = int((color >> shift) & 0xFF) - int((palette[i] >> shift) & 0xFF);
          distance += double(d) * d;
        }
      }
      if (distance < best) {
        best = distance;
        bestIndex = i;
      }
    }
    // The pixel count is no longer needed, so its field carries the palette index to the final
    // pass.
    entry->count = bestIndex;
  }
  for (std::uint32_t& pixel : pixels_) pixel = palette[table.Find(pixel)->count];
  stale_ = true;
}
