/*
 * Checks how family and event records number, sort, name and free their parts, from child lists
 * and partner names to event lists and witness links. Most tests build persons and families with
 * the fixture's helpers, change them through the record methods and compare the outcome, so later
 * steps in a test depend on the state left by earlier ones. A witness is kept on two sides, as a
 * record on the witnessed event and as a mirror event in the witness's own list, and the later
 * tests check that both sides go together. Texts are mostly compared through numbered language
 * entries, and one test near the end spells out the English words.
 */
#include "RecordsTestSupport.h"

#include "model/Language.h"

TEST_F(RecordsTest, ChildEntriesKeepTheirNumbers) {
  TFamily* family = NewFamily();
  TIndividual* a = NewIndividual();
  TIndividual* b = NewIndividual();
  TIndividual* c = NewIndividual();
  TIndividual* d = NewIndividual();
  family->children.Add(a);
  // Adding the same person again changes nothing, so the count below is 3 and the entry numbers
  // are a 1, b 2 and c 3.
  family->children.Add(a);
  family->children.Add(b);
  family->children.Add(c);
  ASSERT_EQ(family->children.GetCount(), 3);
  // Exchange swaps the persons but leaves the numbers at their places: c now stands first under
  // number 1, a last under number 3.
  family->children.Exchange(0, 2);
  EXPECT_EQ(family->children.GetChild(0), c);
  EXPECT_EQ(family->children.GetEntryNumber(0), 1);
  EXPECT_EQ(family->children.GetEntryNumber(2), 3);
  family->children.Remove(b);
  // The gap left by b is not filled. The list holds the numbers 1 and 3, so d gets 3 + 1 = 4
  // although it is the third entry.
  family->children.Add(d);
  EXPECT_EQ(family->children.GetEntryNumber(2), 4);
  // Indexes start at 0, so with three children 3 is the first index that raises.
  EXPECT_THROW(family->children.GetChild(3), EListIndexError);
  // After the entry of the highest number goes, the next one follows the highest that stays;
  // AddNew numbers as Add does.
  family->children.Remove(d);
  family->children.AddNew(d);
  EXPECT_EQ(family->children.GetEntryNumber(2), 4);
  family->children.Remove(c);  // number 1: the highest stays
  // The two extra arguments are the relation to the father and then to the mother. The numbers
  // left are 3 and 4, so b becomes 5.
  family->children.AddNew(b, 2, 3);
  EXPECT_EQ(family->children.GetEntryNumber(2), 5);
  EXPECT_EQ(family->children.GetFatherRelation(2), 2);
  EXPECT_EQ(family->children.GetMotherRelation(2), 3);
  // The copy takes the numbering along: it holds 3, 4 and 5, and c, removed above and so free to
  // be added again, becomes 6.
  TChildren copy = family->children;
  copy.Add(c);
  EXPECT_EQ(copy.GetEntryNumber(3), 6);
}

TEST_F(RecordsTest, ChildrenSortByBirthThenEntry) {
  TFamily* family = NewFamily();
  TIndividual* undated = NewIndividual();
  TIndividual* late = NewIndividual();
  TIndividual* early = NewIndividual();
  TIndividual* noYear = NewIndividual();
  AddEvent(late->events, EventBirth, "1850");
  // A christening stands in for a missing birth, so early sorts by 1849, ahead of the 1850 of
  // late.
  AddEvent(early->events, EventChristening, "1849");
  // A month without a year gives no date to sort by, so this child is treated like the undated
  // one.
  AddEvent(noYear->events, EventBirth, "MAR");
  for (TIndividual* child : {undated, late, early, noYear}) family->children.Add(child);
  family->children.SortByBirth();
  // Only late and early are ordered by date; the others compare by entry number.
  EXPECT_LT(family->children.IndexOf(early), family->children.IndexOf(late));
  EXPECT_LT(family->children.IndexOf(undated), family->children.IndexOf(noYear));
  // Sorting moves the number along with the child, unlike Exchange: late was added second and
  // keeps 2 at its new place.
  EXPECT_EQ(family->children.GetEntryNumber(family->children.IndexOf(late)), 2);
}

