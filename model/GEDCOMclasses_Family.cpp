/*
 * Keeps the numbered list of a family's children, puts partners in order by sex, builds couple
 * names and sorts a person's families. Each child entry carries a number that records the order of
 * entry, and sorting falls back on it when birth or christening dates do not decide. Families are
 * sorted in the same manner by marriage or divorce date, with the position in the tree's list as
 * the tie-breaker. That position comes from the current tree FamTree, so without one tied families
 * keep the order they had.
 */
#include "model/GEDCOMclasses.h"
#include "model/GEDCOMclasses_Internal.h"

#include <algorithm>
#include <unordered_map>

using namespace gedcom_classes;

// ---------------------------------------------------------------------------------------
// TChildren

const TChildRecord& TChildren::Entry(int index) const {
  if (index < 0 || index >= GetCount()) throw EListIndexError(index);
  return entries_[static_cast<std::size_t>(index)];
}

TChildRecord& TChildren::Entry(int index) {
  if (index < 0 || index >= GetCount()) throw EListIndexError(index);
  return entries_[static_cast<std::size_t>(index)];
}

// A child already in the list is left as it is, including its relation codes. AddNew skips this
// linear search, so its caller must know that the child is not in the list yet.
void TChildren::Add(TIndividual* child, int fatherRelation, int motherRelation) {
  if (IndexOf(child) >= 0) return;
  AddNew(child, fatherRelation, motherRelation);
}

void TChildren::AddNew(TIndividual* child, int fatherRelation, int motherRelation) {
  TChildRecord entry;
  entry.child = child;
  entry.fatherRelation = static_cast<std::uint8_t>(fatherRelation);
  entry.motherRelation = static_cast<std::uint8_t>(motherRelation);
  // Numbers follow the highest one in use, not the count: with 1 and 3 left after a deletion, the
  // next child gets 4.
  entry.entryNumber = static_cast<std::uint16_t>(highest_ + 1);
  entries_.push_back(entry);
  highest_ = std::max(highest_, entry.entryNumber);
}

int TChildren::IndexOf(const TIndividual* child) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].child == child) return static_cast<int>(i);
  return -1;
}

void TChildren::Remove(const TIndividual* child) {
  int index = IndexOf(child);
  if (index >= 0) Delete(index);
}

void TChildren::Delete(int index) {
  // Entry checks the index before anything is erased, and the number must be read while the record
  // still exists.
  const std::uint16_t number = Entry(index).entryNumber;
  entries_.erase(entries_.begin() + index);
  // Only losing the highest number calls for a new search. Deleting 3 from 1, 2, 3 brings the
  // highest down to 2, so the next child gets 3 again.
  if (number == highest_) {
    highest_ = 0;
    for (const TChildRecord& entry : entries_) highest_ = std::max(highest_, entry.entryNumber);
  }
}

void TChildren::Exchange(int i, int j) {
  TChildRecord& a = Entry(i);
  TChildRecord& b = Entry(j);
  std::swap(a, b);
  // Swaps the numbers back, so they stay with the positions while the children move. A with 1 and
  // B with 2 become B with 1 and A with 2, and a later sort by number keeps the exchanged order.
  std::swap(a.entryNumber, b.entryNumber);
}

namespace {

const TEvent* BirthKeyEvent(const TIndividual* person) {
  const TEvent* event = person->events.FindByType(EventBirth);
  return event ? event : person->events.FindByType(EventChristening);
}

}  // namespace

// Two children are compared by date only when both have a birth or christening event. In every
// other case, and for equal dates, the entry number decides.
void TChildren::SortByBirth() {
  StableMergeSort(entries_, [](const TChildRecord& a, const TChildRecord& b) {
    if (&a == &b || a.child == b.child) return 0;
    const TEvent* keyA = a.child ? BirthKeyEvent(a.child) : nullptr;
    const TEvent* keyB = b.child ? BirthKeyEvent(b.child) : nullptr;
    if (keyA && keyB) {
      int byDate = CompareDates(keyA->date, keyB->date);
      if (byDate != 0) return byDate;
    }
    return a.entryNumber < b.entryNumber ? -1 : a.entryNumber > b.entryNumber ? 1 : 0;
  });
}

// ---------------------------------------------------------------------------------------
// TFamily

