#pragma once
// The person search below the selection window: the search state kept for the run, the
// candidate list with its sort keys and order, the search predicates and event matching, the
// surname completions, and the marking of relatives and of the users of a place. Nothing here
// touches a widget, and nothing marks the tree modified.
#include "gedcom/FilterMatch.h"
#include "model/AnsiString.h"
#include "model/GEDCOMclasses_Date.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TEvent;
class TFamTree;
class TIndividual;

// The event condition of a search.
enum TSearchEventOption : std::uint8_t {
  SearchNoEvent = 0,       // names alone decide
  SearchFindEvent = 1,     // persons that have a matching event
  SearchMissingEvent = 2,  // persons that lack every event of the kind
};

// What the person selection last searched for. One instance lives for the run; the selection
// window writes it at every fill of its list and reads it back when it opens.
struct TSearch {
  AnsiString LastName;         // the searched surname words, trimmed
  AnsiString FirstNames;       // the searched first-name words, trimmed
  std::uint8_t EventCode = 0;  // the searched event kind; 0 none
  std::uint8_t EventOption = SearchNoEvent;
  AnsiString EventType;  // the searched words of the event's value text
  // The searched date with its qualifier. It never marks the tree modified: parse into it
  // (ParseDateInput), never assign another date over it, which would take that date's flag.
  TDate EventDate = TDate::Temporary();
};

extern TSearch Search;
// Option bits of surname matching: 1 the partners' surnames, 2 the children's surnames, 4 the
// person's titles. 7 at start; kept for the run only.
extern std::uint8_t SearchNameFlags;
// The precision level of the name simplifier, 0 to 3 (0 compares the words as typed); 0 at
// start.
extern int SearchPrecision;
// The child whose father or mother is being chosen (or null); only IsPlausibleParent reads it.
// Whoever deletes a person clears it when it points to that person.
extern TIndividual* SelectParentOf;

// The name options of the current search flags and precision.
TNameSearchOptions CurrentNameSearchOptions();

// The search options window's two choices and the flags: "include possible married names"
// stands for the partners' and the children's surnames together (3), "include titles" for 4.
std::uint8_t SearchNameFlagsFor(bool marriedNames, bool titles);
bool IncludesMarriedNames(std::uint8_t flags);  // bit 1 or bit 2
bool IncludesTitles(std::uint8_t flags);        // bit 4

// One entry of the candidate list: the sort key of the person's list name and the person.
struct TCandidate {
  std::string sortKey;
  TIndividual* individual = nullptr;
};
using TCandidates = std::vector<TCandidate>;

// A test on one person; an empty one passes everyone.
using TIndividualPredicate = std::function<bool(TIndividual&)>;
// Told the user data after every 500 persons.
using TCandidateProgress = std::function<void(void* userData)>;

// The entry of a person: the current locale's sort key of its list name ("LAST, First", the
// call-name marks removed).
TCandidate MakeCandidate(TIndividual& individual);

// Appends an entry for every person of the tree, in tree order, that passes both predicates.
// Stops early once the stop flag is set. With a progress callback, after every 500th person
// visited (while the stop flag is clear) it stores the share of persons visited, in percent
// rounded half to even, into `percent` and calls the callback with the user data. A null tree,
// stop flag or percent is allowed.
void CollectCandidates(const TFamTree* tree, TCandidates& target, const TIndividualPredicate& first,
                       const TIndividualPredicate& second, void* userData, const TCandidateProgress& progress,
                       const std::atomic<bool>* stop, int* percent);

// The order of the candidate list: the keys compared as unsigned bytes; on equal keys the
// person without a birth, christening or marriage event of its own comes first, else the dates
// of the first of these events are compared by year, month and day (an unknown part ends the
// comparison as equal).
int CompareCandidates(const TCandidate& a, const TCandidate& b);
int CompareCandidates(const TCandidates& list, int index1, int index2);
// Sorts the list by CompareCandidates; equal entries keep their order.
void SortCandidates(TCandidates& list);
// Fills the target with CollectCandidates (one predicate, no stop flag, the same progress)
// followed by SortCandidates: the same list in the same order, with each distinct name's key
// made and ranked once.
void CollectSortedCandidates(const TFamTree* tree, TCandidates& target, const TIndividualPredicate& predicate,
                             void* userData, const TCandidateProgress& progress, int* percent);

// Sex letters "M" and "F".
bool IsMale(TIndividual& individual);
bool IsFemale(TIndividual& individual);
// Whether the person could be a parent of SelectParentOf: never the child itself; by the
// estimated birth years, at least 16 years older and alive (death, else burial, else birth
// plus 70) in the child's birth year; always when a year cannot be estimated; and never
// when the child is among the person's ancestors up to 100 generations.
bool IsPlausibleParent(TIndividual& individual);
bool IsPlausibleFather(TIndividual& individual);
bool IsPlausibleMother(TIndividual& individual);
// Whether the person meets the current Search with the current name options.
bool MatchesSearch(TIndividual& individual);
// The same test on the current Search and name options as they are now, prepared once for a
// walk over many persons (the searched words and date are not worked out again per event).
TIndividualPredicate PreparedSearchPredicate();

// Whether the event is of the kind, its value text holds every searched word (patterns at the
// simplifier level), and its date fits the searched date. A searched date whose display text is
// empty fits everything; an event without a date fits no searched date. The event's date is
// widened by its qualifier (BEF and TO 100 years back, AFT and FROM 100 years on, ABT and EST
// 3 years either way, years clamped at 0, which counts as an open end) and compared by the
// searched qualifier.
bool EventMatches(const TEvent& event, int kind, AnsiView text, int level, const TDate& searchedDate);

// Appends the surnames of the tree that begin with the typed text (compared upper-cased), each
// once (names that differ only in case count as one, the first met is kept), sorted by the
// current locale. Nothing for a typed text of fewer than 3 characters, and nothing when 20 or
// more surnames begin with it.
void CollectLastNameCompletions(const TFamTree* tree, std::vector<AnsiString>& list, AnsiView typed);

// Marks of MarkRelatives.
enum TRelativeMark : int {
  MarkVisitedUp = 1,
  MarkVisitedDown = 2,
  MarkPartnerOrEnd = 4,
  MarkWitness = 8,
};

// Gives every person of the tree its row in the list as its selection number, -1 for the
// persons without a row.
void NumberCandidateRows(TFamTree* tree, const TCandidates& rows);

// Marks the relatives of a person in `marks` (one entry per row; a person's row is its
// selection number, see NumberCandidateRows; a person without a row is not walked):
// - with attendants: MarkWitness on the witnesses of the person's own events and of the events
//   of its own families;
// - up: MarkVisitedUp, then the same upwards from both parents of every parent family;
// - down or spread: MarkVisitedDown, then the partners of its families as end points and their
//   children downwards;
// - neither up, down nor spread: MarkPartnerOrEnd.
// The walk keeps its own stack, so a line of any length is marked.
void MarkRelatives(TIndividual* individual, std::vector<int>& marks, bool up, bool down, bool spread, bool attendants);

// The number of the person's own events and the events of its own families whose place,
// upper-cased, equals the name upper-cased.
int CountLocationUse(const TIndividual& individual, AnsiView name);
// The same with the name already upper-cased, for a walk over many persons.
int CountUpperLocationUse(const TIndividual& individual, AnsiView upperName);