TEST_F(RecordsTest, PartnersAndCoupleNames) {
  TIndividual* woman = Person("Anna _Maria_", "Berg", SexFemale);
  // Couple takes the husband first, so the woman starts on the husband's side and
  // OrderPartnersBySex has to move her across.
  TFamily* family = Couple(woman, nullptr);
  family->OrderPartnersBySex();
  EXPECT_EQ(family->husband, nullptr);
  EXPECT_EQ(family->wife, woman);
  // The short form puts text 8100 for the missing partner and cuts Anna to an initial, while the
  // name between underscores stays whole.
  EXPECT_EQ(family->GetCoupleName(), T(8100) + " & A. _Maria_ Berg");
  TIndividual* man = Person("Karl", "Berg", SexMale);
  family->husband = man;
  family->wife = nullptr;
  // This form keeps first names whole and puts two blanks on both sides of the sign. The man has
  // no dated events, so no brackets with years follow his name.
  EXPECT_EQ(family->GetCoupleNameWithYears(), "Karl Berg  &  " + T(8100));
  EXPECT_STREQ(FamilyStatusCode(StatusMarried), "4");
  EXPECT_STREQ(FamilyStatusCode(StatusUncertain), "2");
  EXPECT_EQ(FamilyStatusText(StatusDivorced), LangText(8123));
}

TEST_F(RecordsTest, FamiliesSortByMarriageThenListPlace) {
  TIndividual* person = NewIndividual();
  TFamily* first = Couple(person, nullptr);
  TFamily* second = Couple(person, nullptr);
  TFamily* third = Couple(person, nullptr);
  AddEvent(first->events, EventMarriage, "1880");
  // A family without a marriage date is placed by its divorce: 1870 puts second before the
  // marriage of 1880, though it was created later.
  AddEvent(second->events, EventDivorce, "1870");
  person->SortFamilies();
  EXPECT_EQ(person->GetFamily(0), second);
  EXPECT_EQ(person->GetFamily(1), first);
  EXPECT_EQ(person->GetFamily(2), third);
}

// Many families without dates, joined in the reverse of the tree's order, come back in the
// tree's order (their positions are found by one walk over the tree's list).
TEST_F(RecordsTest, ManyUndatedFamiliesSortByListPlace) {
  TIndividual* person = NewIndividual();
  std::vector<TFamily*> inTree;
  for (int i = 0; i < 20; ++i) inTree.push_back(Couple(nullptr, nullptr));
  for (auto it = inTree.rbegin(); it != inTree.rend(); ++it) {
    (*it)->husband = person;
    // Both sides of the link are set by hand, the husband in the family and the family in the
    // person's list. That list therefore starts as 19 down to 0.
    person->AddFamily(*it);
  }
  // The two dates are equal, so families 4 and 15 also compare by list place. A dated family
  // against an undated one does too: family 4 stays fifth and does not move to the front.
  AddEvent(inTree[15]->events, EventMarriage, "1850");
  AddEvent(inTree[4]->events, EventMarriage, "1850");
  person->SortFamilies();
  std::vector<TFamily*> sorted;
  for (int i = 0; i < person->GetFamilyCount(); ++i) sorted.push_back(person->GetFamily(i));
  EXPECT_EQ(sorted, inTree);
}

