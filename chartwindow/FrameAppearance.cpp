/*
 * Turns the item strings and grid tags of the edit panel into frame settings and writes them to a
 * list of frames. The parsing functions return plain values; the Apply functions work their value
 * out once and then write it to each frame, so an empty list changes nothing. The frame pointers
 * are used unchecked and must not be null.
 */
#include "chartwindow/FrameAppearance.h"

#include <cmath>
#include <string>

// Cuts at the first dash: "CFRAME01-ff0000" gives the name "*CFRAME01" and the colour read from
// "ff0000".
TDecorativeItem ParseDecorativeItem(AnsiView item) {
  const std::size_t dash = item.find('-');
  if (dash == AnsiView::npos) return {"*" + AnsiString(item), TLayoutColor::Black()};
  return {"*" + AnsiString(item.substr(0, dash)), HexToColor(item.substr(dash + 1))};
}

std::optional<int> DecorativeMargin(AnsiView pictureName) {
  if (pictureName.substr(0, 7) != "*CFRAME") return std::nullopt;
  int n = 0;
  // Seven characters of prefix and two digits make nine. A shorter name or other characters there
  // leave n at 0, which gives the margin 3.
  if (pictureName.size() >= 9) {
    const char a = pictureName[7], b = pictureName[8];
    if (a >= '0' && a <= '9' && b >= '0' && b <= '9') n = (a - '0') * 10 + (b - '0');
  }
  switch (n) {
    case 0: case 6: case 7: return 3;
    case 2: return 5;
    case 1: case 3: case 4: case 5: return 7;
    default: return std::nullopt;
  }
}

void ApplyDecorativeFrame(const std::vector<TRenderFrame*>& frames, AnsiView item) {
  const TDecorativeItem choice = ParseDecorativeItem(item);
  const std::optional<int> margin = DecorativeMargin(choice.pictureName);
  for (TRenderFrame* frame : frames) {
    frame->line = false;
    frame->fill = true;
    frame->gradient = false;
    frame->hasPicture = true;
    frame->SetPictureFileName(choice.pictureName);
    // Without a margin for the picture the frames keep their own margins.
    if (margin) frame->SetMargins(*margin, *margin, *margin, *margin);
    frame->shading = true;
    frame->lineColor = choice.color;
  }
}

TShadowOffset ShadowOfGridTag(int tag) {
  TShadowOffset offset;
  // The place within its 3 by 3 grid, from the bottom right up: -1 and -11 give 0, -9 and -19 8.
  const int k = tag >= -9 ? -tag - 1 : -tag - 11;
  // Tag -4 gives k = 3, so x = -1, y = 0 with a soft edge; tag -14 gives the same k and place with
  // a hard edge.
  offset.x = k % 3 == 0 ? -1.0f : k % 3 == 1 ? 0.0f : 1.0f;
  offset.y = k < 3 ? 1.0f : k < 6 ? 0.0f : -1.0f;
  offset.blur = tag >= -9 ? 0.5f : 0.0f;
  return offset;
}

void ApplyShadowTag(const std::vector<TRenderFrame*>& frames, int tag) {
  const TShadowOffset offset = ShadowOfGridTag(tag);
  for (TRenderFrame* frame : frames) {
    frame->shadow = true;
    frame->shadowXOffset = offset.x;
    frame->shadowYOffset = offset.y;
    frame->shadowBlurRadius = offset.blur;
    frame->shadowAlpha = 0.5f;
    frame->shadowColor = TLayoutColor::Black();
  }
}

void ApplyOutlineWidth(const std::vector<TRenderFrame*>& frames, int width) {
  for (TRenderFrame* frame : frames) {
    frame->lineWidth = width;
    frame->line = width > 0;
  }
}

AnsiString CommonIndentText(const std::vector<TRenderFrame*>& frames) {
  if (frames.empty()) return "0";
  const double first = frames.front()->indent;
  // The values are compared before rounding: 5.2 and 5.4 count as different and give "0", while a
  // common 5.6 gives "6".
  for (const TRenderFrame* frame : frames)
    if (frame->indent != first) return "0";
  if (first < 0) return "0";
  return std::to_string(static_cast<long long>(std::lround(first)));
}
