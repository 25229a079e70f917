#pragma once
// The edit panel's font and content-line commands, below the window: which rows of the content
// list an alignment reaches, the deletion of the highlighted content lines, the font commands
// over the selected fonts and the faces the font-name box lists.
#include "chartwindow/GraphSelection.h"
#include "output/FontSubstitution.h"

#include <cstddef>
#include <optional>
#include <vector>

// One row of the content list: a kind's heading (no line) or a content line, and whether the
// user highlighted it.
struct TEditPanelRow {
  TRenderContents* contents = nullptr;
  TRenderContent* line = nullptr;
  bool highlighted = false;
  bool IsLine() const { return line != nullptr; }
  bool IsLineBreak() const { return line && line->newline; }
};

// The rows an alignment of row i gives to its whole printed line: back to the line break that
// opens it (or the first line of the kind), forward up to the row before the next line break.
// A heading ends the walk both ways. i itself when it is not a content line.
struct TRowRange {
  std::size_t first = 0, last = 0;
};
TRowRange AlignmentRange(const std::vector<TEditPanelRow>& rows, std::size_t i);
// Gives the alignment to the highlighted content lines: 0, 1 and 2 (left, right, centred) to
// their whole printed lines, 3 and 4 (left and right tab) to each line alone.
void AlignHighlightedRows(const std::vector<TEditPanelRow>& rows, std::uint8_t alignment);

// Deletes the highlighted content lines: each line's fonts leave the selection before the line
// is removed from its kind and destroyed, the rows close up behind it (the next row moves into
// its place and is looked at next), and when nothing is selected any more the current kind's
// frames whose fonts were selected are selected again, so that the panel keeps the kind.
// Returns the number of lines deleted.
std::size_t DeleteHighlightedRows(std::vector<TEditPanelRow>& rows, TGraphSelection& selection);

// ---- Font commands over the selected fonts (each font edited on its own font object)

void SetSelectedFontsFace(const TGraphSelection& selection, AnsiView face);
// The size text read as an integer (0 when it is not one) and set where it is above 0. False
// when the text is empty: then nothing changes and nothing counts as edited.
bool SetSelectedFontsSize(const TGraphSelection& selection, AnsiView sizeText);
// Adds or removes one style bit (FontBold, FontItalic, FontUnderline); the others stay.
void SetSelectedFontsStyleBit(const TGraphSelection& selection, std::uint8_t bit, bool on);
void SetSelectedFontsUpperCase(const TGraphSelection& selection, bool on);
void SetSelectedFontsColor(const TGraphSelection& selection, TLayoutColor color);
// 0 normal, 1 subscript, 2 superscript.
void SetSelectedFontsPosition(const TGraphSelection& selection, std::uint8_t position);

// ---- The faces of the font-name box

struct TInstalledFamily {
  AnsiString name;
  bool coversLatin = false;
  bool onlySymbols = false;  // the family's only writing system is Symbol
  bool outlines = false;     // scalable outlines (no bitmap font)
};
struct TFontNameEntry {
  AnsiString name;
  bool symbol = false;  // drawn in the box's font with " (Symbol)"
  friend bool operator==(const TFontNameEntry&, const TFontNameEntry&) = default;
};
// The faces of the substitution table whose family is installed, under the names layouts use,
// then every installed family with outlines that covers Latin or holds only symbols; each name
// once (compared without regard to case), sorted by the compare given (case-insensitive).
std::vector<TFontNameEntry> FontNameEntries(const std::vector<TFontSubstitute>& table,
                                            const std::vector<TInstalledFamily>& installed,
                                            const std::function<int(AnsiView, AnsiView)>& compare);
