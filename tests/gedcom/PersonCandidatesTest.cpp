// The person search below the selection window: event matching, the candidate order,
// plausible parents, the search predicate, surname completions, marking relatives and the
// users of a place, over families built in code.
#include "gedcom/PersonCandidates.h"

#include "model/GEDCOMclasses.h"
#include "model/MergeSort.h"
#include "model/TextRoutines.h"
#include "tests/model/RecordsTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Fixture shared by the tests below. The search settings live outside the fixture, so what one
// test sets would still filter persons in the next. They are therefore put back both before and
// after each test.
class PersonCandidatesTest : public RecordsTest {
 protected:
  PersonCandidatesTest() { ResetSearch(); }
  ~PersonCandidatesTest() override { ResetSearch(); }

  // SelectParentOf is the setting that must not outlive a test, because it points at a person of
  // that test's tree. The fixture's destructor body runs before the base class is torn down, so
  // the pointer is cleared while the tree still exists. The values here are also the defaults that
  // SearchOptionsAndTheirFlags expects.
  static void ResetSearch() {
    Search = TSearch();
    SearchNameFlags = 7;
    SearchPrecision = 0;
    SelectParentOf = nullptr;
  }

  // Parses into a temporary date, so a searched date needs no event or record to own it. An empty
  // text gives a date that restricts nothing, which the last rows of the date table rely on.
  static TDate SearchedDate(AnsiView gedcom) {
    TDate date = TDate::Temporary();
    ParseGedcomDate(date, gedcom);
    return date;
  }

  // The candidates of the whole tree (or those passing the predicate), sorted; collected and
  // sorted in one step, as the selection window does, they are the same.
  TCandidates Candidates(const TIndividualPredicate& predicate = {}) {
    // Besides returning the sorted list, this checks it against the one-step collection, so a test
    // that gets its rows here covers both ways of filling the window. The predicate therefore runs
    // over the tree twice per call and must give the same answer both times.
    TCandidates list;
    CollectCandidates(&tree_, list, predicate, {}, nullptr, {}, nullptr, nullptr);
    SortCandidates(list);
    ExpectSameList(CollectedAndSorted(predicate), list);
    return list;
  }

  // The list starts with a row that belongs to no person. CollectSortedCandidates has to replace
  // the content and not append to it; if the row stayed, the size comparison in ExpectSameList
  // would be off by one.
  TCandidates CollectedAndSorted(const TIndividualPredicate& predicate = {}) {
    TCandidates joined = {{"left over", nullptr}};
    CollectSortedCandidates(&tree_, joined, predicate, nullptr, {}, nullptr);
    return joined;
  }

  // The size is asserted first because the loop indexes both lists by the same row. A failed
  // assertion leaves just this helper, which is why it returns void, and the calling test goes on.
  // Persons are compared by address, so two people with the same name in swapped rows are noticed.
  static void ExpectSameList(const TCandidates& list, const TCandidates& expected) {
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].individual, expected[i].individual) << i;
      EXPECT_EQ(list[i].sortKey, expected[i].sortKey) << i;
    }
  }

  std::vector<AnsiString> Completions(AnsiView typed) {
    std::vector<AnsiString> list;
    CollectLastNameCompletions(&tree_, list, typed);
    return list;
  }
};

// --- Event matching --------------------------------------------------------------------------

TEST_F(PersonCandidatesTest, EventDatesMatchBySearchedAndRecordedQualifier) {
  // The rows with widened dates can be checked as spans of years. "ABT 1850" covers 1847 to 1853,
  // so "BET 1840 AND 1847" touches it in 1847 while "BET 1840 AND 1846" ends a year too early. A
  // recorded "ABT 1850" fits "AFT 1852" through its last year, 1853. An exact search is stricter:
  // a recorded "1850" does not fit "12 MAY 1850", since the record does not know the day and month
  // asked for.
  struct Case {
    const char* recorded;  // the event's GEDCOM date
    const char* searched;  // the searched GEDCOM date
    bool expected;
  } cases[] = {
      // About: three years either way.
      {"1847", "ABT 1850", true},
      {"1853", "ABT 1850", true},
      {"1846", "ABT 1850", false},
      {"1854", "ABT 1850", false},
      {"31 DEC 1846", "EST 1850", false},
      {"BET 1840 AND 1847", "ABT 1850", true},
      {"BET 1840 AND 1846", "ABT 1850", false},
      // A recorded "before" reaches 100 years back.
      {"BEF 1800", "1750", true},
      {"BEF 1800", "1801", false},
      {"BEF 1800", "1699", false},
      {"AFT 1800", "1899", true},
      {"AFT 1800", "1901", false},
      {"ABT 1850", "1852", true},
      {"ABT 1850", "1846", false},
      {"FROM 1830 TO 1835", "1833", true},
      {"FROM 1830 TO 1835", "1836", false},
      // Exact searches compare the parts they know.
      {"12 MAY 1850", "1850", true},
      {"12 MAY 1850", "MAY 1850", true},
      {"12 MAY 1850", "JUN 1850", false},
      {"12 MAY 1850", "12 MAY 1850", true},
      {"12 MAY 1850", "13 MAY 1850", false},
      {"CAL 1850", "1850", true},
      {"1850", "12 MAY 1850", false},
      // Before, after, between.
      {"1847", "BEF 1900", true},
      {"1847", "BEF 1800", false},
      {"1847", "TO 1847", true},
      {"BEF 1800", "BEF 1750", true},
      {"1853", "AFT 1850", true},
      {"1847", "AFT 1850", false},
      {"ABT 1850", "AFT 1852", true},
      {"1847", "BET 1846 AND 1848", true},
      {"1853", "BET 1846 AND 1848", false},
      {"BET 1840 AND 1845", "BET 1846 AND 1848", false},
      {"BET 1840 AND 1847", "FROM 1846 TO 1848", true},
      // Widened years stop at 0, which is an open end.
      {"BEF 50", "10", true},
      {"EST 1", "BEF 3", true},
      {"1", "ABT 2", true},
      // An undated event (or one that is only a phrase) fits no searched date.
      {"", "BEF 1900", false},
      {"", "ABT 1850", false},
      {"", "AFT 1700", false},
      {"", "1850", false},
      {"(in the war)", "BEF 1900", false},
      // A search without a date fits every event.
      {"", "", true},
      {"1847", "", true},
  };
  for (const Case& c : cases) {
    // The event gets the same kind as the search, with no words and precision 0, so the date alone
    // decides the result.
    TEvent event(EventBirth);
    ParseGedcomDate(event.date, c.recorded);
    EXPECT_EQ(EventMatches(event, EventBirth, "", 0, SearchedDate(c.searched)), c.expected)
        << c.recorded << " searched as " << c.searched;
  }
}

