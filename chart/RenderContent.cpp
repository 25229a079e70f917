/*
 * Builds, wraps, aligns and stores the text runs of a box, and finds the content line under a
 * point. MeasureRep and EnsureRenderList both call BuildRenderList, then WrapRenderList, then
 * AlignRuns, and hand the finished list to the rep. The first derives the box size from the runs,
 * the second fits runs into a size the rep already has. The order matters: wrapping sets
 * line-relative positions, and alignment turns them into final ones with margins and baselines.
 * The canvas font is shared state that measuring changes, so a step that needs character widths
 * selects its font first.
 */
#include "chart/RenderContent.h"

#include "gedcom/Parser.h"
#include "model/FieldPaths.h"
#include "model/Language.h"
#include "model/Numbers.h"
#include "model/TextRoutines.h"
#include "output/Canvas.h"
#include "output/FontSubstitution.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Infinity lets the wrapping code compare against a missing limit without a special case: nothing
// is wider or taller than it, so no run is split or cut.
constexpr double kNoLimit = std::numeric_limits<double>::infinity();

bool IsBlank(char c) { return c == ' '; }

// A language text, with "-" read as the empty text.
AnsiString TableText(std::int32_t number) {
  AnsiString text = LangText(number);
  return text == "-" ? AnsiString() : text;
}

// The rep's fields as a formula's variables.
TVariableResolver RepFormulaVariables(TRep* rep) {
  if (!rep) return {};
  return [rep](const AnsiString& name) { return RepFieldText(rep, name); };
}

// The margin of a frame for a rep: the expression's value when there is one.
int MarginFor(const TFrameMargin& margin, TRep* rep) {
  // Without a rep there are no field values to evaluate with, so the fixed millimetres apply even
  // when an expression exists.
  if (margin.expression.empty() || !rep) return margin.mm;
  // A value that is no 32-bit integer (1E30, 2.5, text) counts as 0; others are held to the
  // margins' safe range, as the numbers of a layout file are.
  const int value = ParseInt32(margin.parsed.Evaluate(margin.expression, RepFormulaVariables(rep))).value_or(0);
  return std::clamp(value, -LayoutRange::MarginMax, LayoutRange::MarginMax);
}

// Gives 'M' when there is no rep or no person, and '-' when the person's letter is empty.
// FontForRep and FrameForRep rely on this: a box without a person gets the first font and frame,
// and a letter other than M or F gets the third.
char SexLetterOf(const TRep* rep) {
  const TIndividual* person = rep ? rep->PersonForSex() : nullptr;
  if (!person) return 'M';
  const AnsiString letter = person->SexLetter();
  return letter.empty() ? '-' : letter.front();
}

// The current canvas font with face, size, style and character set; set only when it differs.
void UseFont(Canvas& canvas, AnsiView face, std::int32_t size, std::uint8_t style, bool symbol) {
  // Starts from a copy of the current font so that attributes not assigned here keep their values.
  CanvasFont font = canvas.Font();
  font.face = AnsiString(face);
  font.size = size;
  font.pixelHeight = 0;
  font.style = style;
  font.charset = symbol ? SymbolCharset : DefaultCharset;
  canvas.SetFont(font);  // does nothing for an equal font
}

// The advance of each byte of a run's text at its real size, in device units.
void UseRealSize(Canvas& canvas, const TRenderListEntry& run) {
  UseFont(canvas, run.fontFace, run.size, run.style, IsSymbolFace(run.fontFace));
}

// Adds up single byte widths in the font the canvas has at the moment, so UseRealSize must have
// been called for the run before.
double RealAdvance(Canvas& canvas, AnsiView text) {
  double sum = 0;
  for (char c : text) sum += canvas.CharWidth(AnsiByte(c));
  return sum;
}

// Moves the call name of a run that was split: it stays with the part that holds it whole.
void SplitCallName(TRenderListEntry& head, TRenderListEntry& tail, std::size_t tailOffset) {
  // The marks are 1-based and the end is inclusive, so an end equal to the head's length still
  // lies in the head, and the marks stay there.
  const std::int32_t start = head.callNameStart, end = head.callNameEnd;
  tail.callNameStart = tail.callNameEnd = 0;
  if (start <= 0) return;
  if (static_cast<std::size_t>(end) <= head.text.size()) return;
  head.callNameStart = head.callNameEnd = 0;
  // Rebases the marks on the tail. With marks 6 to 10 in "Anna Maria Smith" and a tail that starts
  // at offset 5, they become 1 to 5. A call name cut in two loses its marks in both parts.
  if (static_cast<std::size_t>(start) > tailOffset) {
    tail.callNameStart = start - static_cast<std::int32_t>(tailOffset);
    tail.callNameEnd = end - static_cast<std::int32_t>(tailOffset);
  }
}

}  // namespace

bool HasPictureRefForm(AnsiView text) { return text.size() >= 2 && text.front() == '@'; }

// ---------------------------------------------------------------------------------------
// The run list

TRenderListEntry& TRenderList::Add(std::unique_ptr<TRenderListEntry> run) {
  runs_.push_back(std::move(run));
  return *runs_.back();
}

