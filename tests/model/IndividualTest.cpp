/*
 * Exercises a person's names, sex letters, dates, relations and attributes, on people and families
 * that the fixture's helpers build in a shared tree. Most tests change a person through setters or
 * linked families and then compare the derived texts, counts or year estimates. Family links have
 * two sides, the family's child list and the person's own list of parent families, and the
 * relation tests depend on both agreeing. Several expectations build on earlier steps of the same
 * test, so the order of statements matters.
 */
#include "RecordsTestSupport.h"

TEST_F(RecordsTest, GedcomNamesAndNameSetters) {
  struct Case {
    const char* value;
    const char* first;
    const char* last;
  } cases[] = {
      {"Johann _Georg/Miller/ jr.", "Johann  Georg jr.", "Miller"},
      {"/Miller/", "", "Miller"},
      {"Anna", "Anna", "Old"},  // no slash: only the first names change
      {"Karl /von_Berg", "Karl", "von Berg"},
      {"_Hans_ Peter /Schmidt/", "_Hans_ Peter", "Schmidt"},
      // An underscore inside a word joins words; marks around a whole first name stay.
      {"Henry_IV the_Great /Bourbon/", "Henry IV the Great", "Bourbon"},
      {"Johann _Georg_ Anna_Maria /Huber/", "Johann _Georg_ Anna Maria", "Huber"},
      {"_Georg_Friedrich /Huber/", "Georg Friedrich", "Huber"},
      {"Hans_Peter", "Hans Peter", "Old"},
      {"\xC4nne_\xD6rtel_ /Huber/", "\xC4nne \xD6rtel", "Huber"},
  };
  for (const Case& c : cases) {
    TIndividual* person = NewIndividual();
    // The earlier last name makes an overwrite visible: "Anna" has no slash and leaves "Old"
    // standing, while "/Miller/" replaces it.
    person->SetLastName("Old");
    person->SetGedcomName(c.value);
    EXPECT_EQ(person->FirstNames(), c.first) << c.value;
    EXPECT_EQ(person->LastName(), c.last) << c.value;
  }
  // The main name and a further name split alike: given part and suffix joined by one blank,
  // stray slashes become blanks.
  const Case alike[] = {
      {"John /Smith/ II", "John II", "Smith"},
      {"John/Smith/II", "John II", "Smith"},
      {"Hans/Peter/Meier/", "Hans Meier", "Peter"},
      {"/Miller/ jr.", "jr.", "Miller"},
  };
  for (const Case& c : alike) {
    TIndividual* person = NewIndividual();
    // In "Hans/Peter/Meier/" the first two slashes enclose the last name "Peter"; the rest,
    // "Meier/", loses its slash and joins the given part as "Hans Meier".
    person->SetGedcomName(c.value);
    EXPECT_EQ(person->FirstNames(), c.first) << c.value;
    EXPECT_EQ(person->LastName(), c.last) << c.value;
    TName* further = person->AddMoreName(NameAlias, c.value);
    EXPECT_EQ(further->firstNames, c.first) << c.value;
    EXPECT_EQ(further->lastName, c.last) << c.value;
  }
  TIndividual* person = NewIndividual();
  person->AddMoreName(3, "Anna_Maria /Huber/");
  EXPECT_EQ(person->GetMoreName(0)->firstNames, "Anna Maria");
  // Each slash turns into a blank of its own, next to the blank already there, hence two blanks on
  // either side of "der".
  person->SetLastName("van /der/ Berg");
  EXPECT_EQ(person->LastName(), "van  der  Berg");
  // The flag is cleared first so that the next call alone decides it. The text must carry the
  // doubled blanks to equal the stored name, and setting an equal last name leaves the tree
  // unmodified.
  tree_.SetModified(false);
  person->SetLastName("van  der  Berg");
  EXPECT_FALSE(tree_.Modified());
  // This test gave the person no main first names, yet setting an empty text still marks the tree,
  // unlike the equal last name above.
  person->SetFirstNames("");
  EXPECT_TRUE(tree_.Modified());
}

TEST_F(RecordsTest, SexLetters) {
  TIndividual* person = NewIndividual();
  EXPECT_EQ(person->SexLetter(), "-");
  // A lower-case letter is not accepted and leaves the sex unknown.
  person->SetSexLetter("m");
  EXPECT_EQ(person->sex, SexUnknown);
  person->SetGedcomSex("M ");
  EXPECT_EQ(person->sex, SexMale);
  // A whole word is accepted too and reads back as its single letter.
  person->SetSexLetter("Female");
  EXPECT_EQ(person->SexLetter(), "F");
}