// The words are looked up one by one in the description, without regard to order or case, so
// "schmidt BAUER" fits "Bauer und Schmidt". "Schmitt" fits from level 1 on, where similar
// spellings count as equal. The last row shows that the kind must fit even when no words are
// given.
TEST_F(PersonCandidatesTest, EventKindAndValueWordsMustFit) {
  TEvent event(EventOccupation);
  event.description = "Bauer und Schmidt";
  // A temporary date that was never filled means no date is searched. The occupation has no date
  // itself and would fail against any real one.
  const TDate none = TDate::Temporary();
  struct Case {
    int kind;
    const char* words;
    int level;
    bool expected;
  } cases[] = {
      {EventOccupation, "", 0, true},
      {EventOccupation, "schmidt BAUER", 0, true},
      {EventOccupation, "Schm*", 0, true},
      {EventOccupation, "Lehrer", 0, false},
      {EventOccupation, "Schmitt", 0, false},
      {EventOccupation, "Schmitt", 1, true},
      {EventBirth, "", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EventMatches(event, c.kind, c.words, c.level, none), c.expected) << c.words << " / " << c.kind;
  }
}

// --- Candidate order -------------------------------------------------------------------------

TEST_F(PersonCandidatesTest, EqualListNamesSortByBirthChristeningOrMarriage) {
  // Four persons share the key "Meier, Anna", so their dates have to order them: the undated one
  // first, then 1890, 1895 and 1900. They are created in a different order, so a sort that left
  // equal keys as collected would fail. The death of 1850 would move the 1895 marriage ahead of
  // the 1890 christening if deaths counted.
  TIndividual* born1900 = Person("Anna", "Meier");
  AddEvent(born1900->events, EventBirth, "1900");
  TIndividual* christened1890 = Person("Anna", "Meier");
  AddEvent(christened1890->events, EventChristening, "1890");
  TIndividual* married1895 = Person("Anna", "Meier");
  AddEvent(married1895->events, EventMarriage, "1895");
  AddEvent(married1895->events, EventDeath, "1850");  // not a sort date
  TIndividual* without = Person("Anna", "Meier");
  AddEvent(without->events, EventDeath, "1800");
  TIndividual* lower = Person("Anna", "meier");
  TIndividual* first = Person("Berta", "Aalto");

  const TCandidates list = Candidates();
  std::vector<TIndividual*> order;
  for (const TCandidate& candidate : list) order.push_back(candidate.individual);
  // Byte order of the keys puts "Meier" before "meier".
  EXPECT_EQ(order, (std::vector<TIndividual*>{first, without, christened1890, married1895, born1900, lower}));
  EXPECT_EQ(list[0].sortKey, "Aalto, Berta");
  // This overload takes two row numbers of the list and gives a negative result when the first row
  // belongs before the second. Row 1 is the undated person and row 2 the one christened in 1890;
  // row 4 (1900) belongs after row 3 (1895).
  EXPECT_LT(CompareCandidates(list, 1, 2), 0);
  EXPECT_GT(CompareCandidates(list, 4, 3), 0);
}

// The sort gives the order of a merge sort by CompareCandidates itself, on a list with many
// equal names, undated persons and dates that compare equal by their unknown parts.
TEST_F(PersonCandidatesTest, SortGivesTheOrderOfTheCandidateComparison) {
  const char* names[] = {"Meier", "Aalto", "meier", "Zorn"};
  const char* dates[] = {"", "1900", "ABT 1890", "MAR 1900", "1899", "5 MAR 1900", "", "1750"};
  // The factors 7 and 5 have no divisor in common with 4 and 8, so the names and dates are all
  // used in turn. First name, surname and date repeat together every 24 persons: numbers 0 and 24
  // are both an undated Berta Meier. Such pairs tie completely, and just a stable sort keeps them
  // in the order collected.
  for (int i = 0; i < 200; ++i) {
    TIndividual* person = Person(i % 3 ? "Anna" : "Berta", names[(i * 7) % 4]);
    // The two empty entries of the date table add no event, which leaves those persons undated
    // instead of giving them an event with an empty date.
    if (const char* date = dates[(i * 5) % 8]; *date) AddEvent(person->events, i % 2 ? EventBirth : EventChristening, date);
  }
  TCandidates list;
  CollectCandidates(&tree_, list, {}, {}, nullptr, {}, nullptr, nullptr);
  // The copy is taken before sorting, so both sorts start from the same order. Otherwise the rows
  // that tie could differ for reasons that have nothing to do with the comparison.
  TCandidates expected = list;
  StableMergeSort(expected, [](const TCandidate& a, const TCandidate& b) { return CompareCandidates(a, b); });
  SortCandidates(list);
  ExpectSameList(list, expected);
  ExpectSameList(CollectedAndSorted(), expected);
}

