#pragma once
// The frames block's fill, outline and shadow commands over the selected frames, below the
// window, and the items of its decorative-frame grid. The decorative frames, the shadow grid,
// the outline widths and the indent preset are in FrameAppearance.h.
#include "chart/RenderSettings.h"

#include <array>
#include <vector>

using TFrameList = std::vector<TRenderFrame*>;

// "Transparent": no fill, no gradient, no picture.
void SetFramesTransparent(const TFrameList& frames);
// "Solid Color": fill, no gradient, no picture.
void SetFramesSolid(const TFrameList& frames);
// "Gradient": fill and gradient, no picture.
void SetFramesGradient(const TFrameList& frames);
// A picture file of the user's: fill, no outline, no gradient, the picture unshaded.
void SetFramesOwnPicture(const TFrameList& frames, AnsiView fileName);
// The solid picker: its colour filled without gradient (a picture stays).
void SetFramesFillColor(const TFrameList& frames, TLayoutColor color);
// The solid picker's default entry: no fill.
void SetFramesNoFill(const TFrameList& frames);
// The gradient's two colours and its angle; the colours turn fill and gradient on.
void SetFramesGradientColor1(const TFrameList& frames, TLayoutColor color);
void SetFramesGradientColor2(const TFrameList& frames, TLayoutColor color);
void SetFramesGradientAngle(const TFrameList& frames, int angle);
// The outline colour (whether a line is drawn stays) and the default entry (no outline).
void SetFramesLineColor(const TFrameList& frames, TLayoutColor color);
void SetFramesNoLine(const TFrameList& frames);
// "No Shadow", and the shadow colour (whether a shadow is cast stays).
void SetFramesNoShadow(const TFrameList& frames);
void SetFramesShadowColor(const TFrameList& frames, TLayoutColor color);
// The indent answer read as a whole number of millimetres (0 when it is not a number).
void SetFramesIndent(const TFrameList& frames, AnsiView answer);

// The decorative grid: 7 colour columns by 8 pictures CFRAME00 to CFRAME07.
constexpr int DecorativeColumns = 7;
constexpr int DecorativeRows = 8;
const std::array<const char*, DecorativeColumns>& DecorativeColumnColors();
// "CFRAME0r-rrggbb" of the item in column c and row r.
AnsiString DecorativeItemText(int column, int row);
// The shadow grid's tags by row and column (hard: -19 .. -11, soft: -9 .. -1); the columns
// go from x = -1 mm to +1 mm, the rows from y = -1 mm to +1 mm.
std::array<std::array<int, 3>, 3> ShadowGridTags(bool soft);
