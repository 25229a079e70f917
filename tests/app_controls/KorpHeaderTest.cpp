// The section header's band: red at the left end, the face colour at the right end, plain red
// on an 8-bit screen; the caption moves right by two thirds of its text height.
#include "app/controls/KorpHeader.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include <memory>

namespace {

class KorpHeaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    header = std::make_unique<TKorpHeader>();
        QPalette palette = header->palette();
    palette.setColor(QPalette::Button, face_);
    palette.setColor(QPalette::Window, QColor(0, 0, 255));
    header->setPalette(palette);
    header->setAutoFillBackground(true);
    header->resize(200, 40);
  }
  void TearDown() override {
    TKorpHeader::SetScreenDepthSource({});
    header.reset();
  }

  QImage Grab() { return header->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  const QColor face_{200, 180, 160};
  std::unique_ptr<TKorpHeader> header;
};

TEST_F(KorpHeaderTest, BandBlendsRedIntoTheFaceColour) {
  TKorpHeader::SetScreenDepthSource([] { return 24; });
  const QImage image = Grab();
  const int y = header->height() - 2;
  ASSERT_GT(y, header->BandTop());
  EXPECT_EQ(QColor(image.pixel(0, y)), QColor(255, 0, 0));
  const QColor right(image.pixel(image.width() - 1, y));
  // The last column is one step short of the face colour.
  EXPECT_NEAR(right.red(), face_.red(), 1);
  EXPECT_NEAR(right.green(), face_.green(), 1);
  EXPECT_NEAR(right.blue(), face_.blue(), 1);
  // Above the band lies the background, not the band.
  EXPECT_EQ(QColor(image.pixel(0, header->BandTop() - 1)), QColor(0, 0, 255));
  EXPECT_EQ(QColor(image.pixel(0, header->BandTop())), QColor(255, 0, 0));
}

TEST_F(KorpHeaderTest, EightBitScreenGetsAPlainRedBand) {
  TKorpHeader::SetScreenDepthSource([] { return 8; });
  const QImage image = Grab();
  const int y = header->height() - 2;
  for (int x : {0, 100, 199}) EXPECT_EQ(QColor(image.pixel(x, y)), QColor(255, 0, 0)) << x;
}

TEST_F(KorpHeaderTest, BandColourRoundsHalvesToEven) {
  const QColor face(100, 101, 0);
  // t = 1/2: red (255 + 100) / 2 = 177.5 -> 178, green 101 / 2 = 50.5 -> 50.
  EXPECT_EQ(TKorpHeader::BandColour(1, 2, face), QColor(178, 50, 0));
  EXPECT_EQ(TKorpHeader::BandColour(0, 2, face), QColor(255, 0, 0));
  EXPECT_EQ(TKorpHeader::BandColour(0, 0, face), QColor(255, 0, 0));
}

TEST_F(KorpHeaderTest, CaptionStartsTwoThirdsOfItsHeightFromTheLeft) {
  TKorpHeader::SetScreenDepthSource([] { return 24; });
  QPalette palette = header->palette();
  palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
  header->setPalette(palette);
  header->SetCaption(QStringLiteral("WWWW"));
  const QImage image = Grab();
  const int indent = QFontMetrics(header->font()).height() * 2 / 3;
  int firstInk = -1;
  for (int x = 0; x < image.width() && firstInk < 0; ++x) {
    for (int y = 0; y < header->BandTop(); ++y) {
      const QColor pixel(image.pixel(x, y));
      if (pixel.red() < 90 && pixel.green() < 90 && pixel.blue() < 90) {
        firstInk = x;
        break;
      }
    }
  }
  ASSERT_GE(firstInk, 0);
  EXPECT_GE(firstInk, indent - 1);
  EXPECT_LE(firstInk, indent + 3);
  EXPECT_FALSE(header->isEnabled());
}

}  // namespace

// A header whose caption stands clear of the band (the welcome window's): the rows just above the
// band hold no ink of the caption, descenders included, and the band is still red at its left.
TEST_F(KorpHeaderTest, CaptionClearOfTheBandLeavesAGapAboveIt) {
  TKorpHeader::SetScreenDepthSource([] { return 24; });
  QPalette palette = header->palette();
  palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
  header->setPalette(palette);
  header->SetCaption(QStringLiteral("Help gyp"));
  header->SetCaptionClearOfBand(true);
  header->resize(200, header->sizeHint().height());
  const QImage image = Grab();
  const int band = header->BandTop();
  ASSERT_LT(band, image.height());
  for (int y = band - 2; y < band; ++y)
    for (int x = 0; x < image.width(); ++x) EXPECT_EQ(QColor(image.pixel(x, y)), QColor(0, 0, 255)) << x << "," << y;
  EXPECT_EQ(QColor(image.pixel(0, band)), QColor(255, 0, 0));
}