// A locale that sorts case-blind, to see that the keys come from the current locale.
class CaseBlindLocale final : public ILocale {
 public:
  AnsiString ShortDatePattern() const override { return "dd.MM.yyyy"; }
  int TwoDigitYearMax() const override { return 2029; }
  char DecimalSeparator() const override { return '.'; }
  char ThousandsSeparator() const override { return ','; }
  AnsiString CurrencySymbol() const override { return "$"; }
  AnsiString LanguageCode() const override { return "en"; }
  // CompareText and SortKey both go through UpperCaseText, so comparing two texts and comparing
  // their keys give the same order. If they disagreed, the result would depend on which of the two
  // the sort uses.
  int CompareText(AnsiView a, AnsiView b, bool) const override { return UpperCaseText(a).compare(UpperCaseText(b)); }
  std::string SortKey(AnsiView text) const override { return UpperCaseText(text); }
};

// The same persons are listed under two locales. By bytes "meier" comes last, because lower-case
// letters follow the upper-case ones. Under the case-blind locale both Meiers have the same key
// and the births of 1900 and 1901 separate them. The umlaut still sorts after "Mulm", since its
// upper-case form also has a higher byte than "U".
TEST_F(PersonCandidatesTest, SortKeysComeFromTheLocaleAndAreKeptWhole) {
  TIndividual* umlaut = Person("Anna", "M\xFCller");  // Müller
  TIndividual* mulm = Person("Anna", "Mulm");
  TIndividual* muller = Person("Anna", "Muller");
  TIndividual* lowerLater = Person("Anna", "meier");
  AddEvent(lowerLater->events, EventBirth, "1901");
  TIndividual* upperEarlier = Person("Anna", "Meier");
  AddEvent(upperEarlier->events, EventBirth, "1900");
  // The candidates are collected anew on each call, so the keys are built under the locale in
  // force at that moment. Reusing an earlier list would keep the keys of the earlier locale.
  auto order = [this] {
    std::vector<TIndividual*> result;
    for (const TCandidate& candidate : Candidates()) result.push_back(candidate.individual);
    return result;
  };
  // Byte order: "M", then "m"; "u" before "ü" (0xFC).
  EXPECT_EQ(order(), (std::vector<TIndividual*>{upperEarlier, muller, mulm, umlaut, lowerLater}));
  {
    CaseBlindLocale caseBlind;
    ScopedLocale scope(caseBlind);
    // Equal keys now: the birth dates decide between the two Meiers.
    EXPECT_EQ(order(), (std::vector<TIndividual*>{upperEarlier, lowerLater, muller, mulm, umlaut}));
  }

  // Names longer than 255 bytes keep their whole key.
  TFamTree other;
  // While this scope is in force Person adds to the other tree, which is why the collection below
  // finds exactly two rows and none of the Meiers.
  TCurrentTreeScope scope(&other);
  // The names differ first in byte 301, so a key cut off at 255 bytes would make them equal and
  // leave them as created, with "b" before "a".
  const AnsiString stem(300, 'x');
  TIndividual* endsInB = Person("", stem + "b");
  TIndividual* endsInA = Person("", stem + "a");
  TCandidates list;
  CollectCandidates(&other, list, {}, {}, nullptr, {}, nullptr, nullptr);
  SortCandidates(list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].individual, endsInA);
  EXPECT_EQ(list[1].individual, endsInB);
  // 300 letters, the final "a" and the separator ", " make 303. The separator is part of the key
  // even when the first name is empty.
  EXPECT_EQ(list[0].sortKey.size(), 303u);
}

TEST_F(PersonCandidatesTest, CollectingAppliesBothPredicatesReportsProgressAndStops) {
  // Odd numbers give 800 women named Odd; the even ones are half men and half women. IsFemale
  // alone would let 1200 persons through, and the second predicate cuts these to 800.
  for (int i = 0; i < 1600; ++i) Person("", i % 2 ? "Odd" : "Even", i % 4 == 0 ? SexMale : SexFemale);
  TCandidates list;
  CollectCandidates(
      &tree_, list, IsFemale, [](TIndividual& person) { return person.LastName() == "Odd"; }, nullptr, {}, nullptr,
      nullptr);
  EXPECT_EQ(list.size(), 800u);  // every odd one is female

  // Progress after every 500 persons, in percent rounded half to even (62.5 gives 62).
  std::vector<int> reports;
  // The collector writes the percentage here before it calls back, so the callback can read it.
  // With 1600 persons the reports come at 500, 1000 and 1500, which is 31.25, 62.5 and 93.75
  // percent. There is no report at the end, as 1600 is not a multiple of 500.
  int percent = -1;
  int userData = 0;
  list.clear();
  CollectCandidates(
      &tree_, list, {}, {}, &userData,
      [&](void* data) {
        EXPECT_EQ(data, &userData);
        reports.push_back(percent);
      },
      nullptr, &percent);
  EXPECT_EQ(reports, (std::vector<int>{31, 62, 94}));
  EXPECT_EQ(list.size(), 1600u);
  // Collected and sorted in one, with the same reports.
  reports.clear();
  // The list still holds the 1600 rows of the previous collection. The count stays at 1600 because
  // this function replaces them, so no clear is needed as it is before CollectCandidates.
  CollectSortedCandidates(
      &tree_, list, {}, &userData,
      [&](void* data) {
        EXPECT_EQ(data, &userData);
        reports.push_back(percent);
      },
      &percent);
  EXPECT_EQ(reports, (std::vector<int>{31, 62, 94}));
  EXPECT_EQ(list.size(), 1600u);
  // Without a tree the old rows are still removed, so a caller is not left with persons from an
  // earlier collection.
  CollectSortedCandidates(nullptr, list, {}, nullptr, {}, nullptr);
  EXPECT_TRUE(list.empty());

  // A stop flag set by the first report ends the collection there.
  std::atomic<bool> stop = false;
  reports.clear();
  list.clear();
  CollectCandidates(
      &tree_, list, {}, {}, nullptr,
      [&](void*) {
        reports.push_back(percent);
        stop = true;
      },
      &stop, &percent);
  // The callback raises the flag at the first report and no second one follows. The 500 persons
  // collected up to then stay in the list.
  EXPECT_EQ(reports, (std::vector<int>{31}));
  EXPECT_EQ(list.size(), 500u);

  // The flag is still set from the run above, so this collection ends before it takes its first
  // person.
  list.clear();
  CollectCandidates(&tree_, list, {}, {}, nullptr, {}, &stop, nullptr);
  EXPECT_TRUE(list.empty());
  CollectCandidates(nullptr, list, {}, {}, nullptr, {}, nullptr, nullptr);
  EXPECT_TRUE(list.empty());
}

