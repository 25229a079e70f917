/*
 * Implements a canvas that records drawing calls instead of producing pixels. Each drawing method
 * works out the area its call would cover and passes it to Add, which cuts it to the clip box and
 * stores it with the current pen, brush and font; the method then fills in its own arguments.
 * Transcript joins the records into text, one line per call. Text sizes come from fixed ratios to
 * the em size, so measuring needs no real font data.
 */
#include "output/RecordingCanvas.h"

#include "model/Numbers.h"

#include <algorithm>
#include <charconv>

namespace {

std::string Number(long long v) {
  // The longest value, −9223372036854775808, takes 20 characters, so the conversion cannot run out
  // of room.
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

std::string PointText(CanvasPoint p) { return Number(p.x) + "," + Number(p.y); }

std::string RectText(const CanvasRect& r) {
  return Number(r.left) + "," + Number(r.top) + "," + Number(r.right) + "," + Number(r.bottom);
}

// Right and bottom are exclusive, hence the + 1: the single point (3, 4) gives 3,4,4,5. No points
// give a default rectangle.
CanvasRect PointsBounds(std::span<const CanvasPoint> points) {
  if (points.empty()) return {};
  CanvasRect r{points[0].x, points[0].y, points[0].x + 1, points[0].y + 1};
  for (CanvasPoint p : points) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x + 1);
    r.bottom = std::max(r.bottom, p.y + 1);
  }
  return r;
}

CanvasRect Grown(const CanvasRect& r, int by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

}  // namespace

// The operation name decides which fields appear. A text record reads: Text 10,20 "ab" 7,7.
// Bounds, pen, brush, font and opacity are left out, so two records that differ only there read
// the same.
std::string CanvasRecord::Describe() const {
  std::string out = op;
  if (op == "Text") {
    out += " " + PointText(points.empty() ? CanvasPoint{} : points[0]) + " \"" + text + "\" ";
    for (std::size_t i = 0; i < advances.size(); ++i) out += (i ? "," : "") + Number(advances[i]);
    return out;
  }
  if (!points.empty()) {
    for (CanvasPoint p : points) out += " " + PointText(p);
  }
  if (op == "Rectangle" || op == "FillRect" || op == "Ellipse" || op == "Arc" || op == "Svg" || op == "StretchDraw" ||
      op == "AlphaBlend") {
    out += " [" + RectText(rect) + "]";
  }
  if (op == "StretchDraw" || op == "AlphaBlend") out += " " + Number(bitmapWidth) + "x" + Number(bitmapHeight);
  return out;
}

RecordingCanvas::RecordingCanvas(double pixelsPerInch, CanvasRect device)
    : pixelsPerInch_(pixelsPerInch), device_(device) {}

std::string RecordingCanvas::Transcript() const {
  std::string out;
  for (const CanvasRecord& r : records_) out += r.Describe() + "\n";
  return out;
}

CanvasRecord& RecordingCanvas::Add(std::string op, CanvasRect bounds) {
  CanvasRecord& r = records_.emplace_back();
  r.op = std::move(op);
  r.bounds = bounds.Intersected(ClipBox());
  // Gives every invisible call the same empty bounds, wherever it lay. The call is still recorded.
  if (r.bounds.IsEmpty()) r.bounds = {};
  r.pen = Pen();
  r.brush = Brush();
  r.font = Font();
  return r;
}

int RecordingCanvas::Em() const { return FontEmPixels(Font(), pixelsPerInch_); }

void RecordingCanvas::DrawLine(CanvasPoint from, CanvasPoint to) {
  const CanvasPoint ends[] = {from, to};
  const int w = Pen().width;
  CanvasRect bounds = PointsBounds(ends);
  // Rounds half the pen width up: width 3 grows each side by 2. The bounds may be larger than the
  // line, but should not cut into it.
  if (w > 1) bounds = Grown(bounds, (w + 1) / 2);
  Add("Line", bounds).points = {from, to};
}

void RecordingCanvas::Polyline(std::span<const CanvasPoint> points) {
  if (points.size() < 2 || Pen().style == PenStyle::Clear) return;
  std::vector<CanvasPoint> covered(points.begin(), points.end());
  const int w = Pen().width;
  // Only the bounds use the pixel from LineEndPixel in place of the last point; the record keeps
  // the points as they were passed.
  if (w <= 1) covered.back() = LineEndPixel(points[points.size() - 2], points.back());
  CanvasRect bounds = PointsBounds(covered);
  if (w > 1) bounds = Grown(bounds, (w + 1) / 2);
  Add("Polyline", bounds).points.assign(points.begin(), points.end());
}

void RecordingCanvas::PolyBezier(std::span<const CanvasPoint> points) {
  if (points.size() < 4 || Pen().style == PenStyle::Clear) return;
  // A Bézier lies inside the hull of its control points.
  Add("PolyBezier", Grown(PointsBounds(points), std::max(1, Pen().width))).points.assign(points.begin(), points.end());
}

// Unlike Polyline, this does not test for a clear pen, so a polygon without an outline is recorded
// too.
void RecordingCanvas::Polygon(std::span<const CanvasPoint> points) {
  if (points.size() < 2) return;
  Add("Polygon", Grown(PointsBounds(points), std::max(0, Pen().width / 2))).points.assign(points.begin(), points.end());
}

