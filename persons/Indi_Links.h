#pragma once
// The person window's edits of links, below the window: parents, partners and children, the
// order of parent families, partners, children, further names and media, the deletes of notes
// and citations, the call-name underline, drops and place rows, the portrait's rectangle and
// the parts of further names. Everything works on plain model pointers of the current tree;
// nothing here touches a widget. Each operation that changes what the family file stores
// marks the tree modified.
#include "model/AnsiString.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class TFamily;
class TIndividual;
class TMultimedia;
class TName;
class TNote;
class TRecord;
class TRecordWithMMandNotes;
class TRecordWithNotes;
class TSource;
class TSourceCit;

// Told about a family, citation or note just before it is freed, when it is out of the lists
// of the person shown (the record-deletion hand-off, so that editors on it let go). May be
// empty.
using TRecordFreeingNotice = std::function<void(TRecord* record)>;

// ---------------------------------------------------------------------------------------
// Parents

// A choice of parents for one parent family of a person.
struct TParentsChoice {
  int position = 0;  // the parent family replaced; none when the person has none there
  TIndividual* father = nullptr;
  TIndividual* mother = nullptr;
  int fatherRelation = 0;
  int motherRelation = 0;
};

// Makes the chosen pair the person's main parents: the family at the position is replaced by
// the family of the pair (the father's last own family whose wife place holds the mother, else
// the mother's last own family whose husband place holds the father, an empty place standing
// for a missing parent; else a new family), which comes to the front of the person's parent
// families without a second entry. The replaced family loses the person as a child and is
// freed when it is left without children and without a partner of the two, unless it is the
// family found. Answers the parents' family.
TFamily* SetParents(TIndividual* individual, const TParentsChoice& choice,
                    const TRecordFreeingNotice& freeing = {});

// The partners of the chosen parent's own families that have another partner, in family
// order: the persons offered as the other parent.
std::vector<TIndividual*> OtherParentCandidates(const TIndividual* chosenParent);

// Appends a new empty parent family with the person as its child, both relations unknown.
TFamily* AddParents(TIndividual* individual);
// The person leaves the parent family at the position; the family is freed when it is then
// without children and lacks a husband or a wife. False for a position that names none.
bool DeleteParents(TIndividual* individual, int position, const TRecordFreeingNotice& freeing = {});

// The enabling rule of the moves of a list's entry.
bool CanMoveUp(int position, int count);    // 0 < position < count
bool CanMoveDown(int position, int count);  // 0 <= position < count - 1
// Where a drag onto a list lands: the entry under the point, the last when below the last
// entry (entryUnderPoint -1); -1 for an empty list.
int DropPosition(int entryUnderPoint, int count);

// Exchanges the parent family at the position with its neighbour (the first is the main
// parents). False when the move is not possible.
bool ParentsMoveUp(TIndividual* individual, int position);
bool ParentsMoveDown(TIndividual* individual, int position);
// Moves the parent family from one position to another by successive exchanges, then sorts the
// person's own families again.
bool ParentsDragTo(TIndividual* individual, int from, int to);

// ---------------------------------------------------------------------------------------
// Partners

// A new family of a and b (either may be null) in the order rule of partners, then ordered by
// sex: b becomes husband and a wife when only a is given and is "F", only b is given and is
// "M", both are given and a is "F" while b is not, or a is not "M" while b is "M". Added to
// the own families of each given partner.
TFamily* CreateFamily(TIndividual* a, TIndividual* b);

// The children of the single-parent families (own families without another partner) of the
// shown person, then of the partner, in family and child order: the children offered for a
// new partnership.
std::vector<TIndividual*> ChildrenOfferCandidates(const TIndividual* shown, const TIndividual* partner);
// Moves each checked child into the new family (relations natural): it leaves its last parent
// family in which the shown person or the partner is the only partner; such a family left
// without children is freed.
void MoveChildrenToPartnership(TFamily* newFamily, TIndividual* shown, TIndividual* partner,
                               const std::vector<TIndividual*>& checkedChildren,
                               const TRecordFreeingNotice& freeing = {});

// The shown person leaves the family's partner place; the family stays for the partner and is
// freed only when it is left without partners and children. Answers whether it was freed.
bool RemovePartnership(TIndividual* shown, TFamily* family, const TRecordFreeingNotice& freeing = {});

// The own families of the person are listed by date; a move exchanges the positions of the
// family at the position and its neighbour in the tree's family list, then sorts the own
// families again, so that only undated or equally dated ones visibly move.
bool MarriageMoveUp(TIndividual* shown, int position);
bool MarriageMoveDown(TIndividual* shown, int position);
bool MarriagesDragTo(TIndividual* shown, int from, int to);

// ---------------------------------------------------------------------------------------
// Children

struct TAddChildrenResult {
  TFamily* family = nullptr;          // the partnership the children went to
  std::vector<TIndividual*> refused;  // the shown person or the partner, in the order chosen
};
// Adds the chosen persons as children (relations natural) of the partnership, which is made
// as a single-parent family of the shown person when none is given (only when one is added).
// The shown person and the partner are refused; a child of the partnership keeps one entry.
TAddChildrenResult AddChildren(TIndividual* shown, TFamily* partnership,
                               const std::vector<TIndividual*>& chosen);
// The child leaves the family; a family left without children that lacks a husband or a wife
// is freed. Answers whether it was freed.
bool RemoveChild(TFamily* family, TIndividual* child, const TRecordFreeingNotice& freeing = {});
// Exchanges the child entries (each place keeps its entry number), then sorts by birth.
bool MoveChildUp(TFamily* family, int position);
bool MoveChildDown(TFamily* family, int position);
bool ChildrenDragTo(TFamily* family, int from, int to);

