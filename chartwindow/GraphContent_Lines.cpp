// The content editor's line and sort-key operations, list texts and panel rules.
#include "chartwindow/GraphContent_Lines.h"

#include "chart/RenderContent.h"
#include "model/Language.h"

#include <algorithm>
#include <charconv>

namespace {

// The highlight vector may be shorter than the list; a row past its end counts as not highlighted,
// so callers need not resize it first.
bool Highlighted(const std::vector<bool>& highlighted, std::size_t row) {
  return row < highlighted.size() && highlighted[row];
}

bool AnyHighlighted(const std::vector<bool>& highlighted, std::size_t rows) {
  // Bounded by the row count, not by the vector, so flags left over beyond the end of the list
  // don't count.
  for (std::size_t row = 0; row < rows; ++row)
    if (Highlighted(highlighted, row)) return true;
  return false;
}

// The moving walk over any list of owned items; the highlight follows the items.
template <class Item>
bool MoveUp(std::vector<Item>& items, std::vector<bool>& highlighted) {
  // Brings the flags to the item count, cutting or filling with false, so that the unchecked
  // indexing below stays in range.
  highlighted.resize(items.size(), false);
  bool moved = false;
  bool previousStayed = false;  // the row above is highlighted and could not move
  for (std::size_t row = 0; row < items.size(); ++row) {
    if (!highlighted[row]) {
      previousStayed = false;
      continue;
    }
    // With rows 0, 1 and 3 of A B C D highlighted, A stays at the edge, B stays because A did, and
    // D changes places with C: A B D C, rows 0, 1 and 2 highlighted. Without previousStayed, B
    // would swap with A and the highlighted items would lose their order.
    if (row == 0 || previousStayed) {
      previousStayed = true;
      continue;
    }
    std::swap(items[row - 1], items[row]);
    highlighted[row - 1] = true;
    highlighted[row] = false;
    moved = true;
    previousStayed = false;
  }
  return moved;
}

template <class Item>
bool MoveDown(std::vector<Item>& items, std::vector<bool>& highlighted) {
  highlighted.resize(items.size(), false);
  bool moved = false;
  bool nextStayed = false;
  // Walks from the bottom because an item moved down lands on a row already passed; from the top
  // it would be met again and carried on to the end. The decrement inside the condition gives the
  // body size - 1 down to 0, and no pass for an empty list.
  for (std::size_t row = items.size(); row-- > 0;) {
    if (!highlighted[row]) {
      nextStayed = false;
      continue;
    }
    if (row + 1 == items.size() || nextStayed) {
      nextStayed = true;
      continue;
    }
    std::swap(items[row + 1], items[row]);
    highlighted[row + 1] = true;
    highlighted[row] = false;
    moved = true;
    nextStayed = false;
  }
  return moved;
}

void InsertLine(TRenderContents& contents, std::size_t place, std::unique_ptr<TRenderContent> line) {
  auto& lines = contents.Lines();
  // A place beyond the end appends; without the clamp the iterator handed to insert would be out
  // of range.
  place = std::min(place, lines.size());
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place), std::move(line));
}

AnsiString NumberText(int value) { return AnsiString(std::to_string(value)); }

}  // namespace

std::size_t ContentInsertPlace(const std::vector<bool>& highlighted) {
  // The result is not checked against a row count; AddFieldLine, AddLiteralLine and AddSortKey
  // clamp the place themselves.
  for (std::size_t row = 0; row < highlighted.size(); ++row)
    if (highlighted[row]) return row;
  return 0;
}

void HighlightAfterAdding(std::vector<bool>& highlighted, std::size_t rowCount) {
  highlighted.resize(rowCount, false);
  // After the first field goes into empty contents, row 0 is the field and row 1 its line break.
  // Highlighting row 1 makes ContentInsertPlace return 1, so the next field goes between the two,
  // before the break.
  if (rowCount > 1 && !AnyHighlighted(highlighted, rowCount)) highlighted[1] = true;
}

bool IsLineBreakRow(const TRenderContent& line) {
  // The path must match as a whole: "EVENTS[ALL].<NEWLINE>" is no such row, though
  // DrawsAsLineBreak accepts it.
  return line.newline && (line.info == "<NEWLINE>" || line.info.empty());
}

