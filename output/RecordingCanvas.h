#pragma once
// A canvas that records its drawing calls instead of drawing, for tests. It measures with fixed
// metrics derived from the em height (every character equally wide), so measurements do not
// depend on the fonts installed.
#include "output/Canvas.h"

#include <string>
#include <vector>

struct CanvasRecord {
  std::string op;  // "Line", "Polyline", "PolyBezier", "Polygon", "Rectangle", "FillRect",
                   // "Ellipse", "Arc", "Text", "Svg", "StretchDraw", "AlphaBlend"
  // A line's first and last covered pixel (1-pixel pen) or its geometric ends (wider pen);
  // polyline, Bézier and polygon points as given; an arc's start and end.
  std::vector<CanvasPoint> points;
  CanvasRect rect;                  // rectangle, bounding box, picture target
  // Pixels the call may touch under the GDI rules, cut to the clip; empty when nothing shows.
  CanvasRect bounds;
  AnsiString text;          // text of a text output
  std::vector<int> advances;  // the advance of each character
  int baseline = 0;         // baseline of a text output
  int bitmapWidth = 0;      // size of a drawn bitmap
  int bitmapHeight = 0;
  double opacity = 1;       // of a blend
  bool perPixelAlpha = true;
  CanvasPen pen;
  CanvasBrush brush;
  CanvasFont font;

  // A readable one-line form, e.g. "Text 10,20 \"Abc\" 5,5,5".
  std::string Describe() const;
};

class RecordingCanvas final : public Canvas {
 public:
  explicit RecordingCanvas(double pixelsPerInch = 96, CanvasRect device = {0, 0, 4096, 4096});

  // The fixed metrics, as multiples of the em height (rounded to whole pixels).
  double advancePerEm = 0.5;
  double ascentPerEm = 0.8;
  double descentPerEm = 0.2;

  const std::vector<CanvasRecord>& Records() const { return records_; }
  void ClearRecords() { records_.clear(); }
  // Describe() of every record, one per line.
  std::string Transcript() const;

  double PixelsPerInchX() const override { return pixelsPerInch_; }
  double PixelsPerInchY() const override { return pixelsPerInch_; }
  CanvasRect DeviceBounds() const override { return device_; }

  void Polyline(std::span<const CanvasPoint> points) override;
  void PolyBezier(std::span<const CanvasPoint> points) override;
  void Polygon(std::span<const CanvasPoint> points) override;
  void Rectangle(const CanvasRect& rect) override;
  void FillRect(const CanvasRect& rect) override;
  void Ellipse(const CanvasRect& box) override;
  void Arc(const CanvasRect& box, CanvasPoint start, CanvasPoint end) override;
  CanvasTextMetrics TextMetrics() override;
  void DrawSvg(const CanvasRect& target, std::string_view svg) override;
  void StretchDraw(const CanvasRect& target, const Bitmap& bitmap) override;
  void AlphaBlend(const CanvasRect& target, const Bitmap& source, double opacity, bool perPixelAlpha = true) override;

 protected:
  void DrawLine(CanvasPoint from, CanvasPoint to) override;
  void DrawTextRun(int x, int baseline, AnsiView text, std::span<const int> advances, int total) override;
  const std::vector<int>& AdvanceTable() override;
  void FontChanged() override { advancesValid_ = false; }

 private:
  CanvasRecord& Add(std::string op, CanvasRect bounds);
  int Em() const;

  double pixelsPerInch_;
  CanvasRect device_;
  std::vector<CanvasRecord> records_;
  std::vector<int> advances_;
  bool advancesValid_ = false;
  double advanceUsed_ = -1;
};

class RecordingCanvasFactory final : public CanvasFactory {
 public:
  std::unique_ptr<Canvas> CreateMeasuringCanvas(double pixelsPerInch) const override;
  // Records only: the bitmap is left as it is.
  std::unique_ptr<Canvas> CreateBitmapCanvas(Bitmap& target, double pixelsPerInch) const override;
};