// An index past the end appends. The list holds pointers, so references to runs stay valid when
// the vector grows or shifts; SplitRun depends on this, as it inserts the tail while the head is
// still in use.
TRenderListEntry& TRenderList::Insert(std::size_t index, std::unique_ptr<TRenderListEntry> run) {
  auto at = runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(std::min(index, runs_.size())), std::move(run));
  return **at;
}

void TRenderList::Truncate(std::size_t count) {
  while (runs_.size() > count) runs_.pop_back();
}

// ---------------------------------------------------------------------------------------
// Layout members that need a rep

int TRenderFrame::GetMarginTop(TRep* rep) const { return MarginFor(marginTop, rep); }
int TRenderFrame::GetMarginBottom(TRep* rep) const { return MarginFor(marginBottom, rep); }
int TRenderFrame::GetMarginLeft(TRep* rep) const { return MarginFor(marginLeft, rep); }
int TRenderFrame::GetMarginRight(TRep* rep) const { return MarginFor(marginRight, rep); }

// The first font is a member and so exists in any case, while the second and third may be null.
// Callers must handle null; BuildLineRuns then marks the run with the face "none".
TRenderFont* TRenderContent::FontForRep(const TRep* rep) {
  const char letter = SexLetterOf(rep);
  if (letter == 'M') return &font1;
  return letter == 'F' ? font2.get() : font3.get();
}

const TRenderFont* TRenderContent::FontForRep(const TRep* rep) const {
  return const_cast<TRenderContent*>(this)->FontForRep(rep);
}

// A line with its own frame is selected through that frame alone; the font's flag counts only when
// there is no such frame.
bool TRenderContent::IsSelectedFor(const TRep* rep) const {
  if (ownFrame) return ownFrame->selected;
  const TRenderFont* font = FontForRep(rep);
  return font && font->selected;
}

// Chooses by the same letter rule as the fonts. A null result means that no frame is defined for
// this letter, and the layout code then works with margins and indent of 0.
TRenderFrame* TRenderContents::FrameForRep(const TRep* rep) {
  const char letter = SexLetterOf(rep);
  if (letter == 'M') return &frame1;
  return letter == 'F' ? frame2.get() : frame3.get();
}

const TRenderFrame* TRenderContents::FrameForRep(const TRep* rep) const {
  return const_cast<TRenderContents*>(this)->FrameForRep(rep);
}

// ---------------------------------------------------------------------------------------
// Values

AnsiString EvaluateForRep(TRep* rep, AnsiView formula, TFormulaCache& formulas) {
  return formulas.Evaluate(formula, RepFormulaVariables(rep));
}

AnsiString IntToRoman(std::int64_t number) {
  static constexpr struct {
    std::int64_t value;
    const char* letters;
  } kSteps[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},   {1, "I"}};
  AnsiString text;
  // The table must stay in descending order with the subtractive pairs in it, because the largest
  // step that fits is taken first. 1994 gives M (994 left), CM (94), XC (4) and IV, so MCMXCIV.
  // Above 3999 the M simply repeats: 4000 is MMMM.
  for (const auto& step : kSteps) {
    while (number >= step.value) {
      text += step.letters;
      number -= step.value;
    }
  }
  return text;
}

AnsiString ReplaceAllText(AnsiView text, AnsiView pattern, AnsiView replacement) {
  // An empty pattern would be found at the same position again and again, and the loop below would
  // not end.
  if (pattern.empty()) return AnsiString(text);
  AnsiString result;
  result.reserve(text.size());
  std::size_t at = 0;
  while (true) {
    std::size_t found = text.find(pattern, at);
    if (found == AnsiView::npos) break;
    result.append(text.substr(at, found - at));
    result.append(replacement);
    // Continues behind the match in the source text, so the replacement is not searched again:
    // replacing "a" by "aa" in "aba" gives "aabaa".
    at = found + pattern.size();
  }
  result.append(text.substr(at));
  return result;
}

AnsiString ApplyContentFormat(AnsiView value, AnsiView formatName) {
  const AnsiString trimmed = TrimText(value);
  if (formatName == "LONGMONTH" || formatName == "SHORTMONTH") {
    const std::int32_t month = StrToIntDef(trimmed, 0);
    // A value that is no month number from 1 to 12 comes back as it was, blanks included.
    if (month < 1 || month > 12) return AnsiString(value);
    // Month 1 reads text 8801 in the long form and 8821 in the short one; month 12 reads 8812 and
    // 8832.
    return LangText((formatName == "LONGMONTH" ? 8800 : 8820) + month);
  }
  if (formatName == "GENERATIONNAME") {
    const std::int32_t g = StrToIntDef(trimmed, 0);
    // The named generations -5 to 5 are texts 9000 to 9010, with 9005 for 0. Text that is no
    // number also counts as 0 and gets that name.
    AnsiString text = g >= -5 && g <= 5 ? TableText(9005 + g) : AnsiString();
    // Past 5, or where the table has no name for a positive generation, the general text is used
    // with the value in place of "%i". The negative side below works the same way but inserts the
    // magnitude, so -7 shows 7; it is widened to 64 bits first because the smallest 32-bit number
    // has no positive counterpart.
    if (g > 5 || (g > 0 && text.empty())) return ReplaceAllText(TableText(9041), "%i", value);
    if (g < -5 || (g < 0 && text.empty()))
      return ReplaceAllText(TableText(9040), "%i", std::to_string(-static_cast<std::int64_t>(g)));
    return text;
  }
  if (formatName == "GENERATIONNUMBERED") return trimmed + ". Generation";
  if (formatName == "ROMAN") return IntToRoman(StrToIntDef(trimmed, 0));
  return AnsiString(value);
}

