// Connector lines on a canvas: the polyline with rounded corners, the jump marks with their
// circles, numbers and arrow heads.
#include "chart/RenderCanvas.h"

#include "model/Numbers.h"
#include "output/Canvas.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kRenderCanvasConnectorSame = 0.0001;  // mm: points closer than this count as one
constexpr double kRenderCanvasConnectorMarkGap = 2.0;  // mm of line left out before and after a mark

// Offsets within the tolerance give 0, so an axis without real movement adds nothing to a corner's
// box or to a step along the line.
double RenderCanvasConnectorSign(double value) { return value > kRenderCanvasConnectorSame ? 1.0 : value < -kRenderCanvasConnectorSame ? -1.0 : 0.0; }

bool RenderCanvasConnectorDiffer(const TConnectorPoint& a, const TConnectorPoint& b) {
  return std::abs(a.x - b.x) > kRenderCanvasConnectorSame || std::abs(a.y - b.y) > kRenderCanvasConnectorSame;
}

class TConnectorPainter {
 public:
  TConnectorPainter(Canvas& canvas, const TDrawPlacement& placement) : canvas_(canvas), placement_(placement) {}

  // Rounding comes before the offset is added; DrawConnector repeats this order for its range
  // check, so the two must be changed together.
  int X(double mm) const {
    return ToPixel(RoundHalfEvenToInt(mm * placement_.xScale * placement_.zoom) + placement_.xOffset);
  }
  int Y(double mm) const {
    return ToPixel(RoundHalfEvenToInt(mm * placement_.yScale * placement_.zoom) + placement_.yOffset);
  }
  CanvasPoint Pixel(double x, double y) const { return {X(x), Y(y)}; }
  CanvasPoint Pixel(const TConnectorPoint& p) const { return Pixel(p.x, p.y); }

  // Zero-length pieces are dropped, as when a segment's start already coincides with the point
  // where the next corner begins.
  void Line(const TConnectorPoint& from, const TConnectorPoint& to) {
    if (!RenderCanvasConnectorDiffer(from, to)) return;
    canvas_.Line(X(from.x), Y(from.y), X(to.x), Y(to.y));
  }

  // The rounded corner between the incoming segment's end and the outgoing one's start.
  void Corner(const TConnectorPoint& previous, const TConnectorPoint& corner, const TConnectorPoint& next,
              const TCorner& points) {
    // The circle's box runs from the corner 2r towards the neighbour on each axis.
    const TConnectorPoint& xNeighbour = std::abs(previous.x - corner.x) > kRenderCanvasConnectorSame ? previous : next;
    // At a right angle the incoming segment moves along one axis only, so the other axis takes its
    // direction from `next`. For previous (0,0), corner (10,0), next (10,10) and radius 2, x looks
    // to previous and y to next, and the box spans x 6 to 10 and y 0 to 4.
    const TConnectorPoint& yNeighbour = std::abs(previous.y - corner.y) > kRenderCanvasConnectorSame ? previous : next;
    const double r = points.radius;
    const double farX = corner.x + 2 * r * RenderCanvasConnectorSign(xNeighbour.x - corner.x);
    const double farY = corner.y + 2 * r * RenderCanvasConnectorSign(yNeighbour.y - corner.y);
    const int x1 = X(corner.x), x2 = X(farX), y1 = Y(corner.y), y2 = Y(farY);
    const CanvasRect box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    const CanvasPoint from = Pixel(points.incomingEnd), to = Pixel(points.outgoingStart);
    // A box of 6 pixels or less either way gets a straight line between the two ends instead of an
    // arc. A bend that does not turn also ends up here, because one of its signs is 0.
    if (box.Width() > 6 && box.Height() > 6) {
      // The canvas draws arcs counter-clockwise: start where the shorter way begins.
      const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
      // Pixel y grows downwards, so y is subtracted from the centre to obtain angles that grow
      // counter-clockwise on screen.
      const double a1 = std::atan2(cy - from.y, from.x - cx);
      const double a2 = std::atan2(cy - to.y, to.x - cx);
      // With `from` at the top of the circle (90 degrees) and `to` at its right (0 degrees), the
      // sweep is -90 and is raised to 270. That exceeds 180, so the ends are swapped and the
      // quarter between them is drawn.
      double sweep = a2 - a1;
      while (sweep <= 0) sweep += 2 * std::numbers::pi;
      if (sweep > std::numbers::pi)
        canvas_.Arc(box, to, from);
      else
        canvas_.Arc(box, from, to);
    } else if (RenderCanvasConnectorDiffer(points.incomingEnd, points.outgoingStart)) {
      canvas_.Line(from.x, from.y, to.x, to.y);
    }
  }

