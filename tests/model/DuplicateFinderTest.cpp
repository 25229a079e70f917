/*
 * Checks the search for persons recorded twice, and the hiding and merging of the couples it
 * finds. Tests fill a tree with small families, run SearchDuplicates or FindDuplicates and look at
 * the resulting list. Persons sharing a GUID are listed first and suppress the scored search;
 * otherwise names, years and parents are scored in percent, and a couple is listed from 75 on. A
 * slow, plain search over random trees serves as the yardstick for the fast one. The fixture pins
 * clock, locale, date format and current tree.
 */
#include "MergeCases.h"

#include "model/DateFormat.h"
#include "model/DuplicateFinder.h"
#include "model/Platform.h"
#include "model/StringSimplify.h"

#include <random>
#include <set>

namespace {

using merge_cases::AddChild;
using merge_cases::AddEvent;
using merge_cases::Couple;
using merge_cases::Person;

class DuplicateFinderTest : public ::testing::Test {
 protected:
  DuplicateFinderTest() : clock_(EncodeDate(2026, 6, 1)), clockScope_(clock_), localeScope_(locale_), scope_(&tree_) {
    SetDateFormat("dd.MM.yyyy");
  }
  // An empty year leaves out the birth event altogether, so the person has no year of its own to
  // compare.
  TIndividual* Born(AnsiView first, AnsiView last, int sex, AnsiView year) {
    TIndividual* person = Person(first, last, sex);
    if (!year.empty()) AddEvent(person->events, EventBirth, year);
    return person;
  }
  // A person with a father of its own (another record each time) of that name.
  TIndividual* WithFather(TIndividual* person, AnsiView first, AnsiView last) {
    // The fathers are persons of the tree as well and can form couples among themselves. Tests
    // using this helper therefore look for particular couples or count the fathers in.
    AddChild(Couple(Person(first, last, SexMale), nullptr), person);
    return person;
  }
  TMergeCouples Search() {
    TMergeCouples couples;
    bool guid = false;
    EXPECT_TRUE(SearchDuplicates(tree_, couples, guid));
    return couples;
  }
  // Takes the two persons in either order. The result points into the given list, so it is good
  // only while that list lives unchanged.
  static const TMergeCouple* FindCouple(const TMergeCouples& couples, const TIndividual* a, const TIndividual* b) {
    for (const TMergeCouple& couple : couples)
      if ((couple.firstPerson == a && couple.secondPerson == b) || (couple.firstPerson == b && couple.secondPerson == a))
        return &couple;
    return nullptr;
  }
  static int CountCouples(const TMergeCouples& couples, const TIndividual* a, const TIndividual* b) {
    int count = 0;
    // Each hit adds 1, so a pair listed twice, even with its persons swapped, shows up as 2.
    for (const TMergeCouple& couple : couples)
      count += (couple.firstPerson == a && couple.secondPerson == b) || (couple.firstPerson == b && couple.secondPerson == a);
    return count;
  }

  // The order of these members matters: each scope is built from the object declared before it and
  // is destroyed ahead of it, so it never refers to a dead clock, locale or tree.
  FixedClock clock_;
  ScopedClock clockScope_;
  FixedLocale locale_;
  ScopedLocale localeScope_;
  TFamTree tree_;
  TCurrentTreeScope scope_;
};

}  // namespace

