/*
 * Keeps the frames and fonts selected in a chart and derives from them what the edit panel and the
 * content list show. SelectFrame() and SelectFont() do the adding and removing for the click,
 * rectangle and content kind methods, keeping the lists, the selected flags and the change
 * callback in step. The frame and font lists each have a parallel list with the content kind or
 * line at the same index, so the two must change together. The free functions summarise a
 * selection, name the content kinds of a layout and decide by chart type which print options
 * apply.
 */
#include "chartwindow/GraphSelection.h"

#include "chart/GraphBook.h"
#include "chart/GraphRep.h"
#include "chart/RenderContent.h"
#include "model/Language.h"

#include <algorithm>

namespace {

// Finds an item by address, not by looks: two fonts with the same settings remain different
// entries. Gives -1 when the item is absent.
template <typename T>
std::ptrdiff_t IndexOf(const std::vector<T*>& list, const T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  return it == list.end() ? -1 : it - list.begin();
}

bool IsPersonRep(const TRep* rep) { return dynamic_cast<const TIndiRep*>(rep) != nullptr; }

// The content line of the kind that uses the font; none when no line does.
TRenderContent* LineOfFont(TRenderContents* contents, const TRenderFont* font) {
  // Several kinds may have fonts that look alike, so the font object itself is searched for.
  if (!contents || !font) return nullptr;
  for (const auto& line : contents->Lines())
    for (int n = 1; n <= 3; ++n)
      if (line->Font(n) == font) return line.get();
  return nullptr;
}

// The number (1..3) of the font in its line; 1 when it is none of them.
int FontVariant(const TRenderContent* line, const TRenderFont* font) {
  if (line)
    for (int n = 1; n <= 3; ++n)
      if (line->Font(n) == font) return n;
  return 1;
}

}  // namespace

bool TGraphSelection::IsSelected(const TRenderFrame* frame) const { return IndexOf(SelectedFrames, frame) >= 0; }
bool TGraphSelection::IsSelected(const TRenderFont* font) const { return IndexOf(SelectedFonts, font) >= 0; }

void TGraphSelection::ClearSelection() {
  // Remembered before the lists are emptied, so that clearing an empty selection notifies nobody.
  const bool any = !Empty();
  // The flags are reached through the lists and have to be reset before these are cleared. The
  // selected frames and fonts must still exist at this point.
  for (TRenderFrame* frame : SelectedFrames) frame->selected = false;
  for (TRenderFont* font : SelectedFonts) font->selected = false;
  SelectedFrames.clear();
  SelectedFrameContents.clear();
  SelectedFonts.clear();
  SelectedFontLines.clear();
  CurrentContents = nullptr;
  if (any && onChange) onChange();
}

// SelectOn only adds, SelectOff only removes, and the toggle mode does whichever applies. Asking
// for the state a frame already has changes nothing and does not call onChange.
void TGraphSelection::SelectFrame(TRenderFrame* frame, TRenderContents* contents, TSelectMode mode) {
  if (!frame) return;
  const std::ptrdiff_t index = IndexOf(SelectedFrames, frame);
  bool changed = false;
  if (index < 0 && mode != SelectOff) {
    SelectedFrames.push_back(frame);
    SelectedFrameContents.push_back(contents);
    frame->selected = true;
    changed = true;
  } else if (index >= 0 && mode != SelectOn) {
    SelectedFrames.erase(SelectedFrames.begin() + index);
    SelectedFrameContents.erase(SelectedFrameContents.begin() + index);
    frame->selected = false;
    changed = true;
  }
  // The current kind is that of the earliest selected frame that has one. With frames of kinds A
  // and B selected in this order, removing A's last frame makes B current.
  CurrentContents = nullptr;
  for (TRenderContents* kind : SelectedFrameContents)
    if (kind) {
      CurrentContents = kind;
      break;
    }
  // Called last, so a listener sees the lists, flags and current kind already in agreement.
  if (changed && onChange) onChange();
}