TEST(EventTags, TableAndLookup) {
  ASSERT_EQ(EventTags.size(), 52u);
  EXPECT_STREQ(EventTags[4].tag, "BIRT");
  EXPECT_EQ(EventTags[6].rank, 10);
  EXPECT_STREQ(EventTags[46].tag, "---2");
  EXPECT_STREQ(EventTags[51].tag, "SLGS");
  // Index 0 is left out because it is the answer for an unknown tag. As each tag must lead back to
  // its own index, two rows with the same tag would fail here.
  for (int i = 1; i < EventKindCount; ++i) EXPECT_EQ(EventTagIndex(EventTags[static_cast<std::size_t>(i)].tag), i);
  // Some long names lead to the same kind as the short tag, as BIRTH gives 4 like BIRT, but
  // BAPTISM is not among them. Case matters, and an unknown or empty tag gives 0.
  struct Case {
    const char* tag;
    int kind;
  } cases[] = {{"BIRTH", 4}, {"CHRISTENING", 10}, {"DIVORCE", 38}, {"NATIONALITY", 28},
               {"BAPTISM", 0}, {"birt", 0}, {"", 0}, {"XYZ", 0}};
  for (const Case& c : cases) EXPECT_EQ(EventTagIndex(c.tag), c.kind) << c.tag;
  EXPECT_EQ(EventKindName(EventBirth), LangText(9104));
}

TEST_F(RecordsTest, EventFindersAndPreferred) {
  TEvents& events = NewIndividual()->events;
  TEvent* first = events.AddNew(EventBirth);
  TEvent* second = events.AddNew(EventBirth);
  second->preferred = true;
  TEvent* occupation = events.AddNew(EventOccupation);
  occupation->preferred = true;
  events.AddNew(EventOccupation);
  // The flagged event wins over the first one in the list.
  EXPECT_EQ(events.FindByType(EventBirth), second);
  // With two births present the flag of second carries information, so it stays and first gets
  // none.
  events.NormalizePreferred();
  EXPECT_TRUE(second->preferred);
  EXPECT_FALSE(first->preferred);
  // The count starts at 0 and there are two occupations, so 0 and 1 are the valid numbers and 3
  // gives null.
  EXPECT_EQ(events.FindNthOfType(EventOccupation, 3), nullptr);
  EXPECT_EQ(events.FindNthOfType(EventOccupation, 0), occupation);
  // This frees the event, so first must not be used from here on. One birth is left.
  events.DeleteEvent(first);
  events.NormalizePreferred();
  EXPECT_FALSE(second->preferred);  // a single event of its kind needs no flag
  TEvent* custom = events.AddNew(EventOther);
  custom->description = "Voyage";
  // The search compares the description of the custom event letter by letter, case included.
  EXPECT_EQ(events.FindCustom("Voyage"), custom);
  EXPECT_EQ(events.FindCustom("voyage"), nullptr);
}

TEST_F(RecordsTest, EventsSortByDateRankKind) {
  TEvents& events = NewIndividual()->events;
  // The events are added in exactly the reverse of the expected order, so no pair can be right
  // without sorting.
  TEvent* burial = AddEvent(events, EventBurial, "5 MAY 1900");
  TEvent* death = AddEvent(events, EventDeath, "5 MAY 1900");
  TEvent* yearOnly = AddEvent(events, EventOccupation, "1900");
  TEvent* christening = AddEvent(events, EventChristening, "1 JAN 1850");
  TEvent* birth = AddEvent(events, EventBirth, "1 JAN 1850");
  events.SortByDate();
  std::vector<TEvent*> order(events.begin(), events.end());
  // A bare year comes before the full dates of that year. On the same day rank and kind decide,
  // which puts birth before christening and death before burial.
  EXPECT_EQ(order, (std::vector<TEvent*>{birth, christening, yearOnly, death, burial}));
}

