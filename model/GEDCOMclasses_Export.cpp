// Export marks.
#include "model/GEDCOMclasses_Export.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

// Walks the whole list on each call. Only persons count: marked families, events and other records
// do not add to the result.
int TIndividuals::GetMarkedCount() const {
  int count = 0;
  for (const TIndividual* individual : *this)
    if (individual->exportMark) ++count;
  return count;
}

// Events are reached through the person or family that owns them. Marks left from an earlier
// export would widen the next one, because the marking functions mostly add marks and rarely take
// one away.
void ClearExportMarks(TFamTree& tree) {
  auto clearEvents = [](TEvents& events) {
    for (TEvent* event : events) event->exportMark = false;
  };
  for (TIndividual* individual : tree.individuals) {
    individual->exportMark = false;
    clearEvents(individual->events);
  }
  for (TFamily* family : tree.families) {
    family->exportMark = false;
    clearEvents(family->events);
  }
  for (TNote* note : tree.notes) note->exportMark = false;
  for (TMultimedia* medium : tree.media) medium->exportMark = false;
  for (TSource* source : tree.sources) source->exportMark = false;
  for (TRepository* repository : tree.repositories) repository->exportMark = false;
  for (TLocation* place : tree.places) place->exportMark = false;
}

namespace {

// Confidential (1) and privacy (3) are restricted; locked (2) is not.
bool IsRestricted(std::uint8_t restriction) { return restriction == 1 || restriction == 3; }

// Spreads marks outward from persons that are already marked. The living answers and place lookups
// are remembered for the life of the object, so one object fits one run over a tree that does not
// change meanwhile.
class TExportMarker {
 public:
  TExportMarker(TFamTree& tree, bool livingDetails, bool sources, bool notes, std::uint8_t mediaMode,
                bool confidential)
      : tree_(tree),
        livingDetails_(livingDetails),
        sources_(sources),
        notes_(notes),
        mediaMode_(mediaMode),
        confidential_(confidential) {
    // When two places share a name, try_emplace keeps the first one in the list.
    for (TLocation* place : tree.places) placesByName_.try_emplace(place->name, place);
  }

  // Persons and families come first, because their citations and events mark the sources and
  // places that the later loops read. A source marked after its loop would go out without its
  // repository, notes and media.
  void Run() {
    for (TIndividual* individual : tree_.individuals)
      if (individual->exportMark && IsOpen(individual)) MarkPersonDetails(individual);
    for (TFamily* family : tree_.families) MarkFamily(family);
    if (sources_) {
      for (TSource* source : tree_.sources) {
        if (!source->exportMark) continue;
        if (source->repository) source->repository->exportMark = true;
        MarkNotesAndMedia(*source);
      }
    }
    // Citations of places are not followed.
    for (TLocation* place : tree_.places)
      if (place->exportMark) MarkNotesAndMedia(*place);
  }

 private:
  // The living test may estimate a birth year through many relatives, so it runs once per person.
  // The false put in by try_emplace is only a placeholder and is overwritten at once for a new
  // entry.
  bool IsLiving(TIndividual* person) {
    auto [entry, inserted] = living_.try_emplace(person, false);
    if (inserted) entry->second = person->IsLiving();
    return entry->second;
  }
  bool IsOpen(TIndividual* person) { return livingDetails_ || !IsLiving(person); }

  bool Passes(const TEvent* event) const { return confidential_ || !IsRestricted(event->restriction); }
  bool Passes(const TNote* note) const { return confidential_ || !IsRestricted(note->restriction); }
  // A medium is judged by mode and format alone; `confidential` plays no part here.
  bool Passes(const TMultimedia* medium) const {
    return mediaMode_ == ExportAllMedia || (mediaMode_ == ExportUrlMediaOnly && medium->format == "URL");
  }

  void MarkNotesAndMedia(const TRecordWithNotes& record) {
    if (notes_)
      for (TNote* note : record.Notes())
        if (Passes(note)) note->exportMark = true;
  }
  void MarkNotesAndMedia(const TRecordWithMMandNotes& record) {
    // The cast picks the overload for notes. Without it the call would resolve to this same
    // function and recurse without end.
    MarkNotesAndMedia(static_cast<const TRecordWithNotes&>(record));
    if (mediaMode_ != ExportNoMedia)
      for (TMultimedia* medium : record.Media())
        if (Passes(medium)) medium->exportMark = true;
  }
  void MarkCitations(const TSourceCits& citations) {
    if (!sources_) return;
    for (TSourceCit* citation : citations) {
      // A citation without a source still passes on its own notes and media.
      if (citation->source) citation->source->exportMark = true;
      MarkNotesAndMedia(*citation);
    }
  }

  // Marking changes nothing in the tree but marks: an event place without a place record
  // stays without one (the event keeps its place text).
  void MarkPlace(const AnsiString& name) {
    // A place without a name sits in the map under the empty key, so without this return every
    // event lacking a place text would mark it.
    if (name.empty()) return;
    auto found = placesByName_.find(name);
    // The answer of the search is stored even when it is null, so a name without a place record is
    // searched for once and not again for each event.
    if (found == placesByName_.end()) found = placesByName_.emplace(name, tree_.places.FindByName(name)).first;
    if (found->second) found->second->exportMark = true;
  }

