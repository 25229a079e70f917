// Glyph transparency and Windows colour values.
#include "app/controls/ControlPainting.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ControlPaintingTest, GlyphTransparency) {
  ControlsTestApp();
  // Opaque: the bottom-left pixel's colour becomes transparent, everywhere.
  QImage opaque(4, 4, QImage::Format_RGB32);
  opaque.fill(QColor(0, 128, 128));
  opaque.setPixelColor(1, 1, Qt::black);
  const QImage masked = TransparentGlyph(opaque);
  EXPECT_EQ(masked.pixelColor(0, 3).alpha(), 0);
  EXPECT_EQ(masked.pixelColor(3, 0).alpha(), 0);
  EXPECT_EQ(masked.pixelColor(1, 1), QColor(Qt::black));
  // With any pixel not fully opaque, the alpha stays as it is, the bottom-left colour too.
  QImage soft(4, 4, QImage::Format_ARGB32);
  soft.fill(QColor(0, 128, 128));
  soft.setPixelColor(1, 1, QColor(0, 0, 0, 100));
  const QImage kept = TransparentGlyph(soft);
  EXPECT_EQ(kept.pixelColor(0, 3), QColor(0, 128, 128));
  EXPECT_EQ(kept.pixelColor(1, 1).alpha(), 100);
  EXPECT_TRUE(TransparentGlyph(QImage()).isNull());
}

TEST(ControlPaintingTest, WindowsColourValues) {
  EXPECT_EQ(FromWindowsColor(0xF2DED7), QColor(0xD7, 0xDE, 0xF2));
  EXPECT_EQ(ToWindowsColor(QColor(0xD7, 0xDE, 0xF2)), 0xF2DED7u);
  EXPECT_EQ(FromWindowsColor(0x01FF0000), QColor(0, 0, 0xFF));  // system colour bits are not blue
}

TEST(ControlPaintingTest, ColourDepthCanBeSet) {
  ControlsTestApp();
  const int screen = ControlColorDepth();
  EXPECT_GT(screen, 0);
  SetControlColorDepthOverride(8);
  EXPECT_EQ(ControlColorDepth(), 8);
  SetControlColorDepthOverride(0);
  EXPECT_EQ(ControlColorDepth(), screen);
}

}  // namespace
