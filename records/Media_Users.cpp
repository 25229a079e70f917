/*
 * Finds, adds and removes the links between a tree's media and the records that use them, and
 * settles what becomes of a medium after its viewer closes. MediumUsers only reads, gathering
 * records in one collector; the record of such an entry is what UnlinkMediumUser takes to remove
 * the links behind it. Linking, unlinking and removing mark the tree as modified only after a real
 * change, while dropping a temporary medium on cancel does not mark it here.
 */
#include "records/Media_Users.h"

#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/MergeSort.h"
#include "model/Platform.h"
#include "records/Sources_Operations.h"

#include <unordered_set>

namespace {

bool Unlink(TRecordWithMMandNotes* record, TMultimedia* medium) {
  if (!record || !record->HasMedium(medium)) return false;
  record->RemoveMedium(medium);
  return true;
}

bool UnlinkEvents(TEvents& events, TMultimedia* medium) {
  bool changed = false;
  for (TEvent* event : events) {
    // With |= each call runs even after an earlier one has changed something; a short-circuit ||
    // would leave later links standing.
    changed |= Unlink(event, medium);
    for (TSourceCit* citation : event->Citations()) changed |= Unlink(citation, medium);
  }
  return changed;
}

}  // namespace

std::vector<TMultimedia*> MediaToList(TFamTree* tree) {
  std::vector<TMultimedia*> media;
  if (!tree) return media;
  for (TMultimedia* medium : tree->media)
    if (medium->identifier != TemporaryMediumIdentifier && medium->UseCount() >= 0) media.push_back(medium);
  return media;
}

void SortMediaByTitle(std::vector<TMultimedia*>& media) {
  const ILocale& locale = CurrentLocale();
  StableMergeSort(media, [&locale](const TMultimedia* a, const TMultimedia* b) {
    return locale.CompareText(a->title, b->title, true);
  });
}

int LinkMediumToRecords(TFamTree* tree, const std::vector<TRecordWithMMandNotes*>& records, TMultimedia* medium) {
  if (!tree || !medium || !tree->media.Contains(medium)) return 0;
  int linked = 0;
  for (TRecordWithMMandNotes* record : records) {
    // A record that stands in the list twice is linked and counted once, as it already has the
    // medium the second time.
    if (!record || record->HasMedium(medium)) continue;
    record->AddMedium(medium);
    ++linked;
  }
  if (linked) tree->SetModified(true);
  return linked;
}

int RemoveMedia(TFamTree* tree, const std::vector<TMultimedia*>& media) {
  if (!tree) return 0;
  int removed = 0;
  for (TMultimedia* medium : media) {
    // Asked before the medium is used: of a medium listed twice, the second pointer is already
    // freed.
    if (!tree->media.Contains(medium)) continue;
    tree->RemoveMediumEverywhere(medium);
    ++removed;
  }
  if (removed) tree->SetModified(true);
  return removed;
}

std::vector<TMediumUser> MediumUsers(TFamTree* tree, const TMultimedia* medium) {
  if (!tree || !medium) return {};
  TRecordUsersCollector users;
  // Tells the collector which citations count, so a source is entered only through a citation that
  // itself links the medium.
  const auto links = [medium](const TSourceCit& citation) { return citation.HasMedium(medium); };
  for (TIndividual* person : tree->individuals) {
    if (person->HasMedium(medium)) users.AddPerson(person);
    users.AddCitationSources(person->Citations(), links);
    for (const TEvent* event : person->events) {
      if (event->HasMedium(medium)) users.AddPerson(person);
      users.AddCitationSources(event->Citations(), links);
    }
  }
  for (TFamily* family : tree->families) {
    if (family->HasMedium(medium)) {
      users.AddPerson(family->husband);
      users.AddPerson(family->wife);
      users.AddCitationSources(family->Citations(), links);
    }
    for (const TEvent* event : family->events) {
      if (!event->HasMedium(medium)) continue;
      users.AddPerson(family->husband);
      users.AddPerson(family->wife);
      users.AddCitationSources(event->Citations(), links);
    }
  }
  for (TLocation* place : tree->places)
    if (place->HasMedium(medium)) users.AddPlace(place, place->name);
  for (TSource* source : tree->sources)
    if (source->HasMedium(medium)) users.AddSource(source);
  return users.Take();
}

bool UnlinkMediumUser(TFamTree* tree, TRecord* user, TMultimedia* medium) {
  if (!tree || !user || !medium) return false;
  bool changed = false;
  // The special types are tested first, since individuals and sources are media holders too and
  // would otherwise lose only their own link.
  if (auto* person = dynamic_cast<TIndividual*>(user)) {
    changed |= Unlink(person, medium);
    changed |= UnlinkEvents(person->events, medium);
    // A family's link shows under both partners, so removing it for one removes it for the other
    // as well.
    for (TFamily* family : person->Families()) {
      changed |= Unlink(family, medium);
      changed |= UnlinkEvents(family->events, medium);
    }
  } else if (auto* source = dynamic_cast<TSource*>(user)) {
    changed |= Unlink(source, medium);
    tree->ForEachCitationList([&](TSourceCits& citations) {
      for (TSourceCit* citation : citations)
        if (citation->source == source) changed |= Unlink(citation, medium);
    });
  } else if (auto* record = dynamic_cast<TRecordWithMMandNotes*>(user)) {
    changed = Unlink(record, medium);
  }
  if (changed) tree->SetModified(true);
  return changed;
}

int DeleteNeighbourIndex(int deletedIndex, int count) {
  if (deletedIndex <= 0 || deletedIndex >= count || count < 2) return -1;
  // Of five items, deleting number 2 gives 3 and deleting number 4 gives 3. As the index counts
  // the list before the delete, the former item 3 stands at 2 once number 2 has gone.
  return deletedIndex + 1 < count ? deletedIndex + 1 : deletedIndex - 1;
}

TMultimedia* SettleViewedMedium(TFamTree* tree, bool cancelled, TRecordWithMMandNotes* record, TMultimedia* medium) {
  if (!tree || !medium || !tree->media.Contains(medium)) return nullptr;
  const bool temporary = medium->identifier == TemporaryMediumIdentifier;
  if (!cancelled) {
    if (temporary) medium->identifier = AddedMediumIdentifier;
    // The record may have been deleted while the viewer was open, so the tree is asked before
    // HasMedium touches it.
    if (record && TreeHoldsRecord(tree, record) && !record->HasMedium(medium)) {
      record->AddMedium(medium);
      tree->SetModified(true);
    }
    return medium;
  }
  if (!temporary) return medium;
  tree->RemoveMediumEverywhere(medium);
  return nullptr;
}
