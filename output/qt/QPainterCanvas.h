#pragma once
// The canvas on a QPainter: widgets, QImage and QPrinter alike. Shapes are drawn aliased by the
// GDI pixel rules; text is placed glyph by glyph at whole-pixel advances measured from unhinted
// outlines with kerning off. Fonts come through Qt and fontconfig ("Arial" is Liberation Sans).
#include "output/Canvas.h"

#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRegion>
#include <QSvgRenderer>

#include <map>
#include <memory>
#include <string>
#include <tuple>

class QPainterCanvas : public Canvas {
 public:
  // Draws with the painter, which must stay active while the canvas lives. The pixels per inch
  // default to the painter device's logical resolution.
  explicit QPainterCanvas(QPainter& painter);
  QPainterCanvas(QPainter& painter, double pixelsPerInchX, double pixelsPerInchY);

  double PixelsPerInchX() const override { return pixelsPerInchX_; }
  double PixelsPerInchY() const override { return pixelsPerInchY_; }
  CanvasRect DeviceBounds() const override;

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

  QPainter& Painter() { return painter_; }
  // The Qt font the current canvas font resolves to (family as fontconfig found it).
  QRawFont CurrentRawFont();

 protected:
  void DrawLine(CanvasPoint from, CanvasPoint to) override;
  void DrawTextRun(int x, int baseline, AnsiView text, std::span<const int> advances, int total) override;
  void DrawPlacedTextRun(int x, int baseline, AnsiView text, std::span<const double> offsets, int total) override;
  const std::vector<int>& AdvanceTable() override;
  void FontChanged() override { current_ = nullptr; }
  void ClipChanged() override;

 private:
  struct FontEntry {
    QRawFont raw;
    std::vector<quint32> glyphs;  // glyph of each byte
    std::vector<int> advances;    // whole-pixel advance of each byte
    CanvasTextMetrics metrics;
    double underlinePosition = 0;
    double lineThickness = 1;
  };
  using FontKey = std::tuple<AnsiString, int, std::uint8_t, std::uint8_t>;
  using FontTable = std::map<FontKey, std::shared_ptr<const FontEntry>>;

  const FontEntry& CurrentFont();
  static std::shared_ptr<const FontEntry> MakeFont(const CanvasFont& font, int em);
  // The fonts made on this thread, shared by its canvases: the writers make a canvas per box,
  // and each would otherwise look up the glyphs of all 256 bytes again.
  static FontTable& ThreadFonts();
  // The glyphs of the text at x + origins[i] on the baseline, with underline and strike-out
  // over `total` pixels.
  void DrawGlyphs(int x, int baseline, AnsiView text, const std::vector<double>& origins, int total);
  QPen StrokePen() const;
  void PreparePainter(bool withBrush);

  QPainter& painter_;
  double pixelsPerInchX_;
  double pixelsPerInchY_;
  bool hadClip_;
  QRegion initialClip_;
  FontTable fonts_;
  const FontEntry* current_ = nullptr;
  // The picture last drawn by DrawSvg, read once for the pieces of a sliced frame.
  std::string svgText_;
  std::unique_ptr<QSvgRenderer> svg_;
};

// A canvas that owns its image and painter: measuring canvases and drawing into pictures.
class QImageCanvas final : public QPainterCanvas {
 public:
  // A white image of the given size at the given resolution.
  QImageCanvas(int width, int height, double pixelsPerInch);
  // Draws onto a copy of the bitmap and hands the drawing back into it when destroyed.
  QImageCanvas(Bitmap& target, double pixelsPerInch);
  // Draws onto clear pixels, not reading the Argb32 bitmap's own, and hands the drawing into
  // it when destroyed. The image's memory is kept for the next such canvas.
  struct StartClear {};
  QImageCanvas(Bitmap& target, double pixelsPerInch, StartClear);
  ~QImageCanvas() override;
  // The picture drawn so far (ends no painting).
  const QImage& Image() const { return *image_; }

 private:
  struct Holder {
    std::unique_ptr<QImage> image;
    std::unique_ptr<QPainter> painter;
  };
  QImageCanvas(Holder holder, double pixelsPerInch);
  static Holder MakeHolder(QImage image, double pixelsPerInch);
  Bitmap* writeBack_ = nullptr;
  std::unique_ptr<QImage> image_;
  std::unique_ptr<QPainter> painter_;
};

// The factory of the program's own canvases on Qt.
class QtCanvasFactory final : public CanvasFactory {
 public:
  std::unique_ptr<Canvas> CreateMeasuringCanvas(double pixelsPerInch) const override;
  std::unique_ptr<Canvas> CreateBitmapCanvas(Bitmap& target, double pixelsPerInch) const override;
  std::unique_ptr<Canvas> CreateClearBitmapCanvas(Bitmap& target, double pixelsPerInch) const override;
};
