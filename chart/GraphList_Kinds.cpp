/*
 * Fills the list of each chart kind with its reps in reading order. A build starts with DoThrow,
 * stops when there is no layout, gathers records from the tree or from the kind's own links, and
 * ends by marking the list as not laid out. Sorted kinds hand their reps to a sorter whose Run
 * fills the list, while the sheets append directly. Ancestor and descendant lists first walk the
 * family lines and sort afterwards. Reps point at one another without owning, so links are set or
 * cleared once it is settled which reps stay.
 */
#include "chart/GraphListKinds.h"

#include "chart/RenderContent.h"
#include "model/Language.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

using Kinds = TRenderSettings;

// Strips blanks only, not tabs or line ends. Two indices close in from both ends: " Ann " gives
// begin 1 and end 4, so three characters are kept. In a text of blanks begin runs up to end and
// the result is empty.
AnsiString TrimBoth(AnsiView text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  return AnsiString(text.substr(begin, end - begin));
}

// Fixed width makes text order equal number order: 7 becomes "0000000007" and sorts before
// "0000000012". A negative value counts as 0, and a number of more than ten digits is not
// shortened.
AnsiString GraphListKindsTenDigits(std::int64_t value) {
  AnsiString digits = std::to_string(std::max<std::int64_t>(value, 0));
  // The size test also guards the subtraction, which is unsigned and would wrap for longer
  // numbers.
  if (digits.size() < 10) digits.insert(0, 10 - digits.size(), '0');
  return digits;
}

// The highest K for which 2K + 1 still fits: 2 * (2^62 - 1) + 1 is 2^63 - 1, the largest 64-bit
// signed value.
constexpr std::int64_t HighestDoubledKekule = (std::int64_t(1) << 62) - 1;

// Every link of the remaining reps to one of the removed reps is cleared.
void ClearLinksTo(TRepList& reps, const std::unordered_set<const TRep*>& removed) {
  if (removed.empty()) return;
  // Generic because the links have different rep types. Only the address is looked up in the set,
  // and the pointer is taken by reference so that the rep's own field is cleared.
  auto clear = [&](auto*& link) {
    if (link && removed.count(link)) link = nullptr;
  };
  // A link list may not have been made. One that loses its last entry stays as an empty list and
  // does not become null, and the order of the remaining links is kept.
  auto clearList = [&](std::unique_ptr<TRepList>& list) {
    if (!list) return;
    list->erase(std::remove_if(list->begin(), list->end(), [&](TRep* rep) { return removed.count(rep) > 0; }),
                list->end());
  };
  for (TRep* rep : reps) {
    if (auto* person = dynamic_cast<TIndiRep*>(rep)) {
      clear(person->fatherRep);
      clear(person->motherRep);
      clear(person->pointTo);
      clear(person->partnership);
      clearList(person->parentsList);
      clearList(person->otherFamiliesList);
    } else if (auto* family = dynamic_cast<TFamRep*>(rep)) {
      clear(family->husbandRep);
      clear(family->wifeRep);
      clearList(family->husbandParents);
      clearList(family->wifeParents);
      clearList(family->husbandPartnerships);
      clearList(family->wifePartnerships);
    }
  }
}

// Removes and frees the reps for which `remove` holds and clears every link to them.
template <class Predicate>
void RemoveAndUnlink(TGraphList& list, Predicate remove) {
  // The predicate is asked once per rep, while every rep still exists; the set then serves both
  // the clearing of links and the removal.
  std::unordered_set<const TRep*> removed;
  for (TRep* rep : list.Reps())
    if (remove(rep)) removed.insert(rep);
  if (removed.empty()) return;
  // Has to come before the removal: it casts every rep of the list, the ones to be removed
  // included, which must still be alive for that.
  ClearLinksTo(list.Reps(), removed);
  list.RemoveRepsIf([&](TRep* rep) { return removed.count(rep) > 0; });
}

// A copy taken at the time of the call, empty when no tree is loaded.
std::vector<TIndividual*> AllIndividuals() {
  std::vector<TIndividual*> all;
  if (FamTree)
    for (TIndividual* individual : FamTree->individuals) all.push_back(individual);
  return all;
}

bool IsSubHeader(const TRep* rep) { return dynamic_cast<const TSubHeaderRep*>(rep) != nullptr; }

}  // namespace

// A limit of 0 still lists the start person, who is generation 0; a negative setting acts as 0.
std::int32_t AncestorGenerationLimit(const TRenderSettings& layout) {
  return std::clamp(layout.limitGenerationsAncestors, 0, 100);
}
// The limit is positive although descendants count downwards: with 3 the walk admits the
// generations 0, -1, -2 and -3.
std::int32_t DescendantGenerationLimit(const TRenderSettings& layout) {
  return std::clamp(layout.limitGenerationsDescendents, 0, 100);
}
std::int32_t GenerationsPerPage(const TRenderSettings& layout) { return std::clamp(layout.limitGenerationsPerPage, 2, 10); }

// 5 gives 10 here and 11 for the mother. The answer 0 carries on: once a number is out of range,
// all ancestors above it get 0 as well, because 0 is not doubled.
std::int64_t FatherKekule(std::int64_t kekule) {
  return kekule > 0 && kekule <= HighestDoubledKekule ? 2 * kekule : 0;
}
std::int64_t MotherKekule(std::int64_t kekule) {
  return kekule > 0 && kekule <= HighestDoubledKekule ? 2 * kekule + 1 : 0;
}

// Null answers an empty text, which the captions rely on when a start person or partner is
// missing.
AnsiString PlainFullName(const TIndividual* individual) {
  // Without blanks at the ends, which a person without first names or surname would leave.
  return individual ? TrimBoth(StripUnderlineMarks(individual->GetFullName())) : AnsiString();
}

// The count replaces the first %s only; a language text without that mark is answered unchanged.
AnsiString StoppedListText(std::size_t entries) {
  AnsiString text = LangText(30300);
  const std::size_t at = text.find("%s");
  if (at != AnsiString::npos) text.replace(at, 2, std::to_string(entries));
  return text;
}

// Without an individual the two language texts remain, with the two joining blanks between them.
// An empty text before or after leaves no blank at the end, as the whole is trimmed.
AnsiString NameCaption(std::int32_t before, const TIndividual* individual, std::int32_t after) {
  return TrimBoth(LangText(before) + " " + PlainFullName(individual) + " " + LangText(after));
}

