#pragma once
// The content editor's work on the lines of a box (a TRenderContents) and on the sort keys of
// a list (a TSortList), its list texts and which of its controls are enabled or shown. No
// widgets here: the dialog hands the highlighted rows in and shows what comes back.
#include "chart/RenderSettings.h"
#include "model/AnsiString.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// What a field of the field tree adds: its path (the prefix included) and its caption numbers.
struct TContentNodeLine {
  AnsiString path;
  int lng1 = 0, lng2 = 0, lng3 = 0;
};

// ---- Highlighted rows

// Where a new line goes: the first highlighted row, else 0.
std::size_t ContentInsertPlace(const std::vector<bool>& highlighted);
// After an addition: with nothing highlighted and more than one row, the second row is.
void HighlightAfterAdding(std::vector<bool>& highlighted, std::size_t rowCount);

// ---- Content lines

// A line break as a layout file gives it back: newline flag, path "<NEWLINE>" or empty.
bool IsLineBreakRow(const TRenderContent& line);
// A row the list draws as a thin rule: any line break, at the top level or inside a loop
// ("EVENTS[ALL].<NEWLINE>" breaks the line before each event).
bool DrawsAsLineBreak(const TRenderContent& line);
// A picture field: the path holds "PICTURE" and is no line break.
bool IsPicturePath(AnsiView path);
// The path of a literal: the node's path without "<USER>" and the answer in double quotes
// ("<USER>" and Born give "Born" quoted; "EVENTS[ALL].<USER>" gives EVENTS[ALL]."Born").
AnsiString LiteralLinePath(AnsiView nodePath, AnsiView answer);

// The line a field node makes: fonts by sex only for person contents (kind 0); a picture
// field gets an own frame of constant size 40 x 40 mm and font 1 only; a path with the
// newline flag gets alignment 0 and fonts for all three sexes, as a layout file reads it.
std::unique_ptr<TRenderContent> MakeContentLine(const TContentNodeLine& node, std::uint8_t contentKind,
                                                std::uint8_t alignment);

// Adds a field at the place (clamped to the end): "<NEWLINE>" adds a line break; a field
// added to empty contents is followed by a line break. Returns the number of lines added.
std::size_t AddFieldLine(TRenderContents& contents, const TContentNodeLine& node, std::size_t place,
                         std::uint8_t alignment);
// Adds the literal answer for a "<USER>" node at the place, with the same rule for empty
// contents.
std::size_t AddLiteralLine(TRenderContents& contents, const TContentNodeLine& node, AnsiView answer, std::size_t place,
                           std::uint8_t alignment);

// Moves the highlighted rows one place up (down) by the editor's walk: from the top (bottom),
// a highlighted row at the edge, or next to a highlighted row that could not move, stays;
// every other one changes places with its neighbour and stays highlighted. True when any moved.
bool MoveContentLinesUp(TRenderContents& contents, std::vector<bool>& highlighted);
bool MoveContentLinesDown(TRenderContents& contents, std::vector<bool>& highlighted);

// Takes the highlighted lines out of the contents, in their order; the caller drops its
// pointers to their fonts before it lets them go. The highlight is cleared.
std::vector<std::unique_ptr<TRenderContent>> TakeHighlightedLines(TRenderContents& contents,
                                                                  std::vector<bool>& highlighted);

// The predefined prefixes and suffixes, tags -1000 to -1010: a character (Windows-1252) and
// its face (empty: the line's own font).
struct TPredefinedAffix {
  int tag;
  AnsiString text;
  AnsiString fontFace;
};
const std::array<TPredefinedAffix, 11>& PredefinedAffixes();
// The item of a tag; nullptr for other tags.
const TPredefinedAffix* PredefinedAffix(int tag);

// Sets the prefix (or suffix) of every highlighted line: on with the text and face, or off
// when none is given. True when a line was highlighted.
bool SetHighlightedAffix(TRenderContents& contents, const std::vector<bool>& highlighted, bool suffix,
                         const std::optional<TRenderPrefix>& affix);
// Sets the width (or height) in mm of the own frame of every highlighted framed line. True
// when a frame was set.
bool SetHighlightedFrameSize(TRenderContents& contents, const std::vector<bool>& highlighted, bool height, int mm);
// A size field's text: an integer 0..100, nothing for an empty or other text.
std::optional<int> ParseFrameSizeField(AnsiView text);

// The literal a line offers for editing: the text between the first double quote of its
// path and the path's last character; nothing when the path holds no quote.
std::optional<AnsiString> LiteralOfLine(const TRenderContent& line);
// Puts the answer in place of the literal: the path up to and including its first quote,
// the answer and a closing quote. False when the path holds no quote.
bool SetLiteralOfLine(TRenderContent& line, AnsiView answer);
// The lines the edit button edits: highlighted, and their caption holds a double quote.
std::vector<std::size_t> EditableLiteralRows(const TRenderContents& contents, const std::vector<bool>& highlighted);

// ---- Sort keys

// Adds a sort key for the node at the place (clamped): ".DATE" at the end becomes
// ".SORTDATE", nulls last, ascending, no sub-header; put first, it takes the sub-header flag
// of the old first key. The levels are given anew.
TSortEntry& AddSortKey(TSortList& sortList, const TContentNodeLine& node, std::size_t place);
// The sub-header levels as reading a layout gives them: one above the grouped keys before.
void RenumberSortKeyLevels(TSortList& sortList);
bool MoveSortKeysUp(TSortList& sortList, std::vector<bool>& highlighted);
bool MoveSortKeysDown(TSortList& sortList, std::vector<bool>& highlighted);
// Removes the highlighted keys; the highlight is cleared. True when any was removed.
bool DeleteHighlightedSortKeys(TSortList& sortList, std::vector<bool>& highlighted);
// Every highlighted key: ascending := not descending. True when a key was highlighted.
bool SetHighlightedDescending(TSortList& sortList, const std::vector<bool>& highlighted, bool descending);
// The first key's sub-header flag; nothing when the list is empty.
bool SetFirstSortKeySubheader(TSortList& sortList, bool subheader);

// ---- List texts

// " (40 x 40 mm)" for a line with an own frame, else empty.
AnsiString OwnFrameSizeText(const TRenderContent& line);
// A line's row: its ContentCaption and the own-frame size text.
AnsiString ContentLineRowText(const TRenderContent& line);
// A sort key's row: the texts of its caption numbers joined by " -> ", and " (absteigend)"
// when it sorts descending.
AnsiString SortKeyRowText(const TSortEntry& entry);
// The caption of the sub-header box: the first key's row and " " + "as subheaders"; empty
// (the box hidden) without keys.
AnsiString SortHeadersCaption(const TSortList& sortList);

// ---- The panel below the list

struct TContentPanelState {
  bool descendingVisible = false;
  bool descendingChecked = false;  // the last highlighted key sorts descending
  bool affixEnabled = false;       // the prefix and suffix buttons
  bool affixVisible = true;
  bool sizeVisible = false;        // the size fields and their labels, also their enabling
  int commonWidth = 0;             // 0 when the highlighted frames differ
  int commonHeight = 0;
  bool moveUpEnabled = false;
  bool moveDownEnabled = false;
  bool editEnabled = false;
  bool sortHeadersVisible = false;
  bool sortHeadersChecked = false;
};
// The panel for the highlighted rows of the contents (content mode) or of the sort list
// (sort mode); the other is null.
TContentPanelState ContentPanelState(const TRenderContents* contents, const TSortList* sortList,
                                     const std::vector<bool>& highlighted);