AnsiString ContentCaption(std::int32_t lng1, std::int32_t lng2, std::int32_t lng3, AnsiView info) {
  auto part = [info](std::int32_t number) -> AnsiString {
    if (number == 0) return AnsiString();
    // This number is not looked up: the part shows the line's own literal, from the first quote on
    // with the quotes kept, or the whole info when it has no quote.
    if (number == 8218) {
      std::size_t quote = info.find('"');
      return AnsiString(quote == AnsiView::npos ? info : info.substr(quote));
    }
    return LangText(number);
  };
  AnsiString caption = part(lng1);
  for (std::int32_t number : {lng2, lng3}) {
    AnsiString text = part(number);
    if (!text.empty()) caption += " -> " + text;
  }
  return TrimText(caption);
}

AnsiString EvaluateContentInfo(const TRenderContent& line, TRep* rep, AnsiView info, TFormulaCache& formulas) {
  if (info.empty()) return AnsiString();
  // Formulas must be tested before plain literals, since both begin with a quote. The two leading
  // characters and the closing quote are cut off: "=A+B" with its quotes has 6 characters, so 3
  // are taken from position 2, which gives A+B.
  if (info.size() >= 2 && info[0] == '"' && info[1] == '=')
    return EvaluateForRep(rep, info.size() >= 3 ? info.substr(2, info.size() - 3) : AnsiView(), formulas);
  if (info[0] == '"') return info.size() >= 2 ? AnsiString(info.substr(1, info.size() - 2)) : AnsiString();
  AnsiString value = TrimText(RepFieldText(rep, info));
  // Display formats apply to field values only; formulas and literals have already returned above.
  if (!line.format.empty()) value = ApplyContentFormat(value, line.format);
  return value;
}

void ExpandAllLoops(std::size_t lineIndex, TRep* rep, AnsiString& info, TBuildListLoops& loops) {
  static constexpr AnsiView kAll = "[ALL]";
  int k = 0;
  std::size_t keyStart = 0;
  std::size_t at = 0;
  while ((at = info.find(kAll, at)) != AnsiString::npos) {
    ++k;
    if (k > TBuildListLoops::MaxLevels) {
      // Beyond the eighth level every [ALL] reads as the first item.
      info.replace(at, kAll.size(), "[1]");
      at += 3;
      continue;
    }
    // k counts the [ALL] marks from the left, so the first mark belongs to the outermost level. A
    // level that is already open keeps its count and current item; a new one starts at item 1.
    TBuildListLoop& level = loops.levels[static_cast<std::size_t>(k - 1)];
    if (loops.open < k) {
      level.lineIndex = lineIndex;
      // At this point the outer marks are already numbers and this one is still [ALL], as in
      // "A[2].B[ALL].C", so the count is taken for the current outer item.
      level.count = RepFieldCount(rep, info);
      level.current = 1;
      // The key runs from the end of the previous key to one character past the "]", so it
      // includes the separator. "A[ALL].B[ALL].C" gives the keys "A[ALL]." and "B[ALL].", which
      // join to the prefix BuildRenderList looks for. The minimum covers a path that ends with the
      // mark.
      const std::size_t keyEnd = std::min(info.size(), at + kAll.size() + 1);
      level.key = keyStart < keyEnd ? info.substr(keyStart, keyEnd - keyStart) : AnsiString();
      loops.open = k;
    }
    const AnsiString replacement = "[" + std::to_string(level.current) + "]";
    info.replace(at, kAll.size(), replacement);
    at += replacement.size();
    keyStart = at + 1;  // two characters after the "]"
  }
}

void FindCallNameMarks(AnsiString& text, std::int32_t& start, std::int32_t& end) {
  start = end = 0;
  std::size_t first = text.find('_');
  if (first == AnsiString::npos) return;
  // After this erase the second mark is searched in the shortened text. "Anna _Maria_ Smith" finds
  // 5, then 10, and yields the positions 6 to 10. A single underscore is removed too, but gives no
  // call name, and neither does an empty pair.
  text.erase(first, 1);
  std::size_t second = text.find('_', first);
  if (second == AnsiString::npos) return;
  text.erase(second, 1);
  if (second > first) {
    start = static_cast<std::int32_t>(first + 1);
    end = static_cast<std::int32_t>(second);
  }
}

bool SplitFirstLine(AnsiString& text, AnsiString& first) {
  std::size_t cr = text.find('\r');
  if (cr == AnsiString::npos) {
    first = std::move(text);
    text.clear();
    return false;
  }
  // "A\r\nB" gives "A" and leaves "B", and the next call returns false with "B". A text that ends
  // with a carriage return still answers true, so one more, empty piece follows. A line feed on
  // its own does not split.
  first = text.substr(0, cr);
  std::size_t next = cr + 1;
  if (next < text.size() && text[next] == '\n') ++next;
  text.erase(0, next);
  return true;
}