TEST_F(DuplicateFinderTest, ScoredCouplesOfTheTable) {
  // Each case adds its persons to one tree; a pair of one case never meets a pair of another
  // (other names or years 10 and more apart).
  struct Case {
    const char* name;
    TIndividual* a;
    TIndividual* b;
    // For a listed couple this is (score - 75) * 4, which stretches scores of 75 to 100 over 0 to
    // 100.
    int value;  // -1: not listed
    bool siblings = false;
  };
  std::vector<Case> cases;
  // An unknown sex doesn't part a pair, and neither do five years between the births.
  cases.push_back({"Hans Meier 1850 and 1855 with fathers of one name",
                   WithFather(Born("Hans", "Meier", SexMale, "1850"), "Jakob", "Meier"),
                   WithFather(Born("Hans", "Meier", SexUnknown, "1855"), "Jakob", "Meier"), 100});
  // Ten years apart is too far even with all names equal. The records carry 1750 and 1760, a
  // century from the other Hans Meiers, so they don't pair with those.
  cases.push_back({"born 1850 and 1860", WithFather(Born("Hans", "Meier", SexMale, "1750"), "Jakob", "Meier"),
                   WithFather(Born("Hans", "Meier", SexMale, "1760"), "Jakob", "Meier"), -1});
  // With neither years nor parents, full agreement of the two remaining comparisons is not enough
  // to be listed.
  cases.push_back({"surname word and first names alone", Born("Otto", "Krause", SexMale, ""),
                   Born("Otto", "Krause", SexMale, ""), -1});
  cases.push_back({"a man and a woman", WithFather(Born("Kim", "Lang", SexMale, "1850"), "Jakob", "Lang"),
                   WithFather(Born("Kim", "Lang", SexFemale, "1850"), "Jakob", "Lang"), -1});
  // The surname words that bring persons together are compared with case, unlike the names in
  // CompareNameSets, where "MEIER" equals "Meier".
  cases.push_back({"Meier and meier", WithFather(Born("Fritz", "Meier", SexMale, "1650"), "Jakob", "Meier"),
                   WithFather(Born("Fritz", "meier", SexMale, "1650"), "Jakob", "meier"), -1});
  // When a person has several surname words, those under four letters are dropped, so "von der
  // Heide" meets "Heide" by its last word.
  cases.push_back({"von der Heide and Heide", WithFather(Born("Jan", "von der Heide", SexMale, "1850"), "Piet", "Heide"),
                   WithFather(Born("Jan", "Heide", SexMale, "1852"), "Piet", "Heide"), 100});
  // A single surname word is kept however short it is; otherwise these two would have no word at
  // all.
  cases.push_back({"Li keeps its word", WithFather(Born("Wei", "Li", SexMale, "1850"), "Ming", "Li"),
                   WithFather(Born("Wei", "Li", SexMale, "1851"), "Ming", "Li"), 100});
  {
    // Both with a birth name and a married name of the same words.
    TIndividual* a = WithFather(Born("Berta", "Roth", SexFemale, "1850"), "Emil", "Roth");
    TIndividual* b = WithFather(Born("Berta", "Roth", SexFemale, "1853"), "Emil", "Roth");
    // The pair now meets under Roth and again under Vogel, but must be listed once, which
    // CountCouples checks below.
    a->AddMoreName(NameMarried, "/Vogel/");
    b->AddMoreName(NameMarried, "/Vogel/");
    cases.push_back({"a birth and a married name both matching", a, b, 100});
  }
  {
    // Grandfather and grandson of one name with wives of one name: only the line parts them.
    TIndividual* grandfather = Person("Max", "Sommer", SexMale);
    TIndividual* son = Person("Moritz", "Sommer", SexMale);
    TIndividual* grandson = Person("Max", "Sommer", SexMale);
    Couple(grandfather, Person("Ida", "Blau", SexFemale));
    // GetFamily(0) is the family made one line above, so the son becomes a child of both
    // grandparents.
    AddChild(grandfather->GetFamily(0), son);
    AddChild(Couple(son, nullptr), grandson);
    Couple(grandson, Person("Ida", "Blau", SexFemale));
    cases.push_back({"a person and its grandfather", grandson, grandfather, -1});
  }
  {
    TFamily* parents = Couple(Person("Georg", "Winter", SexMale), Person("Rosa", "Winter", SexFemale));
    TIndividual* died = Born("Paul", "Winter", SexMale, "1850");
    TIndividual* later = Born("Paul", "Winter", SexMale, "1853");
    AddChild(parents, died);
    AddChild(parents, later);
    // Siblings are scored like other pairs and just flagged, so two children given the same name
    // still reach 100.
    cases.push_back({"same-name siblings", died, later, 100, true});
  }
  {
    // Siblings of other first names: the word, the years, the same father once and the
    // mother's two names make 5 of 6.
    TFamily* parents = Couple(Person("Georg", "Herbst", SexMale), Person("Rosa", "Herbst", SexFemale));
    TIndividual* elder = Born("Paul", "Herbst", SexMale, "1850");
    TIndividual* younger = Born("Karl", "Herbst", SexMale, "1853");
    AddChild(parents, elder);
    AddChild(parents, younger);
    // 5 of 6 is 83 percent in whole numbers, which gives a value of 32.
    cases.push_back({"siblings of other first names", elder, younger, (83 - 75) * 4, true});
  }
  {
    // A pair of lower value: 4 of 5 comparisons agree (the fathers' first names differ).
    TIndividual* a = WithFather(Born("Hans", "Ernst", SexMale, "1850"), "Jakob", "Ernst");
    TIndividual* b = WithFather(Born("Hans", "Ernst", SexMale, "1852"), "Peter", "Ernst");
    // 4 of 5 is 80 percent, which gives a value of 20.
    cases.push_back({"fathers with other first names", a, b, (80 - 75) * 4});
  }
  // One search serves the whole table, so each case also has to hold among the persons of all the
  // others.
  TMergeCouples couples = Search();
  for (const Case& c : cases) {
    const TMergeCouple* couple = FindCouple(couples, c.a, c.b);
    if (c.value < 0) {
      EXPECT_FALSE(couple) << c.name;
      continue;
    }
    // Stops the test here on a miss, because the lines below dereference the couple.
    ASSERT_TRUE(couple) << c.name;
    EXPECT_EQ(CountCouples(couples, c.a, c.b), 1) << c.name;
    EXPECT_EQ(couple->value, c.value) << c.name;
    EXPECT_TRUE(couple->scored) << c.name;
    EXPECT_EQ(couple->siblings, c.siblings) << c.name;
    // The text depends on which person is first, so it is rebuilt from the couple's own order
    // rather than from the case's a and b.
    EXPECT_EQ(couple->text, CoupleText(couple->firstPerson, couple->secondPerson));
  }
  // The earlier person in tree order is the first; siblings come after the others.
  EXPECT_EQ(FindCouple(couples, cases[0].a, cases[0].b)->firstPerson, cases[0].a);
  ASSERT_FALSE(couples.empty());
  EXPECT_TRUE(couples.back().siblings);
  EXPECT_FALSE(couples.front().siblings);
  // No couple may sort before its predecessor; equal neighbours are allowed.
  for (std::size_t i = 1; i < couples.size(); ++i) EXPECT_FALSE(CompareCouples(couples[i], couples[i - 1]));

  // Hide: the pair is not listed again, and the tree is modified.
  tree_.SetModified(false);
  // The flag was cleared just before, so a set flag afterwards comes from hiding. The second
  // search starts with a fresh list, which shows that the tree itself remembers the hidden pair.
  EXPECT_TRUE(HideCouple(tree_, *FindCouple(couples, cases[0].a, cases[0].b)));
  EXPECT_TRUE(tree_.Modified());
  EXPECT_FALSE(FindCouple(Search(), cases[0].a, cases[0].b));
}