// --- Plausible parents -----------------------------------------------------------------------

TEST_F(PersonCandidatesTest, PlausibleParentsByAgeLifeAndDescent) {
  // The child is born in 1900, so the candidates' years translate directly into ages. Sixteen
  // years older passes and fifteen does not; 69 passes and 80 does not. The same birth year 1820
  // is accepted once a death or burial in 1900 shows that the person lived that long. A death in
  // 1899 rules a candidate out even at a fitting age.
  TIndividual* child = Person("Kind", "Eins");
  AddEvent(child->events, EventBirth, "1900");
  struct Case {
    const char* name;
    const char* birth;  // GEDCOM date or empty
    const char* death;
    const char* burial;
    bool expected;
  } cases[] = {
      {"16 years older", "1884", "", "", true},
      {"15 years older", "1885", "", "", false},
      {"80 years older", "1820", "", "", false},
      {"69 years older", "1831", "", "", true},
      {"died in the child's birth year", "1820", "1900", "", true},
      {"died before", "1860", "1899", "", false},
      {"buried in the child's birth year", "1820", "", "1900", true},
      {"younger", "1910", "", "", false},
      {"no birth year", "", "", "", true},
  };
  SelectParentOf = child;
  for (const Case& c : cases) {
    TIndividual* candidate = Person(c.name, "Kandidat");
    if (*c.birth) AddEvent(candidate->events, EventBirth, c.birth);
    if (*c.death) AddEvent(candidate->events, EventDeath, c.death);
    if (*c.burial) AddEvent(candidate->events, EventBurial, c.burial);
    EXPECT_EQ(IsPlausibleParent(*candidate), c.expected) << c.name;
  }
  // The person whose parent is sought is no candidate for that role.
  EXPECT_FALSE(IsPlausibleParent(*child));

  // Without estimable birth years only descent decides.
  TIndividual* undated = Person("Ohne", "Jahr");
  TIndividual* son = Person("Sohn", "Jahr", SexMale);
  TIndividual* grandchild = Person("Enkel", "Jahr", SexMale);
  TIndividual* stranger = Person("Fremd", "Jahr", SexMale);
  AddChild(Couple(undated, nullptr), son);
  AddChild(Couple(son, nullptr), grandchild);
  // The undated person heads a line of three, so choosing the son or the grandchild as parent
  // would close a circle in the tree. With no years to compare, that descent is what rejects them,
  // while the stranger passes.
  SelectParentOf = undated;
  EXPECT_FALSE(IsPlausibleParent(*grandchild));
  EXPECT_FALSE(IsPlausibleParent(*son));
  EXPECT_TRUE(IsPlausibleParent(*stranger));
  EXPECT_TRUE(IsPlausibleFather(*stranger));
  EXPECT_FALSE(IsPlausibleMother(*stranger));
  // With nobody selected there is nothing to compare with, and even the grandchild rejected above
  // is accepted.
  SelectParentOf = nullptr;
  EXPECT_TRUE(IsPlausibleParent(*grandchild));
}

TEST_F(PersonCandidatesTest, DescentIsFoundQuicklyThroughSharedAncestry) {
  // Sixty generations of a brother and sister who are each other's partners: two persons per
  // generation but 2^60 paths up. The descent test looks at each person once.
  TIndividual* top = Person("Top", "Ahn", SexMale);
  TFamily* family = Couple(top, Person("Top", "Ahnin", SexFemale));
  TIndividual* bottom = nullptr;
  for (int generation = 0; generation < 60; ++generation) {
    TIndividual* brother = Person("Bruder", "Linie", SexMale);
    TIndividual* sister = Person("Schwester", "Linie", SexFemale);
    AddChild(family, brother);
    AddChild(family, sister);
    // The siblings just added become the couple whose children form the next generation, so each
    // person below the first pair has two parents who share the same parents.
    family = Couple(brother, sister);
    bottom = brother;
  }
  TIndividual* stranger = Person("Fremd", "Linie");
  SelectParentOf = top;
  EXPECT_FALSE(IsPlausibleParent(*bottom));
  // No path leads from the bottom person to the stranger, so the answer is known only after the
  // whole ancestry has been looked through. This is where following each path separately would not
  // come to an end in practice.
  SelectParentOf = stranger;
  EXPECT_TRUE(IsPlausibleParent(*bottom));
}

// --- The search predicate --------------------------------------------------------------------

