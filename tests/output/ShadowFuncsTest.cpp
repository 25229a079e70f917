/*
 * Checks Bitmap storage and the steps that make a soft shadow: a mask of the box or graphic with a
 * margin around it, a box blur of its alpha, and a blend of the shadow colour into the target. The
 * top byte has two meanings here: in a picture it is transparency, 0 for opaque, but in a mask it
 * is shadow strength, 255 for full. Shadow colours are passed as $BBGGRR, while MakeColor takes
 * red first.
 */
#include "output/Bitmap.h"
#include "output/ShadowFuncs.h"

#include <gtest/gtest.h>

#include <utility>

#include <cmath>
#include <limits>
#include <vector>

namespace {

std::vector<int> Alphas(const std::vector<std::uint32_t>& pixels) {
  std::vector<int> result;
  for (std::uint32_t p : pixels) result.push_back(int(p >> 24));
  return result;
}

std::vector<std::uint32_t> Line(std::initializer_list<int> alphas) {
  std::vector<std::uint32_t> pixels;
  for (int a : alphas) pixels.push_back((std::uint32_t(a) << 24) | 0x123456u);
  return pixels;
}

}  // namespace

TEST(BitmapTest, FormatsRowsAndPixels) {
  Bitmap mono(9, 2, PixelFormat::Mono1);
  // Nine pixels of one bit need two bytes, with no further padding. The leftmost pixel is the
  // highest bit, so pixels 0 and 8 both show up as 0x80 in their bytes.
  EXPECT_EQ(mono.BytesPerRow(), 2u);
  mono.SetPixel(0, 1, 1);
  mono.SetPixel(8, 1, 1);
  EXPECT_EQ(mono.Row(1)[0], 0x80);
  EXPECT_EQ(mono.Row(1)[1], 0x80);
  EXPECT_EQ(mono.GetPixel(8, 1), 1u);
  EXPECT_EQ(mono.PixelColor(8, 1), MakeColor(255, 255, 255));  // default palette black, white
  EXPECT_EQ(mono.PixelColor(7, 1), MakeColor(0, 0, 0));

  Bitmap indexed(3, 1, PixelFormat::Indexed8);
  ASSERT_EQ(indexed.Palette().size(), 256u);
  EXPECT_EQ(indexed.Palette()[200], MakeColor(200, 200, 200));
  indexed.SetPalette({MakeColor(1, 2, 3), MakeColor(4, 5, 6)});
  indexed.SetPixel(1, 0, 1);
  indexed.SetPixel(2, 0, 7);  // no palette entry
  EXPECT_EQ(indexed.PixelColor(1, 0), MakeColor(4, 5, 6));
  EXPECT_EQ(indexed.PixelColor(2, 0), MakeColor(0, 0, 0));
  // A one-bit pixel can select only two entries, so a palette of three is refused.
  EXPECT_THROW(mono.SetPalette({0, 0, 0}), std::invalid_argument);

  Bitmap argb(2, 2, PixelFormat::Argb32);
  EXPECT_EQ(argb.GetPixel(1, 1), 0u);  // opaque black
  argb.SetPixel(1, 1, 0x80112233u);
  EXPECT_EQ(argb.Row(1)[4], 0x33);  // memory order blue, green, red, transparency
  EXPECT_EQ(argb.Row(1)[7], 0x80);
  EXPECT_EQ(argb.GetPixel(5, 5), 0u);
  argb.SetPixel(-1, 0, 7);  // outside: ignored

  Bitmap converted = indexed.ConvertedTo(PixelFormat::Argb32);
  EXPECT_EQ(converted.GetPixel(1, 0), MakeColor(4, 5, 6));
  // Converting to an indexed format looks colours up in the given palette; (4, 5, 6) is entry 1.
  Bitmap back = converted.ConvertedTo(PixelFormat::Indexed8, &indexed.Palette());
  EXPECT_EQ(back.GetPixel(1, 0), 1u);

  EXPECT_THROW(Bitmap(-1, 1, PixelFormat::Argb32), std::invalid_argument);
  // Each side fits an int, but the product, 2^60 pixels of four bytes, does not; the size must be
  // refused before it overflows or is allocated.
  EXPECT_THROW(Bitmap(1 << 30, 1 << 30, PixelFormat::Argb32), std::length_error);
}