TEST_F(DuplicateFinderTest, ScoreSteps) {
  TIndividual* a = WithFather(Born("Hans", "Meier", SexMale, "1850"), "Jakob", "Meier");
  TIndividual* b = WithFather(Born("Hans Peter", "Meier", SexMale, "1852"), "Jakob", "Meier");
  // DuplicateScore is called directly here, without a search before it, so the estimated years it
  // is to compare are filled in first.
  for (TIndividual* person : tree_.individuals) person->estimatedBirthYear = static_cast<std::int16_t>(person->EstimateBirthYear(person));
  // Word, years, first names (one of the smaller count of one word), father's two names.
  EXPECT_EQ(DuplicateScore("Meier", "Meier", a, b, 0, true), 100);
  // Two different words end the comparison with 0 rather than costing one point: 4 of 5 would have
  // been 80.
  EXPECT_EQ(DuplicateScore("Meier", "Maier", a, b, 0, true), 0);
  // Without words: years, first names, the father: 4 of 4.
  EXPECT_EQ(DuplicateScore("", "Meier", a, b, 0, true), 100);
  // The counts come back through these two references and are set to zero before each call, so
  // that one result doesn't run into the next. The two comparisons are surname and first names.
  int comparisons = 0, matches = 0;
  CompareNameSets(a, b, 0, true, comparisons, matches);
  EXPECT_EQ(comparisons, 2);
  EXPECT_EQ(matches, 2);
  // Written in other case and without a year: CompareNameSets ignores case and doesn't need the
  // year.
  TIndividual* c = Born("hans", "MEIER", SexMale, "");
  comparisons = matches = 0;
  CompareNameSets(b, c, 0, true, comparisons, matches);  // 1 of 2 words is half of the smaller count 1
  EXPECT_EQ(matches, 2);
}

