/*
 * Draws blurred, coloured shadows onto 32-bit bitmaps and recolours pictures through a 3 × 3
 * colour matrix. DrawSoftShadow runs the whole chain: MakeShadowMask shapes the shadow and blurs
 * its coverage, ColorShadowMask premultiplies the colour, and BlendShadowMask lays the result on
 * the target. The order matters, because the colouring needs the final coverage and the blending
 * expects premultiplied channels. The top byte means coverage in a mask but transparency in a
 * target or a source graphic, so the code flips it where the two meet.
 */
#include "output/ShadowFuncs.h"

#include "model/Numbers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

void RequireArgb32(const Bitmap& bitmap) {
  if (bitmap.Format() != PixelFormat::Argb32)
    throw std::invalid_argument("Alpha blurring only works for 32-bit bitmaps");
}

// Other formats are passed over silently here, unlike in RequireArgb32, which throws. The
// operation gets the whole pixel and must return the whole pixel, top byte included.
template <class Operation>
void ForEachPixel(Bitmap& bitmap, Operation operation) {
  if (bitmap.Format() != PixelFormat::Argb32) return;
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint32_t* row = bitmap.Row32(y);
    for (int x = 0; x < bitmap.Width(); ++x) row[x] = operation(row[x]);
  }
}

constexpr std::uint32_t WithTop(std::uint32_t pixel, std::uint32_t top) {
  return (pixel & 0x00FFFFFFu) | (top << 24);
}

std::uint8_t ClampByte(double value) {
  // Written as a negated comparison so that NaN also ends up as 0. Both limits are tested before
  // the cast, since converting a double outside the byte range is undefined.
  if (!(value > 0.0)) return 0;
  if (value >= 255.0) return 255;
  return static_cast<std::uint8_t>(RoundHalfEven(value));
}

}  // namespace

void CopyBlueToAlpha(Bitmap& bitmap) {
  ForEachPixel(bitmap, [](std::uint32_t p) { return WithTop(p, p & 0xFF); });
}

void CopyInvertedBlueToAlpha(Bitmap& bitmap) {
  ForEachPixel(bitmap, [](std::uint32_t p) { return WithTop(p, 255 - (p & 0xFF)); });
}

void InvertAlpha(Bitmap& bitmap) {
  ForEachPixel(bitmap, [](std::uint32_t p) { return p ^ 0xFF000000u; });
}

void ExtractAlphaMask(const Bitmap& bitmap, Bitmap& mask) {
  if (bitmap.Format() != PixelFormat::Argb32 || mask.Format() != PixelFormat::Indexed8 ||
      mask.Width() != bitmap.Width() || mask.Height() != bitmap.Height())
    throw std::invalid_argument("ExtractAlphaMask needs a 32-bit bitmap and an 8-bit mask of its size");
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint32_t* source = bitmap.Row32(y);
    std::uint8_t* target = mask.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) target[x] = static_cast<std::uint8_t>(source[x] >> 24);
  }
}

Bitmap ExtractAlphaMask(const Bitmap& bitmap) {
  Bitmap mask(bitmap.Width(), bitmap.Height(), PixelFormat::Indexed8);
  ExtractAlphaMask(bitmap, mask);
  return mask;
}

