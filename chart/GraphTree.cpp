/*
 * Builds the rows of a tree chart, and finds, clears and frees the boxes in them. Each generation
 * has separate lists for person boxes, partnership boxes and connectors, and these lists own what
 * they hold. TAncDescTree fills them in DoBuild: the start person's box comes first because both
 * walks begin by looking up an existing box, then ancestors, siblings, descendants and headers
 * follow as the mode asks. Before making a box, the walks search the reps registered with the
 * record, so lines that meet again share one box. A set of connector keys keeps overlapping walks
 * from adding the same line twice.
 */
#include "chart/GraphTree.h"

#include "chart/GraphListKinds.h"
#include "chart/RenderContent.h"
#include "model/Language.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <string>

namespace {

// One static list serves every request outside the rows, so the accessors can return a reference
// that stays valid.
const TRepList& EmptyRow() {
  static const TRepList empty;
  return empty;
}

bool InRows(std::int32_t generation) {
  return generation >= LowestTreeGeneration && generation <= HighestTreeGeneration;
}

// Generation -100 gives 0, generation 0 gives 100 and generation 100 gives 200. Check or clamp the
// generation first: a lower one would turn into a huge unsigned index.
std::size_t RowIndex(std::int32_t generation) { return static_cast<std::size_t>(generation - LowestTreeGeneration); }

// A linear search; -1 means the rep is not in the row, which also holds for a new rep that has its
// owner list but has not been inserted yet.
std::int32_t IndexOf(const TRepList& row, const TRep* rep) {
  auto it = std::find(row.begin(), row.end(), rep);
  return it == row.end() ? -1 : static_cast<std::int32_t>(it - row.begin());
}

// The index is clamped to the row, so -1 inserts at the front and an index past the end appends.
void InsertAt(TRepList& row, std::int32_t index, TRep* rep) {
  const std::size_t at = std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(row.size()));
  row.insert(row.begin() + static_cast<std::ptrdiff_t>(at), rep);
}

// The row is emptied by the swap before the first delete, so it never holds a pointer to a freed
// rep.
void FreeRow(TRepList& row) {
  TRepList reps;
  reps.swap(row);
  for (auto it = reps.rbegin(); it != reps.rend(); ++it) delete *it;
}

// Kekule numbers are doubled only while the result stays below 2^63.
constexpr std::int64_t GraphTreeHighestDoubledKekule = (std::int64_t(1) << 62) - 1;

}  // namespace

// ---------------------------------------------------------------------------------------
// TGraphTree

TGraphTree::TGraphTree() = default;

// The derived part is already destroyed here, so this call reaches TGraphTree::DoThrow and not an
// override.
TGraphTree::~TGraphTree() { DoThrow(); }

const TRepList& TGraphTree::PersonRow(std::int32_t generation) const {
  return InRows(generation) ? personRows_[RowIndex(generation)] : EmptyRow();
}
const TRepList& TGraphTree::PartnershipRow(std::int32_t generation) const {
  return InRows(generation) ? partnershipRows_[RowIndex(generation)] : EmptyRow();
}
const TRepList& TGraphTree::ConnectorRow(std::int32_t generation) const {
  return InRows(generation) ? connectorRows_[RowIndex(generation)] : EmptyRow();
}

// The builders keep every generation inside the rows; a generation outside them is a
// programming error, answered with the nearest row so that nothing is written outside.
TRepList& TGraphTree::MutablePersonRow(std::int32_t generation) {
  assert(InRows(generation));
  return personRows_[RowIndex(std::clamp(generation, LowestTreeGeneration, HighestTreeGeneration))];
}
TRepList& TGraphTree::MutablePartnershipRow(std::int32_t generation) {
  assert(InRows(generation));
  return partnershipRows_[RowIndex(std::clamp(generation, LowestTreeGeneration, HighestTreeGeneration))];
}
TRepList& TGraphTree::MutableConnectorRow(std::int32_t generation) {
  assert(InRows(generation));
  return connectorRows_[RowIndex(std::clamp(generation, LowestTreeGeneration, HighestTreeGeneration))];
}

