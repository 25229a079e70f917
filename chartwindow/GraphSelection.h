#pragma once
// The chart window's selection, below the window: the frames and fonts of the layout that the
// user picked in the page view, the rules that turn a click or a rubber band into picked
// frames and fonts, and what the edit panel shows of them (the fill state of the frames, the
// common values of the fonts). The selection holds the layout's frames and fonts, not reps,
// so it survives rebuilds; whoever replaces layout objects clears it first.
//
// Also here: the names the window gives the content kinds before a build, which print options
// the selection panel offers for a chart, and the rows of the content list.
#include "chart/GraphOutput.h"
#include "chart/RenderSettings.h"
#include "model/AnsiString.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TRep;

enum TSelectMode : std::uint8_t { SelectOn = 0, SelectOff = 1, SelectToggle = 2 };

class TGraphSelection {
 public:
  TGraphSelection() = default;
  TGraphSelection(const TGraphSelection&) = delete;
  TGraphSelection& operator=(const TGraphSelection&) = delete;
  ~TGraphSelection() { ClearSelection(); }

  // Parallel lists: each frame with its content kind, each font with its content line.
  std::vector<TRenderFrame*> SelectedFrames;
  std::vector<TRenderContents*> SelectedFrameContents;
  std::vector<TRenderFont*> SelectedFonts;
  std::vector<TRenderContent*> SelectedFontLines;
  // The kind of the first selected frame that has one.
  TRenderContents* CurrentContents = nullptr;
  // "Select-Mode": selecting a person's box takes the variants of all three sexes.
  bool selectAllSexes = true;
  // Called when a mark changed (the page view repaints).
  std::function<void()> onChange;

  bool Empty() const { return SelectedFrames.empty() && SelectedFonts.empty(); }
  bool IsSelected(const TRenderFrame* frame) const;
  bool IsSelected(const TRenderFont* font) const;

  // Resets every mark and empties the lists.
  void ClearSelection();
  void SelectFrame(TRenderFrame* frame, TRenderContents* contents, TSelectMode mode);
  // Nothing for no font.
  void SelectFont(TRenderFont* font, TRenderContent* line, TSelectMode mode);
  // Frame n with the fonts n of every line, for n = 1 to 3 where the kind has them; without
  // `add` the selection is cleared first; with `add` and frame 1 selected, they are deselected.
  void SelectContents(TRenderContents* contents, bool add);
  // A click on a rep (and on one of its content lines, or none). `background` is the layout's
  // background kind, which a click outside the lines does not select.
  void SelectRepPart(TRep* rep, const TRenderContent* line, bool add, const TRenderContents* background);
  // A rubber band: what the output's RepsIn found in the rectangle; Ctrl toggles.
  void SelectRect(const TRepsInRect& found, bool ctrl);

  // Before content lines are destroyed: their fonts and their own frames leave the selection,
  // which holds plain pointers. The result tells for n = 1 to 3 whether font n of one of them
  // was selected (an own frame counts as 1).
  std::array<bool, 3> DeselectLines(const std::vector<const TRenderContent*>& lines);
  // When nothing is left selected: frame n of the kind for each n that `variants` marks.
  void ReselectKindFrames(TRenderContents* contents, const std::array<bool, 3>& variants);
};

// ---- What the edit panel shows of the selection

enum class TFillState : std::uint8_t { None, Solid, Gradient, Picture };

struct TFrameFillSummary {
  TFillState state = TFillState::None;
  bool anyFrame = false;
  TLayoutColor fillColor;      // solid, or the gradient's first colour
  TLayoutColor gradientColor;  // the gradient's second colour
  int gradientAngle = 0;
  AnsiString pictureFileName;
  // Pictures with shading: their two colours (from the first of them).
  bool anyShadedPicture = false;
  bool onlyShadedPictures = false;  // no frame with a line, but a shaded picture
  TLayoutColor shadingColor1, shadingColor2;
  // The line colour common to the frames with a line; none when they differ or none has one.
  bool anyLine = false;
  std::optional<TLayoutColor> lineColor;
  bool anyShadow = false;
  std::optional<TLayoutColor> shadowColor;
};
// The first framed frame decides the fill state; later ones keep or change it (see the
// .cpp). Frames without fill and picture do not count.
TFrameFillSummary SummarizeFrames(const std::vector<TRenderFrame*>& frames);

struct TFontSummary {
  int count = 0;              // the fonts counted (those of lines without an own frame)
  AnsiString face;            // empty when they differ
  int size = 0;               // 0 when they differ
  std::optional<TLayoutColor> color;
  bool bold = false, italic = false, underline = false, upperCase = false, superscript = false,
       subscript = false;     // all counted fonts have it
};
TFontSummary SummarizeFonts(const TGraphSelection& selection);

// ---- Content kinds

// The name of each content kind for a chart type (persons, "Last Column", ...), set on the
// layout before each build.
void SetContentKindNames(TRenderSettings& layout, int chartType);
// What the chart window's panels call a content kind: its name; the events, which have none,
// are "Events"; any other kind without one its key.
AnsiString ContentKindCaption(const TRenderContents& contents, std::size_t kind, AnsiView key);
// The names and the name-tab flags of the output's layout, or of each section of a book.
void NameContentKinds(TGraphOutput& output);

// The content kinds in the order the content list shows them.
const std::vector<std::size_t>& ContentListKindOrder();

struct TContentListRow {
  AnsiString text;
  TRenderContents* contents = nullptr;
  TRenderContent* line = nullptr;  // none for a heading row
  bool selected = false;
};
// The rows of the content list: for each kind that owns a selected frame a heading row
// "!" + name (not for the current kind, which the frame buttons name), then one row per
// content line with a caption.
std::vector<TContentListRow> ContentListRows(TRenderSettings& layout, const TGraphSelection& selection);

// ---- Print options of the selection panel

struct TPrintOptionVisibility {
  bool lines = false;                // EditLines
  bool distances = false;            // EditDistances
  bool sortAndGroup = false;         // EditSortAndGroup
  bool createFamilyFrames = false;   // CheckBox1
  bool generationHeaders = false;    // CheckBox2
  bool generation0Siblings = false;  // CheckBox3
  bool generationLimits = false;     // EditGenerationLimits
  bool generationLimit = false;      // generations per page (ancestor pages)
  bool generationLimitAncestors = false;
  bool generationLimitDescendants = false;
  bool startKekule = false;
  bool indent = false;
};
TPrintOptionVisibility PrintOptionsFor(int chartType, bool poster, bool connectorUsed, std::size_t sortKeyCount,
                                       bool ancestorPage);