bool DrawsAsLineBreak(const TRenderContent& line) {
  const AnsiView info = line.info;
  return line.newline && (info.empty() || info.ends_with("<NEWLINE>"));
}

bool IsPicturePath(AnsiView path) {
  return path.find("PICTURE") != AnsiView::npos && path.find("<NEWLINE>") == AnsiView::npos;
}

AnsiString LiteralLinePath(AnsiView nodePath, AnsiView answer) {
  AnsiString path(nodePath);
  const std::size_t user = path.find("<USER>");
  // The 6 is the length of "<USER>". Quotes inside the answer are not escaped; LiteralOfLine still
  // returns them, since it cuts at the first quote and at the last character of the path.
  if (user != AnsiString::npos) path.erase(user, 6);
  return path + "\"" + AnsiString(answer) + "\"";
}

std::unique_ptr<TRenderContent> MakeContentLine(const TContentNodeLine& node, std::uint8_t contentKind,
                                                std::uint8_t alignment) {
  // Tested before the picture rule and the content kind, so for such a path the caller's alignment
  // is not used.
  const bool breakPath = node.path.find("<NEWLINE>") != AnsiString::npos;
  if (breakPath) {
    // As a layout file reads a line with the newline flag: left, fonts for every sex.
    return TRenderContent::Create(true, node.path, AlignLeft, node.lng1, node.lng2, node.lng3);
  }
  const bool picture = IsPicturePath(node.path);
  auto line = TRenderContent::Create(contentKind == ContentIndividual && !picture, node.path, alignment, node.lng1,
                                     node.lng2, node.lng3);
  if (picture) {
    // The own frame is also what makes ContentPanelState offer the size fields for this line
    // instead of the affix buttons. SetHighlightedFrameSize later changes only the two sizes, not
    // the modes.
    line->ownFrame = std::make_unique<TRenderFrame>();
    line->ownFrame->widthMode = 2;
    line->ownFrame->heightMode = 2;
    line->ownFrame->width = 40;
    line->ownFrame->height = 40;
  }
  return line;
}

std::size_t AddFieldLine(TRenderContents& contents, const TContentNodeLine& node, std::size_t place,
                         std::uint8_t alignment) {
  std::size_t added = 0;
  // The break goes in first and the field then at the same place, which pushes the break down
  // behind it. A field added to empty contents returns 2; "<NEWLINE>" added to empty contents
  // returns 1, as the one break serves both conditions.
  if (contents.Count() == 0 || node.path == "<NEWLINE>") {
    InsertLine(contents, place, TRenderContent::CreateNewLine());
    ++added;
  }
  if (node.path != "<NEWLINE>") {
    InsertLine(contents, place, MakeContentLine(node, contents.contentKind, alignment));
    ++added;
  }
  return added;
}

std::size_t AddLiteralLine(TRenderContents& contents, const TContentNodeLine& node, AnsiView answer, std::size_t place,
                           std::uint8_t alignment) {
  std::size_t added = 0;
  if (contents.Count() == 0) {
    InsertLine(contents, place, TRenderContent::CreateNewLine());
    ++added;
  }
  TContentNodeLine literal = node;
  // The line is created directly and not through MakeContentLine, because an answer such as
  // "PICTURE" would make the finished path pass IsPicturePath and get a frame.
  literal.path = LiteralLinePath(node.path, answer);
  // A literal is text: fonts by sex for persons, never an own frame.
  InsertLine(contents, place,
             TRenderContent::Create(contents.contentKind == ContentIndividual, literal.path, alignment, node.lng1,
                                    node.lng2, node.lng3));
  return added + 1;
}

bool MoveContentLinesUp(TRenderContents& contents, std::vector<bool>& highlighted) {
  return MoveUp(contents.Lines(), highlighted);
}

bool MoveContentLinesDown(TRenderContents& contents, std::vector<bool>& highlighted) {
  return MoveDown(contents.Lines(), highlighted);
}

std::vector<std::unique_ptr<TRenderContent>> TakeHighlightedLines(TRenderContents& contents,
                                                                  std::vector<bool>& highlighted) {
  std::vector<std::unique_ptr<TRenderContent>> taken;
  auto& lines = contents.Lines();
  std::vector<std::unique_ptr<TRenderContent>> kept;
  for (std::size_t row = 0; row < lines.size(); ++row) {
    (Highlighted(highlighted, row) ? taken : kept).push_back(std::move(lines[row]));
  }
  // Each line has been moved into one of the two vectors, so this assignment destroys only emptied
  // pointers. The highlighted lines and their fonts live on until the caller lets the result go.
  lines = std::move(kept);
  highlighted.assign(lines.size(), false);
  return taken;
}