const char* FamilyStatusCode(int status) {
  // The codes do not follow the status order: status 1 gives "4" and status 4 gives "2". A status
  // outside 0 to 4 gives "1".
  static const char* const codes[] = {"1", "4", "3", "5", "2"};
  return status >= 0 && status < 5 ? codes[status] : "1";
}

AnsiString FamilyStatusText(int status) { return Text(TextStatusBase + status); }

TFamily::TFamily() = default;

TFamily::~TFamily() = default;

// Swaps only when one partner's sex speaks for it and the other's does not speak against it. A
// lone woman stored as husband moves to the wife's side, while two women or two men stay as they
// are. A missing partner counts as neither sex.
void TFamily::OrderPartnersBySex() {
  bool husbandIsWoman = husband && husband->SexLetter() == "F";
  bool wifeIsWoman = wife && wife->SexLetter() == "F";
  bool wifeIsMan = wife && wife->SexLetter() == "M";
  bool husbandIsMan = husband && husband->SexLetter() == "M";
  if ((husbandIsWoman && !wifeIsWoman) || (wifeIsMan && !husbandIsMan)) std::swap(husband, wife);
}

AnsiString TFamily::GetCoupleName() const {
  auto partner = [](const TIndividual* person) {
    return person ? person->GetShortFirstNames() + " " + person->LastName() : Text(TextUnknownPartner);
  };
  return partner(husband) + " & " + partner(wife);
}

AnsiString TFamily::GetCoupleNameWithYears() const {
  auto partner = [](const TIndividual* person) {
    return person ? person->GetShortNameWithYears() : Text(TextUnknownPartner);
  };
  return partner(husband) + "  &  " + partner(wife);
}


namespace {

const TEvent* FamilyKeyEvent(const TFamily* family) {
  const TEvent* event = family->events.FindByType(EventMarriage);
  return event ? event : family->events.FindByType(EventDivorce);
}

}  // namespace

void SortFamiliesByDate(TFamilyRefs& families) {
  // The position in the tree's list breaks ties. It is taken once per family: while a file
  // loads from the load record (stored at the end of the load), else by one walk over the
  // tree's list for all of them (a man in a hundred thousand families must not search the list
  // once for each; a few families search it each).
  constexpr int SearchedOneByOne = 8;
  const bool walk = families.Count() > SearchedOneByOne;
  std::vector<std::pair<TFamily*, int>> keyed;
  std::unordered_map<const TFamily*, int> searched;  // family -> its first position, -1 if none
  for (TFamily* family : families) {
    int position = -1;
    // During a load the stored position is taken when there is one, which saves the search in the
    // tree's list.
    if (FamTree && FamTree->Loading() && family->loadRecord && family->loadRecord->listPosition >= 0)
      position = family->loadRecord->listPosition;
    else if (FamTree && walk)
      searched.emplace(family, -1);
    else if (FamTree)
      position = FamTree->families.IndexOf(family);
    keyed.emplace_back(family, position);
  }
  if (!searched.empty()) {
    int index = 0;
    for (const TFamily* family : FamTree->families) {
      auto found = searched.find(family);
      // Only the first position is kept should the list hold a family twice, which matches what
      // IndexOf gives for short lists.
      if (found != searched.end() && found->second < 0) found->second = index;
      ++index;
    }
    for (auto& [family, position] : keyed)
      if (auto found = searched.find(family); found != searched.end()) position = found->second;
  }
  StableMergeSort(keyed, [](const std::pair<TFamily*, int>& a, const std::pair<TFamily*, int>& b) {
    if (a.first == b.first) return 0;
    const TEvent* keyA = FamilyKeyEvent(a.first);
    const TEvent* keyB = FamilyKeyEvent(b.first);
    if (keyA && keyB) {
      int byDate = CompareDates(keyA->date, keyB->date);
      if (byDate != 0) return byDate;
    }
    // A family not found in the tree has position -1 and therefore goes before the others on a
    // tie.
    return a.second < b.second ? -1 : a.second > b.second ? 1 : 0;
  });
  // The list can be emptied here because `keyed` holds every family pointer, repeated ones
  // included.
  families.Clear();
  for (auto& entry : keyed) families.Add(entry.first);
}