TEST(BitmapTest, LargeBitmapsStartBlackAfterOthersWereFreed) {
  // Large buffers are used again: a new bitmap of about the size of a freed, painted one is
  // still all zero, and a copy holds the pixels of its original.
  for (int round = 0; round < 3; ++round) {
    Bitmap painted(1000, 400, PixelFormat::Argb32);
    painted.Fill(TransparentWhite);
    painted.SetPixel(999, 399, MakeColor(1, 2, 3));
    const Bitmap copy = painted;
    EXPECT_EQ(copy, painted);
    EXPECT_EQ(copy.PixelColor(999, 399), MakeColor(1, 2, 3));
  }
  for (const auto& [width, height] : {std::pair{1000, 400}, {900, 400}, {1000, 300}}) {
    const Bitmap fresh(width, height, PixelFormat::Argb32);
    // Counting first gives one failure for each size instead of one for each stale pixel, which
    // could be 400000.
    int nonZero = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) nonZero += fresh.GetPixel(x, y) != 0;
    EXPECT_EQ(nonZero, 0) << width << " x " << height;
  }
  const Bitmap grey(2000, 500, PixelFormat::Indexed8);
  EXPECT_EQ(grey.GetPixel(1999, 499), 0u);
}

TEST(BitmapTest, OpacityClamp) {
  const struct {
    double in, out;
    int byte;
  } cases[] = {{-0.5, 0, 0}, {0, 0, 0}, {0.5, 0.5, 128}, {1, 1, 255}, {7, 1, 255},
               {std::numeric_limits<double>::quiet_NaN(), 0, 0},
               {std::numeric_limits<double>::infinity(), 1, 255}};
  // Not-a-number compares false with everything, so a plain limit to 0 and 1 could let it through;
  // it has to come out as 0. The byte is rounded: 0.5 * 255 = 127.5 gives 128.
  for (const auto& c : cases) {
    EXPECT_EQ(ClampOpacity(c.in), c.out) << c.in;
    EXPECT_EQ(OpacityToByte(c.in), c.byte) << c.in;
  }
}

TEST(ShadowFuncsTest, BoxBlurLineWindowIsAsymmetric) {
  std::vector<std::uint32_t> line = Line({0, 0, 255, 0, 0});
  BoxBlurLine(line.data(), 5, 1, 1);
  // The window of cell i runs from i - r - 1 to i + r, cut at the ends of the line, and the sum is
  // divided by the cells it really holds. With r = 1, cell 1 sees cells 0 to 2 and gets 255 / 3 =
  // 85, cell 2 sees 0 to 3 and gets 255 / 4 = 63, and cell 4 sees 2 to 4 and gets 85.
  EXPECT_EQ(Alphas(line), (std::vector<int>{0, 85, 63, 63, 85}));
  EXPECT_EQ(line[1] & 0xFFFFFF, 0x123456u);  // colour bytes untouched
}

TEST(ShadowFuncsTest, BoxBlurLineRadiusBeyondLineStaysInside) {
  // r + 1 > n: every window holds the whole line.
  std::vector<std::uint32_t> line = Line({30, 60, 90});
  BoxBlurLine(line.data(), 3, 1, 10);
  EXPECT_EQ(Alphas(line), (std::vector<int>{60, 60, 60}));
  std::vector<std::uint32_t> one = Line({200});
  BoxBlurLine(one.data(), 1, 1, 5);
  EXPECT_EQ(Alphas(one), (std::vector<int>{200}));
}

TEST(ShadowFuncsTest, BlurRunsRowsThenColumnsAndNeeds32Bit) {
  Bitmap bitmap(5, 5, PixelFormat::Argb32);
  bitmap.SetPixel(2, 2, 0xFF000000u);
  BlurAlphaChannel(bitmap, 0.6);  // rounds to 1
  // Row pass: row 2 becomes 0 85 63 63 85; column pass on column 1 of value 85 only at row 2.
  EXPECT_EQ(bitmap.GetPixel(1, 1) >> 24, 85u / 3u);
  // Column 2 holds 63 at row 2 after the row pass, and the window there covers rows 0 to 3, hence
  // the division by 4.
  EXPECT_EQ(bitmap.GetPixel(2, 2) >> 24, 63u / 4u);
  Bitmap indexed(2, 2, PixelFormat::Indexed8);
  try {
    BlurAlphaChannel(indexed, 1);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Alpha blurring only works for 32-bit bitmaps");
  }
}