TEST_F(PersonCandidatesTest, SearchMatchesNamesOfPartnersAndFurtherNames) {
  // Each person can be reached by "Meier" in a different way: Hans by his own surname, his wife
  // through the marriage, the widow through a further name on her own record. Anna Berg has no tie
  // to the name and shows what must not be found.
  TIndividual* meier = Person("Hans", "Meier", SexMale);
  TIndividual* wife = Person("Maria Anna", "Schulz", SexFemale);
  Couple(meier, wife);
  TIndividual* widow = Person("Erna", "Lang", SexFemale);
  widow->AddMoreName(NameMarried, "Erna /Meier/");
  TIndividual* other = Person("Anna", "Berg", SexFemale);

  // Each call sets both names and the flags, so the expectations do not depend on their order. The
  // settings must be in place before PreparedSearchPredicate is called, because it takes the
  // search as it stands then.
  auto found = [&](AnsiView last, AnsiView first, int flags) {
    Search.LastName = AnsiString(last);
    Search.FirstNames = AnsiString(first);
    SearchNameFlags = static_cast<std::uint8_t>(flags);
    std::set<TIndividual*> result, prepared;
    for (const TCandidate& candidate : Candidates(MatchesSearch)) result.insert(candidate.individual);
    // The selection window's predicate, prepared once for its walk, finds the same persons.
    for (const TCandidate& candidate : Candidates(PreparedSearchPredicate())) prepared.insert(candidate.individual);
    EXPECT_EQ(prepared, result) << last << " / " << first << " / " << flags;
    return result;
  };
  using Set = std::set<TIndividual*>;
  // Without flags the widow is found and the wife is not, since a further name belongs to the
  // person's own names and a partner's surname does not. Flag 1 adds the partner's surname.
  EXPECT_EQ(found("Mei*", "", 0), (Set{meier, widow}));
  EXPECT_EQ(found("Mei*", "", 1), (Set{meier, wife, widow}));
  EXPECT_EQ(found("Mei*", "", 7), (Set{meier, wife, widow}));
  EXPECT_EQ(found("", "Anna Maria", 7), (Set{wife}));
  EXPECT_EQ(found("", "anna", 7), (Set{wife, other}));
  EXPECT_EQ(found("Mei*", "Anna", 7), (Set{wife}));
  EXPECT_EQ(found("", "", 7), (Set{meier, wife, widow, other}));
  // Each searched word may be found in another of the names looked at, and a word typed
  // twice is found by one name word; a word that no name has fails the whole search.
  EXPECT_EQ(found("Schulz Mei*", "", 1), (Set{meier, wife}));
  EXPECT_EQ(found("Schulz Mei*", "", 0), (Set{}));
  EXPECT_EQ(found("Meier meier", "Hans", 0), (Set{meier}));
  // The widow is the one match because "Lang" is her surname and "Meier" stands in her further
  // name; the two words need not come from the same name.
  EXPECT_EQ(found("Meier Lang", "", 0), (Set{widow}));
  EXPECT_EQ(found("Meier Lang Berg", "", 7), (Set{}));
  EXPECT_EQ(found("", "Ma?ia An*", 0), (Set{wife}));
  // The precision reaches the name simplifier.
  TIndividual* schmidt = Person("", "Schmidt");
  Search.LastName = "Schmitt";
  Search.FirstNames.clear();
  EXPECT_FALSE(MatchesSearch(*schmidt));
  EXPECT_FALSE(PreparedSearchPredicate()(*schmidt));
  // The precision is changed after the predicate above was prepared, so the last check prepares a
  // new one.
  SearchPrecision = 1;
  EXPECT_TRUE(MatchesSearch(*schmidt));
  EXPECT_TRUE(PreparedSearchPredicate()(*schmidt));
}

// The dates lie at the edge of the searched span: "ABT 1850" starts at 1847, which takes in the
// husband and leaves out his wife, born in 1846. The burial recorded on Otto's family is there to
// show that family events count for the person too.
TEST_F(PersonCandidatesTest, SearchFindsAndMissesEventsOfThePersonAndItsFamilies) {
  TIndividual* husband = Person("Hans", "Alt", SexMale);
  AddEvent(husband->events, EventBirth, "1847");
  TIndividual* wife = Person("Grete", "Alt", SexFemale);
  AddEvent(wife->events, EventBirth, "1846");
  AddEvent(wife->events, EventBurial, "1920");
  TFamily* family = Couple(husband, wife);
  AddEvent(family->events, EventMarriage, "12 MAY 1875");
  TIndividual* oddFamily = Person("Otto", "Ohm", SexMale);
  AddEvent(Couple(oddFamily, nullptr)->events, EventBurial, "1900");  // a family with a burial
  TIndividual* farmer = Person("Bernd", "Bauer", SexMale);
  farmer->events.AddNew(EventOccupation)->description = "Landwirt";

  // The date is parsed again on each call, also when it is empty. The farmer's occupation has no
  // date and would not be found if the 1876 of the call before it were still in force.
  auto found = [&](int option, int kind, AnsiView words, AnsiView date) {
    Search.EventOption = static_cast<std::uint8_t>(option);
    Search.EventCode = static_cast<std::uint8_t>(kind);
    Search.EventType = AnsiString(words);
    ParseGedcomDate(Search.EventDate, date);
    std::set<TIndividual*> result, prepared;
    for (const TCandidate& candidate : Candidates(MatchesSearch)) result.insert(candidate.individual);
    for (const TCandidate& candidate : Candidates(PreparedSearchPredicate())) prepared.insert(candidate.individual);
    EXPECT_EQ(prepared, result) << option << " / " << kind << " / " << words << " / " << date;
    return result;
  };
  using Set = std::set<TIndividual*>;
  EXPECT_EQ(found(SearchFindEvent, EventBirth, "", "ABT 1850"), (Set{husband}));
  EXPECT_EQ(found(SearchFindEvent, EventBirth, "", ""), (Set{husband, wife}));
  EXPECT_EQ(found(SearchFindEvent, EventMarriage, "", "1875"), (Set{husband, wife}));
  EXPECT_EQ(found(SearchFindEvent, EventMarriage, "", "1876"), Set{});
  EXPECT_EQ(found(SearchFindEvent, EventOccupation, "landw*", ""), (Set{farmer}));
  // The wife has her own burial and Otto one on his family, so neither is missing it. With
  // SearchNoEvent the kind is ignored and all four are listed.
  EXPECT_EQ(found(SearchMissingEvent, EventBurial, "", ""), (Set{husband, farmer}));
  EXPECT_EQ(found(SearchNoEvent, EventBurial, "", ""), (Set{husband, wife, oddFamily, farmer}));
  // Names and event together.
  Search.LastName = "Alt";
  // The farmer lacks a burial as well but is not named Alt, so a person has to meet both the name
  // and the event condition.
  EXPECT_EQ(found(SearchMissingEvent, EventBurial, "", ""), (Set{husband}));
}

