/*
 * Finds pairs of persons that may be one and the same, and hides or merges the pairs found.
 * SearchDuplicates looks for shared GUIDs first; FindDuplicates otherwise groups persons by
 * surname word, so that not everybody is compared with everybody, and passes the pairs within a
 * group to Score. Score is written once over two access classes: TRecordAccess follows record
 * pointers for a single score, TSearchAccess works on numbers prepared once for a whole search.
 * The search makes its birth-year estimates before the first comparison, because Score reads them
 * from the records. Couples hold plain pointers to persons, so HideCouple and MergeAllCouples
 * check them against the tree before using them.
 */
#include "model/DuplicateFinder.h"

#include "model/Numbers.h"
#include "model/StringSimplify.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

namespace {

// The words of a person's names for CompareNameSets, upper-cased.
struct TNameWords {
  std::vector<AnsiString> surnames;
  std::vector<AnsiString> firstNames;
  // The two flags tell whether the person's main name fields are filled. CompareWordSets asks
  // them, not the word lists, whether a comparison takes place.
  bool hasSurname = false;
  bool hasFirstNames = false;
};

// Appends to the list, which may already hold words of another name of the same person. The
// upper-casing therefore starts at the old end, and it is done here for level 0 and below only.
void SplitUpper(AnsiView text, std::vector<AnsiString>& words, int level) {
  std::size_t first = words.size();
  SplitWords(text, words, level);
  if (level <= 0)
    for (std::size_t i = first; i < words.size(); ++i) words[i] = UpperCaseText(words[i]);
}

// Pools the words of the main name with those of the person's further names, so a surname held
// under any of them can match. The flags are taken from the main name alone.
TNameWords MakeNameWords(const TIndividual* person, int level) {
  TNameWords words;
  words.hasSurname = !person->LastName().empty();
  words.hasFirstNames = !person->FirstNames().empty();
  SplitUpper(person->LastName(), words.surnames, level);
  SplitUpper(person->FirstNames(), words.firstNames, level);
  for (const TName* name : person->Names()) {
    SplitUpper(name->lastName, words.surnames, level);
    SplitUpper(name->firstNames, words.firstNames, level);
  }
  return words;
}

bool DuplicateFinderContains(const std::vector<AnsiString>& words, const AnsiString& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// Adds up to two comparisons, one for surnames and one for first names, with at most one match for
// each. A name missing on either side adds no comparison, so missing data does not lower the share
// of matches.
void CompareWordSets(const TNameWords& x, const TNameWords& y, bool withSurnames, int& comparisons, int& matches) {
  if (withSurnames && x.hasSurname && y.hasSurname) {
    ++comparisons;
    // One shared surname word is enough. The break keeps it at a single match however many words
    // agree, so matches cannot outgrow comparisons.
    for (const AnsiString& word : x.surnames) {
      if (DuplicateFinderContains(y.surnames, word)) {
        ++matches;
        break;
      }
    }
  }
  if (x.hasFirstNames && y.hasFirstNames) {
    ++comparisons;
    std::size_t found = 0;
    for (const AnsiString& word : x.firstNames)
      if (DuplicateFinderContains(y.firstNames, word)) ++found;
    // At least half of the shorter list must be found. With three names against two, one shared
    // name suffices (1 * 2 >= 2); with four against three, two are needed (2 * 2 >= 3).
    if (found * 2 >= std::min(x.firstNames.size(), y.firstNames.size())) ++matches;
  }
}

// An unknown or other sex is opposite to nothing, so such persons are still compared.
bool OppositeSexes(const TIndividual* a, const TIndividual* b) {
  return (a->sex == SexFemale && b->sex == SexMale) || (a->sex == SexMale && b->sex == SexFemale);
}

// The score of two persons. `Access` reaches a person's record, words, parents and partners
// by a handle of its own: the record itself for a single score, the person's number in the
// search, whose relatives are numbered once per search.
template <class Access, class Handle>
int Score(const Access& access, bool bothWords, bool wordsEqual, Handle a, Handle b, bool siblingsAllowed) {
  // n counts the comparisons that could be made and d those that agreed; the score is d as a
  // percentage of n. Cheap tests that rule a pair out come first, the relatives and the ancestor
  // walks last.
  const TIndividual* A = access.Person(a);
  const TIndividual* B = access.Person(b);
  if (OppositeSexes(A, B)) return 0;
  if (!siblingsAllowed && A->IsSiblingOf(B)) return 0;
  // A mark on either side is enough to keep the pair out.
  if (A->DistinctFrom().Contains(B) || B->DistinctFrom().Contains(A)) return 0;
  int n = 0, d = 0;
  // The surname word counts as a comparison when both sides have one; unequal words end the
  // scoring at once.
  if (bothWords) {
    ++n;
    if (!wordsEqual) return 0;
    ++d;
  }
  const int yearA = A->estimatedBirthYear, yearB = B->estimatedBirthYear;
  if (yearA != 0 && yearB != 0) {
    ++n;
    // Estimates 9 years apart still agree, 10 apart rule the pair out. FindDuplicates builds its
    // year windows on this limit, so the two must change together.
    if (std::abs(yearA - yearB) >= 10) return 0;
    ++d;
  }
  // Without an equal word or close years nothing can score. This is why the search may leave out
  // persons who have neither a surname word nor a year.
  if (d < 1) return 0;
  CompareWordSets(access.Words(a), access.Words(b), false, n, d);
  // Two of the three basics, surname word, year and first names, must agree before relatives are
  // looked at; relatives alone cannot make a pair.
  if (d < 2) return 0;
  const Handle fatherA = access.Father(a), fatherB = access.Father(b);
  if (access.Present(fatherA) && access.Present(fatherB)) {
    // The same father record counts as one comparison and one match, while two different fathers
    // are compared by surname and first names and can add two of each.
    if (fatherA == fatherB) {
      ++n;
      ++d;
    } else {
      CompareWordSets(access.Words(fatherA), access.Words(fatherB), true, n, d);
    }
  }
  const Handle motherA = access.Mother(a), motherB = access.Mother(b);
  if (access.Present(motherA) && access.Present(motherB))
    CompareWordSets(access.Words(motherA), access.Words(motherB), true, n, d);
  // Every partner of one person is compared with every partner of the other: two partners against
  // two make four comparisons of names, adding up to 8 to n. Partners that differ therefore pull
  // the score down.
  access.ForEachPartner(a, [&](Handle partnerA) {
    access.ForEachPartner(b, [&](Handle partnerB) {
      CompareWordSets(access.Words(partnerA), access.Words(partnerB), true, n, d);
    });
  });
  // Fewer than three comparisons are too little evidence, even when all of them agree.
  if (n < 3) d = 0;
  // Less than three quarters gives 0, tested in whole numbers: 5 of 7 fails (20 < 21), 6 of 8
  // passes (24 = 24) and scores 75. A result is thus either 0 or from 75 to 100.
  if (n <= 0 || d <= 0 || 4 * d < 3 * n) return 0;
  // A parent and child of the same name can score high, so a pair in a line of descent is
  // rejected. HasAncestor is asked last, and only where MayBeAncestor cannot rule the relation out
  // beforehand.
  if (access.MayBeAncestor(a, b) && B->HasAncestor(A, 10)) return 0;
  if (access.MayBeAncestor(b, a) && A->HasAncestor(B, 10)) return 0;
  return static_cast<int>(RoundHalfEvenToInt(100.0 * d / n));
}

// Persons reached through their records; words made on first use.
class TRecordAccess {
 public:
  explicit TRecordAccess(int level) : level_(level) {}
  const TIndividual* Person(const TIndividual* person) const { return person; }
  bool Present(const TIndividual* person) const { return person != nullptr; }
  const TIndividual* Father(const TIndividual* person) const { return person->GetFather(); }
  const TIndividual* Mother(const TIndividual* person) const { return person->GetMother(); }
  template <class Visit>
  void ForEachPartner(const TIndividual* person, Visit&& visit) const {
    // A family without a spouse gives null and is passed over, so visitors receive existing
    // partners only.
    for (int i = 0; i < person->GetFamilyCount(); ++i)
      if (const TIndividual* partner = person->GetSpouse(i)) visit(partner);
  }
  // No depths are known here, so the answer leaves the decision to HasAncestor.
  bool MayBeAncestor(const TIndividual*, const TIndividual*) const { return true; }
  // Score holds the words of two persons at once. That works because an unordered_map keeps its
  // elements in place when it grows; a container that moves its elements would break the first
  // reference.
  const TNameWords& Words(const TIndividual* person) const {
    auto it = words_.find(person);
    if (it == words_.end()) it = words_.emplace(person, MakeNameWords(person, level_)).first;
    return it->second;
  }

 private:
  int level_;
  // Filled from const methods, hence mutable. The words depend on the level, so one object serves
  // one level only.
  mutable std::unordered_map<const TIndividual*, TNameWords> words_;
};

// The persons of one search by number: words, parents, partners and the generation depth
// (the longest line of parents above a person) made once.
class TSearchAccess {
 public:
  // Listed persons keep their list position as number, which lets FindDuplicates use the same
  // index for its own tables and for this class.
  explicit TSearchAccess(const std::vector<TIndividual*>& persons) : persons_(persons) {
    persons_.reserve(persons.size() + 16);
    const int count = static_cast<int>(persons.size());
    std::unordered_map<const TIndividual*, int> indexOf;
    indexOf.reserve(persons.size());
    for (int i = 0; i < count; ++i) indexOf.emplace(persons[static_cast<std::size_t>(i)], i);
    // Relatives outside the tree's list (damaged data) get numbers after the persons.
    auto number = [&](const TIndividual* person) -> int {
      // The handle -1 stands for no relative; Present tests for it.
      if (!person) return -1;
      auto it = indexOf.find(person);
      if (it != indexOf.end()) return it->second;
      int index = static_cast<int>(persons_.size());
      depthsValid_ = false;  // the depths would not see the lines through it
      persons_.push_back(const_cast<TIndividual*>(person));
      indexOf.emplace(person, index);
      return index;
    };
    // Runs over the listed persons only, although number() may lengthen persons_ meanwhile. The
    // record pointer is copied out first, since that growth can move the vector's contents.
    for (int i = 0; i < count; ++i) {
      const TIndividual* person = persons_[static_cast<std::size_t>(i)];
      father_.push_back(number(person->GetFather()));
      mother_.push_back(number(person->GetMother()));
      // The partners of all persons lie in one vector, and partnerStart_ tells where each person's
      // part begins. Persons with 2, 0 and 1 partners give the starts 0, 2, 2, 3; the last one,
      // added after the loop, closes the final part.
      partnerStart_.push_back(static_cast<int>(partners_.size()));
      for (int f = 0; f < person->GetFamilyCount(); ++f)
        if (const TIndividual* partner = person->GetSpouse(f)) partners_.push_back(number(partner));
    }
    partnerStart_.push_back(static_cast<int>(partners_.size()));
    words_.reserve(persons_.size());
    // Made after the numbering, so relatives numbered on the way have words as well and Words()
    // finds an entry for any number given out.
    for (const TIndividual* person : persons_) words_.push_back(MakeNameWords(person, 0));
    if (depthsValid_) MakeDepths(indexOf);
  }

  const TIndividual* Person(int index) const { return persons_[static_cast<std::size_t>(index)]; }
  bool Present(int index) const { return index >= 0; }
  int Father(int index) const { return Related(father_, index); }
  int Mother(int index) const { return Related(mother_, index); }
  template <class Visit>
  void ForEachPartner(int index, Visit&& visit) const {
    if (static_cast<std::size_t>(index) + 1 < partnerStart_.size()) {
      for (int p = partnerStart_[static_cast<std::size_t>(index)]; p < partnerStart_[static_cast<std::size_t>(index) + 1]; ++p)
        visit(partners_[static_cast<std::size_t>(p)]);
    }
    // A relative outside the list: its partners are not numbered; it compares none.
  }
  // False when `ancestor` cannot be an ancestor of `person`: an ancestor stands higher in
  // every line, so its depth is smaller. Without depths (a cycle of parents) anything may be.
  bool MayBeAncestor(int ancestor, int person) const {
    if (!depthsValid_) return true;
    return Depth(ancestor) < Depth(person);
  }
  const TNameWords& Words(int index) const { return words_[static_cast<std::size_t>(index)]; }
  const std::vector<TIndividual*>& Persons() const { return persons_; }

 private:
  // Relatives numbered after the list have no entry in the tables and therefore count as having no
  // parents. An index must not be negative; callers test Present first.
  static int Related(const std::vector<int>& table, int index) {
    return static_cast<std::size_t>(index) < table.size() ? table[static_cast<std::size_t>(index)] : -1;
  }
  int Depth(int index) const {
    return static_cast<std::size_t>(index) < depth_.size() ? depth_[static_cast<std::size_t>(index)] : 0;
  }
  // The longest line of parents above each person, by a walk with a stack of its own.
  void MakeDepths(const std::unordered_map<const TIndividual*, int>& indexOf) {
    const std::size_t count = persons_.size();
    depth_.assign(count, -1);
    std::vector<std::uint8_t> state(count, 0);  // 1 open, 2 done
    std::vector<std::pair<int, bool>> stack;
    // Goes through every parent family, so a longer line through a second set of parents also
    // raises the depth. A parent without a number makes the depths unusable.
    auto parentsOf = [&](int index, auto&& visit) {
      for (const TFamily* family : persons_[static_cast<std::size_t>(index)]->parentFamilies) {
        if (!family) continue;
        for (const TIndividual* parent : {family->husband, family->wife}) {
          if (!parent) continue;
          auto it = indexOf.find(parent);
          if (it != indexOf.end())
            visit(it->second);
          else
            depthsValid_ = false;
        }
      }
    };
    for (std::size_t root = 0; root < count && depthsValid_; ++root) {
      if (state[root] == 2) continue;
      stack.assign(1, {static_cast<int>(root), false});
      while (!stack.empty() && depthsValid_) {
        // The entry is copied before pop_back removes it.
        auto [index, parentsDone] = stack.back();
        stack.pop_back();
        if (parentsDone) {
          int depth = 0;
          // All parents were above this entry on the stack, so their depths are ready. Without
          // parents the depth stays 0.
          parentsOf(index, [&](int parent) { depth = std::max(depth, depth_[static_cast<std::size_t>(parent)] + 1); });
          depth_[static_cast<std::size_t>(index)] = depth;
          state[static_cast<std::size_t>(index)] = 2;
          continue;
        }
        // A person can be on the stack several times when reached through several children; the
        // later entries find the work done.
        if (state[static_cast<std::size_t>(index)] == 2) continue;
        if (state[static_cast<std::size_t>(index)] == 1) {
          depthsValid_ = false;  // a person among its own ancestors
          break;
        }
        state[static_cast<std::size_t>(index)] = 1;
        // The closing entry goes below the parents, so it comes up only after they are finished.
        stack.push_back({index, true});
        parentsOf(index, [&](int parent) {
          // An open person is one whose line is being walked right now; meeting it again as a
          // parent means the line leads back to itself.
          if (state[static_cast<std::size_t>(parent)] == 1) depthsValid_ = false;
          if (state[static_cast<std::size_t>(parent)] == 0) stack.push_back({parent, false});
        });
      }
    }
  }

  // The listed persons in their order, then the relatives added by number(). words_ and, when
  // valid, depth_ run parallel to it; father_ and mother_ cover just the listed persons.
  std::vector<TIndividual*> persons_;
  std::vector<int> father_, mother_, partnerStart_, partners_;
  std::vector<TNameWords> words_;
  std::vector<int> depth_;
  bool depthsValid_ = true;
};

// The surname words a person is bucketed under; empty for bucket 0.
std::vector<AnsiString> BucketWords(const TIndividual* person) {
  std::vector<AnsiString> words;
  SplitWords(person->LastName(), words, 0);
  for (const TName* name : person->Names()) SplitWords(name->lastName, words, 0);
  // Short particles would make large groups of unrelated persons, so of several words those under
  // 4 bytes are dropped: "de" and "Cruz" leave "Cruz". A single short surname stays; if several
  // words are all short, none is left and the person goes to bucket 0.
  if (words.size() > 1)
    words.erase(std::remove_if(words.begin(), words.end(), [](const AnsiString& word) { return word.size() < 4; }),
                words.end());
  return words;
}

// Turns the first byte of a word group into a percentage between 10 and 97: 0 gives 10, 64 gives
// 20, 77 ("M") gives 46 and 255 gives 97. The capital letters get the widest share.
int BucketProgress(int r) {
  if (r <= 64) return 10 + static_cast<int>(RoundHalfEvenToInt(r / 6.4));
  if (r <= 90) return 20 + 2 * (r - 64);
  return 70 + static_cast<int>(RoundHalfEvenToInt((r - 91) / 6.0));
}

// Sorts couples by CompareCouples with keys made once per person, ties by tree position.
void SortCouplesWith(TMergeCouples& couples, const std::function<int(const TIndividual*)>& position) {
  std::unordered_map<const TIndividual*, std::pair<AnsiString, int>> keys;
  // Makes the list name once per person, as a sort would otherwise build it again at each
  // comparison. TKeyed points into the map, whose elements stay in place while it grows.
  auto key = [&](const TIndividual* person) -> const std::pair<AnsiString, int>& {
    auto it = keys.find(person);
    if (it == keys.end()) it = keys.emplace(person, std::make_pair(person->GetListNameWithDates(), position(person))).first;
    return it->second;
  };
  struct TKeyed {
    const std::pair<AnsiString, int>* first;
    const std::pair<AnsiString, int>* second;
    std::size_t index;
  };
  std::vector<TKeyed> keyed;
  keyed.reserve(couples.size());
  for (std::size_t i = 0; i < couples.size(); ++i)
    keyed.push_back({&key(couples[i].firstPerson), &key(couples[i].secondPerson), i});
  std::stable_sort(keyed.begin(), keyed.end(), [&](const TKeyed& x, const TKeyed& y) {
    const TMergeCouple& a = couples[x.index];
    const TMergeCouple& b = couples[y.index];
    // The same rules in the same order as CompareCouples, which must be changed along with this;
    // the positions decide after them.
    if (a.scored != b.scored) return !a.scored;
    if (a.siblings != b.siblings) return !a.siblings;
    if (a.value != b.value) return a.value > b.value;
    if (int c = x.first->first.compare(y.first->first)) return c < 0;
    if (int c = x.second->first.compare(y.second->first)) return c < 0;
    if (x.first->second != y.first->second) return x.first->second < y.first->second;
    return x.second->second < y.second->second;
  });
  TMergeCouples sorted;
  sorted.reserve(couples.size());
  // The couples are moved only now, because the comparisons above still read them by index.
  for (const TKeyed& entry : keyed) sorted.push_back(std::move(couples[entry.index]));
  couples = std::move(sorted);
}

}  // namespace

AnsiString CoupleText(const TIndividual* first, const TIndividual* second) {
  return first->GetListNameWithDates() + " - " + second->GetListNameWithDates();
}

void FindSameIdDuplicates(TFamTree& tree, TMergeCouples& couples) {
  // The first person of each GUID text, byte for byte. A hash map: a trie of a million
  // GUIDs of 36 characters each is walked slowly, sibling by sibling at every character.
  std::size_t guidCount = 0;
  for (const TIndividual* person : tree.individuals) guidCount += static_cast<std::size_t>(person->GetGUIDCount());
  std::unordered_map<AnsiString, TIndividual*> seen;
  seen.reserve(guidCount);
  std::unordered_set<const TIndividual*> pairedWith;
  for (TIndividual* person : tree.individuals) {
    pairedWith.clear();
    for (int i = 0; i < person->GetGUIDCount(); ++i) {
      AnsiString guid = person->GetGUIDText(i);
      if (guid.empty()) continue;
      // The first holder stays in the map, so a GUID shared by three persons gives the second with
      // the first and the third with the first, but not the third with the second.
      const auto [at, added] = seen.try_emplace(std::move(guid), person);
      if (added) continue;
      TIndividual* earlier = at->second;
      // Skips a GUID that a person holds twice, and a further GUID shared with an earlier person
      // already paired with this one.
      if (earlier == person || !pairedWith.insert(earlier).second) continue;
      TMergeCouple couple;
      couple.firstPerson = person;
      couple.secondPerson = earlier;
      couple.value = 100;
      couple.text = CoupleText(person, earlier);
      couples.push_back(std::move(couple));
    }
  }
}

int DuplicateScore(AnsiView wordA, AnsiView wordB, const TIndividual* A, const TIndividual* B, int level,
                   bool siblingsAllowed) {
  if (!A || !B) return 0;
  // The word cache lives for this one call; scoring many pairs this way makes the words again each
  // time.
  TRecordAccess access(level);
  return Score(access, !wordA.empty() && !wordB.empty(), wordA == wordB, A, B, siblingsAllowed);
}

void CompareNameSets(const TIndividual* X, const TIndividual* Y, int level, bool withSurnames, int& comparisons,
                     int& matches) {
  // Without one of the persons both counters keep their values.
  if (!X || !Y) return;
  CompareWordSets(MakeNameWords(X, level), MakeNameWords(Y, level), withSurnames, comparisons, matches);
}

// Both persons must be set, as their names are read. The list names are built at each call;
// SortCouplesWith holds the variant for whole lists.
bool CompareCouples(const TMergeCouple& a, const TMergeCouple& b) {
  if (a.scored != b.scored) return !a.scored;
  if (a.siblings != b.siblings) return !a.siblings;
  if (a.value != b.value) return a.value > b.value;
  if (int c = a.firstPerson->GetListNameWithDates().compare(b.firstPerson->GetListNameWithDates())) return c < 0;
  return a.secondPerson->GetListNameWithDates() < b.secondPerson->GetListNameWithDates();
}

void SortCouples(TFamTree& tree, TMergeCouples& couples) {
  std::unordered_map<const TIndividual*, int> positions;
  int index = 0;
  for (const TIndividual* person : tree.individuals) positions.emplace(person, index++);
  SortCouplesWith(couples, [&](const TIndividual* person) {
    auto it = positions.find(person);
    // A person outside the tree gets -1 and so goes before the listed ones among equals.
    return it == positions.end() ? -1 : it->second;
  });
}

bool FindDuplicates(TFamTree& tree, TMergeCouples& couples, const TDuplicateProgress& progress, const bool* stop,
                    TDuplicateSearchStatistics* statistics) {
  TDuplicateSearchStatistics counts;
  using Clock = std::chrono::steady_clock;
  Clock::time_point lastReport = Clock::now();
  int lastPercent = 0;
  // Reports the percent; answers false when the search is to stop.
  auto report = [&](int percent) {
    lastPercent = percent;
    lastReport = Clock::now();
    if (progress) progress(percent);
    // Read after the progress call, so a callback that sets the flag ends the search at once.
    return !(stop && *stop);
  };
  long long sinceCheck = 0;
  auto timedReport = [&]() {
    // Even reading the clock costs time in the innermost loops, so it is read at every 512th call.
    // A stop request is noticed at the first such reading that comes 100 ms or more after the last
    // report.
    if (++sinceCheck < 512) return true;
    sinceCheck = 0;
    if (Clock::now() - lastReport < std::chrono::milliseconds(100)) return true;
    return report(lastPercent);
  };

  // The persons, their words, years and name words.
  std::vector<TIndividual*> persons(tree.individuals.begin(), tree.individuals.end());
  const int count = static_cast<int>(persons.size());
  const TSearchAccess access(persons);
  std::vector<std::pair<AnsiString, int>> entries;  // (word, person)
  std::vector<int> bucketZero;
  // The words and the year estimates take the first 10 percent, reported on the clock like the
  // comparisons, so that a large family's search moves and stops from its start.
  auto preparing = [&](int phase, int done) {
    // The first pass runs from 0 to 4 percent, the second from 5 to 9: person 500 of 1000 in the
    // second gives 1500 * 5 / 1000 = 7. The wide type keeps the product from overflowing, and both
    // loops skip an empty tree, so count is not 0 here.
    lastPercent = static_cast<int>((static_cast<long long>(phase) * count + done) * 5 / count);
    return timedReport();
  };
  for (int i = 0; i < count; ++i) {
    if (!preparing(0, i)) {
      couples.clear();
      return false;
    }
    TIndividual* person = persons[i];
    std::vector<AnsiString> words = BucketWords(person);
    // A person enters each word once; a repeated word would put the person twice into a group and
    // compare it with itself.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    if (words.empty()) bucketZero.push_back(i);
    for (AnsiString& word : words) entries.emplace_back(std::move(word), i);
    counts.words += static_cast<long long>(words.size());
  }
  // Cleared for everybody before the first estimate, so no value from an earlier run is left while
  // the new ones are made.
  for (TIndividual* person : persons) person->estimatedBirthYear = 0;
  for (int i = 0; i < count; ++i) {
    if (!preparing(1, i)) {
      couples.clear();
      return false;
    }
    TIndividual* person = persons[i];
    person->estimatedBirthYear = static_cast<std::int16_t>(person->EstimateBirthYear(person));
    ++counts.estimates;
  }
  // A compact copy, read by the sorting and the year windows instead of the records.
  std::vector<int> years(persons.size());
  for (int i = 0; i < count; ++i) years[i] = persons[i]->estimatedBirthYear;
  if (!report(10)) {
    couples.clear();
    return false;
  }

  TMergeCouples found;
  std::unordered_set<std::uint64_t> listed;
  auto compare = [&](int first, int second, bool bothWords) {
    const TIndividual* a = persons[first];
    const TIndividual* b = persons[second];
    if (OppositeSexes(a, b)) return;
    ++counts.comparedPairs;
    // The word is passed as equal because both persons come from the same word group. Siblings are
    // let through here and marked in the couple instead.
    int score = Score(access, bothWords, true, first, second, true);
    if (score <= 74) return;
    // Both numbers in one key, the first in the upper half. Two persons sharing two surname words
    // meet in two groups, and the set lets the second meeting pass without a new couple. Callers
    // give the lower number first, so the pair has the same key each time.
    std::uint64_t key = (static_cast<std::uint64_t>(first) << 32) | static_cast<std::uint32_t>(second);
    if (!listed.insert(key).second) return;
    TMergeCouple couple;
    couple.firstPerson = persons[first];
    couple.secondPerson = persons[second];
    // Spreads 75 to 100 over 0 to 100: a score of 83 becomes 32.
    couple.value = (score - 75) * 4;
    couple.scored = true;
    couple.siblings = persons[first]->IsSiblingOf(persons[second]);
    found.push_back(std::move(couple));
  };
  auto byYear = [&](int a, int b) { return years[a] != years[b] ? years[a] < years[b] : a < b; };

  // Bucket 0: persons without words meet each other only with known years less than 10 apart.
  std::vector<int> zeroKnown;
  for (int i : bucketZero)
    if (years[i] != 0) zeroKnown.push_back(i);
  std::sort(zeroKnown.begin(), zeroKnown.end(), byYear);
  bool stopped = false;
  for (std::size_t i = 0; i < zeroKnown.size() && !stopped; ++i) {
    // The list is sorted by year, so the first one 10 or more years later ends the run for this
    // person.
    for (std::size_t j = i + 1; j < zeroKnown.size() && years[zeroKnown[j]] - years[zeroKnown[i]] < 10; ++j) {
      compare(std::min(zeroKnown[i], zeroKnown[j]), std::max(zeroKnown[i], zeroKnown[j]), false);
      if (!timedReport()) {
        stopped = true;
        break;
      }
    }
  }
  if (stopped || !report(BucketProgress(0))) {
    couples.clear();
    return false;
  }
  // Runs parallel to zeroKnown, so that a position found by year in one is the person in the
  // other.
  std::vector<int> zeroYears;
  zeroYears.reserve(zeroKnown.size());
  for (int i : zeroKnown) zeroYears.push_back(years[i]);

  // The word groups, in byte order of their words (so by bucket).
  std::sort(entries.begin(), entries.end());
  // A person with several surname words appears in several groups but is to meet bucket 0 once.
  std::vector<bool> metBucketZero(persons.size(), false);
  int reportedBucket = 0;
  std::vector<int> unknown, known;
  for (std::size_t start = 0; start < entries.size() && !stopped;) {
    std::size_t end = start;
    while (end < entries.size() && entries[end].first == entries[start].first) ++end;
    // Reads the first byte, so an empty word must not get into the entries.
    const int bucket = AnsiByte(entries[start].first[0]);
    if (bucket > reportedBucket) {
      // Reports the bucket just finished; the new one becomes current afterwards.
      if (!report(BucketProgress(reportedBucket))) {
        stopped = true;
        break;
      }
      reportedBucket = bucket;
    }
    unknown.clear();
    known.clear();
    for (std::size_t e = start; e < end; ++e) (years[entries[e].second] == 0 ? unknown : known).push_back(entries[e].second);
    std::sort(known.begin(), known.end(), byYear);
    // An unknown year meets the whole group, a known one the known years within 9.
    for (std::size_t u = 0; u < unknown.size() && !stopped; ++u) {
      for (std::size_t v = u + 1; v < unknown.size(); ++v) {
        compare(std::min(unknown[u], unknown[v]), std::max(unknown[u], unknown[v]), true);
        if (!timedReport()) stopped = true;
      }
      for (int k : known) {
        compare(std::min(unknown[u], k), std::max(unknown[u], k), true);
        if (!timedReport()) stopped = true;
      }
    }
    for (std::size_t i = 0; i < known.size() && !stopped; ++i) {
      for (std::size_t j = i + 1; j < known.size() && years[known[j]] - years[known[i]] < 10; ++j) {
        compare(std::min(known[i], known[j]), std::max(known[i], known[j]), true);
        if (!timedReport()) {
          stopped = true;
          break;
        }
      }
    }
    // Against bucket 0: only known years less than 10 apart can score.
    for (std::size_t e = start; e < end && !stopped; ++e) {
      const int person = entries[e].second;
      if (metBucketZero[person] || years[person] == 0) continue;
      metBucketZero[person] = true;
      // Covers 9 years to either side: for 1850 the persons from 1841 to 1859.
      auto from = std::lower_bound(zeroYears.begin(), zeroYears.end(), years[person] - 9);
      for (auto it = from; it != zeroYears.end() && *it <= years[person] + 9; ++it) {
        // The person with a surname goes first, whatever the tree order, and so is the one kept in
        // a merge. The pair arises nowhere else, as persons of bucket 0 are in no word group.
        compare(person, zeroKnown[static_cast<std::size_t>(it - zeroYears.begin())], false);
        if (!timedReport()) {
          stopped = true;
          break;
        }
      }
    }
    start = end;
  }
  if (stopped || !report(BucketProgress(255))) {
    couples.clear();
    return false;
  }
  for (TMergeCouple& couple : found) couple.text = CoupleText(couple.firstPerson, couple.secondPerson);
  counts.couples = static_cast<long long>(found.size());
  // Positions are collected just for persons who occur in a couple.
  std::unordered_map<const TIndividual*, int> positions;
  for (const TMergeCouple& couple : found)
    for (const TIndividual* person : {couple.firstPerson, couple.secondPerson}) positions.emplace(person, 0);
  for (int i = 0; i < count; ++i)
    if (auto it = positions.find(persons[static_cast<std::size_t>(i)]); it != positions.end()) it->second = i;
  SortCouplesWith(found, [&](const TIndividual* person) { return positions[person]; });
  counts.sorted = static_cast<long long>(found.size());
  // Couples the caller already had stay in front, outside this sorting. The statistics are written
  // only when the search runs to its end.
  for (TMergeCouple& couple : found) couples.push_back(std::move(couple));
  if (statistics) *statistics = counts;
  return true;
}

bool SearchDuplicates(TFamTree& tree, TMergeCouples& couples, bool& guidCouples, const TDuplicateProgress& progress,
                      const bool* stop) {
  couples.clear();
  FindSameIdDuplicates(tree, couples);
  guidCouples = !couples.empty();
  // On this path neither `progress` nor `stop` is used.
  if (guidCouples) {
    SortCouples(tree, couples);
    return true;
  }
  return FindDuplicates(tree, couples, progress, stop);
}

bool HideCouple(TFamTree& tree, const TMergeCouple& couple) {
  // The tree is asked before the records are touched, since a merge may have freed a person the
  // couple still points to.
  if (!couple.firstPerson || !couple.secondPerson || !tree.individuals.Contains(couple.firstPerson) ||
      !tree.individuals.Contains(couple.secondPerson))
    return false;
  // Score accepts a mark on either side; setting both keeps the two records in agreement.
  couple.firstPerson->AddDistinctFrom(couple.secondPerson);
  couple.secondPerson->AddDistinctFrom(couple.firstPerson);
  tree.SetModified(true);
  return true;
}

// Compares pointers without reading the records, so it can be called for a person already freed.
void RemoveCouplesWith(TMergeCouples& couples, const TIndividual* person) {
  couples.erase(std::remove_if(couples.begin(), couples.end(),
                               [person](const TMergeCouple& couple) {
                                 return couple.firstPerson == person || couple.secondPerson == person;
                               }),
                couples.end());
}

int MergeAllCouples(TFamTree& tree, const TMergeCouples& couples, const TMergeCallbacks& callbacks,
                    const std::function<void(int handled)>& handled) {
  std::unordered_set<const TIndividual*> present(tree.individuals.begin(), tree.individuals.end());
  // Copied before the first merge, so the walk does not depend on the caller's list if a callback
  // changes that list.
  std::vector<std::pair<TIndividual*, TIndividual*>> pairs;
  pairs.reserve(couples.size());
  for (const TMergeCouple& couple : couples) pairs.emplace_back(couple.firstPerson, couple.secondPerson);
  TMergeCallbacks announce = callbacks;
  // Keeps `present` up to date while a merge runs, then passes the call on to the caller's own
  // callback.
  announce.individualDeleted = [&](TIndividual* person) {
    present.erase(person);
    if (callbacks.individualDeleted) callbacks.individualDeleted(person);
  };
  int merges = 0, done = 0;
  TMergePlan plan;
  // Going backwards lets a chain collapse: with (A, B) and (B, C) listed, C goes into B first and
  // then B into A. Forwards, B would be gone before its turn to take in C.
  for (std::size_t i = pairs.size(); i-- > 0;) {
    auto [keep, merge] = pairs[i];
    // The presence tests compare pointers only and must come before BuildMergePlan, which is
    // handed the records.
    if (present.count(keep) && present.count(merge) && BuildMergePlan(plan, keep, merge)) {
      ExecuteMergePlan(tree, plan, keep, merge, announce);
      ++merges;
    }
    // Also done after a skipped or failed couple, so nothing of one plan reaches the next.
    plan.Clear();
    if (handled) handled(++done);
  }
  return merges;
}
