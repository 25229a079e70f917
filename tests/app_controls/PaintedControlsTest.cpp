// Size grip, colour button, glyph button, control bar and wizard link on the screen.
#include "app/controls/ColorButton.h"
#include "app/controls/ControlGeometry.h"
#include "app/controls/ControlPainting.h"
#include "app/controls/GlyphButton.h"
#include "app/controls/KorpControlBar.h"
#include "app/controls/KorpWizardLink.h"
#include "app/controls/SizeGrip.h"

#include "ControlsTestSupport.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <set>

namespace {

// Checks five custom controls by comparing single pixels, geometry, states and click counts with
// worked-out values. The tests build a control with a set size and chosen colours, drive it
// through setters or simulated mouse and key events, and then grab its picture or ask for its
// rectangles. The constructor calls ControlsTestApp() before a test body makes a widget, because
// Qt widgets need an application object. The destructor sets the colour depth override back to 0,
// so a test that forces 8 or 16 bits leaves nothing behind for the next one, even when it fails.
class PaintedControlsTest : public ::testing::Test {
 protected:
  PaintedControlsTest() { ControlsTestApp(); }
  ~PaintedControlsTest() override { SetControlColorDepthOverride(0); }
};

// --- Size grip ------------------------------------------------------------------------------

TEST_F(PaintedControlsTest, SizeGripDrawsRidgesOnOtherColours) {
  QWidget parent;
  QPalette palette = TestPalette();
  // Three different channels, so that a mix-up of red and blue would show. The shadow expected
  // below is half of each: 0x40 gives 0x20, 0x80 gives 0x40 and 0xC2 gives 0x61.
  palette.setColor(QPalette::Window, QColor(0x40, 0x80, 0xC2));
  parent.setPalette(palette);
  parent.resize(100, 80);
  TSizeGrip grip(&parent);
  for (int size : {17, 24, 12}) {
    grip.resize(size, size);
    const QImage image = Grab(grip);
    // SizeGripDiagonals says which kind of line each diagonal is; the loop checks that the painted
    // grip agrees with it at three sizes.
    const std::vector<TGripLine> lines = SizeGripDiagonals(size, size);
    // Starts at 2 because the sampled column is size - k + 1: at size 17, k = 2 reads column 16,
    // the last one, while k = 1 would read column 17, outside the image. The last step, k = 16,
    // reads column 2.
    for (int k = 2; k < size; ++k) {
      // One pixel of diagonal k: (right - k + 1, bottom - 1).
      const QColor pixel = image.pixelColor(size - k + 1, size - 1);
      const TGripLine line = lines[static_cast<std::size_t>(k)];
      const QColor expected = line == TGripLine::Highlight ? QColor(Qt::white)
                              : line == TGripLine::Shadow  ? QColor(0x20, 0x40, 0x61)
                                                           : QColor(0x40, 0x80, 0xC2);
      EXPECT_EQ(pixel, expected) << size << " diagonal " << k;
    }
  }
  // On the face colour the style's grip.
  grip.resize(17, 17);
  const QImage own = Grab(grip);
  // The grip has no palette of its own and inherits this one from its parent, so changing the
  // parent is enough to change how the grip paints.
  parent.setPalette(TestPalette());
  EXPECT_NE(Grab(grip), own);
}

TEST_F(PaintedControlsTest, SizeGripKeepsToTheCornerAndHitTests) {
  QWidget window;
  window.resize(200, 100);
  TSizeGrip grip(&window);
  window.show();
  const QSize size = grip.size();
  // The grip sits flush in the lower right corner, and it must move there again after the resize
  // below without a call from the test.
  EXPECT_EQ(grip.pos(), QPoint(200 - size.width(), 100 - size.height()));
  window.resize(300, 150);
  EXPECT_EQ(grip.pos(), QPoint(300 - size.width(), 150 - size.height()));
  // HitTest takes screen coordinates, hence mapToGlobal. The two points that must miss lie one
  // pixel left of the grip and one pixel above it.
  EXPECT_TRUE(grip.HitTest(grip.mapToGlobal(QPoint(0, 0))));
  EXPECT_TRUE(grip.HitTest(grip.mapToGlobal(QPoint(30, 30))));
  EXPECT_FALSE(grip.HitTest(grip.mapToGlobal(QPoint(-1, 5))));
  EXPECT_FALSE(grip.HitTest(grip.mapToGlobal(QPoint(5, -1))));
}

TEST_F(PaintedControlsTest, DraggingTheSizeGripGrowsTheWindow) {
  QWidget window;
  window.resize(200, 150);
  TSizeGrip grip(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QPoint start(grip.width() / 2, grip.height() / 2);
  QTest::mousePress(&grip, Qt::LeftButton, {}, start);
  // The positions are relative to the grip, which itself moves with the corner as the window
  // grows. The same offset can therefore mean another screen point at the release, so the checks
  // ask only for growth and not for an exact size.
  QTest::mouseMove(&grip, start + QPoint(30, 20));
  QTest::mouseRelease(&grip, Qt::LeftButton, {}, start + QPoint(30, 20));
  EXPECT_GT(window.width(), 200);
  EXPECT_GT(window.height(), 150);
}

// --- Colour button --------------------------------------------------------------------------

std::set<QRgb> CaptionColours(TColorButton& button, QColor fill) {
  const QImage image = Grab(button);
  std::set<QRgb> colours;
  // Gathers what is left once the fill is taken away. The mask drops the alpha byte, so opaque
  // black is stored as 0x000000 and can be compared with a plain RGB number.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != fill) colours.insert(image.pixel(x, y) & 0xFFFFFF);
  return colours;
}

TEST_F(PaintedControlsTest, ColourButtonCaptionTurnsBlackOrWhite) {
  TColorButton button;
  button.resize(80, 30);
  button.setFont(SharpFont());
  // Flat, because a frame would add its own colours to the set; the checks below expect the
  // caption's single colour and nothing else.
  button.SetFlat(true);
  button.SetCaptionAutoColor(true);
  button.setText(QStringLiteral("Wm"));
  // The two greys lie on either side of the switch: 0x80 (128) still gets a black caption, 0x7F
  // (127) a white one. With all three bytes equal, the byte order of the colour does not matter.
  button.SetFillColor(0x808080);
  EXPECT_EQ(CaptionColours(button, QColor(0x80, 0x80, 0x80)), (std::set<QRgb>{0x000000}));
  button.SetFillColor(0x7F7F7F);
  EXPECT_EQ(CaptionColours(button, QColor(0x7F, 0x7F, 0x7F)), (std::set<QRgb>{0xFFFFFF}));
}

TEST_F(PaintedControlsTest, GradientAnglesThatDrawTheSame) {
  // Builds a new button for each picture, so no setting carries over from one angle to the next.
  const auto grab = [](float angle, std::uint32_t a, std::uint32_t b) {
    TColorButton button;
    button.resize(60, 40);
    button.SetFlat(true);
    button.SetFillGradient(true);
    button.SetFillGradientAngle(angle);
    button.SetFillColor(a);
    button.SetFillGradientColor(b);
    return Grab(button);
  };
  // The lowest byte is red: 0x0000FF comes out as Qt::red in the pixel checks below, and 0xFF0000
  // as blue.
  const std::uint32_t red = 0x0000FF, blue = 0xFF0000;
  // Turning the angle by 180 degrees equals swapping the two colours: 180 matches 0, 270 matches
  // 90, and -45 matches 135.
  EXPECT_EQ(grab(180, red, blue), grab(0, blue, red));
  EXPECT_EQ(grab(270, red, blue), grab(90, blue, red));
  EXPECT_EQ(grab(-45, red, blue), grab(135, blue, red));
  // Without this, the three equalities would also hold for a button that ignored its colours and
  // angle.
  EXPECT_NE(grab(0, red, blue), grab(0, blue, red));
  // Angle 0 runs from the first colour at the top to the second at the bottom; 90 from the
  // right to the left.
  const QImage down = grab(0, red, blue);
  EXPECT_EQ(down.pixelColor(30, 0), QColor(Qt::red));
  // The last row only has to be nearly blue, since a gradient in 40 rows need not reach the pure
  // end colour.
  EXPECT_GT(down.pixelColor(30, 39).blue(), 240);
  const QImage across = grab(90, red, blue);
  EXPECT_GT(across.pixelColor(59, 20).red(), 240);
  EXPECT_GT(across.pixelColor(0, 20).blue(), 240);
  // Slanted angles fill the whole rectangle.
  const QImage slanted = grab(30, red, blue);
  // Neither red nor blue has any green in it, and nor has a blend of the two. Green in a corner
  // would therefore mean that the slanted gradient had left it unpainted.
  for (const QPoint corner : {QPoint(0, 0), QPoint(59, 0), QPoint(0, 39), QPoint(59, 39)})
    EXPECT_EQ(slanted.pixelColor(corner).green(), 0) << corner.x() << "," << corner.y();
  // 30 degrees lies between 0 (first colour at the top) and 90 (first colour on the right), so red
  // belongs in the top right corner and blue in the bottom left.
  EXPECT_GT(slanted.pixelColor(59, 0).red(), 240);
  EXPECT_GT(slanted.pixelColor(0, 39).blue(), 240);
}

TEST_F(PaintedControlsTest, GradientNeedsFifteenBits) {
  const auto grab = [](std::uint32_t a, std::uint32_t b) {
    TColorButton button;
    button.setPalette(TestPalette());
    button.resize(60, 40);
    button.SetFillGradient(true);
    button.SetFillColor(a);
    button.SetFillGradientColor(b);
    return Grab(button);
  };
  // The two colour pairs differ at both ends, so equal pictures at 8 bits prove that neither
  // colour is drawn. At 16 bits the same pairs must give different pictures.
  SetControlColorDepthOverride(8);
  EXPECT_EQ(grab(0x0000FF, 0xFF0000), grab(0x00FF00, 0x00FFFF));  // only the frame
  SetControlColorDepthOverride(16);
  EXPECT_NE(grab(0x0000FF, 0xFF0000), grab(0x00FF00, 0x00FFFF));
}

TEST_F(PaintedControlsTest, DisabledColourButtonEmbossesItsCaption) {
  TColorButton button;
  button.setPalette(TestPalette());
  button.resize(80, 30);
  button.setFont(SharpFont());
  button.SetFlat(true);
  button.setText(QStringLiteral("I"));
  button.setEnabled(false);
  const QImage image = Grab(button);
  const QColor grey(0x90, 0x90, 0x90);
  int greyPixels = 0, embossed = 0;
  // Stops one row and one column early because each step also reads the pixel to the lower right.
  for (int y = 0; y + 1 < image.height(); ++y)
    for (int x = 0; x + 1 < image.width(); ++x) {
      if (image.pixelColor(x, y) != grey) continue;
      ++greyPixels;
      const QColor below = image.pixelColor(x + 1, y + 1);
      // The caption is grey with a white copy one pixel right and down. The lower right neighbour
      // of a grey pixel is therefore either still part of the grey letter or belongs to the white
      // copy.
      if (below != grey) {
        EXPECT_EQ(below, QColor(Qt::white)) << x << "," << y;
        ++embossed;
      }
    }
  // Both counts guard the loop, which would pass without checking anything if no grey pixel or no
  // letter edge were found.
  EXPECT_GT(greyPixels, 5);
  EXPECT_GT(embossed, 0);
}

// --- Glyph button ---------------------------------------------------------------------------

QImage Filled(QSize size, QColor colour) {
  QImage image(size, QImage::Format_RGB32);
  // A new QImage of a given size holds undefined pixels until it is filled.
  image.fill(colour);
  return image;
}

TEST_F(PaintedControlsTest, GlyphButtonPicturesAndClipping) {
  TGlyphButton button;
  EXPECT_EQ(button.size(), QSize(150, 25));
  const QSize size(40, 20);
  button.SetBild_Button(Filled(size, Qt::red));
  // The first picture replaces the default size of 150 by 25. The other pictures and the mask are
  // made in the same 40 by 20, so they cover the button exactly.
  EXPECT_EQ(button.size(), size);  // AutoSize
  button.SetBild_MouseOver(Filled(size, Qt::green));
  button.SetBild_Disabled(Filled(size, Qt::gray));
  button.SetBild_Down(Filled(size, Qt::blue));
  // The mask is black for columns 0 to 19 and white for 20 to 39. The checks below show that black
  // marks the half that reacts to the mouse.
  QImage clipping = Filled(size, Qt::white);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) clipping.setPixelColor(x, y, Qt::black);
  button.SetBild_Clipping(clipping);
  button.SetClipping(true);

  Move(&button, {5, 10}, false);
  EXPECT_EQ(button.State(), TGlyphButton::gsMouseOver);
  // Sampled at column 30, in the white half: the mask limits where the mouse counts, but the
  // picture is still drawn over the whole button.
  EXPECT_EQ(Grab(button).pixelColor(30, 10), QColor(Qt::green));
  Move(&button, {30, 10}, false);
  EXPECT_EQ(button.State(), TGlyphButton::gsNormal);
  EXPECT_EQ(Grab(button).pixelColor(5, 10), QColor(Qt::red));
  Press(&button, {5, 10});
  EXPECT_EQ(Grab(button).pixelColor(5, 10), QColor(Qt::blue));
  Release(&button, {5, 10});

  // Its own Enabled off: the disabled picture whatever the mouse does, and still a click.
  QSignalSpy clicks(&button, &TGlyphButton::clicked);
  // The button's own SetEnabled, not QWidget::setEnabled. Qt would keep mouse events from a
  // disabled widget, and then the click counted below could not arrive.
  button.SetEnabled(false);
  Move(&button, {5, 10}, false);
  Press(&button, {5, 10});
  EXPECT_EQ(Grab(button).pixelColor(5, 10), QColor(Qt::gray));
  Release(&button, {5, 10});
  EXPECT_EQ(button.State(), TGlyphButton::gsDisabled);
  EXPECT_EQ(clicks.count(), 1);
}

TEST_F(PaintedControlsTest, GlyphButtonTransparency) {
  QWidget parent;
  QPalette palette;
  palette.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
  parent.setPalette(palette);
  parent.setAutoFillBackground(true);
  parent.resize(50, 30);
  auto* button = new TGlyphButton(&parent);
  // Green fills the picture except for one red pixel. Once transparency is on, green must let the
  // parent through while red stays.
  QImage picture = Filled({40, 20}, QColor(0, 255, 0));
  picture.setPixelColor(3, 3, Qt::red);
  button->SetBild_Button(picture);
  button->SetTransparent(true);
  // Grabs the parent and not the button, since the see-through pixels show the parent's
  // background. The button was never moved from (0, 0), so picture and parent share the same
  // coordinates.
  const QImage image = Grab(parent);
  EXPECT_EQ(image.pixelColor(10, 10), QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::red));
}