// ---------------------------------------------------------------------------------------
// Measuring

bool IsSymbolFace(AnsiView face) { return SubstituteFont(face).symbols != TSymbolEncoding::None; }

// The larger size reduces the effect of rounding in the font's metrics. The call leaves the canvas
// at the enlarged font, or at Arial after a symbol face, so later code must select its own font
// again.
TFontTextMeasure MeasureFontText(Canvas* canvas, AnsiView face, std::int32_t size, AnsiView text, std::uint8_t style) {
  TFontTextMeasure measure;
  if (!canvas) return measure;
  const bool symbol = IsSymbolFace(face);
  // Tripling a size above a third of the 32-bit range would overflow, so such a size is used as it
  // is.
  const std::int32_t bigSize = size > std::numeric_limits<std::int32_t>::max() / 3 ? size : size * 3;
  UseFont(*canvas, face, bigSize, style, symbol);
  measure.textWidth = canvas->TextWidth(text) / 3.0;
  measure.lineHeight = canvas->TextHeight("Xg") / 3.0;
  measure.ascent = canvas->TextMetrics().ascent / 3.0;
  if (symbol) {
    // The blank of a symbol face is measured in Arial, in whole device units.
    UseFont(*canvas, "Arial", bigSize, style, false);
    measure.blankWidth = canvas->TextWidth(" ") / 3;
  } else {
    measure.blankWidth = canvas->TextWidth(" ") / 3.0;
  }
  return measure;
}

// ---------------------------------------------------------------------------------------
// Building

namespace {

// Whether the value of a line may be a picture: a field path that reaches a medium through
// PICTURES[n], or a quoted literal of the layout (not a formula).
bool LineMayShowPicture(AnsiView info) {
  if (info.empty()) return false;
  if (info[0] == '"') return !(info.size() >= 2 && info[1] == '=');
  return IsPictureFieldPath(info);
}

void MeasureRun(TRenderListEntry& run, Canvas* canvas, const TRenderFont* font, double xScale, double yScale,
                bool collapseBreaks) {
  // Without a canvas or font the run keeps the size BuildLineRuns gave it, which is 1 by 1 for a
  // run with text.
  if (!canvas || !font) return;
  const TFontTextMeasure measure = MeasureFontText(canvas, run.fontFace, run.size, run.text, run.style);
  run.width = static_cast<float>(measure.textWidth / xScale);
  run.height = static_cast<float>(measure.lineHeight / yScale);
  run.ascent = static_cast<float>(measure.ascent / yScale);
  run.blankWidth = static_cast<float>(measure.blankWidth / xScale);
  // AlignRuns adds the shift to y, which grows downwards: position 2 raises the run by 35 percent
  // of its line height, position 1 lowers it by a third of its ascent.
  if (font->position == 2)
    run.baselineShift = -0.35f * run.height;
  else if (font->position == 1)
    run.baselineShift = run.ascent / 3.0f;
  else
    run.baselineShift = 0;
  // A line break without text then takes no height of its own, so it ends the line before it
  // without adding an empty one.
  if (collapseBreaks && run.startsLine && run.width == 0) run.height = 0;
}

void AddPrefix(TRenderListEntry& run, const TRenderPrefix& prefix, Canvas* canvas, double xScale) {
  // A prefix in its own face is not part of the run's text; only its width is reserved here.
  // Otherwise it is joined to the text below and can be split along with it.
  if (!prefix.fontFace.empty()) {
    const double width =
        canvas ? MeasureFontText(canvas, prefix.fontFace, run.size, prefix.text, run.style).textWidth / xScale : 1.0;
    run.prefixWidth = static_cast<float>(width);
    run.width += run.prefixWidth;
    return;
  }
  if (canvas)
    run.width += static_cast<float>(MeasureFontText(canvas, run.fontFace, run.size, prefix.text, run.style).textWidth /
                                    xScale);
  run.text.insert(0, prefix.text);
  if (run.callNameStart > 0) {
    // The inserted characters push the call name to the right. With a prefix of 2 characters,
    // marks 6 to 10 become 8 to 12.
    run.callNameStart += static_cast<std::int32_t>(prefix.text.size());
    run.callNameEnd += static_cast<std::int32_t>(prefix.text.size());
  }
  // With text before it the run is no picture reference any more.
  if (!prefix.text.empty()) run.picture = false;
}

void AddSuffix(TRenderListEntry& run, const TRenderPrefix& suffix, Canvas* canvas, double xScale) {
  if (!suffix.fontFace.empty()) {
    if (canvas) {
      run.suffixWidth =
          static_cast<float>(MeasureFontText(canvas, suffix.fontFace, run.size, suffix.text, run.style).textWidth / xScale);
      run.width += run.suffixWidth;
    } else {
      run.suffixWidth = 1;
    }
    return;
  }
  if (canvas)
    run.width += static_cast<float>(MeasureFontText(canvas, run.fontFace, run.size, suffix.text, run.style).textWidth /
                                    xScale);
  run.text += suffix.text;
}

// The runs of one content line.
void BuildLineRuns(TRenderContent& line, std::int32_t lineIndex, AnsiView info, TFormulaCache& formulas,
                   Canvas* canvas, TRep* rep, double yScale, double xScale, TRenderList& list, bool collapseBreaks) {
  AnsiString value = EvaluateContentInfo(line, rep, info, formulas);
  const bool lineBreak = IsLineBreakLine(line);
  if (lineBreak)
    value.clear();
  else if (value.empty())
    return;
  const bool mayShowPicture = !lineBreak && LineMayShowPicture(info);
  const TRenderFont* font = line.FontForRep(rep);

  bool firstPiece = true;
  bool more = true;
  while (more) {
    auto run = std::make_unique<TRenderListEntry>();
    more = !lineBreak && SplitFirstLine(value, run->text);
    // Pieces after the first come from a carriage return in the value and start a line in any
    // case. Since a picture run may not start a line, only the first piece can be one.
    run->startsLine = firstPiece ? line.newline : true;
    run->picture = mayShowPicture && !run->startsLine && HasPictureRefForm(run->text);
    // Underscores in a picture reference belong to the reference and must stay, so the marks are
    // looked for in other runs only. The picture flag therefore has to be set first.
    if (!run->picture) FindCallNameMarks(run->text, run->callNameStart, run->callNameEnd);
    if (run->picture && !line.ownFrame) {
      // The frame is made once and stays with the content line, so runs built later for other reps
      // find it. This is why the contents are not const here.
      line.ownFrame = std::make_unique<TRenderFrame>();
      line.ownFrame->widthMode = 2;
      line.ownFrame->heightMode = 2;
    }
    if (!font) {
      run->fontFace = "none";
      run->size = 1;
    } else {
      // Upper case is applied before the prefix and suffix are added, so these keep their own
      // case.
      if (font->upperCase == 1 && !run->picture) run->text = UpperCaseText(run->text);
      const TLayoutFont& face = font->Font();
      run->fontFace = face.face;
      run->style = face.style;
      run->color = face.color;
      // Raised and lowered text is set at 65 percent: 12 points give 7.8, rounded to 8.
      run->size = font->position != 0 ? static_cast<std::int32_t>(RoundHalfEvenToInt(face.size * 0.65)) : face.size;
    }
    // Gives a run with text a width even without a canvas, so that the tests for prefix and suffix
    // below treat it as not empty.
    if (!run->text.empty()) run->width = run->height = 1;
    if (run->picture && line.ownFrame) {
      run->width = static_cast<float>(line.ownFrame->widthMode == 0 ? 40 : line.ownFrame->width);
      run->height = static_cast<float>(line.ownFrame->heightMode == 0 ? 40 : line.ownFrame->height);
    } else {
      MeasureRun(*run, canvas, font, xScale, yScale, collapseBreaks);
    }
    if (firstPiece && line.prefix.present && run->width > 0) AddPrefix(*run, line.prefix, canvas, xScale);
    if (!more && line.suffix.present && run->width > 0) AddSuffix(*run, line.suffix, canvas, xScale);
    run->contentLine = lineIndex;
    list.Add(std::move(run));
    firstPiece = false;
  }
}

}  // namespace