TEST_F(RecordsTest, ShortFirstNames) {
  struct Case {
    const char* first;
    const char* shortForm;
  } cases[] = {
      {"Johann Georg Friedrich", "Johann G. F."},
      {"Johann _Georg_ Friedrich", "J. _Georg_ F."},
      {"Karl Hans-Peter", "Karl H. -P."},
      {"_Anna_", "Anna"},
      {"\xC4nne \xD6rtel", "\xC4nne \xD6."},  // letters of the upper half count as letters
  };
  // Without a mark the first name stays whole and the others shrink to initials. A marked name is
  // kept whole instead, so "Johann" becomes "J." beside "_Georg_". A name standing alone loses its
  // marks, and each part of a hyphenated name gets its own initial.
  for (const Case& c : cases) {
    TIndividual* person = NewIndividual();
    person->SetFirstNames(c.first);
    EXPECT_EQ(person->GetShortFirstNames(), c.shortForm) << c.first;
  }
}

TEST_F(RecordsTest, UnderlineMarksRoundTrip) {
  TUnderlinedText shown = UnderlinedFromMarked("Johann _Georg_ Fritz");
  EXPECT_EQ(shown.text, "Johann Georg Fritz");
  // "Johann " fills positions 0 to 6, so "Georg" covers 7 to 11 and position 12 is the blank
  // behind it. Positions count in the text without marks.
  EXPECT_EQ(shown.underlined[7], true);
  EXPECT_EQ(shown.underlined[12], false);
  EXPECT_EQ(MarkedFromUnderlined(shown.text, shown.underlined), "Johann _Georg_ Fritz");
  // A mark that is never closed underlines to the end of the text; writing it back adds the
  // closing mark.
  TUnderlinedText open = UnderlinedFromMarked("Ann _Marie");
  EXPECT_TRUE(open.underlined.back());
  EXPECT_EQ(MarkedFromUnderlined(open.text, open.underlined), "Ann _Marie_");
  AnsiString unpaired = "a_b_c_d";
  // The first two marks form a pair and stay; the third has no partner and becomes a blank.
  DropUnpairedUnderlineMark(unpaired);
  EXPECT_EQ(unpaired, "a_b_c d");
}

TEST_F(RecordsTest, ListTextsWithDates) {
  TIndividual* person = Person("John", "Smith");
  EXPECT_EQ(person->GetListNameWithDates(), "Smith, John");
  // With neither birth nor death, christening and burial take their places, each with its own
  // sign. The burial sign differs between the list text and the short name.
  AddEvent(person->events, EventChristening, "12 MAR 1801");
  AddEvent(person->events, EventBurial, "3 JAN 1870");
  EXPECT_EQ(person->GetListNameWithDates(), "Smith, John (~" + Shown("12 MAR 1801") + "-[\x86]" + Shown("3 JAN 1870") + ")");
  EXPECT_EQ(person->GetShortNameWithYears(), "John Smith (~1801-[]1870)");
  TIndividual* wed = Person("_Anna_ Maria", "Berg");
  TFamily* family = Couple(nullptr, wed);
  AddEvent(family->events, EventMarriage, "1820");
  // With no dates of her own, the marriage date stands in. The list text drops the underline
  // marks, whereas GetFullName keeps them.
  EXPECT_EQ(wed->GetListNameWithDates(), "Berg, Anna Maria (oo " + Shown("1820") + "-)");
  EXPECT_EQ(wed->GetFullName(), "_Anna_ Maria Berg");
  // Without first names one blank stands before the dates.
  TIndividual* nameless = Person("", "Elphinstone");
  AddEvent(nameless->events, EventBirth, "1869");
  EXPECT_EQ(nameless->GetListNameWithDates(), "Elphinstone, (" + Shown("1869") + "-)");
}

