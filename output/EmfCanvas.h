#pragma once
// A canvas that writes an enhanced metafile (EMF): every drawing call becomes EMF records in
// device pixels, as GDI would record it. Pens, brushes and fonts are created and selected as
// they change; lines, polylines, Béziers, polygons, rectangles, ellipses and arcs keep GDI's
// pixel rules; text runs are written with their advances in the font's face name (a symbol face
// with its byte codes and the symbol character set); the clip rectangle is intersected after a
// reset; bitmaps are stretched (opaque ones) or alpha-blended (with transparency or an
// opacity); SVG pictures are rasterised through the picture service at 300 dots per inch of
// their placed size (at most 8 million pixels and 5000 a side), as the PDF writer does.
//
// Text is measured on a measuring canvas of the canvas factory at the same resolution. The
// header's frame is the picture's size in hundredths of a millimetre, and its reference device
// has exactly the canvas's resolution, so readers give the picture its size in mm.
#include "output/Canvas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IPictureService;

class TEmfCanvas final : public Canvas {
 public:
  // A picture of the given size in mm at the given pixels per inch; without a picture service
  // SVG pictures draw nothing.
  TEmfCanvas(double widthMm, double heightMm, double pixelsPerInch, IPictureService* pictures = nullptr);
  ~TEmfCanvas() override;

  // The metafile's bytes: the header, the records so far and the end record.
  std::string Finish() const;
  std::uint32_t RecordCount() const { return recordCount_ + 2; }

  double PixelsPerInchX() const override { return pixelsPerInch_; }
  double PixelsPerInchY() const override { return pixelsPerInch_; }
  CanvasRect DeviceBounds() const override { return {0, 0, width_, height_}; }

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
  void FontChanged() override;
  void ClipChanged() override;

 private:
  class Record;
  void SelectPen(bool clear);
  void SelectBrush();
  void SelectFont();
  void PointsRecord(std::uint32_t type, std::span<const CanvasPoint> points, bool withBrush);
  void BoxRecord(std::uint32_t type, const CanvasRect& box);
  void BitmapRecord(const CanvasRect& target, const Bitmap& bitmap, std::uint8_t constantAlpha, bool blend,
                    bool premultipliedCoverage);

  double widthMm_, heightMm_, pixelsPerInch_;
  int width_, height_;
  IPictureService* pictures_;
  std::unique_ptr<Canvas> measuring_;
  std::vector<int> advances_;
  bool advancesValid_ = false;

  std::string records_;
  std::uint32_t recordCount_ = 0;
  // What the metafile has selected: none yet, or the pen, brush, font and text colour written.
  bool penWritten_ = false, brushWritten_ = false, fontWritten_ = false, textColorWritten_ = false;
  CanvasPen pen_;
  bool penClear_ = false;
  CanvasBrush brush_;
  CanvasFont font_;
  CanvasColor textColor_;
  // Object slots: pens 1 and 2, brushes 3 and 4, fonts 5 and 6 (the selected one and the next).
  int penSlot_ = 1, brushSlot_ = 3, fontSlot_ = 5;
};
