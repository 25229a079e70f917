#include "output/qt/QPainterCanvas.h"
#include "output/RecordingCanvas.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr CanvasColor kRed{255, 0, 0};
constexpr CanvasColor kGreen{0, 255, 0};
constexpr CanvasColor kBlue{0, 0, 255};

CanvasFont Arial(int pixels) {
  CanvasFont font;
  font.face = "Arial";
  font.pixelHeight = pixels;
  return font;
}

// One drawing of every kind, well apart from each other.
void Script(Canvas& canvas) {
  canvas.SetBrush({kRed, BrushStyle::Solid});
  canvas.Line(10, 10, 30, 10);
  canvas.Line(40, 10, 40, 30);
  canvas.Line(50, 40, 60, 50);
  canvas.Rectangle({70, 10, 90, 30});
  canvas.SetPen({CanvasColor::Black(), 1, PenStyle::Clear});
  canvas.SetBrush({kBlue, BrushStyle::Solid});
  canvas.Rectangle({100, 10, 120, 30});
  canvas.SetBrush({kGreen, BrushStyle::Solid});
  canvas.FillRect({130, 10, 150, 30});
  canvas.SetPen({CanvasColor::Black(), 1, PenStyle::Dot});
  canvas.Line(160, 10, 200, 10);
  canvas.SetPen({CanvasColor::Black(), 4, PenStyle::Solid});
  canvas.Line(170, 30, 200, 30);
  canvas.SetPen({CanvasColor::Black(), 1, PenStyle::Solid});
  canvas.SetBrush({kRed, BrushStyle::Clear});
  canvas.Ellipse({10, 40, 40, 60});
  canvas.Arc({70, 40, 100, 70}, {100, 55}, {85, 40});
  const CanvasPoint polyline[] = {{110, 40}, {130, 40}, {130, 60}};
  canvas.Polyline(polyline);
  const CanvasPoint triangle[] = {{140, 60}, {150, 40}, {160, 60}};
  canvas.SetBrush({kBlue, BrushStyle::Solid});
  canvas.Polygon(triangle);
  const CanvasPoint bezier[] = {{170, 60}, {175, 40}, {190, 40}, {200, 60}};
  canvas.PolyBezier(bezier);
  canvas.SetBrush({kBlue, BrushStyle::Clear});
  canvas.SetFont(Arial(20));
  canvas.SetTextAlign({TextAlignHorizontal::Left, TextAlignVertical::Baseline});
  const int advances[] = {30, 30, 30};
  canvas.TextOut(10, 100, "HIH", advances);
  Bitmap picture(2, 2, PixelFormat::Argb32);
  picture.SetPixel(0, 0, MakeColor(255, 0, 0));
  picture.SetPixel(1, 0, MakeColor(0, 255, 0));
  picture.SetPixel(0, 1, MakeColor(0, 0, 255));
  picture.SetPixel(1, 1, TransparentWhite);
  canvas.StretchDraw({110, 80, 130, 100}, picture);
  Bitmap mask(10, 10, PixelFormat::Argb32);
  mask.Fill(MakeColor(0, 0, 0, 255));  // black, fully covering
  canvas.AlphaBlend({150, 80, 160, 90}, mask, 0.5);
}

bool IsInk(QRgb p) { return p != qRgb(255, 255, 255); }

}  // namespace

TEST(QPainterCanvas, AgreesWithTheRecordingCanvas) {
  TestApp();
  QImageCanvas drawn(220, 120, 96);
  Script(drawn);
  RecordingCanvas recorded(96, {0, 0, 220, 120});
  Script(recorded);
  const QImage& image = drawn.Image();
  image.save("canvas-script.png");

  std::vector<CanvasRect> boxes;
  for (const CanvasRecord& r : recorded.Records()) {
    ASSERT_FALSE(r.bounds.IsEmpty()) << r.Describe();
    boxes.push_back(r.bounds);
    int ink = 0;
    for (int y = r.bounds.top; y < r.bounds.bottom; ++y) {
      for (int x = r.bounds.left; x < r.bounds.right; ++x) ink += IsInk(image.pixel(x, y));
    }
    EXPECT_GT(ink, 0) << r.Describe();
  }
  int stray = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!IsInk(image.pixel(x, y))) continue;
      const bool inside = std::any_of(boxes.begin(), boxes.end(), [&](const CanvasRect& b) { return b.Contains(x, y); });
      if (!inside) {
        ++stray;
        ADD_FAILURE() << "ink outside every recorded call at " << x << "," << y;
        if (stray > 5) return;
      }
    }
  }
}

