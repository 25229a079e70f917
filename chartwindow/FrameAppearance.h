#pragma once
// The frame-appearance commands of the edit panel over a list of frames, below the windows:
// the decorative frames, the shadow grid, the outline width and the hanging indent.
#include "chart/RenderSettings.h"

#include <optional>
#include <vector>

// A decorative item's string "CFRAME0n-rrggbb": the picture name "*CFRAME0n" and the colour;
// without "-" the whole string is the name and the colour is black.
struct TDecorativeItem {
  AnsiString pictureName;
  TLayoutColor color;
};
TDecorativeItem ParseDecorativeItem(AnsiView item);
// The margin a built-in decorative picture "*CFRAMEnn" sets on all sides; none for another
// picture or a number without a margin of its own.
std::optional<int> DecorativeMargin(AnsiView pictureName);
// The decorative frame on every frame: picture on and shaded, outline off, the item's colour as
// the line colour (the fill colour stays as the first shading colour), the picture's margins.
void ApplyDecorativeFrame(const std::vector<TRenderFrame*>& frames, AnsiView item);

// The drop shadow of a shadow grid item's tag (-19..-11 hard, -9..-1 soft).
struct TShadowOffset {
  float x = 0, y = 0, blur = 0;
};
TShadowOffset ShadowOfGridTag(int tag);
// The grid item's shadow on every frame, with alpha 0.5 and black.
void ApplyShadowTag(const std::vector<TRenderFrame*>& frames, int tag);

// The outline width in tenths of a millimetre on every frame; width 0 turns the outline off.
void ApplyOutlineWidth(const std::vector<TRenderFrame*>& frames, int width);

// The indent question's preset: the common indent rounded, "0" when the frames differ, none is
// selected or it is negative.
AnsiString CommonIndentText(const std::vector<TRenderFrame*>& frames);
