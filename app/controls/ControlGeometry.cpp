#include "app/controls/ControlGeometry.h"

#include <algorithm>

int SpeedButtonGlyphCount(int width, int height, int current) {
  if (height <= 0 || width % height != 0) return current;
  const int count = width / height;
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
    glyph.y = (clientH - glyphSize.y + 1) / 2;
    text.y = (clientH - textSize.y + 1) / 2;
  } else {
    glyph.x = (clientW - glyphSize.x + 1) / 2;
    text.x = (clientW - textSize.x + 1) / 2;
  }

  int margin = in.margin;
  int spacing = in.spacing;
  if (textSize.x == 0 || glyphSize.x == 0) spacing = 0;

  const int client = across ? clientW : clientH;
  const int glyphExtent = across ? glyphSize.x : glyphSize.y;
  const int textExtent = across ? textSize.x : textSize.y;
  if (margin == -1) {
    if (spacing == -1) {
      margin = (client - glyphExtent - textExtent) / 3;
      spacing = margin;
    } else {
      margin = (client - (glyphExtent + spacing + textExtent) + 1) / 2;
    }
  } else if (spacing == -1) {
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
  const std::uint32_t sum = (fillColor & 0xFF) + ((fillColor >> 8) & 0xFF) + (fillColor >> 16);
  return sum > 383 ? 0x000000 : 0xFFFFFF;
}

std::vector<TGripLine> SizeGripDiagonals(int width, int height) {
  const int s = std::max(0, std::min(width, height));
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
  return (parentColor >> 1) & 0x7F7F7F;
}
