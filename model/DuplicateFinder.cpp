#include "model/DuplicateFinder.h"

#include "model/Numbers.h"
#include "model/StringHashTable.h"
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
  bool hasSurname = false;
  bool hasFirstNames = false;
};

void SplitUpper(AnsiView text, std::vector<AnsiString>& words, int level) {
  std::size_t first = words.size();
  SplitWords(text, words, level);
  if (level <= 0)
    for (std::size_t i = first; i < words.size(); ++i) words[i] = UpperCaseText(words[i]);
}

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

bool Contains(const std::vector<AnsiString>& words, const AnsiString& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

void CompareWordSets(const TNameWords& x, const TNameWords& y, bool withSurnames, int& comparisons, int& matches) {
  if (withSurnames && x.hasSurname && y.hasSurname) {
    ++comparisons;
    for (const AnsiString& word : x.surnames) {
      if (Contains(y.surnames, word)) {
        ++matches;
        break;
      }
    }
  }
  if (x.hasFirstNames && y.hasFirstNames) {
    ++comparisons;
    std::size_t found = 0;
    for (const AnsiString& word : x.firstNames)
      if (Contains(y.firstNames, word)) ++found;
    if (found * 2 >= std::min(x.firstNames.size(), y.firstNames.size())) ++matches;
  }
}

bool OppositeSexes(const TIndividual* a, const TIndividual* b) {
  return (a->sex == SexFemale && b->sex == SexMale) || (a->sex == SexMale && b->sex == SexFemale);
}

// The score; `wordsOf` gives the words of any person (A, B, their parents and partners).
template <class WordsOf>
int Score(bool bothWords, bool wordsEqual, const TIndividual* A, const TIndividual* B, bool siblingsAllowed,
          WordsOf&& wordsOf) {
  if (OppositeSexes(A, B)) return 0;
  if (!siblingsAllowed && A->IsSiblingOf(B)) return 0;
  if (A->DistinctFrom().Contains(B) || B->DistinctFrom().Contains(A)) return 0;
  int n = 0, d = 0;
  if (bothWords) {
    ++n;
    if (!wordsEqual) return 0;
    ++d;
  }
  const int yearA = A->estimatedBirthYear, yearB = B->estimatedBirthYear;
  if (yearA != 0 && yearB != 0) {
    ++n;
    if (std::abs(yearA - yearB) >= 10) return 0;
    ++d;
  }
  if (d < 1) return 0;
  CompareWordSets(wordsOf(A), wordsOf(B), false, n, d);
  if (d < 2) return 0;
  const TIndividual* fatherA = A->GetFather();
  const TIndividual* fatherB = B->GetFather();
  if (fatherA && fatherB) {
    if (fatherA == fatherB) {
      ++n;
      ++d;
    } else {
      CompareWordSets(wordsOf(fatherA), wordsOf(fatherB), true, n, d);
    }
  }
  const TIndividual* motherA = A->GetMother();
  const TIndividual* motherB = B->GetMother();
  if (motherA && motherB) CompareWordSets(wordsOf(motherA), wordsOf(motherB), true, n, d);
  for (int i = 0; i < A->GetFamilyCount(); ++i) {
    const TIndividual* partnerA = A->GetSpouse(i);
    if (!partnerA) continue;
    for (int j = 0; j < B->GetFamilyCount(); ++j)
      if (const TIndividual* partnerB = B->GetSpouse(j)) CompareWordSets(wordsOf(partnerA), wordsOf(partnerB), true, n, d);
  }
  if (n < 3) d = 0;
  if (n <= 0 || d <= 0 || 4 * d < 3 * n) return 0;
  if (A->HasAncestor(B, 10) || B->HasAncestor(A, 10)) return 0;
  return static_cast<int>(RoundHalfEvenToInt(100.0 * d / n));
}

// The surname words a person is bucketed under; empty for bucket 0.
std::vector<AnsiString> BucketWords(const TIndividual* person) {
  std::vector<AnsiString> words;
  SplitWords(person->LastName(), words, 0);
  for (const TName* name : person->Names()) SplitWords(name->lastName, words, 0);
  if (words.size() > 1)
    words.erase(std::remove_if(words.begin(), words.end(), [](const AnsiString& word) { return word.size() < 4; }),
                words.end());
  return words;
}

int BucketProgress(int r) {
  if (r <= 64) return 10 + static_cast<int>(RoundHalfEvenToInt(r / 6.4));
  if (r <= 90) return 20 + 2 * (r - 64);
  return 70 + static_cast<int>(RoundHalfEvenToInt((r - 91) / 6.0));
}

// Sorts couples by CompareCouples with keys made once per person, ties by tree position.
void SortCouplesWith(TMergeCouples& couples, const std::function<int(const TIndividual*)>& position) {
  std::unordered_map<const TIndividual*, std::pair<AnsiString, int>> keys;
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
  for (const TKeyed& entry : keyed) sorted.push_back(std::move(couples[entry.index]));
  couples = std::move(sorted);
}

}  // namespace

