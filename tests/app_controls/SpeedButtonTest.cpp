// The speed button: glyph images of its states, its faces, groups, clicks and the action link.
#include "app/controls/KorpSpeedButton.h"

#include "ControlsTestSupport.h"

#include <QAction>
#include <QActionGroup>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks a speed button by the pixels it paints, the states it passes through and the signals it
// sends. The tests take a button from Plain(), a child of the fixture's parent widget that
// inherits the test palette, give it a glyph, group or action, and then send mouse or key events
// or grab its picture. Glyph tests read the picture at the glyph's origin, (12, 12) in the 40 by
// 40 button, plus an offset within the glyph. The last test covers the functions that join icons
// from several lists into one glyph strip.
const QColor Fuchsia(255, 0, 255);
// Face, Light and Dark are the shades expected of a button under TestPalette(), so they have to
// agree with that palette.
const QColor Face(0xC0, 0xC0, 0xC0);
const QColor Light(0xFF, 0xFF, 0xFF);
const QColor Dark(0x60, 0x60, 0x60);

// 16 by 16 on the transparent colour (bottom-left): a black square at 4..7 and a white one at
// 10..12.
QImage OneGlyph() {
  QImage glyph(16, 16, QImage::Format_RGB32);
  // The two squares stay clear of the bottom left corner, so that pixel remains fuchsia and names
  // the transparent colour.
  glyph.fill(Fuchsia);
  for (int y = 4; y <= 7; ++y)
    for (int x = 4; x <= 7; ++x) glyph.setPixelColor(x, y, Qt::black);
  for (int y = 10; y <= 12; ++y)
    for (int x = 10; x <= 12; ++x) glyph.setPixelColor(x, y, Qt::white);
  return glyph;
}

class SpeedButtonTest : public TControlsTest {
 protected:
  SpeedButtonTest() {
    ControlsTestApp();
    parent.setPalette(TestPalette());
    parent.resize(200, 100);
  }

  // A flat, opaque 40 by 40 button: everything outside glyph and caption is the face, and a
  // 16-pixel glyph sits at (12, 12).
  TKorpSpeedButton* Plain() {
    // The parent owns the button, so tests hold plain pointers and delete nothing. New buttons all
    // start at (0, 0) and overlap until a test moves them.
    auto* button = new TKorpSpeedButton(&parent);
    button->resize(40, 40);
    button->SetFlat(true);
    button->SetTransparent(false);
    return button;
  }

  QWidget parent;
};

TEST_F(SpeedButtonTest, NewButtonAndGlyphCounts) {
  TKorpSpeedButton button;
  EXPECT_EQ(button.size(), QSize(23, 22));
  EXPECT_EQ(button.Margin(), -1);
  EXPECT_EQ(button.Spacing(), 4);
  EXPECT_TRUE(button.Transparent());
  EXPECT_EQ(button.Alignment(), baLeftJustify);
  EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
  // The count is width divided by height where that is whole and at most 4: 64 / 16 gives 4 and 32
  // / 16 gives 2. 80 / 16 would be 5, which is too many and gives 1. 50 is no multiple of 16, so
  // the 1 left by the strip before it stays.
  const struct { int width, count; } strips[] = {{64, 4}, {80, 1}, {50, 1}, {32, 2}};
  for (const auto& strip : strips) {
    QImage glyph(strip.width, 16, QImage::Format_RGB32);
    glyph.fill(Qt::white);
    button.SetGlyph(glyph);
    EXPECT_EQ(button.NumGlyphs(), strip.count) << strip.width;
  }
  button.SetNumGlyphs(3);
  QImage odd(50, 16, QImage::Format_RGB32);
  // Only the size of this image matters here; its pixels are never set.
  button.SetGlyph(odd);
  EXPECT_EQ(button.NumGlyphs(), 3);  // not a whole multiple: the number stays
  // Out of range values are limited rather than refused: 7 becomes 4, and below a margin of -5
  // becomes -1.
  button.SetNumGlyphs(7);
  EXPECT_EQ(button.NumGlyphs(), 4);
  button.SetMargin(-5);
  EXPECT_EQ(button.Margin(), -1);
}

