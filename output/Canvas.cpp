/*
 * Works out the device-independent half of drawing: pen position, clipping, text alignment and
 * advances are settled here, and the finished pixel geometry goes to virtual functions of the
 * derived canvas. State is stored before FontChanged or ClipChanged is called, so that a hook can
 * read the new values back. The last part keeps one program-wide factory pointer, which scoped
 * objects replace and later restore.
 */
#include "output/Canvas.h"

#include "model/Numbers.h"
#include "output/RecordingCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

int FontEmPixels(const CanvasFont& font, double pixelsPerInchY) {
  constexpr int kLargest = 16384;
  // Size 10 at 96 pixels per inch gives 13.33, plus 0.5 and floored 13. The absolute value gives
  // sizes 10 and -10 the same height.
  double pixels = font.pixelHeight > 0 ? font.pixelHeight : std::floor(std::abs(font.size) * pixelsPerInchY / 72.0 + 0.5);
  if (!(pixels >= 1)) return 1;  // also NaN
  return pixels > kLargest ? kLargest : static_cast<int>(pixels);
}

CanvasPoint LineEndPixel(CanvasPoint a, CanvasPoint b) {
  // Widened before subtracting, so that points far apart cannot overflow int. From (0, 0) to (10,
  // 5) major is 10 and keep 0.9, which gives (9, 4), as 4.5 rounds to the even 4.
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  const double major = std::max(std::abs(dx), std::abs(dy));
  if (major == 0) return a;
  const double keep = (major - 1) / major;
  return {a.x + static_cast<int>(RoundHalfEvenToInt(dx * keep)), a.y + static_cast<int>(RoundHalfEvenToInt(dy * keep))};
}

void Canvas::SetFont(const CanvasFont& font) {
  if (font == font_) return;
  font_ = font;
  FontChanged();
}

void Canvas::SetClipRect(const CanvasRect& rect) {
  clip_ = rect;
  hasClip_ = true;
  ClipChanged();
}

void Canvas::ResetClip() {
  if (!hasClip_) return;
  hasClip_ = false;
  clip_ = {};
  ClipChanged();
}

CanvasRect Canvas::ClipBox() const {
  const CanvasRect device = DeviceBounds();
  return hasClip_ ? device.Intersected(clip_) : device;
}

void Canvas::LineTo(int x, int y) {
  const CanvasPoint from = penPosition_;
  const CanvasPoint to{x, y};
  // The pen moves even when nothing is drawn, so the next LineTo starts from here.
  penPosition_ = to;
  if (pen_.style == PenStyle::Clear || from == to) return;
  if (pen_.width <= 1) {
    DrawLine(from, LineEndPixel(from, to));
  } else {
    DrawLine(from, to);
  }
}

std::vector<int> Canvas::CharWidths(AnsiView text) {
  const std::vector<int>& table = AdvanceTable();
  std::vector<int> widths;
  widths.reserve(text.size());
  for (char c : text) widths.push_back(table[AnsiByte(c)]);
  return widths;
}

int Canvas::TextWidth(AnsiView text) {
  const std::vector<int>& table = AdvanceTable();
  long long sum = 0;
  for (char c : text) sum += table[AnsiByte(c)];
  return sum > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(sum);
}

int Canvas::TextHeight(AnsiView) { return TextMetrics().height; }

void Canvas::TextOut(int x, int y, AnsiView text, std::span<const int> advances) {
  if (text.empty()) return;
  const std::vector<int>& table = AdvanceTable();
  std::vector<int> steps;
  steps.reserve(text.size());
  long long total = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int step = i < advances.size() ? advances[i] : table[AnsiByte(text[i])];
    steps.push_back(step);
    total += step;
  }
  // The sum is signed: negative advances make the text run to the left, which is why the cell
  // below takes the smaller and the larger edge.
  const int width = static_cast<int>(std::clamp<long long>(total, -0x7FFFFFFF, 0x7FFFFFFF));
  const CanvasTextMetrics metrics = TextMetrics();
  int left = x;
  if (textAlign_.horizontal == TextAlignHorizontal::Center) left = x - width / 2;
  if (textAlign_.horizontal == TextAlignHorizontal::Right) left = x - width;
  int baseline = y + metrics.ascent;
  if (textAlign_.vertical == TextAlignVertical::Baseline) baseline = y;
  if (textAlign_.vertical == TextAlignVertical::Bottom) baseline = y - metrics.descent;
  if (brush_.style == BrushStyle::Solid) {
    const int top = baseline - metrics.ascent;
    // Filled before the glyphs are placed, or the cell would cover them.
    FillRect({std::min(left, left + width), top, std::max(left, left + width), top + metrics.height});
  }
  DrawTextRun(left, baseline, text, steps, width);
}

void Canvas::TextOutPlaced(int x, int baseline, AnsiView text, std::span<const double> offsets, int width) {
  if (text.empty() || offsets.size() < text.size()) return;
  if (brush_.style == BrushStyle::Solid) {
    const CanvasTextMetrics metrics = TextMetrics();
    const int top = baseline - metrics.ascent;
    FillRect({std::min(x, x + width), top, std::max(x, x + width), top + metrics.height});
  }
  DrawPlacedTextRun(x, baseline, text, offsets.first(text.size()), width);
}

void Canvas::DrawPlacedTextRun(int x, int baseline, AnsiView text, std::span<const double> offsets, int total) {
  auto pixel = [](double offset) {
    return std::isfinite(offset) ? static_cast<int>(std::clamp<std::int64_t>(RoundHalfEvenToInt(offset), -0x7FFFFFFF, 0x7FFFFFFF))
                                 : 0;
  };
  const int first = pixel(offsets[0]);
  std::vector<int> advances;
  advances.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Differences of rounded origins keep rounding errors from adding up: offsets 0, 3.4 and 6.8
    // with total 10 become origins 0, 3 and 7 and advances 3, 4 and 3.
    const int next = i + 1 < text.size() ? pixel(offsets[i + 1]) : total;
    advances.push_back(next - pixel(offsets[i]));
  }
  DrawTextRun(x + first, baseline, text, advances, total - first);
}

namespace {
const CanvasFactory* g_factory = nullptr;
}

const CanvasFactory& CurrentCanvasFactory() {
  static const RecordingCanvasFactory fallback;
  return g_factory ? *g_factory : fallback;
}

ScopedCanvasFactory::ScopedCanvasFactory(const CanvasFactory& factory) : previous_(g_factory) {
  // Only the address is kept, so the factory must outlive this object, and nested scopes must end
  // in reverse order to restore the right one.
  g_factory = &factory;
}

ScopedCanvasFactory::~ScopedCanvasFactory() { g_factory = previous_; }
