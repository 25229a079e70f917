// Reps: the chart fields, the routing of paths to relatives' reps and records, hit tests, and
// the lifetime of reps against their records.
#include "ContentTestSupport.h"

#include "model/FieldPaths.h"

namespace {

using GraphRepTest = ContentTest;

// RepFieldText is the guarded way to read a rep's field. The width of 25 holds the number with its
// separators, and it is filled with blanks on the left so that numbers line up at their last
// digit.
TEST_F(GraphRepTest, KekuleNumbersArePaddedToTwentyFiveAndEmptyOutsideTheGenerations) {
  TIndiRep* rep = Rep(Person("Hans", "Huber"));
  EXPECT_EQ(RepFieldText(rep, "KEKULE"), "");  // no number, no point-to rep
  rep->kekuleNumber = 1;
  EXPECT_EQ(RepFieldText(rep, "KEKULE"), std::string(24, ' ') + "1");
  rep->kekuleSuffix = "a";
  // The suffix goes after the padded number, so the text grows to 26 characters and the digits
  // stay in their column.
  EXPECT_EQ(RepFieldText(rep, "KEKULE"), std::string(24, ' ') + "1a");
  rep->kekuleSuffix.clear();
  rep->kekuleNumber = 1234567;
  locale_.thousandsSeparator = '.';
  // The separators count towards the width: "1.234.567" has 9 characters, so 16 blanks go before
  // it.
  EXPECT_EQ(RepFieldText(rep, "KEKULE"), std::string(16, ' ') + "1.234.567");
  rep->kekuleNumber = 4611686018427387904;  // 2^62, beyond 32 bits
  // 19 digits and 6 separators make exactly 25 characters, so no blank is left in front. Narrowing
  // the number to 32 bits anywhere on the way would show here.
  EXPECT_EQ(RepFieldText(rep, "KEKULE"), "4.611.686.018.427.387.904");
  // The generations that show a number run from -61 to 60 with both ends included. The range is
  // not symmetric, so each end is tested from both sides: 60 and -61 answer, 61 and -62 do not.
  rep->generation = 60;
  EXPECT_NE(RepFieldText(rep, "KEKULE"), "");
  for (int generation : {61, -62}) {
    rep->generation = generation;
    EXPECT_EQ(RepFieldText(rep, "KEKULE"), "") << generation;
  }
  rep->generation = -61;
  EXPECT_NE(RepFieldText(rep, "KEKULE"), "");
  // The count is that of the field, which stays single even where its text may be empty.
  EXPECT_EQ(RepFieldCount(rep, "KEKULE"), 1);
}

// A rep without a number of its own asks the rep it points to. That question goes one step and no
// further, or two reps that point to each other would ask for ever.
TEST_F(GraphRepTest, RepsPointingToEachOtherAnswerOnceFromTheOther) {
  TIndividual* person = Person("Anna", "Roth", SexFemale);
  TIndiRep* first = Rep(person);
  TIndiRep* second = Rep(person);
  first->pointTo = second;
  second->pointTo = first;
  // Neither has a number: both answer empty, and the loop of links is not followed.
  for (TIndiRep* rep : {first, second}) {
    EXPECT_EQ(RepFieldText(rep, "KEKULE"), "");
    EXPECT_EQ(RepFieldText(rep, "INDI_NO"), "");
  }
  // Only the first rep gets numbers. The second still has none, so both answers below come across
  // its link.
  first->kekuleNumber = 3;
  first->individualNumber = 17;
  EXPECT_EQ(RepFieldText(second, "KEKULE"), std::string(24, ' ') + "3");
  EXPECT_EQ(RepFieldText(second, "INDI_NO"), "17");
  // A number of 0 or less (the user sets the start number) also answers from the other once.
  first->kekuleNumber = -5;
  // -5 counts as no number, so the first rep asks the second, which has 0 and does not ask back.
  // The result is empty, and -5 itself is never shown.
  second->kekuleNumber = 0;
  EXPECT_EQ(RepFieldText(first, "KEKULE"), "");
}

// All the numberings derive from one dotted string. The table pairs each input with the four
// derived forms, while SARAGOSSA gives the string back unchanged.
TEST_F(GraphRepTest, DescendantNumberings) {
  struct Case {
    const char* numbering;
    const char* daboville;
    const char* classic;
    const char* modern;
    const char* modified;
  };
  // DABOVILLE puts a letter for the number of parts in front, so "1.2.3" has three parts and gives
  // "C". The classic form writes 10 as X and 11 as A, the modern one 10 as A and 11 as B, and both
  // end with Z for 35. The modified form puts numbers of two digits in parentheses instead. A part
  // that is 0 or not a number becomes "?" in all three, and 36 does so in the first two.
  const Case cases[] = {
      {"", "", "", "", ""},
      {"1", "A1", "1", "1", "1"},
      {"1.2.3", "C1.2.3", "123", "123", "123"},
      {"1.10.36", "C1.10.36", "1X?", "1A?", "1(10)(36)"},
      {"1.2.11", "C1.2.11", "12A", "12B", "12(11)"},
      {"1.0.2", "C1.0.2", "1?2", "1?2", "1?2"},
      {"1.x", "B1.x", "1?", "1?", "1?"},
      {"35.36", "B35.36", "Z?", "Z?", "(35)(36)"},
  };
  TIndiRep* rep = Rep(Person("Karl", "Berg"));
  for (const Case& c : cases) {
    // One rep serves all cases, so each field must be worked out from the current numbering and
    // not from an earlier answer.
    rep->numbering = c.numbering;
    EXPECT_EQ(RepFieldText(rep, "SARAGOSSA"), c.numbering);
    EXPECT_EQ(RepFieldText(rep, "DABOVILLE"), c.daboville) << c.numbering;
    EXPECT_EQ(RepFieldText(rep, "HENRY_CLASSIC"), c.classic) << c.numbering;
    EXPECT_EQ(RepFieldText(rep, "HENRY_MODERN"), c.modern) << c.numbering;
    EXPECT_EQ(RepFieldText(rep, "HENRY_MODIFIED"), c.modified) << c.numbering;
  }
}

TEST_F(GraphRepTest, GenerationsPagesAndPlainFields) {
  TIndividual* person = Person("Karl", "Berg");
  TIndiRep* rep = Rep(person);
  EXPECT_EQ(RepFieldText(rep, "GENERATION"), "");
  // Off the direct line the field is four blanks, not empty, which is the same width as a padded
  // generation such as "  -3". On the direct line it answers as GENERATION does, so it is empty
  // while no generation is set.
  EXPECT_EQ(RepFieldText(rep, "GENERATION_DIRECT"), "    ");
  rep->directLine = true;
  EXPECT_EQ(RepFieldText(rep, "GENERATION_DIRECT"), "");
  rep->directLine = false;
  rep->generation = -3;
  EXPECT_EQ(RepFieldText(rep, "GENERATION"), "  -3");
  EXPECT_EQ(RepFieldText(rep, "GENERATION_DIRECT"), "    ");
  rep->directLine = true;
  EXPECT_EQ(RepFieldText(rep, "GENERATION_DIRECT"), "  -3");
  EXPECT_EQ(RepFieldText(rep, "PAGE_NO"), "");  // not placed
  rep->page = 2;
  output_.offset = 10;
  // The page shown is the rep's page plus the offset of its output, here 2 + 10. A rep that is not
  // placed has no page to add to, so the offset alone is never shown.
  EXPECT_EQ(RepFieldText(rep, "PAGE_NO"), "12");
  // A living record echoes this path whatever fields are filled. The tests of deleted records
  // below use it for that reason: an empty answer can then only come from the lost record.
  EXPECT_EQ(RepFieldText(rep, "<NEWLINE>"), "<NEWLINE>");
  EXPECT_EQ(RepFieldText(rep, "LASTNAME"), "Berg");
  EXPECT_EQ(RepFieldText(rep, "DECEASED"), "");  // living: no death, born recently enough
  // The death event alone turns the field to "1". The rep reads the record at the time of the
  // call, so it need not be made again after the change.
  AddEvent(person->events, EventDeath, "1900");
  EXPECT_EQ(RepFieldText(rep, "DECEASED"), "1");
}

TEST_F(GraphRepTest, RelativesAreReachedThroughTheirRepsInTheSameChart) {
  TIndividual* father = Person("Franz", "Maier");
  TIndividual* mother = Person("Rosa", "Lang", SexFemale);
  TFamily* parents = Couple(father, mother);
  TIndividual* elder = Person("Eva", "Maier", SexFemale);
  TIndividual* child = Person("Paul", "Maier");
  // The order of these two calls matters: the elder child comes first, so the other one is child
  // number 2 of the father.
  AddChild(parents, elder);
  AddChild(parents, child);
  TIndiRep* fatherRep = Rep(father);
  TIndiRep* childRep = Rep(child);
  fatherRep->kekuleNumber = 2;
  // The link to the father's rep is what makes FATHER.KEKULE possible, since the number belongs to
  // the rep and not to the person's record.
  childRep->fatherRep = fatherRep;
  EXPECT_EQ(RepFieldText(childRep, "FATHER.KEKULE"), std::string(24, ' ') + "2");
  EXPECT_EQ(RepFieldText(childRep, "FATHERS_CHILD_NO"), "2");
  // Without a mother rep MOTHER is the person's own field (the mother of the record).
  EXPECT_EQ(RepFieldText(childRep, "MOTHER.FIRSTNAMES"), child->GetFieldText("MOTHER.FIRSTNAMES"));
  // The elder child has the same father in the tree, but the number is given only when the father
  // is in the chart too.
  EXPECT_EQ(RepFieldText(Rep(elder), "FATHERS_CHILD_NO"), "");  // no father rep

  // SELFREFS: the other reps of the person in the same list.
  TIndiRep* again = Rep(child);
  // The two reps of the child differ only in this number, which shows below that SELFREFS leaves
  // out the rep that is asked.
  again->kekuleNumber = 9;
  TRepList otherList;
  Keep(std::make_unique<TIndiRep>(child, nullptr, &output_, &otherList, 0))->kekuleNumber = 11;
  EXPECT_EQ(RepFieldCount(childRep, "SELFREFS"), 1);
  EXPECT_EQ(RepFieldText(childRep, "SELFREFS[1].KEKULE"), std::string(24, ' ') + "9");
  // The rep with number 11 belongs to another list, so there is no second entry and the index past
  // the end reads as empty.
  EXPECT_EQ(RepFieldText(childRep, "SELFREFS[2].KEKULE"), "");

  // PARENTS[n] goes to the n-th partnership rep of the list.
  TFamRep* parentsRep = Keep(std::make_unique<TFamRep>(parents, fatherRep, nullptr, nullptr, &output_, &ownerList_, 0));
  // This partnership rep knows the father's rep but was given none for the mother. One path below
  // therefore goes through a rep and the other through the record.
  parentsRep->familyNumber = 4;
  childRep->parentsList = std::make_unique<TRepList>(TRepList{parentsRep});
  EXPECT_EQ(RepFieldText(childRep, "PARENTS[1].FAM_NO"), "4");
  EXPECT_EQ(RepFieldCount(childRep, "PARENTS"), 1);
  // The path takes three steps: the first entry of parentsList, the husband's rep of that entry,
  // then the number kept in that rep.
  EXPECT_EQ(RepFieldText(childRep, "PARENTS[1].HUSB.KEKULE"), std::string(24, ' ') + "2");
  EXPECT_EQ(RepFieldText(childRep, "PARENTS[1].WIFE.FIRSTNAMES"), "Rosa");  // no wife rep: the record
}

// A partnership rep is looked up by its family and its list each time a path is read. It may
// therefore be made after the person's rep, and the same path then changes its answer from empty
// to "5".
TEST_F(GraphRepTest, MarriagesUseThePartnershipRepOfTheSameList) {
  TIndividual* husband = Person("Jakob", "Stein");
  TIndividual* wife = Person("Maria", "Wolf", SexFemale);
  TFamily* family = Couple(husband, wife);
  TIndiRep* rep = Rep(husband);
  // No partnership rep exists yet, so the whole path is answered from the records.
  EXPECT_EQ(RepFieldText(rep, "MARRIAGES[1].PARTNER.LASTNAME"), "Wolf");
  // With one family the second falls back to the person's own field for the whole path.
  EXPECT_EQ(RepFieldText(rep, "MARRIAGES[2].PARTNER.LASTNAME"),
            FieldTextOrEmpty(*husband, "MARRIAGES[2].PARTNER.LASTNAME"));
  EXPECT_EQ(RepFieldText(rep, "MARRIAGES[1].FAM_NO"), "");  // no rep: the family has no FAM_NO
  TRepList otherList;
  Keep(std::make_unique<TFamRep>(family, nullptr, nullptr, nullptr, &output_, &otherList, 0))->familyNumber = 8;
  EXPECT_EQ(RepFieldText(rep, "MARRIAGES[1].FAM_NO"), "");  // a rep of another list does not count
  Keep(std::make_unique<TFamRep>(family, nullptr, nullptr, nullptr, &output_, &ownerList_, 0))->familyNumber = 5;
  EXPECT_EQ(RepFieldText(rep, "MARRIAGES[1].FAM_NO"), "5");
  // The partnership rep found for the family has no wife rep, so the last part of the path goes on
  // in the wife's record.
  EXPECT_EQ(RepFieldText(rep, "MARRIAGES[1].WIFE.FIRSTNAMES"), "Maria");
}

// A quoted literal after MARR or DIV is text to show when the family's status confirms the event,
// even if no such event is recorded.
TEST_F(GraphRepTest, MarriageLiteralFollowsTheFamilyStatus) {
  struct Case {
    int status;
    const char* path;
    const char* expected;
  };
  // A divorced couple answers to the literal of MARR as well as to that of DIV, while a married
  // couple answers only to MARR. Unknown, uncertain and unmarried couples give nothing. The status
  // stands in for the literal only: MARR.DATE without an event stays empty.
  const Case cases[] = {
      {StatusMarried, "MARR.\"verh.\"", "verh."},   {StatusDivorced, "MARR.\"verh.\"", "verh."},
      {StatusUnknown, "MARR.\"verh.\"", ""},        {StatusNotMarried, "MARR.\"verh.\"", ""},
      {StatusUncertain, "MARR.\"verh.\"", ""},      {StatusDivorced, "DIV.\"gesch.\"", "gesch."},
      {StatusMarried, "DIV.\"gesch.\"", ""},        {StatusMarried, "MARR.DATE", ""},
  };
  for (const Case& c : cases) {
    // Each case gets a new couple without events, so the status alone decides the result.
    TFamily* family = Couple(Person("A", "B"), Person("C", "D", SexFemale), c.status);
    TFamRep* rep = Keep(std::make_unique<TFamRep>(family, nullptr, nullptr, nullptr, &output_, &ownerList_, 0));
    EXPECT_EQ(RepFieldText(rep, c.path), c.expected) << c.status << " " << c.path;
  }
  // With the event, its own field answers.
  TFamily* family = Couple(Person("E", "F"), Person("G", "H", SexFemale), StatusUnknown);
  AddEvent(family->events, EventMarriage, "3 MAR 1850", "Wien");
  TFamRep* rep = Keep(std::make_unique<TFamRep>(family, nullptr, nullptr, nullptr, &output_, &ownerList_, 0));
  // The status is unknown here, which gave nothing above. The location comes from the event, and
  // so the status does not block it.
  EXPECT_EQ(RepFieldText(rep, "MARR.LOCATION"), "Wien");
  EXPECT_EQ(RepFieldText(rep, "HUSB.FIRSTNAMES"), "E");
}

TEST_F(GraphRepTest, OtherFamiliesAddressTheSameEntryInTextAndCount) {
  TIndividual* person = Person("Otto", "Kern");
  TIndiRep* rep = Rep(person);
  // The list does not exist yet, and a missing list counts as an empty one.
  EXPECT_EQ(RepFieldCount(rep, "OTHERFAMS[ALL]"), 0);
  TIndividual* secondHusband = Person("Emil", "Hof");
  TFamRep* one = Keep(std::make_unique<TFamRep>(Couple(person, Person("I", "J", SexFemale)), nullptr, nullptr, nullptr,
                                                &output_, &ownerList_, 0));
  TFamRep* two = Keep(std::make_unique<TFamRep>(Couple(secondHusband, Person("K", "L", SexFemale)), nullptr, nullptr,
                                                nullptr, &output_, &ownerList_, 0));
  one->familyNumber = 1;
  two->familyNumber = 2;
  // The person belongs to the first family only. Entries are found by their place in this list,
  // and the person need not be a partner in them.
  rep->otherFamiliesList = std::make_unique<TRepList>(TRepList{one, two});
  EXPECT_EQ(RepFieldText(rep, "OTHERFAMS[2].FAM_NO"), "2");
  // [ALL] counts the entries of the list, whereas a path with a number and a further field, as on
  // the next line, counts that field within the one entry.
  EXPECT_EQ(RepFieldCount(rep, "OTHERFAMS[ALL]"), 2);
  // Text and count must resolve the index in the same way. If the count went to the first family
  // while the text came from the second, a caller that loops up to the count would read the wrong
  // number of values.
  EXPECT_EQ(RepFieldCount(rep, "OTHERFAMS[2].HUSB.FIRSTNAMES"), secondHusband->GetFieldCount("FIRSTNAMES"));
  EXPECT_EQ(RepFieldText(rep, "OTHERFAMS[2].HUSB.FIRSTNAMES"), "Emil");
  EXPECT_EQ(RepFieldText(rep, "OTHERFAMS[3].FAM_NO"), "");
  // Past the end the count is 0 and not an error, just as the text is empty.
  EXPECT_EQ(RepFieldCount(rep, "OTHERFAMS[3].HUSB"), 0);
}

TEST_F(GraphRepTest, IndexReferencesCountTheRepsInTheIndexedOutput) {
  TIndividual* person = Person("Lea", "Sommer", SexFemale);
  TEvent* birth = AddEvent(person->events, EventBirth, "1 JAN 1900", "Graz");
  FakeOutput section;
  section.offset = 20;
  TRepList sectionList;
  // This is the only rep of the person in the output that the event's index refers to.
  TIndiRep* shown = Keep(std::make_unique<TIndiRep>(person, nullptr, &section, &sectionList, 0));
  shown->page = 3;
  Rep(person)->page = 7;  // a rep in another output does not count
  // The last argument is the indexed output. The event's rep itself is in output_, so the place
  // where it is shown and the place it refers to are kept apart.
  TEventRep* eventRep = Keep(CreateRep(birth, person, nullptr, &output_, &ownerList_, &section));
  EXPECT_EQ(RepFieldCount(eventRep, "INDEXREF"), 1);
  // Page 3 of the section plus the section's offset of 20. The offset of the event rep's own
  // output plays no part.
  EXPECT_EQ(RepFieldText(eventRep, "INDEXREF[1].PAGE_NO"), "23");
  EXPECT_EQ(RepFieldText(eventRep, "INDEXREF[2].PAGE_NO"), "");
  EXPECT_EQ(RepFieldText(eventRep, "INDEXREF[x].PAGE_NO"), "");
  // One rep answers for two records: a path that begins with INDI goes to the person, and a plain
  // field such as LOCATION goes to the event.
  EXPECT_EQ(RepFieldText(eventRep, "INDI.FIRSTNAMES"), "Lea");
  EXPECT_EQ(RepFieldText(eventRep, "LOCATION"), "Graz");
  // Without an indexed output INDEXREF is empty with count 0.
  TEventRep* plain = Keep(CreateRep(birth, person, nullptr, &output_, &ownerList_, nullptr));
  EXPECT_EQ(RepFieldCount(plain, "INDEXREF"), 0);
  EXPECT_EQ(RepFieldText(plain, "INDEXREF[1].PAGE_NO"), "");
}

// GetFieldText throws on an index that is not a number. RepFieldText and RepFieldCount turn that
// into an empty text or a count of 0, and they also accept a null rep.
TEST_F(GraphRepTest, BadIndexesReadAsEmptyThroughTheGuardedCall) {
  TIndividual* person = Person("Max", "Kurz");
  for (int i = 0; i < 3; ++i) person->events.AddNew(EventOccupation)->description = "Schmied";
  TIndiRep* rep = Rep(person);
  // The rep reads every index as a number first, as sort keys pass [ALL] unexpanded.
  EXPECT_THROW(rep->GetFieldText("OCCU[ALL].TYPE"), EFieldPathError);
  EXPECT_EQ(RepFieldText(rep, "OCCU[ALL].TYPE"), "");
  // Indexes start at 1, so this is the second of the three occupations.
  EXPECT_EQ(RepFieldText(rep, "OCCU[2].TYPE"), "Schmied");
  EXPECT_EQ(RepFieldText(rep, "EVENTS[0].DATE"), "");
  // The index does not fit into 32 bits. It must read as out of range, not wrap round to some
  // entry that exists.
  EXPECT_EQ(RepFieldText(rep, "EVENTS[99999999999].DATE"), "");
  EXPECT_EQ(RepFieldCount(rep, "OTHERFAMS[x]"), 0);
  EXPECT_EQ(RepFieldText(nullptr, "LASTNAME"), "");
}

// The rep covers 10 to 40 across and 20 to 35 down. The right edge at 40 is a hit and the bottom
// edge at 35 is not, so a point on the edge between two boxes one above the other hits only the
// lower one.
TEST_F(GraphRepTest, HitTestsExcludeTheBottomEdgeAndIncludeTheRightEdge) {
  TIndiRep* rep = Rep(Person("A", "B"));
  rep->page = 1;
  rep->left = 10;
  rep->top = 20;
  rep->width = 30;
  rep->height = 15;
  EXPECT_TRUE(rep->HitTest(1, 10, 20));
  EXPECT_TRUE(rep->HitTest(1, 40, 25));   // right edge
  EXPECT_FALSE(rep->HitTest(1, 25, 35));  // bottom edge
  EXPECT_FALSE(rep->HitTest(2, 25, 25));
  EXPECT_FALSE(rep->HitTest(1, 40.001, 25));
  // The rectangle equals the rep's own box, so touching edges still count as lying inside. A
  // height of 14.9 ends at 34.9, above the bottom edge at 35, and fails.
  EXPECT_TRUE(rep->LiesInRect(1, 10, 20, 30, 15));
  EXPECT_FALSE(rep->LiesInRect(1, 10, 20, 30, 14.9));
  // The two rectangles share only the point 40, 35. Overlapping includes the bottom edge, unlike
  // the hit test.
  EXPECT_TRUE(rep->OverlapsRect(1, 40, 35, 5, 5));  // touching at the corner
  EXPECT_FALSE(rep->OverlapsRect(1, 40.1, 20, 5, 5));
  // Clearing resets the measured size to -1 but keeps the page.
  rep->ClearLayout();
  EXPECT_EQ(rep->page, 1);
  EXPECT_EQ(rep->width, -1.0);
}

// A rep refers to its record but does not own it. When a record is deleted its reps lose the
// reference and answer every field as empty, and they can still be freed later.
TEST_F(GraphRepTest, RepsOfDeletedRecordsAnswerEmptyAndFreeCleanly) {
  TIndividual* person = Person("Ida", "Frei", SexFemale);
  TIndividual* husband = Person("Leo", "Frei");
  TFamily* family = Couple(husband, person);
  TEvent* birth = AddEvent(person->events, EventBirth, "1880", "Linz");
  TSource* source = NewSource();
  source->title = {"Kirchenbuch"};
  TLocation* place = NewLocation("Linz");
  TTask* task = tree_.AddTask(NewTask());
  task->title = "Suchen";

  // There is one rep for each kind of record. The family rep also holds the wife's rep, so its
  // WIFE path depends on two records that both go.
  TIndiRep* personRep = Rep(person);
  TFamRep* familyRep = Keep(std::make_unique<TFamRep>(family, nullptr, personRep, nullptr, &output_, &ownerList_, 0));
  TEventRep* eventRep = Keep(CreateRep(birth, person, nullptr, &output_, &ownerList_, nullptr));
  TSourceRep* sourceRep = Keep(std::make_unique<TSourceRep>(source, nullptr, &output_, &ownerList_, 0));
  TLocationRep* placeRep = Keep(std::make_unique<TLocationRep>("Linz", nullptr, &output_, &ownerList_, 0));
  TTaskRep* taskRep = Keep(std::make_unique<TTaskRep>(task, nullptr, &output_, &ownerList_, 0));
  // The place rep is made from a name and not from a record, so this first makes sure that it
  // found the location that is deleted below.
  ASSERT_EQ(placeRep->Place(), place);
  // Each kind of rep gives a text before the deletions. Without this the empty answers afterwards
  // would prove nothing.
  EXPECT_EQ(RepFieldText(familyRep, "WIFE.FIRSTNAMES"), "Ida");
  EXPECT_EQ(RepFieldText(eventRep, "LOCATION"), "Linz");
  EXPECT_EQ(RepFieldText(sourceRep, "TITLE"), source->GetFieldText("TITLE"));
  EXPECT_NE(RepFieldText(sourceRep, "TITLE"), "");
  EXPECT_EQ(RepFieldText(placeRep, "NAME"), "Linz");
  EXPECT_EQ(RepFieldText(taskRep, "TITLE"), "Suchen");

  tree_.DeleteIndividual(person);  // frees the birth event as well
  tree_.DeleteFamily(family);
  ASSERT_TRUE(tree_.DeleteSource(source));
  tree_.DeleteLocation(place);
  tree_.DeleteTask(task);
  EXPECT_EQ(personRep->Individual(), nullptr);
  EXPECT_EQ(familyRep->Family(), nullptr);
  EXPECT_EQ(eventRep->Event(), nullptr);
  // Each rep is asked for each path, including fields of other kinds of record, so no route may
  // lead back to freed data.
  for (TRep* rep : std::vector<TRep*>{personRep, familyRep, eventRep, sourceRep, placeRep, taskRep}) {
    for (const char* path : {"<NEWLINE>", "NAME", "TITLE", "LASTNAME", "LOCATION", "WIFE.FIRSTNAMES", "KEKULE"}) {
      EXPECT_EQ(RepFieldText(rep, path), "") << DumpRep(*rep) << path;
      EXPECT_EQ(RepFieldCount(rep, path), 0) << DumpRep(*rep) << path;
    }
  }
  // The husband's rep list still works after the family went.
  TIndiRep* husbandRep = Rep(husband);
  EXPECT_EQ(RepFieldText(husbandRep, "FIRSTNAMES"), "Leo");
  reps_.clear();  // destructors must not reach the freed records (AddressSanitizer)
  EXPECT_TRUE(husband->Reps().empty());
}

// The person's list keeps the order in which the reps were made, whichever of them is freed.
TEST_F(GraphRepTest, APersonsRepsKeepTheirOrderWhenSomeOfThemGo) {
  TIndividual* person = Person("A", "X");
  TRepList list;
  std::vector<std::unique_ptr<TIndiRep>> reps;
  for (int i = 1; i <= 5; ++i) reps.push_back(std::make_unique<TIndiRep>(person, nullptr, &output_, &list, i));
  auto numbers = [&] {
    std::vector<std::int32_t> order;
    // The cast holds because only person reps were made for this person.
    for (TRecordRep* rep : person->Reps()) order.push_back(static_cast<TIndiRep*>(rep)->number);
    return order;
  };
  reps[1].reset();  // from the middle
  // A removal that moved the last entry into the gap would give 1, 5, 3, 4 here.
  EXPECT_EQ(numbers(), (std::vector<std::int32_t>{1, 3, 4, 5}));
  reps[4].reset();  // the last
  reps[0].reset();  // the first
  EXPECT_EQ(numbers(), (std::vector<std::int32_t>{3, 4}));
}

// Three orders are tried with a new tree each time: reps from the front, reps from the back, and
// the tree before its reps. Each branch empties reps before the block ends, because list is
// declared later and is destroyed first.
TEST_F(GraphRepTest, RepsAndTreeCanBeFreedInEitherOrder) {
  for (int order = 0; order < 3; ++order) {
    auto tree = std::make_unique<TFamTree>();
    // The new tree must be the current one before the records below are made.
    TCurrentTreeScope scope(tree.get());
    TIndividual* a = Person("A", "X");
    TIndividual* b = Person("B", "Y", SexFemale);
    TFamily* family = Couple(a, b);
    TIndividual* child = Person("C", "X");
    AddChild(family, child);
    TEvent* event = AddEvent(child->events, EventBirth, "1900");
    std::vector<std::unique_ptr<TRep>> reps;
    TRepList list;
    auto* ra = new TIndiRep(a, nullptr, &output_, &list, 0);
    auto* rb = new TIndiRep(b, nullptr, &output_, &list, 0);
    reps.emplace_back(ra);
    reps.emplace_back(rb);
    // The family rep points to both partner reps. The orders below free it after them in one case
    // and before them in another.
    reps.emplace_back(new TFamRep(family, ra, rb, nullptr, &output_, &list, 0));
    reps.emplace_back(new TIndiRep(child, nullptr, &output_, &list, 0));
    reps.emplace_back(new TIndiRep(child, nullptr, &output_, &list, 0));
    reps.emplace_back(CreateRep(event, child, nullptr, &output_, &list, &output_));
    // Only the two person reps count here. The rep of the child's birth was made with the child as
    // well but belongs to the event.
    EXPECT_EQ(child->Reps().size(), 2u);
    EXPECT_EQ(RepFieldCount(reps[3].get(), "SELFREFS"), 1);
    if (order == 0) {
      reps.clear();  // reps first, in list order
      EXPECT_TRUE(child->Reps().empty());
      EXPECT_TRUE(family->Reps().empty());
    } else if (order == 1) {
      while (!reps.empty()) reps.pop_back();  // reps first, from the last
      EXPECT_TRUE(a->Reps().empty());
    } else {
      tree.reset();  // the tree first: every rep is told
      // The reps outlive all their records, and the path that a living record echoes now gives
      // nothing.
      for (auto& rep : reps) EXPECT_EQ(RepFieldText(rep.get(), "<NEWLINE>"), "");
      reps.clear();
    }
  }
}

}  // namespace
