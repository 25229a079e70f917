/*
 * Computes positions, sizes and colours for the controls from plain numbers, leaving the drawing
 * to the callers. The free functions keep no state, so equal input gives equal output. Gradients
 * come back as lists of coloured lines, built on GradientColor and the channel helpers.
 * TSplitterDrag is the part with memory: Press starts a drag, Move updates it, and Release or
 * Escape ends it, with SplitterNewSize doing the sums.
 */
#include "app/controls/ControlGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

int SpeedButtonGlyphCount(int width, int height, int current) {
  if (height <= 0 || width % height != 0) return current;
  const int count = width / height;
  // A width of 0 passes the remainder test above, so it is caught here and keeps the current
  // count.
  if (count == 0) return current;
  return count > 4 ? 1 : count;
}

TButtonLayoutResult LayoutSpeedButton(const TButtonLayoutInput& in) {
  TButtonLayout layout = in.layout;
  if (in.rightToLeft) {
    if (layout == blGlyphLeft)
      layout = blGlyphRight;
    else if (layout == blGlyphRight)
      layout = blGlyphLeft;
  }
  const bool across = layout == blGlyphLeft || layout == blGlyphRight;
  const int clientW = in.client.Width();
  const int clientH = in.client.Height();
  const TControlPoint glyphSize = in.glyphSize;
  const TControlPoint textSize = in.captionSize;

  TControlPoint glyph, text;
  if (across) {
    // The added 1 rounds an odd remainder up: a glyph 16 high in a client height of 25 starts at
    // 5, not 4.
    glyph.y = (clientH - glyphSize.y + 1) / 2;
    text.y = (clientH - textSize.y + 1) / 2;
  } else {
    glyph.x = (clientW - glyphSize.x + 1) / 2;
    text.x = (clientW - textSize.x + 1) / 2;
  }

  int margin = in.margin;
  int spacing = in.spacing;
  // With only one of the two present there is no gap to keep, and a leftover spacing would push
  // the other off centre.
  if (textSize.x == 0 || glyphSize.x == 0) spacing = 0;

  const int client = across ? clientW : clientH;
  const int glyphExtent = across ? glyphSize.x : glyphSize.y;
  const int textExtent = across ? textSize.x : textSize.y;
  // -1 means automatic. For a client 100 wide, a glyph of 16 and a caption of 40, automatic
  // spacing gives (100 - 56) / 3 = 14 for margin and gap alike; a spacing of 4 gives a margin of
  // (100 - 60 + 1) / 2 = 20.
  if (margin == -1) {
    if (spacing == -1) {
      margin = (client - glyphExtent - textExtent) / 3;
      spacing = margin;
    } else {
      margin = (client - (glyphExtent + spacing + textExtent) + 1) / 2;
    }
  } else if (spacing == -1) {
    // With a fixed margin the caption is centred in what remains: a margin of 10 in the same
    // example gives (100 - 66) / 2 = 17.
    spacing = (client - margin - glyphExtent - textExtent) / 2;
  }

  switch (layout) {
    case blGlyphLeft:
      glyph.x = margin;
      text.x = glyph.x + glyphSize.x + spacing;
      break;
    case blGlyphRight:
      glyph.x = clientW - margin - glyphSize.x;
      text.x = glyph.x - spacing - textSize.x;
      break;
    case blGlyphTop:
      glyph.y = margin;
      text.y = glyph.y + glyphSize.y + spacing;
      break;
    case blGlyphBottom:
      glyph.y = clientH - margin - glyphSize.y;
      text.y = glyph.y - spacing - textSize.y;
      break;
  }

  const int dx = in.client.left + in.offset.x;
  const int dy = in.client.top + in.offset.y;
  glyph = {glyph.x + dx, glyph.y + dy};
  text = {text.x + dx, text.y + dy};

  // Runs after the shift into client coordinates. With an automatic margin the glyph's left
  // becomes equal to its top, and the caption moves by the same distance, which keeps the gap: a
  // glyph at (20, 5) with its caption at 40 becomes 5 and 25.
  if (in.alignment == baLeftJustify) {
    const int left = in.margin == -1 ? glyph.y : in.margin;
    text.x += left - glyph.x;
    glyph.x = left;
  }
  return {glyph, {text.x, text.y, text.x + textSize.x, text.y + textSize.y}};
}