TEST_F(PersonCandidatesTest, SearchOptionsAndTheirFlags) {
  EXPECT_EQ(SearchNameFlags, 7);
  EXPECT_EQ(SearchPrecision, 0);
  // The first argument stands for married names and sets the two low bits (3); the second stands
  // for titles and sets the bit with value 4. Reading is more lenient than writing: either of the
  // low bits alone already counts as married names.
  EXPECT_EQ(SearchNameFlagsFor(false, true), 4);
  EXPECT_EQ(SearchNameFlagsFor(true, true), 7);
  EXPECT_EQ(SearchNameFlagsFor(true, false), 3);
  EXPECT_EQ(SearchNameFlagsFor(false, false), 0);
  for (int flags : {1, 2, 3, 7}) EXPECT_TRUE(IncludesMarriedNames(static_cast<std::uint8_t>(flags))) << flags;
  EXPECT_FALSE(IncludesMarriedNames(4));
  EXPECT_TRUE(IncludesTitles(4));
  EXPECT_FALSE(IncludesTitles(3));
  // Without either option only the person's own surnames and further names are searched.
  TIndividual* husband = Person("Hans", "Meier", SexMale);
  // The wife can be found by four names: her own, her husband's, her child's and her title. The
  // child is called "Kind" and not "Meier", so a match by the child's surname cannot be mistaken
  // for one by the husband's.
  TIndividual* wife = Person("Anna", "Lang", SexFemale);
  AddChild(Couple(husband, wife), Person("Kurt", "Kind"));
  // The literal is split after the escape because "f" is a hexadecimal digit. Written in one
  // piece, it would be read as part of the character code.
  wife->events.AddNew(EventTagIndex("TITL"))->description =
      "Gr\xE4"
      "fin";
  SearchNameFlags = SearchNameFlagsFor(false, false);
  SearchPrecision = 0;
  for (const char* name : {"Meier", "Kind",
                           "Gr\xE4"
                           "fin"}) {
    Search.LastName = name;
    EXPECT_FALSE(MatchesSearch(*wife)) << name;
  }
  SearchNameFlags = SearchNameFlagsFor(true, true);
  for (const char* name : {"Meier", "Kind",
                           "Gr\xE4"
                           "fin",
                           "Lang"}) {
    Search.LastName = name;
    EXPECT_TRUE(MatchesSearch(*wife)) << name;
  }
}

// --- Completions -----------------------------------------------------------------------------

TEST_F(PersonCandidatesTest, SurnameCompletionsOfferFewSortedNames) {
  // The five names all begin with "Sch" and are entered unsorted, so the sorted result comes from
  // the completion itself. "Sc" fits them just as well but is expected to offer nothing, while the
  // three letters of "Sau" are enough.
  const char* five[] = {"Schulz", "Schmidt", "Scholz", "Schubert", "Schneider"};
  for (const char* name : five) Person("", name);
  Person("", "schmidt");    // differs only in case: offered once
  Person("", "Schulz");     // a duplicate
  Person("", "M\xFCller");  // Müller
  Person("", "Sauer");
  EXPECT_EQ(Completions("Sch"), (std::vector<AnsiString>{"Schmidt", "Schneider", "Scholz", "Schubert", "Schulz"}));
  EXPECT_EQ(Completions("sCHu"), (std::vector<AnsiString>{"Schubert", "Schulz"}));
  EXPECT_EQ(Completions("M\xDCL"), (std::vector<AnsiString>{"M\xFCller"}));  // "MÜL" through the program's table
  EXPECT_TRUE(Completions("Sc").empty());
  EXPECT_TRUE(Completions("Xyz").empty());
  // Completions are appended: the entry already in the list stays, in front of the new one. A
  // caller that reuses a list has to clear it first.
  std::vector<AnsiString> list = {"kept"};
  CollectLastNameCompletions(&tree_, list, "Sau");
  EXPECT_EQ(list, (std::vector<AnsiString>{"kept", "Sauer"}));

  // 19 names beginning with the text are offered; from 20 on none.
  TFamTree other;
  TCurrentTreeScope scope(&other);
  // Each call tops the tree up to the given number of persons, so the calls must go from low to
  // high. The names run from "Scha" to "Schy" at 25, all different, so none is dropped as a
  // duplicate.
  auto completionsOf = [&](int count) {
    for (int i = other.individuals.Count(); i < count; ++i)
      Person("", "Sch" + std::string(1, static_cast<char>('a' + i)));
    std::vector<AnsiString> result;
    CollectLastNameCompletions(&other, result, "Sch");
    return result.size();
  };
  EXPECT_EQ(completionsOf(19), 19u);
  EXPECT_EQ(completionsOf(20), 0u);
  EXPECT_EQ(completionsOf(25), 0u);
}

// --- Marking ---------------------------------------------------------------------------------

