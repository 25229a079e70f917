/*
 * Picks the persons of a family tree that pass a predicate, lists them with a collation key each,
 * and orders them by key and then by date. The predicates come from the global search settings or,
 * when a parent is being chosen, from the ancestry and years of SelectParentOf. Rows of a finished
 * list are written back into the persons by NumberCandidateRows. MarkRelatives finds its marks
 * through those row numbers, so the numbering must come first and must be repeated whenever the
 * list or its order changes.
 */
#include "gedcom/PersonCandidates.h"

#include "model/DateFormat.h"
#include "model/GEDCOMclasses.h"
#include "model/MergeSort.h"
#include "model/Numbers.h"
#include "model/Platform.h"
#include "model/StringSimplify.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

// MatchesSearch reads this and the two settings below afresh at each call, while
// PreparedSearchPredicate reads them when the predicate is made. After a change of the search a
// prepared predicate has to be built again.
TSearch Search;
std::uint8_t SearchNameFlags = 7;
int SearchPrecision = 0;
// The child for whom a parent is sought. With null here, IsPlausibleParent knows neither a birth
// year nor an ancestor to exclude and accepts everybody.
TIndividual* SelectParentOf = nullptr;

namespace {

using Words = std::vector<AnsiString>;

// --- Candidate order ---------------------------------------------------------------------

const TDate* CandidateSortDate(const TIndividual& individual) {
  // The first kind that exists decides, even if its date is empty: a birth event without a date
  // hides a dated christening. The pointer returned leads into the event and lives no longer than
  // it does.
  for (int kind : {EventBirth, EventChristening, EventMarriage}) {
    if (const TEvent* event = individual.events.FindByType(kind)) return &event->date;
  }
  return nullptr;
}

// --- Plausible parents -------------------------------------------------------------------

int KnownEventYear(const TIndividual& individual, int kind) {
  const TEvent* event = individual.events.FindByType(kind);
  // 0 stands both for a missing event and for one whose year is unknown, so callers need a single
  // test.
  return event ? event->date.year : 0;
}

// Whether `ancestor` is among the ancestors of `person` at most `steps` generations up. Each
// person is looked at once, at its nearest generation, so shared ancestry costs nothing extra.
bool IsAncestorWithin(const TIndividual& person, const TIndividual* ancestor, int steps) {
  if (!ancestor) return false;
  std::vector<const TIndividual*> generation = {&person};
  // Starting with the person in the set also ends the walk when the data holds a loop of parents.
  std::unordered_set<const TIndividual*> seen = {&person};
  for (int step = 0; step < steps && !generation.empty(); ++step) {
    std::vector<const TIndividual*> parents;
    for (const TIndividual* child : generation) {
      for (const TFamily* family : child->parentFamilies) {
        for (const TIndividual* parent : {family->husband, family->wife}) {
          if (!parent) continue;
          // Tested before the look-up in seen, so a loop that leads back to the starting person is
          // still recognised when that person is the one sought.
          if (parent == ancestor) return true;
          if (seen.insert(parent).second) parents.push_back(parent);
        }
      }
    }
    generation = std::move(parents);
  }
  return false;
}

// --- Event dates -------------------------------------------------------------------------

struct TYmd {
  int year = 0, month = 0, day = 0;
};

TYmd FirstOf(const TDate& date) { return {date.year, date.month, date.day}; }
TYmd SecondOf(const TDate& date) { return {date.year2, date.month2, date.day2}; }

// The date moved by whole years; an unknown year stays unknown, and a year that would fall
// below 1 becomes 0, an open end.
TYmd ShiftedYears(TYmd date, int years) {
  if (date.year != 0) date.year = std::max(0, date.year + years);
  return date;
}

// X not before Y: a part of X that is unknown ends the comparison as true.
bool NotBefore(const TYmd& x, const TYmd& y) {
  // The parts are compared from year to day and the first difference decides. The arguments are
  // not interchangeable: an unknown part of X ends the comparison, whereas an unknown part of Y
  // counts as 0 and so lies below any known part of X.
  for (auto [a, b] : {std::pair{x.year, y.year}, std::pair{x.month, y.month}, std::pair{x.day, y.day}}) {
    if (a == 0) return true;
    if (a != b) return a > b;
  }
  return true;
}

// X not after Y, the mirror.
bool NotAfter(const TYmd& x, const TYmd& y) {
  // Here too just the unknown parts of X end the comparison. X of May 1850 against Y of 1850
  // without a month gives false, because 5 is compared with 0.
  for (auto [a, b] : {std::pair{x.year, y.year}, std::pair{x.month, y.month}, std::pair{x.day, y.day}}) {
    if (a == 0) return true;
    if (a != b) return a < b;
  }
  return true;
}

// A zero matches anything on the searched side alone. Searching 1850 finds an event of May 1850,
// but searching May 1850 does not find an event dated 1850 without a month.
bool KnownPartsEqual(const TYmd& searched, const TYmd& event) {
  return (searched.year == 0 || searched.year == event.year) &&
         (searched.month == 0 || searched.month == event.month) && (searched.day == 0 || searched.day == event.day);
}

// An event date that carries no day, month or year in either date (empty, or only a phrase)
// cannot be placed in time.
bool HasNoDateParts(const TDate& date) {
  return date.IsEmpty() && date.day2 == 0 && date.month2 == 0 && date.year2 == 0;
}

// Works in two stages: the event's date becomes one day or a range, then the searched date, read
// by its own qualifier, is tested against it. Two ranges fit when they overlap, so neither has to
// lie inside the other.
bool DateFits(const TDate& eventDate, const TDate& searched) {
  // The event's date as one day or as a range.
  bool range = true;
  TYmd single, from, to;
  switch (eventDate.qualifier) {
    case DateBefore:
    case DateTo:
      // An open beginning is cut at a hundred years: before 1850 becomes 1750 to 1850. Before 60
      // gives year 0 as the lower end, which any known year passes.
      from = ShiftedYears(FirstOf(eventDate), -100);
      to = FirstOf(eventDate);
      break;
    case DateAfter:
    case DateFrom:
      from = FirstOf(eventDate);
      to = ShiftedYears(FirstOf(eventDate), 100);
      break;
    case DateAbout:
    case DateEstimated:
      from = ShiftedYears(FirstOf(eventDate), -3);
      to = ShiftedYears(FirstOf(eventDate), 3);
      break;
    case DateBetween:
    case DateFromTo:
      from = FirstOf(eventDate);
      to = SecondOf(eventDate);
      break;
    default:  // exact and calculated
      range = false;
      single = FirstOf(eventDate);
      break;
  }

  const TYmd s1 = FirstOf(searched);
  const TYmd s2 = SecondOf(searched);
  switch (searched.qualifier) {
    case DateBefore:
    case DateTo:
      // The search reaches back without limit, so the start of the event's range is enough.
      // Searching before 1800 finds an event dated before 1850, since its range starts at 1750.
      return NotBefore(s1, range ? from : single);
    case DateAfter:
    case DateFrom:
      return NotAfter(s1, range ? to : single);
    case DateBetween:
    case DateFromTo:
      if (!range) return NotAfter(s1, single) && NotBefore(s2, single);
      // The usual overlap test: the search ends no earlier than the event's range starts, and
      // starts no later than it ends. A searched second date with no parts passes the first half,
      // so the search is then open at the end.
      return NotBefore(s2, from) && NotAfter(s1, to);
    case DateAbout:
    case DateEstimated: {
      // The three years on the searched side add to the three on the event's side. Searching about
      // 1850 gives 1847 to 1853 and still meets an event about 1856, which is 1853 to 1859, but
      // not one about 1857.
      const TYmd earliest = ShiftedYears(s1, -3);
      const TYmd latest = ShiftedYears(s1, 3);
      if (!range) return NotAfter(earliest, single) && NotBefore(latest, single);
      return NotAfter(earliest, to) && NotBefore(latest, from);
    }
    default:  // exact and calculated
      if (!range) return KnownPartsEqual(s1, single);
      return NotBefore(s1, from) && NotAfter(s1, to);
  }
}

bool HasEventOfKind(const TEvents& events, int kind) {
  return std::any_of(events.begin(), events.end(), [kind](const TEvent* event) { return event->kind == kind; });
}

// --- Marking -----------------------------------------------------------------------------

int RowOf(const TIndividual* individual, const std::vector<int>& marks) {
  // Gives -1 for a null person, for one without a row, and for a row number beyond the marks.
  // Callers may therefore index marks with any result that is not negative.
  if (!individual) return -1;
  const std::int32_t row = individual->selectionNumber;
  return row >= 0 && static_cast<std::size_t>(row) < marks.size() ? row : -1;
}

void MarkWitnessesOf(const TEvents& events, std::vector<int>& marks) {
  for (const TEvent* event : events) {
    // An event may have no witness list at all. Witnesses get their bit but the walk does not go
    // on from them, and one who is not in the list is passed over.
    if (!event->Witnesses()) continue;
    for (const TWitnessRecord* record : *event->Witnesses()) {
      const int row = RowOf(record->witness, marks);
      if (row >= 0) marks[static_cast<std::size_t>(row)] |= MarkWitness;
    }
  }
}

// One pending call of the walk. A call runs in three steps, as the recursive form would: the
// witnesses and the way up, then (after the calls for the parents) the way down, then the end
// mark.
struct TMarkCall {
  TIndividual* individual;
  bool up, down, spread, attendants;
  // Step 0 handles witnesses and parents, 1 handles partners and children, and 2 sets the end
  // mark.
  int step = 0;
};

}  // namespace