TEST_F(SpeedButtonTest, DisabledOneGlyphIsEmbossed) {
  TKorpSpeedButton* button = Plain();
  button->SetGlyph(OneGlyph());
  button->setEnabled(false);
  const QImage image = Grab(*button);
  const QPoint at(12, 12);
  // The black square covers 4 to 7 in the glyph and is drawn in the dark shade. A light copy lies
  // one pixel right and down, at 5 to 8, and shows only where the dark one does not cover it: at
  // (8, 8) and (8, 5), but not at (5, 5).
  EXPECT_EQ(Pixel(image, at.x() + 5, at.y() + 5), Dark);   // on the black glyph
  EXPECT_EQ(Pixel(image, at.x() + 8, at.y() + 8), Light);  // right of and below it
  EXPECT_EQ(Pixel(image, at.x() + 8, at.y() + 5), Light);
  EXPECT_EQ(Pixel(image, at.x() + 11, at.y() + 11), Face);  // white in the glyph
  EXPECT_EQ(Pixel(image, at.x() + 1, at.y() + 1), Face);    // transparent in the glyph
  // Enabled, the glyph shows as it is.
  button->setEnabled(true);
  const QImage enabled = Grab(*button);
  EXPECT_EQ(Pixel(enabled, at.x() + 5, at.y() + 5), QColor(Qt::black));
  EXPECT_EQ(Pixel(enabled, at.x() + 11, at.y() + 11), QColor(Qt::white));
  EXPECT_EQ(Pixel(enabled, at.x() + 1, at.y() + 1), Face);
}

TEST_F(SpeedButtonTest, DisabledTwoGlyphsShowTheRecolouredSecondImage) {
  QImage strip(32, 16, QImage::Format_RGB32);
  strip.fill(Fuchsia);
  for (int x = 0; x < 16; ++x) strip.setPixelColor(x, 2, Qt::blue);  // the up image
  // Three pixels in the second image, which begins at column 16. When disabled, mid grey must turn
  // into the palette's dark shade, while red, which is no shade of the button, stays red.
  strip.setPixelColor(16 + 3, 3, Qt::white);
  strip.setPixelColor(16 + 4, 3, QColor(0x80, 0x80, 0x80));
  strip.setPixelColor(16 + 5, 3, Qt::red);
  TKorpSpeedButton* button = Plain();
  button->SetGlyph(strip);
  ASSERT_EQ(button->NumGlyphs(), 2);
  button->setEnabled(false);
  const QImage image = Grab(*button);
  EXPECT_EQ(Pixel(image, 12 + 3, 12 + 3), Light);
  EXPECT_EQ(Pixel(image, 12 + 4, 12 + 3), Dark);
  EXPECT_EQ(Pixel(image, 12 + 5, 12 + 3), QColor(Qt::red));
  EXPECT_EQ(Pixel(image, 12 + 6, 12 + 3), Face);
  // Row 2 is blue in the up image and empty in the second one, so the bare face here proves that
  // the up image was not drawn.
  EXPECT_EQ(Pixel(image, 12 + 3, 12 + 2), Face);  // nothing of the up image
}

TEST_F(SpeedButtonTest, PressedGlyphMovesByOnePixel) {
  TKorpSpeedButton* button = Plain();
  button->SetGlyph(OneGlyph());
  // Scans row by row, so the first hit is the top left corner of the black square: 12 + 4 = 16 in
  // both directions. If nothing is black, the result is (-1, -1), which fails the check on the
  // position.
  const auto firstBlack = [](const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == QColor(Qt::black)) return QPoint(x, y);
    return QPoint(-1, -1);
  };
  const QPoint up = firstBlack(Grab(*button));
  Press(button, {20, 20});
  EXPECT_EQ(button->State(), bsDown);
  const QPoint down = firstBlack(Grab(*button));
  EXPECT_EQ(up, QPoint(16, 16));
  EXPECT_EQ(down, up + QPoint(1, 1));
  Release(button, {20, 20});
  EXPECT_EQ(button->State(), bsUp);
}

TEST_F(SpeedButtonTest, ExclusiveRaisedButtonIsCheckered) {
  auto* button = new TKorpSpeedButton(&parent);
  button->resize(40, 40);
  // Without a group index the button would refuse to stay down, as the group test shows.
  button->SetGroupIndex(1);
  button->SetDown(true);
  ASSERT_EQ(button->State(), bsExclusive);
  const QImage image = Grab(*button);
  // Neighbours differ and diagonal pixels agree, which is what a checkerboard looks like. Which of
  // the two colours comes first is left open below.
  EXPECT_NE(Pixel(image, 10, 10), Pixel(image, 11, 10));
  EXPECT_EQ(Pixel(image, 10, 10), Pixel(image, 11, 11));
  const QColor a = Pixel(image, 10, 10), b = Pixel(image, 11, 10);
  EXPECT_TRUE((a == Light && b == Face) || (a == Face && b == Light));
}