// Works like SelectFrame() but leaves CurrentContents alone, since frames decide it. The line may
// be null when the font's owner is not known.
void TGraphSelection::SelectFont(TRenderFont* font, TRenderContent* line, TSelectMode mode) {
  if (!font) return;
  const std::ptrdiff_t index = IndexOf(SelectedFonts, font);
  bool changed = false;
  if (index < 0 && mode != SelectOff) {
    SelectedFonts.push_back(font);
    SelectedFontLines.push_back(line);
    font->selected = true;
    changed = true;
  } else if (index >= 0 && mode != SelectOn) {
    SelectedFonts.erase(SelectedFonts.begin() + index);
    SelectedFontLines.erase(SelectedFontLines.begin() + index);
    font->selected = false;
    changed = true;
  }
  if (changed && onChange) onChange();
}

void TGraphSelection::SelectContents(TRenderContents* contents, bool add) {
  if (!contents) return;
  if (!add) ClearSelection();
  // Decided once from the first frame, before the loop changes it. If only frames 1 and 2 of three
  // are selected, adding deselects the whole kind rather than flipping each part.
  const TSelectMode mode = add && IsSelected(contents->Frame(1)) ? SelectOff : SelectOn;
  for (int n = 1; n <= 3; ++n) {
    TRenderFrame* frame = contents->Frame(n);
    // A variant without a frame is passed over together with its fonts.
    if (!frame) continue;
    SelectFrame(frame, contents, mode);
    for (const auto& line : contents->Lines()) SelectFont(line->Font(n), line.get(), mode);
  }
}

void TGraphSelection::SelectRepPart(TRep* rep, const TRenderContent* constLine, bool add,
                                    const TRenderContents* background) {
  // The existing selection is not cleared here, even without add; a caller that wants to replace
  // it has to call ClearSelection() first.
  if (!rep || !rep->contents) return;
  TRenderContents* kind = rep->contents;
  // The selection lists hold non-const pointers because the panel edits what is selected.
  auto* line = const_cast<TRenderContent*>(constLine);
  const TSelectMode mode = add ? SelectToggle : SelectOn;
  const bool person = IsPersonRep(rep);
  auto selectLineFonts = [&](TSelectMode fontMode) {
    for (int n = 1; n <= 3; ++n) SelectFont(line->Font(n), line, fontMode);
  };
  auto selectKindFrames = [&] {
    for (int n = 1; n <= 3; ++n) SelectFrame(kind->Frame(n), kind, mode);
  };
  if (line && line->ownFrame) {
    // A line with its own frame stands apart from its kind, so this frame is selected and the
    // kind's frames are left alone.
    SelectFrame(line->ownFrame.get(), kind, mode);
    selectLineFonts(SelectOn);
  } else if (line && person && selectAllSexes) {
    // With all sexes selected together, a click on one person's line takes the fonts of all three
    // variants, and the three frames too unless parts are being added.
    selectLineFonts(SelectOn);
    if (!add) selectKindFrames();
  } else if (line) {
    // Otherwise just the variant that draws the clicked box is meant.
    SelectFont(line->FontForRep(rep), line, SelectOn);
    if (!add) SelectFrame(kind->FrameForRep(rep), kind, mode);
  } else if (person && selectAllSexes) {
    selectKindFrames();
    // The fonts follow the state the frame has after the step above, so the order matters. If the
    // toggle switched the frame off, the fonts are switched off too, whatever their own state was.
    const TSelectMode fontMode = IsSelected(kind->FrameForRep(rep)) ? SelectOn : SelectOff;
    for (const auto& each : kind->Lines())
      for (int n = 1; n <= 3; ++n) SelectFont(each->Font(n), each.get(), fontMode);
  } else if (kind != background) {
    // Reached without a line under the pointer. For the background kind this branch is skipped, so
    // a click on its empty area leaves the selection as it is.
    TRenderFrame* frame = kind->FrameForRep(rep);
    SelectFrame(frame, kind, mode);
    const TSelectMode fontMode = IsSelected(frame) ? SelectOn : SelectOff;
    for (const auto& each : kind->Lines()) SelectFont(each->FontForRep(rep), each.get(), fontMode);
  }
}