TEST_F(RecordsTest, ConvenienceSettersFreeEmptyEvents) {
  TEvents& events = NewIndividual()->events;
  // There is no birth yet, so the setter makes one, and it trims the blanks around the text.
  events.SetPlace(EventBirth, " Hamburg ");
  ASSERT_EQ(events.Count(), 1);
  EXPECT_EQ(events.GetPlace(EventBirth), "Hamburg");
  // Blanks trim to an empty place, the birth then holds nothing and is removed. A pointer to an
  // event may thus be dead after a setter is given blank text.
  events.SetPlace(EventBirth, "  ");
  EXPECT_EQ(events.Count(), 0);
  // The setter also reads a date typed as day.month.year; the display text below equals that of 3
  // JAN 1870.
  events.SetDateText(EventDeath, "03.01.1870");
  EXPECT_EQ(events.GetDate(EventDeath)->year, 1870);
  EXPECT_EQ(events.GetDateText(EventDeath), Shown("3 JAN 1870"));
  events.FindByType(EventDeath)->SetAgency("Parish");
  events.SetDateText(EventDeath, "");
  EXPECT_EQ(events.Count(), 1);  // the agency keeps it
  events.SetDescription(EventOccupation, "Miller");
  EXPECT_EQ(events.GetDescription(EventOccupation), "Miller");
}

TEST_F(RecordsTest, EventEmptiness) {
  TEvent event;
  EXPECT_TRUE(event.IsEmpty());
  // Each row sets one thing on an otherwise empty event, so a field that IsEmpty overlooks is
  // reported by its name. The last row shows that the witness link kind counts as content by
  // itself, while a kind such as EventDeath does not.
  struct Case {
    const char* what;
    std::function<void(TEvent&)> fill;
  } cases[] = {
      {"agency", [](TEvent& e) { e.SetAgency("Parish"); }},
      {"age", [](TEvent& e) { ParseAge(e.NeedAge(), "42y"); }},
      {"child age", [](TEvent& e) { ParseAge(e.NeedWifeAge(), "CHILD"); }},
      {"restriction", [](TEvent& e) { e.restriction = 1; }},
      {"asserted", [](TEvent& e) { e.asserted = true; }},
      {"date", [](TEvent& e) { ParseGedcomDate(e.date, "1900"); }},
      {"address", [](TEvent& e) { e.NeedAddress().fax = "1"; }},
      {"link", [](TEvent& e) { e.kind = EventWitnessLink; }},
  };
  for (const Case& c : cases) {
    TEvent filled(EventDeath);
    c.fill(filled);
    EXPECT_FALSE(filled.IsEmpty()) << c.what;
  }
  TEvent emptyAddress(EventDeath);
  // An address block that holds one blank line is still empty: the contents count, not the
  // existence of the block.
  emptyAddress.NeedAddress().lines = {""};
  EXPECT_TRUE(emptyAddress.IsEmpty());
}