// The range only ever widens, and it starts at 0..0, so generation 0 is always part of it.
// Including 2 and then -1 gives -1..2.
void TGraphTree::IncludeGeneration(std::int32_t generation) {
  generation = std::clamp(generation, LowestTreeGeneration, HighestTreeGeneration);
  lowestGeneration_ = std::min(lowestGeneration_, generation);
  highestGeneration_ = std::max(highestGeneration_, generation);
}

void TGraphTree::DoThrow() {
  // Connectors first: they point at the boxes (they never touch them when freed).
  for (TRepList& row : connectorRows_) FreeRow(row);
  for (TRepList& row : partnershipRows_) FreeRow(row);
  for (TRepList& row : personRows_) FreeRow(row);
  header_.reset();
  footer_.reset();
  background_.reset();
  rowIndex_.clear();
  // The next build must start from generation 0 again, or it would keep the range of the tree just
  // freed.
  lowestGeneration_ = highestGeneration_ = 0;
}

// Drops the text runs and rectangles but keeps the boxes, their rows and their connectors, so a
// new layout needs no new build.
void TGraphTree::DoThrowDisplayLists() {
  for (TOutputRep* rep : {header_.get(), footer_.get(), background_.get()})
    if (rep) rep->ClearLayout();
  for (std::size_t i = 0; i < TreeRowCount; ++i)
    for (auto* row : {&personRows_[i], &partnershipRows_[i], &connectorRows_[i]})
      for (auto it = row->rbegin(); it != row->rend(); ++it) (*it)->ClearLayout();
  TGraphOutput::DoThrowDisplayLists();
}

void TGraphTree::DoBuildDisplayLists() {
  for (TOutputRep* rep : {header_.get(), footer_.get(), background_.get()})
    if (rep) EnsureRenderList(rep);
  // Connectors have no content kind and no runs.
  for (std::size_t i = 0; i < TreeRowCount; ++i)
    for (auto* row : {&personRows_[i], &partnershipRows_[i]})
      for (auto it = row->rbegin(); it != row->rend(); ++it)
        if ((*it)->contents) EnsureRenderList(*it);
}

// Goes through the reps registered with the individual instead of scanning the rows. A rep counts
// when it belongs to this output and its owner list is one of the person rows; the row number is
// then the distance of that list from the start of the array. An owner list at array place 101,
// for example, means generation 1.
TIndiRep* TGraphTree::FindIndiRep(const TIndividual* individual) const {
  if (!individual) return nullptr;
  TIndiRep* best = nullptr;
  std::size_t bestRow = 0;
  std::int32_t bestIndex = 0;
  for (TRecordRep* item : individual->Reps()) {
    auto* rep = dynamic_cast<TIndiRep*>(item);
    if (!rep || rep->output != static_cast<const IRepOutput*>(this) || !rep->ownerList) continue;
    const TRepList* first = personRows_.data();
    if (rep->ownerList < first || rep->ownerList >= first + TreeRowCount) continue;
    const std::size_t row = static_cast<std::size_t>(rep->ownerList - first);
    if (!best) {
      best = rep;
      bestRow = row;
      // -1 marks the place in the row as not looked up yet. Most lookups need no place at all; the
      // search through the row is made only when a second rep turns up and the two must be
      // compared.
      bestIndex = -1;
      continue;
    }
    // More than one rep: the one the scan of the rows meets first.
    if (bestIndex < 0) bestIndex = IndexOf(personRows_[bestRow], best);
    const std::int32_t index = IndexOf(personRows_[row], rep);
    // The lower generation wins, and within one row the box further left, so the answer does not
    // depend on the order in which the reps registered.
    if (row < bestRow || (row == bestRow && index < bestIndex)) {
      best = rep;
      bestRow = row;
      bestIndex = index;
    }
  }
  return best;
}

// Works like FindIndiRep, but on the family's reps and the partnership rows.
TFamRep* TGraphTree::FindFamRep(const TFamily* family) const {
  if (!family) return nullptr;
  TFamRep* best = nullptr;
  std::size_t bestRow = 0;
  std::int32_t bestIndex = 0;
  for (TRecordRep* item : family->Reps()) {
    auto* rep = dynamic_cast<TFamRep*>(item);
    if (!rep || rep->output != static_cast<const IRepOutput*>(this) || !rep->ownerList) continue;
    const TRepList* first = partnershipRows_.data();
    if (rep->ownerList < first || rep->ownerList >= first + TreeRowCount) continue;
    const std::size_t row = static_cast<std::size_t>(rep->ownerList - first);
    if (!best) {
      best = rep;
      bestRow = row;
      bestIndex = -1;
      continue;
    }
    if (bestIndex < 0) bestIndex = IndexOf(partnershipRows_[bestRow], best);
    const std::int32_t index = IndexOf(partnershipRows_[row], rep);
    if (row < bestRow || (row == bestRow && index < bestIndex)) {
      best = rep;
      bestRow = row;
      bestIndex = index;
    }
  }
  return best;
}