// Collects the frames and fonts without duplicates before applying any of them. Boxes of one kind
// can share a frame: toggling it once per box would switch it on for the first and off again for
// the second.
void TGraphSelection::SelectRect(const TRepsInRect& found, bool ctrl) {
  std::vector<TRenderFrame*> frames;
  std::vector<TRenderContents*> frameKinds;
  auto addFrame = [&](TRenderFrame* frame, TRenderContents* kind) {
    if (!frame || IndexOf(frames, frame) >= 0) return;
    frames.push_back(frame);
    frameKinds.push_back(kind);
  };
  std::vector<TRenderFont*> fonts;
  std::vector<TRenderContent*> fontLines;
  auto addFont = [&](TRenderFont* font, TRenderContent* line) {
    if (!font || IndexOf(fonts, font) >= 0) return;
    fonts.push_back(font);
    fontLines.push_back(line);
  };
  for (TRep* rep : found.reps) {
    TRenderContents* kind = rep ? rep->contents : nullptr;
    if (!kind) continue;
    if (IsPersonRep(rep) && selectAllSexes) {
      for (int n = 1; n <= 3; ++n) addFrame(kind->Frame(n), kind);
    } else {
      addFrame(kind->FrameForRep(rep), kind);
    }
  }
  for (std::size_t i = 0; i < found.fonts.size(); ++i) {
    TRenderFont* font = found.fonts[i];
    // The kinds run parallel to the fonts; a font without an entry there is selected without line
    // or frame.
    TRenderContents* kind = i < found.contents.size() ? found.contents[i] : nullptr;
    TRenderContent* line = LineOfFont(kind, font);
    if (line && selectAllSexes) {
      for (int n = 1; n <= 3; ++n) addFont(line->Font(n), line);
      // Without ctrl the frames belonging to the fonts come along, so that the kind appears in the
      // content list. With ctrl the text is toggled on its own.
      if (!ctrl)
        for (int n = 1; n <= 3; ++n) addFrame(kind->Frame(n), kind);
    } else {
      addFont(font, line);
      if (!ctrl && kind) {
        // Variant n of the fonts goes with frame n: a line's second font brings frame 2, or frame
        // 1 if there is no second.
        TRenderFrame* frame = kind->Frame(FontVariant(line, font));
        addFrame(frame ? frame : kind->Frame(1), kind);
      }
    }
  }
  const TSelectMode mode = ctrl ? SelectToggle : SelectOn;
  for (std::size_t i = 0; i < frames.size(); ++i) SelectFrame(frames[i], frameKinds[i], mode);
  for (std::size_t i = 0; i < fonts.size(); ++i) SelectFont(fonts[i], fontLines[i], mode);
}

// Tells which variants lost something, for ReselectKindFrames(). A line whose second font alone
// was selected gives false, true, false.
std::array<bool, 3> TGraphSelection::DeselectLines(const std::vector<const TRenderContent*>& lines) {
  std::array<bool, 3> variants{};
  for (const TRenderContent* constLine : lines) {
    if (!constLine) continue;
    auto* line = const_cast<TRenderContent*>(constLine);
    for (int n = 1; n <= 3; ++n)
      if (TRenderFont* font = line->Font(n); font && IsSelected(font)) {
        variants[static_cast<std::size_t>(n - 1)] = true;
        SelectFont(font, line, SelectOff);
      }
    if (TRenderFrame* own = line->ownFrame.get(); own && IsSelected(own)) {
      // A line's own frame has no variant number and is counted as the first.
      variants[0] = true;
      // The lookup cannot fail, as IsSelected() has just found the frame in the same list.
      const std::ptrdiff_t index = IndexOf(SelectedFrames, static_cast<const TRenderFrame*>(own));
      SelectFrame(own, SelectedFrameContents[static_cast<std::size_t>(index)], SelectOff);
    }
  }
  return variants;
}