// ---------------------------------------------------------------------------------------
// Further names and media

// Moves a further name by successive exchanges.
bool MoreNamesDragTo(TIndividual* individual, int from, int to);

// The enabling rule of the media moves: only the record's own media, listed before the media
// of its events, move.
bool CanMoveMediumUp(int position, int ownCount);    // 0 < position < ownCount
bool CanMoveMediumDown(int position, int ownCount);  // 0 <= position < ownCount - 1
bool MoveMediumUp(TRecordWithMMandNotes* record, int position);
bool MoveMediumDown(TRecordWithMMandNotes* record, int position);
// A drag within the record's own media, by successive exchanges; false when either end lies
// outside them.
bool MediaDragTo(TRecordWithMMandNotes* record, int from, int to);

// Links a dropped note or medium unless the record links it already; answers whether it did.
bool LinkNote(TRecordWithNotes* record, TNote* note);
bool LinkMedium(TRecordWithMMandNotes* record, TMultimedia* medium);

// ---------------------------------------------------------------------------------------
// Notes and citations

enum class TNoteDeleteResult : std::uint8_t {
  Kept,      // the only link, and the question was refused
  Unlinked,  // other records still use the note
  Freed,     // the last link, asked and confirmed: the note is gone
};
// Deletes the record's link to the note: only the link when the note is used more than once,
// else after `confirmFreeing` answered true (the question whether to delete the note
// completely) the note itself.
TNoteDeleteResult DeleteNoteLink(TRecordWithNotes* record, TNote* note,
                                 const std::function<bool()>& confirmFreeing,
                                 const TRecordFreeingNotice& freeing = {});

// Deletes a citation of a list entry: the citation is taken out of the names of the person
// (when the entry's record is a person) and of the record, then freed once. Answers the
// source it cited (null when none), for the sources-changed broadcast; nothing is freed when
// neither the record nor its names hold the citation.
TSource* DeleteCitation(TRecord* record, TSourceCit* citation, const TRecordFreeingNotice& freeing = {});

// ---------------------------------------------------------------------------------------
// The call-name underline

struct TUnderlineToggle {
  std::vector<bool> underlined;  // one flag per character of the text
  int selectionStart = 0;
  int selectionLength = 0;
};
// Widens the selection to whole words (a caret inside a word takes the word) and underlines
// them, or removes the underline when they are underlined throughout. Nothing changes when
// the selection does not start inside the text.
TUnderlineToggle ToggleUnderlineWords(AnsiView text, const std::vector<bool>& underlined,
                                      int selectionStart, int selectionLength);

// ---------------------------------------------------------------------------------------
// Drops onto the person window

// The kinds of drags: a reorder inside a list, then the windows that drag records or texts.
enum TDragTag : std::uint8_t {
  DragReorder = 0,
  DragPlace = 1,       // places window
  DragNote = 2,        // notes window
  DragMedium = 3,      // media window
  DragSource = 4,      // sources window
  DragRepository = 5,  // sources window
  DragName = 6,        // value index: last names or first names
  DragEventValue = 7,  // value index: an event value
};

enum class TDropTarget : std::uint8_t {
  PersonPanel,          // the person panel, its pages, labels and fields
  PartnershipPanel,     // the partnership panel, its pages, labels and date fields
  PersonPlaceEdit,      // a place edit of a person row
  PartnershipPlaceEdit  // a place edit of a partnership row
};

enum class TDropAction : std::uint8_t {
  None,
  Note,        // link the note (person or partnership)
  Medium,      // link the medium
  Source,      // add a citation of the source
  Name,        // add the last name or first names
  EventValue,  // add the attribute
  Place,       // the place edit takes the place name, then the place rows are stored
  Reorder,     // the list's own reorder
};

struct TDropQuery {
  int tag = DragReorder;
  TDropTarget target = TDropTarget::PersonPanel;
  bool individualShown = false;
  bool partnershipSelected = false;
  // For a reorder: the drag comes from the list it is dropped on.
  bool fromTargetList = false;
};
struct TDropDecision {
  bool accepted = false;
  TDropAction action = TDropAction::None;
};
TDropDecision DecideDrop(const TDropQuery& query);

// ---------------------------------------------------------------------------------------
// Place rows

// True when the place edit of a row differs from the place of its row's event: the eight
// person rows always, the four partnership rows when a partnership is selected. False
// without a shown person.
bool PlaceRowsDiffer(const TIndividual* shown, const TFamily* partnership,
                     const std::array<std::uint8_t, 8>& personRowKinds,
                     const std::array<AnsiString, 8>& personPlaces,
                     const std::array<std::uint8_t, 4>& familyRowKinds,
                     const std::array<AnsiString, 4>& familyPlaces);

// ---------------------------------------------------------------------------------------
// Portrait

struct TPortraitRect {
  int right = 0;
  int bottom = 0;
};
// The rectangle (0, 0, right, bottom) made narrower for a picture higher than wide, or lower
// for one wider than high, to the picture's proportions; a square picture (or one without
// size) leaves it.
TPortraitRect FitPortraitRect(int pictureWidth, int pictureHeight, TPortraitRect rectangle);

// ---------------------------------------------------------------------------------------
// Further names

// A part of a further name as the main name stores it: every "/" a blank, trimmed (the "_"
// marks of first names stay).
AnsiString NormalizeNamePart(AnsiView text);
// Stores the edited parts into the further name when it is still one of the person's (its
// place is looked up again); the married name keeps no first names. Answers whether it stored.
bool StoreMoreName(TIndividual* individual, TName* name, int kind, AnsiView firstNames, AnsiView lastName);
