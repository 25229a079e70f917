/*
 * Follows colours from counting to a reduced palette. THashTable gathers colours with their
 * counts, GetColors lists them as parallel arrays, QuantizePalette takes arrays of that shape and
 * returns a palette, and MapToPalette repaints a TRGBAbitmap with palette entries. The Luv
 * conversions have their own checks, because their rounding decides how exactly a colour can come
 * back. The top byte of a colour is its transparency, 0 for opaque and 255 for clear.
 */
#include "output/Quant.h"
#include "output/RGBAbitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>

TEST(RGBAbitmapTest, HashOrderIsBucketThenNewestFirst) {
  THashTable table;
  // Colours that differ only in transparency share a bucket but are distinct.
  const std::uint32_t a = MakeColor(10, 20, 30, 0), b = MakeColor(10, 20, 30, 255);
  const std::uint32_t c = MakeColor(0, 0, 1);  // bucket 27011 mod 20023 = 6988
  EXPECT_EQ(THashTable::ColorHash(a), THashTable::ColorHash(b));
  EXPECT_EQ(THashTable::ColorHash(c), 6988);
  table.AddColor(a, 1);
  table.AddColor(c, 2);
  table.AddColor(b, 3);
  table.AddColor(a, 4);
  EXPECT_EQ(table.Count(), 3u);
  EXPECT_EQ(table.Find(a)->count, 5);
  EXPECT_EQ(table.Find(MakeColor(1, 1, 1)), nullptr);
  std::vector<std::uint32_t> colors;
  std::vector<std::int32_t> counts;
  table.GetColors(colors, counts);
  const int bucketA = THashTable::ColorHash(a);
  ASSERT_EQ(colors.size(), 3u);
  // Buckets are listed in ascending order, so the place of c depends on the bucket of a. Within
  // the shared bucket b comes before a because it was inserted later; adding a again raised its
  // count but did not move it.
  if (bucketA < 6988) {
    EXPECT_EQ(colors, (std::vector<std::uint32_t>{b, a, c}));
  } else {
    EXPECT_EQ(colors, (std::vector<std::uint32_t>{c, b, a}));
  }
}

TEST(RGBAbitmapTest, SizePixelsAndTransparency) {
  TRGBAbitmap bitmap(3, 2);
  EXPECT_FALSE(bitmap.HasTransparency());
  bitmap.SetPixel(2, 1, 0x00ABCDEF);
  bitmap.SetPixel(4, 3, 0x00111111);  // wraps to (1, 1)
  EXPECT_EQ(bitmap.GetPixel(1, 1), 0x00111111u);
  // PixelAt does not wrap as SetPixel does: column 3 of a bitmap 3 wide is outside and gives null.
  EXPECT_EQ(bitmap.PixelAt(3, 0), nullptr);
  // Resizing must keep pixels by coordinate, not by place in the buffer: row by row, (1, 1) is
  // element 4 at width 3 but element 3 at width 2.
  bitmap.SetWidth(2);
  bitmap.SetWidth(3);
  EXPECT_EQ(bitmap.GetPixel(2, 1), 0u);  // cut and back: lost
  EXPECT_EQ(bitmap.GetPixel(1, 1), 0x00111111u);
  bitmap.SetHeight(1);
  EXPECT_EQ(bitmap.Height(), 1);
  bitmap.Clear();
  EXPECT_TRUE(bitmap.HasTransparency());
  EXPECT_EQ(bitmap.GetPixel(0, 0), TransparentWhite);
  // Clear white gets u and v of 100, while opaque white has both near 0, so the two lie far apart
  // in Luv.
  const LuvColor clear = RgbToLuv(TransparentWhite);
  EXPECT_EQ(clear.L, 100.0f);
  EXPECT_EQ(clear.u, 100.0f);
  EXPECT_EQ(clear.v, 100.0f);
  EXPECT_EQ(clear.A, 255.0f);

  Bitmap source(2, 1, PixelFormat::Argb32);
  source.SetPixel(0, 0, MakeColor(1, 2, 3, 200));
  // Loading takes over the size of the source and drops transparency, so 200 becomes 0. The second
  // pixel was not set and is black, which makes two colours.
  bitmap.LoadFromBitmap(source);
  EXPECT_EQ(bitmap.Width(), 2);
  EXPECT_FALSE(bitmap.HasTransparency());
  EXPECT_EQ(bitmap.GetPixel(0, 0), MakeColor(1, 2, 3));
  EXPECT_EQ(bitmap.GetColorCount(), 2u);
}

