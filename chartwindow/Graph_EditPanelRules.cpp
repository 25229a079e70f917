/*
 * Carries out the edit panel's commands on the layout's data, without touching a widget. Alignment
 * and deletion take the content list as a vector of rows in display order, where a row without a
 * line is a heading and a line break starts a new printed line. The font commands instead go
 * through the selection's fonts and change each in place. Deletion has to keep rows, selection and
 * the kind's lines in step, so its order of steps matters. A last function builds the sorted list
 * of faces to choose from.
 */
#include "chartwindow/Graph_EditPanelRules.h"

#include "output/CanvasTypes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

// Finds the rows printed on the same line as row i, both ends included. A break belongs to the
// line it begins. For heading, a, b, break, c (rows 0 to 4), row 2 gives 1 to 2, while rows 3 and
// 4 both give 3 to 4. A heading or an index past the end gives just i, so the caller must test the
// row first.
TRowRange AlignmentRange(const std::vector<TEditPanelRow>& rows, std::size_t i) {
  TRowRange range{i, i};
  if (i >= rows.size() || !rows[i].IsLine()) return range;
  if (!rows[i].IsLineBreak())
    while (range.first > 0 && rows[range.first - 1].IsLine() && !rows[range.first].IsLineBreak()) --range.first;
  while (range.last + 1 < rows.size() && rows[range.last + 1].IsLine() && !rows[range.last + 1].IsLineBreak())
    ++range.last;
  return range;
}

void AlignHighlightedRows(const std::vector<TEditPanelRow>& rows, std::uint8_t alignment) {
  // Relies on the order of the alignment constants: values up to AlignCentred apply to the whole
  // printed line, so rows that are not highlighted change too. Higher values apply to the
  // highlighted row alone.
  const bool wholeLine = alignment <= AlignCentred;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].highlighted || !rows[i].IsLine()) continue;
    if (!wholeLine) {
      rows[i].line->alignment = alignment;
      continue;
    }
    const TRowRange range = AlignmentRange(rows, i);
    for (std::size_t k = range.first; k <= range.last; ++k) rows[k].line->alignment = alignment;
  }
}

// Removes the highlighted lines from rows, selection and layout and returns how many went. The
// caller's rows shrink along with them, and i stays put after a deletion because the next row
// moves into its place.
std::size_t DeleteHighlightedRows(std::vector<TEditPanelRow>& rows, TGraphSelection& selection) {
  TRenderContents* current = selection.CurrentContents;
  std::size_t deleted = 0;
  std::size_t i = 0;
  while (i < rows.size()) {
    if (!rows[i].highlighted || !rows[i].IsLine()) {
      ++i;
      continue;
    }
    TRenderContent* line = rows[i].line;
    TRenderContents* kind = rows[i].contents;
    // The selection holds plain pointers: the line's fonts and its own frame leave it first.
    const std::array<bool, 3> wasSelected = selection.DeselectLines({line});
    // A row whose fonts are listed twice (the same line under another row) goes with it.
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
    std::erase_if(rows, [line](const TEditPanelRow& row) { return row.line == line; });
    if (kind) {
      auto& lines = kind->Lines();
      // Lines are held by smart pointers, so the match is on the address. Erasing the entry comes
      // after the selection and the rows have let go of the line.
      auto it = std::find_if(lines.begin(), lines.end(), [line](const auto& each) { return each.get() == line; });
      if (it != lines.end()) lines.erase(it);
    }
    ++deleted;
    // Frames that had a selected font in the deleted line are handed back to the selection, for
    // the current kind if there is one, else for the row's own.
    selection.ReselectKindFrames(current ? current : kind, wasSelected);
  }
  return deleted;
}

// ---------------------------------------------------------------------------------------
// Font commands

namespace {

template <typename Edit>
void EachSelectedFont(const TGraphSelection& selection, Edit edit) {
  for (TRenderFont* font : selection.SelectedFonts)
    if (font) edit(*font);
}

// The whole text must be a number: " +12 " gives 12, while "12pt", an empty text or a value too
// large for int gives 0. The plus sign is skipped by hand because from_chars does not accept it.
int IntegerOrZero(AnsiView text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  if (begin == end) return 0;
  if (text[begin] == '+') ++begin;
  int value = 0;
  const auto [ptr, error] = std::from_chars(text.data() + begin, text.data() + end, value);
  if (error != std::errc() || ptr != text.data() + end) return 0;
  return value;
}

}  // namespace

void SetSelectedFontsFace(const TGraphSelection& selection, AnsiView face) {
  EachSelectedFont(selection, [&](TRenderFont& font) { font.EditFont().face = AnsiString(face); });
}

// False means there was no text and nothing to refresh. Other text returns true, but only a size
// above 0 is written to the fonts.
bool SetSelectedFontsSize(const TGraphSelection& selection, AnsiView sizeText) {
  if (sizeText.empty()) return false;
  const int size = IntegerOrZero(sizeText);
  if (size > 0) EachSelectedFont(selection, [&](TRenderFont& font) { font.EditFont().size = size; });
  return true;
}

void SetSelectedFontsStyleBit(const TGraphSelection& selection, std::uint8_t bit, bool on) {
  EachSelectedFont(selection, [&](TRenderFont& font) {
    TLayoutFont& edited = font.EditFont();
    // Changes the one bit and keeps the other styles. The casts are needed because the bit
    // operators work in int.
    edited.style = on ? static_cast<std::uint8_t>(edited.style | bit) : static_cast<std::uint8_t>(edited.style & ~bit);
  });
}

void SetSelectedFontsUpperCase(const TGraphSelection& selection, bool on) {
  EachSelectedFont(selection, [&](TRenderFont& font) { font.upperCase = on ? 1 : 0; });
}

void SetSelectedFontsColor(const TGraphSelection& selection, TLayoutColor color) {
  EachSelectedFont(selection, [&](TRenderFont& font) { font.EditFont().color = color; });
}

void SetSelectedFontsPosition(const TGraphSelection& selection, std::uint8_t position) {
  EachSelectedFont(selection, [&](TRenderFont& font) { font.position = position; });
}

// ---------------------------------------------------------------------------------------
// Faces

std::vector<TFontNameEntry> FontNameEntries(const std::vector<TFontSubstitute>& table,
                                            const std::vector<TInstalledFamily>& installed,
                                            const std::function<int(AnsiView, AnsiView)>& compare) {
  std::vector<TFontNameEntry> entries;
  auto listed = [&](AnsiView name) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const TFontNameEntry& entry) { return compare(entry.name, name) == 0; });
  };
  auto isInstalled = [&](AnsiView family) {
    return std::any_of(installed.begin(), installed.end(),
                       [&](const TInstalledFamily& each) { return compare(each.name, family) == 0; });
  };
  // The table goes first, so a face it names keeps the table's symbol flag even if it is installed
  // as well. A row counts only if the family that stands in for the face is installed.
  for (const TFontSubstitute& row : table)
    if (isInstalled(row.family) && !listed(row.face))
      entries.push_back({row.face, row.symbols != TSymbolEncoding::None});
  for (const TInstalledFamily& family : installed) {
    if (!family.outlines || (!family.coversLatin && !family.onlySymbols) || listed(family.name)) continue;
    entries.push_back({family.name, family.onlySymbols});
  }
  // Uses the same comparison as the test for doubles, so names that count as equal there cannot
  // end up listed side by side.
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const TFontNameEntry& a, const TFontNameEntry& b) { return compare(a.name, b.name) < 0; });
  return entries;
}