TEST_F(RecordsTest, EventRareFieldsAreMadeOnFirstWrite) {
  // The names of the rare fields that read as set, so that a setter or reader wired to
  // another field shows.
  auto setFields = [](const TEvent& e) {
    std::string names;
    auto add = [&names](bool set, const char* name) {
      // Names are joined by a blank, so a setter that fills two fields gives a string equal to no
      // single field name.
      if (set) names += (names.empty() ? "" : " ") + std::string(name);
    };
    add(!e.Temple().empty(), "temple");
    add(!e.Agency().empty(), "agency");
    add(!e.Cause().empty(), "cause");
    add(!e.Detail().empty(), "detail");
    add(e.Age() != nullptr, "age");
    add(e.HusbandAge() != nullptr, "husbandAge");
    add(e.WifeAge() != nullptr, "wifeAge");
    add(e.Address() != nullptr, "address");
    add(e.Witnesses() != nullptr, "witnesses");
    add(e.LinkedEvent() != nullptr, "linkedEvent");
    return names;
  };

  // Reads, and writes of nothing, leave the event without its block.
  TEvent plain(EventDeath);
  EXPECT_EQ(setFields(plain), "");
  EXPECT_TRUE(plain.IsEmpty());
  EXPECT_EQ(plain.WitnessCount(), 0);
  EXPECT_EQ(plain.GetWitnessRecord(), nullptr);
  // Without a linked event the effective date is the event's own. Comparing addresses shows that a
  // reference comes back, not a copy.
  EXPECT_EQ(&plain.EffectiveDate(), &plain.date);
  // Reading through field paths takes another way to the same fields and must not create the block
  // either.
  for (const char* path : {"AGENCY", "CAUSE", "AGE.YEARS", "HUSB_AGE.YEARS", "WIFE_AGE.YEARS", "ADDRESS", "ATTENDANTS[1].ROLE"})
    EXPECT_EQ(plain.GetFieldText(path, nullptr), "") << path;
  plain.SetTemple("");
  plain.SetAgency("");
  plain.SetCause("");
  plain.SetDetail("");
  plain.SetAge(nullptr);
  plain.SetHusbandAge(nullptr);
  plain.SetWifeAge(nullptr);
  plain.SetAddress(nullptr);
  plain.SetLinkedEvent(nullptr);
  UnlinkEvent(&plain);
  // Checked after all reads and empty writes, so a block made by one of them shows here.
  EXPECT_FALSE(plain.HasRareFields());

  // SetLinkedEvent takes a plain pointer to this event, so it is declared ahead of the loop and
  // outlives the events that point to it.
  TEvent witnessed(EventBaptism);
  auto ageOf = [](AnsiView text) {
    auto age = std::make_unique<TAge>();
    ParseAge(*age, text);
    return age;
  };
  // The field text must be spelled as in setFields, since the two are compared. A formatted age
  // starts with its sign and a blank, hence " 42y" without a sign and "< 20y" with one.
  // NeedWitnesses makes a list that reads as set although it holds 0 records.
  struct Case {
    const char* field;
    std::function<void(TEvent&)> set;
    std::function<AnsiString(const TEvent&)> read;
    AnsiString value;
  } cases[] = {
      {"temple", [](TEvent& e) { e.SetTemple("BERLI"); }, [](const TEvent& e) { return e.Temple(); }, "BERLI"},
      {"agency", [](TEvent& e) { e.SetAgency("Pfarramt"); }, [](const TEvent& e) { return e.Agency(); }, "Pfarramt"},
      {"cause", [](TEvent& e) { e.SetCause("Fieber"); }, [](const TEvent& e) { return e.Cause(); }, "Fieber"},
      {"detail", [](TEvent& e) { e.SetDetail("Army service"); }, [](const TEvent& e) { return e.Detail(); },
       "Army service"},
      {"age", [&](TEvent& e) { e.SetAge(ageOf("42y")); }, [](const TEvent& e) { return FormatGedcomAge(*e.Age()); },
       " 42y"},
      {"husbandAge", [](TEvent& e) { ParseAge(e.NeedHusbandAge(), "30y"); },
       [](const TEvent& e) { return FormatGedcomAge(*e.HusbandAge()); }, " 30y"},
      {"wifeAge", [](TEvent& e) { ParseAge(e.NeedWifeAge(), "<20y"); },
       [](const TEvent& e) { return FormatGedcomAge(*e.WifeAge()); }, "< 20y"},
      {"address", [](TEvent& e) { e.NeedAddress().email = "a@example.org"; },
       [](const TEvent& e) { return e.Address()->email; }, "a@example.org"},
      {"witnesses", [](TEvent& e) { e.NeedWitnesses(); },
       [](const TEvent& e) { return std::to_string(e.WitnessCount()); }, "0"},
      {"linkedEvent", [&](TEvent& e) { e.SetLinkedEvent(&witnessed); },
       [&](const TEvent& e) { return AnsiString(e.LinkedEvent() == &witnessed ? "linked" : "other"); }, "linked"},
  };
  for (const Case& c : cases) {
    TEvent filled(EventDeath);
    c.set(filled);
    EXPECT_TRUE(filled.HasRareFields()) << c.field;
    EXPECT_EQ(setFields(filled), c.field);
    // Several readers follow a pointer, such as *e.Age(), which is null while the field is unset.
    // The check above lets the test run on, so this condition keeps a wrongly wired setter from
    // ending in a crash.
    if (setFields(filled) == c.field) {
      EXPECT_EQ(c.read(filled), c.value) << c.field;
    }
  }
}