TEST(QPainterCanvas, PixelRulesOfGdi) {
  TestApp();
  QImageCanvas canvas(220, 120, 96);
  Script(canvas);
  const QImage& image = canvas.Image();
  const QRgb black = qRgb(0, 0, 0);
  const QRgb white = qRgb(255, 255, 255);
  // A line covers its start, not its end.
  EXPECT_EQ(image.pixel(10, 10), black);
  EXPECT_EQ(image.pixel(29, 10), black);
  EXPECT_EQ(image.pixel(30, 10), white);
  EXPECT_EQ(image.pixel(40, 29), black);
  EXPECT_EQ(image.pixel(40, 30), white);
  EXPECT_EQ(image.pixel(59, 49), black);
  EXPECT_EQ(image.pixel(60, 50), white);
  // A rectangle is half-open: outline on left..right - 1, the brush inside.
  EXPECT_EQ(image.pixel(70, 20), black);
  EXPECT_EQ(image.pixel(89, 20), black);
  EXPECT_EQ(image.pixel(90, 20), white);
  EXPECT_EQ(image.pixel(80, 29), black);
  EXPECT_EQ(image.pixel(80, 30), white);
  EXPECT_EQ(image.pixel(80, 20), qRgb(255, 0, 0));
  // Without an outline one pixel less to the right and below.
  EXPECT_EQ(image.pixel(118, 28), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(119, 20), white);
  EXPECT_EQ(image.pixel(110, 29), white);
  // FillRect covers the half-open rectangle.
  EXPECT_EQ(image.pixel(149, 29), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(150, 29), white);
  // The dotted pen: three on, three off.
  for (int x = 160; x < 172; ++x) EXPECT_EQ(image.pixel(x, 10), (x - 160) % 6 < 3 ? black : white) << x;
  // A polyline leaves out its last point.
  EXPECT_EQ(image.pixel(130, 59), black);
  EXPECT_EQ(image.pixel(130, 60), white);
  // The stretched picture: one colour per quarter, the transparent quarter shows the white.
  EXPECT_EQ(image.pixel(115, 85), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(125, 85), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(115, 95), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(125, 95), white);
  // Black blended at half opacity over white.
  EXPECT_NEAR(qRed(image.pixel(155, 85)), 128, 1);
  EXPECT_EQ(image.pixel(160, 85), white);
}

TEST(QPainterCanvas, TextAtExplicitAdvancesAndUnhintedMetrics) {
  TestApp();
  QImageCanvas canvas(300, 120, 96);
  canvas.SetFont(Arial(100));
  EXPECT_EQ(canvas.CurrentRawFont().familyName(), "Liberation Sans");
  // Design advances of the outlines, rounded: W 1933 and blank 569 of 2048 units.
  EXPECT_EQ(canvas.CharWidth('W'), 94);
  EXPECT_EQ(canvas.CharWidth(' '), 28);
  EXPECT_EQ(canvas.TextWidth("AV W"), canvas.CharWidth('A') + canvas.CharWidth('V') + 28 + 94);  // no kerning
  const CanvasTextMetrics m = canvas.TextMetrics();
  EXPECT_EQ(m.height, m.ascent + m.descent);
  EXPECT_NEAR(m.ascent, 91, 1);
  EXPECT_NEAR(m.descent, 21, 1);
  CanvasFont bold = Arial(100);
  bold.style = FontBold;
  canvas.SetFont(bold);
  EXPECT_EQ(canvas.CharWidth('n'), 61);  // bold n is 1251 units wide, plain 1139
  canvas.SetFont(Arial(100));
  EXPECT_EQ(canvas.CharWidth('n'), 56);

  // Each "I" starts at its explicit advance; between them nothing is drawn.
  QImageCanvas text(200, 40, 96);
  text.SetFont(Arial(20));
  text.SetBrush({CanvasColor::White(), BrushStyle::Clear});
  text.SetTextAlign({TextAlignHorizontal::Left, TextAlignVertical::Baseline});
  const int i = text.CharWidth('I');
  const int advances[] = {40, 40, 40};
  text.TextOut(10, 30, "III", advances);
  const QImage& image = text.Image();
  for (int k = 0; k < 3; ++k) {
    int ink = 0;
    int stray = 0;
    for (int y = 10; y < 31; ++y) {
      for (int x = 10 + 40 * k; x < 10 + 40 * k + i; ++x) ink += qGray(image.pixel(x, y)) < 128;
      for (int x = 10 + 40 * k + i + 1; x < 10 + 40 * (k + 1); ++x) stray += qGray(image.pixel(x, y)) < 250;
    }
    EXPECT_GT(ink, 10) << k;
    EXPECT_EQ(stray, 0) << k;
  }
}

