/*
 * Checks the canvas layer without a screen: the pixel rules for line ends and font sizes, then a
 * RecordingCanvas that turns drawing calls into records with a text and device bounds. Pen, brush,
 * alignment and clip are state set beforehand, so the order of calls decides what is recorded.
 */
#include "output/RecordingCanvas.h"

#include <gtest/gtest.h>

TEST(Canvas, LineEndPixelStepsBackAlongTheMajorAxis) {
  // A thin line leaves out its end point b, and last is the final pixel drawn. From (0, 0) to (10,
  // 5) x steps back to 9 and y, 4.5 there, becomes 4; towards (-3, -9) y steps back to -8 and x,
  // about -2.67, becomes -3. A line without length keeps its point.
  struct Case {
    CanvasPoint a, b, last;
  } cases[] = {
      {{0, 0}, {10, 0}, {9, 0}},  {{5, 5}, {5, 1}, {5, 2}},   {{0, 0}, {10, 5}, {9, 4}},
      {{0, 0}, {-3, -9}, {-3, -8}}, {{2, 2}, {3, 3}, {2, 2}}, {{4, 4}, {4, 4}, {4, 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineEndPixel(c.a, c.b), c.last) << c.b.x << "," << c.b.y;
  }
}

TEST(Canvas, FontSizesBecomeWholePixels) {
  CanvasFont font;
  font.size = 9;
  // A point is 1/72 inch, so 9 * 96 / 72 = 12.
  EXPECT_EQ(FontEmPixels(font, 96), 12);
  font.size = 10;
  EXPECT_EQ(FontEmPixels(font, 96), 13);  // 13.33
  font.size = 3;
  EXPECT_EQ(FontEmPixels(font, 300), 13);  // 12.5: halves away from zero, as GDI's MulDiv
  font.size = 0;
  EXPECT_EQ(FontEmPixels(font, 96), 1);
  font.size = 1000000;
  EXPECT_EQ(FontEmPixels(font, 96), 16384);
  font.pixelHeight = 16;
  // A pixelHeight overrides the size, which is still 1000000 here.
  EXPECT_EQ(FontEmPixels(font, 96), 16);
}

TEST(Canvas, RecordingCanvasRecordsAndMeasures) {
  RecordingCanvas canvas(96);
  CanvasFont font;
  font.pixelHeight = 10;
  canvas.SetFont(font);
  EXPECT_EQ(canvas.TextWidth("abcd"), 20);
  EXPECT_EQ(canvas.CharWidths("ab"), (std::vector<int>{5, 5}));
  EXPECT_EQ(canvas.TextMetrics(), (CanvasTextMetrics{8, 2, 10, 0, 0, 5}));

  canvas.Line(0, 0, 10, 0);
  canvas.SetPen({CanvasColor::Black(), 3, PenStyle::Solid});
  canvas.Line(0, 5, 0, 15);
  canvas.SetPen({CanvasColor::Black(), 1, PenStyle::Clear});
  canvas.Rectangle({0, 0, 10, 10});
  canvas.LineTo(20, 20);  // a clear pen draws no line
  canvas.SetBrush({CanvasColor::White(), BrushStyle::Clear});
  canvas.SetTextAlign({TextAlignHorizontal::Right, TextAlignVertical::Baseline});
  const int advances[] = {7, 7};
  canvas.TextOut(100, 50, "ab", advances);
  canvas.SetTextAlign({TextAlignHorizontal::Center, TextAlignVertical::Top});
  canvas.TextOut(100, 50, "abc");
  canvas.SetBrush({CanvasColor::White(), BrushStyle::Solid});
  canvas.SetTextAlign({});
  canvas.TextOut(0, 0, "x");  // a solid brush fills the cell first
  canvas.SetClipRect({0, 0, 50, 50});
  Bitmap bitmap(4, 3, PixelFormat::Argb32);
  canvas.StretchDraw({40, 40, 80, 80}, bitmap);
  canvas.AlphaBlend({0, 0, 4, 3}, bitmap, 1.5);

  const std::vector<CanvasRecord>& r = canvas.Records();
  // State changes and measuring leave no record, LineTo with the clear pen adds none, and the
  // TextOut with a solid brush adds two.
  ASSERT_EQ(r.size(), 9u);
  EXPECT_EQ(r[0].Describe(), "Line 0,0 9,0");
  EXPECT_EQ(r[0].bounds, (CanvasRect{0, 0, 10, 1}));
  EXPECT_EQ(r[1].Describe(), "Line 0,5 0,15");
  // Growth is 2 on each side: x from -2 to 3, cut at 0, and y from 3 to 18.
  EXPECT_EQ(r[1].bounds, (CanvasRect{0, 3, 3, 18}));  // grown by the pen, cut to the device
  EXPECT_EQ(r[2].bounds, (CanvasRect{0, 0, 9, 9}));  // no outline: one pixel less
  EXPECT_EQ(r[3].Describe(), "Text 86,50 \"ab\" 7,7");
  EXPECT_EQ(r[3].bounds, (CanvasRect{86, 42, 100, 52}));
  EXPECT_EQ(r[4].Describe(), "Text 93,58 \"abc\" 5,5,5");  // centred: 100 - 15 / 2, top + ascent
  EXPECT_EQ(r[5].Describe(), "FillRect [0,0,5,10]");
  EXPECT_EQ(r[6].Describe(), "Text 0,8 \"x\" 5");
  EXPECT_EQ(r[7].Describe(), "StretchDraw [40,40,80,80] 4x3");
  EXPECT_EQ(r[7].bounds, (CanvasRect{40, 40, 50, 50}));  // cut to the clip
  EXPECT_EQ(r[8].opacity, 1);
}

TEST(Canvas, CurrentFactoryIsScoped) {
  Bitmap target(8, 8, PixelFormat::Argb32);
  std::unique_ptr<Canvas> canvas = CurrentCanvasFactory().CreateBitmapCanvas(target, 96);
  EXPECT_EQ(canvas->DeviceBounds(), (CanvasRect{0, 0, 8, 8}));
  const RecordingCanvasFactory other;
  {
    // The inner block ends the override before the last check.
    ScopedCanvasFactory scope(other);
    EXPECT_EQ(&CurrentCanvasFactory(), &other);
  }
  EXPECT_NE(&CurrentCanvasFactory(), &other);
}