// Walks the content lines with an index that can jump back: after each line the inner loop decides
// whether to go on, repeat the innermost group or close it. Runs are appended in reading order and
// have no positions yet.
void BuildRenderList(TRenderContents& contents, Canvas* canvas, TRep* rep, double yScale, double xScale,
                     TRenderList& list, bool collapseBreaks) {
  TBuildListLoops loops;
  const std::size_t count = contents.Count();
  std::size_t index = 0;
  while (index < count) {
    TRenderContent& line = *contents.GetItem(index);
    // The info is copied because the marks in it are replaced by numbers. The line itself must
    // keep [ALL] for the next pass and for the prefix test below.
    AnsiString info = line.info;
    ExpandAllLoops(index, rep, info, loops);
    // A loop that begins the box with a line break does not start it with an empty line.
    const bool suppressed = index == 0 && IsLineBreakLine(line) && loops.open > 0 &&
                            loops.levels[static_cast<std::size_t>(loops.open - 1)].current == 1 && info != FieldNewLine;
    if (!suppressed)
      BuildLineRuns(line, static_cast<std::int32_t>(index), info, contents.Formulas(), canvas, rep, yScale, xScale, list,
                    collapseBreaks);

    std::size_t next = index + 1;
    while (loops.open > 0) {
      AnsiString prefix;
      for (int level = 0; level < loops.open; ++level) prefix += loops.levels[static_cast<std::size_t>(level)].key;
      // The next line belongs to the open group when its unexpanded info begins with the joined
      // keys. If it does not, the innermost level moves to its next item.
      if (next < count && contents.GetItem(next)->info.starts_with(prefix)) break;
      TBuildListLoop& innermost = loops.levels[static_cast<std::size_t>(loops.open - 1)];
      ++innermost.current;
      // With 3 items, current goes from 1 to 3 and the group repeats; at 4 the level closes and
      // the same next line is tested against the remaining outer levels. The test comes after the
      // lines have run, so a group with a count of 0 is still passed once.
      if (innermost.current > innermost.count) {
        --loops.open;
        continue;
      }
      // Goes back to the line that opened the level. Inner levels are closed by then, so they open
      // again there and are counted afresh for the new item.
      next = innermost.lineIndex;
      break;
    }
    index = next;
  }
}