void BoxBlurLine(std::uint32_t* first, int n, std::ptrdiff_t step, int r) {
  if (n <= 0) return;
  if (r < 0) r = 0;
  if (r > n) r = n;  // a wider window sees no more values
  // The line is overwritten while the window still needs earlier values, so the sums read from
  // this copy.
  std::vector<std::uint8_t> old(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) old[i] = static_cast<std::uint8_t>(first[i * step] >> 24);
  std::int64_t sum = 0;
  std::int64_t count = 0;
  // The window of position 0, which has nothing to its left: values 0 to r.
  for (int i = 0; i <= r && i < n; ++i) {
    sum += old[i];
    ++count;
  }
  for (int i = 0; i < n; ++i) {
    std::uint32_t& pixel = first[i * step];
    // The window holds at least position i itself, so count is not 0 here. With r = 1 the values
    // 0, 0, 255, 0, 0 become 0, 85, 63, 63, 85: the sum stays 255 while the count goes 3, 4, 4, 3
    // from the second position on.
    pixel = WithTop(pixel, static_cast<std::uint32_t>(sum / count));
    if (i + r + 1 < n) {
      sum += old[i + r + 1];
      ++count;
    }
    // Removal starts one step after i reaches r, which gives the window one value more on the left
    // than on the right: 2r + 2 values away from the ends. With r = 0 a pixel is still averaged
    // with the one before it.
    if (i > r) {
      sum -= old[i - r - 1];
      --count;
    }
  }
}

namespace {

// BoxBlurLine down every column at once, row by row: the same sums, read in the order the
// rows lie in memory rather than one pixel per row and column.
void BoxBlurColumns(Bitmap& bitmap, int r) {
  const int width = bitmap.Width(), height = bitmap.Height();
  // As in BoxBlurLine, a larger r changes nothing, and the cut keeps i + r + 1 far from integer
  // overflow. A negative r is not handled; BlurAlphaChannel has already limited it.
  if (r > height) r = height;
  const std::size_t w = static_cast<std::size_t>(width);
  std::vector<std::uint8_t> old(w * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = bitmap.Row32(y);
    std::uint8_t* to = old.data() + w * static_cast<std::size_t>(y);
    for (std::size_t x = 0; x < w; ++x) to[x] = static_cast<std::uint8_t>(row[x] >> 24);
  }
  auto oldRow = [&](int y) { return old.data() + w * static_cast<std::size_t>(y); };
  std::vector<std::int64_t> sums(w, 0);
  // One count serves all columns, because their windows are cut at the same rows.
  std::int64_t count = 0;
  for (int i = 0; i <= r && i < height; ++i) {
    const std::uint8_t* from = oldRow(i);
    for (std::size_t x = 0; x < w; ++x) sums[x] += from[x];
    ++count;
  }
  for (int i = 0; i < height; ++i) {
    std::uint32_t* row = bitmap.Row32(i);
    for (std::size_t x = 0; x < w; ++x) row[x] = WithTop(row[x], static_cast<std::uint32_t>(sums[x] / count));
    if (i + r + 1 < height) {
      const std::uint8_t* from = oldRow(i + r + 1);
      for (std::size_t x = 0; x < w; ++x) sums[x] += from[x];
      ++count;
    }
    if (i > r) {
      const std::uint8_t* from = oldRow(i - r - 1);
      for (std::size_t x = 0; x < w; ++x) sums[x] -= from[x];
      --count;
    }
  }
}

}  // namespace

void BlurAlphaChannel(Bitmap& bitmap, double radius) {
  RequireArgb32(bitmap);
  const std::int64_t rounded = RoundHalfEvenToInt(std::isnan(radius) ? 0.0 : radius);
  // Limited in 64 bits first, so that the narrowing to int cannot change the value.
  const int r = static_cast<int>(std::clamp<std::int64_t>(rounded, 0, 1 << 30));
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  if (width == 0 || height == 0) return;
  for (int y = 0; y < height; ++y) BoxBlurLine(bitmap.Row32(y), width, 1, r);
  // Runs on the result of the row pass; the two one-dimensional passes together give a box blur in
  // both directions.
  BoxBlurColumns(bitmap, r);
}

