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
