#pragma once
// What the layout settings dialogs show and change, below the windows: the margins common to
// the selected frames, the shadow dialog's start values and its changes, and which generation
// limits a chart type shows and where their rows stand.
#include "chart/RenderSettings.h"

#include <array>
#include <optional>
#include <vector>

// The margins top, left, bottom, right that all frames share; none for a side where they
// differ or when there is no frame.
struct TCommonMargins {
  std::optional<int> top, left, bottom, right;
};
TCommonMargins CommonMargins(const std::vector<TRenderFrame*>& frames);

// The shadow dialog's start values: 1, 1, 0.5 mm, alpha 0.5 and black, or those of the first
// frame with a shadow; the colour is mixed when a later frame's shadow has another colour.
struct TShadowValues {
  float xOffset = 1.0f;
  float yOffset = 1.0f;
  float blurRadius = 0.5f;
  float alpha = 0.5f;
  TLayoutColor color = TLayoutColor::Black();
  bool colorMixed = false;
};
TShadowValues ShadowStartValues(const std::vector<TRenderFrame*>& frames);

// What the dialog holds when a value changes: the fields (none when empty), the bar (0..100)
// and the colour (none when mixed).
struct TShadowFields {
  std::optional<float> xOffset, yOffset, blurRadius;
  int opacity = 50;
  std::optional<TLayoutColor> color;
};
enum class TShadowChange { XOffset, YOffset, BlurRadius, Color, Opacity };
// A frame without a shadow first takes all the dialog's values (so that the shadow it gets is
// the one the dialog shows); then every frame gets the changed value. The blur is kept in
// 0..5 mm, the alpha in 0..1.
void ApplyShadowChange(const std::vector<TRenderFrame*>& frames, const TShadowFields& fields, TShadowChange change);

// The rows of the generation limits dialog that apply to a chart type.
struct TGenerationRows {
  bool perPage = false;
  bool ancestors = false;
  bool descendants = false;
};
TGenerationRows GenerationRowsFor(int chartType);
// The stacking of the visible rows: each row's top, the OK button's top and the client height.
struct TGenerationStack {
  std::array<int, 3> rowTop{-1, -1, -1};  // per page, ancestors, descendants; -1 hidden
  int okTop = 0;
  int clientHeight = 0;
};
TGenerationStack StackGenerationRows(const TGenerationRows& rows, int okHeight);

// The outline widths of the width menus: tenths of a millimetre 1 to 16 with their captions;
// only some are shown.
struct TLineWidthItem {
  int width;
  const char* caption;
  bool visible;
};
const std::array<TLineWidthItem, 16>& LineWidthItems();

// A number typed in the user's format (the locale's decimal separator, or "."); none when the
// text is not a number.
std::optional<double> ParseLocaleNumber(AnsiView text, char decimalSeparator);
// A number in the user's format, without trailing zeros.
AnsiString FormatLocaleNumber(double value, char decimalSeparator);