const std::array<TPredefinedAffix, 11>& PredefinedAffixes() {
  // Text and face belong together: in a symbol face the byte selects a sign, and in another face
  // it would show a different character. The array is static, so pointers from PredefinedAffix
  // stay valid. Its size is part of the declared type, so a new item needs the header changed too.
  static const std::array<TPredefinedAffix, 11> items = {{
      {-1000, "*", ""},
      {-1001, "\xAC", "Wingdings"},
      {-1002, "\x86", ""},
      {-1003, "U", "Wingdings"},
      {-1004, "V", "Wingdings"},
      {-1005, "W", "Wingdings"},
      {-1006, "\xF9", "Wingdings"},
      {-1007, "o", "Wingdings"},
      {-1008, "\xD8", "Wingdings"},
      {-1009, "\xE0", "Wingdings"},
      {-1010, "x", ""},
  }};
  return items;
}

const TPredefinedAffix* PredefinedAffix(int tag) {
  for (const TPredefinedAffix& item : PredefinedAffixes())
    if (item.tag == tag) return &item;
  return nullptr;
}

bool SetHighlightedAffix(TRenderContents& contents, const std::vector<bool>& highlighted, bool suffix,
                         const std::optional<TRenderPrefix>& affix) {
  bool any = false;
  for (std::size_t row = 0; row < contents.Count(); ++row) {
    if (!Highlighted(highlighted, row)) continue;
    TRenderPrefix& target = suffix ? contents.GetItem(row)->suffix : contents.GetItem(row)->prefix;
    if (affix) {
      target = *affix;
      // Set after the copy, so the affix is switched on whatever flag the caller's value carries.
      // Switching off clears only this flag and keeps the text and face in the line.
      target.present = true;
    } else {
      target.present = false;
    }
    any = true;
  }
  return any;
}

bool SetHighlightedFrameSize(TRenderContents& contents, const std::vector<bool>& highlighted, bool height, int mm) {
  bool any = false;
  for (std::size_t row = 0; row < contents.Count(); ++row) {
    TRenderContent* line = contents.GetItem(row);
    // Highlighted lines without an own frame are passed over and do not count for the result. The
    // size is stored as given; the range 0 to 100 is checked in ParseFrameSizeField.
    if (!Highlighted(highlighted, row) || !line->ownFrame) continue;
    (height ? line->ownFrame->height : line->ownFrame->width) = mm;
    any = true;
  }
  return any;
}

std::optional<int> ParseFrameSizeField(AnsiView text) {
  int value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes no leading blank or plus sign and reports overflow as an error. It stops at
  // the first character that is not a digit, so comparing ptr with end turns away "40 mm".
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end || value < 0 || value > 100) return std::nullopt;
  return value;
}

std::optional<AnsiString> LiteralOfLine(const TRenderContent& line) {
  const std::size_t quote = line.info.find('"');
  if (quote == AnsiString::npos) return std::nullopt;
  // Keeps the subtraction below from wrapping when the first quote is the last character. For
  // "Born" in quotes the size is 6 and the quote at 0, so 4 characters from position 1 are
  // returned.
  if (quote + 1 >= line.info.size()) return AnsiString();
  return line.info.substr(quote + 1, line.info.size() - quote - 2);
}

bool SetLiteralOfLine(TRenderContent& line, AnsiView answer) {
  const std::size_t quote = line.info.find('"');
  if (quote == AnsiString::npos) return false;
  // Everything from the first quote on is replaced while the path before it stays:
  // EVENTS[ALL]."Born" with the answer Died becomes EVENTS[ALL]."Died".
  line.info = line.info.substr(0, quote + 1) + AnsiString(answer) + "\"";
  // The flag is derived anew from the whole path, so it follows the new answer and does not keep
  // its former value.
  line.newline = line.info.find("<NEWLINE>") != AnsiString::npos;
  return true;
}

