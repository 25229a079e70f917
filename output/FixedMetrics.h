#pragma once
// A canvas for measuring only, whose answers follow from the text alone, so that expected box
// sizes can be worked out by hand: every character is half an em wide (the blank too), the
// ascent is 0.8 em and a line ("Xg") 1.2 em high (descent 0.4 em), an em being the font size
// in points at the canvas's pixel density (FontEmPixels). Advances and metrics are whole
// pixels, rounded half to even; at the default 720 pixels per inch every font size in points
// gives whole numbers. Drawing does nothing.
#include "output/Canvas.h"

class FixedMetrics final : public Canvas {
 public:
  explicit FixedMetrics(double pixelsPerInch = 720);

  // How often the font changed (each SetFont with another font than the current one).
  int FontChangeCount() const { return fontChanges_; }

  double PixelsPerInchX() const override { return pixelsPerInch_; }
  double PixelsPerInchY() const override { return pixelsPerInch_; }
  CanvasRect DeviceBounds() const override { return {0, 0, 0, 0}; }

  void Polyline(std::span<const CanvasPoint>) override {}
  void PolyBezier(std::span<const CanvasPoint>) override {}
  void Polygon(std::span<const CanvasPoint>) override {}
  void Rectangle(const CanvasRect&) override {}
  void FillRect(const CanvasRect&) override {}
  void Ellipse(const CanvasRect&) override {}
  void Arc(const CanvasRect&, CanvasPoint, CanvasPoint) override {}
  CanvasTextMetrics TextMetrics() override;
  void DrawSvg(const CanvasRect&, std::string_view) override {}
  void StretchDraw(const CanvasRect&, const Bitmap&) override {}
  void AlphaBlend(const CanvasRect&, const Bitmap&, double, bool = true) override {}

 protected:
  void DrawLine(CanvasPoint, CanvasPoint) override {}
  void DrawTextRun(int, int, AnsiView, std::span<const int>, int) override {}
  const std::vector<int>& AdvanceTable() override;
  void FontChanged() override;

 private:
  int Em() const;

  double pixelsPerInch_;
  std::vector<int> advances_;
  int advancesEm_ = -1;
  int fontChanges_ = 0;
};