// ---------------------------------------------------------------------------------------
// TAncDescTree

TAncDescTree::TAncDescTree(TIndividual* startIndividual, std::uint8_t mode) : mode_(mode) {
  SetStartIndividual(startIndividual);
}

// Mixes the same four fields that the equality compares, so equal keys get equal hashes. A field
// added to the key's equality may be left out here, but a field hashed here must also be compared.
std::size_t TAncDescTree::TConnectorKeyHash::operator()(const TConnectorKey& key) const {
  std::size_t hash = std::hash<const void*>()(key.start);
  hash = hash * 31 + std::hash<const void*>()(key.end);
  hash = hash * 31 + key.type;
  hash = hash * 31 + static_cast<std::size_t>(key.generation);
  return hash;
}

// The upper bound of 100 matches the highest row: parents are placed one row up only from a
// generation below the limit. Without a layout the limit is 0 and no parents are added.
std::int32_t TAncDescTree::AncestorLimit() const {
  if (mode_ == ModeSingleFamily) return 1;
  return Layout() ? std::clamp(Layout()->limitGenerationsAncestors, 0, 100) : 0;
}

std::int32_t TAncDescTree::DescendantLimit() const {
  if (mode_ == ModeSingleFamily) return 1;
  return Layout() ? std::clamp(Layout()->limitGenerationsDescendents, 0, 100) : 0;
}

// Each mode uses a pair of text numbers, the second one higher than the first: ModeAncestors
// passes 10000 and 10001. The full family tree takes the initial 10008 and 10009.
AnsiString TAncDescTree::Caption(std::int32_t) {
  int before = 10008;
  switch (mode_) {
    case ModeAncestors: before = 10000; break;
    case ModeDescendants: before = 10002; break;
    case ModeAncestorsAndDescendants: before = 10004; break;
    case ModeSingleFamily: before = 10006; break;
    default: break;
  }
  // The same caption as the lists build around a name, without the blanks a missing first name
  // or surname would leave.
  return NameCaption(before, StartIndividual(), before + 1);
}

void TAncDescTree::DoThrow() {
  // The keys hold plain pointers to the reps about to be freed. If they stayed, a later rep at the
  // same address could match an old key and lose its connector.
  connectorKeys_.clear();
  TGraphTree::DoThrow();
}

// The rep only gets the row as its owner list; it is not inserted. The caller must put it into
// that same row, which then owns it, since the position depends on the partner or sibling it
// belongs beside.
TIndiRep* TAncDescTree::NewPersonRep(TIndividual* individual, std::int32_t generation) {
  std::unique_ptr<TIndiRep> rep =
      CreateRep(individual, &Layout()->Contents(TRenderSettings::KindIndi), this, &MutablePersonRow(generation), 0);
  rep->generation = generation;
  return rep.release();
}

// Adds without looking for a duplicate, but records the key so that a later AddConnector for the
// same line finds it. The line leaves the start rep at its bottom centre and reaches the end rep
// at its top centre.
TConnectorRep* TAncDescTree::AppendConnector(std::int32_t generation, TRep* startRep, std::uint8_t connectorType,
                                             TRep* endRep) {
  TRepList& row = MutableConnectorRow(generation);
  std::unique_ptr<TConnectorRep> connector = TConnectorRep::CreateShort(
      &Layout()->connector, connectorType, AttachTopCentre, endRep, AttachBottomCentre, startRep, this, &row);
  TConnectorRep* made = connector.release();
  row.push_back(made);
  connectorKeys_.insert({generation, startRep, connectorType, endRep});
  return made;
}