  // Leaves its font, text alignment and clear brush set on the canvas; the pen is the one
  // DrawConnector chose. `noMarks` drops the circle and the arrow head but keeps the number.
  void Mark(const TConnectorPoint& point, const TConnectorPoint& towards, AnsiView number, CanvasColor color,
            bool noMarks) {
    const double zoom = placement_.zoom;
    CanvasFont font = canvas_.Font();
    font.face = "Arial";
    font.style = 0;
    font.pixelHeight = 0;
    font.charset = DefaultCharset;
    font.size = ToPixel(zoom * 9);
    font.color = color;
    canvas_.SetFont(font);
    canvas_.SetTextAlign({TextAlignHorizontal::Left, TextAlignVertical::Baseline});
    if (!noMarks) {
      canvas_.SetBrush({canvas_.Brush().color, BrushStyle::Clear});
      // The circle's radius equals the gap left in the line, so the line stops at its rim.
      canvas_.Ellipse({X(point.x - kRenderCanvasConnectorMarkGap), Y(point.y - kRenderCanvasConnectorMarkGap), X(point.x + kRenderCanvasConnectorMarkGap), Y(point.y + kRenderCanvasConnectorMarkGap)});
    }
    if (font.size != 0) {
      const int width = canvas_.TextWidth(number);
      const int height = canvas_.TextHeight(number);
      // Set again because the first clear brush is skipped with `noMarks`.
      canvas_.SetBrush({canvas_.Brush().color, BrushStyle::Clear});
      // The text is centred across the point and its baseline lies 0.35 of the text height below
      // it: 7 pixels for a height of 20.
      canvas_.TextOut(ToPixel(X(point.x) - width / 2.0), ToPixel(Y(point.y) + height / 2.0 * 0.7), number);
    }
    if (!noMarks) {
      // The head's base corners lie 2 mm out, on the circle's rim, 10 degrees to either side of
      // the direction; the tip lies 3 mm out.
      const double a = PointAngle(towards.y - point.y, towards.x - point.x);
      const double ten = 10.0 * std::numbers::pi / 180.0;
      const CanvasPoint head[3] = {
          Pixel(point.x + 2 * std::cos(a + ten), point.y + 2 * std::sin(a + ten)),
          Pixel(point.x + 3 * std::cos(a), point.y + 3 * std::sin(a)),
          Pixel(point.x + 2 * std::cos(a - ten), point.y + 2 * std::sin(a - ten)),
      };
      canvas_.Polyline(head);
    }
  }

 private:
  Canvas& canvas_;
  const TDrawPlacement& placement_;
};

// The point `distance` mm from `from` towards `to`, along x when they differ in x, else along y.
TConnectorPoint RenderCanvasConnectorStepTowards(const TConnectorPoint& from, const TConnectorPoint& to, double distance) {
  // Starting from a copy keeps the other fields, while the marks are cleared because the new point
  // is only a place on the line. If both points coincide, the sign is 0 and the position stays
  // that of `from`.
  TConnectorPoint p = from;
  p.firstMark = p.secondMark = false;
  if (std::abs(to.x - from.x) > kRenderCanvasConnectorSame)
    p.x += distance * RenderCanvasConnectorSign(to.x - from.x);
  else
    p.y += distance * RenderCanvasConnectorSign(to.y - from.y);
  return p;
}

}  // namespace

// Five adjacent strokes, from two rows above the point to two below, form a small solid block in
// the current pen.
void DrawPointMarker(Canvas& canvas, int x, int y) {
  for (int row = y - 2; row <= y + 2; ++row) canvas.Line(x - 2, row, x + 2, row);
}

void DrawConnector(const TRenderConnector& settings, Canvas& canvas, const TConnectorRep& connector,
                   const TDrawPlacement& placement, bool noMarks, std::uint8_t markerFlags) {
  const TConnectorPointList& points = connector.points;
  if (points.empty()) return;
  TConnectorPainter painter(canvas, placement);
  // Markers appear only when the settings and the caller have a flag bit in common.
  const bool markers = (settings.markerFlags & markerFlags) != 0;
  if (markers) DrawPointMarker(canvas, painter.X(points.front().x), painter.Y(points.front().y));
  // The same sums as in X and Y but without ToPixel, so the range can be tested first. If the
  // start is out of range, no line is drawn.
  const double firstX = RoundHalfEvenToInt(points.front().x * placement.xScale * placement.zoom) + placement.xOffset;
  const double firstY = RoundHalfEvenToInt(points.front().y * placement.yScale * placement.zoom) + placement.yOffset;
  if (!PixelInRange(firstX) || !PixelInRange(firstY)) return;

  const CanvasColor color = connector.color.ToCanvasColor();
  canvas.SetPen({color, ToPixel(settings.lineWidth / 10.0 * placement.zoom * placement.yScale), PenStyle::Solid});
  // `current` is where the drawn line has got to. Each point draws from there and moves it on to
  // where the next piece starts.
  TConnectorPoint current = points.front();
  for (std::size_t i = 1; i < points.size(); ++i) {
    const TConnectorPoint& point = points[i];
    const TConnectorPoint* next = i + 1 < points.size() ? &points[i + 1] : nullptr;
    if (point.firstMark) {
      painter.Line(current, RenderCanvasConnectorStepTowards(point, current, kRenderCanvasConnectorMarkGap));
      // The arrow head points along the way the line would have continued, or back to the previous
      // point when the mark is the last one.
      painter.Mark(point, next ? *next : points[i - 1], connector.jumpNumber, color, noMarks);
      current = next ? RenderCanvasConnectorStepTowards(point, *next, kRenderCanvasConnectorMarkGap) : point;
    } else if (point.secondMark) {
      // No line is drawn up to this mark; its arrow head points back into the gap, and it carries
      // the same number as the first mark.
      painter.Mark(point, points[i - 1], connector.jumpNumber, color, noMarks);
      current = next ? RenderCanvasConnectorStepTowards(point, *next, kRenderCanvasConnectorMarkGap) : point;
    } else if (next) {
      // The straight piece ends where the rounding begins, and the next one starts where it ends.
      const TCorner corner = CornerPoints(points[i - 1], point, *next, settings.cornerRadius);
      painter.Line(current, corner.incomingEnd);
      painter.Corner(points[i - 1], point, *next, corner);
      current = corner.outgoingStart;
    } else {
      painter.Line(current, point);
      current = point;
    }
    // With the first mark at index 2 and the second at 5, `i` stops at 4 and the loop's own
    // increment reaches 5. The bends between them are never drawn.
    if (point.firstMark) {
      // Nothing is drawn up to the second mark, which always follows.
      while (i + 1 < points.size() && !points[i + 1].secondMark) ++i;
    }
  }
  if (markers) DrawPointMarker(canvas, painter.X(points.back().x), painter.Y(points.back().y));
}