// --- Control bar ----------------------------------------------------------------------------

TEST_F(PaintedControlsTest, ControlBarShading) {
  TKorpControlBar bar(Qt::Horizontal);
  bar.setPalette(TestPalette());
  bar.resize(200, 30);
  bar.show();
  // The shades for 30 rows from face, light and dark colour. Row 0 is half-way from 0xC0 to 0xFF:
  // (192 + 255) / 2 = 223.5, shown as 223 or 0xDF.
  const std::vector<std::uint32_t> rows = ControlBarShades(30, 0xC0C0C0, 0xFFFFFF, 0x606060);
  QImage image = bar.Picture().toImage();
  // The picture is only 100 pixels long although the bar is 200. That is why column 150 is read
  // from the grabbed bar further down: it lies in the second tile.
  ASSERT_EQ(image.size(), QSize(100, 30));
  EXPECT_EQ(image.pixelColor(5, 0), QColor(0xDF, 0xDF, 0xDF));  // half-way to the light colour
  for (int y = 10; y <= 20; ++y) EXPECT_EQ(image.pixelColor(5, y), QColor(0xC0, 0xC0, 0xC0)) << y;
  EXPECT_EQ(image.pixelColor(5, 29), FromWindowsColor(rows[29]));
  EXPECT_LT(image.pixelColor(5, 29).red(), 0xC0);
  EXPECT_EQ(Grab(bar).pixelColor(150, 0), QColor(0xDF, 0xDF, 0xDF));  // tiled

  TKorpControlBar column(Qt::Vertical);
  column.setPalette(TestPalette());
  column.resize(30, 200);
  column.show();
  image = column.Picture().toImage();
  ASSERT_EQ(image.size(), QSize(30, 100));
  // A vertical bar shades across its width, so the light edge is column 0 and the plain face
  // colour is in the middle, at column 15.
  EXPECT_EQ(image.pixelColor(0, 5), QColor(0xDF, 0xDF, 0xDF));
  EXPECT_EQ(image.pixelColor(15, 5), QColor(0xC0, 0xC0, 0xC0));

  QPalette other = TestPalette();
  // The shading is built from the palette's Button colour. Row 15 lies in the unshaded middle, so
  // the new colour must appear there unchanged.
  other.setColor(QPalette::Button, QColor(0xA0, 0xB0, 0xC0));
  bar.setPalette(other);
  EXPECT_EQ(bar.Picture().toImage().pixelColor(5, 15), QColor(0xA0, 0xB0, 0xC0));
  // With the automatic background off, a palette change no longer rebuilds the picture and the
  // last one stays.
  bar.SetAutoBackground(false);
  bar.setPalette(TestPalette());
  EXPECT_EQ(bar.Picture().toImage().pixelColor(5, 15), QColor(0xA0, 0xB0, 0xC0));  // kept
}

