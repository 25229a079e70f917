/*
 * Edits the links between persons, families, notes, media and citations, and holds the decisions
 * behind the person window's drags and drops. A child's link to a family is kept on both sides, in
 * the family's children and in the child's parentFamilies, so the functions here change the two
 * together. Where an edit leaves a family without purpose it goes through FreeFamily, which sends
 * the freeing notice before the tree deletes the record. Edits end in MarkTreeModified, and
 * rejected input returns before it. The boolean results differ: moves report that something moved,
 * while RemovePartnership and RemoveChild report that the family was freed.
 */
#include "persons/Indi_Links.h"

#include "model/GEDCOMclasses.h"
#include "model/Numbers.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <memory>

namespace {

// The notice is optional. It is sent while the record still exists, so the receiver can let go of
// its pointers to it.
void Notify(const TRecordFreeingNotice& freeing, TRecord* record) {
  if (freeing) freeing(record);
}

// Frees a family through the tree's one delete, after the hand-off.
void FreeFamily(TFamily* family, const TRecordFreeingNotice& freeing) {
  Notify(freeing, family);
  if (FamTree) FamTree->DeleteFamily(family);
}

// Also true when both partners are missing. The functions that free a childless family use this
// test, so that a couple without children stays.
bool LacksAPartner(const TFamily* family) { return !family->husband || !family->wife; }

// The other partner of a family of the person (the wife when it is the husband).
TIndividual* OtherPartner(const TFamily* family, const TIndividual* person) {
  // Expects a person who is a partner of the family: for anyone else the husband comes back. The
  // result is null when the other place is empty.
  return family->husband == person ? family->wife : family->husband;
}

// The person is the family's only partner.
bool IsSingleParentFamilyOf(const TFamily* family, const TIndividual* person) {
  // Without this test a null person would match a family that has no partners at all, since null
  // equals its empty places.
  if (!person) return false;
  return (family->husband == person && !family->wife) || (family->wife == person && !family->husband);
}

// Moves the entry at `from` to `to` by exchanges of neighbours.
template <class Exchange>
void MoveBySuccessiveExchanges(int from, int to, Exchange exchange) {
  // At most one of the loops runs. Moving 0 to 2 in A B C D gives B A C D, then B C A D: the
  // entries passed over keep their order, whereas one exchange of 0 and 2 would give C B A D.
  for (; from < to; ++from) exchange(from, from + 1);
  for (; from > to; --from) exchange(from, from - 1);
}

bool InRange(int position, int count) { return position >= 0 && position < count; }

// Exchanges the places of two families in the tree's family list, which orders families of
// equal or missing dates.
void ExchangeTreePositions(TFamily* a, TFamily* b) {
  if (!FamTree) return;
  int first = FamTree->families.IndexOf(a);
  int second = FamTree->families.IndexOf(b);
  // A family that is not in the tree's list has no place to exchange, so both positions must be
  // found.
  if (first >= 0 && second >= 0) FamTree->families.Exchange(first, second);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Parents

TFamily* SetParents(TIndividual* individual, const TParentsChoice& choice, const TRecordFreeingNotice& freeing) {
  if (!individual) return nullptr;
  TFamilyRefs& parents = individual->parentFamilies;
  // A position outside the list means that no existing parents are replaced and the pair is simply
  // added.
  TFamily* old = InRange(choice.position, parents.Count()) ? parents.GetItem(choice.position) : nullptr;
  if (old) {
    parents.RemoveAll(old);
    old->children.Remove(individual);
  }

  // The family of the pair: first among the father's families, then among the mother's.
  TFamily* found = nullptr;
  // A missing partner is matched too: with no mother chosen, a family of the father without a wife
  // is taken. There is no break, so the last match wins.
  if (choice.father)
    for (TFamily* family : choice.father->Families())
      if (family->wife == choice.mother) found = family;
  if (!found && choice.mother)
    for (TFamily* family : choice.mother->Families())
      if (family->husband == choice.father) found = family;
  // Reached with both parents null as well, which then makes a family without partners.
  if (!found) found = CreateFamily(choice.father, choice.mother);

  // The old family goes only now, and never when it is the one found.
  if (old && old != found && old->children.GetCount() == 0 && LacksAPartner(old)) FreeFamily(old, freeing);

  found->children.Add(individual, choice.fatherRelation, choice.motherRelation);
  // Removing first keeps the family from standing in the list twice. The insertion at 0 makes the
  // chosen pair the first parents, whatever position was edited.
  parents.RemoveAll(found);
  parents.Insert(0, found);
  MarkTreeModified();
  return found;
}

std::vector<TIndividual*> OtherParentCandidates(const TIndividual* chosenParent) {
  std::vector<TIndividual*> candidates;
  if (!chosenParent) return candidates;
  // Families without another partner add nothing. A person who shares two families with the chosen
  // parent is listed twice.
  for (const TFamily* family : chosenParent->Families())
    if (TIndividual* other = OtherPartner(family, chosenParent)) candidates.push_back(other);
  return candidates;
}

// Gives the person a new family without partners, added at the end of the parents list, where
// SetParents would put its family at the front.
TFamily* AddParents(TIndividual* individual) {
  if (!individual) return nullptr;
  TFamily* family = NewFamily();
  family->children.Add(individual, RelationUnknown, RelationUnknown);
  individual->parentFamilies.Add(family);
  MarkTreeModified();
  return family;
}

bool DeleteParents(TIndividual* individual, int position, const TRecordFreeingNotice& freeing) {
  if (!individual || !InRange(position, individual->parentFamilies.Count())) return false;
  // The family is fetched before the list changes, because the position no longer names it
  // afterwards. The children are counted only after the removal, so an only child leaves the
  // family empty and, if a partner is missing too, freed. The result is true whether or not the
  // family survives.
  TFamily* family = individual->parentFamilies.GetItem(position);
  family->children.Remove(individual);
  individual->parentFamilies.RemoveAll(family);
  MarkTreeModified();
  if (family->children.GetCount() == 0 && LacksAPartner(family)) FreeFamily(family, freeing);
  return true;
}

// With three entries, positions 1 and 2 can move up and positions 0 and 1 down; an empty list
// allows neither.
bool CanMoveUp(int position, int count) { return position > 0 && position < count; }
bool CanMoveDown(int position, int count) { return position >= 0 && position < count - 1; }

// A drop on no entry, such as below the last one, counts as a drop on the last. An empty list
// gives -1, which the drag functions reject.
int DropPosition(int entryUnderPoint, int count) {
  if (count <= 0) return -1;
  return InRange(entryUnderPoint, count) ? entryUnderPoint : count - 1;
}

bool ParentsMoveUp(TIndividual* individual, int position) {
  if (!individual || !CanMoveUp(position, individual->parentFamilies.Count())) return false;
  individual->parentFamilies.Exchange(position, position - 1);
  MarkTreeModified();
  return true;
}

bool ParentsMoveDown(TIndividual* individual, int position) {
  if (!individual || !CanMoveDown(position, individual->parentFamilies.Count())) return false;
  individual->parentFamilies.Exchange(position, position + 1);
  MarkTreeModified();
  return true;
}

bool ParentsDragTo(TIndividual* individual, int from, int to) {
  if (!individual) return false;
  TFamilyRefs& parents = individual->parentFamilies;
  if (!InRange(from, parents.Count()) || !InRange(to, parents.Count()) || from == to) return false;
  MoveBySuccessiveExchanges(from, to, [&](int i, int j) { parents.Exchange(i, j); });
  // The sort runs after the exchanges and can change the order again, so true means that a move
  // was made, not that the entry ended at `to`.
  individual->SortFamilies();
  MarkTreeModified();
  return true;
}

// ---------------------------------------------------------------------------------------
// Partners

TFamily* CreateFamily(TIndividual* a, TIndividual* b) {
  auto letter = [](const TIndividual* person) { return person->SexLetter(); };
  // Decides whether a takes the wife's place: a lone woman in a, a lone man in b, a woman in a
  // beside someone who is not one, or a man in b beside someone who is not one. Two persons with
  // the same letter stay in the order given, a as husband.
  bool wifeFirst = (a && !b && letter(a) == "F") || (!a && b && letter(b) == "M") ||
                   (a && b && letter(a) == "F" && letter(b) != "F") ||
                   (a && b && letter(a) != "M" && letter(b) == "M");
  TFamily* family = NewFamily();
  family->husband = wifeFirst ? b : a;
  family->wife = wifeFirst ? a : b;
  if (a) a->AddFamily(family);
  if (b) b->AddFamily(family);
  family->OrderPartnersBySex();
  MarkTreeModified();
  return family;
}

std::vector<TIndividual*> ChildrenOfferCandidates(const TIndividual* shown, const TIndividual* partner) {
  std::vector<TIndividual*> candidates;
  for (const TIndividual* person : {shown, partner}) {
    if (!person) continue;
    for (const TFamily* family : person->Families()) {
      // Only children of families in which the person stands alone are offered; a family with
      // another partner keeps its children.
      if (OtherPartner(family, person)) continue;
      for (int i = 0; i < family->children.GetCount(); ++i) candidates.push_back(family->children.GetChild(i));
    }
  }
  return candidates;
}

void MoveChildrenToPartnership(TFamily* newFamily, TIndividual* shown, TIndividual* partner,
                               const std::vector<TIndividual*>& checkedChildren,
                               const TRecordFreeingNotice& freeing) {
  if (!newFamily) return;
  bool moved = false;
  for (TIndividual* child : checkedChildren) {
    if (!child) continue;
    TFamily* single = nullptr;
    for (TFamily* family : child->parentFamilies)
      if (family != newFamily && (IsSingleParentFamilyOf(family, shown) || IsSingleParentFamilyOf(family, partner)))
        single = family;
    child->parentFamilies.AddUnique(newFamily);
    newFamily->children.Add(child, RelationNatural, RelationNatural);
    moved = true;
    // A child without a single-parent family is still linked to the new one; there is just nothing
    // to take it out of.
    if (!single) continue;
    child->parentFamilies.RemoveAll(single);
    single->children.Remove(child);
    // No test for a missing partner is needed, as the search accepted only families with a single
    // parent. The family goes when its last child has left, so children handled later no longer
    // refer to it.
    if (single->children.GetCount() == 0) FreeFamily(single, freeing);
  }
  if (moved) MarkTreeModified();
}

// True means that the family has been freed and the pointer must not be used again. False covers
// both a refused call and a family that lives on with its other partner or its children.
bool RemovePartnership(TIndividual* shown, TFamily* family, const TRecordFreeingNotice& freeing) {
  if (!shown || !family || (family->husband != shown && family->wife != shown)) return false;
  shown->Families().RemoveAll(family);
  if (family->husband == shown) family->husband = nullptr;
  if (family->wife == shown) family->wife = nullptr;
  MarkTreeModified();
  if (family->husband || family->wife || family->children.GetCount() > 0) return false;
  FreeFamily(family, freeing);
  return true;
}

namespace {

bool MovePartnership(TIndividual* shown, int from, int to) {
  if (!shown) return false;
  // A working copy, because the person's own list is not reordered directly: the exchanges happen
  // in the tree's list, and SortFamilies then rebuilds the order from it.
  std::vector<TFamily*> own(shown->Families().begin(), shown->Families().end());
  int count = static_cast<int>(own.size());
  if (!InRange(from, count) || !InRange(to, count) || from == to) return false;
  MoveBySuccessiveExchanges(from, to, [&](int i, int j) {
    ExchangeTreePositions(own[static_cast<std::size_t>(i)], own[static_cast<std::size_t>(j)]);
    // The copy has to follow each exchange. Moving A from 0 to 2 in A B C must exchange A with B
    // and then A with C; without this swap the second step would exchange B with C.
    std::swap(own[static_cast<std::size_t>(i)], own[static_cast<std::size_t>(j)]);
  });
  // Since the tree's order counts only for equal or missing dates, a family with a deciding date
  // can return to its old place although the result is true.
  shown->SortFamilies();
  MarkTreeModified();
  return true;
}

}  // namespace

bool MarriageMoveUp(TIndividual* shown, int position) {
  return shown && CanMoveUp(position, shown->GetFamilyCount()) && MovePartnership(shown, position, position - 1);
}

bool MarriageMoveDown(TIndividual* shown, int position) {
  return shown && CanMoveDown(position, shown->GetFamilyCount()) && MovePartnership(shown, position, position + 1);
}

bool MarriagesDragTo(TIndividual* shown, int from, int to) { return MovePartnership(shown, from, to); }

// ---------------------------------------------------------------------------------------
// Children

TAddChildrenResult AddChildren(TIndividual* shown, TFamily* partnership, const std::vector<TIndividual*>& chosen) {
  TAddChildrenResult result;
  result.family = partnership;
  if (!shown) return result;
  // Stays null when there is no partnership or it has one partner; then only the person shown is
  // refused as a child.
  TIndividual* partner = partnership ? OtherPartner(partnership, shown) : nullptr;
  bool added = false;
  for (TIndividual* child : chosen) {
    if (!child) continue;
    if (child == shown || (partner && child == partner)) {
      result.refused.push_back(child);
      continue;
    }
    // The family is made at the first acceptable child and used for the following ones. If all the
    // chosen are refused or null, none is made and result.family stays null.
    if (!result.family) result.family = CreateFamily(shown, nullptr);
    child->parentFamilies.AddUnique(result.family);
    result.family->children.Add(child, RelationNatural, RelationNatural);
    added = true;
  }
  if (added) MarkTreeModified();
  return result;
}

bool RemoveChild(TFamily* family, TIndividual* child, const TRecordFreeingNotice& freeing) {
  if (!family || !child) return false;
  family->children.Remove(child);
  child->parentFamilies.RemoveAll(family);
  MarkTreeModified();
  // True tells the caller that the family is gone. It stays while it has another child or both
  // partners, and the result is then false.
  if (family->children.GetCount() > 0 || !LacksAPartner(family)) return false;
  FreeFamily(family, freeing);
  return true;
}

namespace {

// Needs a family that is not null; the three callers test that first.
bool MoveChild(TFamily* family, int from, int to) {
  int count = family->children.GetCount();
  if (!InRange(from, count) || !InRange(to, count) || from == to) return false;
  MoveBySuccessiveExchanges(from, to, [&](int i, int j) { family->children.Exchange(i, j); });
  // The sort by birth comes after the exchanges, so birth dates can override the position asked
  // for.
  family->children.SortByBirth();
  MarkTreeModified();
  return true;
}

}  // namespace

bool MoveChildUp(TFamily* family, int position) {
  return family && CanMoveUp(position, family->children.GetCount()) && MoveChild(family, position, position - 1);
}

bool MoveChildDown(TFamily* family, int position) {
  return family && CanMoveDown(position, family->children.GetCount()) && MoveChild(family, position, position + 1);
}

bool ChildrenDragTo(TFamily* family, int from, int to) { return family && MoveChild(family, from, to); }

// ---------------------------------------------------------------------------------------
// Further names and media

bool MoreNamesDragTo(TIndividual* individual, int from, int to) {
  if (!individual) return false;
  int count = individual->GetMoreNameCount();
  if (!InRange(from, count) || !InRange(to, count) || from == to) return false;
  // Further names are not sorted afterwards, so the dragged order stands.
  MoveBySuccessiveExchanges(from, to, [&](int i, int j) { individual->ExchangeMoreNames(i, j); });
  MarkTreeModified();
  return true;
}

// Positions from ownCount on are refused, so an entry past the record's own media cannot move, and
// the last own medium cannot move down beyond them.
bool CanMoveMediumUp(int position, int ownCount) { return position > 0 && position < ownCount; }
bool CanMoveMediumDown(int position, int ownCount) { return position >= 0 && position < ownCount - 1; }

bool MoveMediumUp(TRecordWithMMandNotes* record, int position) {
  if (!record || !CanMoveMediumUp(position, record->MediaCount())) return false;
  record->ExchangeMedia(position, position - 1);
  MarkTreeModified();
  return true;
}

bool MoveMediumDown(TRecordWithMMandNotes* record, int position) {
  if (!record || !CanMoveMediumDown(position, record->MediaCount())) return false;
  record->ExchangeMedia(position, position + 1);
  MarkTreeModified();
  return true;
}

bool MediaDragTo(TRecordWithMMandNotes* record, int from, int to) {
  if (!record) return false;
  int count = record->MediaCount();
  if (!InRange(from, count) || !InRange(to, count) || from == to) return false;
  MoveBySuccessiveExchanges(from, to, [&](int i, int j) { record->ExchangeMedia(i, j); });
  MarkTreeModified();
  return true;
}

bool LinkNote(TRecordWithNotes* record, TNote* note) {
  // An existing link is refused, which keeps the note from being listed twice and the tree from
  // being marked for nothing.
  if (!record || !note || record->HasNote(note)) return false;
  record->AddNote(note);
  MarkTreeModified();
  return true;
}

bool LinkMedium(TRecordWithMMandNotes* record, TMultimedia* medium) {
  if (!record || !medium || record->HasMedium(medium)) return false;
  record->AddMedium(medium);
  MarkTreeModified();
  return true;
}

// ---------------------------------------------------------------------------------------
// Notes and citations

TNoteDeleteResult DeleteNoteLink(TRecordWithNotes* record, TNote* note, const std::function<bool()>& confirmFreeing,
                                 const TRecordFreeingNotice& freeing) {
  if (!record || !note || !record->HasNote(note)) return TNoteDeleteResult::Kept;
  // While other records use the note, only this link goes, and no question is asked.
  if (note->UseCount() > 1) {
    record->RemoveNote(note);
    MarkTreeModified();
    return TNoteDeleteResult::Unlinked;
  }
  // The question comes before any change, so a refusal leaves link and note as they were. Without
  // a question function the answer counts as yes.
  if (confirmFreeing && !confirmFreeing()) return TNoteDeleteResult::Kept;
  record->RemoveNote(note);
  MarkTreeModified();
  // Only a note held in the tree's list is deleted through the tree; another one is merely
  // unlinked and reported so.
  if (!FamTree || !FamTree->notes.Contains(note)) return TNoteDeleteResult::Unlinked;
  Notify(freeing, note);
  FamTree->DeleteNote(note);
  return TNoteDeleteResult::Freed;
}

TSource* DeleteCitation(TRecord* record, TSourceCit* citation, const TRecordFreeingNotice& freeing) {
  if (!record || !citation) return nullptr;
  // Read now, because the citation may be destroyed before the function returns.
  TSource* source = citation->source;
  std::unique_ptr<TSourceCit> owned;
  // One owner holds the citation; should a second list name it too, it is only taken out
  // there, so that the citation is freed once.
  auto take = [&owned](std::unique_ptr<TSourceCit> taken) {
    if (!taken) return;
    if (owned)
      taken.release();
    else
      owned = std::move(taken);
  };
  if (auto* person = dynamic_cast<TIndividual*>(record))
    for (int nameIndex = -1; nameIndex < person->GetMoreNameCount(); ++nameIndex)
      take(person->RemoveNameCitation(nameIndex, citation));
  // Not an alternative to the search above: a person can be a holder of this kind as well, and
  // both places are then searched.
  if (auto* holder = dynamic_cast<TRecordWithMMandNotesAndSources*>(record)) take(holder->Citations().Extract(citation));
  // The source is returned even when the citation was in none of the lists, so a result that is
  // not null does not prove a deletion.
  if (!owned) return source;
  MarkTreeModified();
  Notify(freeing, owned.get());
  owned.reset();
  return source;
}

// ---------------------------------------------------------------------------------------
// The call-name underline

TUnderlineToggle ToggleUnderlineWords(AnsiView text, const std::vector<bool>& underlined, int selectionStart,
                                      int selectionLength) {
  const int length = static_cast<int>(text.size());
  TUnderlineToggle result{underlined, selectionStart, selectionLength};
  // Brings the flags to one per character of the text: added ones are not underlined, surplus ones
  // are dropped.
  result.underlined.resize(text.size(), false);
  if (selectionStart < 0 || selectionStart >= length) return result;
  auto blankAt = [&text](int index) { return text[static_cast<std::size_t>(index)] == ' '; };
  int start = selectionStart;
  int count = std::max(0, selectionLength);
  // A selection starting on a blank starts after it.
  if (blankAt(start)) {
    ++start;
    count = std::max(0, count - 1);
  }
  // Back to the start of the word.
  while (start > 0 && !blankAt(start - 1)) {
    --start;
    ++count;
  }
  // Not past the end, and not ending on a blank.
  if (count > 0) {
    if (start + count > length)
      count = length - start;
    else if (blankAt(start + count - 1))
      --count;
  }
  // On to the end of the word.
  while (start + count < length && !blankAt(start + count)) ++count;

  // A partly underlined range becomes fully underlined; only one that is underlined throughout is
  // cleared. An empty range changes no flag.
  bool allUnderlined = true;
  for (int i = start; i < start + count; ++i) allUnderlined = allUnderlined && result.underlined[static_cast<std::size_t>(i)];
  for (int i = start; i < start + count; ++i) result.underlined[static_cast<std::size_t>(i)] = !allUnderlined;
  result.selectionStart = start;
  result.selectionLength = count;
  return result;
}

// ---------------------------------------------------------------------------------------
// Drops

TDropDecision DecideDrop(const TDropQuery& query) {
  if (!query.individualShown) return {};
  bool partnershipSide =
      query.target == TDropTarget::PartnershipPanel || query.target == TDropTarget::PartnershipPlaceEdit;
  bool placeEdit = query.target == TDropTarget::PersonPlaceEdit || query.target == TDropTarget::PartnershipPlaceEdit;
  // Has to come before the switch, because notes, media and sources are accepted there without
  // another look at the target.
  if (partnershipSide && !query.partnershipSelected) return {};
  switch (query.tag) {
    case DragReorder:
      // Reordering works only within the list the drag began in.
      if (query.fromTargetList) return {true, TDropAction::Reorder};
      return {};
    case DragPlace:
      if (placeEdit) return {true, TDropAction::Place};
      return {};
    case DragNote:
      return {true, TDropAction::Note};
    case DragMedium:
      return {true, TDropAction::Medium};
    case DragSource:
      return {true, TDropAction::Source};
    case DragName:
      // Names and event values belong to the person, so both partnership targets turn them down.
      if (!partnershipSide) return {true, TDropAction::Name};
      return {};
    case DragEventValue:
      if (!partnershipSide) return {true, TDropAction::EventValue};
      return {};
    default:
      return {};
  }
}

// ---------------------------------------------------------------------------------------
// Place rows

bool PlaceRowsDiffer(const TIndividual* shown, const TFamily* partnership,
                     const std::array<std::uint8_t, 8>& personRowKinds, const std::array<AnsiString, 8>& personPlaces,
                     const std::array<std::uint8_t, 4>& familyRowKinds, const std::array<AnsiString, 4>& familyPlaces) {
  // Reports whether an edit's text departs from the stored place of its row's event kind, stopping
  // at the first difference. Without a partnership the family rows are ignored, whatever their
  // edits contain.
  if (!shown) return false;
  for (std::size_t row = 0; row < personRowKinds.size(); ++row)
    if (personPlaces[row] != shown->events.GetPlace(personRowKinds[row])) return true;
  if (!partnership) return false;
  for (std::size_t row = 0; row < familyRowKinds.size(); ++row)
    if (familyPlaces[row] != partnership->events.GetPlace(familyRowKinds[row])) return true;
  return false;
}

// ---------------------------------------------------------------------------------------
// Portrait

TPortraitRect FitPortraitRect(int pictureWidth, int pictureHeight, TPortraitRect rectangle) {
  // Shrinks one side of the rectangle to the picture's shape. Right and bottom are used as width
  // and height, so the rectangle is expected to start at 0. An empty picture returns it unchanged,
  // which also avoids a division by zero.
  if (pictureWidth <= 0 || pictureHeight <= 0) return rectangle;
  if (pictureWidth < pictureHeight) {
    // A 300 by 400 picture in a 100 by 100 rectangle gives a cut of 100 - 75 = 25 and a right side
    // of 75. Without the cast the integer division 300 / 400 would be 0 and the width would
    // vanish.
    double cut = rectangle.right - static_cast<double>(pictureWidth) / pictureHeight * rectangle.right;
    rectangle.right -= static_cast<int>(RoundHalfEvenToInt(cut));
  } else if (pictureWidth > pictureHeight) {
    double cut = rectangle.bottom - static_cast<double>(pictureHeight) / pictureWidth * rectangle.bottom;
    rectangle.bottom -= static_cast<int>(RoundHalfEvenToInt(cut));
  }
  return rectangle;
}

// ---------------------------------------------------------------------------------------
// Further names

AnsiString NormalizeNamePart(AnsiView text) {
  AnsiString result(text);
  // GEDCOM sets the surname between slashes in a name, so a slash inside a part would be read as
  // that mark. "/Smith/" becomes "Smith", as the trim takes off the blanks left at the ends.
  std::replace(result.begin(), result.end(), '/', ' ');
  return TrimText(result);
}

bool StoreMoreName(TIndividual* individual, TName* name, int kind, AnsiView firstNames, AnsiView lastName) {
  if (!individual || !name || individual->IndexOfMoreName(name) < 0) return false;
  // A kind outside the range from NameNickname to NameVariation leaves the name's kind as it was.
  std::uint8_t newKind = kind >= NameNickname && kind <= NameVariation ? static_cast<std::uint8_t>(kind) : name->kind;
  // A married name is stored without first names, even if some were passed in.
  AnsiString newFirstNames = newKind == NameMarried ? AnsiString() : NormalizeNamePart(firstNames);
  AnsiString newLastName = NormalizeNamePart(lastName);
  // The normalized texts are compared, so extra outer blanks alone do not mark the tree as
  // modified. True is returned for an unchanged name too: it means that the name belongs to this
  // person.
  if (newKind != name->kind || newFirstNames != name->firstNames || newLastName != name->lastName) {
    name->kind = newKind;
    name->firstNames = std::move(newFirstNames);
    name->lastName = std::move(newLastName);
    MarkTreeModified();
  }
  return true;
}