TEST(RGBAbitmapTest, RgbToLuvOfWhiteAndBlack) {
  const LuvColor white = RgbToLuv(MakeColor(255, 255, 255));
  EXPECT_NEAR(white.L, 100.0f, 0.01f);
  EXPECT_NEAR(white.u, 0.0f, 0.01f);
  EXPECT_NEAR(white.v, 0.0f, 0.01f);
  const LuvColor black = RgbToLuv(MakeColor(0, 0, 0));
  EXPECT_EQ(black.L, 0.0f);
  EXPECT_EQ(black.A, 0.0f);
}

TEST(RGBAbitmapTest, DrawToSkipsClearPixelsAndCuts) {
  TRGBAbitmap source(2, 2);
  source.Fill(MakeColor(9, 9, 9));
  source.SetPixel(0, 0, TransparentWhite);
  TRGBAbitmap target(3, 3);
  target.Fill(MakeColor(1, 1, 1));
  source.DrawTo(2, 2, target);
  EXPECT_EQ(target.GetPixel(2, 2), MakeColor(1, 1, 1));  // clear source pixel
  // Shifted left by one, source column 1 falls on target column 0 and source column 0 is cut off;
  // target column 1 lies past the right edge of the source.
  source.DrawTo(-1, 0, target);
  EXPECT_EQ(target.GetPixel(0, 0), MakeColor(9, 9, 9));
  EXPECT_EQ(target.GetPixel(0, 1), MakeColor(9, 9, 9));
  EXPECT_EQ(target.GetPixel(1, 0), MakeColor(1, 1, 1));
}

TEST(RGBAbitmapTest, MapToPaletteFirstOfEqualEntriesWins) {
  TRGBAbitmap bitmap(3, 1);
  bitmap.SetPixel(0, 0, MakeColor(200, 0, 0));
  bitmap.SetPixel(1, 0, MakeColor(10, 10, 10));
  bitmap.SetPixel(2, 0, TransparentWhite);
  const std::uint32_t palette[] = {MakeColor(0, 0, 0), MakeColor(10, 10, 10), MakeColor(10, 10, 10),
                                   MakeColor(255, 0, 0), TransparentWhite};
  // MapToPalette changes the bitmap in place, so each mode starts from a fresh copy and must reach
  // the same result.
  for (int mode : {0, 1}) {
    TRGBAbitmap copy = bitmap;
    copy.MapToPalette(palette, 5, mode);
    EXPECT_EQ(copy.GetPixel(0, 0), MakeColor(255, 0, 0)) << mode;
    EXPECT_EQ(copy.GetPixel(1, 0), MakeColor(10, 10, 10)) << mode;
    EXPECT_EQ(copy.GetPixel(2, 0), TransparentWhite) << mode;
  }
}

namespace {

bool WithinOne(std::uint32_t a, std::uint32_t b) {
  return std::abs(int(ColorRed(a)) - int(ColorRed(b))) <= 1 &&
         std::abs(int(ColorGreen(a)) - int(ColorGreen(b))) <= 1 &&
         std::abs(int(ColorBlue(a)) - int(ColorBlue(b))) <= 1;
}

}  // namespace

