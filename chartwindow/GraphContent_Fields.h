#pragma once
// The field tree of the content editor, below its window: which fields of a record kind a box
// may print, as nodes with caption numbers, field paths and pictures. Groups that lead to
// person or partnership fields of related records are built only when they are expanded.
#include "chartwindow/GraphContent_Lines.h"
#include "model/AnsiString.h"

#include <bitset>
#include <cstdint>
#include <variant>
#include <vector>

class TFamTree;

// Event types 0..55.
using TContentEventSet = std::bitset<56>;

// The four event-type sets of a family tree.
struct TContentEventTypes {
  TContentEventSet personUsed;
  TContentEventSet personUsedTwice;  // more than once in one person
  TContentEventSet familyUsed;
  TContentEventSet familyUsedTwice;  // more than once in one family
};
// The sets over every person and family of the tree (type 46 never).
TContentEventTypes UsedContentEventTypes(const TFamTree& tree);
// The sets of "show unused elements": persons 1..36 and 47..50, families 1, 2, 37..45 and 51.
TContentEventTypes AllContentEventTypes();

// The field flags of a chart output: what numbers and relations it can print.
enum TContentFieldFlag : std::uint8_t {
  FieldFlagGeneration = 1,
  FieldFlagKekule = 2,
  FieldFlagDescendantNumbers = 4,
  FieldFlagIndiNo = 8,
  FieldFlagFamNo = 16,
  FieldFlagPartnership = 32,
  FieldFlagParents = 64,
  FieldFlagPartnerNo = 128,
};

// A group whose text number becomes part of the captions of the lines below it.
struct TTempID {
  int number = 0;
};
// A group whose children are built on its first expansion.
struct TExpandTree {
  int kind = 0;  // 0 person fields, 1 partnership fields
  AnsiString prefix;
  bool numbers = false;
  bool detail = false;
  int caption = 0;
};

// The node pictures (indexes into the menu images).
enum TFieldPicture : int {
  FieldPictureField = 72,
  FieldPictureGroup = 73,
  FieldPictureOpenGroup = 74,
  FieldPictureLineBreak = 75,
  FieldPictureUserText = 76,
  FieldPicturePicture = 77,
  FieldPictureNumber = 78,
};

struct TFieldNode {
  int caption = 0;  // text number
  int picture = FieldPictureField;
  // A field (a line with a path) or a group (a line with an empty path: only its caption
  // numbers); a TTempID group; a TExpandTree group not built yet; nothing (the "Facts" group).
  std::variant<std::monostate, TContentNodeLine, TTempID, TExpandTree> data;
  // The caption numbers the enclosing groups give, outermost first.
  std::vector<int> levels;
  std::vector<TFieldNode> children;

  bool IsField() const;                 // a line that can be added
  bool HasChildrenToBuild() const;      // a TExpandTree
  const TContentNodeLine* Line() const; // the line of a field or group; null otherwise
};

struct TFieldTreeOptions {
  std::uint8_t fieldFlags = 0;
  TContentEventTypes events;
};

// The root of the tree for a record kind (0 person, 1 partnership, 2 event, 3 source, 4 place,
// 5 task, 6 subheader, 7 page element): "<NEWLINE>", "<USER>", then the kind's fields.
std::vector<TFieldNode> BuildFieldTreeRoot(int kind, const TFieldTreeOptions& options);
// Expands a TExpandTree node: its data becomes a TTempID of its caption number (nothing when
// that is 0) and its children are built. Nothing happens to other nodes.
void ExpandFieldNode(TFieldNode& node, const TFieldTreeOptions& options);