TEST_F(PaintedControlsTest, ControlBarLaysOutItsToolBars) {
  TKorpControlBar bar(Qt::Horizontal);
  auto* first = new QToolBar;
  first->addAction(QStringLiteral("One"));
  auto* second = new QToolBar;
  second->addAction(QStringLiteral("Two"));
  bar.AddBar(first);
  bar.AddBar(second);
  bar.resize(400, 40);
  bar.show();
  // Lets pending layout work run before the geometry is read. The bars' widths depend on style and
  // font, so only their order and their common top edge are compared.
  QApplication::processEvents();
  EXPECT_LT(first->geometry().right(), second->geometry().left());
  EXPECT_EQ(first->geometry().top(), second->geometry().top());
}

// --- Wizard link ----------------------------------------------------------------------------

QImage Strip(int count) {
  QImage strip(24 * count, 24, QImage::Format_RGB32);
  strip.fill(QColor(255, 0, 255));
  // The colour tells which image was drawn: red for 0, grey for 1, blue for 2, green for 3. The
  // array has four entries, so count must not exceed 4.
  const QColor colours[] = {Qt::red, Qt::gray, Qt::blue, Qt::green};
  for (int i = 0; i < count; ++i)
    for (int y = 4; y < 20; ++y)
      for (int x = 4; x < 20; ++x) strip.setPixelColor(24 * i + x, y, colours[i]);
  return strip;
}

