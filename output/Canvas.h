#pragma once
// The one drawing target of the program: a GDI-like canvas in device pixels. The chart engine,
// the print preview and every screen, printer and image output draw through it.
//
// Pixel rules are those of GDI:
// - a line from A to B covers A but not B (LineTo, Polyline: the last point is left out);
// - rectangles and ellipses are given by a half-open bounding box (left..right - 1,
//   top..bottom - 1); with a clear pen the filled area is one pixel narrower and lower;
// - FillRect fills the half-open rectangle with the brush and draws no outline;
// - text is placed by the text alignment; every character advances by its whole-pixel width
//   (CharWidths) unless explicit advances are given; with a solid brush the text cells are
//   filled with the brush colour first.
// Measuring uses unhinted outlines with kerning off, so screen, printer and PDF agree.
#include "output/Bitmap.h"
#include "output/CanvasTypes.h"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

class Canvas {
 public:
  Canvas() = default;
  virtual ~Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Device: pixels per inch (the scale of point sizes) and the drawable area.
  virtual double PixelsPerInchX() const = 0;
  virtual double PixelsPerInchY() const = 0;
  virtual CanvasRect DeviceBounds() const = 0;

  // Drawing state.
  void SetPen(const CanvasPen& pen) { pen_ = pen; }
  const CanvasPen& Pen() const { return pen_; }
  void SetBrush(const CanvasBrush& brush) { brush_ = brush; }
  const CanvasBrush& Brush() const { return brush_; }
  void SetFont(const CanvasFont& font);
  const CanvasFont& Font() const { return font_; }
  void SetTextAlign(CanvasTextAlign align) { textAlign_ = align; }
  CanvasTextAlign TextAlign() const { return textAlign_; }

  // Clipping: one rectangle, or none (the whole device). ClipBox answers the rectangle that
  // drawing can reach (GetClipBox).
  void SetClipRect(const CanvasRect& rect);
  void ResetClip();
  bool HasClip() const { return hasClip_; }
  CanvasRect ClipBox() const;

  // Lines and shapes.
  void MoveTo(int x, int y) { penPosition_ = {x, y}; }
  CanvasPoint PenPosition() const { return penPosition_; }
  void LineTo(int x, int y);
  void Line(int x1, int y1, int x2, int y2) {
    MoveTo(x1, y1);
    LineTo(x2, y2);
  }
  virtual void Polyline(std::span<const CanvasPoint> points) = 0;
  // Cubic Bézier pieces: a start point, then three points (two controls and an end) per piece.
  virtual void PolyBezier(std::span<const CanvasPoint> points) = 0;
  // A closed polygon, filled with the brush (alternate rule) and outlined with the pen.
  virtual void Polygon(std::span<const CanvasPoint> points) = 0;
  virtual void Rectangle(const CanvasRect& rect) = 0;
  virtual void FillRect(const CanvasRect& rect) = 0;
  virtual void Ellipse(const CanvasRect& box) = 0;
  // The arc of the ellipse in box, counter-clockwise from where the ray from its centre through
  // start meets it to where the ray through end does; start equal to end draws the whole ellipse.
  virtual void Arc(const CanvasRect& box, CanvasPoint start, CanvasPoint end) = 0;

  // Text measuring in the current font.
  virtual CanvasTextMetrics TextMetrics() = 0;
  // Whole-pixel advance of every byte of the text (GetCharWidth).
  std::vector<int> CharWidths(AnsiView text);
  int CharWidth(unsigned char c) { return AdvanceTable()[c]; }
  // Sum of the advances (no kerning).
  int TextWidth(AnsiView text);
  // Height of a line of the current font (ascent + descent), whatever the text.
  int TextHeight(AnsiView text);

  // Text output at (x, y) by the text alignment, in the font colour. Advances, when given, are
  // the distances from each character's origin to the next one's (ExtTextOut's dx array); a
  // shorter list is continued with the font's own advances.
  void TextOut(int x, int y, AnsiView text, std::span<const int> advances = {});
  // Text on the baseline whose characters have their origins at x + offsets[i], in fractional
  // pixels, whatever the text alignment: a text laid out at one zoom and drawn at another keeps
  // its glyphs where the layout put them, scaled. `width` is the whole text's advance. A canvas
  // that places glyphs at whole pixels rounds each origin to the nearest pixel.
  void TextOutPlaced(int x, int baseline, AnsiView text, std::span<const double> offsets, int width);