TNameSearchOptions CurrentNameSearchOptions() {
  return TNameSearchOptions::FromFlags(SearchNameFlags, SearchPrecision);
}

std::uint8_t SearchNameFlagsFor(bool marriedNames, bool titles) {
  // Married names set both low bits, yet either of them alone is read back as included. Both
  // options together give 3 | 4 = 7, the starting value of SearchNameFlags.
  return static_cast<std::uint8_t>((marriedNames ? 3 : 0) | (titles ? 4 : 0));
}
bool IncludesMarriedNames(std::uint8_t flags) { return (flags & 3) != 0; }
bool IncludesTitles(std::uint8_t flags) { return (flags & 4) != 0; }

TCandidate MakeCandidate(TIndividual& individual) {
  return {CurrentLocale().SortKey(individual.GetListName()), &individual};
}

// Appends in tree order without clearing or sorting the target, so several calls can add to one
// list. An empty predicate accepts everybody, and the second runs only for persons the first
// accepts. When stop is set, the candidates found so far remain in the target.
void CollectCandidates(const TFamTree* tree, TCandidates& target, const TIndividualPredicate& first,
                       const TIndividualPredicate& second, void* userData, const TCandidateProgress& progress,
                       const std::atomic<bool>* stop, int* percent) {
  if (!tree) return;
  const int count = tree->individuals.Count();
  int visited = 0;
  // The sort key of each name once: a large file holds the same names many times over, and a
  // key of the user's collation costs far more than a look-up.
  std::unordered_map<AnsiString, std::string> keys;
  for (TIndividual* individual : tree->individuals) {
    if (stop && stop->load()) return;
    ++visited;
    if ((!first || first(*individual)) && (!second || second(*individual))) {
      AnsiString name = individual->GetListName();
      auto found = keys.find(name);
      if (found == keys.end()) {
        std::string key = CurrentLocale().SortKey(name);
        found = keys.emplace(std::move(name), std::move(key)).first;
      }
      target.push_back({found->second, individual});
    }
    // Counts rejected persons too, so the progress follows the walk and not the hits. With 1200
    // persons it reports 42 and then 83 percent; a final 100 comes only when the count is a
    // multiple of 500. The percentage is stored before the callback, which can then read it.
    if (progress && visited % 500 == 0 && !(stop && stop->load())) {
      if (percent) *percent = static_cast<int>(RoundHalfEvenToInt(visited * 100.0 / count));
      progress(userData);
    }
  }
}