void TGraphSelection::ReselectKindFrames(TRenderContents* contents, const std::array<bool, 3>& variants) {
  // Acts just when deselecting lines has left nothing selected, so that the kind does not drop out
  // of the panel along with its last line.
  if (!contents || !Empty()) return;
  for (int n = 1; n <= 3; ++n)
    if (variants[static_cast<std::size_t>(n - 1)]) SelectFrame(contents->Frame(n), contents, SelectOn);
}

// ---------------------------------------------------------------------------------------
// Edit panel values

TFrameFillSummary SummarizeFrames(const std::vector<TRenderFrame*>& frames) {
  TFrameFillSummary summary;
  bool first = true;
  bool lineSeen = false, shadowSeen = false;
  bool lineMixed = false, shadowMixed = false;
  for (const TRenderFrame* frame : frames) {
    if (!frame) continue;
    summary.anyFrame = true;
    // Frames without a line have no say in the line colour. Those with one are compared with the
    // first such frame: red, red and blue count as mixed.
    if (frame->line) {
      if (!lineSeen) summary.lineColor = frame->lineColor;
      else if (!summary.lineColor || *summary.lineColor != frame->lineColor) lineMixed = true;
      lineSeen = true;
    }
    if (frame->shadow) {
      if (!shadowSeen) summary.shadowColor = frame->shadowColor;
      else if (!summary.shadowColor || *summary.shadowColor != frame->shadowColor) shadowMixed = true;
      shadowSeen = true;
    }
    if (frame->hasPicture && frame->shading && !summary.anyShadedPicture) {
      // The first shaded picture supplies the two shading colours. Its second one is stored in
      // lineColor, hence this separate report beside the line colour.
      summary.anyShadedPicture = true;
      summary.shadingColor1 = frame->fillColor;
      summary.shadingColor2 = frame->lineColor;
    }
    // A frame with neither fill nor picture does not influence the fill state; the first one that
    // has either sets it.
    if (!frame->fill && !frame->hasPicture) continue;
    if (first) {
      first = false;
      if (frame->hasPicture) {
        summary.state = TFillState::Picture;
        summary.pictureFileName = frame->PictureFileName();
      } else if (frame->gradient) {
        summary.state = TFillState::Gradient;
        summary.fillColor = frame->fillColor;
        summary.gradientColor = frame->gradientColor;
        summary.gradientAngle = frame->gradientAngle;
      } else {
        summary.state = TFillState::Solid;
        summary.fillColor = frame->fillColor;
      }
      continue;
    }
    // Later pictures have to show the same file as the first, and later solid fills the same
    // colour. Solid red followed by solid blue gives None.
    if (frame->hasPicture) {
      if (!(summary.state == TFillState::Picture && summary.pictureFileName == frame->PictureFileName()))
        summary.state = TFillState::None;
    } else if (frame->gradient) {
      summary.state = TFillState::Gradient;
    } else if (!(summary.state == TFillState::Solid && summary.fillColor == frame->fillColor)) {
      summary.state = TFillState::None;
    }
  }
  summary.anyLine = lineSeen;
  // Cleared after the loop, because the comparisons inside need the first colour to the end. An
  // empty colour together with anyLine means that the frames differ.
  if (lineMixed) summary.lineColor.reset();
  summary.anyShadow = shadowSeen;
  if (shadowMixed) summary.shadowColor.reset();
  summary.onlyShadedPictures = !lineSeen && summary.anyShadedPicture;
  return summary;
}

