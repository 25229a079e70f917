#pragma once
// The built-in frame pictures: the page background "HAMBURGBYNIGHT", the colour frames
// "FRAME00" to "FRAME07" and the recoloured frames "CFRAME00" to "CFRAME07" (drawn only in
// pure red, green and blue, which the drawing turns into the fill colour, white and the line
// colour). They are SVG data compiled into the program (chart/frames/*.svg) and stretch to the
// box they fill.
#include "model/AnsiString.h"

#include <optional>
#include <string_view>
#include <vector>

struct TFramePictureData {
  std::string_view name;
  std::string_view svg;
};
const std::vector<TFramePictureData>& BuiltInFramePictureData();

// The SVG data of a built-in picture by name (without "*"), compared without regard to case.
std::optional<std::string_view> BuiltInFramePictureSvg(AnsiView name);

// How a built-in frame picture keeps its border when it fills a box: its width and height are
// cut at `xStops` and `yStops` (picture units) into intervals that alternate between a fixed
// one and a stretching one, the first and the last being fixed. Fixed intervals are drawn at
// one scale in both directions, so corners and ornaments keep their shape; stretching ones
// take the rest of the box. `border` is the depth of the band around the inner field, which
// the drawing fits into the frame's margins.
struct TFrameSlices {
  std::vector<double> xStops;
  std::vector<double> yStops;
  double border = 0;
};
// The slices of a built-in picture by name (without "*"); none for a picture that stretches.
const TFrameSlices* BuiltInFrameSlices(AnsiView name);