int CompareCandidates(const TCandidate& a, const TCandidate& b) {
  // Keys are compared as bytes because the collation is already built into them. SortCandidates
  // and CollectSortedCandidates rank keys in the same byte order and must keep doing so to agree
  // with this function.
  if (int byKey = a.sortKey.compare(b.sortKey)) return byKey < 0 ? -1 : 1;
  const TDate* dateA = a.individual ? CandidateSortDate(*a.individual) : nullptr;
  const TDate* dateB = b.individual ? CandidateSortDate(*b.individual) : nullptr;
  // A candidate without a sort date comes before a dated one with the same key, and two without
  // dates are equal.
  if (!dateA || !dateB) return (dateA ? 1 : 0) - (dateB ? 1 : 0);
  return CompareDates(*dateA, *dateB);
}

int CompareCandidates(const TCandidates& list, int index1, int index2) {
  // The checked access throws for an index outside the list; a negative one turns into a huge
  // unsigned value and throws as well.
  return CompareCandidates(list.at(static_cast<std::size_t>(index1)), list.at(static_cast<std::size_t>(index2)));
}

namespace {

// CompareCandidates on small entries: the rank of the key among the list's keys and the
// date's parts, so that the sort neither compares key strings nor looks for the date among a
// person's events at each of its many comparisons. The same merge sort on the same
// comparisons gives the same order.
struct TCandidateOrder {
  // Index is the place in the list the entries were made from, through which the sorted entries
  // find their person again. It takes no part in the comparison.
  std::uint32_t rank, index;
  std::uint16_t year = 0, month = 0, day = 0;
  // Tells a person with no sort event from one whose event has an empty date. Both have zeros for
  // the parts, but CompareCandidates treats them differently.
  bool dated = false;
};

void SetCandidateOrderDate(TCandidateOrder& entry, const TIndividual* individual) {
  if (const TDate* date = individual ? CandidateSortDate(*individual) : nullptr) {
    entry.dated = true;
    entry.year = date->year;
    entry.month = date->month;
    entry.day = date->day;
  }
}

void SortCandidateOrders(std::vector<TCandidateOrder>& entries) {
  // Entries that compare equal keep their earlier order, which is why the index is not needed as a
  // tie-breaker. This comparison must stay in step with CompareCandidates.
  StableMergeSort(entries, [](const TCandidateOrder& a, const TCandidateOrder& b) {
    if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
    if (!a.dated || !b.dated) return (a.dated ? 1 : 0) - (b.dated ? 1 : 0);
    TDate first, second;
    first.year = a.year, first.month = a.month, first.day = a.day;
    second.year = b.year, second.month = b.month, second.day = b.day;
    return CompareDates(first, second);
  });
}

// A person's two name fields, as the key of the names met in a walk.
struct TNamePair {
  std::string_view last, first;
  bool operator==(const TNamePair&) const = default;
};
struct TNamePairHash {
  std::size_t operator()(const TNamePair& names) const {
    const std::size_t last = std::hash<std::string_view>{}(names.last);
    // Mixing in shifted bits of the first hash makes the result depend on the order, so a pair and
    // its swapped form do not in general share a hash.
    return last ^ (std::hash<std::string_view>{}(names.first) + 0x9e3779b97f4a7c15ULL + (last << 6) + (last >> 2));
  }
};

}  // namespace