TEST_F(PaintedControlsTest, WizardLinkImagesByState) {
  TKorpWizardLink link;
  link.resize(300, 40);
  // With a single image there is nothing to choose from, so the hot and the disabled link also
  // show image 0.
  link.SetGlyph(Strip(1));
  EXPECT_EQ(link.NumGlyphs(), 1);
  EXPECT_EQ(link.ShownImage(), 0);
  Move(&link, {100, 10}, false);
  EXPECT_TRUE(link.Hot());
  EXPECT_EQ(link.ShownImage(), 0);
  link.setEnabled(false);
  EXPECT_EQ(link.ShownImage(), 0);

  link.setEnabled(true);
  // With three images the state picks one: 0 for normal, 1 for disabled and 2 for hot.
  link.SetGlyph(Strip(3));
  EXPECT_EQ(link.NumGlyphs(), 3);
  EXPECT_EQ(link.ImageRect(), QRect(8, 5, 24, 24));
  Move(&link, {100, 10}, false);
  ASSERT_TRUE(link.Hot());
  EXPECT_EQ(link.ShownImage(), 2);
  const QImage hot = Grab(link);
  // The image starts at (8, 5), so link pixel (12, 12) is image pixel (4, 7), inside the square.
  // Pixel (9, 6) is image pixel (1, 1), in the transparent border.
  EXPECT_EQ(hot.pixelColor(12, 12), QColor(Qt::blue));
  EXPECT_EQ(hot.pixelColor(9, 6), QColor(0xD7, 0xDE, 0xF2));  // transparent on the hot brush
  EXPECT_EQ(hot.pixelColor(link.width() - 3, link.height() - 3), QColor(0xD7, 0xDE, 0xF2));
  EXPECT_EQ(hot.pixelColor(0, link.height() / 2), QColor(0xC0, 0xC0, 0xC0));  // silver pen
  // The events sent by the test do not move the real pointer, so leaving the link must be
  // simulated too.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&link, &leave);
  EXPECT_FALSE(link.Hot());
  EXPECT_EQ(link.ShownImage(), 0);
  link.setEnabled(false);
  EXPECT_EQ(link.ShownImage(), 1);
  EXPECT_EQ(Grab(link).pixelColor(12, 12), QColor(Qt::gray));
}

