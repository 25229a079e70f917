/*
 * Splits a family tree into connected groups with a depth-first walk over family and witness
 * links. The walk's shared state is islandMark on the persons: it is set when a person goes on the
 * stack, and a marked person is passed over. FindIslands clears the marks once and starts a walk
 * at persons still unmarked; IslandPersons clears them and walks from a given person. A direct
 * caller of CollectIsland has to clear them first, or persons marked earlier are left out.
 */
#include "model/Islands.h"

#include <algorithm>

namespace {

// Pushes a person that is present and not yet reached.
void Reach(std::vector<TIndividual*>& pending, TIndividual* person) {
  if (person && !person->islandMark) {
    // Marked at the push and not at the pop: a child reached through both parents would otherwise
    // stand on the stack twice and be counted twice.
    person->islandMark = true;
    pending.push_back(person);
  }
}

void ReachWitnesses(std::vector<TIndividual*>& pending, const TEvent* event) {
  if (!event->Witnesses()) return;
  for (const TWitnessRecord* record : *event->Witnesses()) Reach(pending, record->witness);
}

}  // namespace

void CollectIsland(std::vector<TIndividual*>* list, int& count, TIndividual* individual, bool withWitnesses) {
  // Without any witness list no event leads anywhere, and the events are not looked at (a
  // third of the walk's time on a large file).
  withWitnesses = withWitnesses && TWitnesses::Existing() > 0;
  std::vector<TIndividual*> pending;
  Reach(pending, individual);
  while (!pending.empty()) {
    TIndividual* person = pending.back();
    pending.pop_back();
    if (list) list->push_back(person);
    ++count;
    for (TFamily* family : person->parentFamilies) {
      if (!family) continue;
      Reach(pending, family->husband);
      Reach(pending, family->wife);
      // Without partners the children reach each other through the family itself.
      if (!family->husband && !family->wife)
        for (int c = 0; c < family->children.GetCount(); ++c) Reach(pending, family->children.GetChild(c));
    }
    for (TFamily* family : person->Families()) {
      if (!family) continue;
      Reach(pending, family->husband == person ? family->wife : family->husband);
      for (int c = 0; c < family->children.GetCount(); ++c) Reach(pending, family->children.GetChild(c));
      if (withWitnesses)
        for (const TEvent* event : family->events) ReachWitnesses(pending, event);
    }
    if (!withWitnesses) continue;
    for (const TEvent* event : person->events) {
      // An ordinary event leads from the person to its witnesses; a witness link stands on the
      // witness's side and leads back to the person or couple that owns the witnessed event.
      if (event->kind != EventWitnessLink) {
        ReachWitnesses(pending, event);
        continue;
      }
      const TWitnessRecord* record = event->GetWitnessRecord();
      if (!record || !record->owner) continue;
      if (auto* owner = dynamic_cast<TIndividual*>(record->owner)) {
        Reach(pending, owner);
      } else if (auto* family = dynamic_cast<TFamily*>(record->owner)) {
        Reach(pending, family->husband);
        Reach(pending, family->wife);
      }
    }
  }
}

void ClearIslandMarks(TFamTree& tree) {
  for (TIndividual* person : tree.individuals) person->islandMark = false;
}

std::vector<TIsland> FindIslands(TFamTree& tree, std::vector<TIndividual*>* walk) {
  ClearIslandMarks(tree);
  if (walk) {
    walk->clear();
    walk->reserve(static_cast<std::size_t>(tree.individuals.Count()));
  }
  std::vector<TIsland> islands;
  for (TIndividual* person : tree.individuals) {
    if (person->islandMark) continue;
    TIsland island;
    island.firstIndividual = person;
    // Taken before the walk appends: islands of 3 and 5 persons found in that order start at 0 and
    // 3, and keep these positions when the sort below puts the larger one first.
    if (walk) island.walkStart = walk->size();
    CollectIsland(walk, island.count, person, true);
    islands.push_back(island);
  }
  std::stable_sort(islands.begin(), islands.end(),
                   [](const TIsland& a, const TIsland& b) { return a.count > b.count; });
  return islands;
}

// A null individual gives an empty list, because Reach pushes nothing.
std::vector<TIndividual*> IslandPersons(TFamTree& tree, TIndividual* individual) {
  ClearIslandMarks(tree);
  std::vector<TIndividual*> persons;
  int count = 0;
  CollectIsland(&persons, count, individual, true);
  return persons;
}