// ---------------------------------------------------------------------------------------
// Wrapping, alignment, box size

namespace {

// Splits the run at `index` so that its head fits into `room`; answers false when it cannot
// be split. The head keeps at least one character, so wrapping always ends.
bool SplitRun(TRenderList& list, std::size_t index, Canvas& canvas, double xScale, double room) {
  TRenderListEntry& run = *list.GetItem(index);
  const AnsiString& text = run.text;
  if (text.size() < 2) return false;
  // Measuring left the canvas at another font, so the run's own must be set before character
  // widths are read.
  UseRealSize(canvas, run);
  if (run.realAdvance < 0) run.realAdvance = RealAdvance(canvas, text);
  // The first position (1-based) at which the text up to it is wider than the room.
  std::size_t overflow = text.size();
  double sum = 0;
  std::vector<double> prefixSums;  // advance of text[0..i)
  prefixSums.reserve(std::min<std::size_t>(text.size(), 4096) + 1);
  prefixSums.push_back(0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    sum += canvas.CharWidth(AnsiByte(text[i]));
    prefixSums.push_back(sum);
    if (sum / xScale > room) {
      overflow = i + 1;
      break;
    }
  }
  const bool overflows = sum / xScale > room;
  std::size_t headLength = 0, tailStart = 0;
  // Searches back from the first character that does not fit. If each character is 1 mm wide,
  // "Anna Maria Smith" in 12 mm overflows at 13; the blank at index 10 makes the head "Anna Maria"
  // and the tail "Smith". Position 0 is left out, as the head would be empty.
  for (std::size_t b = overflow - 1; b >= 1; --b) {
    if (IsBlank(text[b])) {
      headLength = b;
      tailStart = b + 1;
      break;
    }
  }
  if (headLength == 0 && overflows) {
    // No blank to break at: places written without blanks ("Kensington,Palace,London,England")
    // break after a comma, which stays at the end of the line.
    for (std::size_t b = overflow - 1; b >= 2; --b) {
      if (text[b - 1] == ',') {
        headLength = b;
        tailStart = b;
        break;
      }
    }
  }
  if (headLength == 0) {
    // No blank to break at: a word too wide breaks before its first character that does not fit.
    if (!overflows) return false;
    headLength = std::max<std::size_t>(overflow - 1, 1);
    tailStart = headLength;
  }
  if (tailStart >= text.size()) {
    // Only the blank at the end follows the head: it is dropped and nothing moves on.
    run.text.erase(headLength);
    run.realAdvance = prefixSums[headLength];
    run.width = static_cast<float>(run.realAdvance / xScale) + run.prefixWidth + run.suffixWidth;
    return false;
  }

  const double headAdvance = prefixSums[headLength];
  // Must be read before the text moves to the tail below, since text refers to run.text. The
  // advance is not zero only for a break at a blank, which belongs to neither part.
  const double droppedAdvance = tailStart > headLength ? canvas.CharWidth(AnsiByte(text[headLength])) : 0;
  auto tail = std::make_unique<TRenderListEntry>();
  tail->text = std::move(run.text);
  run.text.assign(tail->text, 0, headLength);
  tail->text.erase(0, tailStart);
  tail->fontFace = run.fontFace;
  tail->style = run.style;
  tail->size = run.size;
  tail->color = run.color;
  tail->height = run.height;
  tail->ascent = run.ascent;
  tail->baselineShift = run.baselineShift;
  tail->contentLine = run.contentLine;
  tail->blankWidth = run.blankWidth;
  // The suffix follows the end of the text, so its width moves to the tail, while the prefix width
  // stays with the head.
  tail->suffixWidth = run.suffixWidth;
  // Subtracting avoids measuring a long text again for each further split. With 160 units in all,
  // a head of 100 and a blank of 10, the tail has 50. The lower bound of 0 absorbs rounding in the
  // sums.
  tail->realAdvance = std::max(0.0, run.realAdvance - headAdvance - droppedAdvance);
  tail->width = static_cast<float>(tail->realAdvance / xScale) + tail->suffixWidth;
  SplitCallName(run, *tail, tailStart);
  run.suffixWidth = 0;
  run.realAdvance = headAdvance;
  run.width = static_cast<float>(headAdvance / xScale) + run.prefixWidth;
  list.Insert(index + 1, std::move(tail));
  return true;
}

}  // namespace