TEST_F(RecordsTest, FurtherNamesAndTheirRemoval) {
  TIndividual* person = Person("Anna", "Miller");
  person->AddLastName("Smith");
  // The repeated last name adds no second entry, so the count below is two: "Smith" and "Annie".
  person->AddLastName("Smith");
  person->AddFirstNames("Annie");
  ASSERT_EQ(person->GetMoreNameCount(), 2);
  EXPECT_EQ(person->GetMoreName(0)->GetDisplayText(), T(9213) + " Smith");
  TName* married = person->AddMoreName(NameMarried, "Anna /Jones/");
  EXPECT_EQ(married->GetDisplayText(), T(9212) + " Jones");
  // The first names go; the first variation in list order with first names replaces them.
  person->RemoveFirstNames("Anna");
  EXPECT_EQ(person->FirstNames(), "Annie");
  EXPECT_EQ(person->GetMoreNameCount(), 2);  // the emptied variation "Annie" is deleted
  // The removal reaches the further names as well: the married name loses "Anna" but its entry
  // stays, as it still holds "Jones".
  EXPECT_EQ(married->firstNames, "");
}

TEST_F(RecordsTest, NameCitationsAreOwned) {
  TIndividual* person = NewIndividual();
  person->AddMoreName(NameAlias, "Hans //");
  // Index -1 addresses the main name; 0 and up address the further names.
  EXPECT_NE(person->AddNameCitation(-1, std::make_unique<TSourceCit>()), nullptr);
  EXPECT_NE(person->AddNameCitation(0, std::make_unique<TSourceCit>()), nullptr);
  // No such name: the citation is freed, nothing leaks.
  EXPECT_EQ(person->AddNameCitation(5, std::make_unique<TSourceCit>()), nullptr);
  EXPECT_EQ(person->GetNameCitationCount(-1), 1);
  EXPECT_EQ(person->GetNameCitationCount(0), 1);
  EXPECT_EQ(person->GetNameCitation(0, 1), nullptr);
  auto items = person->FillNameCitationList(-1, "", 500, nullptr);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text.substr(0, 1), " ");  // the blank comes also without prefix
  // Removal hands ownership back to the caller, so the citation lives on in the returned pointer
  // after the name has let go of it.
  std::unique_ptr<TSourceCit> taken = person->RemoveNameCitation(0, person->GetNameCitation(0, 0));
  EXPECT_NE(taken, nullptr);
  EXPECT_EQ(person->GetNameCitationCount(0), 0);
}

TEST_F(RecordsTest, BirthYearEstimates) {
  TIndividual* onlyDeath = Person("A", "X");
  AddEvent(onlyDeath->events, EventDeath, "1900");
  // A death year alone puts the birth 55 years earlier: 1900 - 55 = 1845.
  EXPECT_EQ(onlyDeath->EstimateBirthYear(onlyDeath), 1845);

  TIndividual* nothing = Person("B", "X");
  nothing->events.AddNew(EventDeath);  // a DEAT event without date
  EXPECT_EQ(nothing->EstimateBirthYear(nothing), 0);
  EXPECT_TRUE(nothing->IsLiving());

  // A father from his child's birth and his marriage: U = min(1870 - 15, 1860 - 15) = 1845,
  // L = max(1870 - 100, 1860 - 100) = 1770.
  TIndividual* father = Person("C", "X", SexMale);
  TIndividual* child = Person("D", "X");
  AddEvent(child->events, EventBirth, "1870");
  TFamily* family = Couple(father, nullptr);
  AddChild(family, child);
  AddEvent(family->events, EventMarriage, "1860");
  // Integer division drops the half: 3615 / 2 gives 1807, the father's year used for the younger
  // child below.
  EXPECT_EQ(father->EstimateBirthYear(father), (1770 + 1845) / 2);
  // A child estimated from its parents when its bounds are wide.
  TIndividual* younger = Person("E", "X");
  AddChild(family, younger);
  // From the father (1807): 1807 + 15 .. 1807 + 60.
  EXPECT_EQ(younger->EstimateBirthYear(younger), (1822 + 1867) / 2);
}

TEST_F(RecordsTest, LivingTest) {
  struct Case {
    const char* birth;
    bool withDeath;
    bool living;
  } cases[] = {
      {"1915", false, false},  // 111 years before 2026
      {"1916", false, true},
      {"1916", true, false},
      {"2000", false, true},
  };
  for (const Case& c : cases) {
    TIndividual* person = NewIndividual();
    AddEvent(person->events, EventBirth, c.birth);
    // The burial has no date; its presence alone ends the living state for the 1916 birth, which
    // at 110 years would otherwise still count as living.
    if (c.withDeath) person->events.AddNew(EventBurial);
    EXPECT_EQ(person->IsLiving(), c.living) << c.birth;
    EXPECT_EQ(person->estimatedBirthYear, std::atoi(c.birth));
  }
}

