#include "output/qt/QPainterCanvas.h"
#include "output/RecordingCanvas.h"
#include "TestApp.h"

#include <gtest/gtest.h>

TEST(QPainterCanvasProbe, Basics) {
  TestApp();
  QImageCanvas canvas(200, 100, 96);
  canvas.Line(10, 10, 30, 10);
  QImage img = canvas.Image();
  for (int x = 8; x < 33; ++x) printf("%d", qGray(img.pixel(x, 10)) < 128);
  printf("\n");
  CanvasFont f; f.face = "Arial"; f.pixelHeight = 100; canvas.SetFont(f);
  printf("%s W=%d space=%d\n", canvas.CurrentRawFont().familyName().toStdString().c_str(), canvas.CharWidth('W'), canvas.CharWidth(' '));
}