namespace {

// A menu text as a printed title: without the ellipsis of a menu item that opens a dialog.
AnsiString TitleFromMenuText(std::int32_t number) {
  AnsiString text = LangText(number);
  // Only three separate dots count as the ending. The size test comes first because size() - 3
  // would wrap for a shorter text and compare would throw. "Print ..." loses its dots here and the
  // blank before them in the trim below.
  if (text.size() >= 3 && text.compare(text.size() - 3, 3, "...") == 0) text.resize(text.size() - 3);
  return TrimBoth(text);
}

// The titles of the event lists that the factory gives no title of their own, and of the
// address list.
constexpr std::int32_t EventsCaptionText = 11018;
constexpr std::int32_t AddressesCaptionText = 11019;

}  // namespace

// ---------------------------------------------------------------------------------------
// Individuals, birthdays, families

TIndiList::TIndiList(TIndividual* startIndividual) {
  // The start person does not narrow this list: the build takes every individual of the tree.
  SetStartIndividual(startIndividual);
  offeredFieldGroups = 8;
}

AnsiString TIndiList::Caption(std::int32_t) { return LangText(11004); }
// The build is inherited from the list of individuals, so an order by birthday has to come from
// the sort keys of the layout.
AnsiString TBirthdayList::Caption(std::int32_t) { return LangText(11013); }

void TIndiList::DoBuild() {
  DoThrow();
  if (!Layout()) return;
  // The group values belong to the layout and outlive a build. Without the reset the first rep
  // would be compared with the last group of the previous build, and its sub-header could be
  // missing.
  Layout()->sortList.ResetGroupValues();
  TListSorter sorter(*this);
  std::int64_t index = 0;
  for (TIndividual* individual : AllIndividuals()) {
    // The running index goes in twice, as the index of the key and as its suffix. It makes every
    // key unique, so no rep replaces another, and reps with equal sort values keep the order of
    // the tree.
    sorter.Add(CreateRep(individual, Kind(Kinds::KindIndi), this, &reps_, 0), index, index);
    ++index;
  }
  sorter.Run(TWalkForm::Person);
  MarkNotLaidOut();
}

TFamilyList::TFamilyList(TIndividual* startIndividual) {
  SetStartIndividual(startIndividual);
  offeredFieldGroups = 16;
}

AnsiString TFamilyList::Caption(std::int32_t) { return LangText(11008); }

void TFamilyList::DoBuild() {
  DoThrow();
  if (!Layout()) return;
  Layout()->sortList.ResetGroupValues();
  TListSorter sorter(*this);
  std::int64_t index = 0;
  if (FamTree)
    for (TFamily* family : FamTree->families) {
      // No partner reps are passed: this list holds partnership boxes only, so there are none to
      // link to.
      sorter.Add(std::make_unique<TFamRep>(family, nullptr, nullptr, Kind(Kinds::KindPartnership), this, &reps_, 0),
                 index, index);
      ++index;
    }
  sorter.Run(TWalkForm::Family);
  MarkNotLaidOut();
}

// ---------------------------------------------------------------------------------------
// Ancestors, descendants, lines

TAncList::TAncList(TIndividual* startIndividual, std::uint8_t mode) : TIndiList(startIndividual), mode_(mode) {
  offeredFieldGroups = mode == AncListDescendants ? 13 : 11;
}

// The father's line and the mother's line share the caption of the full ancestor list.
AnsiString TAncList::Caption(std::int32_t) {
  if (mode_ == AncListDescendants) return NameCaption(11002, StartIndividual(), 11003);
  return NameCaption(11000, StartIndividual(), 11001);
}

namespace {

// A sort key that reads the other reps of a person in the list (SELFREFS) needs every rep of
// the descendant walk made before the keys are.
bool SortKeysReadOtherReps(const TSortList& sortList) {
  for (std::size_t i = 0; i < sortList.Count(); ++i)
    if (sortList.GetItem(i)->info.find("SELFREFS") != AnsiString::npos) return true;
  return false;
}

// The reps of an ancestor walk in the order made (replaced reps leave a gap), or the entries of
// a descendant walk.
struct TLineWalk {
  // TAncList::DoBuild initializes this struct by position, from here down to `stopped`. Moving a
  // field or putting a new one in between shifts the meaning of every value after it.
  TGraphList& list;
  TRenderContents* kind;
  std::vector<std::unique_ptr<TIndiRep>> reps;
  // Ancestor walks: the one rep of each individual and the reps that link to a rep.
  std::unordered_map<const TIndividual*, TIndiRep*> repOf;
  std::unordered_map<const TIndiRep*, std::vector<TIndiRep*>> linkedFrom;
  // Where a rep stands in `reps`, so that a replaced one can be freed in place without a search.
  std::unordered_map<const TIndiRep*, std::size_t> position;
  std::int32_t limit = 0;
  std::uint8_t mode = 0;
  // Once set, every call of Descendant still pending returns at its first test, so the recursion
  // unwinds without adding more.
  bool stopped = false;
  std::size_t cap = TAncList::MaximumDescendantReps;
  // Descendants: one small entry per line of descent in the order walked, from which the rep is
  // made when it is needed. A looped file fills the list to its cap, and a rep costs some
  // hundreds of bytes: the sort keys are made while only the entries are held.
  struct TEntry {
    TIndividual* individual;
    std::size_t parent;       // the entry of the parent on the line; NoParent for the start
    std::int32_t place;       // the place among the parent's children, over all its families
    std::int32_t generation;
  };
  // Marks the start entry and ends the climb in NumberingOf.
  static constexpr std::size_t NoParent = static_cast<std::size_t>(-1);
  std::vector<TEntry> entries{};
  AnsiString startNumbering{};
  mutable std::vector<std::int32_t> places{};  // NumberingOf's scratch

  // The raw pointer answered stays good while `reps` grows, because the vector moves only the
  // owning pointers and not the reps. It ends when the rep is replaced or handed to the sorter.
  TIndiRep* Make(TIndividual* individual) {
    reps.push_back(CreateRep(individual, kind, &list, &list.Reps(), 0));
    position[reps.back().get()] = reps.size() - 1;
    return reps.back().get();
  }