TArrowCorners SpeedButtonArrow(const TControlRect& caption) {
  const int x = caption.right + 3;
  const int y = caption.top + caption.Height() / 2 - 1;
  return {{x, y}, {x + 6, y}, {x + 3, y + 3}};
}

std::uint32_t CaptionAutoColor(std::uint32_t fillColor) {
  // The three channels weigh the same, and the limit is about half of 3 * 255. Yellow $00FFFF sums
  // to 510 and gets black; red $0000FF sums to 255 and gets white.
  const std::uint32_t sum = (fillColor & 0xFF) + ((fillColor >> 8) & 0xFF) + (fillColor >> 16);
  return sum > 383 ? 0x000000 : 0xFFFFFF;
}

std::vector<TGripLine> SizeGripDiagonals(int width, int height) {
  const int s = std::max(0, std::min(width, height));
  // The marks repeat every quarter of the side. For a side of 16, q is 4, a is 1 and b is 2:
  // diagonals 5, 9 and 13 are highlights, and the two just below each (4 and 3, 8 and 7, 12 and
  // 11) are shadows.
  const int q = s / 4;
  const int a = q / 4;
  const int b = q / 2;
  std::vector<TGripLine> lines(static_cast<std::size_t>(s), TGripLine::None);
  const auto mark = [&](int k, TGripLine line) {
    if (k >= 0 && k < s) lines[static_cast<std::size_t>(k)] = line;
  };
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= a; ++j) mark(i * q + 2 - j, TGripLine::Highlight);
    for (int j = 1; j <= b; ++j) mark(i * q + 2 - a - j, TGripLine::Shadow);
  }
  return lines;
}

std::uint32_t SizeGripShadowColor(std::uint32_t parentColor) {
  // One shift halves the three bytes together; the mask removes the bit that each byte drops into
  // the top of the one below, such as $000100 becoming $000080.
  return (parentColor >> 1) & 0x7F7F7F;
}