// Three generations:
//   Georg + Greta         Paul + Paula          Kurt + Kaethe
//     |-- Hans + Petra (daughter of Paul and Paula; marriage witnessed by Wilma)
//     |     |-- Ida (baptism with godparent Gustav), Ivo (also adopted by Otto)
//     |-- Hilde (alone)
//           |-- Karl + Klara (daughter of Kurt and Kaethe)
//                 |-- Lena
class MarkRelativesTest : public PersonCandidatesTest {
 protected:
  // The names of the people matter little; the links do. Hilde and Otto stand alone in their
  // families, Ivo has two parent families, and Klara brings in parents who are related to nobody
  // else. The loner has no links and shows that a walk does not reach unconnected persons.
  MarkRelativesTest() {
    georg = Person("Georg", "Alt", SexMale);
    greta = Person("Greta", "Born", SexFemale);
    paul = Person("Paul", "Pfeil", SexMale);
    paula = Person("Paula", "Pfeil", SexFemale);
    kurt = Person("Kurt", "Kern", SexMale);
    kaethe = Person("K\xE4the", "Kern", SexFemale);
    hans = Person("Hans", "Alt", SexMale);
    hilde = Person("Hilde", "Alt", SexFemale);
    petra = Person("Petra", "Pfeil", SexFemale);
    ida = Person("Ida", "Alt", SexFemale);
    ivo = Person("Ivo", "Alt", SexMale);
    otto = Person("Otto", "Ohm", SexMale);
    karl = Person("Karl", "Alt", SexMale);
    klara = Person("Klara", "Kern", SexFemale);
    lena = Person("Lena", "Alt", SexFemale);
    gustav = Person("Gustav", "Gast", SexMale);
    wilma = Person("Wilma", "Wirt", SexFemale);
    loner = Person("Lone", "Ranger");

    TFamily* grandparents = Couple(georg, greta);
    AddChild(grandparents, hans);
    AddChild(grandparents, hilde);
    AddChild(Couple(paul, paula), petra);
    AddChild(Couple(kurt, kaethe), klara);
    TFamily* parents = Couple(hans, petra);
    AddChild(parents, ida);
    AddChild(parents, ivo);
    AddChild(Couple(otto, nullptr), ivo);  // Ivo's second parent family
    AddChild(Couple(nullptr, hilde), karl);
    AddChild(Couple(karl, klara), lena);
    Witness(AddEvent(ida->events, EventBaptism, "1850"), ida, gustav, WitnessGodparent);
    Witness(AddEvent(parents->events, EventMarriage, "1849"), parents, wilma, WitnessOfMarriage);
  }

  // The order of the steps is fixed: NumberCandidateRows gives each person the number of its row,
  // and MarkRelatives uses that number as the index into marks, which must have one entry per row.
  // All starting persons share the same marks, so the result is the union of their walks. Any mark
  // other than 0 counts as reached.
  std::set<TIndividual*> Marked(std::vector<TIndividual*> starts, bool up, bool down, bool spread, bool attendants) {
    const TCandidates rows = Candidates();
    NumberCandidateRows(&tree_, rows);
    std::vector<int> marks(rows.size(), 0);
    for (TIndividual* start : starts) MarkRelatives(start, marks, up, down, spread, attendants);
    std::set<TIndividual*> result;
    for (std::size_t row = 0; row < rows.size(); ++row) {
      if (marks[row] != 0) result.insert(rows[row].individual);
    }
    return result;
  }

  TIndividual *georg, *greta, *paul, *paula, *kurt, *kaethe, *hans, *hilde, *petra, *ida, *ivo, *otto, *karl, *klara,
      *lena, *gustav, *wilma, *loner;
};

TEST_F(MarkRelativesTest, AncestorsDescendantsAndAllRelatives) {
  using Set = std::set<TIndividual*>;
  // Ancestors of two starting persons: both and every ancestor of either, through both parent
  // families.
  EXPECT_EQ(Marked({ivo, klara}, true, false, false, false),
            (Set{ivo, klara, hans, petra, otto, georg, greta, paul, paula, kurt, kaethe}));
  EXPECT_EQ(Marked({loner}, true, false, false, false), (Set{loner}));
  // Descendants with the partners of all of them, not the partners' parents.
  EXPECT_EQ(Marked({georg}, false, true, false, false),
            (Set{georg, greta, hans, petra, ida, ivo, hilde, karl, klara, lena}));
  // Hilde has no partner to add. Klara is included as her son's partner, but Klara's parents are
  // not.
  EXPECT_EQ(Marked({hilde}, false, true, false, false), (Set{hilde, karl, klara, lena}));
  // All relatives of Ida: ancestors, everything descending from them, the partners, but not
  // the parents of Klara, who only married in; no witnesses.
  // Nor Otto, who adopted her brother.
  const Set relatives = {ida, ivo, hans, petra, georg, greta, paul, paula, hilde, karl, klara, lena};
  EXPECT_EQ(Marked({ida}, true, false, true, false), relatives);
  // With godparents and attendants: the godparent of Ida's baptism and the witness of her
  // parents' marriage.
  Set withWitnesses = relatives;
  withWitnesses.insert({gustav, wilma});
  EXPECT_EQ(Marked({ida}, true, false, true, true), withWitnesses);
  // A missing person marks nothing.
  EXPECT_EQ(Marked({nullptr}, true, true, true, true), Set{});
}

TEST_F(MarkRelativesTest, MarksTellHowAPersonWasReached) {
  const TCandidates rows = Candidates();
  NumberCandidateRows(&tree_, rows);
  std::vector<int> marks(rows.size(), 0);
  // A walk down from Hans with attendants. Ida is reached by descent and Petra as his partner.
  // Wilma comes from the marriage and Gustav from the daughter's baptism, so attendants are
  // collected along the way and not just at the start. Georg keeps 0 because parents are not
  // visited.
  MarkRelatives(hans, marks, false, true, false, true);
  auto markOf = [&](TIndividual* person) { return marks[static_cast<std::size_t>(person->selectionNumber)]; };
  EXPECT_EQ(markOf(hans), MarkVisitedDown);
  EXPECT_EQ(markOf(ida), MarkVisitedDown);
  EXPECT_EQ(markOf(petra), MarkPartnerOrEnd);
  EXPECT_EQ(markOf(wilma), MarkWitness);
  EXPECT_EQ(markOf(gustav), MarkWitness);
  EXPECT_EQ(markOf(georg), 0);
  // A person outside the rows is neither marked nor walked.
  NumberCandidateRows(&tree_, {});
  // With an empty list of rows the person's number becomes -1, which is not a valid index into
  // marks. MarkRelatives has to notice this before it marks or walks on, and all marks stay 0
  // although every direction is asked for.
  EXPECT_EQ(hans->selectionNumber, -1);
  std::vector<int> none(rows.size(), 0);
  MarkRelatives(hans, none, true, true, true, true);
  EXPECT_EQ(none, std::vector<int>(rows.size(), 0));
}

