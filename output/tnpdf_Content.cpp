// The PDF writer's page content: lines, curves, circles, rectangles, gradients and text.
// Graphics-state operators come before a path is begun, never between its construction
// and its painting.
#include "output/tnpdf.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace {

AnsiString TnpdfContentDecimal(std::int64_t value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return AnsiString(buffer, result.ptr);
}

}  // namespace

AnsiString TPrintPDF::Point(float x, float y) const {
  return FormatPDFNumber(x) + " " + FormatPDFNumber(PageHeight - static_cast<double>(y));
}

void TPrintPDF::DrawLine(TPDFColor color, float x1, float y1, float x2, float y2) {
  Line(FormatPDFNumber(LineWidth) + " w");
  Line(FormatPDFColor(color) + " RG");
  Line(Point(x1, y1) + " m");
  Line(Point(x2, y2) + " l");
  Line("S");
}

void TPrintPDF::DrawBezier(TPDFColor color, TPDFPoint start, TPDFPoint end, TPDFPoint control1,
                           TPDFPoint control2) {
  Line(FormatPDFNumber(LineWidth) + " w");
  Line(FormatPDFColor(color) + " RG");
  Line(Point(start.X, start.Y) + " m");
  Line(Point(control1.X, control1.Y) + " " + Point(control2.X, control2.Y) + " " +
       Point(end.X, end.Y) + " c");
  Line("S");
}

void TPrintPDF::DrawCircle(TPDFColor color, float centerX, float centerY, float radius) {
  // Four quarter arcs, left to top to right to bottom to left, each with its control points
  // on the tangents at half the radius from the end points.
  const float cx = centerX, cy = centerY, r = radius, h = radius / 2;
  DrawBezier(color, {cx - r, cy}, {cx, cy - r}, {cx - r, cy - h}, {cx - h, cy - r});
  DrawBezier(color, {cx, cy - r}, {cx + r, cy}, {cx + h, cy - r}, {cx + r, cy - h});
  DrawBezier(color, {cx + r, cy}, {cx, cy + r}, {cx + r, cy + h}, {cx + h, cy + r});
  DrawBezier(color, {cx, cy + r}, {cx - r, cy}, {cx - h, cy + r}, {cx - r, cy + h});
}

void TPrintPDF::DrawRectangle(TPDFColor lineColor, TPDFColor fillColor, float x1, float y1,
                              float x2, float y2) {
  const bool stroke = lineColor != PDFColorNone && LineWidth > 0;
  const bool fill = fillColor != PDFColorNone;
  Line(FormatPDFNumber(LineWidth) + " w");
  if (stroke) Line(FormatPDFColor(lineColor) + " RG");
  if (fill) Line(FormatPDFColor(fillColor) + " rg");
  Line(Point(x1, y1) + " " + FormatPDFNumber(static_cast<double>(x2) - x1) + " " +
       FormatPDFNumber(static_cast<double>(y1) - y2) + " re");
  Line(fill ? (stroke ? "B" : "f") : (stroke ? "S" : "n"));
}

void TPrintPDF::FillGradientRect(TPDFColor firstColor, TPDFColor secondColor, float x1,
                                 float y1, float x2, float y2, double angle, bool mirrored) {
  const TShadingKey pair{FormatPDFColor(firstColor), FormatPDFColor(secondColor), mirrored};
  std::size_t k = 0;
  while (k < shadingPairs_.size() && shadingPairs_[k] != pair) ++k;
  if (k == shadingPairs_.size()) shadingPairs_.push_back(pair);

  Line("q");
  Line(Point(x1, y1) + " " + FormatPDFNumber(static_cast<double>(x2) - x1) + " " +
       FormatPDFNumber(static_cast<double>(y1) - y2) + " re");
  Line("W n");

  // Map the shading's axis (0,0)-(1,0) onto a segment through the rectangle's centre in
  // direction t, as long as the rectangle's extent in that direction.
  const double pi = std::numbers::pi;
  const double w = static_cast<double>(x2) - x1;
  const double d = static_cast<double>(y2) - y1;
  const double length = std::sqrt(w * w + d * d);
  // The diagonals lie at the angles r and pi - r from the x axis.
  const double r = length > 0 ? std::acos(w / length) : 0;
  const double t = (270 - angle) * pi / 180;
  const double v = std::max(std::fabs(length * std::cos(t - (pi - r))),
                            std::fabs(length * std::cos(t - r)));
  const double cx = (static_cast<double>(x1) + x2) / 2;
  const double cy = PageHeight - (static_cast<double>(y1) + y2) / 2;
  const double a = v * std::cos(t), b = v * std::sin(t);
  Line(FormatPDFNumber(a) + " " + FormatPDFNumber(b) + " " + FormatPDFNumber(-b) + " " +
       FormatPDFNumber(a) + " " + FormatPDFNumber(cx - a / 2 + b / 2) + " " +
       FormatPDFNumber(cy - b / 2 - a / 2) + " cm");
  Line("/Sh" + TnpdfContentDecimal(static_cast<std::int64_t>(k + 1)) + " sh");
  Line("Q");
}

void TPrintPDF::TextOut(AnsiView text, TPDFColor color, float x, float y) {
  if (text.empty()) return;
  Line("BT");
  Line("/F" + TnpdfContentDecimal(FontNumber(Font)) + " " + TnpdfContentDecimal(Font.Size) + " Tf");
  Line(Point(x, y) + " Td");
  Line(FormatPDFColor(color) + " rg");
  Line("(" + EscapePDFText(text) + ") Tj");
  Line("ET");
}