void RecordingCanvas::Rectangle(const CanvasRect& rect) {
  CanvasRect bounds = rect;
  // Without an outline the covered area is one pixel smaller at the right and bottom: 0,0,10,10
  // covers 0,0,9,9. The record keeps the rectangle as given.
  if (Pen().style == PenStyle::Clear) {
    bounds.right -= 1;
    bounds.bottom -= 1;
  } else if (Pen().width > 1) {
    bounds = Grown(bounds, Pen().width / 2);
  }
  Add("Rectangle", bounds).rect = rect;
}

void RecordingCanvas::FillRect(const CanvasRect& rect) { Add("FillRect", rect).rect = rect; }

void RecordingCanvas::Ellipse(const CanvasRect& box) {
  CanvasRect bounds = box;
  if (Pen().width > 1 && Pen().style != PenStyle::Clear) bounds = Grown(bounds, Pen().width / 2);
  Add("Ellipse", bounds).rect = box;
}

void RecordingCanvas::Arc(const CanvasRect& box, CanvasPoint start, CanvasPoint end) {
  // An arc consists of its outline alone, so a clear pen leaves nothing to record.
  if (Pen().style == PenStyle::Clear) return;
  CanvasRecord& r = Add("Arc", Pen().width > 1 ? Grown(box, Pen().width / 2) : box);
  r.rect = box;
  r.points = {start, end};
}

// The height is the sum of the rounded parts, so ascent and descent add up to it exactly. With
// ratios of 0.9 and 0.3, an em of 10 gives 9 and 3, height 12 and internal leading 2.
CanvasTextMetrics RecordingCanvas::TextMetrics() {
  const int em = Em();
  CanvasTextMetrics m;
  m.ascent = static_cast<int>(RoundHalfEvenToInt(em * ascentPerEm));
  m.descent = static_cast<int>(RoundHalfEvenToInt(em * descentPerEm));
  m.height = m.ascent + m.descent;
  m.internalLeading = m.height - em;
  m.externalLeading = 0;
  m.averageCharWidth = std::max(1, static_cast<int>(RoundHalfEvenToInt(em * advancePerEm)));
  return m;
}

const std::vector<int>& RecordingCanvas::AdvanceTable() {
  // The table is rebuilt when advancePerEm changes. It also depends on Em(), which is not compared
  // here, so a new font size has to clear advancesValid_.
  if (!advancesValid_ || advanceUsed_ != advancePerEm) {
    const int advance = std::max(1, static_cast<int>(RoundHalfEvenToInt(Em() * advancePerEm)));
    // One equal advance for each byte value, at least 1 so that tiny fonts still move forward.
    advances_.assign(256, advance);
    advancesValid_ = true;
    advanceUsed_ = advancePerEm;
  }
  return advances_;
}

void RecordingCanvas::DrawTextRun(int x, int baseline, AnsiView text, std::span<const int> advances, int total) {
  const CanvasTextMetrics m = TextMetrics();
  const int top = baseline - m.ascent;
  // The width comes from total, not from the sum of advances. Minimum and maximum keep the box
  // upright for a negative total: x = 50 and total = −20 cover 30 to 50.
  CanvasRecord& r = Add("Text", {std::min(x, x + total), top, std::max(x, x + total), top + m.height});
  r.points = {{x, baseline}};
  r.text = AnsiString(text);
  r.advances.assign(advances.begin(), advances.end());
  r.baseline = baseline;
}

void RecordingCanvas::DrawSvg(const CanvasRect& target, std::string_view svg) {
  CanvasRecord& r = Add("Svg", target);
  r.rect = target;
  // Keeps at most the first 64 bytes, enough to tell drawings apart by their opening without
  // storing them whole.
  r.text = AnsiString(svg.substr(0, 64));
}

void RecordingCanvas::StretchDraw(const CanvasRect& target, const Bitmap& bitmap) {
  CanvasRecord& r = Add("StretchDraw", target);
  r.rect = target;
  r.bitmapWidth = bitmap.Width();
  r.bitmapHeight = bitmap.Height();
}

// Keeps the source's size, not its pixels. The opacity is stored as ClampOpacity returns it, which
// may differ from the argument.
void RecordingCanvas::AlphaBlend(const CanvasRect& target, const Bitmap& source, double opacity, bool perPixelAlpha) {
  CanvasRecord& r = Add("AlphaBlend", target);
  r.rect = target;
  r.bitmapWidth = source.Width();
  r.bitmapHeight = source.Height();
  r.opacity = ClampOpacity(opacity);
  r.perPixelAlpha = perPixelAlpha;
}

// The target supplies only the size of the device area; its pixels are neither read nor written.
std::unique_ptr<Canvas> RecordingCanvasFactory::CreateBitmapCanvas(Bitmap& target, double pixelsPerInch) const {
  return std::make_unique<RecordingCanvas>(pixelsPerInch, CanvasRect{0, 0, target.Width(), target.Height()});
}

std::unique_ptr<Canvas> RecordingCanvasFactory::CreateMeasuringCanvas(double pixelsPerInch) const {
  return std::make_unique<RecordingCanvas>(pixelsPerInch);
}