  // A vector picture (SVG data) stretched into the rectangle; nothing for unreadable data.
  virtual void DrawSvg(const CanvasRect& target, std::string_view svg) = 0;

  // A bitmap stretched into the rectangle by nearest pixel (as StretchBlt). Its transparent
  // pixels (top byte 255) leave what lies below, partly transparent ones mix with it.
  virtual void StretchDraw(const CanvasRect& target, const Bitmap& bitmap) = 0;
  // Blends a source stretched into the rectangle with a constant opacity (clamped to 0..1, as
  // AlphaBlend). With perPixelAlpha the source is an Argb32 bitmap with premultiplied colours
  // whose top byte is a coverage (255 covers fully), as the shadow masks and the selection
  // mark hold it: each pixel becomes source x o + below x (1 - a x o / 255). Without it (and for
  // indexed bitmaps) the source covers fully and only the opacity mixes.
  virtual void AlphaBlend(const CanvasRect& target, const Bitmap& source, double opacity, bool perPixelAlpha = true) = 0;

 protected:
  // A line in the current pen. For a 1-pixel pen both points are covered (LineTo has already
  // stepped back from the end pixel); a wider pen draws the geometric line with round caps.
  virtual void DrawLine(CanvasPoint from, CanvasPoint to) = 0;
  // Places the glyphs of text with their origins at x + sum of the previous advances, with
  // the baseline at baseline; total is the sum of the advances.
  virtual void DrawTextRun(int x, int baseline, AnsiView text, std::span<const int> advances, int total) = 0;
  // Places the glyphs with their origins at x + offsets[i]; by default at the nearest whole
  // pixels through DrawTextRun.
  virtual void DrawPlacedTextRun(int x, int baseline, AnsiView text, std::span<const double> offsets, int total);
  // The advance of each of the 256 bytes in the current font.
  virtual const std::vector<int>& AdvanceTable() = 0;
  virtual void FontChanged() {}
  virtual void ClipChanged() {}

  const CanvasRect& ClipRectangle() const { return clip_; }

 private:
  CanvasPen pen_;
  CanvasBrush brush_;
  CanvasFont font_;
  CanvasTextAlign textAlign_;
  CanvasPoint penPosition_;
  CanvasRect clip_;
  bool hasClip_ = false;
};

// The last pixel a 1-pixel line from a to b covers under the GDI rule (b itself left out):
// one step back along the major axis. Equal points give a itself; the caller then draws nothing.
CanvasPoint LineEndPixel(CanvasPoint a, CanvasPoint b);

// Canvases that the lower layers make for themselves: one only for measuring (the writers of
// PDF, SVG and HTML measure on it) and one that draws into a bitmap (shadow masks, pictures).
// The program sets the Qt factory at start; until then, and in tests, the recording one serves.
class CanvasFactory {
 public:
  virtual ~CanvasFactory() = default;
  virtual std::unique_ptr<Canvas> CreateMeasuringCanvas(double pixelsPerInch) const = 0;
  // Draws into the bitmap, which receives the drawing (as an Argb32 bitmap, or in its own
  // indexed format) when the canvas is destroyed; the bitmap must outlive the canvas.
  virtual std::unique_ptr<Canvas> CreateBitmapCanvas(Bitmap& target, double pixelsPerInch) const = 0;
  // The same for an Argb32 bitmap whose pixels do not matter: the drawing starts on clear
  // (TransparentWhite) pixels, and the bitmap's own are never read.
  virtual std::unique_ptr<Canvas> CreateClearBitmapCanvas(Bitmap& target, double pixelsPerInch) const {
    target.Fill(TransparentWhite);
    return CreateBitmapCanvas(target, pixelsPerInch);
  }
};

const CanvasFactory& CurrentCanvasFactory();

class ScopedCanvasFactory {
 public:
  explicit ScopedCanvasFactory(const CanvasFactory& factory);
  ~ScopedCanvasFactory();
  ScopedCanvasFactory(const ScopedCanvasFactory&) = delete;
  ScopedCanvasFactory& operator=(const ScopedCanvasFactory&) = delete;

 private:
  const CanvasFactory* previous_;
};
