#pragma once
// The arithmetic of the program's own controls, free of widgets: the speed button's glyph count,
// glyph and caption layout and drop-down arrow, the colour button's automatic caption colour and
// the size grip's diagonals.
#include <cstdint>
#include <vector>

struct TControlPoint {
  int x = 0;
  int y = 0;
  bool operator==(const TControlPoint&) const = default;
};

struct TControlRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const TControlRect&) const = default;
};

// --- Speed button ---------------------------------------------------------------------------

// The number of glyphs of a strip of the given size: width / height when the width is a whole
// multiple of the height (1 when that is above 4); otherwise the current number stays.
int SpeedButtonGlyphCount(int width, int height, int current);

enum TButtonLayout : std::uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonAlignment : std::uint8_t { baLeftJustify, baRightJustify, baCenter };

struct TButtonLayoutInput {
  TControlRect client;           // the paint rectangle
  TControlPoint offset;          // (1, 1) while down
  TControlPoint glyphSize;       // 0 by 0 without a glyph
  TControlPoint captionSize;     // 0 by 0 without a caption
  TButtonLayout layout = blGlyphLeft;
  int margin = -1;
  int spacing = 4;
  TButtonAlignment alignment = baLeftJustify;
  bool rightToLeft = false;      // right-aligned reading swaps glyph left and right
};

struct TButtonLayoutResult {
  TControlPoint glyph;     // top left of the glyph
  TControlRect caption;    // the caption's rectangle
  bool operator==(const TButtonLayoutResult&) const = default;
};

// Places glyph and caption in the client rectangle.
TButtonLayoutResult LayoutSpeedButton(const TButtonLayoutInput& in);

// The corners of the drop-down arrow behind a caption rectangle.
struct TArrowCorners {
  TControlPoint a, b, c;
  bool operator==(const TArrowCorners&) const = default;
};
TArrowCorners SpeedButtonArrow(const TControlRect& caption);

// --- Colour button --------------------------------------------------------------------------

// Black ($000000) on light fill colours, white ($FFFFFF) on dark ones; the colour is a $BBGGRR
// value whose upper 16 bits count whole as blue.
std::uint32_t CaptionAutoColor(std::uint32_t fillColor);

// --- Size grip ------------------------------------------------------------------------------

enum class TGripLine : std::uint8_t { None, Highlight, Shadow };

// The marks of the diagonals 0 to s - 1 of a grip of the given client size (s the smaller
// side); diagonal k runs from (right - k, bottom) to (right, bottom - k).
std::vector<TGripLine> SizeGripDiagonals(int width, int height);
// The shadow colour of the grip: the parent's $BBGGRR colour with each byte halved.
std::uint32_t SizeGripShadowColor(std::uint32_t parentColor);

// --- Gradient -------------------------------------------------------------------------------

// The angle brought into (-45, 135], swapping the colours with each half turn.
struct TGradientSetup {
  int angle = 0;
  std::uint32_t first = 0;   // $BBGGRR
  std::uint32_t second = 0;
  bool operator==(const TGradientSetup&) const = default;
};
TGradientSetup NormalizeGradient(int angle, std::uint32_t first, std::uint32_t second);
// The colour at fraction t from the first to the second colour: each channel
// round(a * (1 - t) + b * t), 1 - t in single precision, halves to even.
std::uint32_t GradientColor(std::uint32_t first, std::uint32_t second, double t);

// One line of a gradient fill, from `from` to `to` in the given colour; drawing is clipped to
// the gradient's rectangle.
struct TGradientLine {
  TControlPoint from, to;
  std::uint32_t color = 0;
  bool operator==(const TGradientLine&) const = default;
};
// The lines that fill `rect` from the first colour to the second at an angle in degrees:
// 0 runs from the top (first) to the bottom, 90 from the right to the left; other angles draw
// slanted lines across the rectangle. The angle is brought into (-45, 135] first.
std::vector<TGradientLine> GradientLines(const TControlRect& rect, float angle, std::uint32_t first,
                                         std::uint32_t second);

