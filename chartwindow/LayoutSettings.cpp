/*
 * Works out the values behind the layout settings dialogs without touching a widget. For a
 * selection of frames it finds the margins they share and the shadow values to start with, and
 * writes a changed shadow field back to the frames. For the generation limits it derives the rows
 * from the chart type and then stacks them. Empty optionals stand for mixed or unusable values
 * throughout. Numbers pass between text and double with the decimal separator given by the caller.
 */
#include "chartwindow/LayoutSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

// Each side is judged on its own, so the top can be common while the left is mixed. No frames
// leave all four sides empty.
TCommonMargins CommonMargins(const std::vector<TRenderFrame*>& frames) {
  TCommonMargins common;
  if (frames.empty()) return common;
  // Takes the getter as a member pointer and compares every frame with the first: 5, 5, 5 gives 5,
  // while 5, 5, 7 gives no value.
  auto side = [&](int (TRenderFrame::*get)() const) -> std::optional<int> {
    const int first = (frames.front()->*get)();
    for (const TRenderFrame* frame : frames)
      if ((frame->*get)() != first) return std::nullopt;
    return first;
  };
  common.top = side(&TRenderFrame::GetMarginTop);
  common.left = side(&TRenderFrame::GetMarginLeft);
  common.bottom = side(&TRenderFrame::GetMarginBottom);
  common.right = side(&TRenderFrame::GetMarginRight);
  return common;
}

// The first frame with a shadow supplies the values; later ones are compared by colour alone, so
// differing offsets, blur or opacity go unreported. Without any shadow the defaults of
// TShadowValues remain.
TShadowValues ShadowStartValues(const std::vector<TRenderFrame*>& frames) {
  TShadowValues values;
  bool found = false;
  for (const TRenderFrame* frame : frames) {
    if (!frame->shadow) continue;
    if (!found) {
      found = true;
      values.color = frame->shadowColor;
      values.xOffset = frame->shadowXOffset;
      values.yOffset = frame->shadowYOffset;
      values.blurRadius = frame->shadowBlurRadius;
      values.alpha = frame->shadowAlpha;
    } else if (!(frame->shadowColor == values.color)) {
      values.colorMixed = true;
    }
  }
  return values;
}

// A frame that had no shadow first takes over all filled fields, so that it matches what the
// dialog shows. A frame with a shadow gets just the changed field and keeps its other, perhaps
// differing, values.
void ApplyShadowChange(const std::vector<TRenderFrame*>& frames, const TShadowFields& fields, TShadowChange change) {
  // The field is a percentage: 40 becomes 0.4, and 250 is held at 1.
  const float alpha = std::clamp(static_cast<float>(fields.opacity) / 100.0f, 0.0f, 1.0f);
  auto blur = [](float value) { return std::clamp(value, 0.0f, 5.0f); };
  for (TRenderFrame* frame : frames) {
    if (!frame->shadow) {
      frame->shadowAlpha = alpha;
      if (fields.xOffset) frame->shadowXOffset = *fields.xOffset;
      if (fields.yOffset) frame->shadowYOffset = *fields.yOffset;
      if (fields.blurRadius) frame->shadowBlurRadius = blur(*fields.blurRadius);
      if (fields.color) frame->shadowColor = *fields.color;
    }
    frame->shadow = true;
    // An emptied number field counts as 0 here, whereas a missing colour leaves the frame's colour
    // as it is.
    switch (change) {
      case TShadowChange::XOffset: frame->shadowXOffset = fields.xOffset.value_or(0.0f); break;
      case TShadowChange::YOffset: frame->shadowYOffset = fields.yOffset.value_or(0.0f); break;
      case TShadowChange::BlurRadius: frame->shadowBlurRadius = blur(fields.blurRadius.value_or(0.0f)); break;
      case TShadowChange::Color:
        if (fields.color) frame->shadowColor = *fields.color;
        break;
      case TShadowChange::Opacity: frame->shadowAlpha = alpha; break;
    }
  }
}

// The groups overlap: type 3 shows ancestors and descendants, type 6 the per-page row and
// ancestors. A type in no list gets no rows.
TGenerationRows GenerationRowsFor(int chartType) {
  TGenerationRows rows;
  rows.perPage = chartType == 6;
  rows.ancestors = chartType == 1 || chartType == 3 || chartType == 5 || chartType == 6 || chartType == 7 ||
                   chartType == 12;
  rows.descendants = chartType == 2 || chartType == 3 || chartType == 8 || chartType == 9;
  return rows;
}

// Hidden rows take no space and their rowTop stays unset. With ancestors, descendants and an OK
// button 25 high, the rows lie at 10 and 42, the button at 84, and the height is 74 + 25 + 20 =
// 119, which leaves 10 below the button.
TGenerationStack StackGenerationRows(const TGenerationRows& rows, int okHeight) {
  TGenerationStack stack;
  int position = 10;
  const bool shown[3] = {rows.perPage, rows.ancestors, rows.descendants};
  for (int i = 0; i < 3; ++i) {
    if (!shown[i]) continue;
    stack.rowTop[static_cast<std::size_t>(i)] = position;
    position += 32;
  }
  stack.okTop = position + 10;
  stack.clientHeight = position + okHeight + 20;
  return stack;
}

// The first number is the width in tenths of a millimetre, so 12 belongs to 1.2 mm. The table is
// static, and the returned reference stays valid.
const std::array<TLineWidthItem, 16>& LineWidthItems() {
  static const std::array<TLineWidthItem, 16> items = {{{1, "0.1 mm", true},
                                                        {2, "0.2 mm", true},
                                                        {3, "0.3 mm", true},
                                                        {4, "0.4 mm  1/64 in", false},
                                                        {5, "0.5 mm", true},
                                                        {6, "0.6 mm", false},
                                                        {7, "0.7 mm", false},
                                                        {8, "0.8 mm  1/32 in", true},
                                                        {9, "0.9 mm", false},
                                                        {10, "1.0 mm", false},
                                                        {11, "1.1 mm", false},
                                                        {12, "1.2 mm  3/64 in", true},
                                                        {13, "1.3 mm", false},
                                                        {14, "1.4 mm", false},
                                                        {15, "1.5 mm", false},
                                                        {16, "1.6 mm  1/16 in", true}}};
  return items;
}

// A dot is accepted besides the given separator. With a comma, "1,5" gives 1.5, but "1.234,5"
// turns into "1.234.5" and is refused.
std::optional<double> ParseLocaleNumber(AnsiView text, char decimalSeparator) {
  std::string s(text.begin(), text.end());
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (s.empty()) return std::nullopt;
  for (char& c : s)
    if (c == decimalSeparator) c = '.';
  std::size_t used = 0;
  double value = 0;
  try {
    // Throws when the text does not start with a number or the number is out of range; both end as
    // no value.
    value = std::stod(s, &used);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // The whole text must be used up, so "5 mm" fails after one character. The second test refuses
  // "inf" and "nan", which stod accepts.
  if (used != s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Keeps six significant digits and drops trailing zeros: 2.50 becomes "2,5" with a comma. From a
// million upwards the text turns to exponent form.
AnsiString FormatLocaleNumber(double value, char decimalSeparator) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  std::string s(buffer);
  for (char& c : s)
    if (c == '.') c = decimalSeparator;
  return AnsiString(s);
}