Bitmap MakeShadowMask(int width, int height, int margin, const Bitmap* graphic, double radius) {
  // A negative margin would place the box outside its own mask.
  margin = std::max(margin, 0);
  width = std::max(width, 0);
  height = std::max(height, 0);
  Bitmap mask(width + 2 * margin, height + 2 * margin, PixelFormat::Argb32);
  // White has blue 255, which the inversion further down turns into coverage 0: the margin starts
  // without shadow.
  mask.Fill(MakeColor(255, 255, 255));
  if (graphic && !graphic->IsEmpty()) {
    std::vector<int> columns(static_cast<std::size_t>(std::max(width, 0)));
    // The source column for each target column, worked out once for all rows. A graphic 10 wide
    // stretched to 4 uses columns 0, 2, 5 and 7. The product is taken in 64 bits because it can
    // exceed an int.
    for (int x = 0; x < width; ++x) columns[std::size_t(x)] = static_cast<int>(std::int64_t(x) * graphic->Width() / width);
    const bool direct = graphic->Format() == PixelFormat::Argb32;
    for (int y = 0; y < height; ++y) {
      const int sourceY = static_cast<int>(std::int64_t(y) * graphic->Height() / height);
      const std::uint32_t* sourceRow = direct ? graphic->Row32(sourceY) : nullptr;
      std::uint32_t* row = mask.Row32(margin + y) + margin;
      for (int x = 0; x < width; ++x) {
        const int sourceX = columns[std::size_t(x)];
        const std::uint32_t color = direct ? sourceRow[sourceX] : graphic->PixelColor(sourceX, sourceY);
        const int clear = ColorTransparency(color);
        if (clear == 0) {
          row[x] = color;  // opaque: the colour as it is
          continue;
        }
        auto over = [clear](int channel) {
          // Adding 127 rounds the division to nearest. Black with transparency 128 gives (32640 +
          // 127) / 255 = 128, so its coverage becomes 127.
          return static_cast<std::uint8_t>((channel * (255 - clear) + 255 * clear + 127) / 255);
        };
        row[x] = MakeColor(over(ColorRed(color)), over(ColorGreen(color)), over(ColorBlue(color)));
      }
    }
  } else if (!graphic) {
    // With margin 4 and width 10 this fills columns 4 to 12, nine in all. A graphic that is given
    // but empty reaches neither branch and leaves the mask without coverage.
    for (int y = margin; y < margin + height - 1; ++y)
      for (int x = margin; x < margin + width - 1; ++x) mask.SetPixel(x, y, MakeColor(0, 0, 0));
  }
  // Blue alone decides the coverage: a pure blue pixel of a graphic casts no shadow, a pure red
  // one a full shadow.
  CopyInvertedBlueToAlpha(mask);
  if (radius > 0) BlurAlphaChannel(mask, radius);
  return mask;
}

int SoftShadowMargin(double radius) {
  const double whole = std::trunc(radius + 1.0);
  // Catches NaN and negative radii. Radius 4 gives 10 and radius 0 gives 2; the blur spreads
  // coverage by at most r + 1 pixels, which fits. The cap below keeps the doubled value within an
  // int.
  if (!(whole > 0.0)) return 0;
  return static_cast<int>(std::min(whole, double(1 << 28))) * 2;
}

void ColorShadowMask(Bitmap& mask, std::uint32_t winColor) {
  const int red = WinColorRed(winColor);
  const int green = WinColorGreen(winColor);
  const int blue = WinColorBlue(winColor);
  ForEachPixel(mask, [&](std::uint32_t p) {
    const int a = static_cast<int>(p >> 24);
    // Coverage 128 and a channel of 100 give 50.2, stored as 50.
    return MakeColor(ClampByte(a * red / 255.0), ClampByte(a * green / 255.0),
                     ClampByte(a * blue / 255.0), static_cast<std::uint8_t>(a));
  });
}