// The ancestor and descendant walks can both ask for the line from a partnership to the same
// child; the second request ends here.
void TAncDescTree::AddConnector(std::int32_t generation, TRep* startRep, std::uint8_t connectorType, TRep* endRep) {
  if (connectorKeys_.count({generation, startRep, connectorType, endRep})) return;
  AppendConnector(generation, startRep, connectorType, endRep);
}

void TAncDescTree::DoBuild() {
  pagesPrepared = 0;
  pageCount = -1;
  offeredFieldGroups = 7;
  TIndividual* start = StartIndividual();
  // With no layout or no start person the tree stays without boxes.
  if (!Layout() || !start) return;

  TIndiRep* startRep = NewPersonRep(start, 0);
  // The box must be in its row before the walks start: they look for it, and partners are inserted
  // relative to its place.
  MutablePersonRow(0).push_back(startRep);
  startRep->kekuleNumber = startKekuleNumber;
  startRep->numbering = startNumbering;

  if (mode_ != ModeDescendants) {
    AddAncestors(start, mode_);
    // Siblings come after the ancestors because they hang from the parents' partnership box, which
    // the ancestor walk makes.
    if ((Layout()->optionGeneration0Siblings || mode_ == ModeFullFamily) && StartIndividual()) AddSiblings();
  }
  // In the full family tree the ancestor walk has already expanded the start person, so this call
  // normally finds descendantsDone set and returns at once.
  if (mode_ != ModeAncestors && StartIndividual()) AddDescendants(start, mode_);
  // Headers come last, when the range of generations is final and no more siblings can be inserted
  // at the front of row 0.
  if (Layout()->optionGenerationHeaders) AddGenerationHeaders();
  ReportProgress(100);
}

// Gives the start person and the siblings letters after the shared Kekule number, in the order of
// the children. If the start person is the second of three children, the letters are a, b and c,
// with b for the start person. The letters run on across several parent families.
void TAncDescTree::AddSiblings() {
  TIndividual* start = StartIndividual();
  int letter = 0;
  TIndiRep* lastChild = nullptr;
  TRepList& row = MutablePersonRow(0);
  for (TFamily* family : start->parentFamilies) {
    if (!family) continue;
    TFamRep* partnership = FindFamRep(family);
    // A parent family with only one parent shown has no partnership box, so it adds no siblings.
    if (!partnership) continue;
    const int startPlace = family->children.IndexOf(start);
    for (int i = 0; i < family->children.GetCount(); ++i) {
      TIndividual* child = family->children.GetChild(i);
      if (!child) continue;
      TIndiRep* rep = FindIndiRep(child);
      // A child that already has a box keeps its place and number and only receives the letter.
      if (!rep) {
        rep = NewPersonRep(child, 0);
        rep->kekuleNumber = startKekuleNumber;
        if (i < startPlace) row.insert(row.begin(), rep);
        else row.push_back(rep);
        AppendConnector(partnership->generation, partnership, ConnectorChild, rep);
      }
      rep->kekuleSuffix = AnsiString(1, static_cast<char>(static_cast<unsigned char>(97 + letter)));
      ++letter;
      lastChild = rep;
    }
  }
  // A start person without siblings needs no letter to tell the boxes apart.
  if (letter == 1 && lastChild) lastChild->kekuleSuffix.clear();
}

// Puts a header at the front of each person row in use. The row owns it like a person box, so the
// boxes behind it move up one place and code that reads a person row must expect reps that are no
// TIndiRep.
void TAncDescTree::AddGenerationHeaders() {
  for (std::int32_t g = lowestGeneration_; g <= highestGeneration_; ++g) {
    TRepList& row = MutablePersonRow(g);
    const AnsiString number = std::to_string(g);
    auto* header = new TSubHeaderRep(0, 0, ApplyContentFormat(number, "GENERATIONNAME"), number,
                                     &Layout()->Contents(TRenderSettings::KindSubheader), this, &row);
    header->value = g;
    header->page = 1;
    row.insert(row.begin(), header);
  }
}