TFontSummary SummarizeFonts(const TGraphSelection& selection) {
  TFontSummary summary;
  bool faceMixed = false, sizeMixed = false, colorMixed = false;
  bool bold = true, italic = true, underline = true, upper = true, super = true, sub = true;
  for (std::size_t i = 0; i < selection.SelectedFonts.size(); ++i) {
    const TRenderContent* line = i < selection.SelectedFontLines.size() ? selection.SelectedFontLines[i] : nullptr;
    // Fonts of lines with their own frame are not counted, so a selection of nothing else gives a
    // count of 0.
    if (line && line->ownFrame) continue;
    const TRenderFont& font = *selection.SelectedFonts[i];
    const TLayoutFont& f = font.Font();
    if (summary.count == 0) {
      summary.face = f.face;
      summary.size = f.size;
      summary.color = f.color;
    } else {
      if (summary.face != f.face) faceMixed = true;
      if (summary.size != f.size) sizeMixed = true;
      if (!summary.color || *summary.color != f.color) colorMixed = true;
    }
    ++summary.count;
    // A style is reported when all counted fonts have it: two bold fonts and a plain one give not
    // bold.
    bold = bold && (f.style & FontBold);
    italic = italic && (f.style & FontItalic);
    underline = underline && (f.style & FontUnderline);
    upper = upper && font.upperCase != 0;
    // Position 2 is superscript and 1 is subscript.
    super = super && font.position == 2;
    sub = sub && font.position == 1;
  }
  // The flags started as true and no font has tested them; without this return an empty selection
  // would be shown as bold, italic and so on.
  if (summary.count == 0) return summary;
  // An empty face, a size of 0 and a missing colour stand for mixed values.
  if (faceMixed) summary.face.clear();
  if (sizeMixed) summary.size = 0;
  if (colorMixed) summary.color.reset();
  summary.bold = bold;
  summary.italic = italic;
  summary.underline = underline;
  summary.upperCase = upper;
  summary.superscript = super;
  summary.subscript = sub;
  return summary;
}

// ---------------------------------------------------------------------------------------
// Content kinds

void SetContentKindNames(TRenderSettings& layout, int chartType) {
  using K = TRenderSettings;
  auto name = [&](std::size_t kind, AnsiString text) { layout.Contents(kind).displayName = std::move(text); };
  name(K::KindIndi, LangText(5684));
  AnsiString second;
  // The second person kind means something different from chart to chart, so its name depends on
  // the type; without a special case it is the first kind's name with a "(2)" added.
  switch (chartType) {
    case 6: second = LangText(5686); break;
    case 8: second = LangText(5023); break;
    case 16: second = LangText(5023) + "+" + LangText(5030); break;
    case 17:
    case 18:
    case 19: second = LangText(5030); break;
    default: second = LangText(5684) + " (2)"; break;
  }
  name(K::KindIndi2, second);
  name(K::KindPartnership, LangText(5685));
  // Left empty on purpose: ContentKindCaption() then supplies its own text for events.
  name(K::KindEvent, AnsiString());
  name(K::KindHeader, LangText(5681));
  name(K::KindSubheader, LangText(5682));
  name(K::KindSubheader2, LangText(5682) + " 2");
  name(K::KindSubheader3, LangText(5682) + " 3");
  name(K::KindSubheader4, LangText(5682) + " 4");
  name(K::KindFooter, LangText(5683));
  name(K::KindSource, LangText(5151));
  name(K::KindLocation, LangText(5101));
  name(K::KindTask, LangText(5351));
  name(K::KindBackground, LangText(5680));
  name(K::KindToc, LangText(5687));
  name(K::KindUser, LangText(5688));
}

// Tries the display name, then the fixed text for events, then the key the caller passed, which
// may be empty.
AnsiString ContentKindCaption(const TRenderContents& contents, std::size_t kind, AnsiView key) {
  if (!contents.displayName.empty()) return contents.displayName;
  if (kind == TRenderSettings::KindEvent) return LangText(5400);
  return AnsiString(key);
}

void NameContentKinds(TGraphOutput& output) {
  auto nameOne = [](TGraphOutput& one) {
    // Each output is named by its own chart type, so two sections of a book can give the second
    // person kind different names.
    if (TRenderSettings* layout = one.Layout()) SetContentKindNames(*layout, one.chartType);
    one.SetContentCaptionFlags();
  };
  if (auto* book = dynamic_cast<TGraphBook*>(&output)) {
    for (const std::shared_ptr<TGraphOutput>& section : book->sections.Items())
      if (section) nameOne(*section);
    // The book itself is not named, just its sections.
    return;
  }
  nameOne(output);
}