TEST(MarkRelativesLongLineTest, ALineOfOneHundredThousandIsMarked) {
  // A separate test with its own tree, since the records are made directly and linked into one
  // line of descent. A walk that called itself for each generation would need a hundred thousand
  // nested calls here.
  TFamTree tree;
  TCurrentTreeScope scope(&tree);
  constexpr int Count = 100000;
  TIndividual* first = NewIndividual();
  TIndividual* parent = first;
  for (int i = 1; i < Count; ++i) {
    TIndividual* child = NewIndividual();
    TFamily* family = NewFamily();
    // Each link is entered on both sides, parent to family and family to child. The walk down
    // needs one direction and the walk up the other; a missing entry would end the line there and
    // lower the counts below.
    family->husband = parent;
    parent->AddFamily(family);
    family->children.Add(child);
    child->parentFamilies.Add(family);
    parent = child;
  }
  TCandidates rows;
  CollectCandidates(&tree, rows, {}, {}, nullptr, {}, nullptr, nullptr);
  NumberCandidateRows(&tree, rows);
  std::vector<int> marks(rows.size(), 0);
  MarkRelatives(first, marks, false, true, false, false);
  EXPECT_EQ(std::count(marks.begin(), marks.end(), MarkVisitedDown), Count);
  // The marks of the first walk are cleared because the next check compares whole values, and
  // leftover down marks would hide a person the second walk missed.
  std::fill(marks.begin(), marks.end(), 0);
  MarkRelatives(parent, marks, true, false, true, false);  // all relatives of the last
  // The walk climbs from the last person to the first and then descends again, so each person
  // carries both marks. They are separate bits combined in one number.
  EXPECT_EQ(std::count(marks.begin(), marks.end(), MarkVisitedUp | MarkVisitedDown), Count);
}

// --- Users of a place ------------------------------------------------------------------------

TEST_F(PersonCandidatesTest, LocationUseCountsOwnAndFamilyEventsByLiteralName) {
  // The marriage place is recorded on the family and counts for husband and wife, but not for the
  // child. The child's own places differ in case alone and make 2 together. The brackets,
  // parentheses and equals sign in the name have to be taken as plain characters. "St" gives 0
  // since the whole name must fit, and an empty name gives 0 as well.
  TIndividual* husband = Person("Hans", "Alt", SexMale);
  TIndividual* wife = Person("Grete", "Alt", SexFemale);
  TIndividual* child = Person("Ida", "Alt", SexFemale);
  AddChild(Couple(husband, wife), child);
  husband->Families().GetItem(0)->events.AddNew(EventMarriage)->place = "Kirchdorf";
  const AnsiString odd = "St. Anna (Ost)=Mitte] [Nord";
  child->events.AddNew(EventBirth)->place = odd;
  child->events.AddNew(EventDeath)->place = "st. anna (ost)=mitte] [nord";
  struct Case {
    TIndividual* person;
    AnsiString name;
    int count;
  } cases[] = {
      {husband, "Kirchdorf", 1}, {wife, "KIRCHDORF", 1},  {child, "Kirchdorf", 0}, {child, odd, 2},
      {child, "St", 0},          {husband, "Nowhere", 0}, {wife, "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CountLocationUse(*c.person, c.name), c.count) << c.name;
}

// --- Nothing is marked modified --------------------------------------------------------------

TEST_F(PersonCandidatesTest, FillingSearchingSortingAndMarkingLeaveTheTreeUnmodified) {
  TIndividual* husband = Person("Hans", "Alt", SexMale);
  AddEvent(husband->events, EventBirth, "ABT 1850");
  TIndividual* wife = Person("Grete", "Alt", SexFemale);
  AddEvent(wife->events, EventBirth, "BEF 1852");
  AddEvent(Couple(husband, wife)->events, EventMarriage, "1875");
  // Building the records may itself have marked the tree as modified, so the flag is cleared after
  // the last record is added. From here on the test just reads.
  tree_.SetModified(false);

  ParseGedcomDate(Search.EventDate, "BET 1849 AND 1851");
  ASSERT_TRUE(ParseDateInput(Search.EventDate, "1850"));
  Search.LastName = "Alt";
  Search.EventOption = SearchFindEvent;
  Search.EventCode = EventBirth;
  TCandidates list = Candidates(MatchesSearch);
  // Both dates cover 1850: "ABT 1850" through its three years either way, "BEF 1852" by reaching
  // back. Two hits make sure that the date comparison really ran on both records before the flag
  // is checked.
  EXPECT_EQ(list.size(), 2u);
  SelectParentOf = husband;
  // The answer does not matter here; the call is made to see whether estimating ages and checking
  // descent touch the tree.
  IsPlausibleParent(*wife);
  std::vector<AnsiString> completions;
  CollectLastNameCompletions(&tree_, completions, "alt");
  NumberCandidateRows(&tree_, list);
  std::vector<int> marks(list.size(), 0);
  MarkRelatives(husband, marks, true, false, true, true);
  EXPECT_FALSE(tree_.Modified());
}

}  // namespace