  // The details of an open person or family.
  void MarkDetails(TRecordWithMMandNotesAndSources& record, TEvents& events) {
    MarkNotesAndMedia(record);
    MarkCitations(record.Citations());
    for (TEvent* event : events) {
      // A restricted event is skipped as a whole: its place, notes, media and citations get no
      // mark through it either.
      if (!Passes(event)) continue;
      event->exportMark = true;
      MarkPlace(event->place);
      if (event->place.empty() && event->NamelessPlace()) event->NamelessPlace()->exportMark = true;
      MarkNotesAndMedia(*event);
      MarkCitations(event->Citations());
    }
  }

  void MarkPersonDetails(TIndividual* person) {
    MarkDetails(*person, person->events);
    // The writer writes the citations of the names of the persons it writes.
    person->ForEachNameCitationList([this](const TSourceCits& citations) { MarkCitations(citations); });
  }

  void MarkFamily(TFamily* family) {
    TIndividual* husband = family->husband;
    TIndividual* wife = family->wife;
    bool open = false;
    if (husband && wife) {
      // One marked partner is enough to export the couple, but its details are open only when
      // neither partner counts as living. A dead husband with a living wife gives a marked family
      // without events.
      if (husband->exportMark || wife->exportMark) {
        family->exportMark = true;
        open = livingDetails_ || (!IsLiving(husband) && !IsLiving(wife));
      }
    } else if (husband || wife) {
      TIndividual* partner = husband ? husband : wife;
      // With one partner the family's mark is overwritten, so a mark set earlier is lost when that
      // partner is unmarked. A family without partners keeps its mark, but `open` stays false and
      // no details follow.
      family->exportMark = partner->exportMark;
      open = livingDetails_ || !IsLiving(partner);
    }
    if (family->exportMark && open) MarkDetails(*family, family->events);
  }

  TFamTree& tree_;
  const bool livingDetails_;
  const bool sources_;
  const bool notes_;
  const std::uint8_t mediaMode_;
  const bool confidential_;
  std::unordered_map<TIndividual*, bool> living_;
  std::unordered_map<AnsiString, TLocation*> placesByName_;
};

}  // namespace

void MarkForExport(TFamTree& tree, bool livingDetails, bool sources, bool notes, std::uint8_t mediaMode,
                   bool confidential) {
  // Declared before the marker, so that it covers both the building of the place map and the run.
  TCurrentTreeScope current(&tree);
  TExportMarker(tree, livingDetails, sources, notes, mediaMode, confidential).Run();
}

void MarkAncestorsForExport(TIndividual* person) {
  if (!person) return;
  // Tracks visits separately from exportMark, because a person marked earlier must still have its
  // ancestors visited. Inserting at the push keeps a person from being queued twice and ends the
  // loop in cyclic data.
  std::unordered_set<const TIndividual*> seen;
  std::vector<TIndividual*> pending{person};
  seen.insert(person);
  while (!pending.empty()) {
    TIndividual* current = pending.back();
    pending.pop_back();
    current->exportMark = true;
    for (int i = 0; i < current->parentFamilies.Count(); ++i) {
      const TFamily* family = current->parentFamilies.GetItem(i);
      for (TIndividual* parent : {family->husband, family->wife})
        if (parent && seen.insert(parent).second) pending.push_back(parent);
    }
  }
}

namespace {

void WalkDescendants(TIndividual* person, int levelsLeft, TDescendantMemory& memory) {
  person->exportMark = true;
  // The level count is stored before the children are walked, so a cycle comes back with fewer
  // levels and stops. First reached with 3 levels left and later with 5, a person is walked again;
  // with 2 it is not. Use `entry` only before the recursion, since insertions made there can
  // rehash the map and invalidate it.
  auto [entry, fresh] = memory.try_emplace(person, levelsLeft);
  if (!fresh) {
    // Walked before with as many levels: everything below is marked already.
    if (entry->second >= levelsLeft) return;
    entry->second = levelsLeft;
  }
  if (levelsLeft <= 0) return;
  const TFamilyRefs& families = person->Families();
  for (int i = 0; i < families.Count(); ++i) {
    TFamily* family = families.GetItem(i);
    TIndividual* partner = family->husband == person ? family->wife : family->husband;
    // The partner is only marked, not walked, so its children from other families are not reached
    // from here.
    if (partner) partner->exportMark = true;
    for (int c = 0; c < family->children.GetCount(); ++c)
      if (TIndividual* child = family->children.GetChild(c)) WalkDescendants(child, levelsLeft - 1, memory);
  }
}

}  // namespace

void MarkDescendantsForExport(TIndividual* person, int levels, TDescendantMemory* memory) {
  if (!person) return;
  TDescendantMemory own;
  WalkDescendants(person, levels, memory ? *memory : own);
}

void MarkRelativesForExport(TFamTree& tree, TIndividual* person) {
  // With a null person this adds nothing, and the pass below still spreads from whoever is marked
  // already.
  MarkAncestorsForExport(person);
  TDescendantMemory memory;
  // The list may not grow during the pass, so indexing follows its order.
  for (int i = 0; i < tree.individuals.Count(); ++i) {
    TIndividual* individual = tree.individuals.GetItem(i);
    if (individual->exportMark) MarkDescendantsForExport(individual, DescendantExportLevels, &memory);
  }
}
