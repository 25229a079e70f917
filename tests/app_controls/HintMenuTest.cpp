// The measuring of hint menu items and the glyph-column rule, and a drawn hint menu.
#include "app/controls/HintMenu.h"
#include "app/controls/HintMenuMeasure.h"
#include "ControlsTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

TEST(HintMenuTest, MeasuresItems) {
  THintMenuItemSizes titled;
  titled.separator = true;
  titled.hasHint = true;
  titled.hintBold = {80, 15};
  THintMenuItemSizes untitled;
  untitled.separator = true;
  THintMenuItemSizes shortcut;
  shortcut.caption = {60, 15};
  shortcut.hasShortcut = true;
  shortcut.shortcutWidth = 40;
  THintMenuItemSizes tallImage;
  tallImage.caption = {60, 15};
  tallImage.hasImage = true;
  tallImage.imageHeight = 24;
  tallImage.glyphColumn = true;
  tallImage.imageListWidth = 16;
  THintMenuItemSizes wrapped;
  wrapped.caption = {60, 15};
  wrapped.hasHint = true;
  wrapped.hint = {400, 14};
  wrapped.hintWrapped = {290, 28};
  THintMenuItemSizes shortHint = wrapped;
  shortHint.hint = {300, 14};
  THintMenuItemSizes bitmap;
  bitmap.bitmap = {120, 30};
  THintMenuItemSizes empty;
  THintMenuItemSizes emptyWithColumn;
  emptyWithColumn.glyphColumn = true;
  emptyWithColumn.imageListWidth = 16;
  const struct {
    const char* name;
    THintMenuItemSizes sizes;
    TSize2 expected;
  } cases[] = {
      {"titled separator", titled, {94, 23}},
      {"untitled separator", untitled, {10, 4}},
      {"shortcut", shortcut, {116, 23}},
      {"image taller than caption", tallImage, {94, 32}},
      {"hint wrapped at 300", wrapped, {298, 51}},
      {"hint of 300 not wrapped", shortHint, {308, 37}},
      {"bitmap", bitmap, {113, 38}},
      {"nothing", empty, {-15, 8}},
      {"nothing with glyph column", emptyWithColumn, {11, 8}},
  };
  for (const auto& c : cases) EXPECT_EQ(MeasureHintMenuItem(c.sizes), c.expected) << c.name;
}

TEST(HintMenuTest, GlyphColumn) {
  const THintMenuItemFacts plain;
  THintMenuItemFacts image;
  image.imageIndex = 0;
  THintMenuItemFacts checkable;
  checkable.checkable = true;
  THintMenuItemFacts checked;
  checked.checked = true;
  EXPECT_FALSE(MenuHasGlyphColumn(true, true, {plain, plain}));
  EXPECT_TRUE(MenuHasGlyphColumn(true, false, {plain, image}));
  EXPECT_TRUE(MenuHasGlyphColumn(true, false, {checkable, plain}));
  EXPECT_TRUE(MenuHasGlyphColumn(true, false, {checked}));
  EXPECT_TRUE(MenuHasGlyphColumn(false, true, {}));
  EXPECT_FALSE(MenuHasGlyphColumn(false, false, {image}));
}

TEST(HintMenuTest, DrawsBandAndItemColours) {
  ControlsTestApp();
  TKorpHintMenu menu;
  QAction* title = menu.addSection(QStringLiteral("Group"));
  QAction* item = menu.addAction(QStringLiteral("&Open"));
  item->setStatusTip(QStringLiteral("Opens something with a hint long enough to be wrapped below the caption "
                                    "of the item in the menu, which it is when wider than the wrap width"));
  const QSize titleSize = MeasureHintMenuItem(menu, *title);
  const QSize itemSize = MeasureHintMenuItem(menu, *item);
  EXPECT_GT(itemSize.height(), titleSize.height());
  EXPECT_LE(itemSize.width(), 300 + 8 + 10);
  QImage image(200, 60, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    DrawMenuItemWithHint(menu, *title, painter, QRect(0, 0, 200, 20), false);
    DrawMenuItemWithHint(menu, *item, painter, QRect(0, 20, 200, 40), false);
  }
  EXPECT_EQ(QColor(image.pixel(198, 2)), QColor(221, 231, 238));
  EXPECT_EQ(QColor(image.pixel(198, 58)), QColor(250, 250, 250));
  // The menu lays its items out through the style: the wrapped hint makes the item taller.
  menu.adjustSize();
  EXPECT_GE(menu.actionGeometry(item).height(), itemSize.height());
  EXPECT_GE(menu.actionGeometry(title).height(), titleSize.height());
}
