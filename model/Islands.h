#pragma once
// The islands of a family tree: groups of persons connected by family links (parents,
// partners, children) and by witness roles. Every person belongs to exactly one island.
#include "model/GEDCOMclasses.h"

#include <cstddef>
#include <vector>

// An island: its first individual (in tree order) and the number of persons in it.
class TIsland {
 public:
  TIndividual* firstIndividual = nullptr;
  int count = 0;
  std::size_t walkStart = 0;  // where its persons begin in FindIslands' walk
};

// Walks from `individual` to every person linked to it that is not yet marked (islandMark),
// marking each, counting it and appending it to `list` when one is given. With witnesses,
// witness links lead from the witness to the owner of the witnessed event and back. The walk
// keeps its pending persons on a stack of its own, so any length of chain works.
void CollectIsland(std::vector<TIndividual*>* list, int& count, TIndividual* individual, bool withWitnesses);

// Clears the island mark of every person of the tree.
void ClearIslandMarks(TFamTree& tree);

// Every island of the tree (with witnesses), largest first; islands of one size in the order
// of their first individuals. Clears the marks first; afterwards every person is marked. With
// `walk`, it receives every person, island by island in the order of the walk from the
// island's first individual (as IslandPersons gives them), each island's from its walkStart.
std::vector<TIsland> FindIslands(TFamTree& tree, std::vector<TIndividual*>* walk = nullptr);

// The persons of the island of `individual` in the order of the walk (marks cleared first).
std::vector<TIndividual*> IslandPersons(TFamTree& tree, TIndividual* individual);