TEST_F(SpeedButtonTest, DropDownArrowShowsOnlyWhenEnabled) {
  TKorpSpeedButton* with = Plain();
  // Two buttons that differ only in the arrow. Every differing pixel must be black in the first,
  // so the arrow may add pixels but must not shift the caption.
  TKorpSpeedButton* without = Plain();
  for (TKorpSpeedButton* button : {with, without}) {
    button->resize(60, 24);
    button->setFont(SharpFont());
    button->setText(QStringLiteral("Ab"));
    button->SetAlignment(baCenter);
  }
  with->SetHasDropdownArrow(true);
  const QImage a = Grab(*with), b = Grab(*without);
  int arrowPixels = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        ++arrowPixels;
        EXPECT_EQ(a.pixelColor(x, y), QColor(Qt::black)) << x << "," << y;
      }
  // Guards the loop above, which would also pass if no arrow were drawn at all.
  EXPECT_GE(arrowPixels, 10);
  with->setEnabled(false);
  without->setEnabled(false);
  // Disabled, the two must look exactly alike, so no trace of the arrow may remain.
  EXPECT_EQ(Grab(*with), Grab(*without));
}

TEST_F(SpeedButtonTest, GroupsWithAndWithoutAllowAllUp) {
  TKorpSpeedButton* first = Plain();
  TKorpSpeedButton* second = Plain();
  second->move(50, 0);
  for (TKorpSpeedButton* button : {first, second}) button->SetGroupIndex(1);
  QSignalSpy clicks(first, &QAbstractButton::clicked);
  Click(first, {5, 5});
  EXPECT_TRUE(first->Down());
  // The second click changes nothing, yet it still sends clicked; that is why two are counted.
  Click(first, {5, 5});  // a down button refuses to go up
  EXPECT_TRUE(first->Down());
  EXPECT_EQ(clicks.count(), 2);
  Click(second, {5, 5});
  EXPECT_TRUE(second->Down());
  EXPECT_FALSE(first->Down());
  EXPECT_EQ(first->State(), bsUp);

  // Set on one button, the flag spreads to the others with the same group index. From then on a
  // click on the down button lets it up again.
  second->SetAllowAllUp(true);
  EXPECT_TRUE(first->AllowAllUp());  // the group takes it
  Click(second, {5, 5});
  EXPECT_FALSE(second->Down());

  // Outside a group a button never stays down.
  TKorpSpeedButton* alone = Plain();
  alone->SetDown(true);
  EXPECT_FALSE(alone->Down());
  // A release outside is no click.
  QSignalSpy aloneClicks(alone, &QAbstractButton::clicked);
  Press(alone, {5, 5});
  // Dragging off the button shows it as up again while the mouse button is still held, so the
  // release that follows has nothing to click.
  Move(alone, {100, 5});
  EXPECT_EQ(alone->State(), bsUp);
  Release(alone, {100, 5});
  EXPECT_EQ(aloneClicks.count(), 0);
  // Inside includes the row just below the button while dragging.
  Press(alone, {5, 5});
  // The button has rows 0 to 39, so y = 40 is the first row below it and still counts as inside.
  Move(alone, {5, 40});
  EXPECT_EQ(alone->State(), bsDown);
  Release(alone, {5, 40});
  EXPECT_EQ(aloneClicks.count(), 1);
}

TEST_F(SpeedButtonTest, DoubleClickCountsOnlyWhileDown) {
  TKorpSpeedButton* button = Plain();
  button->SetGroupIndex(2);
  button->SetAllowAllUp(true);
  QSignalSpy doubles(button, &TKorpSpeedButton::doubleClicked);
  // The button is up at this point, so the event only acts as a press, and the release that
  // follows puts the button down. The second double click meets a down button and is counted at
  // once, without a release.
  SendMouse(button, QEvent::MouseButtonDblClick, {5, 5});
  Release(button, {5, 5});
  EXPECT_EQ(doubles.count(), 0);  // it was up
  EXPECT_TRUE(button->Down());
  SendMouse(button, QEvent::MouseButtonDblClick, {5, 5});
  EXPECT_EQ(doubles.count(), 1);
}

TEST_F(SpeedButtonTest, FlatButtonTracksTheMouse) {
  TKorpSpeedButton* button = Plain();
  const QImage plain = Grab(*button);
  // The enter and leave events are built by hand, so the result does not depend on where the real
  // pointer is.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(button->mapToGlobal(QPoint(5, 5))));
  QApplication::sendEvent(button, &enter);
  EXPECT_TRUE(button->MouseInControl());
  EXPECT_NE(Grab(*button), plain);  // the hot face
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  EXPECT_FALSE(button->MouseInControl());
  // Leaving must restore the very same picture as before, with nothing left of the hot face.
  EXPECT_EQ(Grab(*button), plain);
}