TEST_F(RecordsTest, EventTexts) {
  TIndividual* person = Person("John", "Smith", SexMale);
  TEvent* birth = AddEvent(person->events, EventBirth, "12 MAR 1801");
  birth->place = "Hamburg";
  EXPECT_EQ(birth->GetDisplayText(), Shown("12 MAR 1801") + ": " + T(9104) + " " + T(5049) + " Hamburg");
  TEvent* occupation = person->events.AddNew(EventOccupation);
  occupation->description = "Miller";
  // Without a date the text begins with the kind, and without a place the description follows
  // after a colon.
  EXPECT_EQ(occupation->GetDisplayText(), T(9131) + ": Miller");
  TIndividual* godfather = Person("Karl", "Berg", SexMale);
  // Witness leaves a record on the birth and a mirror event in the godfather's list; linkEvent
  // leads from the one to the other.
  TWitnessRecord* record = Witness(birth, person, godfather, WitnessGodparent);
  TEvent* link = record->linkEvent;
  EXPECT_EQ(link->GetWitnessRecord(), record);
  // The link has no date set here and shows that of the birth, followed by the role and the person
  // whose event was witnessed.
  EXPECT_EQ(link->GetDisplayText(), Shown("12 MAR 1801") + ": " + T(9201) + " " + T(8204) + " John Smith");
  EXPECT_TRUE(birth->GetWitnessRecord() == nullptr);
}

TEST_F(RecordsTest, WitnessLinksAreUndone) {
  TIndividual* child = Person("C", "X");
  TIndividual* witness = Person("W", "X");
  TEvent* baptism = AddEvent(child->events, EventBaptism, "1900");
  Witness(baptism, child, witness);
  // Freeing the witness removes its record from the baptism.
  tree_.DeleteIndividual(witness);
  EXPECT_EQ(baptism->WitnessCount(), 0);
  // Freeing the baptism removes the other witness's mirror event.
  TIndividual* other = Person("O", "X");
  Witness(baptism, child, other);
  // Without this check the last line would pass even if no mirror event had ever been made.
  ASSERT_EQ(other->events.Count(), 1);
  child->events.DeleteEvent(baptism);
  EXPECT_EQ(other->events.Count(), 0);
}

TEST_F(RecordsTest, APersonWitnessingItsOwnEventIsFreedSafely) {
  TIndividual* person = Person("S", "X");
  TEvent* birth = AddEvent(person->events, EventBirth, "1900");
  // Event and mirror now lie in the same list, so freeing the one takes an entry out of the list
  // that is just being emptied.
  Witness(birth, person, person);
  TEvent* burial = AddEvent(person->events, EventBurial, "1990");
  // The list now reads birth, its mirror, burial, its mirror. The swap below turns only the first
  // pair round, so freeing meets both orders.
  Witness(burial, person, person);
  // The mirror event comes before the event it mirrors in this list.
  person->events.Exchange(0, 1);
  tree_.DeleteIndividual(person);
  EXPECT_EQ(tree_.individuals.Count(), 0);
}

TEST_F(RecordsTest, EnglishRecordTexts) {
  TIndividual* person = Person("John", "Smith", SexMale);
  TEvent* birth = AddEvent(person->events, EventBirth, "12 MAR 1801");
  birth->place = "Hamburg";
  // Literal words are used here because a comparison through the language table would also pass if
  // the table held the wrong wording.
  EXPECT_EQ(birth->GetDisplayText(), "12.03.1801: Birth in Hamburg");
  EXPECT_EQ(person->AddMoreName(NameMarried, "Anna /Miller/")->GetDisplayText(), "married Miller");
  TFamily* family = Couple(person, nullptr);
  // A birth year without a death leaves the dash open.
  EXPECT_EQ(family->GetCoupleNameWithYears(), "John Smith (1801-)  &  unknown");
  EXPECT_EQ(NewSource()->GetDisplayTitle(), "no title");
}