AnsiString CoupleText(const TIndividual* first, const TIndividual* second) {
  return first->GetListNameWithDates() + " - " + second->GetListNameWithDates();
}

void FindSameIdDuplicates(TFamTree& tree, TMergeCouples& couples) {
  TStringHashTable seen;
  int guidCount = 0;
  for (const TIndividual* person : tree.individuals) guidCount += person->GetGUIDCount();
  seen.AllocPool(guidCount * 36 + 1);
  std::unordered_set<const TIndividual*> pairedWith;
  for (TIndividual* person : tree.individuals) {
    pairedWith.clear();
    for (int i = 0; i < person->GetGUIDCount(); ++i) {
      const AnsiString guid = person->GetGUIDText(i);
      auto* earlier = seen.LookupObjectExact<TIndividual>(guid);
      if (!earlier) {
        seen.AddObject(guid, person);
        continue;
      }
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
  std::unordered_map<const TIndividual*, TNameWords> words;
  auto wordsOf = [&](const TIndividual* person) -> const TNameWords& {
    auto it = words.find(person);
    if (it == words.end()) it = words.emplace(person, MakeNameWords(person, level)).first;
    return it->second;
  };
  return Score(!wordA.empty() && !wordB.empty(), wordA == wordB, A, B, siblingsAllowed, wordsOf);
}

void CompareNameSets(const TIndividual* X, const TIndividual* Y, int level, bool withSurnames, int& comparisons,
                     int& matches) {
  if (!X || !Y) return;
  CompareWordSets(MakeNameWords(X, level), MakeNameWords(Y, level), withSurnames, comparisons, matches);
}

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
    return !(stop && *stop);
  };
  long long sinceCheck = 0;
  auto timedReport = [&]() {
    if (++sinceCheck < 512) return true;
    sinceCheck = 0;
    if (Clock::now() - lastReport < std::chrono::milliseconds(100)) return true;
    return report(lastPercent);
  };

  // The persons, their words, years and name words.
  std::vector<TIndividual*> persons(tree.individuals.begin(), tree.individuals.end());
  const int count = static_cast<int>(persons.size());
  std::unordered_map<const TIndividual*, int> indexOf;
  indexOf.reserve(persons.size());
  for (int i = 0; i < count; ++i) indexOf.emplace(persons[i], i);
  std::vector<TNameWords> nameWords(persons.size());
  std::vector<std::pair<AnsiString, int>> entries;  // (word, person)
  std::vector<int> bucketZero;
  std::vector<bool> hasWords(persons.size(), false);
  for (int i = 0; i < count; ++i) {
    TIndividual* person = persons[i];
    nameWords[i] = MakeNameWords(person, 0);
    std::vector<AnsiString> words = BucketWords(person);
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    if (words.empty()) bucketZero.push_back(i);
    hasWords[i] = !words.empty();
    for (AnsiString& word : words) entries.emplace_back(std::move(word), i);
    counts.words += static_cast<long long>(words.size());
  }
  for (TIndividual* person : persons) person->estimatedBirthYear = 0;
  for (TIndividual* person : persons) {
    person->estimatedBirthYear = static_cast<std::int16_t>(person->EstimateBirthYear(person));
    ++counts.estimates;
  }
  std::vector<int> years(persons.size());
  for (int i = 0; i < count; ++i) years[i] = persons[i]->estimatedBirthYear;
  if (!report(10)) {
    couples.clear();
    return false;
  }

  auto wordsOf = [&](const TIndividual* person) -> const TNameWords& {
    auto it = indexOf.find(person);
    if (it != indexOf.end()) return nameWords[static_cast<std::size_t>(it->second)];
    // A relative outside the tree's list (damaged data): made on the spot.
    static thread_local TNameWords outside;
    outside = MakeNameWords(person, 0);
    return outside;
  };
  TMergeCouples found;
  std::unordered_set<std::uint64_t> listed;
  auto compare = [&](int first, int second, bool bothWords) {
    const TIndividual* a = persons[first];
    const TIndividual* b = persons[second];
    if (OppositeSexes(a, b)) return;
    ++counts.comparedPairs;
    int score = Score(bothWords, true, a, b, true, wordsOf);
    if (score <= 74) return;
    std::uint64_t key = (static_cast<std::uint64_t>(first) << 32) | static_cast<std::uint32_t>(second);
    if (!listed.insert(key).second) return;
    TMergeCouple couple;
    couple.firstPerson = persons[first];
    couple.secondPerson = persons[second];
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
  std::vector<int> zeroYears;
  zeroYears.reserve(zeroKnown.size());
  for (int i : zeroKnown) zeroYears.push_back(years[i]);

  // The word groups, in byte order of their words (so by bucket).
  std::sort(entries.begin(), entries.end());
  std::vector<bool> metBucketZero(persons.size(), false);
  int reportedBucket = 0;
  std::vector<int> unknown, known;
  for (std::size_t start = 0; start < entries.size() && !stopped;) {
    std::size_t end = start;
    while (end < entries.size() && entries[end].first == entries[start].first) ++end;
    const int bucket = AnsiByte(entries[start].first[0]);
    if (bucket > reportedBucket) {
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
      auto from = std::lower_bound(zeroYears.begin(), zeroYears.end(), years[person] - 9);
      for (auto it = from; it != zeroYears.end() && *it <= years[person] + 9; ++it) {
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
  SortCouplesWith(found, [&](const TIndividual* person) {
    auto it = indexOf.find(person);
    return it == indexOf.end() ? -1 : it->second;
  });
  counts.sorted = static_cast<long long>(found.size());
  for (TMergeCouple& couple : found) couples.push_back(std::move(couple));
  if (statistics) *statistics = counts;
  return true;
}

bool SearchDuplicates(TFamTree& tree, TMergeCouples& couples, bool& guidCouples, const TDuplicateProgress& progress,
                      const bool* stop) {
  couples.clear();
  FindSameIdDuplicates(tree, couples);
  guidCouples = !couples.empty();
  if (guidCouples) {
    SortCouples(tree, couples);
    return true;
  }
  return FindDuplicates(tree, couples, progress, stop);
}

bool HideCouple(TFamTree& tree, const TMergeCouple& couple) {
  if (!couple.firstPerson || !couple.secondPerson || !tree.individuals.Contains(couple.firstPerson) ||
      !tree.individuals.Contains(couple.secondPerson))
    return false;
  couple.firstPerson->AddDistinctFrom(couple.secondPerson);
  couple.secondPerson->AddDistinctFrom(couple.firstPerson);
  tree.SetModified(true);
  return true;
}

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
  std::vector<std::pair<TIndividual*, TIndividual*>> pairs;
  pairs.reserve(couples.size());
  for (const TMergeCouple& couple : couples) pairs.emplace_back(couple.firstPerson, couple.secondPerson);
  TMergeCallbacks announce = callbacks;
  announce.individualDeleted = [&](TIndividual* person) {
    present.erase(person);
    if (callbacks.individualDeleted) callbacks.individualDeleted(person);
  };
  int merges = 0, done = 0;
  TMergePlan plan;
  for (std::size_t i = pairs.size(); i-- > 0;) {
    auto [keep, merge] = pairs[i];
    if (present.count(keep) && present.count(merge) && BuildMergePlan(plan, keep, merge)) {
      ExecuteMergePlan(tree, plan, keep, merge, announce);
      ++merges;
    }
    plan.Clear();
    if (handled) handled(++done);
  }
  return merges;
}