TEST(QuantTest, LuvRoundTripAndClamps) {
  std::mt19937 random(5);
  for (int i = 0; i < 2000; ++i) {
    const std::uint32_t color = random() & 0xFFFFFF;
    EXPECT_TRUE(WithinOne(LuvToColor(ColorToLuv(color)), color)) << std::hex << color;
  }
  // The usual inverse divides by L, so lightness 0 must give black whatever u and v hold.
  EXPECT_EQ(LuvToColor({0, 50, 50}), 0u);
  // Means outside the gamut are limited on both sides, never wrapped.
  const std::uint32_t vivid = LuvToColor({50, 180, -130});
  EXPECT_EQ(ColorGreen(vivid), 0);
  EXPECT_EQ(LuvToColor({150, 0, 0}), MakeColor(255, 255, 255));
}

TEST(QuantTest, PaletteProperties) {
  // With a count of 0 the pointers may be null, and the result still has one entry, opaque black.
  EXPECT_EQ(QuantizePalette(nullptr, nullptr, 0, 256), (std::vector<std::uint32_t>{0}));
  const std::uint32_t single[] = {MakeColor(12, 200, 99, 255)};
  const std::int32_t one[] = {7};
  const auto singlePalette = QuantizePalette(single, one, 1, 256);
  ASSERT_EQ(singlePalette.size(), 1u);
  EXPECT_TRUE(WithinOne(singlePalette[0], single[0]));
  EXPECT_EQ(ColorTransparency(singlePalette[0]), 0);

  // Fewer colours than N: every colour comes back within the rounding of the round trip.
  std::mt19937 random(11);
  std::vector<std::uint32_t> few;
  std::vector<std::int32_t> fewCounts;
  std::set<std::uint32_t> seen;
  while (few.size() < 100) {
    const std::uint32_t c = random() & 0xFFFFFF;
    // The size check below expects one entry for each colour, so the input must hold no
    // duplicates.
    if (!seen.insert(c).second) continue;
    few.push_back(c);
    fewCounts.push_back(1 + int(random() % 50));
  }
  const auto fewPalette = QuantizePalette(few.data(), fewCounts.data(), few.size(), 256);
  EXPECT_EQ(fewPalette.size(), few.size());
  for (std::uint32_t c : few) {
    bool found = false;
    for (std::uint32_t p : fewPalette) found = found || WithinOne(p, c);
    EXPECT_TRUE(found) << std::hex << c;
  }

  // Many colours: exactly N entries, the same for the same input.
  std::vector<std::uint32_t> many;
  std::vector<std::int32_t> manyCounts;
  for (int i = 0; i < 20000; ++i) {
    many.push_back(random() & 0xFFFFFF);
    manyCounts.push_back(1 + int(random() % 9));
  }
  const auto palette = QuantizePalette(many.data(), manyCounts.data(), many.size(), 256);
  EXPECT_EQ(palette.size(), 256u);
  EXPECT_EQ(QuantizePalette(many.data(), manyCounts.data(), many.size(), 256), palette);
  EXPECT_EQ(QuantizePalette(many.data(), manyCounts.data(), many.size(), 16).size(), 16u);
  EXPECT_EQ(QuantizePalette(many.data(), manyCounts.data(), many.size(), 0).size(), 1u);
}

TEST(QuantTest, TwoClustersGiveTheirMeans) {
  const std::uint32_t colors[] = {MakeColor(0, 0, 250), MakeColor(0, 0, 254), MakeColor(250, 250, 0),
                                  MakeColor(254, 254, 0)};
  const std::int32_t counts[] = {1, 1, 1, 1};
  // Four colours go into two entries, so each entry is the mean of one close pair, near 252 in its
  // bright channels. The limits 245 and 10 leave room for rounding.
  const auto palette = QuantizePalette(colors, counts, 4, 2);
  ASSERT_EQ(palette.size(), 2u);
  // The order of the palette is left open: only the blue mean has a blue channel above 200.
  const bool blueFirst = ColorBlue(palette[0]) > 200;
  const std::uint32_t blue = palette[blueFirst ? 0 : 1], yellow = palette[blueFirst ? 1 : 0];
  EXPECT_GT(ColorBlue(blue), 245);
  EXPECT_LT(ColorRed(blue), 10);
  EXPECT_GT(ColorRed(yellow), 245);
  EXPECT_LT(ColorBlue(yellow), 10);
}