void WrapRenderList(const TRenderContents& contents, TRenderList& list, Canvas* canvas, double xScale,
                    double availableHeight, double availableWidth, double indent) {
  const double W = availableWidth;
  // With a negative width the runs are left as built: none is placed, split or removed.
  if (W < 0) return;
  double y = 0, h = 0, x = 0;
  std::ptrdiff_t lastFitting = -1;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    TRenderListEntry& run = *list.GetItem(i);
    const TRenderContent* line =
        run.contentLine >= 0 && static_cast<std::size_t>(run.contentLine) < contents.Count()
            ? contents.GetItem(static_cast<std::size_t>(run.contentLine))
            : nullptr;
    const std::uint8_t alignment = line ? line->alignment : static_cast<std::uint8_t>(AlignLeft);
    const double tab = line ? line->tabPosition : 12.0;
    // A tab that has already been passed forces a new line, and so does a run that does not fit
    // before its right tab. A run too wide for the rest of the line moves down only when something
    // stands before it; at the start of a line it would gain no room, so it is split instead. The
    // 0.2 mm tolerates rounding.
    const bool newLine = (alignment == AlignLeftTab && tab < x) ||
                         (alignment == AlignRightTab && x + run.width > tab && x > 0.01) ||
                         (line && IsLineBreakLine(*line)) || run.startsLine || (x + run.width > W + 0.2 && x > indent);
    if (newLine) {
      // The step down is the taller of the finished line and the run that starts the next one:
      // after a line of 4 mm, a run of 6 mm begins 6 mm lower.
      h = std::max(h, static_cast<double>(run.height));
      y += h;
      x = indent;
      h = 0;
    }
    if (alignment == AlignLeftTab) x = tab;
    if (alignment == AlignRightTab) x = std::max(tab - run.width, 0.0);
    // The head is placed in this pass. The tail now follows it in the list, so the next pass of
    // the loop places it and may split it again.
    if (x + run.width > W + 0.2 && !run.text.empty() && !IsPictureRef(run) && canvas)
      SplitRun(list, i, *canvas, xScale, W - x);
    TRenderListEntry& placed = *list.GetItem(i);
    placed.x = static_cast<float>(x);
    placed.y = static_cast<float>(y);
    if (!IsPictureRef(placed)) {
      // Remembers the last run that fits, not the first that fails, so a run too tall is kept when
      // a later one still fits.
      if (y + placed.height - 0.2 <= availableHeight) lastFitting = static_cast<std::ptrdiff_t>(i);
    } else {
      // A picture is cut to the room that is left instead of being dropped, and counts as fitting
      // when more than 0.1 mm of it remains.
      if (y + placed.height > availableHeight) placed.height = static_cast<float>(availableHeight - y);
      if (placed.width > W) placed.width = static_cast<float>(W);
      if (placed.height > 0.1) lastFitting = static_cast<std::ptrdiff_t>(i);
    }
    h = std::max(h, static_cast<double>(placed.height));
    // An empty run takes up no room and adds no blank after itself.
    if (placed.width > 0) x += placed.width + placed.blankWidth;
  }
  // If nothing fitted, lastFitting is still -1 and the list becomes empty.
  list.Truncate(static_cast<std::size_t>(lastFitting + 1));
}

// Needs the rep's final width and the positions WrapRenderList set. It adds to those positions, so
// it must run once per list; a second call would shift the runs again.
void TRenderContents::AlignRuns(TRenderList& list, TRep* rep) const {
  const TRenderFrame* frame = FrameForRep(rep);
  const double repWidth = rep ? rep->width : 0;
  double W = repWidth, offsetLeft = 0, offsetTop = 0;
  if (frame) {
    // The free width comes from the fixed margins, as in MeasureRep and EnsureRenderList, while
    // the offsets below use the values evaluated for this rep.
    W = repWidth - frame->marginLeft.mm - frame->marginRight.mm;
    offsetLeft = frame->GetMarginLeft(rep);
    offsetTop = frame->GetMarginTop(rep);
  }
  std::size_t begin = 0;
  while (begin < list.Count()) {
    // Exact comparison works because the runs of a line got the same y value while wrapping. The
    // baseline shift below changes y, so the end of the line has to be found first.
    std::size_t end = begin + 1;
    while (end < list.Count() && list.GetItem(end)->y == list.GetItem(begin)->y) ++end;
    // The first run with text decides the line's alignment: the empty run of a line break
    // that begins the line has the break's own alignment, not that of the text after it.
    std::size_t deciding = begin;
    while (deciding < end && list.GetItem(deciding)->text.empty()) ++deciding;
    if (deciding == end) deciding = begin;
    const TRenderListEntry& first = *list.GetItem(deciding);
    const TRenderListEntry& last = *list.GetItem(end - 1);
    const std::size_t lineIndex = static_cast<std::size_t>(std::max(first.contentLine, 0));
    const std::uint8_t alignment = lineIndex < Count() ? GetItem(lineIndex)->alignment : static_cast<std::uint8_t>(AlignLeft);
    const double e = end - begin == 1 ? static_cast<double>(last.width) : static_cast<double>(last.x) + last.width;
    double shift = 0;
    // With 50 mm of room and a line that ends at 30, right alignment moves the runs by 20 and
    // centring by 10.
    if (alignment == AlignRight) shift = W - e;
    if (alignment == AlignCentred) shift = (W - e) / 2;
    float largestAscent = 0;
    for (std::size_t i = begin; i < end; ++i) largestAscent = std::max(largestAscent, list.GetItem(i)->ascent);
    for (std::size_t i = begin; i < end; ++i) {
      TRenderListEntry& run = *list.GetItem(i);
      run.x = static_cast<float>(run.x + shift);
      // Puts runs of different sizes on one baseline: beside an ascent of 4 mm, a run with an
      // ascent of 3 moves down by 1. Pictures keep the top of the line.
      if (!IsPictureRef(run)) run.y = run.y + largestAscent - run.ascent + run.baselineShift;
    }
    begin = end;
  }
  for (std::size_t i = 0; i < list.Count(); ++i) {
    TRenderListEntry& run = *list.GetItem(i);
    run.x = static_cast<float>(run.x + offsetLeft);
    run.y = static_cast<float>(run.y + offsetTop);
  }
}