TEST_F(SpeedButtonTest, ActionLink) {
  // A QActionGroup is exclusive by default, so checking one of its actions unchecks the other.
  QActionGroup group(&parent);
  auto* one = new QAction(QStringLiteral("One"), &group);
  auto* two = new QAction(QStringLiteral("Two"), &group);
  for (QAction* action : {one, two}) action->setCheckable(true);
  QPixmap icon(16, 16);
  icon.fill(Qt::green);
  two->setIcon(QIcon(icon));
  two->setToolTip(QStringLiteral("second"));
  TKorpSpeedButton* first = Plain();
  TKorpSpeedButton* second = Plain();
  first->SetAction(one);
  second->SetAction(two);
  EXPECT_EQ(first->text(), QStringLiteral("One"));
  EXPECT_EQ(second->toolTip(), QStringLiteral("second"));
  // The test sets no group index itself. The buttons take a common one from their actions, so they
  // behave as one group just as the actions do.
  EXPECT_NE(first->GroupIndex(), 0);
  EXPECT_EQ(first->GroupIndex(), second->GroupIndex());
  // An action without an icon leaves the glyph empty; the 16-pixel icon of the other one becomes a
  // 16 by 16 glyph.
  EXPECT_TRUE(first->Glyph().isNull());
  EXPECT_EQ(second->Glyph().size(), QSize(16, 16));

  two->setChecked(true);
  EXPECT_TRUE(second->Down());
  // Watches the action rather than the button: a click has to reach the action exactly once. The
  // action's new check mark then lowers the first button and raises the second.
  QSignalSpy triggered(one, &QAction::triggered);
  Click(first, {5, 5});
  EXPECT_EQ(triggered.count(), 1);
  EXPECT_TRUE(one->isChecked());
  EXPECT_TRUE(first->Down());
  EXPECT_FALSE(second->Down());
  // The action's enabled state carries over to the button.
  one->setEnabled(false);
  EXPECT_FALSE(first->isEnabled());
}

TEST_F(SpeedButtonTest, AcceleratorLetterClicksAShowingEnabledButton) {
  TKorpSpeedButton* button = Plain();
  button->setText(QStringLiteral("&Go"));
  parent.show();
  parent.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
  QSignalSpy clicks(button, &QAbstractButton::clicked);
  // The key goes to the parent window, as the button takes no focus. The button is in no group, so
  // it is up again after the click.
  QTest::keyClick(&parent, Qt::Key_G, Qt::AltModifier);
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(button->State(), bsUp);
  button->setEnabled(false);
  QTest::keyClick(&parent, Qt::Key_G, Qt::AltModifier);
  EXPECT_EQ(clicks.count(), 1);
}

TEST(GlyphBitmapTest, StripsFromTheImageLists) {
  ControlsTestApp();
  const auto icons = [](QColor colour, int count) {
    std::vector<QIcon> list;
    for (int i = 0; i < count; ++i) {
      QPixmap picture(16, 16);
      picture.fill(Qt::transparent);
      QPainter painter(&picture);
      // The square covers 4 to 11 and the rest stays transparent, so (5, 5) shows an image's
      // colour and a corner shows the background.
      painter.fillRect(4, 4, 8, 8, colour);
      list.emplace_back(picture);
    }
    return list;
  };
  const std::vector<QIcon> normal = icons(Qt::red, 3), disabled = icons(Qt::gray, 3),
                           down = icons(Qt::blue, 1);
  const QImage two = MakeGlyphBitmap(2, {&normal, 16}, {{&disabled, 16}, {&down, 16}});
  // An image is added only for lists that contain the index. Index 2 exists in the normal and
  // disabled lists of three but not in the down list of one, so two images make 32 pixels.
  ASSERT_EQ(two.size(), QSize(32, 16));  // the down list lacks index 2
  EXPECT_EQ(two.pixelColor(5, 5), QColor(Qt::red));
  EXPECT_EQ(two.pixelColor(16 + 5, 5), QColor(Qt::gray));
  EXPECT_EQ(two.pixelColor(0, 15).alpha(), 0);  // the fuchsia background is transparent
  // The normal list itself has no index 5, so there is no base image and the result is null.
  EXPECT_TRUE(MakeGlyphBitmap(5, {&normal, 16}).isNull());

  TKorpSpeedButton button;
  SetSpeedButtonGlyph(&button, 0, {&normal, 16}, {{&down, 16}}, {&disabled, 16});
  // Index 0 is in all three lists, giving 3 images and 48 pixels. In the strip the disabled image
  // comes second, at column 16, and the down image third, at 32, although the call names the down
  // list first.
  EXPECT_EQ(button.NumGlyphs(), 3);
  EXPECT_EQ(button.Glyph().size(), QSize(48, 16));
  EXPECT_EQ(button.Glyph().pixelColor(16 + 5, 5), QColor(Qt::gray));
  EXPECT_EQ(button.Glyph().pixelColor(32 + 5, 5), QColor(Qt::blue));
}

}  // namespace
