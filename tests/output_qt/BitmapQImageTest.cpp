/*
 * Checks the conversions between Bitmap and QImage in both directions, by single pixels and by
 * whole-bitmap equality. Bitmap colours carry transparency (0 opaque, 255 clear) where Qt carries
 * alpha, so the first test follows that inversion there and back. The second follows palette
 * indexes and colour tables, then a grey image and the empty one.
 */
#include "output/qt/BitmapQImage.h"

#include <gtest/gtest.h>

TEST(BitmapQImageTest, Argb32TurnsTransparencyIntoAlpha) {
  Bitmap bitmap(3, 2, PixelFormat::Argb32);
  bitmap.SetPixel(0, 0, MakeColor(10, 20, 30, 0));      // opaque
  bitmap.SetPixel(1, 0, MakeColor(10, 20, 30, 255));    // clear
  bitmap.SetPixel(2, 1, MakeColor(200, 100, 50, 64));
  const QImage image = BitmapToQImage(bitmap);
  ASSERT_EQ(image.format(), QImage::Format_ARGB32);
  EXPECT_EQ(image.pixel(0, 0), qRgba(10, 20, 30, 255));
  EXPECT_EQ(qAlpha(image.pixel(1, 0)), 0);
  // Alpha is 255 minus transparency: 255 - 64 = 191.
  EXPECT_EQ(image.pixel(2, 1), qRgba(200, 100, 50, 191));
  EXPECT_EQ(QImageToBitmap(image), bitmap);
  // Premultiplied and other formats come back unpremultiplied.
  const Bitmap fromPremultiplied = QImageToBitmap(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  EXPECT_EQ(fromPremultiplied.GetPixel(0, 0), bitmap.GetPixel(0, 0));
  // Only the transparency is compared here, because premultiplying rounds the colour channels to
  // whole numbers: 100 * 191 / 255 = 74.9 is stored as 75.
  EXPECT_EQ(ColorTransparency(fromPremultiplied.GetPixel(2, 1)), 64);
  EXPECT_EQ(BitmapToQImageOpaque(bitmap).format(), QImage::Format_ARGB32);
  Bitmap opaque(2, 2, PixelFormat::Argb32);
  opaque.Fill(MakeColor(1, 2, 3));
  const QImage rgb = BitmapToQImageOpaque(opaque);
  EXPECT_EQ(rgb.format(), QImage::Format_RGB32);
  EXPECT_EQ(rgb.pixel(1, 1), qRgb(1, 2, 3));
}

TEST(BitmapQImageTest, IndexedFormatsKeepIndexesAndPalettes) {
  Bitmap mono(10, 2, PixelFormat::Mono1);
  mono.SetPalette({MakeColor(255, 255, 255), MakeColor(0, 0, 0)});
  // Pixel 9 is in the second byte of its row and row 1 is not the first, so a wrong bit order or
  // row stride shows.
  mono.SetPixel(9, 1, 1);
  const QImage monoImage = BitmapToQImage(mono);
  ASSERT_EQ(monoImage.format(), QImage::Format_Mono);
  EXPECT_EQ(monoImage.pixelIndex(9, 1), 1);
  EXPECT_EQ(monoImage.pixel(9, 1), qRgb(0, 0, 0));
  EXPECT_EQ(monoImage.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(QImageToBitmap(monoImage), mono);
  EXPECT_EQ(QImageToBitmap(monoImage.convertToFormat(QImage::Format_MonoLSB)), mono);

  Bitmap indexed(3, 1, PixelFormat::Indexed8);
  indexed.SetPalette({MakeColor(1, 2, 3), MakeColor(4, 5, 6)});
  indexed.SetPixel(1, 0, 1);
  indexed.SetPixel(2, 0, 9);  // beyond the palette: black, and no out-of-range index for Qt
  const QImage indexedImage = BitmapToQImage(indexed);
  ASSERT_EQ(indexedImage.format(), QImage::Format_Indexed8);
  // Index 9 needs entries 0 to 9, so the table of two colours grows to ten.
  EXPECT_EQ(indexedImage.colorCount(), 10);
  EXPECT_EQ(indexedImage.pixel(1, 0), qRgb(4, 5, 6));
  EXPECT_EQ(indexedImage.pixel(2, 0), qRgb(0, 0, 0));
  const Bitmap back = QImageToBitmap(indexedImage);
  EXPECT_EQ(back.GetPixel(2, 0), 9u);
  EXPECT_EQ(back.PixelColor(1, 0), MakeColor(4, 5, 6));

  QImage grey(2, 1, QImage::Format_Grayscale8);
  grey.setPixel(1, 0, qRgb(77, 77, 77));
  EXPECT_EQ(QImageToBitmap(grey).PixelColor(1, 0), MakeColor(77, 77, 77));
  EXPECT_TRUE(QImageToBitmap(QImage()).IsEmpty());
  EXPECT_TRUE(BitmapToQImage(Bitmap()).isNull());
}