TEST_F(PaintedControlsTest, WizardLinkLayout) {
  TKorpWizardLink link;
  // The title's size is in points, so the pixel numbers below hold only at 96 per inch: 11 * 96 /
  // 72 is 14.67, rounded to 15.
  if (link.logicalDpiY() != 96) GTEST_SKIP() << "the screen is not at 96 pixels per inch";
  link.resize(300, 40);
  link.SetCaption(QStringLiteral("Title"));
  // An 11-point title is 15 pixels high, its line 19: centred on the image, 4 pixels higher.
  EXPECT_EQ(link.TitleRect(), QRect(40, 3, 252, 19));
  // The link sets its own height: the 40 given to resize has become 34. No glyph was set, yet the
  // room for a 24-pixel image is kept.
  EXPECT_EQ(link.height(), 5 + 24 + 5);  // image bottom + 5 without a description
  link.SetDescription(QStringLiteral(
      "A description long enough to need three lines when it is wrapped in a link of this width "
      "and a few words more for the third line"));
  const QRect description = link.DescriptionRect();
  EXPECT_EQ(description.left(), 40);
  // Directly below the title, whose top is 3 and height 19. The description is 254 wide and the
  // title 252, as their right margins are 6 and 8.
  EXPECT_EQ(description.top(), 22);
  EXPECT_EQ(description.width(), 300 - 40 - 6);
  EXPECT_GE(description.height(), 3 * link.fontMetrics().lineSpacing());
  // The height grows with the wrapped text and keeps 5 pixels below it.
  EXPECT_EQ(link.height(), description.top() + description.height() + 5);
}