void SortCandidates(TCandidates& list) {
  const std::size_t count = list.size();
  if (count < 2) return;
  // Turns keys into ranks: for the keys b, a, b the distinct ones sort to a, b and the entries get
  // 1, 0, 1. The views point into the strings of the list, so the list must stay untouched until
  // the ranks are assigned.
  std::unordered_map<std::string_view, std::uint32_t> distinct;
  distinct.reserve(count / 4);
  std::vector<std::string_view> keys;
  for (const TCandidate& candidate : list)
    if (distinct.try_emplace(candidate.sortKey, 0).second) keys.push_back(candidate.sortKey);
  std::sort(keys.begin(), keys.end());
  for (std::size_t i = 0; i < keys.size(); ++i) distinct[keys[i]] = static_cast<std::uint32_t>(i);
  std::vector<TCandidateOrder> entries(count);
  for (std::size_t i = 0; i < count; ++i) {
    TCandidateOrder& entry = entries[i];
    entry.rank = distinct.find(list[i].sortKey)->second;
    entry.index = static_cast<std::uint32_t>(i);
    SetCandidateOrderDate(entry, list[i].individual);
  }
  SortCandidateOrders(entries);
  TCandidates sorted;
  sorted.reserve(count);
  // Each index occurs once, so no candidate is moved twice. From here on the views in keys and
  // distinct are no longer valid.
  for (const TCandidateOrder& entry : entries) sorted.push_back(std::move(list[entry.index]));
  list = std::move(sorted);
}

