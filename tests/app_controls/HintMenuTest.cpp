// The measuring of hint menu items and the glyph-column rule, and a drawn hint menu.
#include "app/controls/HintMenu.h"
#include "app/controls/HintMenuMeasure.h"
#include "ControlsTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

// The sizes are set by hand instead of being measured from a font, so the expected numbers are the
// same on each machine. The height of a caption item is its contents plus 8, such as 15 + 8 = 23
// for one line.
TEST(HintMenuTest, MeasuresItems) {
  THintMenuItemSizes titled;
  titled.separator = true;
  titled.hasHint = true;
  titled.hintBold = {80, 15};
  THintMenuItemSizes untitled;
  untitled.separator = true;
  // 60 for the caption, 40 for the shortcut and 16 of spacing make 116.
  THintMenuItemSizes shortcut;
  shortcut.caption = {60, 15};
  shortcut.hasShortcut = true;
  shortcut.shortcutWidth = 40;
  // The image is taller than the caption and sets the height, 24 + 8 = 32.
  THintMenuItemSizes tallImage;
  tallImage.caption = {60, 15};
  tallImage.hasImage = true;
  tallImage.imageHeight = 24;
  tallImage.glyphColumn = true;
  tallImage.imageListWidth = 16;
  // The hint of 400 is over the limit of 300, so the wrapped size counts: 290 + 8 = 298 wide and
  // 15 + 28 + 8 = 51 high.
  THintMenuItemSizes wrapped;
  wrapped.caption = {60, 15};
  wrapped.hasHint = true;
  wrapped.hint = {400, 14};
  wrapped.hintWrapped = {290, 28};
  // A hint of exactly 300 still stays on one line: 308 wide and 15 + 14 + 8 = 37 high. The wrapped
  // size copied along is not used.
  THintMenuItemSizes shortHint = wrapped;
  shortHint.hint = {300, 14};
  THintMenuItemSizes bitmap;
  bitmap.bitmap = {120, 30};
  THintMenuItemSizes empty;
  // Compared with the empty item this isolates the share of the glyph column: from -15 to 11 is
  // 26, the list width 16 plus 10.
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
  // Index 0 is a real image; an item without one keeps the default.
  image.imageIndex = 0;
  THintMenuItemFacts checkable;
  checkable.checkable = true;
  THintMenuItemFacts checked;
  checked.checked = true;
  // When the first argument is true the items decide, and two plain items give no column although
  // the second is true. When it is false the second decides alone, even for an empty menu or
  // against an item with an image.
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
  // Neither expected colour is black, so a pixel left unpainted fails the checks.
  image.fill(Qt::black);
  {
    // The painter ends with this block, before the pixels are read.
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

// Whether any pixel of the area differs from the colour.
static bool DrawnIn(const QImage& image, const QRect& area, QColor colour) {
  // right() and bottom() of a QRect are the last pixels inside it, hence <=. An empty area runs no
  // loop and counts as not drawn in.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (QColor(image.pixel(x, y)) != colour) return true;
  return false;
}

TEST(HintMenuTest, WidestItemShowsItsWholeWrappedHintAndTitle) {
  ControlsTestApp();
  TKorpHintMenu menu;
  QAction* title = menu.addSection(QStringLiteral("Frame Decoration of the Boxes"));
  QAction* item = menu.addAction(QStringLiteral("Manage Layouts"));
  item->setStatusTip(QStringLiteral("Opens the list of the saved layouts of this chart type, to load one, "
                                    "rename it or delete it, and to see which one the chart uses"));
  item->setCheckable(true);  // the menu gets its picture column
  // The image starts in the item's own background colour, so a pixel of another colour means drawn
  // content.
  auto draw = [&](QAction* action, QSize size, QColor background) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    DrawMenuItemWithHint(menu, *action, painter, QRect(QPoint(0, 0), size), false);
    return image;
  };
  // The widest item gets the rectangle it was measured for. The title drawn in it looks as it does
  // with room to spare to the right: nothing of it is cut.
  const QColor band(221, 231, 238);
  const QSize titleSize = MeasureHintMenuItem(menu, *title);
  EXPECT_EQ(draw(title, titleSize, band), draw(title, titleSize + QSize(100, 0), band).copy(QRect(QPoint(0, 0), titleSize)));
  // The wrapped hint drawn with room to spare below has no line below the measured rectangle
  // (right of the picture column, which runs on).
  const QColor itemColour(250, 250, 250);
  const QSize itemSize = MeasureHintMenuItem(menu, *item);
  const QImage tall = draw(item, itemSize + QSize(0, 100), itemColour);
  const int column = menu.ImageListWidth() + 12;
  EXPECT_FALSE(DrawnIn(tall, QRect(column, itemSize.height(), itemSize.width() - column, 100), itemColour));
  // The last 16 rows inside the measured height do hold ink. Without this check a height measured
  // far too large would pass.
  EXPECT_TRUE(DrawnIn(tall, QRect(column, itemSize.height() - 16, itemSize.width() - column, 16), itemColour));
}