std::vector<std::size_t> EditableLiteralRows(const TRenderContents& contents, const std::vector<bool>& highlighted) {
  std::vector<std::size_t> rows;
  for (std::size_t row = 0; row < contents.Count(); ++row) {
    const TRenderContent& line = *contents.GetItem(row);
    if (!Highlighted(highlighted, row)) continue;
    // The test is on the caption, the text ContentLineRowText shows in the list, not on the path
    // itself. The rows come back in ascending order.
    if (ContentCaption(line.lng1, line.lng2, line.lng3, line.info).find('"') != AnsiString::npos) rows.push_back(row);
  }
  return rows;
}

TSortEntry& AddSortKey(TSortList& sortList, const TContentNodeLine& node, std::size_t place) {
  AnsiString info = node.path;
  static constexpr AnsiView date = ".DATE";
  // The size is compared first because the subtraction would wrap for a shorter path. The dot is
  // part of the match, so a path already ending in ".SORTDATE" is left as it is.
  if (info.size() >= date.size() && AnsiView(info).substr(info.size() - date.size()) == date) {
    info.replace(info.size() - date.size(), date.size(), ".SORTDATE");
  }
  auto& entries = sortList.Entries();
  place = std::min(place, entries.size());
  auto entry = std::make_unique<TSortEntry>();
  entry->info = info;
  entry->nullHandling = NullsLast;
  entry->lng1 = node.lng1;
  entry->lng2 = node.lng2;
  entry->lng3 = node.lng3;
  // Must run before the insertion, while front() is still the old first key. Other keys keep their
  // flags.
  if (place == 0 && !entries.empty() && entries.front()->subheader) {
    entries.front()->subheader = false;
    entry->subheader = true;
  }
  // The entry lives on the heap, so the returned reference survives later growth or reordering of
  // the list; it ends when the key is deleted.
  TSortEntry& added = **entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(place), std::move(entry));
  RenumberSortKeyLevels(sortList);
  return added;
}

void RenumberSortKeyLevels(TSortList& sortList) {
  // Keys flagged yes, no, yes get the levels 1, 0, 2. Levels depend on the order, so each change
  // of order or flag here has to be followed by this call.
  int grouped = 0;
  for (auto& entry : sortList.Entries()) {
    if (entry->subheader) {
      entry->subheaderLevel = ++grouped;
    } else {
      entry->subheaderLevel = 0;
    }
  }
}

bool MoveSortKeysUp(TSortList& sortList, std::vector<bool>& highlighted) {
  const bool moved = MoveUp(sortList.Entries(), highlighted);
  // The sub-header flag travels with its key, unlike in AddSortKey, where a new first key takes it
  // over; only the levels are given anew.
  RenumberSortKeyLevels(sortList);
  return moved;
}

bool MoveSortKeysDown(TSortList& sortList, std::vector<bool>& highlighted) {
  const bool moved = MoveDown(sortList.Entries(), highlighted);
  RenumberSortKeyLevels(sortList);
  return moved;
}

bool DeleteHighlightedSortKeys(TSortList& sortList, std::vector<bool>& highlighted) {
  auto& entries = sortList.Entries();
  std::vector<std::unique_ptr<TSortEntry>> kept;
  bool any = false;
  for (std::size_t row = 0; row < entries.size(); ++row) {
    if (Highlighted(highlighted, row)) {
      any = true;
    } else {
      kept.push_back(std::move(entries[row]));
    }
  }
  // The highlighted keys were left in the old vector and are destroyed here, so references to them
  // from AddSortKey end at this point.
  entries = std::move(kept);
  highlighted.assign(entries.size(), false);
  RenumberSortKeyLevels(sortList);
  return any;
}

bool SetHighlightedDescending(TSortList& sortList, const std::vector<bool>& highlighted, bool descending) {
  bool any = false;
  for (std::size_t row = 0; row < sortList.Count(); ++row) {
    if (!Highlighted(highlighted, row)) continue;
    sortList.GetItem(row)->ascending = !descending;
    any = true;
  }
  return any;
}

bool SetFirstSortKeySubheader(TSortList& sortList, bool subheader) {
  if (sortList.Count() == 0) return false;
  sortList.GetItem(0)->subheader = subheader;
  // Later levels shift too: with flags no, yes the levels are 0, 1, and switching the first key on
  // makes them 1, 2.
  RenumberSortKeyLevels(sortList);
  return true;
}