  // Ancestors: the individual with this number and generation, linked to the child's rep.
  void Ancestor(TIndividual* individual, std::int32_t generation, std::int64_t kekule, TIndiRep* child, bool father) {
    // Besides this limit, a person met again under a number that is not smaller ends the climb,
    // further down. A loop in the ancestry therefore ends, since numbers grow on the way up or
    // become 0.
    if (!individual || generation > limit) return;
    TIndiRep* rep = nullptr;
    auto found = repOf.find(individual);
    const bool existed = found != repOf.end();
    TIndiRep* old = existed ? found->second : nullptr;
    // Only a smaller positive number replaces the rep an individual has.
    const bool replaces = existed && kekule > 0 && (old->kekuleNumber <= 0 || kekule < old->kekuleNumber);
    // The father's side is walked first, so a person may be met as 8 and later, through the
    // mother, as 6. Then 6 replaces 8 and the new rep gets the nearer generation, 2 instead of 3.
    // Met in the other order, the rep with 6 simply stays and gains another child link.
    if (existed && !replaces) {
      rep = old;
    } else {
      rep = Make(individual);
      rep->generation = generation;
      rep->kekuleNumber = kekule;
      if (replaces) {
        // The children that pointed to the old rep are turned to the new one and become its links.
        // Both sides are tested below because the list does not record whether a link is to a
        // father or a mother.
        std::vector<TIndiRep*> children = std::move(linkedFrom[old]);
        linkedFrom.erase(old);
        for (TIndiRep* linked : children) {
          if (linked->fatherRep == old) linked->fatherRep = rep;
          if (linked->motherRep == old) linked->motherRep = rep;
        }
        linkedFrom[rep] = std::move(children);
        // The old rep's parents no longer link to it.
        for (TIndiRep* parent : {old->fatherRep, old->motherRep}) {
          // The climb that follows usually replaces this parent too, under its own smaller number.
          // If the old rep were still in the parent's links, that replacement would read and write
          // a freed rep.
          auto links = linkedFrom.find(parent);
          if (parent && links != linkedFrom.end())
            links->second.erase(std::remove(links->second.begin(), links->second.end(), old), links->second.end());
        }
        // Comes after the loops, which still read the old rep. The slot stays as null, so the
        // positions of all other reps hold; the build skips it later.
        reps[position[old]].reset();
        position.erase(old);
      }
      repOf[individual] = rep;
    }
    // Also done for a rep that was there before: when lines meet in one ancestor, several children
    // point to the same rep.
    if (child) {
      (father ? child->fatherRep : child->motherRep) = rep;
      linkedFrom[rep].push_back(child);
    }
    // The parents of a rep that stays were reached from it when it was made. After a replacement
    // the climb must go on, so that they get the smaller numbers too: the father who was 16 above
    // 8 becomes 12 above 6.
    if (existed && !replaces) return;
    if (mode == AncListAncestors || mode == AncListFathersLine)
      Ancestor(individual->GetFather(), generation + 1, FatherKekule(kekule), rep, true);
    if (mode == AncListAncestors || mode == AncListMothersLine)
      Ancestor(individual->GetMother(), generation + 1, MotherKekule(kekule), rep, false);
  }

  // Descendants: the person and, unless it is on the line already, its children.
  void Descendant(TIndividual* individual, std::int32_t generation, std::size_t parent, std::int32_t place,
                  std::unordered_set<const TIndividual*>& line) {
    if (!individual || generation < -limit || stopped) return;
    // Tested before adding, so the list stops only when one more entry is due: exactly `cap`
    // descendants count as complete. The flag set here also keeps the message from being logged
    // twice.
    if (entries.size() >= cap) {
      stopped = true;
      const std::string text = "descendant list: stopped at " + std::to_string(entries.size()) + " persons";
      if (const TLayoutContext* context = list.Layout() ? list.Layout()->Context() : nullptr) context->Log(text);
      return;
    }
    // An index and not a pointer, because `entries` may move in memory while the children are
    // added.
    const std::size_t self = entries.size();
    entries.push_back({individual, parent, place, generation});
    if (!line.insert(individual).second) return;  // its own descendant: listed, not walked again
    // Runs on through all families: after three children of the first family, the first child of
    // the second has place 4. The dotted numbers of siblings and half-siblings therefore never
    // clash.
    std::int32_t child = 0;
    for (TFamily* family : individual->Families()) {
      for (int i = 0; i < family->children.GetCount(); ++i)
        Descendant(family->children.GetChild(i), generation - 1, self, ++child, line);
    }
    // `line` holds only the persons from the start down to the current one. Taking the person out
    // again lets another line of descent that reaches the same person list the whole branch once
    // more.
    line.erase(individual);
  }

  // The dotted numbering of an entry: the start's, then the places down the line.
  AnsiString NumberingOf(std::size_t entry) const {
    // Climbs from the entry to the start and collects the places, then writes them in reverse. For
    // the third child of the second child of a start numbered "1" the places are 3, 2 and the
    // result is "1.2.3". The start itself collects nothing and gets the start numbering alone.
    places.clear();
    for (; entries[entry].parent != NoParent; entry = entries[entry].parent) places.push_back(entries[entry].place);
    AnsiString numbering;
    // An estimate of a dot and two digits per generation; larger places only make the text grow.
    numbering.reserve(startNumbering.size() + 3 * places.size());
    numbering = startNumbering;
    for (auto place = places.rbegin(); place != places.rend(); ++place) {
      // A 32-bit number needs at most 11 characters, so to_chars cannot run out of room and its
      // error code needs no test.
      char digits[16];
      const auto end = std::to_chars(digits, digits + sizeof digits, *place).ptr;
      numbering += '.';
      numbering.append(digits, end);
    }
    return numbering;
  }

  std::unique_ptr<TIndiRep> DescendantRep(std::size_t entry) const {
    std::unique_ptr<TIndiRep> rep = CreateRep(entries[entry].individual, kind, &list, &list.Reps(), 0);
    rep->generation = entries[entry].generation;
    rep->numbering = NumberingOf(entry);
    return rep;
  }

  // Every descendant rep, in the order walked.
  void MakeDescendantReps() {
    // Rep i belongs to entry i, so the place used as sort index is the same on both ways of
    // sorting.
    for (std::size_t i = 0; i < entries.size(); ++i) reps.push_back(DescendantRep(i));
  }