const std::vector<std::size_t>& ContentListKindOrder() {
  using K = TRenderSettings;
  static const std::vector<std::size_t> order = {
      K::KindIndi,       K::KindIndi2,      K::KindPartnership, K::KindLocation, K::KindSource,
      K::KindTask,       K::KindEvent,      K::KindHeader,      K::KindSubheader, K::KindSubheader2,
      K::KindSubheader3, K::KindSubheader4, K::KindFooter,      K::KindBackground, K::KindToc,
      K::KindUser};
  return order;
}

std::vector<TContentListRow> ContentListRows(TRenderSettings& layout, const TGraphSelection& selection) {
  std::vector<TContentListRow> rows;
  for (std::size_t kindIndex : ContentListKindOrder()) {
    TRenderContents* kind = &layout.Contents(kindIndex);
    // Listed kinds are those with a selected frame; selected fonts alone do not bring a kind in.
    if (std::find(selection.SelectedFrameContents.begin(), selection.SelectedFrameContents.end(), kind) ==
        selection.SelectedFrameContents.end())
      continue;
    // The current kind gets no heading row. The others are introduced by one that starts with "!"
    // and carries no line.
    if (kind != selection.CurrentContents) rows.push_back({"!" + ContentKindCaption(*kind, kindIndex, AnsiView()), kind, nullptr, false});
    // Counts the printed lines, since several items can share one. Items with newline yes, no, yes
    // get the suffixes "-1", none and "-2"; the first item never raises the count.
    int count = 1;
    for (std::size_t i = 0; i < kind->Count(); ++i) {
      TRenderContent* line = kind->GetItem(i);
      if (i > 0 && line->newline) ++count;
      AnsiString caption = ContentCaption(line->lng1, line->lng2, line->lng3, line->info);
      if (line->newline) caption += "-" + std::to_string(count);
      // Tested after the suffix is added, so an unnamed item that starts a line still gets a row
      // such as "-2".
      if (caption.empty()) continue;
      // One selected part is enough to mark the row, be it the line's own frame or any of its
      // three fonts.
      bool selected = line->ownFrame && line->ownFrame->selected;
      for (int n = 1; n <= 3 && !selected; ++n)
        if (const TRenderFont* font = line->Font(n)) selected = font->selected;
      rows.push_back({caption, kind, line, selected});
    }
  }
  return rows;
}

// ---------------------------------------------------------------------------------------
// Print options

TPrintOptionVisibility PrintOptionsFor(int chartType, bool poster, bool connectorUsed, std::size_t sortKeyCount,
                                       bool ancestorPage) {
  auto in = [chartType](std::initializer_list<int> types) {
    return std::find(types.begin(), types.end(), chartType) != types.end();
  };
  TPrintOptionVisibility v;
  v.lines = connectorUsed && chartType >= 1 && chartType <= 6;
  v.distances = connectorUsed;
  // Sorting needs pages and at least one sort key, so a poster does not offer it.
  v.sortAndGroup = !poster && sortKeyCount > 0;
  v.createFamilyFrames = in({6, 7});
  v.generationHeaders = poster || chartType == 6;
  v.generation0Siblings = in({1, 3, 4});
  // Types 1 to 14 without 4.
  v.generationLimits = (chartType >= 1 && chartType <= 3) || (chartType >= 5 && chartType <= 14);
  // Depends on the page shown and not on the chart type, so the caller has to decide it.
  v.generationLimit = ancestorPage;
  v.generationLimitAncestors = in({1, 3, 5, 6, 7, 12});
  v.generationLimitDescendants = in({2, 3, 8, 9});
  // Shares the list of the ancestor limit; a type added there gains this option as well.
  v.startKekule = v.generationLimitAncestors;
  v.indent = chartType == 8;
  return v;
}