AnsiString OwnFrameSizeText(const TRenderContent& line) {
  if (!line.ownFrame) return AnsiString();
  return " (" + NumberText(line.ownFrame->width) + " x " + NumberText(line.ownFrame->height) + " mm)";
}

AnsiString ContentLineRowText(const TRenderContent& line) {
  AnsiString caption = ContentCaption(line.lng1, line.lng2, line.lng3, line.info);
  // Only a break without a caption of its own shows the path name; otherwise its row would be
  // blank.
  if (caption.empty() && IsLineBreakRow(line)) caption = "<NEWLINE>";
  return caption + OwnFrameSizeText(line);
}

AnsiString SortKeyRowText(const TSortEntry& entry) {
  AnsiString text;
  for (int number : {entry.lng1, entry.lng2, entry.lng3}) {
    // Unused numbers are skipped before the separator is added, so a gap in the middle leaves no
    // doubled " -> ".
    if (number == 0) continue;
    if (!text.empty()) text += " -> ";
    text += LangText(number);
  }
  if (!entry.ascending) text += " (absteigend)";
  return text;
}

AnsiString SortHeadersCaption(const TSortList& sortList) {
  if (sortList.Count() == 0) return AnsiString();
  // The blank alone keeps this from being empty once there is a key; ContentPanelState relies on
  // that to decide whether the box is shown.
  return SortKeyRowText(*sortList.GetItem(0)) + " " + LangText(5656);
}

TContentPanelState ContentPanelState(const TRenderContents* contents, const TSortList* sortList,
                                     const std::vector<bool>& highlighted) {
  TContentPanelState state;
  // The contents decide when both are given; with neither there are 0 rows and nothing counts as
  // highlighted.
  const std::size_t rows = contents ? contents->Count() : sortList ? sortList->Count() : 0;
  const bool any = AnyHighlighted(highlighted, rows);
  // A highlighted top row turns moving up off for the whole selection; the bottom row does the
  // same for moving down.
  state.moveUpEnabled = any && !Highlighted(highlighted, 0);
  state.moveDownEnabled = any && rows > 0 && !Highlighted(highlighted, rows - 1);

  if (sortList) {
    for (std::size_t row = 0; row < sortList->Count(); ++row) {
      if (!Highlighted(highlighted, row)) continue;
      state.descendingVisible = true;
      state.descendingChecked = !sortList->GetItem(row)->ascending;
    }
    state.sortHeadersVisible = !SortHeadersCaption(*sortList).empty();
    state.sortHeadersChecked = sortList->Count() > 0 && sortList->GetItem(0)->subheader;
  }

  if (contents) {
    bool framed = false;
    bool unframedText = false;
    std::optional<int> width, height;
    bool widthsDiffer = false, heightsDiffer = false;
    for (std::size_t row = 0; row < contents->Count(); ++row) {
      if (!Highlighted(highlighted, row)) continue;
      const TRenderContent& line = *contents->GetItem(row);
      const bool lineBreak = IsLineBreakRow(line);
      if (!lineBreak && !line.ownFrame) state.affixEnabled = true;
      if (line.ownFrame) {
        framed = true;
        // Each frame is compared with the framed line before it, and the flag stays set once
        // raised: widths 40, 30, 30 count as different although the last two agree.
        if (width && *width != line.ownFrame->width) widthsDiffer = true;
        if (height && *height != line.ownFrame->height) heightsDiffer = true;
        width = line.ownFrame->width;
        height = line.ownFrame->height;
      } else if (!lineBreak) {
        unframedText = true;
      }
      if (line.info.find('"') != AnsiString::npos) state.editEnabled = true;
    }
    // Highlighted line breaks do not matter here, but a single unframed other line hides the size
    // fields.
    state.sizeVisible = framed && !unframedText;
    if (state.sizeVisible) {
      // The optional holds a value here, since framed is set only in the branch that also stores
      // width and height.
      state.commonWidth = widthsDiffer ? 0 : *width;
      state.commonHeight = heightsDiffer ? 0 : *height;
    }
  }
  // Exactly one of the two control groups is shown. In sort mode that is the affix group, which
  // then stays disabled.
  state.affixVisible = !state.sizeVisible;
  return state;
}