TEST_F(DuplicateFinderTest, GuidCouplesComeFirstAndStopTheScoredSearch) {
  TIndividual* original = WithFather(Born("Hans", "Meier", SexMale, "1850"), "Jakob", "Meier");
  // This record has no GUID. It would pair with the original by score, so its absence from the
  // three couples shows that the scored search didn't run.
  WithFather(Born("Hans", "Meier", SexMale, "1851"), "Jakob", "Meier");  // would score
  original->AddGUIDText("00112233445566778899AABBCCDDEEFF0000");
  TIndividual* copy = Born("Hans", "Meier", SexMale, "1850");
  copy->AddGUIDText("FF112233445566778899AABBCCDDEEFF0000");
  copy->AddGUIDText("00112233445566778899AABBCCDDEEFF0000");
  TIndividual* twice = Born("Hans", "Meier", SexMale, "1850");
  twice->AddGUIDText("00112233445566778899AABBCCDDEEFF0000");
  // This person shares one GUID with the original and both with the copy, yet makes one couple
  // with each.
  twice->AddGUIDText("FF112233445566778899AABBCCDDEEFF0000");
  TMergeCouples couples;
  bool guid = false;
  ASSERT_TRUE(SearchDuplicates(tree_, couples, guid));
  EXPECT_TRUE(guid);
  // The later record first; a person matching one earlier person by two GUIDs once.
  ASSERT_EQ(couples.size(), 3u);
  for (const TMergeCouple& couple : couples) {
    EXPECT_FALSE(couple.scored);
    EXPECT_EQ(couple.value, 100);
  }
  EXPECT_EQ(CountCouples(couples, copy, original), 1);
  EXPECT_EQ(CountCouples(couples, twice, original), 1);
  EXPECT_EQ(CountCouples(couples, twice, copy), 1);
  // Here the later record stands first, the reverse of scored couples, where the earlier one does.
  EXPECT_EQ(FindCouple(couples, copy, original)->firstPerson, copy);
}

TEST_F(DuplicateFinderTest, MergeAllOverThreeRecordsOfOneGuid) {
  TIndividual* records[3];
  for (TIndividual*& record : records) {
    record = Born("Hans", "Meier", SexMale, "1850");
    record->AddGUIDText("00112233445566778899AABBCCDDEEFF0000");
  }
  TMergeCouples couples;
  bool guid = false;
  SearchDuplicates(tree_, couples, guid);
  // Three records of one GUID give two couples, not three: each later record is paired with the
  // first holder, and records 1 and 2 are not paired with each other.
  ASSERT_EQ(couples.size(), 2u);
  EXPECT_EQ(couples[0].secondPerson, records[0]);
  EXPECT_EQ(couples[1].secondPerson, records[0]);
  std::vector<TIndividual*> announced;
  TMergeCallbacks callbacks;
  // The handler shrinks the very list that MergeAllCouples is working through, so that function
  // must cope with couples vanishing during its run.
  callbacks.individualDeleted = [&](TIndividual* person) {
    announced.push_back(person);
    RemoveCouplesWith(couples, person);  // as the window's deletion handler does
  };
  std::vector<int> handled;
  // The first merge deletes records[0], which both couples contain, so the second couple goes
  // without a merge. The result counts 1 merge, while the progress still runs to 2.
  EXPECT_EQ(MergeAllCouples(tree_, couples, callbacks, [&](int count) { handled.push_back(count); }), 1);
  EXPECT_EQ(handled, (std::vector<int>{1, 2}));
  EXPECT_EQ(announced, (std::vector<TIndividual*>{records[0]}));
  EXPECT_TRUE(couples.empty());
  EXPECT_EQ(tree_.individuals.Count(), 2);
  // The survivor keeps the GUID, so a new search finds the pair that the first one left out.
  // Merging everything can thus take more than one round.
  SearchDuplicates(tree_, couples, guid);
  EXPECT_TRUE(guid);
  ASSERT_EQ(couples.size(), 1u);
  EXPECT_EQ(couples[0].firstPerson, records[2]);
  EXPECT_EQ(couples[0].secondPerson, records[1]);
  merge_cases::ExpectTreeIntact(tree_);
}