// The ancestors of the individual, and in the full family tree the descendants of each one.
// The walk keeps its own stack, in the order of the recursive description: an individual's
// parents are handled one after the other, each with all its ancestors.
void TAncDescTree::AddAncestors(TIndividual* individual, std::uint8_t mode) {
  std::vector<TIndividual*> stack{individual};
  std::vector<TIndividual*> parents;
  while (!stack.empty()) {
    TIndividual* next = stack.back();
    stack.pop_back();
    parents.clear();
    AddAncestorsOf(next, mode, parents);
    // Pushed in reverse so that the first parent is popped first: for father and mother, the
    // father and all ancestors queued through him are done before the mother.
    for (auto it = parents.rbegin(); it != parents.rend(); ++it) stack.push_back(*it);
  }
}

// Adds the missing parents of one person, their partnership and the lines down to the person. Only
// parents whose box is made here go into `parents`; one reached again by another line gets
// connectors but no second walk, so the walk ends even if the records form a loop.
void TAncDescTree::AddAncestorsOf(TIndividual* individual, std::uint8_t mode, std::vector<TIndividual*>& parents) {
  TIndiRep* r = FindIndiRep(individual);
  if (!r) return;
  const std::int32_t b = r->generation;
  const std::int32_t limit = AncestorLimit();
  if (b < limit) {
    int n = 0;
    for (TFamily* family : individual->parentFamilies) {
      if (!family) continue;
      IncludeGeneration(b);
      IncludeGeneration(b + 1);
      TIndiRep* h = FindIndiRep(family->husband);
      TIndiRep* w = FindIndiRep(family->wife);
      TFamRep* p = FindFamRep(family);
      // Parents normally go one row above the child. If one of them already has a box, the other
      // joins that row, and if both have boxes in different rows, the lower generation holds the
      // partnership.
      std::int32_t d = b + 1;
      if (h && w) d = std::min(h->generation, w->generation);
      else if (h) d = h->generation;
      else if (w) d = w->generation;
      IncludeGeneration(d);
      TRepList& row = MutablePersonRow(d);
      const std::int64_t k = r->kekuleNumber;
      // A Kekule number of 0 means none, and too large a number is not passed on. From 5 the
      // father gets 10 and the mother 11; the largest k allowed, 2^62 - 1, gives the mother 2^63 -
      // 1, which still fits.
      const bool doubles = k > 0 && k <= GraphTreeHighestDoubledKekule;
      if (!h && family->husband) {
        h = NewPersonRep(family->husband, d);
        if (doubles) h->kekuleNumber = 2 * k;
        if (w && w->ownerList == &row) InsertAt(row, IndexOf(row, w), h);
        else row.push_back(h);
        parents.push_back(family->husband);
      }
      if (!w && family->wife) {
        w = NewPersonRep(family->wife, d);
        if (doubles) w->kekuleNumber = 2 * k + 1;
        if (!h || h->ownerList != &row) {
          row.push_back(w);
        } else {
          // n counts the wives already placed beside a husband for this child. With the husband at
          // place 0 and one wife at 1, a second wife of his goes to 0 + 1 + 1 = 2, after the
          // first.
          const std::int32_t at = IndexOf(row, h) + n + 1;
          if (at <= static_cast<std::int32_t>(row.size())) InsertAt(row, at, w);
          else row.push_back(w);
          ++n;
        }
        parents.push_back(family->wife);
      }
      // A partnership box needs the boxes of both partners. With only one parent known, the line
      // to the child starts at that parent below.
      if (!p && h && w) {
        TRepList& partnerships = MutablePartnershipRow(d);
        p = new TFamRep(family, h, w, &Layout()->Contents(TRenderSettings::KindPartnership), this, &partnerships, 0);
        p->generation = d;
        partnerships.push_back(p);
        AddConnector(d, h, ConnectorHusband, p);
        AddConnector(d, w, ConnectorWife, p);
      }
      if (p) AddConnector(d, p, ConnectorChild, r);
      else if (h) AddConnector(d, h, ConnectorFather, r);
      else if (w) AddConnector(d, w, ConnectorMother, r);
    }
  }
  // Runs before the next ancestor is handled, so the boxes of this person's descendants already
  // exist and are found again by the later steps.
  if (mode == ModeFullFamily) AddDescendants(individual, ModeFullFamily);
  r->ancestorsDone = true;
}

