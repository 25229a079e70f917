// Icons made on their first use answer as the icon they make: the same pictures in every mode
// and size, the same sizes, and a copy that is changed leaves the first as it was. The style's
// deferred standard icons are the wrapped style's, and the program's drawn icons are the
// pictures DrawImage draws.
#include "app/DeferredIcons.h"
#include "app/Images.h"
#include "tests/app/AppTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QIcon::Mode AllModes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};

QImage PictureOf(const QIcon& icon, int size, QIcon::Mode mode, QIcon::State state = QIcon::Off) {
  return icon.pixmap(QSize(size, size), mode, state).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage PaintedOf(const QIcon& icon, int size, QIcon::Mode mode) {
  QImage image(size + 6, size + 4, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  icon.paint(&painter, image.rect(), Qt::AlignCenter, mode, QIcon::Off);
  return image;
}

// Every view of the two icons is the same.
void ExpectSameIcon(const QIcon& made, const QIcon& deferred, const char* what) {
  ASSERT_EQ(made.isNull(), deferred.isNull()) << what;
  for (const QIcon::Mode mode : AllModes) {
    for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
      EXPECT_EQ(made.availableSizes(mode, state), deferred.availableSizes(mode, state)) << what << " mode " << mode;
    }
    for (const int size : {8, 16, 20, 24, 32, 48}) {
      EXPECT_EQ(made.actualSize(QSize(size, size), mode), deferred.actualSize(QSize(size, size), mode))
          << what << " size " << size << " mode " << mode;
      EXPECT_EQ(PictureOf(made, size, mode), PictureOf(deferred, size, mode))
          << what << " size " << size << " mode " << mode;
      EXPECT_EQ(PaintedOf(made, size, mode), PaintedOf(deferred, size, mode))
          << what << " painted at " << size << " mode " << mode;
    }
  }
}

QPixmap Square(int size, QColor colour) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(colour);
  painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
  return pixmap;
}

}  // namespace

TEST(DeferredIcons, IsMadeOnFirstUseAndAnswersAsTheIconItMakes) {
  TestApplication();
  ASSERT_TRUE(IconsMayWait());
  QIcon source(Square(16, QColor(0x30, 0x70, 0xB0)));
  source.addPixmap(Square(32, QColor(0x30, 0x70, 0xB0)));
  source.addPixmap(Square(16, Qt::gray), QIcon::Disabled);
  source.addPixmap(Square(16, Qt::red), QIcon::Normal, QIcon::On);

  int made = 0;
  const QIcon deferred = DeferredIcon([&made, source] {
    ++made;
    return source;
  });
  EXPECT_EQ(made, 0);
  const QIcon copy = deferred;  // a copy shares the one engine
  EXPECT_EQ(made, 0);
  ExpectSameIcon(source, copy, "icon of three pictures");
  EXPECT_EQ(made, 1);
  EXPECT_EQ(PictureOf(source, 16, QIcon::Normal, QIcon::On), PictureOf(deferred, 16, QIcon::Normal, QIcon::On));

  // A copy that is changed detaches: the first keeps its pictures, the copy gets both.
  QIcon changed = deferred;
  changed.addPixmap(Square(24, Qt::green));
  EXPECT_FALSE(deferred.availableSizes().contains(QSize(24, 24)));
  EXPECT_TRUE(changed.availableSizes().contains(QSize(24, 24)));
  EXPECT_EQ(PictureOf(source, 32, QIcon::Normal), PictureOf(changed, 32, QIcon::Normal));
  // So does a copy changed before anything was asked of either.
  const QIcon untouched = DeferredIcon([source] { return source; });
  QIcon grown = untouched;
  grown.addPixmap(Square(24, Qt::green));
  EXPECT_FALSE(untouched.availableSizes().contains(QSize(24, 24)));
  EXPECT_TRUE(grown.availableSizes().contains(QSize(24, 24)));

  EXPECT_TRUE(DeferredIcon([] { return QIcon(); }).isNull());
  EXPECT_TRUE(DeferredIcon({}).isNull());
}

TEST(DeferredIcons, StandardIconsAreTheWrappedStylesIcons) {
  TestApplication();
  // The wrapped style gets a copy of Fusion of its own; the other is asked directly.
  std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
  ASSERT_TRUE(plain);
  TDeferredIconStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
  QStyleOption option;
  option.direction = Qt::LeftToRight;
  QStyleOption rightToLeft;
  rightToLeft.direction = Qt::RightToLeft;
  for (const QStyle::StandardPixmap icon :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
        QStyle::SP_TitleBarCloseButton, QStyle::SP_DialogOkButton, QStyle::SP_MessageBoxWarning, QStyle::SP_FileIcon,
        QStyle::SP_ArrowBack, QStyle::SP_LineEditClearButton, QStyle::SP_CustomBase}) {
    const std::string what = "standard icon " + std::to_string(icon);
    ExpectSameIcon(plain->standardIcon(icon), style.standardIcon(icon), what.c_str());
    ExpectSameIcon(plain->standardIcon(icon, &option), style.standardIcon(icon, &option), (what + " LTR").c_str());
    ExpectSameIcon(plain->standardIcon(icon, &rightToLeft), style.standardIcon(icon, &rightToLeft),
                   (what + " RTL").c_str());
  }
}

TEST(DeferredIcons, TheProgramsIconsAreItsDrawnPictures) {
  TestApplication();
  TImageLists images;
  LoadImages(images, true);
  ASSERT_EQ(images.buttonSize, 24);
  for (const int number : {0, 2, 7, 38, 49, 85, 199, 215}) {
    const QPixmap menu = DrawImage(number, 16), button = DrawImage(number, 24);
    QIcon menuIcon(menu);
    menuIcon.addPixmap(DisabledImage(menu), QIcon::Disabled);
    QIcon buttonIcon(button);
    buttonIcon.addPixmap(DisabledImage(button), QIcon::Disabled);
    const std::string what = "image " + std::to_string(number);
    ExpectSameIcon(menuIcon, images.MenuIcon(number), (what + " menu").c_str());
    ExpectSameIcon(buttonIcon, images.ButtonIcon(number), (what + " button").c_str());
    ExpectSameIcon(QIcon(DisabledImage(button)), images.ButtonImagesDeactivated[static_cast<std::size_t>(number)],
                   (what + " deactivated").c_str());
  }
  // A number without a picture has no icon.
  EXPECT_TRUE(images.MenuImages[18].isNull());
}