TEST(ShadowFuncsTest, BlurIsTheLineBlurOfEveryRowThenEveryColumn) {
  // Radii within the picture, beyond its height and beyond both sides.
  for (const double radius : {0.0, 1.0, 3.0, 12.0, 30.0, 50.0}) {
    Bitmap bitmap(37, 23, PixelFormat::Argb32);
    std::uint32_t seed = 12345;
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x) {
        seed = seed * 1103515245u + 12345u;
        // The whole value is written, colour bytes included, so the comparison below also shows
        // that the blur leaves them alone.
        bitmap.SetPixel(x, y, seed);
      }
    Bitmap expected = bitmap;
    const int r = static_cast<int>(radius);
    // Rows come first here as in BlurAlphaChannel: each pass cuts its averages to whole numbers,
    // so the other order could give different values.
    for (int y = 0; y < expected.Height(); ++y) BoxBlurLine(expected.Row32(y), expected.Width(), 1, r);
    // A column is a line whose cells lie one bitmap width apart, which relies on rows following
    // each other without gaps.
    for (int x = 0; x < expected.Width(); ++x)
      BoxBlurLine(expected.Row32(0) + x, expected.Height(), expected.Width(), r);
    BlurAlphaChannel(bitmap, radius);
    EXPECT_TRUE(bitmap == expected) << "radius " << radius;
  }
}

TEST(ShadowFuncsTest, AlphaOperations) {
  Bitmap bitmap(2, 1, PixelFormat::Argb32);
  bitmap.SetPixel(0, 0, MakeColor(1, 2, 200, 9));
  bitmap.SetPixel(1, 0, MakeColor(1, 2, 10, 9));
  CopyBlueToAlpha(bitmap);
  EXPECT_EQ(bitmap.GetPixel(0, 0), MakeColor(1, 2, 200, 200));
  CopyInvertedBlueToAlpha(bitmap);
  EXPECT_EQ(bitmap.GetPixel(1, 0) >> 24, 245u);
  InvertAlpha(bitmap);
  EXPECT_EQ(bitmap.GetPixel(1, 0) >> 24, 10u);
  const Bitmap mask = ExtractAlphaMask(bitmap);
  EXPECT_EQ(mask.Format(), PixelFormat::Indexed8);
  // Pixel 0 went from 200 to 55 when its inverted blue was copied, and InvertAlpha brought it back
  // to 200.
  EXPECT_EQ(mask.GetPixel(0, 0), 200u);
  EXPECT_EQ(mask.PixelColor(0, 0), MakeColor(200, 200, 200));
  Bitmap wrongSize(3, 1, PixelFormat::Indexed8);
  EXPECT_THROW(ExtractAlphaMask(bitmap, wrongSize), std::invalid_argument);
}

TEST(ShadowFuncsTest, HardMaskIsOnePixelShortOfTheBox) {
  // The mask is the box plus the margin on both sides: 4 + 2 * 2 = 8 by 3 + 2 * 2 = 7. Without a
  // graphic, the filled part is 3 by 2, one less than the box each way.
  const Bitmap mask = MakeShadowMask(4, 3, 2, nullptr, 0);
  ASSERT_EQ(mask.Width(), 8);
  ASSERT_EQ(mask.Height(), 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 2 && y < 4;
      EXPECT_EQ(mask.GetPixel(x, y) >> 24, inside ? 255u : 0u) << x << "," << y;
    }
  EXPECT_EQ(SoftShadowMargin(0), 2);
  EXPECT_EQ(SoftShadowMargin(2.5), 6);
}

TEST(ShadowFuncsTest, GraphicCastsShadowOnlyWhereVisibleAndDark) {
  Bitmap graphic(2, 1, PixelFormat::Argb32);
  graphic.SetPixel(0, 0, MakeColor(0, 0, 0, 255));  // transparent black: no shadow
  graphic.SetPixel(1, 0, MakeColor(0, 0, 0, 0));    // opaque black: shadow
  // Graphic column 0 covers mask columns 1 and 2, and column 1 covers 3 and 4, after a margin of
  // 1. Here the full 4 by 2 area counts, so (4, 2) is still dark.
  const Bitmap mask = MakeShadowMask(4, 2, 1, &graphic, 0);  // stretched to 4 by 2
  EXPECT_EQ(mask.GetPixel(1, 1) >> 24, 0u);
  EXPECT_EQ(mask.GetPixel(2, 1) >> 24, 0u);
  EXPECT_EQ(mask.GetPixel(3, 1) >> 24, 255u);
  EXPECT_EQ(mask.GetPixel(4, 2) >> 24, 255u);
  EXPECT_EQ(mask.GetPixel(0, 0) >> 24, 0u);
}