// Uses the same stack as AddAncestors, so a child's whole branch comes before the next child. The
// mode has no influence.
void TAncDescTree::AddDescendants(TIndividual* individual, std::uint8_t) {
  std::vector<TIndividual*> stack{individual};
  std::vector<TIndividual*> children;
  while (!stack.empty()) {
    TIndividual* next = stack.back();
    stack.pop_back();
    children.clear();
    AddDescendantsOf(next, children);
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  // The set guards only this one walk; descendantsDone carries over to later walks.
  descendantsQueued_.clear();
}

// Adds the partners and children of one person and collects the children still to be expanded. A
// person whose generation lies above the descendant limit is left alone: with limit 2, an ancestor
// in generation 3 gets no descendants here.
void TAncDescTree::AddDescendantsOf(TIndividual* individual, std::vector<TIndividual*>& children) {
  TIndiRep* r = FindIndiRep(individual);
  if (!r || r->descendantsDone) return;
  const std::int32_t a = r->generation;
  const std::int32_t limit = DescendantLimit();
  if (limit < a) return;
  IncludeGeneration(a);
  int childCounter = 0;
  int partnersAfter = 0;
  for (int i = 0; i < individual->GetFamilyCount(); ++i) {
    TFamily* family = individual->GetFamily(i);
    if (!family) continue;
    TFamRep* p = nullptr;
    std::int32_t d = a;
    const bool isHusband = family->husband == individual;
    if (TIndividual* spouse = individual->GetSpouse(i)) {
      TIndiRep* s = FindIndiRep(spouse);
      if (!s) {
        s = NewPersonRep(spouse, a);
        TRepList& row = MutablePersonRow(a);
        // The place is looked up anew for each partner because earlier insertions shift the row. A
        // husband at place 4 gets his new wives at 5 and 6; a wife's new husbands are each
        // inserted directly to her left.
        const std::int32_t at = IndexOf(row, r);
        if (isHusband) {
          InsertAt(row, at + partnersAfter + 1, s);
          ++partnersAfter;
        } else {
          InsertAt(row, at, s);
        }
      }
      // If the partner already stands in another row, the partnership takes the higher one of the
      // two, so that new children in row d - 1 lie below both partners.
      d = std::max(a, s->generation);
      p = FindFamRep(family);
      if (!p) {
        TRepList& partnerships = MutablePartnershipRow(d);
        p = new TFamRep(family, isHusband ? r : s, isHusband ? s : r,
                        &Layout()->Contents(TRenderSettings::KindPartnership), this, &partnerships, 0);
        p->generation = d;
        partnerships.push_back(p);
      }
      // The box may have been made earlier, so the line types follow the partners stored in it.
      if (p->husbandRep == r) {
        AddConnector(a, r, ConnectorHusband, p);
        AddConnector(s->generation, s, ConnectorWife, p);
      } else {
        AddConnector(a, r, ConnectorWife, p);
        AddConnector(s->generation, s, ConnectorHusband, p);
      }
    }
    // Children go to d - 1, which must not fall below -limit. With limit 2, a couple in generation
    // -1 still gets children in -2, but a couple in -2 gets none.
    if (d > -limit) {
      for (int c = 0; c < family->children.GetCount(); ++c) {
        TIndividual* child = family->children.GetChild(c);
        if (!child) continue;
        TIndiRep* rep = FindIndiRep(child);
        if (!rep) {
          rep = NewPersonRep(child, d - 1);
          // The counter runs across all partnerships of the person and counts only children whose
          // box is made here: the new children of "1" become "1.1", "1.2" and so on. Without a
          // numbering the children get none either.
          if (!r->numbering.empty()) {
            ++childCounter;
            rep->numbering = r->numbering + "." + std::to_string(childCounter);
          }
          MutablePersonRow(d - 1).push_back(rep);
          children.push_back(child);
          descendantsQueued_.insert(rep);
          IncludeGeneration(d - 1);
        } else if (!rep->descendantsDone && descendantsQueued_.insert(rep).second) {
          // A descendant whose box was made earlier as another descendant's partner: the
          // existing box gets this person's own partnerships and children.
          children.push_back(child);
        }
        // Existing boxes are connected too, since a child reached by a second line still needs its
        // line to these parents.
        if (p) AddConnector(d, p, ConnectorChild, rep);
        else AddConnector(a, r, isHusband ? ConnectorFather : ConnectorMother, rep);
      }
    }
  }
  // Set once the families are through, so that a later walk reaching this person stops at the
  // start.
  r->descendantsDone = true;
}
