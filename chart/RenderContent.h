#pragma once
// The content text engine: turns the content lines of a box's content kind into the box's
// text runs. Each line is evaluated for the rep (field path, quoted literal or formula),
// groups of lines repeat for every item of an [ALL] path, display formats apply, the font
// follows the person's sex, prefixes and suffixes join, values split at line breaks; every
// run is measured, the runs are wrapped into the box width, cut at the box height, aligned
// and put on a common baseline per line. The runs stay with the rep and serve every writer.
//
// Lengths are millimetres (singles in runs). Measuring goes through a Canvas in device units;
// the callers pass the x and y scale in device units per millimetre.
#include "chart/GraphRep.h"
#include "chart/RenderSettings.h"
#include "model/AnsiString.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Canvas;

// One text run.
struct TRenderListEntry {
  // What the run shows; for a picture run the picture reference "@file@".
  AnsiString text;
  AnsiString fontFace;  // "none" when the content line has no font for the rep
  std::uint8_t style = 0;  // FontBold, FontItalic, FontUnderline
  std::int32_t size = 0;   // points
  TLayoutColor color;
  float x = 0, y = 0;  // inside the box, from its top left corner
  float width = 0;     // including the prefix and suffix widths
  float height = 0;    // line height of the run's font
  float ascent = 0;
  float baselineShift = 0;  // raised (negative) or lowered
  std::int32_t contentLine = 0;  // index of the TRenderContent in its TRenderContents
  float blankWidth = 0;
  float prefixWidth = 0;  // a prefix drawn in its own face, else 0
  float suffixWidth = 0;
  std::int32_t callNameStart = 0;  // 1-based character positions, 0 when none
  std::int32_t callNameEnd = 0;
  bool startsLine = false;
  // A picture run: set only where the value is a medium's picture reference reached through
  // PICTURES[n], or a quoted literal of the layout beginning with "@", and the run does not
  // start a line. Every drawer and writer tests this flag, never the text.
  bool picture = false;
  // The sum of the text's advances at the real size in device units, kept for splitting;
  // -1 when not measured yet.
  double realAdvance = -1;
};

// True for a picture run (its flag).
inline bool IsPictureRef(const TRenderListEntry& run) { return run.picture; }
// True for a text that has the form of a picture reference: at least two characters, the
// first "@".
bool HasPictureRefForm(AnsiView text);

// The runs of one rep in reading order; owns them and frees them from the last to the first.
class TRenderList {
 public:
  TRenderList() = default;
  ~TRenderList() { Clear(); }
  TRenderList(const TRenderList&) = delete;
  TRenderList& operator=(const TRenderList&) = delete;

  std::size_t Count() const { return runs_.size(); }
  TRenderListEntry* GetItem(std::size_t index) const { return runs_.at(index).get(); }
  TRenderListEntry& Add(std::unique_ptr<TRenderListEntry> run);
  TRenderListEntry& Insert(std::size_t index, std::unique_ptr<TRenderListEntry> run);
  // Frees every run from `count` on.
  void Truncate(std::size_t count);
  void Clear() { Truncate(0); }

 private:
  std::vector<std::unique_ptr<TRenderListEntry>> runs_;
};

// One open [ALL] level of a build.
struct TBuildListLoop {
  std::size_t lineIndex = 0;  // the content line where the level began
  std::int32_t current = 1;   // from 1
  std::int32_t count = 0;
  AnsiString key;
};
struct TBuildListLoops {
  static constexpr int MaxLevels = 8;
  int open = 0;
  std::array<TBuildListLoop, MaxLevels> levels;
};

// The formula evaluated with the rep's fields as variables (no variables without a rep); the
// value as text, an error as its error text. The formula is parsed once for all reps: its parse
// is kept in `formulas`.
AnsiString EvaluateForRep(TRep* rep, AnsiView formula, TFormulaCache& formulas);
// LONGMONTH, SHORTMONTH, GENERATIONNAME, GENERATIONNUMBERED, ROMAN; other names leave the value.
AnsiString ApplyContentFormat(AnsiView value, AnsiView formatName);
// Empty for 0 and negative numbers.
AnsiString IntToRoman(std::int64_t number);
// Every occurrence replaced in one pass from left to right; the whole text is kept.
AnsiString ReplaceAllText(AnsiView text, AnsiView pattern, AnsiView replacement);
// The caption of a content line for the content editor: the parts joined by " -> ".
AnsiString ContentCaption(std::int32_t lng1, std::int32_t lng2, std::int32_t lng3, AnsiView info);

// The value of a content line for the rep, `info` being the line's info after loop expansion;
// a formula's parse is kept in `formulas` (the line's contents' cache).
AnsiString EvaluateContentInfo(const TRenderContent& line, TRep* rep, AnsiView info, TFormulaCache& formulas);
// Replaces every "[ALL]" of the info by the current index of its level, opening levels.
void ExpandAllLoops(std::size_t lineIndex, TRep* rep, AnsiString& info, TBuildListLoops& loops);
// Removes the call-name underscores; 1-based positions, 0 when there is no call name.
void FindCallNameMarks(AnsiString& text, std::int32_t& start, std::int32_t& end);
// The text up to the first carriage return (a line feed after it dropped); the rest stays in
// `text`. False when `text` was already the last piece.
bool SplitFirstLine(AnsiString& text, AnsiString& first);

// A line-break line: its newline flag is set (its value is discarded).
inline bool IsLineBreakLine(const TRenderContent& line) { return line.newline; }

struct TFontTextMeasure {
  double blankWidth = 0;
  double ascent = 0;
  double lineHeight = 0;
  double textWidth = 0;
};
// Measures at three times the size and answers a third of it, in device units; the canvas
// font is set only when it differs. Without a canvas all are 0.
TFontTextMeasure MeasureFontText(Canvas* canvas, AnsiView face, std::int32_t size, AnsiView text, std::uint8_t style);
// A symbol face (its bytes are glyph codes), by the font substitution table.
bool IsSymbolFace(AnsiView face);

// Appends the runs of the rep (not yet wrapped).
void BuildRenderList(TRenderContents& contents, Canvas* canvas, TRep* rep, double yScale, double xScale,
                     TRenderList& list, bool collapseBreaks);
// Positions the runs line by line, splits those that overflow and frees what does not fit.
void WrapRenderList(const TRenderContents& contents, TRenderList& list, Canvas* canvas, double xScale,
                    double availableHeight, double availableWidth, double indent);
// Measures the rep's box: builds, wraps and aligns its runs and sets its width and height. A
// limit of 0 is no limit; a fixed width of 0 or more is taken as the width.
void MeasureRep(TRenderContents& contents, Canvas* canvas, TRep* rep, double fixedWidth, double& height, double& width,
                double heightLimit, double widthLimit, bool collapseBreaks, double yScale, double xScale);
