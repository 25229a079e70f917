/*
 * Exercises the operations of Indi_Links.h that link and unlink persons, families, names, media,
 * notes and citations, and at the end the smaller rules for underlining, drops, place rows and
 * portraits. The record tests share one pattern: build a situation in the fixture's tree, call
 * Saved() to reset what Modified() reports, run the operation, then compare the lists on both
 * sides of the link. Where an operation can free a record, a FreeingLog receives it first, and
 * afterwards the old pointer serves only as an address to compare.
 */
#include "persons/Indi_Links.h"

#include "PersonsTestSupport.h"

#include <memory>
#include <string>

namespace {

using Families = std::vector<TFamily*>;
using Persons = std::vector<TIndividual*>;

// Records the hand-off; the record is used there, which the address sanitizer checks is
// still alive.
struct FreeingLog {
  // Kept in the order of the calls, so comparing the whole vector also proves that nothing else
  // was handed over and nothing twice.
  std::vector<TRecord*> records;
  // The returned function holds a pointer to this log, so the log has to outlive each operation
  // the notice is passed to.
  TRecordFreeingNotice Notice() {
    return [this](TRecord* record) {
      // The pointer usually dangles once the operation returns; tests may compare it but not
      // follow it.
      records.push_back(record);
      (void)record->IsEmpty();
    };
  }
};

// ---------------------------------------------------------------------------------------
// Parents

TEST_F(PersonsTest, SetParentsLooksUpTheFamilyOfThePair) {
  // Covers the lookup alone: the child has no parents yet, so index 0 in the SetParents argument
  // replaces nothing. Note the order of the flags, mother before father, so "false, true" at the
  // end of a row means a father alone.
  struct Case {
    const char* name;
    // Builds the situation and answers the expected parents' family (null: a new one).
    std::function<TFamily*(PersonsTest&, TIndividual* child, TIndividual* father, TIndividual* mother)> build;
    bool withMother;
    bool withFather;
  };
  const Case cases[] = {
      {"father without families: a new single-father family",
       [](PersonsTest&, TIndividual*, TIndividual*, TIndividual*) -> TFamily* { return nullptr; }, false, true},
      {"father's wifeless family is reused",
       [](PersonsTest& t, TIndividual*, TIndividual* father, TIndividual*) { return t.Family(father, nullptr); }, false,
       true},
      {"the last wifeless family of the father",
       [](PersonsTest& t, TIndividual*, TIndividual* father, TIndividual*) {
         // Two families fit here and the second one is expected, which fixes that the search takes
         // the last match and not the first.
         t.Family(father, nullptr);
         return t.Family(father, nullptr);
       },
       false, true},
      {"a couple's family is found by the father's side",
       [](PersonsTest& t, TIndividual*, TIndividual* father, TIndividual* mother) { return t.Family(father, mother); },
       true, true},
      {"a mother alone reuses her husbandless family",
       [](PersonsTest& t, TIndividual*, TIndividual*, TIndividual* mother) { return t.Family(nullptr, mother); }, true,
       false},
      {"a mother alone does not take a family with a husband",
       [](PersonsTest& t, TIndividual*, TIndividual*, TIndividual* mother) -> TFamily* {
         // Her only family has a husband, so it must not be taken for a mother alone. Adding the
         // child there would give it a father nobody chose.
         t.Family(t.Man("Other"), mother);
         return nullptr;
       },
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets fresh persons because the tree keeps the families of earlier cases; the
    // lookup goes through the chosen parents, so those leftovers cannot match.
    TIndividual* child = Person("Child");
    TIndividual* father = c.withFather ? Man("Father") : nullptr;
    TIndividual* mother = c.withMother ? Woman("Mother") : nullptr;
    TFamily* expected = c.build(*this, child, father, mother);
    // Counted after build, which may itself add families; otherwise the check for exactly one new
    // family would count those too.
    int familiesBefore = tree_.families.Count();
    Saved();
    TFamily* parents = SetParents(child, {0, father, mother, RelationNatural, RelationUnknown});
    ASSERT_NE(parents, nullptr);
    if (expected)
      EXPECT_EQ(parents, expected);
    else
      EXPECT_EQ(tree_.families.Count(), familiesBefore + 1);
    EXPECT_EQ(parents->husband, father);
    EXPECT_EQ(parents->wife, mother);
    EXPECT_EQ(Parents(child), Families{parents});
    // Relations are stored per entry of the children list and not with the child, so the child's
    // position has to be found first. The ASSERT after it stops the test before a position of -1
    // is used as an index.
    int entry = parents->children.IndexOf(child);
    ASSERT_GE(entry, 0);
    EXPECT_EQ(parents->children.GetFatherRelation(entry), RelationNatural);
    EXPECT_EQ(parents->children.GetMotherRelation(entry), RelationUnknown);
    EXPECT_TRUE(Modified());
  }
}

TEST_F(PersonsTest, SetParentsReplacesTheOldFamily) {
  // Choosing a father with one partner, then that partner as mother: the couple's family
  // becomes the parents and the single-father family made on the way is freed.
  TIndividual* child = Person("Child");
  TIndividual* father = Man("Father");
  TIndividual* partner = Woman("Partner");
  TFamily* couple = Family(father, partner);
  // The father already has a family, but one with a wife. With no mother chosen it does not fit,
  // so a second, wifeless family is made.
  TFamily* single = SetParents(child, {0, father, nullptr, RelationNatural, RelationUnknown});
  ASSERT_NE(single, couple);
  // The new single-father family is also in the father's list by now but offers nobody, as it has
  // no other partner.
  EXPECT_EQ(OtherParentCandidates(father), Persons{partner});
  FreeingLog log;
  // Index 0 names the family to replace, here the single-father one. The pair leads to the
  // couple's family, the child moves there, and the family left with one partner and no child is
  // freed.
  TFamily* parents = SetParents(child, {0, father, partner, RelationNatural, RelationNatural}, log.Notice());
  EXPECT_EQ(parents, couple);
  EXPECT_FALSE(InTree(single));
  EXPECT_EQ(log.records, std::vector<TRecord*>{single});
  // Freeing has to unlink the family from the father as well, or his list would keep a dangling
  // pointer.
  EXPECT_EQ(Own(father), Families{couple});
  EXPECT_EQ(Parents(child), Families{couple});
}

TEST_F(PersonsTest, SetParentsKeepsACoupleAndTheFamilyFoundAgain) {
  // Replacing the father of a couple's family whose only child is the person leaves that
  // family, now without children.
  TIndividual* child = Person("Child");
  TIndividual* oldFather = Man("Old");
  TIndividual* mother = Woman("Mother");
  TFamily* couple = Family(oldFather, mother);
  AddChild(couple, child);
  TIndividual* newFather = Man("New");
  // The old family loses its only child but still joins two partners, which is enough to keep it.
  // The new pair has no common family, so one is made.
  TFamily* parents = SetParents(child, {0, newFather, mother, RelationNatural, RelationNatural});
  EXPECT_TRUE(InTree(couple));
  EXPECT_EQ(couple->children.GetCount(), 0);
  EXPECT_EQ(parents->husband, newFather);
  EXPECT_EQ(parents->wife, mother);

  // Choosing again the present father of a single-father family keeps that very family with
  // its events.
  TIndividual* other = Person("Other");
  TIndividual* father = Man("Father");
  TFamily* single = Family(father, nullptr);
  Dated(single->events, EventMarriage, "1900");
  AddChild(single, other);
  FreeingLog log;
  Saved();
  // The family to replace and the family found are the same one here. If the child were taken out
  // and the emptied family freed before the lookup result was honoured, the marriage event would
  // be lost with it; the empty log shows that this does not happen.
  EXPECT_EQ(SetParents(other, {0, father, nullptr, RelationNatural, RelationUnknown}, log.Notice()), single);
  EXPECT_TRUE(InTree(single));
  EXPECT_EQ(single->events.Count(), 1);
  EXPECT_EQ(Children(single), Persons{other});
  EXPECT_TRUE(log.records.empty());
  // Choosing the same father again still counts as a change, even though the lists end up as they
  // were.
  EXPECT_TRUE(Modified());
}

TEST_F(PersonsTest, SetParentsListsTheFamilyOnceAtTheFront) {
  // The couple's family is already the second parent family: it moves to the front, the
  // replaced single-mother family is freed, and the child keeps one entry in the couple.
  TIndividual* child = Person("Child");
  TIndividual* father = Man("Father");
  TIndividual* mother = Woman("Mother");
  TFamily* single = Family(nullptr, Woman("Alone"));
  TFamily* couple = Family(father, mother);
  AddChild(single, child);
  AddChild(couple, child, RelationAdopted, RelationAdopted);
  // The child's list goes from single, couple to couple alone: index 0 is dropped and the family
  // found at index 1 is moved rather than added again. A second entry would show the child twice
  // among the couple's children.
  TFamily* parents = SetParents(child, {0, father, mother, RelationNatural, RelationNatural});
  EXPECT_EQ(parents, couple);
  EXPECT_EQ(Parents(child), Families{couple});
  EXPECT_EQ(Children(couple), Persons{child});
  EXPECT_FALSE(InTree(single));

  // With two parent families, replacing the second keeps the first behind the new front.
  TIndividual* second = Person("Second");
  TFamily* first = Family(Man("A"), Woman("B"));
  TFamily* replaced = Family(Man("C"), nullptr);
  AddChild(first, second);
  AddChild(replaced, second);
  TIndividual* chosen = Man("D");
  // Index 1 is replaced, yet the new family does not take over that position: the list becomes
  // made, first.
  TFamily* made = SetParents(second, {1, chosen, nullptr, RelationNatural, RelationUnknown});
  EXPECT_EQ(Parents(second), (Families{made, first}));
  EXPECT_FALSE(InTree(replaced));
}

// The candidates are the other partners of the person's families, in the order of those families.
// The family without a wife in the middle is skipped and leaves no null entry.
TEST_F(PersonsTest, OtherParentCandidatesInFamilyOrder) {
  TIndividual* father = Man("Father");
  TIndividual* first = Woman("First");
  TIndividual* second = Woman("Second");
  Family(father, first);
  Family(father, nullptr);
  Family(father, second);
  EXPECT_EQ(OtherParentCandidates(father), (Persons{first, second}));
  EXPECT_TRUE(OtherParentCandidates(Man("Alone")).empty());
  // A mother chosen: the husbands are offered.
  EXPECT_EQ(OtherParentCandidates(first), Persons{father});
}

TEST_F(PersonsTest, AddAndDeleteParents) {
  TIndividual* child = Person("Child");
  TFamily* couple = Family(Man("F"), Woman("M"));
  AddChild(couple, child);
  Saved();
  // The new parents are appended behind the couple and start without husband or wife, the child
  // being the only entry, with both relations unknown.
  TFamily* added = AddParents(child);
  EXPECT_EQ(Parents(child), (Families{couple, added}));
  EXPECT_EQ(added->children.GetFatherRelation(0), RelationUnknown);
  EXPECT_EQ(added->children.GetMotherRelation(0), RelationUnknown);
  EXPECT_TRUE(Modified());

  // The empty family goes; the couple stays without the child.
  FreeingLog log;
  // The result tells whether a link was removed, not whether the family was freed: it is true for
  // the freed family and also for the couple that stays. It is false only once no family is left
  // at the index.
  EXPECT_TRUE(DeleteParents(child, 1, log.Notice()));
  EXPECT_FALSE(InTree(added));
  EXPECT_EQ(log.records, std::vector<TRecord*>{added});
  EXPECT_TRUE(DeleteParents(child, 0, log.Notice()));
  EXPECT_TRUE(InTree(couple));
  EXPECT_EQ(couple->children.GetCount(), 0);
  EXPECT_TRUE(child->parentFamilies.Empty());
  EXPECT_FALSE(DeleteParents(child, 0));

  // A single-parent family that keeps another child stays.
  TIndividual* mother = Woman("Mother");
  TFamily* single = Family(nullptr, mother);
  TIndividual* a = Person("A");
  TIndividual* b = Person("B");
  AddChild(single, a);
  AddChild(single, b);
  // The same call has two outcomes on one family: while B is still a child the family stays, and
  // after B leaves, a lone mother without children remains, so it is freed and also vanishes from
  // her list.
  EXPECT_TRUE(DeleteParents(a, 0));
  EXPECT_TRUE(InTree(single));
  EXPECT_TRUE(DeleteParents(b, 0));
  EXPECT_FALSE(InTree(single));
  EXPECT_TRUE(mother->Families().Empty());
}

TEST_F(PersonsTest, MoveRulesAndDropPosition) {
  struct Case {
    int position, count;
    bool up, down;
  };
  // Position -1 stands for no selection and 3 of 3 for one past the end. Both refuse each
  // direction, so a caller need not check the range before asking.
  for (const Case& c : {Case{-1, 3, false, false}, Case{0, 3, false, true}, Case{1, 3, true, true},
                        Case{2, 3, true, false}, Case{3, 3, false, false}, Case{0, 1, false, false}}) {
    SCOPED_TRACE(std::to_string(c.position) + " of " + std::to_string(c.count));
    EXPECT_EQ(CanMoveUp(c.position, c.count), c.up);
    EXPECT_EQ(CanMoveDown(c.position, c.count), c.down);
  }
  EXPECT_EQ(DropPosition(1, 3), 1);
  EXPECT_EQ(DropPosition(-1, 3), 2);  // below the last entry
  EXPECT_EQ(DropPosition(7, 3), 2);
  // An empty list has no last entry to fall back on, so the result is count - 1 = -1, a position
  // that the move rules refuse.
  EXPECT_EQ(DropPosition(-1, 0), -1);
}

TEST_F(PersonsTest, ParentFamilyMoves) {
  TIndividual* child = Person("Child");
  TFamily* a = Family(Man("A"), nullptr);
  TFamily* b = Family(Man("B"), nullptr);
  TFamily* c = Family(Man("C"), nullptr);
  for (TFamily* family : {a, b, c}) AddChild(family, child);
  Saved();
  EXPECT_FALSE(ParentsMoveUp(child, 0));
  EXPECT_FALSE(ParentsMoveDown(child, 2));
  EXPECT_FALSE(Modified());
  EXPECT_TRUE(ParentsMoveUp(child, 1));
  EXPECT_EQ(Parents(child), (Families{b, a, c}));
  EXPECT_TRUE(Modified());
  EXPECT_TRUE(ParentsMoveDown(child, 1));
  EXPECT_EQ(Parents(child), (Families{b, c, a}));
  // The target is the entry's final position after it has been taken out. From b, c, a a drag from
  // 2 to 0 gives a, b, c, and a drag from 0 to 2 then gives b, c, a.
  EXPECT_TRUE(ParentsDragTo(child, 2, 0));
  EXPECT_EQ(Parents(child), (Families{a, b, c}));
  EXPECT_TRUE(ParentsDragTo(child, 0, 2));
  EXPECT_EQ(Parents(child), (Families{b, c, a}));
  Saved();
  // Dropping an entry on itself reports no move and must not mark the tree, or a mere click could
  // ask for saving.
  EXPECT_FALSE(ParentsDragTo(child, 1, 1));
  EXPECT_FALSE(Modified());
}

// ---------------------------------------------------------------------------------------
// Partners

TEST_F(PersonsTest, CreateFamilyOrdersThePartners) {
  // Sex of a and b: 'n' none (null), 'F', 'M', '-'; the expected husband: 'a', 'b' or '0'.
  struct Case {
    char a, b, husband;
  };
  // The first person becomes the husband unless she is female and the second is not, or the first
  // has unknown sex and the second is male. A lone first person of unknown sex becomes the
  // husband, a lone second one the wife. Two missing persons still produce a family.
  const Case cases[] = {
      {'n', 'n', '0'}, {'F', 'n', '0'}, {'M', 'n', 'a'}, {'-', 'n', 'a'},  //
      {'n', 'F', '0'}, {'n', 'M', 'b'}, {'n', '-', '0'},                   //
      {'F', 'F', 'a'}, {'F', 'M', 'b'}, {'F', '-', 'b'},                   //
      {'M', 'F', 'a'}, {'M', 'M', 'a'}, {'M', '-', 'a'},                   //
      {'-', 'F', 'a'}, {'-', 'M', 'b'}, {'-', '-', 'a'},
  };
  auto make = [this](char sex) -> TIndividual* {
    if (sex == 'n') return nullptr;
    return Person("P", sex == 'F' ? SexFemale : sex == 'M' ? SexMale : SexUnknown);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((std::string{c.a, ' ', c.b}));
    TIndividual* a = make(c.a);
    TIndividual* b = make(c.b);
    // Called after the persons are made, so that a modification reported below can come only from
    // CreateFamily.
    Saved();
    TFamily* family = CreateFamily(a, b);
    TIndividual* husband = c.husband == 'a' ? a : c.husband == 'b' ? b : nullptr;
    // This also holds when no husband is expected. With a null, husband equals a and b is the
    // wife; with a woman as a, husband differs from a and she is the wife herself.
    TIndividual* wife = husband == a ? b : a;
    EXPECT_EQ(family->husband, husband);
    EXPECT_EQ(family->wife, wife);
    for (TIndividual* partner : {a, b}) {
      if (partner) {
        // The family has to be entered in the list of each partner too, not just point to them.
        // The braces keep the macro's hidden if and else apart from the surrounding if.
        EXPECT_EQ(Own(partner), Families{family});
      }
    }
    EXPECT_TRUE(InTree(family));
    EXPECT_TRUE(Modified());
  }
}

TEST_F(PersonsTest, ChildrenOfferedForANewPartnership) {
  TIndividual* man = Man("Man");
  TIndividual* woman = Woman("Woman");
  TFamily* hisSingle = Family(man, nullptr);
  TIndividual* c1 = Person("C1");
  TIndividual* c2 = Person("C2");
  AddChild(hisSingle, c1);
  AddChild(hisSingle, c2);
  // This family already has two partners, so its child belongs to a couple and must not be
  // offered.
  TFamily* hisCouple = Family(man, Woman("Earlier"));
  AddChild(hisCouple, Person("NotOffered"));
  TFamily* herSingle = Family(nullptr, woman);
  TIndividual* c3 = Person("C3");
  AddChild(herSingle, c3);

  TFamily* partnership = CreateFamily(man, woman);
  // Only children of the single-parent families are offered, those of the first argument first;
  // swapping the arguments therefore puts C3 in front.
  EXPECT_EQ(ChildrenOfferCandidates(man, woman), (Persons{c1, c2, c3}));
  EXPECT_EQ(ChildrenOfferCandidates(woman, man), (Persons{c3, c1, c2}));

  // Ticking C1 and C3: C3's family is emptied and freed, his keeps C2.
  FreeingLog log;
  Saved();
  // A ticked child leaves its single-parent family and joins the partnership with natural
  // relations on both sides. Each source family is judged on its own: his still has C2 and stays,
  // hers is empty and goes.
  MoveChildrenToPartnership(partnership, man, woman, {c1, c3}, log.Notice());
  EXPECT_EQ(Children(partnership), (Persons{c1, c3}));
  EXPECT_EQ(Parents(c1), Families{partnership});
  EXPECT_EQ(Parents(c3), Families{partnership});
  EXPECT_EQ(partnership->children.GetFatherRelation(0), RelationNatural);
  EXPECT_EQ(partnership->children.GetMotherRelation(1), RelationNatural);
  EXPECT_TRUE(InTree(hisSingle));
  EXPECT_EQ(Children(hisSingle), Persons{c2});
  EXPECT_FALSE(InTree(herSingle));
  EXPECT_EQ(log.records, std::vector<TRecord*>{herSingle});
  // Her own list must lose the freed family, leaving the partnership as the single entry.
  EXPECT_EQ(Own(woman), Families{partnership});
  EXPECT_TRUE(Modified());

  // Ticking the last one frees his single-father family too; a child ticked twice gets one
  // entry.
  MoveChildrenToPartnership(partnership, man, woman, {c2, c2});
  EXPECT_FALSE(InTree(hisSingle));
  EXPECT_EQ(Parents(c2), Families{partnership});
  EXPECT_EQ(Children(partnership), (Persons{c1, c3, c2}));
}

TEST_F(PersonsTest, RemovePartnershipLeavesTheFamilyToThePartner) {
  TIndividual* man = Man("Man");
  TIndividual* woman = Woman("Woman");
  TFamily* family = Family(man, woman);
  FreeingLog log;
  Saved();
  // The result is true only when the family was freed. Here the wife remains, so the man is
  // unlinked on both sides and the family lives on as hers.
  EXPECT_FALSE(RemovePartnership(man, family, log.Notice()));
  EXPECT_TRUE(InTree(family));
  EXPECT_EQ(family->husband, nullptr);
  EXPECT_EQ(family->wife, woman);
  EXPECT_TRUE(man->Families().Empty());
  EXPECT_TRUE(Modified());
  // The last partner leaving a family with a child: it stays for the child.
  TIndividual* child = Person("Child");
  AddChild(family, child);
  // The family now has neither husband nor wife, but the child still refers to it, and freeing it
  // would take away the link that siblings are found by.
  EXPECT_FALSE(RemovePartnership(woman, family, log.Notice()));
  EXPECT_TRUE(InTree(family));
  // Without partner and children it is freed.
  TFamily* empty = Family(nullptr, woman);
  EXPECT_TRUE(RemovePartnership(woman, empty, log.Notice()));
  EXPECT_FALSE(InTree(empty));
  // The two earlier calls used the same log and left it empty, so this single entry also proves
  // that they announced nothing.
  EXPECT_EQ(log.records, std::vector<TRecord*>{empty});
  EXPECT_FALSE(RemovePartnership(man, family));  // not his any more
}

TEST_F(PersonsTest, PartnerMovesFollowTheMarriageDates) {
  TIndividual* man = Man("Man");
  TFamily* dated1 = Family(man, Woman("A"));
  TFamily* undated1 = Family(man, Woman("B"));
  TFamily* dated2 = Family(man, Woman("C"));
  TFamily* undated2 = Family(man, Woman("D"));
  // Only the first and third families get dates, so the man has dated and undated partnerships
  // mixed. The order shown is rebuilt by sorting, which is why a move may succeed without being
  // visible.
  Dated(dated1->events, EventMarriage, "1900");
  Dated(dated2->events, EventMarriage, "1910");
  man->SortFamilies();
  // Undated families sort by their place in the tree's list, before or after dated ones as
  // that place says; moving one exchanges those places.
  Families before = Own(man);
  ASSERT_EQ(before.size(), 4u);
  int undatedPosition = static_cast<int>(std::find(before.begin(), before.end(), undated2) - before.begin());
  Saved();
  // A move up from position 0 is refused, so the rest of the test only makes sense when the
  // undated family is not already first.
  ASSERT_TRUE(undatedPosition > 0);
  EXPECT_TRUE(MarriageMoveUp(man, undatedPosition));
  EXPECT_TRUE(Modified());
  Families after = Own(man);
  EXPECT_NE(after, before);
  // The dated ones keep their order.
  auto position = [&after](TFamily* family) { return std::find(after.begin(), after.end(), family) - after.begin(); };
  EXPECT_LT(position(dated1), position(dated2));

  // Two dated partnerships: a move changes the tree's list but not the order shown.
  TIndividual* woman = Woman("W");
  TFamily* early = Family(Man("E"), woman);
  TFamily* late = Family(Man("L"), woman);
  Dated(early->events, EventMarriage, "1800");
  Dated(late->events, EventMarriage, "1850");
  woman->SortFamilies();
  // The move swaps the two families in the tree's list and reports success, but the sort by date
  // puts 1800 before 1850 again. A caller must not take true as proof that the displayed order has
  // changed.
  EXPECT_TRUE(MarriageMoveDown(woman, 0));
  EXPECT_EQ(Own(woman), (Families{early, late}));
  EXPECT_GT(tree_.families.IndexOf(early), tree_.families.IndexOf(late));

  // Two undated ones swap visibly, by button and by drag.
  TIndividual* third = Person("Third");
  TFamily* x = Family(third, nullptr);
  TFamily* y = Family(third, nullptr);
  TFamily* z = Family(third, nullptr);
  // Without dates the place in the tree's list decides, so the swap is visible: x, y, z becomes y,
  // x, z, and dragging 0 to 2 then gives x, z, y.
  EXPECT_TRUE(MarriageMoveDown(third, 0));
  EXPECT_EQ(Own(third), (Families{y, x, z}));
  EXPECT_TRUE(MarriagesDragTo(third, 0, 2));
  EXPECT_EQ(Own(third), (Families{x, z, y}));
  EXPECT_FALSE(MarriageMoveUp(third, 0));
  (void)undated1;
}

// ---------------------------------------------------------------------------------------
// Children

TEST_F(PersonsTest, AddChildrenRefusesThePersonAndThePartner) {
  TIndividual* man = Man("Man");
  TIndividual* woman = Woman("Woman");
  TFamily* couple = Family(man, woman);
  TIndividual* a = Person("A");
  TIndividual* b = Person("B");
  AddChild(couple, b);  // already a child: one entry in each list
  Saved();
  // The person and the partner would become their own children and are returned as refused. B,
  // already a child, is neither refused nor entered again, so the list stays b and then gains a.
  TAddChildrenResult result = AddChildren(man, couple, {a, man, b, woman});
  EXPECT_EQ(result.family, couple);
  EXPECT_EQ(result.refused, (Persons{man, woman}));
  EXPECT_EQ(Children(couple), (Persons{b, a}));
  EXPECT_EQ(Parents(a), Families{couple});
  EXPECT_EQ(Parents(b), Families{couple});
  EXPECT_TRUE(Modified());

  // Without a partnership one single-parent family takes all of them.
  TIndividual* alone = Woman("Alone");
  TIndividual* c = Person("C");
  TIndividual* d = Person("D");
  // The family is made once, for the first accepted child, and then used for the rest; one family
  // per child would scatter siblings. She is entered as the wife because of her sex.
  result = AddChildren(alone, nullptr, {alone, c, d});
  ASSERT_NE(result.family, nullptr);
  EXPECT_EQ(result.refused, Persons{alone});
  EXPECT_EQ(result.family->wife, alone);
  EXPECT_EQ(result.family->husband, nullptr);
  EXPECT_EQ(Children(result.family), (Persons{c, d}));
  EXPECT_EQ(Own(alone), Families{result.family});

  // Only refusals: nothing is made.
  int families = tree_.families.Count();
  Saved();
  // The new family must wait for an accepted child. Made up front, it would remain as an empty
  // record and mark the tree as modified.
  result = AddChildren(alone, nullptr, {alone});
  EXPECT_EQ(result.family, nullptr);
  EXPECT_EQ(tree_.families.Count(), families);
  EXPECT_FALSE(Modified());
}

TEST_F(PersonsTest, RemoveChildFreesAnEmptiedSingleParentFamily) {
  TIndividual* mother = Woman("Mother");
  TFamily* single = Family(nullptr, mother);
  TIndividual* a = Person("A");
  TIndividual* b = Person("B");
  AddChild(single, a);
  AddChild(single, b);
  FreeingLog log;
  Saved();
  // As with RemovePartnership, true means that the family was freed. After A leaves, B still holds
  // the family, so the answer is false although the child was removed.
  EXPECT_FALSE(RemoveChild(single, a, log.Notice()));
  EXPECT_TRUE(InTree(single));
  EXPECT_TRUE(a->parentFamilies.Empty());
  EXPECT_TRUE(Modified());
  EXPECT_TRUE(RemoveChild(single, b, log.Notice()));
  EXPECT_FALSE(InTree(single));
  EXPECT_EQ(log.records, std::vector<TRecord*>{single});
  EXPECT_TRUE(mother->Families().Empty());
  // A couple's family stays without children.
  TFamily* couple = Family(Man("F"), Woman("M"));
  AddChild(couple, a);
  // A has no other parents at this point, yet the couple's family stays: two partners are reason
  // enough to keep it, with or without children.
  EXPECT_FALSE(RemoveChild(couple, a));
  EXPECT_TRUE(InTree(couple));
}

TEST_F(PersonsTest, ChildMovesFollowTheBirthDates) {
  TFamily* family = Family(Man("F"), Woman("M"));
  TIndividual* undated1 = Person("U1");
  TIndividual* undated2 = Person("U2");
  AddChild(family, undated1);
  AddChild(family, undated2);
  Saved();
  // Undated children keep the order of the list, so the exchange is visible at once.
  EXPECT_TRUE(MoveChildUp(family, 1));
  EXPECT_EQ(Children(family), (Persons{undated2, undated1}));
  EXPECT_TRUE(Modified());

  TFamily* dated = Family(Man("F2"), Woman("M2"));
  TIndividual* older = Person("Older");
  TIndividual* younger = Person("Younger");
  Dated(older->events, EventBirth, "1900");
  Dated(younger->events, EventBirth, "1905");
  AddChild(dated, older);
  AddChild(dated, younger);
  // As with dated marriages, the move reports success but the birth years 1900 and 1905 decide the
  // order, so the older child stays first. Only a position at the end of the list is refused.
  EXPECT_TRUE(MoveChildDown(dated, 0));
  EXPECT_EQ(Children(dated), (Persons{older, younger}));
  EXPECT_FALSE(MoveChildDown(dated, 1));

  TIndividual* third = Person("U3");
  AddChild(family, third);
  // The list before the drag is undated2, undated1, third. The last entry is taken out and put at
  // the front, and the other two keep their order.
  EXPECT_TRUE(ChildrenDragTo(family, 2, 0));
  EXPECT_EQ(Children(family), (Persons{third, undated2, undated1}));
}

// ---------------------------------------------------------------------------------------
// Further names and media

TEST_F(PersonsTest, FurtherNameDrag) {
  TIndividual* person = Person("P");
  TName* a = person->AddMoreName(NameVariation, "A /X/");
  TName* b = person->AddMoreName(NameVariation, "B /Y/");
  TName* c = person->AddMoreName(NameVariation, "C /Z/");
  Saved();
  // The name objects themselves are moved and not rewritten: the pointers obtained from
  // AddMoreName are still valid and turn up at their new positions.
  EXPECT_TRUE(MoreNamesDragTo(person, 0, 2));
  EXPECT_EQ(person->GetMoreName(0), b);
  EXPECT_EQ(person->GetMoreName(1), c);
  EXPECT_EQ(person->GetMoreName(2), a);
  EXPECT_TRUE(Modified());
  // Position 3 lies past the last of three names. The drag is refused instead of being pulled back
  // to the end, so a caller has to limit the target first, as DropPosition does.
  EXPECT_FALSE(MoreNamesDragTo(person, 0, 3));
}

TEST_F(PersonsTest, MediaMovesOnlyAmongTheRecordsOwnMedia) {
  // Three own media; the list shows media of events after them.
  struct Case {
    int position;
    bool up, down;
  };
  // The count passed is that of the record's own media. Position 3 is therefore a valid line in
  // the list but belongs to an event, and position 2 may not move down into that part.
  for (const Case& c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, false}, Case{3, false, false},
                        Case{-1, false, false}}) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(CanMoveMediumUp(c.position, 3), c.up);
    EXPECT_EQ(CanMoveMediumDown(c.position, 3), c.down);
  }
  TIndividual* person = Person("P");
  TMultimedia* m1 = NewMultimedia();
  TMultimedia* m2 = NewMultimedia();
  person->AddMedium(m1);
  person->AddMedium(m2);
  Saved();
  EXPECT_FALSE(MoveMediumUp(person, 0));
  EXPECT_FALSE(MoveMediumDown(person, 1));
  EXPECT_FALSE(Modified());
  EXPECT_TRUE(MoveMediumDown(person, 0));
  EXPECT_EQ(person->GetMedium(0), m2);
  EXPECT_TRUE(Modified());
  EXPECT_TRUE(MediaDragTo(person, 0, 1));
  EXPECT_EQ(person->GetMedium(0), m1);
  EXPECT_FALSE(MediaDragTo(person, 1, 2));  // past the own media

  // Links of a dropped medium or note: once, and marked.
  TFamily* family = Family(person, nullptr);
  Saved();
  EXPECT_TRUE(LinkMedium(family, m1));
  EXPECT_FALSE(LinkMedium(family, m1));
  // One use by the person and one by the family. The refused second link must not raise the count,
  // or the medium would seem to be in use after both links are gone.
  EXPECT_EQ(m1->UseCount(), 2);
  TNote* note = NewNote();
  EXPECT_TRUE(LinkNote(family, note));
  EXPECT_FALSE(LinkNote(family, note));
  EXPECT_EQ(note->UseCount(), 1);
  EXPECT_TRUE(Modified());
}