TEST_F(DuplicateFinderTest, StopEndsTheSearchWithoutCouples) {
  for (int i = 0; i < 40; ++i) WithFather(Born("Hans", "Meier", SexMale, "1850"), "Jakob", "Meier");
  tree_.SetModified(false);
  bool stop = false;
  std::vector<int> reports;
  TMergeCouples couples;
  // The flag is raised from inside the first report. The search must then end without a further
  // report, leave the list empty and not touch the tree.
  EXPECT_FALSE(FindDuplicates(tree_, couples, [&](int percent) {
    reports.push_back(percent);
    stop = true;
  }, &stop));
  EXPECT_TRUE(couples.empty());
  EXPECT_EQ(reports, (std::vector<int>{10}));
  EXPECT_FALSE(tree_.Modified());
  std::vector<int> all;
  EXPECT_TRUE(FindDuplicates(tree_, couples, [&](int percent) { all.push_back(percent); }));
  // 40 persons make 780 pairs and their 40 fathers another 780, so 1560 in all.
  EXPECT_EQ(couples.size(), 2u * (40u * 39u / 2u));  // the persons and their fathers
  ASSERT_FALSE(all.empty());
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  // The last report is 97, so a caller can't wait for 100 to know that the search is done; the
  // return value tells it.
  EXPECT_EQ(all.back(), 97);
}

namespace {

// The scored search as the plain steps say it: 256 buckets by the first byte of each surname
// word, every pair of entries of a bucket and every entry against every person of bucket 0;
// then each pair of persons once, the first couple made kept.
TMergeCouples PlainSearch(TFamTree& tree) {
  struct TEntry {
    AnsiString word;
    TIndividual* person;
  };
  std::vector<std::vector<TEntry>> buckets(256);
  for (TIndividual* person : tree.individuals) {
    std::vector<AnsiString> words;
    SplitWords(person->LastName(), words, 0);
    for (const TName* name : person->Names()) SplitWords(name->lastName, words, 0);
    // Short words go only when there are several, and this may leave none: a person named Li and
    // Ng ends up in bucket 0 with an empty word.
    if (words.size() > 1) {
      std::vector<AnsiString> kept;
      for (const AnsiString& word : words)
        if (word.size() >= 4) kept.push_back(word);
      words = kept;
    }
    if (words.empty()) buckets[0].push_back({"", person});
    // The index must lie in 0 to 255, while a plain char may be negative for bytes above 127.
    for (const AnsiString& word : words) buckets[AnsiByte(word[0])].push_back({word, person});
  }
  TMergeCouples couples;
  std::set<std::pair<const TIndividual*, const TIndividual*>> listed;
  auto add = [&](const TEntry& a, const TEntry& b) {
    int score = DuplicateScore(a.word, b.word, a.person, b.person, 0, true);
    // A score of 75 passes and is listed with the value 0.
    if (score <= 74) return;
    auto key = std::minmax<const TIndividual*>(a.person, b.person);
    if (!listed.insert(key).second) return;
    TMergeCouple couple;
    couple.firstPerson = a.person;
    couple.secondPerson = b.person;
    couple.value = (score - 75) * 4;
    couple.scored = true;
    couple.siblings = a.person->IsSiblingOf(b.person);
    couple.text = CoupleText(a.person, b.person);
    couples.push_back(couple);
  };
  for (int r = 0; r < 256; ++r) {
    const auto& bucket = buckets[static_cast<std::size_t>(r)];
    // A person with two words of the same first byte is in the bucket twice, so its entries must
    // not be paired with each other.
    for (std::size_t i = 0; i < bucket.size(); ++i)
      for (std::size_t j = i + 1; j < bucket.size(); ++j)
        if (bucket[i].person != bucket[j].person) add(bucket[i], bucket[j]);
    // Bucket 0 was already paired within itself; going on would compare each of its persons with
    // itself. For the other buckets no such check is needed, as a person is in bucket 0 only when
    // it has no words.
    if (r == 0) continue;
    for (const TEntry& entry : bucket)
      for (const TEntry& empty : buckets[0]) add(entry, empty);
  }
  // Sorted by the same rule as the real search, so the two lists can be compared index by index.
  SortCouples(tree, couples);
  return couples;
}

}  // namespace

