#pragma once
// The duplicate finder: pairs of persons that may be one person. First the persons that
// share a GUID (a record brought in twice); without such pairs every plausible pair is scored
// by names, sex, estimated birth years, parents and partners, and those scoring 75 or more
// are listed.
#include "model/GEDCOMclasses.h"
#include "model/MergePlan.h"

#include <functional>
#include <vector>

class TMergeCouple {
 public:
  TIndividual* firstPerson = nullptr;   // the one to keep
  TIndividual* secondPerson = nullptr;  // the one to merge
  int value = 0;                        // 100 for a GUID pair, (score - 75) * 4 for a scored one
  bool scored = false;                  // false for a GUID pair
  bool siblings = false;                // the two have a parent family in common
  AnsiString text;                      // both list names with dates, joined by " - "
};
using TMergeCouples = std::vector<TMergeCouple>;

// The text of a couple: both list names with dates joined by " - ".
AnsiString CoupleText(const TIndividual* first, const TIndividual* second);

// Appends a GUID couple for every person that holds a GUID an earlier person (in tree order)
// holds: the later person first, the earlier one second. Each pair of persons once.
void FindSameIdDuplicates(TFamTree& tree, TMergeCouples& couples);

// Counts of one scored search, for the benchmark.
struct TDuplicateSearchStatistics {
  long long words = 0;          // surname words entered
  long long estimates = 0;      // birth years estimated
  long long comparedPairs = 0;  // pairs scored
  long long couples = 0;        // couples listed
  long long sorted = 0;         // couples sorted
};

// The progress of the search in percent; called at least every 100 ms.
using TDuplicateProgress = std::function<void(int percent)>;

// The scored search: appends every scored couple (each pair of persons once) and sorts the
// list with CompareCouples. The cached birth-year estimate of every person is made anew.
// When `*stop` becomes true (checked after each progress report) the search ends, the list is
// emptied and false is answered.
bool FindDuplicates(TFamTree& tree, TMergeCouples& couples, const TDuplicateProgress& progress = {},
                    const bool* stop = nullptr, TDuplicateSearchStatistics* statistics = nullptr);

// The score 0..100 of two persons with surname words A and B (empty: none); uses the cached
// birth-year estimates (estimatedBirthYear).
int DuplicateScore(AnsiView wordA, AnsiView wordB, const TIndividual* A, const TIndividual* B, int level,
                   bool siblingsAllowed);

// Adds to `comparisons` and `matches` the comparison of the surnames (with surnames) and the
// first names of two persons, without regard to case.
void CompareNameSets(const TIndividual* X, const TIndividual* Y, int level, bool withSurnames, int& comparisons,
                     int& matches);

// The order of the couple list: GUID couples first, then couples that are not siblings, then
// higher values, then the first person's text, then the second's (byte order). True when `a`
// goes before `b`.
bool CompareCouples(const TMergeCouple& a, const TMergeCouple& b);
// Sorts with CompareCouples; couples equal by it are ordered by the tree positions of their
// first, then second person.
void SortCouples(TFamTree& tree, TMergeCouples& couples);

// The search of the duplicate window: the couples are emptied, the GUID couples found and,
// only when there are none, the scored search run. `guidCouples` tells which kind the list
// holds. False when the scored search was stopped (the list is empty then).
bool SearchDuplicates(TFamTree& tree, TMergeCouples& couples, bool& guidCouples,
                      const TDuplicateProgress& progress = {}, const bool* stop = nullptr);

// Hide: the two persons of the couple are marked as distinct from each other and the tree
// modified. False when either is no longer in the tree.
bool HideCouple(TFamTree& tree, const TMergeCouple& couple);

// Takes every couple that names the person out of the list.
void RemoveCouplesWith(TMergeCouples& couples, const TIndividual* person);

// Merge all: walks the couples from the last to the first, skips a couple with a person that
// is not in the tree or was freed by an earlier merge of the walk, and merges the second
// person into the first where a plan can be built. `handled` receives the number of couples
// handled so far. Answers the number of merges.
int MergeAllCouples(TFamTree& tree, const TMergeCouples& couples, const TMergeCallbacks& callbacks = {},
                    const std::function<void(int handled)>& handled = {});