void MeasureRep(TRenderContents& contents, Canvas* canvas, TRep* rep, double fixedWidth, double& height, double& width,
                double heightLimit, double widthLimit, bool collapseBreaks, double yScale, double xScale) {
  height = width = 0;
  if (!rep) return;
  // The old runs are released first; while a list is set, EnsureRenderList does not build a new
  // one.
  rep->SetRenderList(nullptr);
  auto list = std::make_unique<TRenderList>();
  BuildRenderList(contents, canvas, rep, yScale, xScale, *list, collapseBreaks);

  const TRenderFrame* frame = contents.FrameForRep(rep);
  const int marginLeft = frame ? frame->marginLeft.mm : 0;
  const int marginRight = frame ? frame->marginRight.mm : 0;
  const int marginBottom = frame ? frame->marginBottom.mm : 0;
  const int marginTop = frame ? frame->GetMarginTop(rep) : 0;
  double availableWidth = widthLimit != 0 ? widthLimit - marginLeft - marginRight : kNoLimit;
  if (frame && frame->widthMode != 0)
    availableWidth = std::min(availableWidth, static_cast<double>(frame->width - marginLeft - marginRight));
  const double availableHeight = heightLimit != 0 ? heightLimit - marginTop - marginBottom : kNoLimit;
  WrapRenderList(contents, *list, canvas, xScale, availableHeight, availableWidth, frame ? frame->indent : 0.0);

  // Taken between wrapping and alignment, while positions do not contain the margins yet;
  // afterwards the margins would be counted twice.
  double measuredWidth = 0, measuredHeight = 0;
  for (std::size_t i = 0; i < list->Count(); ++i) {
    const TRenderListEntry& run = *list->GetItem(i);
    if (run.width > 0) measuredWidth = std::max(measuredWidth, static_cast<double>(run.x) + run.width);
    measuredHeight = std::max(measuredHeight, static_cast<double>(run.y) + run.height);
  }
  // Margins are added only around something, so a box without content measures 0 by 0.
  if (measuredWidth != 0 || measuredHeight != 0) {
    measuredWidth += marginLeft + marginRight;
    measuredHeight += marginTop + marginBottom;
  }
  // Has to be set before AlignRuns, which reads the rep's width for right and centred lines. A
  // negative fixed width means that the measured one is used.
  rep->width = fixedWidth >= 0 ? fixedWidth : measuredWidth;
  rep->height = measuredHeight;
  width = rep->width;
  height = rep->height;
  contents.AlignRuns(*list, rep);
  rep->SetRenderList(std::move(list));
}

void TRenderContents::EnsureRenderList(Canvas* canvas, TRep* rep, bool collapseBreaks, double yScale, double xScale) {
  // A list that exists is kept even if the size or scales have changed since; it must be cleared
  // on the rep to get a new one. The rep's width and height have to be set already, as they limit
  // the runs here.
  if (!rep || rep->RenderList()) return;
  auto list = std::make_unique<TRenderList>();
  BuildRenderList(*this, canvas, rep, yScale, xScale, *list, collapseBreaks);
  const TRenderFrame* frame = FrameForRep(rep);
  const double availableHeight =
      rep->height - (frame ? frame->GetMarginTop(rep) + frame->marginBottom.mm : 0);
  const double availableWidth = rep->width - (frame ? frame->marginLeft.mm + frame->marginRight.mm : 0);
  WrapRenderList(*this, *list, canvas, xScale, availableHeight, availableWidth, frame ? frame->indent : 0.0);
  AlignRuns(*list, rep);
  rep->SetRenderList(std::move(list));
}

const TRenderContent* TRenderContents::ContentAt(const TRep* rep, double x, double y) const {
  if (!rep || !rep->RenderList()) return nullptr;
  const TRenderList& list = *rep->RenderList();
  // Run positions are relative to the box, so the point is moved into the box first. Edges count
  // as inside, and where runs touch or overlap the first in reading order wins.
  const double dx = x - rep->left, dy = y - rep->top;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const TRenderListEntry& run = *list.GetItem(i);
    if (dx >= run.x && dx <= static_cast<double>(run.x) + run.width && dy >= run.y &&
        dy <= static_cast<double>(run.y) + run.height) {
      if (run.contentLine >= 0 && static_cast<std::size_t>(run.contentLine) < Count())
        return GetItem(static_cast<std::size_t>(run.contentLine));
      return nullptr;
    }
  }
  return nullptr;
}