namespace {

int Channel(std::uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

std::uint32_t MakeColour(int r, int g, int b) {
  // Clamping keeps a value outside 0 to 255 from spilling into the neighbouring channel.
  const auto clamp = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
  return clamp(r) | (clamp(g) << 8) | (clamp(b) << 16);
}

}  // namespace

TGradientSetup NormalizeGradient(int angle, std::uint32_t first, std::uint32_t second) {
  // A half turn reverses the direction, so swapping the colours as well leaves the picture
  // unchanged: 180 becomes 0 and -90 becomes 90, each with its colours exchanged.
  while (angle > 135) {
    angle -= 180;
    std::swap(first, second);
  }
  while (angle <= -45) {
    angle += 180;
    std::swap(first, second);
  }
  return {angle, first, second};
}

std::uint32_t GradientColor(std::uint32_t first, std::uint32_t second, double t) {
  const float rest = static_cast<float>(1.0 - t);
  const auto mix = [&](int shift) {
    const double value = Channel(first, shift) * static_cast<double>(rest) + Channel(second, shift) * t;
    return static_cast<int>(std::nearbyint(value));  // the default rounding: halves to even
  };
  return MakeColour(mix(0), mix(8), mix(16));
}

std::vector<TGradientLine> GradientLines(const TControlRect& rect, float angle, std::uint32_t first,
                                         std::uint32_t second) {
  // The same reduction as in NormalizeGradient, but on a float so that fractions of a degree
  // survive. The branches below rely on the resulting range.
  while (angle > 135) {
    angle -= 180;
    std::swap(first, second);
  }
  while (angle <= -45) {
    angle += 180;
    std::swap(first, second);
  }
  std::vector<TGradientLine> lines;
  const int width = rect.Width();
  const int height = rect.Height();
  if (width <= 0 || height <= 0) return lines;
  const auto round = [](double v) { return static_cast<int>(std::nearbyint(v)); };
  if (angle == 0) {
    for (int y = rect.top; y < rect.bottom; ++y)
      lines.push_back({{rect.left, y}, {rect.right, y},
                       GradientColor(first, second, static_cast<double>(y - rect.top) / height)});
    return lines;
  }
  if (angle == 90) {
    // Starts at the exclusive right edge, which clipping hides, and includes the left one, so the
    // second colour is reached in full.
    for (int x = rect.right; x >= rect.left; --x)
      lines.push_back({{x, rect.top}, {x, rect.bottom},
                       GradientColor(first, second, static_cast<double>(rect.right - x) / width)});
    return lines;
  }
  const float radians = angle * 3.14159265358979f / 180.0f;
  if (angle <= 45) {
    // k is how far a line drops across the width, and h the whole distance to sweep. Steps of half
    // a pixel keep rounded neighbours from leaving gaps. A 100 by 50 rectangle at 45 degrees has k
    // = 100, h = 150 and 300 steps, from the top right corner to the bottom left.
    const float k = static_cast<float>(width) * std::tan(radians);
    const float h = static_cast<float>(height) + std::abs(k);
    const int steps = round(2.0 * h);
    for (int i = 0; i <= steps; ++i) {
      // Rounding the number of steps can carry the last one slightly past the end, so t is held at
      // 1.
      const double t = std::min(1.0, i / static_cast<double>(h) / 2);
      const double y = rect.top + i / 2.0;
      const std::uint32_t colour = GradientColor(first, second, t);
      if (angle > 0)
        lines.push_back({{rect.right, round(y)}, {rect.left, round(y - k)}, colour});
      else
        lines.push_back({{rect.right, round(y + k)}, {rect.left, round(y)}, colour});
    }
    return lines;
  }
  // Steep angles swap the axes: k is now the sideways shift over the height, and the lines sweep
  // from right to left. Dividing by the tangent keeps k no larger than the height.
  const float k = static_cast<float>(height) / std::tan(radians);
  const float h = static_cast<float>(width) + std::abs(k);
  const int steps = round(2.0 * h);
  for (int i = 0; i <= steps; ++i) {
    const double t = std::min(1.0, i / static_cast<double>(h) / 2);
    const double x = rect.right - i / 2.0;
    const std::uint32_t colour = GradientColor(first, second, t);
    if (angle < 90)
      lines.push_back({{round(x), rect.top}, {round(x + k), rect.bottom}, colour});
    else
      lines.push_back({{round(x - k), rect.top}, {round(x), rect.bottom}, colour});
  }
  return lines;
}

std::vector<std::uint32_t> ControlBarShades(int extent, std::uint32_t face, std::uint32_t highlight,
                                            std::uint32_t shadow) {
  const int size = std::max(1, extent);
  const int n = std::max(1, extent / 3);
  const auto blend = [&](std::uint32_t other, double t) {
    const auto mix = [&](int shift) {
      return static_cast<int>((1 - t) * Channel(face, shift) + t * Channel(other, shift));
    };
    return MakeColour(mix(0), mix(8), mix(16));
  };
  std::vector<std::uint32_t> lines;
  lines.reserve(static_cast<std::size_t>(size) + 1);
  for (int i = 0; i <= size; ++i) {
    if (i < n)
      lines.push_back(blend(highlight, static_cast<double>(n - i) / n * 0.5));
    else if (i > extent - n)
      lines.push_back(blend(shadow, static_cast<double>(n + i - size) / n * 0.5));
    else
      lines.push_back(face);
  }
  return lines;
}

int WizardLinkGlyphCount(int width, int height) {
  if (height > 0 && width % height == 0) {
    const int count = width / height;
    if (count >= 2 && count <= 4) return count;
  }
  return 1;
}

TWizardLinkLayout LayoutWizardLink(int linkWidth, const TControlRect& image, int titleFontHeight,
                                   int pixelsPerInch, int descriptionHeight) {
  TWizardLinkLayout layout;
  const int left = image.Width() + 16;
  // For a font height of -16 at 96 pixels per inch this is 20. With a 24 by 24 image at top 8 the
  // title runs from 6 to 26; without a description the link is max(31 + 5, 32 + 5) = 37 high.
  const int titleHeight = static_cast<int>(
      std::nearbyint(std::abs(titleFontHeight * 1.25) / 96.0 * pixelsPerInch));
  const int titleTop = (image.Height() - titleHeight) / 2 + image.top - 4;
  layout.title = {left, titleTop, left + (linkWidth - left - 8), titleTop + titleHeight};
  const int descriptionTop = layout.title.bottom;
  layout.description = {left, descriptionTop, left + (linkWidth - left - 6),
                        descriptionTop + (descriptionHeight >= 0 ? descriptionHeight : 5)};
  layout.height = std::max(layout.description.bottom + 5, image.bottom + 5);
  return layout;
}

int SplitterMaxSize(int parentExtent, int minSize, int alignedExtents, int neighbourExtent) {
  return parentExtent - minSize - alignedExtents + neighbourExtent;
}

TSplitterSize SplitterNewSize(TSplitterSide side, int neighbourSize, int pressPosition,
                              int mousePosition, int minSize, int maxSize) {
  int split = mousePosition - pressPosition;
  const bool far = side == TSplitterSide::Right || side == TSplitterSide::Bottom;
  const int size = far ? neighbourSize - split : neighbourSize + split;
  int held = size;
  if (size < minSize)
    held = minSize;
  else if (size > maxSize)
    held = maxSize;
  // Makes the bar stop where the size stopped. On the left side, a size of 200 dragged by -200
  // would be 0; held at 30, the split becomes -170. On a far side the signs are reversed.
  if (held != size) split += far ? size - held : held - size;
  return {held, split};
}

bool TSplitterDrag::DoCanResize(int& size) const {
  // The callback sees the size already held to the limits, and snapping then judges whatever it
  // returns. Reaching the minimum is therefore enough to collapse the neighbour to 0.
  if (canResize && !canResize(size, canResizeContext)) return false;
  if (autoSnap && size <= minSize) size = 0;
  return true;
}

void TSplitterDrag::Press(int position, int neighbourSize, int maxSize) {
  pressPosition_ = position;
  neighbourSize_ = neighbourSize;
  maxSize_ = maxSize;
  // Fills newSize_ and split_ at once, so a Release without a Move has a valid size to apply.
  const TSplitterSize s =
      SplitterNewSize(side, neighbourSize_, pressPosition_, position, minSize, maxSize_);
  newSize_ = s.size;
  split_ = s.split;
  dragging_ = true;
}

void TSplitterDrag::Move(int position) {
  if (!dragging_) return;
  TSplitterSize s = SplitterNewSize(side, neighbourSize_, pressPosition_, position, minSize, maxSize_);
  // A refused move returns before anything is stored, so the last accepted size and split stay in
  // force.
  if (!DoCanResize(s.size)) return;
  newSize_ = s.size;
  split_ = s.split;
  if (resizeStyle == krsUpdate || resizeStyle == krsUpdateManual) Apply();
}

void TSplitterDrag::Apply() {
  // Skips a repeated size, so moved_ does not grow while the mouse rests at a limit. lastApplied_
  // carries over from one drag to the next.
  if (newSize_ == lastApplied_) return;
  if (resizeStyle != krsUpdateManual) neighbourSize_ = newSize_;
  ++moved_;
  lastApplied_ = newSize_;
}

void TSplitterDrag::NeighbourResized(int actualSize) {
  if (resizeStyle != krsUpdateManual) neighbourSize_ = actualSize;
}

void TSplitterDrag::SetSizeLimits(int minimum, int maximum) {
  // The size already computed is not held again; the new limits count from the next Move.
  minSize = minimum;
  maxSize_ = maximum;
}

void TSplitterDrag::Release() {
  if (!dragging_) return;
  // The line, pattern and none styles apply their size here for the first time, so this must
  // precede the end of the drag.
  Apply();
  Stop();
}

void TSplitterDrag::Escape() {
  // Drops a size not yet applied; sizes that an updating style applied during the moves are not
  // taken back.
  if (dragging_) Stop();
}

void TSplitterDrag::Stop() {
  dragging_ = false;
  ++moved_;
}