TEST_F(RecordsTest, RelationsAndPaternalLine) {
  TIndividual* grandfather = Person("G", "X", SexMale);
  TIndividual* father = Person("F", "X", SexMale);
  TIndividual* son = Person("S", "X", SexMale);
  TIndividual* daughter = Person("D", "X", SexFemale);
  TFamily* top = Couple(grandfather, nullptr);
  AddChild(top, father);
  TFamily* family = Couple(father, nullptr);
  AddChild(family, son);
  AddChild(family, daughter);
  // Index 0 here is the son's place among the children, so he must be added before his sister. In
  // GetFatherRelation(0) the index picks one of the son's parent families instead.
  family->children.SetFatherRelation(0, RelationAdopted);
  EXPECT_EQ(son->GetFatherRelation(0), RelationAdopted);
  EXPECT_EQ(son->GetParentRelation(father), RelationAdopted);
  // The second argument limits the generations searched: the grandfather is two steps up, so a
  // limit of 1 misses him.
  EXPECT_TRUE(son->HasAncestor(grandfather, 2));
  EXPECT_FALSE(son->HasAncestor(grandfather, 1));
  EXPECT_TRUE(son->IsSiblingOf(daughter));
  EXPECT_EQ(son->GetPaternalLine().Count(), 2);
  // A loop: the grandfather becomes his grandson's child.
  AddChild(Couple(son, nullptr), grandfather);
  // The line now runs father, grandfather, son and would start over; the walk has to stop there
  // instead of circling forever.
  EXPECT_EQ(son->GetPaternalLine().Count(), 3);
  // The relation getters raise when the person is no child of the family.
  TIndividual* stranger = NewIndividual();
  // Only the person's side of the link is set, which is the state that makes the getter raise.
  stranger->parentFamilies.Add(family);
  EXPECT_THROW(stranger->GetFatherRelation(0), EListIndexError);
  // Completes the link, so that both sides agree again before the test ends.
  family->children.Add(stranger);
}

TEST_F(RecordsTest, RemoveFatherMovesTheChildToTheMother) {
  TIndividual* father = Person("F", "X", SexMale);
  TIndividual* mother = Person("M", "X", SexFemale);
  TIndividual* child = Person("C", "X");
  TFamily* family = Couple(father, mother);
  // Linked by hand on both sides, because the two relations must differ to show which one survives
  // the move.
  family->children.Add(child, RelationNatural, RelationFoster);
  child->parentFamilies.Add(family);
  // The mother's relation goes along to the new family, while the father's relation there is 0.
  child->RemoveFather(0);
  EXPECT_EQ(family->children.GetCount(), 0);
  ASSERT_EQ(child->parentFamilies.Count(), 1);
  TFamily* moved = child->parentFamilies.GetItem(0);
  EXPECT_NE(moved, family);
  EXPECT_EQ(moved->wife, mother);
  EXPECT_EQ(moved->husband, nullptr);
  EXPECT_EQ(moved->children.GetMotherRelation(0), RelationFoster);
  EXPECT_EQ(moved->children.GetFatherRelation(0), 0);
  // Removing the mother now leaves a family without husband and children: it is freed.
  child->RemoveMother(0);
  // The family is freed by now, so the pointer serves only as an address to look for and must not
  // be dereferenced.
  EXPECT_FALSE(tree_.families.Contains(moved));
  EXPECT_FALSE(mother->Families().Contains(moved));
  EXPECT_EQ(child->parentFamilies.Count(), 0);
}

TEST_F(RecordsTest, AttributesAreUnique) {
  TIndividual* person = NewIndividual();
  person->AddAttribute(EventOccupation, "Smith");
  person->AddAttribute(EventOccupation, "Smith");
  person->AddAttribute(EventOccupation, "Baker");
  EXPECT_EQ(person->events.Count(), 2);
  // Type and text must both match, so "Baker" stays although it has the same type.
  person->RemoveAttribute(EventOccupation, "Smith");
  EXPECT_EQ(person->events.Count(), 1);
}