void BlendShadowMask(Bitmap& target, int x, int y, const Bitmap& mask, double opacity) {
  if (target.Format() != PixelFormat::Argb32 || mask.Format() != PixelFormat::Argb32) return;
  const double o = OpacityToByte(opacity) / 255.0;
  if (o == 0.0) return;
  // Cuts the mask to the target in mask coordinates: y = -5 starts at mask row 5. A mask wholly
  // outside leaves an empty range, and the loops do not run.
  const int firstY = std::max(0, -y);
  const int lastY = std::min(mask.Height(), target.Height() - y);
  const int firstX = std::max(0, -x);
  const int lastX = std::min(mask.Width(), target.Width() - x);
  for (int my = firstY; my < lastY; ++my) {
    const std::uint32_t* source = mask.Row32(my);
    std::uint32_t* row = target.Row32(y + my);
    for (int mx = firstX; mx < lastX; ++mx) {
      const std::uint32_t s = source[mx];
      std::uint32_t& d = row[x + mx];
      const double keep = 1.0 - (s >> 24) * o / 255.0;
      auto channel = [&](int shift) {
        // The mask's channel already contains its coverage, so it is scaled by the opacity alone.
        return ClampByte(((s >> shift) & 0xFF) * o + ((d >> shift) & 0xFF) * keep);
      };
      // The target's transparency is turned into opacity, blended and turned back. Coverage 128 at
      // full opacity on a fully transparent pixel gives opacity 128, stored as 127.
      const std::uint8_t targetOpacity = ClampByte((s >> 24) * o + (255 - (d >> 24)) * keep);
      d = MakeColor(channel(16), channel(8), channel(0), static_cast<std::uint8_t>(255 - targetOpacity));
    }
  }
}

void DrawSoftShadow(Bitmap& target, int x, int y, int width, int height, const Bitmap* graphic,
                    double opacity, double radius, std::uint32_t winColor) {
  if (width <= 0 || height <= 0) return;
  const int margin = SoftShadowMargin(radius);
  Bitmap mask = MakeShadowMask(width, height, margin, graphic, radius);
  ColorShadowMask(mask, winColor);
  // Moving back by the margin puts the mask's inner box exactly at (x, y).
  BlendShadowMask(target, x - margin, y - margin, mask, opacity);
}

void RecolorBitmap(Bitmap& bitmap, std::uint32_t colorForRed, std::uint32_t colorForGreen,
                   std::uint32_t colorForBlue) {
  if (bitmap.Format() != PixelFormat::Argb32) bitmap = bitmap.ConvertedTo(PixelFormat::Argb32);
  auto factor = [](std::uint8_t channel) { return static_cast<float>(channel) / 255.0f; };
  // The first letter names the resulting channel, the second the source channel. The colours
  // $0000FF, $00FF00 and $FF0000 make the identity matrix and leave the picture as it is.
  const float rr = factor(WinColorRed(colorForRed)), rg = factor(WinColorRed(colorForGreen)),
              rb = factor(WinColorRed(colorForBlue));
  const float gr = factor(WinColorGreen(colorForRed)), gg = factor(WinColorGreen(colorForGreen)),
              gb = factor(WinColorGreen(colorForBlue));
  const float br = factor(WinColorBlue(colorForRed)), bg = factor(WinColorBlue(colorForGreen)),
              bb = factor(WinColorBlue(colorForBlue));
  // Pictures are mostly runs of one colour: a pixel like the one before it takes its result.
  std::uint32_t last = 0, lastResult = 0;
  bool any = false;
  ForEachPixel(bitmap, [&](std::uint32_t p) {
    // The comparison covers the top byte too, so a remembered result also has the right
    // transparency. The flag keeps a first pixel of value 0 from matching the initial value of
    // last.
    if (any && p == last) return lastResult;
    const float R = ColorRed(p), G = ColorGreen(p), B = ColorBlue(p);
    const float red = rr * R + rg * G + rb * B;
    const float green = gr * R + gg * G + gb * B;
    const float blue = br * R + bg * G + bb * B;
    any = true;
    last = p;
    lastResult = MakeColor(ClampByte(red), ClampByte(green), ClampByte(blue), ColorTransparency(p));
    return lastResult;
  });
}