  // Sorts the entries as the sorter sorts reps (from the last to the first, each with its place
  // as index and its Kekule number 0 as suffix, the start kept if its key is dropped), each key
  // made from a rep that stands in for the entry, in key groups where the keys allow it; then
  // makes the reps of the sorted entries in the order walked (the order in which a person's
  // reps stand) and appends them in key order.
  void AppendDescendantsInOrder() {
    std::vector<std::size_t> sorted;
    // The first round stores only the key segments. If a single key does not fit that form, the
    // order made so far is dropped and all entries are added again under whole keys.
    for (const bool wholeKeys : {false, true}) {
      TListOrder order(list, wholeKeys);
      bool added = true;
      for (std::size_t i = entries.size(); added && i-- > 0;) {
        const std::unique_ptr<TIndiRep> standIn = DescendantRep(i);
        added = order.Add(*standIn, static_cast<std::int64_t>(i), "0", i, entries[i].generation == 0);
      }
      if (!added) continue;
      // Take frees the keys, so keys and finished reps are not held in memory at the same time.
      sorted = order.Take();
      break;
    }
    // Entries whose key was dropped are not in `sorted`; they stay unmarked and no rep is made for
    // them.
    std::vector<bool> kept(entries.size());
    for (std::size_t entry : sorted) kept[entry] = true;
    std::vector<std::unique_ptr<TIndiRep>> made(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (kept[i]) made[i] = DescendantRep(i);
    TListWalk walk;
    walk.list = &list;
    walk.reps = &list.Reps();
    walk.layout = list.Layout();
    // The list owns the rep from here on. The walk is set up by hand because no TListSorter takes
    // part that would do it in Run.
    for (std::size_t entry : sorted) AppendWithSubheaders(walk, made[entry].release(), TWalkForm::Person);
  }
};

}  // namespace

void TAncList::DoBuild() {
  DoThrow();
  TRenderSettings* layout = Layout();
  if (!layout) return;
  layout->sortList.ResetGroupValues();
  TLineWalk walk{*this, Kind(Kinds::KindIndi), {}, {}, {}, {}, 0, mode_, false};
  stoppedAfter_ = 0;
  walk.cap = descendantCap;
  const bool descendants = mode_ == AncListDescendants;
  if (descendants) {
    walk.limit = DescendantGenerationLimit(*layout);
    // Every number below the start begins with this text, so it must not be empty.
    walk.startNumbering = startNumbering.empty() ? AnsiString("1") : startNumbering;
    std::unordered_set<const TIndividual*> line;
    walk.Descendant(StartIndividual(), 0, TLineWalk::NoParent, 0, line);
  } else {
    walk.limit = AncestorGenerationLimit(*layout);
    // The start has no child rep, so the last argument has no effect. All other numbers derive
    // from the start's: with 1 the parents are 2 and 3, with 5 they are 10 and 11.
    walk.Ancestor(StartIndividual(), 0, startKekuleNumber, nullptr, true);
  }
  // Only a descendant walk whose keys look at nothing but their own rep can be sorted from
  // entries. Ancestor walks already hold their reps, and keys that read other reps need them all
  // to exist first.
  if (descendants && !SortKeysReadOtherReps(layout->sortList)) {
    walk.AppendDescendantsInOrder();
  } else {
    if (descendants) walk.MakeDescendantReps();
    // Sorted from the last to the first, each with its place as index.
    TListSorter sorter(*this);
    for (std::size_t i = walk.reps.size(); i-- > 0;) {
      // A gap left by a replaced ancestor rep.
      if (!walk.reps[i]) continue;
      // Read before the call to Add: the order in which arguments are evaluated is not fixed, and
      // the move could empty the slot before the number is read.
      const std::int64_t kekule = walk.reps[i]->kekuleNumber;
      // Generation 0 is the start person, who is kept even when an empty sort value would drop the
      // rep.
      const bool start = walk.reps[i]->generation == 0;
      sorter.Add(std::move(walk.reps[i]), static_cast<std::int64_t>(i), kekule, start);
    }
    sorter.Run(TWalkForm::Person);
  }
  // A list cut at its cap says so in a line at its end.
  if (walk.stopped) {
    // Counts the entries walked, which can be more than the persons listed when sort keys dropped
    // some.
    stoppedAfter_ = walk.entries.size();
    Append(NewSubHeader(Kinds::KindSubheader, StoppedListText(stoppedAfter_), {}));
  }
  // Links to dropped reps were freed with them.
  std::unordered_set<const TRep*> listed(reps_.begin(), reps_.end());
  for (TRep* rep : reps_)
    if (auto* person = dynamic_cast<TIndiRep*>(rep)) {
      // The pointer may lead to a freed rep, so only its address is compared with the listed ones
      // and nothing is read through it.
      if (person->fatherRep && !listed.count(person->fatherRep)) person->fatherRep = nullptr;
      if (person->motherRep && !listed.count(person->motherRep)) person->motherRep = nullptr;
    }
  // Numbers run from 1 over the listed persons. This comes before the family frames are added, so
  // the child boxes put in there are not counted.
  std::int32_t number = 0;
  for (TRep* rep : reps_)
    if (auto* person = dynamic_cast<TIndiRep*>(rep)) person->individualNumber = ++number;

  if (layout->optionFamilyFrames) {
    // A copy, because InsertAt below changes reps_ and would invalidate the iteration. It also
    // keeps the loop off the inserted child boxes, which have both parent links and would
    // otherwise ask for frames of their own.
    const TRepList persons = reps_;
    for (TRep* item : persons) {
      auto* person = dynamic_cast<TIndiRep*>(item);
      if (!person || !person->fatherRep || !person->motherRep) continue;
      TIndividual* father = person->fatherRep->Individual();
      TIndividual* mother = person->motherRep->Individual();
      if (!father || !mother) continue;
      TFamily* family = nullptr;
      // The couple's family is the father's first one with this mother as wife; without one, no
      // frame is made.
      for (TFamily* candidate : father->Families())
        if (candidate->wife == mother) {
          family = candidate;
          break;
        }
      if (!family) continue;
      // Searched anew for every person, since earlier insertions have shifted the positions.
      auto at = std::find(reps_.begin(), reps_.end(), person->fatherRep);
      if (at == reps_.end()) continue;
      // The box goes right behind the father, or behind both parents when the mother follows
      // directly. With the father at 4 and the mother at 5 the partnership goes to 6 and the
      // children to 7, 8 and on; with the mother elsewhere it goes to 5.
      std::size_t index = static_cast<std::size_t>(at - reps_.begin()) + 1;
      if (index < reps_.size() && reps_[index] == person->motherRep) ++index;
      auto* partnership = InsertAt(index, std::make_unique<TFamRep>(family, person->fatherRep, person->motherRep,
                                                                    Kind(Kinds::KindPartnership), this, &reps_, 0));
      person->fatherRep->partnership = partnership;
      person->motherRep->partnership = partnership;
      for (int i = 0; i < family->children.GetCount(); ++i) {
        auto child = CreateRep(family->children.GetChild(i), Kind(Kinds::KindIndi2), this, &reps_, 0);
        child->fatherRep = person->fatherRep;
        child->motherRep = person->motherRep;
        // Among the children is the very person whose parents these are; that box refers to the
        // person's own entry in the list.
        if (child->Individual() == person->Individual()) child->pointTo = person;
        InsertAt(++index, std::move(child));
      }
    }
  }
  MarkNotLaidOut();
}

// Walks all ancestors, as the ends of the lines are known only after both sides have been
// followed.
TTopOfLineList::TTopOfLineList(TIndividual* startIndividual) : TAncList(startIndividual, AncListAncestors) {}

AnsiString TTopOfLineList::Caption(std::int32_t) { return NameCaption(11006, StartIndividual(), 11007); }

void TTopOfLineList::DoBuild() {
  TAncList::DoBuild();
  // Persons with at least one parent unrecorded stay. The test looks at the records and not at the
  // list, so an ancestor at the generation limit whose parents are both known goes too. The
  // remaining persons keep the numbers given by the full list, with gaps.
  RemoveAndUnlink(*this, [](TRep* rep) {
    auto* person = dynamic_cast<TIndiRep*>(rep);
    return person && person->Individual() && person->Individual()->GetFather() && person->Individual()->GetMother();
  });
  // Of two sub-headers in a row the first goes.
  for (std::size_t i = reps_.size(); i-- > 1;) {
    // Working from the back, an erasure moves only entries already looked at. Of three sub-headers
    // in a row the second goes first and then the first, which leaves the one next to its reps.
    // The size test covers an index left beyond the shortened list.
    if (i < reps_.size() && IsSubHeader(reps_[i]) && IsSubHeader(reps_[i - 1])) {
      delete reps_[i - 1];
      reps_.erase(reps_.begin() + static_cast<std::ptrdiff_t>(i - 1));
    }
  }
  MarkNotLaidOut();
}

// ---------------------------------------------------------------------------------------
// Events, addresses

TListOfEvents::TListOfEvents(const std::vector<TIndividual*>& individuals, std::int32_t captionText,
                             std::weak_ptr<TGraphOutput> referred, const TEventTypeSet& eventTypes)
    : captionText_(captionText), eventTypes_(eventTypes) {
  // The individuals are fixed here: when the list stands for the whole tree, persons added to the
  // tree later are not in it.
  individuals_.Assign(individuals.empty() ? AllIndividuals() : individuals);
  referredOutput = std::move(referred);
}

AnsiString TListOfEvents::Caption(std::int32_t) {
  // A caption number of 0 selects the general title.
  return LangText(captionText_ != 0 ? captionText_ : EventsCaptionText);
}

void TListOfEvents::DoBuild() {
  DoThrow();
  if (!Layout()) return;
  // Keeps the other output alive for the whole build, since the reps are made with its plain
  // pointer.
  const std::shared_ptr<TGraphOutput> referred = referredOutput.lock();
  // The persons are taken afresh from the other output at every build, and an output that answers
  // no list leaves none. Once that output is gone, the persons assigned last stay in use.
  if (referred) {
    std::vector<TIndividual*> shown;
    if (std::unique_ptr<TIndividualRefs> refs = referred->ShownIndividuals())
      for (TIndividual* individual : *refs) shown.push_back(individual);
    individuals_.Assign(shown);
  }
  Layout()->sortList.ResetGroupValues();
  TListSorter sorter(*this);
  std::int64_t index = 0;
  for (TIndividual* individual : individuals_.Get()) {
    // All events of a person share the same index, so the suffix must tell them apart, or one
    // would replace the other. For person 12 and the third event it is "12" followed by
    // "0000000002".
    std::int64_t position = 0;
    for (TEvent* event : individual->events) {
      // The range is tested first because bitset::test throws for a position beyond its size;
      // event kinds of 56 and above are left out.
      if (event->kind < eventTypes_.size() && eventTypes_.test(event->kind)) {
        // The event's place in the person's list keeps every event of the person.
        sorter.Add(CreateRep(event, individual, Kind(Kinds::KindEvent), this, &reps_, referred.get()), index,
                   std::to_string(index) + GraphListKindsTenDigits(position));
      }
      // Counts events of unwanted types as well, so the position is the true place in the person's
      // list.
      ++position;
    }
    ++index;
  }
  sorter.Run(TWalkForm::Person);
  MarkNotLaidOut();
}

namespace {
TEventTypeSet ResidenceOnly() {
  TEventTypeSet set;
  const int residence = EventTagIndex("RESI");
  // The bound equals the size of TEventTypeSet and has to change with it, as set throws beyond it.
  // If the tag gives no usable row the set stays empty, and so does the list.
  if (residence > 0 && residence < 56) set.set(static_cast<std::size_t>(residence));
  return set;
}
}  // namespace

// Passes no other output, so the build keeps the individuals assigned in the constructor.
TAddressList::TAddressList(const std::vector<TIndividual*>& individuals)
    : TListOfEvents(individuals, AddressesCaptionText, {}, ResidenceOnly()) {}

// ---------------------------------------------------------------------------------------
// Sources, places, tasks, table of contents, user-defined page

TSourceList::TSourceList() = default;
AnsiString TSourceList::Caption(std::int32_t) { return LangText(11010); }

void TSourceList::DoBuild() {
  DoThrow();
  if (!Layout()) return;
  Layout()->sortList.ResetGroupValues();
  TListSorter sorter(*this);
  std::int64_t index = 0;
  if (FamTree)
    for (TSource* source : FamTree->sources) {
      sorter.Add(std::make_unique<TSourceRep>(source, Kind(Kinds::KindSource), this, &reps_, 0), index, index);
      ++index;
    }
  // The person form numbers person reps only, so sources get no running number; the place and task
  // lists use it in the same way.
  sorter.Run(TWalkForm::Person);
  MarkNotLaidOut();
}

TLocationList::TLocationList(std::weak_ptr<TGraphOutput> referred) { referredOutput = std::move(referred); }
AnsiString TLocationList::Caption(std::int32_t) { return LangText(11011); }

void TLocationList::DoBuild() {
  DoThrow();
  if (!Layout() || !FamTree) return;
  // The names, each once without regard to case, in the form met first, in case-blind order.
  std::map<AnsiString, AnsiString> names;
  // The upper-case form is the key and try_emplace keeps the first value: "Ulm" followed by "ULM"
  // leaves one entry, shown as "Ulm".
  auto gather = [&](AnsiView name) { names.try_emplace(UpperCaseText(name), AnsiString(name)); };
  auto gatherEvents = [&](const TEvents& events) {
    for (TEvent* event : events) gather(event->place);
  };
  if (const std::shared_ptr<TGraphOutput> referred = referredOutput.lock()) {
    if (std::unique_ptr<TIndividualRefs> shown = referred->ShownIndividuals())
      for (TIndividual* individual : *shown) {
        // A family is visited once for each shown partner, which does no harm because equal names
        // fall together.
        gatherEvents(individual->events);
        for (TFamily* family : individual->Families()) gatherEvents(family->events);
      }
  } else {
    // Events are gathered before the place records, so where the spellings differ only in case,
    // the one used in an event is shown.
    for (TIndividual* individual : FamTree->individuals) gatherEvents(individual->events);
    for (TFamily* family : FamTree->families) gatherEvents(family->events);
    for (TLocation* place : FamTree->places) gather(place->name);
  }
  // Events without a place have all added the same empty name, which goes here in one step.
  names.erase(AnsiString());
  // The place records by exact name (the first of a name), so that no rep searches the list.
  std::unordered_map<AnsiString, TLocation*> placeOf;
  for (TLocation* place : FamTree->places) placeOf.try_emplace(place->name, place);

  Layout()->sortList.ResetGroupValues();
  TListSorter sorter(*this);
  std::int64_t index = 0;
  for (const auto& [upper, name] : names) {
    // The lookup respects case, unlike the gathering. A name whose shown spelling matches no
    // record gets a rep without a place record.
    auto found = placeOf.find(name);
    sorter.Add(std::make_unique<TLocationRep>(name, found == placeOf.end() ? nullptr : found->second,
                                              Kind(Kinds::KindLocation), this, &reps_, 0),
               index, index);
    ++index;
  }
  sorter.Run(TWalkForm::Person);
  MarkNotLaidOut();
}

TTasksList::TTasksList() = default;
AnsiString TTasksList::Caption(std::int32_t) { return LangText(11012); }

void TTasksList::DoBuild() {
  DoThrow();
  if (!Layout()) return;
  Layout()->sortList.ResetGroupValues();
  TListSorter sorter(*this);
  std::int64_t index = 0;
  if (FamTree)
    for (TTask* task : FamTree->tasks) {
      // Finished tasks are left out but still counted, so the index is the task's place in the
      // tree's list.
      if (task->progress < 100)
        sorter.Add(std::make_unique<TTaskRep>(task, Kind(Kinds::KindTask), this, &reps_, 0), index, index);
      ++index;
    }
  sorter.Run(TWalkForm::Person);
  MarkNotLaidOut();
}

TTableOfContents::TTableOfContents() = default;
AnsiString TTableOfContents::Caption(std::int32_t) { return LangText(11015); }

void TTableOfContents::DoBuild() {
  DoThrow();
  if (!Layout()) return;
  // Only the sections the user left in the table of contents get a line.
  for (const std::weak_ptr<TGraphOutput>& section : sections) {
    // A section whose output no longer exists still gets its line; only an existing one can be
    // excluded by its flag.
    const std::shared_ptr<TGraphOutput> listed = section.lock();
    if (listed && !listed->inTableOfContents) continue;
    Append(std::make_unique<TTableOfContentsRep>(this, section, &reps_, Kind(Kinds::KindToc)));
  }
  MarkNotLaidOut();
}

TUserDefinedPage::TUserDefinedPage() = default;
AnsiString TUserDefinedPage::Caption(std::int32_t) { return LangText(11016); }

void TUserDefinedPage::DoBuild() {
  DoThrow();
  if (!Layout()) return;
  // This single free box is the whole content of the chart.
  Append(std::make_unique<TFreeRep>(this, Kind(Kinds::KindUser), &reps_));
  MarkNotLaidOut();
}

// ---------------------------------------------------------------------------------------
// Record sheets

TIndiPages::TIndiPages(const std::vector<TIndividual*>& individuals) {
  // An empty selection stays empty here and does not stand for the whole tree.
  individuals_.Assign(individuals);
  offeredFieldGroups = 8;
}

AnsiString TIndiPages::Caption(std::int32_t page) {
  if (page == 0) return TitleFromMenuText(1314);
  const std::vector<TIndividual*> persons = individuals_.Get();
  const TRenderContents* main = Kind(Kinds::KindIndi);
  TIndiRep* found = nullptr;
  for (TRep* rep : reps_) {
    auto* person = dynamic_cast<TIndiRep*>(rep);
    // Relatives are person reps too, so the content kind tells the main boxes apart. The last one
    // starting on or before the page wins: with sheets starting on pages 1 and 3, page 2 gets the
    // first person's name. Reps not yet on a page are passed over.
    if (person && person->contents == main && person->page >= 1 && person->page <= page) found = person;
  }
  if (found) return PlainFullName(found->Individual());
  return persons.empty() ? AnsiString() : PlainFullName(persons.front());
}

void TIndiPages::DoBuild() {
  DoThrow();
  if (!Layout()) return;
  TRenderContents* indi = Kind(Kinds::KindIndi);
  TRenderContents* indi2 = Kind(Kinds::KindIndi2);
  // Written into the layout itself at each build: every main person has to start a page, whatever
  // the layout said before.
  indi->newPagePerBox = true;
  const double indent = indi->frame1.indent;
  std::int32_t number = 0;
  for (TIndividual* individual : individuals_.Get()) {
    TIndiRep* rep = Append(CreateRep(individual, indi, this, &reps_, 0));
    rep->individualNumber = ++number;
    Append(NewSubHeader(Kinds::KindSubheader, {}, "1"));
    // The parents of all parent families stand under the one sub-header above, which is there even
    // for a person without known parents.
    for (TFamily* parents : individual->parentFamilies) {
      if (parents->husband) Append(CreateRep(parents->husband, indi2, this, &reps_, 0));
      if (parents->wife) Append(CreateRep(parents->wife, indi2, this, &reps_, 0));
    }
    std::int32_t familyNumber = 0;
    for (TFamily* family : individual->Families()) {
      Append(NewSubHeader(Kinds::KindSubheader2, {}, std::to_string(++familyNumber)));
      TIndividual* partner = family->husband == individual ? family->wife : family->husband;
      if (partner) {
        TIndiRep* partnerRep = Append(CreateRep(partner, indi2, this, &reps_, 0));
        partnerRep->buildLeft = indent;
        // The partnership rep takes the husband's rep first and the wife's second, so the main
        // person's box goes to the side that person has in the family.
        const bool isHusband = family->husband == individual;
        TFamRep* partnership =
            Append(std::make_unique<TFamRep>(family, isHusband ? rep : partnerRep, isHusband ? partnerRep : rep,
                                             Kind(Kinds::KindPartnership), this, &reps_, 0));
        partnership->buildLeft = indent;
      }
      for (int i = 0; i < family->children.GetCount(); ++i) {
        // Placed with the first child, so a family without children gets no such sub-header.
        if (i == 0) Append(NewSubHeader(Kinds::KindSubheader3, {}, {}));
        TIndiRep* child = Append(CreateRep(family->children.GetChild(i), indi2, this, &reps_, 0));
        child->buildLeft = indent;
      }
    }
  }
  MarkNotLaidOut();
}

TFamilyGroupSheets::TFamilyGroupSheets(const std::vector<TIndividual*>& individuals) {
  // A family is reached through each of its partners; the set lets it in once, at the place where
  // it is met first.
  std::unordered_set<const TFamily*> seen;
  for (TIndividual* individual : individuals)
    if (individual)
      for (TFamily* family : individual->Families())
        if (seen.insert(family).second) families_.Add(family);
  offeredFieldGroups = 16;
}

AnsiString TFamilyGroupSheets::Caption(std::int32_t page) {
  // Also ends the recursion, since the last line calls Caption(0) when no name is found.
  if (page == 0) return LangText(1321);
  TFamRep* found = nullptr;
  TFamRep* first = nullptr;
  std::int32_t lastPage = 0;
  for (TRep* rep : reps_) {
    auto* partnership = dynamic_cast<TFamRep*>(rep);
    if (!partnership) continue;
    if (!first) first = partnership;
    // A partnership that pagination has not reached is taken to stand one page after the one
    // before it. With the first two on pages 1 and 2, a third without a page counts as page 3, so
    // captions can be asked for before all pages are prepared.
    const std::int32_t at = partnership->page > 0 ? partnership->page : lastPage + 1;
    if (at >= 1 && at <= page) found = partnership;
    lastPage = at;
  }
  if (!found) found = first;
  TFamily* family = found ? found->Family() : nullptr;
  AnsiString caption;
  if (family && family->husband && family->wife)
    caption = PlainFullName(family->husband) + " & " + PlainFullName(family->wife);
  else if (family)
    caption = PlainFullName(family->husband ? family->husband : family->wife);
  // No page goes without a title: without a family (or a name) the sheets' own caption.
  return caption.empty() ? Caption(0) : caption;
}

void TFamilyGroupSheets::DoBuild() {
  DoThrow();
  if (!Layout()) return;
  TRenderContents* indi = Kind(Kinds::KindIndi);
  for (TFamily* family : families_.Get()) {
    Append(NewSubHeader(Kinds::KindSubheader, {}, {}));
    // A missing partner leaves no box, but the sub-headers stay, so every sheet has the same
    // sections.
    TIndiRep* husband = family->husband ? Append(CreateRep(family->husband, indi, this, &reps_, 0)) : nullptr;
    Append(NewSubHeader(Kinds::KindSubheader2, {}, {}, 5001));
    TIndiRep* wife = family->wife ? Append(CreateRep(family->wife, indi, this, &reps_, 0)) : nullptr;
    Append(NewSubHeader(Kinds::KindSubheader3, {}, {}, 5024));
    // Made after both partners, because it takes their reps as links, null for a missing one.
    Append(std::make_unique<TFamRep>(family, husband, wife, Kind(Kinds::KindPartnership), this, &reps_, 0));
    Append(NewSubHeader(Kinds::KindSubheader4, {}, {}, 5030));
    for (int i = 0; i < family->children.GetCount(); ++i)
      Append(CreateRep(family->children.GetChild(i), Kind(Kinds::KindIndi2), this, &reps_, 0));
  }
  MarkNotLaidOut();
}

TIndividualGroupList::TIndividualGroupList(const std::vector<TIndividual*>& individuals) {
  individuals_.Assign(individuals);
  offeredFieldGroups = 72;
}

AnsiString TIndividualGroupList::Caption(std::int32_t) { return TitleFromMenuText(1315); }

void TIndividualGroupList::DoBuild() {
  DoThrow();
  if (!Layout()) return;
  // Every box reaches across the body (width 0), so that it follows a change of paper.
  const std::vector<TIndividual*> persons = individuals_.Get();
  // The first box of each selected person. A person selected twice keeps the first here, and the
  // second box then points to it.
  std::unordered_map<const TIndividual*, TIndiRep*> mainRep;
  std::int32_t number = 0;
  for (TIndividual* individual : persons) {
    TIndiRep* rep = Append(CreateRep(individual, Kind(Kinds::KindIndi), this, &reps_, 0));
    rep->individualNumber = ++number;
    mainRep.try_emplace(individual, rep);
    // Families are written under men only, so a couple whose partners are both in the list does
    // not show its children twice.
    if (individual->sex != SexMale) continue;
    for (TFamily* family : individual->Families()) {
      TIndividual* partner = family->husband == individual ? family->wife : family->husband;
      if (partner)
        Append(std::make_unique<TFamRep>(family, rep, nullptr, Kind(Kinds::KindPartnership), this, &reps_, 0));
      for (int i = 0; i < family->children.GetCount(); ++i) {
        TIndiRep* child = Append(CreateRep(family->children.GetChild(i), Kind(Kinds::KindIndi2), this, &reps_, 0));
        child->fatherRep = rep;
      }
    }
  }
  // A second pass, since a child's box may come before the child's own main box; only now are all
  // main boxes known.
  for (TRep* item : reps_) {
    auto* rep = dynamic_cast<TIndiRep*>(item);
    if (!rep || !rep->Individual()) continue;
    auto main = mainRep.find(rep->Individual());
    if (main == mainRep.end()) continue;
    // A child's box, or a repeated one, refers to the person's main box and keeps the links it
    // has. Persons without a main box were passed over above.
    if (main->second != rep) {
      rep->pointTo = main->second;
      continue;
    }
    // Only the first parent family is used, and a parent is linked only when it has a main box in
    // this list.
    if (TFamily* parents = rep->Individual()->parentFamilies.Empty() ? nullptr : rep->Individual()->parentFamilies.GetItem(0)) {
      auto father = mainRep.find(parents->husband);
      auto mother = mainRep.find(parents->wife);
      if (parents->husband && father != mainRep.end()) rep->fatherRep = father->second;
      if (parents->wife && mother != mainRep.end()) rep->motherRep = mother->second;
    }
  }
  MarkNotLaidOut();
}

TFamilyGroupList::TFamilyGroupList(const std::vector<TIndividual*>& individuals) {
  // Shared by both loops below, so a family that is one person's parental and another's own is
  // added once. Each person's parental families come before the person's own.
  std::unordered_set<const TFamily*> seen;
  for (TIndividual* individual : individuals) {
    if (!individual) continue;
    for (TFamily* family : individual->parentFamilies)
      if (seen.insert(family).second) families_.Add(family);
    for (TFamily* family : individual->Families())
      if (seen.insert(family).second) families_.Add(family);
  }
  offeredFieldGroups = 88;
}

AnsiString TFamilyGroupList::Caption(std::int32_t) { return LangText(1316); }

void TFamilyGroupList::DoBuild() {
  DoThrow();
  if (!Layout()) return;
  Layout()->sortList.ResetGroupValues();
  {
    // The families are sorted first, on their own; the persons are put around them afterwards. The
    // block ends the sorter before the list is taken apart.
    TListSorter sorter(*this);
    std::int64_t index = 0;
    for (TFamily* family : families_.Get()) {
      sorter.Add(std::make_unique<TFamRep>(family, nullptr, nullptr, Kind(Kinds::KindPartnership), this, &reps_, 0),
                 index, index);
      ++index;
    }
    sorter.Run(TWalkForm::Family);
  }
  TRenderContents* indi = Kind(Kinds::KindIndi);
  const double childIndent = Kind(Kinds::KindPartnership)->frame1.indent;
  std::int32_t number = 0;
  TFamRep* previous = nullptr;
  TRepList built;
  built.reserve(reps_.size() * 3);
  TRepList sorted;
  // From here on the old entries exist only in `sorted`, as plain pointers. Each of them has to go
  // into `built`, or nothing would free it.
  sorted.swap(reps_);
  for (TRep* item : sorted) {
    auto* partnership = dynamic_cast<TFamRep*>(item);
    TFamily* family = partnership ? partnership->Family() : nullptr;
    // Sub-headers pass through in their place and do not touch `previous`.
    if (!family) {
      built.push_back(item);
      continue;
    }
    if (family->husband) {
      // Partnerships of one man that follow each other share his box. Sorted as A with B and then
      // A with C, the list reads A, partnership, B, children, partnership, C, children, and A is
      // numbered once. If another family stands between, he gets a new box and number.
      if (previous && previous->husbandRep && previous->husbandRep->Individual() == family->husband) {
        partnership->husbandRep = previous->husbandRep;
      } else {
        auto husband = CreateRep(family->husband, indi, this, &reps_, 0);
        husband->individualNumber = ++number;
        husband->partnership = partnership;
        partnership->husbandRep = husband.get();
        built.push_back(husband.release());
      }
    }
    // With a husband the wife stands behind the partnership box. Without one she takes his place
    // in front of it and gets the running number in his stead.
    TIndiRep* wife = nullptr;
    if (family->wife) {
      auto made = CreateRep(family->wife, indi, this, &reps_, 0);
      made->partnership = partnership;
      wife = made.get();
      partnership->wifeRep = wife;
      if (!family->husband) made->individualNumber = ++number;
      made.release();  // goes into the list below
      if (!family->husband) built.push_back(wife);
    }
    built.push_back(partnership);
    if (wife && family->husband) built.push_back(wife);
    // A sorted copy: the family's own order of children stays.
    TChildren children = family->children;
    children.SortByBirth();
    for (int i = 0; i < children.GetCount(); ++i) {
      auto child = CreateRep(children.GetChild(i), Kind(Kinds::KindIndi2), this, &reps_, 0);
      child->buildLeft = childIndent;
      child->partnership = partnership;
      // Taken from the partnership and not from a box made in this round, so that children of a
      // later marriage also link to the shared box of their father.
      child->fatherRep = partnership->husbandRep;
      child->motherRep = partnership->wifeRep;
      built.push_back(child.release());
    }
    previous = partnership;
  }
  // The reps were made with the address of reps_, so the new order is swapped into that same
  // object. The links below search it and need it complete.
  reps_.swap(built);

  // Relations.
  TFamily* lastFamily = nullptr;
  auto familyRep = [&](const TFamily* family) { return FamilyRepInList(family, &reps_); };
  // A family that is not in the list gives a null rep and adds nothing. The list is made with its
  // first entry, so a null list means no relations.
  auto addTo = [](std::unique_ptr<TRepList>& list, TRep* rep) {
    if (!rep) return;
    if (!list) list = std::make_unique<TRepList>();
    list->push_back(rep);
  };
  for (TRep* item : reps_) {
    if (auto* partnership = dynamic_cast<TFamRep*>(item)) {
      // The wife and children that follow in the list belong to this family, which the person
      // branch below relies on.
      lastFamily = partnership->Family();
      for (auto [partner, partnerships, parents] :
           {std::tuple{lastFamily ? lastFamily->husband : nullptr, &partnership->husbandPartnerships,
                       &partnership->husbandParents},
            std::tuple{lastFamily ? lastFamily->wife : nullptr, &partnership->wifePartnerships,
                       &partnership->wifeParents}}) {
        if (!partner) continue;
        for (TFamily* other : partner->Families())
          if (other != lastFamily) addTo(*partnerships, familyRep(other));
        for (TFamily* parentFamily : partner->parentFamilies) addTo(*parents, familyRep(parentFamily));
      }
      continue;
    }
    auto* person = dynamic_cast<TIndiRep*>(item);
    if (!person || !person->Individual()) continue;
    for (TFamily* other : person->Individual()->Families()) {
      TFamRep* rep = familyRep(other);
      // The person's own family here is no other family. For a wife or child behind the
      // partnership lastFamily tells it; a husband stands in front of his partnership, when
      // lastFamily is still the previous one, so his partnership link is compared as well.
      if (other == lastFamily || !rep || rep == person->partnership) continue;
      addTo(person->otherFamiliesList, rep);
    }
    for (TFamily* parentFamily : person->Individual()->parentFamilies) {
      TFamRep* rep = familyRep(parentFamily);
      if (!rep) continue;
      // With several parental families in the list, parentsList receives each of them, while the
      // father and mother links come from the last.
      person->fatherRep = rep->husbandRep;
      person->motherRep = rep->wifeRep;
      addTo(person->parentsList, rep);
    }
  }
  MarkNotLaidOut();
}