// ---------------------------------------------------------------------------------------
// Notes and citations

TEST_F(PersonsTest, NoteDeleteUnlinksOrAsksAndFrees) {
  TIndividual* person = Person("P");
  TIndividual* other = Person("O");
  TNote* shared = NewNote();
  TNote* own = NewNote();
  person->AddNote(shared);
  other->AddNote(shared);
  person->AddNote(own);
  // Both answers count their calls, so the test can tell a question that was refused from one that
  // was not asked.
  int asked = 0;
  auto refuse = [&asked] {
    ++asked;
    return false;
  };
  auto confirm = [&asked] {
    ++asked;
    return true;
  };
  FreeingLog log;
  Saved();
  // Another person still uses the note, so only this link goes and nothing is lost; that is why no
  // confirmation is asked for, even though one is supplied.
  EXPECT_EQ(DeleteNoteLink(person, shared, confirm, log.Notice()), TNoteDeleteResult::Unlinked);
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(person->HasNote(shared));
  EXPECT_TRUE(other->HasNote(shared));
  EXPECT_TRUE(Modified());

  Saved();
  // This is the last link, and removing it would destroy the text. After a refusal the link must
  // still be there and the tree unmarked.
  EXPECT_EQ(DeleteNoteLink(person, own, refuse, log.Notice()), TNoteDeleteResult::Kept);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(person->HasNote(own));
  EXPECT_FALSE(Modified());

  EXPECT_EQ(DeleteNoteLink(person, own, confirm, log.Notice()), TNoteDeleteResult::Freed);
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(tree_.notes.Contains(own));
  EXPECT_EQ(log.records, std::vector<TRecord*>{own});
  EXPECT_TRUE(Modified());
}