// --- Control bar ----------------------------------------------------------------------------

// The background lines 0 to `extent` (inclusive) of a control bar `extent` pixels high (rows)
// or wide (columns): the first third blended towards the highlight, the last third towards the
// shadow, up to half-way at the edges, truncated per channel; the face between.
std::vector<std::uint32_t> ControlBarShades(int extent, std::uint32_t face, std::uint32_t highlight,
                                            std::uint32_t shadow);

// --- Wizard link ----------------------------------------------------------------------------

// The number of images of a wizard link's glyph strip: 2, 3 or 4 when the width is exactly that
// many times the height, else 1.
int WizardLinkGlyphCount(int width, int height);

struct TWizardLinkLayout {
  TControlRect title;
  TControlRect description;
  int height = 0;  // the link's height
  bool operator==(const TWizardLinkLayout&) const = default;
};

// Title and description beside the image (`image` in the link's coordinates, its size one strip
// image, 24 by 24 without a glyph): the title's height is the title font's height (in pixels,
// either sign) by 1.25, scaled by the screen's pixels per inch; `descriptionHeight` is the
// wrapped description's height, or below 0 without a description.
TWizardLinkLayout LayoutWizardLink(int linkWidth, const TControlRect& image, int titleFontHeight,
                                   int pixelsPerInch, int descriptionHeight);

// --- Splitter -------------------------------------------------------------------------------

enum class TSplitterSide : std::uint8_t { Top, Bottom, Left, Right };
enum TKorpResizeStyle : std::uint8_t { krsNone, krsLine, krsUpdate, krsUpdateManual, krsPattern };

// The largest size of the neighbour: the parent's extent along the splitter's axis less
// `MinSize` and the extents of the controls aligned on that axis, plus the neighbour's own.
int SplitterMaxSize(int parentExtent, int minSize, int alignedExtents, int neighbourExtent);

struct TSplitterSize {
  int size = 0;   // the neighbour's new size
  int split = 0;  // how far the bar has moved
  bool operator==(const TSplitterSize&) const = default;
};
// The neighbour's size for a mouse position (along the axis, in the splitter's coordinates),
// held between `minSize` and `maxSize`, the split corrected when it had to be held.
TSplitterSize SplitterNewSize(TSplitterSide side, int neighbourSize, int pressPosition,
                              int mousePosition, int minSize, int maxSize);

// One splitter's drag: press, moves, release or Escape, with the neighbour's size as the
// splitter applies it and the count of its moved notices.
class TSplitterDrag {
 public:
  TSplitterSide side = TSplitterSide::Left;
  int minSize = 30;
  bool autoSnap = true;
  TKorpResizeStyle resizeStyle = krsPattern;
  // Asked before each accepted move; may change the size; false refuses the move.
  bool (*canResize)(int& newSize, void* context) = nullptr;
  void* canResizeContext = nullptr;

  // A press at `position` with the neighbour of the given size (the maximum from
  // SplitterMaxSize). Without a neighbour the caller does not press.
  void Press(int position, int neighbourSize, int maxSize);
  void Move(int position);
  void Release();
  void Escape();
  // The size the neighbour really took when the last one was applied (a pane may refuse to
  // shrink below its own minimum); later moves start from it.
  void NeighbourResized(int actualSize);
  // Sets the minimum and the maximum of the running drag; the next press computes the maximum
  // anew.
  void SetSizeLimits(int minimum, int maximum);

  bool Dragging() const { return dragging_; }
  int NeighbourSize() const { return neighbourSize_; }
  int Split() const { return split_; }   // where the bar is drawn, relative to the splitter
  int MovedCount() const { return moved_; }

 private:
  bool DoCanResize(int& size) const;
  void Apply();
  void Stop();

  bool dragging_ = false;
  int pressPosition_ = 0;
  int maxSize_ = 0;
  int neighbourSize_ = 0;
  int newSize_ = 0;
  int split_ = 0;
  int lastApplied_ = -1;
  int moved_ = 0;
};