TEST(ShadowFuncsTest, SoftShadowBlendsColourWithClampedOpacity) {
  // A hard shadow (radius 0) of a 3 by 3 box at (2, 2): the mask has margin 2 and covers the
  // box's 2 by 2 pixels; a red shadow at opacity 0.5 over white.
  auto draw = [](double opacity) {
    Bitmap target(8, 8, PixelFormat::Argb32);
    target.Fill(MakeColor(255, 255, 255));
    DrawSoftShadow(target, 2, 2, 3, 3, nullptr, opacity, 0, 0x0000FF /* $BBGGRR red */);
    return target;
  };
  const Bitmap half = draw(0.5);
  // White and the red shadow both have full red, which stays 255; green and blue drop to about
  // half.
  EXPECT_EQ(half.GetPixel(2, 2), MakeColor(255, 127, 127));
  EXPECT_EQ(half.GetPixel(4, 4), MakeColor(255, 255, 255));  // one pixel short
  EXPECT_EQ(half.GetPixel(0, 0), MakeColor(255, 255, 255));
  EXPECT_EQ(draw(3.0).GetPixel(3, 3), MakeColor(255, 0, 0));      // clamped to 1
  EXPECT_EQ(draw(-1.0).GetPixel(3, 3), MakeColor(255, 255, 255));  // clamped to 0
  // A shadow over a transparent target makes it as opaque as the shadow.
  Bitmap clear(4, 4, PixelFormat::Argb32);
  clear.Fill(TransparentWhite);
  DrawSoftShadow(clear, 1, 1, 2, 2, nullptr, 1.0, 0, 0);
  EXPECT_EQ(clear.GetPixel(1, 1), MakeColor(0, 0, 0, 0));
  // Shadows reaching past the target's edges are cut.
  Bitmap small(2, 2, PixelFormat::Argb32);
  // The target starts black, so white at (0, 0) can only come from the shadow. That pixel lies 5
  // pixels inside the box, far enough in for the blurred edge not to reach it.
  DrawSoftShadow(small, -5, -5, 40, 40, nullptr, 1.0, 3.7, 0xFFFFFF);
  EXPECT_EQ(small.GetPixel(0, 0), MakeColor(255, 255, 255));
}

TEST(ShadowFuncsTest, RecolorBitmap) {
  Bitmap bitmap(4, 1, PixelFormat::Argb32);
  bitmap.SetPixel(0, 0, MakeColor(128, 0, 0));
  bitmap.SetPixel(1, 0, MakeColor(0, 255, 0, 77));
  bitmap.SetPixel(2, 0, MakeColor(0, 0, 0));
  bitmap.SetPixel(3, 0, MakeColor(255, 255, 255));
  // Red, white and blue as $BBGGRR.
  RecolorBitmap(bitmap, 0x0000FF, 0xFFFFFF, 0xFF0000);
  EXPECT_EQ(bitmap.GetPixel(0, 0), MakeColor(128, 0, 0));
  EXPECT_EQ(bitmap.GetPixel(1, 0), MakeColor(255, 255, 255, 77));
  EXPECT_EQ(bitmap.GetPixel(2, 0), MakeColor(0, 0, 0));
  EXPECT_EQ(bitmap.GetPixel(3, 0), MakeColor(255, 255, 255));  // limited

  Bitmap colours(1, 1, PixelFormat::Argb32);
  colours.SetPixel(0, 0, MakeColor(255, 0, 0));
  RecolorBitmap(colours, 0x336699, 0, 0);  // pure red becomes the first colour
  EXPECT_EQ(colours.GetPixel(0, 0), MakeColor(0x99, 0x66, 0x33));

  Bitmap indexed(1, 1, PixelFormat::Indexed8);
  indexed.SetPixel(0, 0, 100);
  // Pure red, green and blue leave a colour as it was, so grey 100 shows that the palette was
  // resolved and the bitmap changed to 32 bits in place.
  RecolorBitmap(indexed, 0x0000FF, 0x00FF00, 0xFF0000);
  EXPECT_EQ(indexed.Format(), PixelFormat::Argb32);
  EXPECT_EQ(indexed.GetPixel(0, 0), MakeColor(100, 100, 100));
}