TEST_F(DuplicateFinderTest, PruningChangesNothing) {
  // The lists mix case variants, short words, a multi-word name and empty names, so that each rule
  // for surname words comes into play.
  const char* surnames[] = {"Meier", "meier", "Li", "von der Heide", "Heide", "", "Schmidt", "Ng"};
  const char* firstNames[] = {"Hans", "Hans Peter", "Anna", "Peter", "", "Anna Maria"};
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    TFamTree tree;
    // Person and Couple take no tree, so the local tree must be made current or the records would
    // not go into it.
    TCurrentTreeScope scope(&tree);
    // A fixed seed lets the same build repeat a failing tree, and the trace above names the seed.
    std::mt19937 random(seed);
    std::vector<TIndividual*> persons;
    for (int i = 0; i < 300; ++i) {
      TIndividual* person = Person(firstNames[random() % 6], surnames[random() % 8], static_cast<int>(random() % 3));
      if (random() % 5 == 0) person->AddMoreName(static_cast<int>(random() % 4), AnsiString(firstNames[random() % 6]) + " /" + surnames[random() % 8] + "/");
      if (random() % 4 != 0) AddEvent(person->events, random() % 5 ? EventBirth : EventDeath, std::to_string(1800 + random() % 60));
      // The first persons get no relatives, so the list is not empty when a random index is taken
      // modulo its size.
      if (i > 10 && random() % 3 == 0) {
        // Parents among the earlier persons: no cycles.
        TIndividual* father = persons[random() % persons.size()];
        TIndividual* mother = random() % 2 ? persons[random() % persons.size()] : nullptr;
        // Reusing the father's first family gives siblings; the chosen mother is then ignored. A
        // mother drawn equal to the father is left out.
        TFamily* family = father->GetFamilyCount() > 0 && random() % 2 ? father->GetFamily(0) : Couple(father, mother == father ? nullptr : mother);
        AddChild(family, person);
      } else if (i > 10 && random() % 4 == 0) {
        // The person is added to the list only afterwards, so it can't be drawn as its own
        // partner.
        Couple(person, persons[random() % persons.size()]);
      }
      persons.push_back(person);
    }
    TMergeCouples fast;
    TDuplicateSearchStatistics statistics;
    ASSERT_TRUE(FindDuplicates(tree, fast, {}, nullptr, &statistics));
    // PlainSearch sets no estimated birth years itself and runs on the same tree after the fast
    // search.
    TMergeCouples plain = PlainSearch(tree);
    // Guards against a tree with hardly any couples, where the comparison would prove little.
    EXPECT_GT(plain.size(), 5u);
    ASSERT_EQ(fast.size(), plain.size());
    for (std::size_t i = 0; i < fast.size(); ++i) {
      EXPECT_EQ(fast[i].firstPerson, plain[i].firstPerson) << i;
      EXPECT_EQ(fast[i].secondPerson, plain[i].secondPerson) << i;
      EXPECT_EQ(fast[i].value, plain[i].value) << i;
      EXPECT_EQ(fast[i].siblings, plain[i].siblings) << i;
      EXPECT_EQ(fast[i].text, plain[i].text) << i;
    }
    // 44850 is the number of all pairs of 300 persons; fewer must have been compared, or nothing
    // was pruned.
    EXPECT_LT(statistics.comparedPairs, 300 * 299 / 2);
  }
}