TEST(QPainterCanvas, BitmapCanvasWritesBackAndClipHolds) {
  TestApp();
  Bitmap target(20, 10, PixelFormat::Argb32);
  target.Fill(MakeColor(255, 255, 255));
  {
    QtCanvasFactory factory;
    std::unique_ptr<Canvas> canvas = factory.CreateBitmapCanvas(target, 96);
    canvas->SetClipRect({0, 0, 10, 10});
    canvas->SetBrush({CanvasColor::Black(), BrushStyle::Solid});
    canvas->FillRect({5, 0, 15, 10});
    EXPECT_EQ(canvas->ClipBox(), (CanvasRect{0, 0, 10, 10}));
    canvas->ResetClip();
    EXPECT_EQ(canvas->ClipBox(), (CanvasRect{0, 0, 20, 10}));
  }
  EXPECT_EQ(target.PixelColor(4, 5), MakeColor(255, 255, 255));
  EXPECT_EQ(target.PixelColor(7, 5), MakeColor(0, 0, 0));
  EXPECT_EQ(target.PixelColor(12, 5), MakeColor(255, 255, 255));  // outside the clip

  std::unique_ptr<Canvas> measuring = QtCanvasFactory().CreateMeasuringCanvas(300);
  CanvasFont font = Arial(0);
  font.size = 12;
  measuring->SetFont(font);
  EXPECT_EQ(measuring->CharWidth('W'), 47);  // 50 pixels em at 300 dpi: 47.2
}

TEST(QPainterCanvas, ClearBitmapCanvasDrawsAsOnAClearedCopy) {
  TestApp();
  QtCanvasFactory factory;
  const std::string_view square =
      "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
      "<rect x='2' y='2' width='6' height='6' fill='#FF0000' fill-opacity='0.5'/></svg>";
  const std::string_view circle =
      "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
      "<circle cx='5' cy='5' r='4' fill='#0000FF'/></svg>";
  // The drawing on the bitmap cleared by hand and copied in, the way of every other canvas.
  auto copied = [&](int width, int height, std::string_view svg) {
    Bitmap bitmap(width, height, PixelFormat::Argb32);
    bitmap.Fill(TransparentWhite);
    factory.CreateBitmapCanvas(bitmap, 96)->DrawSvg({0, 0, width, height}, svg);
    return bitmap;
  };
  auto clear = [&](int width, int height, std::string_view svg) {
    Bitmap bitmap(width, height, PixelFormat::Argb32);
    bitmap.Fill(MakeColor(1, 2, 3));  // never read
    factory.CreateClearBitmapCanvas(bitmap, 96)->DrawSvg({0, 0, width, height}, svg);
    return bitmap;
  };
  // A large opaque drawing first leaves its pixels in the kept memory; the smaller pictures
  // after it still start clear, and two pictures on one canvas are each their own.
  EXPECT_EQ(clear(300, 200, circle), copied(300, 200, circle));
  EXPECT_EQ(clear(40, 30, square), copied(40, 30, square));
  EXPECT_EQ(clear(30, 40, circle), copied(30, 40, circle));
  EXPECT_EQ(ColorTransparency(clear(40, 30, square).PixelColor(0, 0)), 255);

  Bitmap both(20, 10, PixelFormat::Argb32);
  {
    std::unique_ptr<Canvas> canvas = factory.CreateClearBitmapCanvas(both, 96);
    canvas->DrawSvg({0, 0, 10, 10}, square);
    canvas->DrawSvg({10, 0, 20, 10}, circle);
  }
  const Bitmap left = copied(10, 10, square), right = copied(10, 10, circle);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      EXPECT_EQ(both.PixelColor(x, y), left.PixelColor(x, y)) << x << "," << y;
      EXPECT_EQ(both.PixelColor(10 + x, y), right.PixelColor(x, y)) << x << "," << y;
    }
}

TEST(QPainterCanvas, CanvasesShareFontsButKeepTheirOwnSizes) {
  TestApp();
  QtCanvasFactory factory;
  CanvasFont font = Arial(0);
  font.size = 12;
  // One face and size on canvases of two resolutions, made one after the other and side by
  // side: each measures at its own resolution.
  for (int round = 0; round < 2; ++round) {
    std::unique_ptr<Canvas> fine = factory.CreateMeasuringCanvas(300);
    std::unique_ptr<Canvas> coarse = factory.CreateMeasuringCanvas(96);
    fine->SetFont(font);
    coarse->SetFont(font);
    EXPECT_EQ(fine->CharWidth('W'), 47);
    EXPECT_EQ(coarse->CharWidth('W'), 15);
    font.style = FontBold;
    fine->SetFont(font);
    EXPECT_NE(fine->TextWidth("Wilhelmina"), 0);
    font.style = 0;
  }
}