// Gives the order of CollectCandidates followed by SortCandidates, but works with key numbers and
// copies key strings only at the end. Unlike CollectCandidates it empties the target first, even
// when there is no tree.
void CollectSortedCandidates(const TFamTree* tree, TCandidates& target, const TIndividualPredicate& predicate,
                             void* userData, const TCandidateProgress& progress, int* percent) {
  target.clear();
  if (!tree) return;
  const int count = tree->individuals.Count();
  // Each distinct pair of name fields once, then each distinct list name once: a large file
  // holds the same names many times over, and a key of the user's collation costs far more
  // than a look-up. The persons are not changed during the walk, so their names can be looked
  // at in place.
  std::unordered_map<TNamePair, std::uint32_t, TNamePairHash> byNames;
  std::unordered_map<AnsiString, std::uint32_t> byListName;
  std::vector<std::string> keys;
  std::vector<TCandidateOrder> entries;
  std::vector<TIndividual*> individuals;
  entries.reserve(static_cast<std::size_t>(count));
  individuals.reserve(static_cast<std::size_t>(count));
  int visited = 0;
  for (TIndividual* individual : tree->individuals) {
    ++visited;
    if (!predicate || predicate(*individual)) {
      // A pair met before skips the building of the list name. This relies on GetListName giving
      // the same text whenever both name fields are the same.
      const TNamePair names{individual->LastName(), individual->FirstNames()};
      auto found = byNames.find(names);
      if (found == byNames.end()) {
        AnsiString name = individual->GetListName();
        auto byName = byListName.find(name);
        if (byName == byListName.end()) {
          keys.push_back(CurrentLocale().SortKey(name));
          byName = byListName.emplace(std::move(name), static_cast<std::uint32_t>(keys.size() - 1)).first;
        }
        found = byNames.emplace(names, byName->second).first;
      }
      TCandidateOrder& entry = entries.emplace_back();
      entry.rank = found->second;  // the key's number until the keys are ranked
      // Taken before the person is appended below, so it is the place the person is about to get.
      entry.index = static_cast<std::uint32_t>(individuals.size());
      SetCandidateOrderDate(entry, individual);
      individuals.push_back(individual);
    }
    if (progress && visited % 500 == 0) {
      if (percent) *percent = static_cast<int>(RoundHalfEvenToInt(visited * 100.0 / count));
      progress(userData);
    }
  }
  // The rank of each key among the distinct keys, compared as bytes: different names can
  // share a key.
  std::vector<std::uint32_t> order(keys.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
  std::sort(order.begin(), order.end(), [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
  std::vector<std::uint32_t> rank(keys.size());
  std::uint32_t next = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    // The rank rises only when the key text changes. Sorted keys a, a, b get 0, 0, 1, so persons
    // with different names but equal keys are ordered by date as CompareCandidates would do.
    if (i > 0 && keys[order[i]] != keys[order[i - 1]]) ++next;
    rank[order[i]] = next;
  }
  std::vector<std::uint32_t> keyOf(entries.size());
  for (TCandidateOrder& entry : entries) {
    // The key number is saved by index before the rank overwrites it, because the sort reorders
    // the entries and the final list still needs each person's key.
    keyOf[entry.index] = entry.rank;
    entry.rank = rank[entry.rank];
  }
  SortCandidateOrders(entries);
  target.reserve(entries.size());
  for (const TCandidateOrder& entry : entries) target.push_back({keys[keyOf[entry.index]], individuals[entry.index]});
}

bool IsMale(TIndividual& individual) { return individual.SexLetter() == "M"; }
bool IsFemale(TIndividual& individual) { return individual.SexLetter() == "F"; }

// Compares years and then refuses descendants of the child, who would close a loop of ancestry.
// For a child born in 1900 a parent born in 1884 passes and one born in 1885 does not. If either
// birth year is unknown, the years are not used at all.
bool IsPlausibleParent(TIndividual& individual) {
  TIndividual* child = SelectParentOf;
  if (&individual == child) return false;
  const int childBirth = child ? child->EstimateBirthYear(child) : 0;
  const int birth = individual.EstimateBirthYear(&individual);
  int end = KnownEventYear(individual, EventDeath);
  if (end == 0) end = KnownEventYear(individual, EventBurial);
  // Without a death or burial year a life of 70 years is assumed. Someone born in 1829 then ends
  // in 1899 and is refused for a child born in 1900, while a birth in 1830 just passes.
  if (end == 0 && birth != 0) end = birth + 70;
  if (childBirth == 0 || birth == 0 || (birth < childBirth - 15 && end >= childBirth)) {
    return !IsAncestorWithin(individual, child, 100);
  }
  return false;
}

bool IsPlausibleFather(TIndividual& individual) { return IsMale(individual) && IsPlausibleParent(individual); }
bool IsPlausibleMother(TIndividual& individual) { return IsFemale(individual) && IsPlausibleParent(individual); }

namespace {

// The event condition of a search with its words split and its date's emptiness known once:
// EventMatches for many events of one search.
struct TPreparedEventSearch {
  int kind = 0;
  Words searched;
  int level = 0;
  bool dated = false;
  TDate date;  // a copy, only compared

  TPreparedEventSearch(int kind, AnsiView text, int level, const TDate& searchedDate)
      : kind(kind), level(level), dated(!FormatDisplayDate(searchedDate).empty()), date(searchedDate) {
    SplitWords(text, searched, level);
  }

  bool Matches(const TEvent& event) const {
    if (event.kind != kind) return false;
    if (!searched.empty()) {
      // RemoveMatchedWords takes the found words out of its second argument, so it works on a
      // copy; the searched words are needed again for the next event.
      Words words, left = searched;
      SplitWords(event.description, words, level);
      RemoveMatchedWords(words, left);
      if (!left.empty()) return false;
    }
    if (!dated) return true;
    // An event without a date cannot be placed in time, so it fits no searched date.
    if (HasNoDateParts(event.date)) return false;
    return DateFits(event.date, date);
  }
};

}  // namespace

// Decides as MatchesSearch does, with the splitting of names and words done once instead of for
// each person. A change to the conditions has to be made in both.
TIndividualPredicate PreparedSearchPredicate() {
  struct TPrepared {
    // Has to stay ahead of the two name searches, since members are initialised in the order of
    // their declaration and both use it.
    TNameSearchOptions options = CurrentNameSearchOptions();
    bool lastNameSet = !Search.LastName.empty(), firstNamesSet = !Search.FirstNames.empty();
    TPreparedNameSearch lastName{Search.LastName, options}, firstNames{Search.FirstNames, options};
    std::uint8_t option = Search.EventOption, code = Search.EventCode;
    TPreparedEventSearch event{Search.EventCode, Search.EventType, SearchPrecision, Search.EventDate};
  };
  // The prepared search is shared and constant, so copying the predicate does not prepare it
  // again.
  return [prepared = std::make_shared<const TPrepared>()](TIndividual& individual) {
    const TPrepared& search = *prepared;
    if (search.lastNameSet && !search.lastName.SurnameMatches(individual)) return false;
    if (search.firstNamesSet && !search.firstNames.FirstNamesMatches(individual)) return false;
    switch (search.option) {
      case SearchFindEvent: {
        auto matches = [&search](const TEvents& events) {
          return std::any_of(events.begin(), events.end(),
                             [&search](const TEvent* event) { return search.event.Matches(*event); });
        };
        if (matches(individual.events)) return true;
        const TFamilyRefs& families = individual.Families();
        return std::any_of(families.begin(), families.end(),
                           [&](const TFamily* family) { return matches(family->events); });
      }
      case SearchMissingEvent: {
        // Only the kind counts here; the searched text and date play no part. The event must be
        // absent from the person and from all of the person's families.
        if (HasEventOfKind(individual.events, search.code)) return false;
        const TFamilyRefs& families = individual.Families();
        return std::none_of(families.begin(), families.end(),
                            [&search](const TFamily* family) { return HasEventOfKind(family->events, search.code); });
      }
      default:
        return true;
    }
  };
}

bool MatchesSearch(TIndividual& individual) {
  const TNameSearchOptions options = CurrentNameSearchOptions();
  // An empty name field sets no condition, so a search with both names empty and no event option
  // accepts everybody.
  if (!Search.LastName.empty() && !SurnameMatches(individual, Search.LastName, options)) return false;
  if (!Search.FirstNames.empty() && !FirstNamesMatches(individual, Search.FirstNames, options)) return false;
  switch (Search.EventOption) {
    case SearchFindEvent: {
      auto matches = [](const TEvents& events) {
        return std::any_of(events.begin(), events.end(), [](const TEvent* event) {
          return EventMatches(*event, Search.EventCode, Search.EventType, SearchPrecision, Search.EventDate);
        });
      };
      if (matches(individual.events)) return true;
      const TFamilyRefs& families = individual.Families();
      return std::any_of(families.begin(), families.end(),
                         [&](const TFamily* family) { return matches(family->events); });
    }
    case SearchMissingEvent: {
      if (HasEventOfKind(individual.events, Search.EventCode)) return false;
      const TFamilyRefs& families = individual.Families();
      return std::none_of(families.begin(), families.end(),
                          [](const TFamily* family) { return HasEventOfKind(family->events, Search.EventCode); });
    }
    default:
      return true;
  }
}

bool EventMatches(const TEvent& event, int kind, AnsiView text, int level, const TDate& searchedDate) {
  if (event.kind != kind) return false;
  Words searched;
  SplitWords(text, searched, level);
  if (!searched.empty()) {
    Words words;
    SplitWords(event.description, words, level);
    RemoveMatchedWords(words, searched);
    // Whatever is left was not found in the description. Every searched word has to be matched,
    // while extra words in the description do no harm.
    if (!searched.empty()) return false;
  }
  if (FormatDisplayDate(searchedDate).empty()) return true;
  // An event without a date cannot be placed in time, so it fits no searched date.
  if (HasNoDateParts(event.date)) return false;
  return DateFits(event.date, searchedDate);
}

void CollectLastNameCompletions(const TFamTree* tree, std::vector<AnsiString>& list, AnsiView typed) {
  if (!tree || typed.size() < 3) return;
  const AnsiString prefix = UpperCaseText(typed);
  std::vector<AnsiString> gathered;
  std::unordered_set<AnsiString> seen;  // upper-cased
  for (const TIndividual* individual : tree->individuals) {
    const AnsiString& name = individual->LastName();
    if (name.size() < prefix.size()) continue;
    bool begins = true;
    for (std::size_t i = 0; i < prefix.size() && begins; ++i) begins = UpperCaseChar(name[i]) == prefix[i];
    // Names that differ only in case count once, in the spelling met first.
    if (!begins || !seen.insert(UpperCaseText(name)).second) continue;
    gathered.push_back(name);
    // Stopping at 21 is enough, because 20 names or more are already too many to offer: the test
    // below then adds nothing. Completions appear for 1 to 19 different names.
    if (gathered.size() >= 21) break;
  }
  if (gathered.empty() || gathered.size() >= 20) return;
  const ILocale& locale = CurrentLocale();
  std::stable_sort(gathered.begin(), gathered.end(),
                   [&](const AnsiString& a, const AnsiString& b) { return locale.CompareText(a, b, true) < 0; });
  list.insert(list.end(), gathered.begin(), gathered.end());
}

void NumberCandidateRows(TFamTree* tree, const TCandidates& rows) {
  if (tree) {
    // Clears the numbers of an earlier list, which would otherwise give persons now left out a row
    // that belongs to somebody else. Without a tree this does not happen, and if a person is
    // listed twice the later row stays.
    for (TIndividual* individual : tree->individuals) individual->selectionNumber = -1;
  }
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (rows[row].individual) rows[row].individual->selectionNumber = static_cast<std::int32_t>(row);
  }
}

// Runs the recursion on its own stack, so long lines of descent do not use up the call stack. The
// walk passes only through persons who have a row: one who is not listed cuts off the relatives
// behind. The visited bits let each person be expanded once upwards and once downwards, so loops
// in the data come to an end.
void MarkRelatives(TIndividual* individual, std::vector<int>& marks, bool up, bool down, bool spread, bool attendants) {
  std::vector<TMarkCall> pending;
  pending.push_back({individual, up, down, spread, attendants});
  std::vector<TMarkCall> calls;  // the calls of one step, in the order the step makes them
  while (!pending.empty()) {
    TMarkCall call = pending.back();
    pending.pop_back();
    const int row = RowOf(call.individual, marks);
    if (row < 0) continue;
    int& mark = marks[static_cast<std::size_t>(row)];
    TIndividual& person = *call.individual;
    calls.clear();
    if (call.step == 0) {
      if (call.attendants) {
        MarkWitnessesOf(person.events, marks);
        for (const TFamily* family : person.Families()) MarkWitnessesOf(family->events, marks);
      }
      if (call.up && !(mark & MarkVisitedUp)) {
        mark |= MarkVisitedUp;
        for (const TFamily* family : person.parentFamilies) {
          for (TIndividual* parent : {family->husband, family->wife}) {
            // Parents keep the spread flag but not the down flag. With spread set, step 1 then
            // goes down from each ancestor reached, which brings in siblings, uncles and cousins.
            if (parent) calls.push_back({parent, call.up, false, call.spread, call.attendants});
          }
        }
      }
    } else if (call.step == 1) {
      if ((call.down || call.spread) && !(mark & MarkVisitedDown)) {
        mark |= MarkVisitedDown;
        for (const TFamily* family : person.Families()) {
          TIndividual* partner = family->husband == &person ? family->wife : family->husband;
          // A partner is called without any direction, so the walk ends there and step 2 sets
          // MarkPartnerOrEnd. Children go on downwards only.
          if (partner) calls.push_back({partner, false, false, false, call.attendants});
          for (int i = 0; i < family->children.GetCount(); ++i) {
            if (TIndividual* child = family->children.GetChild(i))
              calls.push_back({child, false, true, false, call.attendants});
          }
        }
      }
    } else {
      if (!call.up && !call.down && !call.spread) mark |= MarkPartnerOrEnd;
      continue;
    }
    // The rest of this call runs after the calls it made, which run in their order.
    ++call.step;
    // The call goes back beneath the calls it made, so its next step waits until all of them and
    // their own calls are done.
    pending.push_back(call);
    // Pushed in reverse, because the last one pushed is the first one taken.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) pending.push_back(*it);
  }
}

int CountLocationUse(const TIndividual& individual, AnsiView name) {
  return CountUpperLocationUse(individual, UpperCaseText(name));
}

// The wanted name must already be upper-cased, as a lower-case letter in it would match nothing; a
// caller with many persons converts it once. Whole names are compared, not parts. An empty name
// counts the events without a place.
int CountUpperLocationUse(const TIndividual& individual, AnsiView wanted) {
  int count = 0;
  auto countEvents = [&](const TEvents& events) {
    for (const TEvent* event : events) {
      const AnsiString& place = event->place;
      if (place.size() != wanted.size()) continue;
      std::size_t i = 0;
      while (i < place.size() && UpperCaseChar(place[i]) == wanted[i]) ++i;
      if (i == place.size()) ++count;
    }
  };
  countEvents(individual.events);
  // An event of a family is counted for each partner asked about, so adding up the results over
  // persons can count it twice.
  for (const TFamily* family : individual.Families()) countEvents(family->events);
  return count;
}