TEST_F(PaintedControlsTest, WizardLinkKeys) {
  QWidget window;
  auto* edit = new QLineEdit(&window);
  auto* ok = new TKorpWizardLink(&window);
  auto* cancel = new TKorpWizardLink(&window);
  ok->move(0, 30);
  cancel->move(0, 80);
  ok->SetCaption(QStringLiteral("&Next"));
  ok->SetDefault(true);
  cancel->SetCancel(true);
  window.show();
  window.activateWindow();
  // Shortcuts such as Alt+N reach only the active window, so the test cannot go on before the
  // window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  edit->setFocus();
  QSignalSpy okClicks(ok, &TKorpWizardLink::clicked),
      cancelClicks(cancel, &TKorpWizardLink::clicked);
  // The keys go to the line edit, which has the focus. The links must react to Return, Escape and
  // their letter without being focused themselves.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(okClicks.count(), 1);
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(cancelClicks.count(), 1);
  QTest::keyClick(edit, Qt::Key_N, Qt::AltModifier);
  EXPECT_EQ(okClicks.count(), 2);
  // A disabled default link must ignore Return, so its count stays at 2.
  ok->setEnabled(false);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(okClicks.count(), 2);
  // A plain click too.
  Click(cancel, {50, 10});
  EXPECT_EQ(cancelClicks.count(), 2);
}

}  // namespace