TEST_F(PersonsTest, CitationDeleteFindsTheListThatOwnsIt) {
  TIndividual* person = Person("P");
  TName* further = person->AddMoreName(NameVariation, "Other /Name/");
  TSource* source = NewSource();
  // Makes a separate citation of the same source on each call. The calls below hand it over and
  // keep only the raw pointer, which stays usable until the citation is deleted.
  auto citationOf = [source] {
    auto citation = std::make_unique<TSourceCit>();
    citation->SetSource(source);
    return citation;
  };
  TSourceCit* ofPerson = person->AddCitation(citationOf());
  // Name citations are addressed by index: -1 is the main name, 0 the first further name.
  TSourceCit* ofMainName = person->AddNameCitation(-1, citationOf());
  TSourceCit* ofFurtherName = person->AddNameCitation(0, citationOf());
  TEvent* birth = person->events.AddNew(EventBirth);
  TSourceCit* ofEvent = birth->AddCitation(citationOf());

  struct Case {
    const char* name;
    TRecord* record;
    TSourceCit* citation;
  };
  const Case cases[] = {
      {"the person's own", person, ofPerson},
      {"the main name's, listed under the person", person, ofMainName},
      {"a further name's, listed under the person", person, ofFurtherName},
      {"an event's", birth, ofEvent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreeingLog log;
    Saved();
    // Citations of names appear in the person's list, so given the person, the deletion has to
    // search its own citations and then those of its names. The source is returned because the
    // citation that pointed to it no longer exists.
    EXPECT_EQ(DeleteCitation(c.record, c.citation, log.Notice()), source);
    EXPECT_EQ(log.records, std::vector<TRecord*>{c.citation});
    EXPECT_TRUE(Modified());
  }
  EXPECT_EQ(person->CitationCount(), 0);
  EXPECT_EQ(person->GetNameCitationCount(-1), 0);
  EXPECT_EQ(further->citations.Count(), 0);
  EXPECT_EQ(birth->CitationCount(), 0);
  // A citation that the record does not hold is left alone.
  TSourceCit* kept = birth->AddCitation(citationOf());
  FreeingLog log;
  // The citation belongs to the birth event, and the search from the person does not reach into
  // events. The source is returned all the same, so the result does not tell whether anything was
  // deleted.
  EXPECT_EQ(DeleteCitation(person, kept, log.Notice()), source);
  EXPECT_TRUE(log.records.empty());
  EXPECT_EQ(birth->CitationCount(), 1);
}

// ---------------------------------------------------------------------------------------
// The call-name underline

TEST(IndiLinks, ToggleUnderlineWords) {
  // Underline flags as text: '_' underlined, '.' not.
  auto flags = [](const std::string& marks) {
    std::vector<bool> result;
    for (char c : marks) result.push_back(c == '_');
    return result;
  };
  struct Case {
    const char* name;
    const char* text;
    const char* before;
    int start, length;
    const char* after;
    int newStart, newLength;
  };
  // The range is cut to the text, freed of blanks at its ends and widened to whole words; the
  // result selects that range. A selection from 2 with length 5 covers characters 2 to 6, which
  // touch both Anna and Maria, so 0 to 9 is underlined, including the blank between them.
  // Underlining is cleared only if the whole range already has it; with 6 to 9 marked out of 5 to
  // 9 it is completed instead.
  const Case cases[] = {
      {"caret inside a word", "Anna Maria Luise", "................", 7, 0, "....._____......", 5, 5},
      {"caret at a word's start", "Anna Maria", "..........", 0, 0, "____......", 0, 4},
      {"selection starting on a blank", "Anna Maria", "..........", 4, 3, "....._____", 5, 5},
      {"selection reaching past the end", "Anna Maria", "..........", 6, 9, "....._____", 5, 5},
      {"selection ending on a blank", "Anna Maria Luise", "................", 1, 4, "____............", 0, 4},
      {"selection over two words", "Anna Maria Luise", "................", 2, 5, "__________......", 0, 10},
      {"underlined word loses it", "Anna Maria", "....._____", 6, 2, "..........", 5, 5},
      {"partly underlined gets it whole", "Anna Maria", "......____", 5, 1, "....._____", 5, 5},
      {"caret at the end changes nothing", "Anna", "....", 4, 0, "....", 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TUnderlineToggle result = ToggleUnderlineWords(c.text, flags(c.before), c.start, c.length);
    EXPECT_EQ(result.underlined, flags(c.after));
    EXPECT_EQ(result.selectionStart, c.newStart);
    EXPECT_EQ(result.selectionLength, c.newLength);
  }
  // Fewer flags than characters count as not underlined.
  EXPECT_EQ(ToggleUnderlineWords("Anna", {}, 1, 0).underlined, flags("____"));
}

// ---------------------------------------------------------------------------------------
// Drops

TEST(IndiLinks, DropTable) {
  using T = TDropTarget;
  using A = TDropAction;
  struct Case {
    int tag;
    TDropTarget target;
    bool shown, partnership;
    bool accepted;
    TDropAction action;
  };
  // A panel accepts a drag only if a record is shown, and the partnership targets also need a
  // partnership. A place edit takes places in addition to what its panel takes, so a note dropped
  // there still reaches the record. Names and event values are for the person's side only. A
  // refused drop carries the action None.
  const Case cases[] = {
      // The person panel.
      {DragNote, T::PersonPanel, true, false, true, A::Note},
      {DragMedium, T::PersonPanel, true, false, true, A::Medium},
      {DragSource, T::PersonPanel, true, false, true, A::Source},
      {DragName, T::PersonPanel, true, false, true, A::Name},
      {DragEventValue, T::PersonPanel, true, false, true, A::EventValue},
      {DragPlace, T::PersonPanel, true, false, false, A::None},
      {DragRepository, T::PersonPanel, true, false, false, A::None},
      {DragNote, T::PersonPanel, false, false, false, A::None},
      {DragReorder, T::PersonPanel, true, false, false, A::None},  // from another list
      // The partnership panel.
      {DragNote, T::PartnershipPanel, true, true, true, A::Note},
      {DragMedium, T::PartnershipPanel, true, true, true, A::Medium},
      {DragSource, T::PartnershipPanel, true, true, true, A::Source},
      {DragName, T::PartnershipPanel, true, true, false, A::None},
      {DragEventValue, T::PartnershipPanel, true, true, false, A::None},
      {DragPlace, T::PartnershipPanel, true, true, false, A::None},
      {DragNote, T::PartnershipPanel, true, false, false, A::None},
      {DragNote, T::PartnershipPanel, false, true, false, A::None},
      // Place edits.
      {DragPlace, T::PersonPlaceEdit, true, false, true, A::Place},
      {DragPlace, T::PersonPlaceEdit, false, false, false, A::None},
      {DragNote, T::PersonPlaceEdit, true, false, true, A::Note},
      {DragName, T::PersonPlaceEdit, true, false, true, A::Name},
      {DragPlace, T::PartnershipPlaceEdit, true, true, true, A::Place},
      {DragPlace, T::PartnershipPlaceEdit, true, false, false, A::None},
      {DragNote, T::PartnershipPlaceEdit, true, true, true, A::Note},
      {DragEventValue, T::PartnershipPlaceEdit, true, true, false, A::None},
      // Unknown tags.
      {9, T::PersonPanel, true, true, false, A::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tag " + std::to_string(c.tag) + " target " + std::to_string(static_cast<int>(c.target)) +
                 (c.shown ? " shown" : "") + (c.partnership ? " partnership" : ""));
    // The last field tells whether the drag began in the list under the pointer. It is false
    // throughout the table, which is why the reorder row is refused there.
    TDropDecision decision = DecideDrop({c.tag, c.target, c.shown, c.partnership, false});
    EXPECT_EQ(decision.accepted, c.accepted);
    EXPECT_EQ(decision.action, c.action);
  }
  // A reorder is a drag from the list it is dropped on.
  EXPECT_EQ(DecideDrop({DragReorder, T::PersonPanel, true, false, true}).action, A::Reorder);
  EXPECT_EQ(DecideDrop({DragReorder, T::PartnershipPanel, true, true, true}).action, A::Reorder);
  EXPECT_FALSE(DecideDrop({DragReorder, T::PartnershipPanel, true, false, true}).accepted);
  EXPECT_FALSE(DecideDrop({DragReorder, T::PersonPanel, false, false, true}).accepted);
}

// ---------------------------------------------------------------------------------------
// Place rows

TEST_F(PersonsTest, PlaceRowsDiffer) {
  // One kind per row, with 0 for an unused row. The places below are matched by the same index, so
  // the order of both arrays has to agree.
  const std::array<std::uint8_t, 8> personKinds{EventBirth, EventChristening, EventDeath, EventBurial, 0, 0, 0, 0};
  const std::array<std::uint8_t, 4> familyKinds{EventMarriage, EventDivorce, 0, 0};
  TIndividual* person = Person("P");
  person->events.AddNew(EventBirth)->place = "Berlin";
  TFamily* family = Family(person, nullptr);
  family->events.AddNew(EventMarriage)->place = "Hamburg";
  // The elements not listed are empty strings. For the christening row that equals a person
  // without such an event, so a missing event and an empty field count as the same.
  std::array<AnsiString, 8> personPlaces{"Berlin"};
  std::array<AnsiString, 4> familyPlaces{"Hamburg"};
  EXPECT_FALSE(PlaceRowsDiffer(person, family, personKinds, personPlaces, familyKinds, familyPlaces));
  // Without a person the person rows are skipped; the Berlin still held in the first row does not
  // count as a change.
  EXPECT_FALSE(PlaceRowsDiffer(nullptr, family, personKinds, personPlaces, familyKinds, familyPlaces));

  auto changedPerson = personPlaces;
  changedPerson[2] = "Bonn";  // a death place typed into an empty row
  // There is no death event to compare with, yet the text must count as a difference, or a place
  // typed into a new row would be dropped without notice.
  EXPECT_TRUE(PlaceRowsDiffer(person, family, personKinds, changedPerson, familyKinds, familyPlaces));
  auto changedFamily = familyPlaces;
  changedFamily[0] = "Kiel";
  EXPECT_TRUE(PlaceRowsDiffer(person, family, personKinds, personPlaces, familyKinds, changedFamily));
  // Without a selected partnership its rows do not count.
  EXPECT_FALSE(PlaceRowsDiffer(person, nullptr, personKinds, personPlaces, familyKinds, changedFamily));
}

// ---------------------------------------------------------------------------------------
// Portrait and further names

TEST(IndiLinks, FitPortraitRect) {
  struct Case {
    const char* name;
    int width, height, right, bottom;
    int newRight, newBottom;
  };
  // The longer side keeps the given size and the other is cut to the picture's proportions: 100 by
  // 200 in 40 by 40 gives 20 by 40. Rounding applies to the pixels cut off and not to the result,
  // so for width 5 the cut of 2.5 becomes 2 and leaves 3, while for width 3 the cut of 1.5 becomes
  // 2 and leaves 1. A picture without a size leaves the rectangle alone, which also avoids a
  // division by zero.
  const Case cases[] = {
      {"tall", 100, 200, 40, 40, 20, 40},
      {"wide", 300, 100, 60, 60, 60, 20},
      {"square", 50, 50, 40, 40, 40, 40},
      {"a half to the even neighbour: 5 - 2.5 cuts 2", 1, 2, 5, 5, 3, 5},
      {"a half to the even neighbour: 3 - 1.5 cuts 2", 1, 2, 3, 3, 1, 3},
      {"wide half: 7 - 3.5 cuts 4", 2, 1, 7, 7, 7, 3},
      {"no size", 0, 10, 30, 30, 30, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPortraitRect result = FitPortraitRect(c.width, c.height, {c.right, c.bottom});
    EXPECT_EQ(result.right, c.newRight);
    EXPECT_EQ(result.bottom, c.newBottom);
  }
}

TEST_F(PersonsTest, FurtherNamePartsAreNormalised) {
  // Slashes enclose the last name in the stored form, as in "Keep /Me/", so one typed into a part
  // would break it apart and is turned into a blank. Trimming has to come after that, since the
  // slash at the end of the next example leaves a blank of its own. Underscores are kept.
  EXPECT_EQ(NormalizeNamePart("  von/Berg  "), "von Berg");
  EXPECT_EQ(NormalizeNamePart(" Anna _Maria_/ "), "Anna _Maria_");
  EXPECT_EQ(NormalizeNamePart("//"), "");

  TIndividual* person = Person("P");
  TName* name = person->AddMoreName(NameVariation, "//");
  TName* other = person->AddMoreName(NameAlias, "Keep /Me/");
  Saved();
  // The result says that the name still belongs to the person, not that something changed; storing
  // equal values below also returns true but leaves the tree unmarked.
  EXPECT_TRUE(StoreMoreName(person, name, NameNickname, " Anna _Maria_ ", " von/Berg "));
  EXPECT_EQ(name->kind, NameNickname);
  EXPECT_EQ(name->firstNames, "Anna _Maria_");
  EXPECT_EQ(name->lastName, "von Berg");
  EXPECT_TRUE(Modified());
  // Storing the same again marks nothing.
  Saved();
  EXPECT_TRUE(StoreMoreName(person, name, NameNickname, "Anna _Maria_", "von Berg"));
  EXPECT_FALSE(Modified());
  // A married name keeps no first names.
  EXPECT_TRUE(StoreMoreName(person, name, NameMarried, "Anna", "Berg"));
  EXPECT_EQ(name->firstNames, "");
  // A name deleted meanwhile stores nothing, and the other name is unchanged.
  person->DeleteMoreName(name);
  Saved();
  // The pointer may dangle after the deletion, so the function has to look for its address among
  // the person's names before it reads or writes through it.
  EXPECT_FALSE(StoreMoreName(person, name, NameVariation, "X", "Y"));
  EXPECT_FALSE(Modified());
  EXPECT_EQ(other->firstNames, "Keep");
  EXPECT_EQ(other->lastName, "Me");
}

}  // namespace
