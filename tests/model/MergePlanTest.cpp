/*
 * Merging two person records takes two stages here: BuildMergePlan fills a TMergePlan or refuses,
 * and ExecuteMergePlan applies the plan to the tree and reports deletions through callbacks. The
 * table test takes its trees, expected captions and extra checks from merge_cases::Cases() and
 * runs both stages on them. The other tests cover the field comparison and the refusals, where the
 * plan has to end up empty.
 */
#include "MergeCases.h"

#include "model/DateFormat.h"
#include "model/Platform.h"

#include <algorithm>

namespace {

class MergePlanTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so clock_ and locale_ must stay declared ahead of the
  // scopes that take them.
  MergePlanTest() : clock_(EncodeDate(2026, 6, 1)), clockScope_(clock_), localeScope_(locale_) {
    SetDateFormat("dd.MM.yyyy");
  }
  FixedClock clock_;
  ScopedClock clockScope_;
  FixedLocale locale_;
  ScopedLocale localeScope_;
};

std::vector<std::string> Captions(const TMergePlan& plan) {
  std::vector<std::string> captions;
  for (const AnsiString& caption : plan.Captions()) captions.push_back(caption);
  return captions;
}

}  // namespace

TEST_F(MergePlanTest, CompareMergeField) {
  // An empty or equal merge value gives 0, a differing one 1, and a value that meets an empty keep
  // field 2. "ABT 1850" against "1850" gives 1, so containing the other text does not count as
  // equal.
  struct Case {
    const char* keep;
    const char* merge;
    int result;
  } cases[] = {{"a", "a", 0}, {"a", "", 0}, {"", "", 0}, {"a", "b", 1}, {"ABT 1850", "1850", 1}, {"", "b", 2}};
  for (const Case& c : cases) EXPECT_EQ(CompareMergeField(c.keep, c.merge), c.result) << c.keep << "/" << c.merge;
}

TEST_F(MergePlanTest, PlansAndMergesOfTheTable) {
  for (const merge_cases::TCase& c : merge_cases::Cases()) {
    SCOPED_TRACE(c.name);
    TFamTree tree;
    TCurrentTreeScope scope(&tree);
    merge_cases::TSetup setup;
    c.build(setup);
    TMergePlan plan;
    const bool built = BuildMergePlan(plan, setup.K, setup.M);
    EXPECT_EQ(built, c.planned);
    EXPECT_EQ(Captions(plan), c.captions);
    if (!built) {
      EXPECT_TRUE(plan.Empty());
      continue;
    }
    // The indexes refer to the plan as built, so unchecking comes after the captions are compared
    // and before the plan is executed.
    for (int index : setup.uncheck) plan.Action(index).Checked = false;
    // Copied now because setup.M is gone from the tree after the merge; later these pointers are
    // compared by address and not followed.
    std::vector<TFamily*> familiesOfM(setup.M->Families().begin(), setup.M->Families().end());
    std::vector<const void*> announced;
    TMergeCallbacks callbacks;
    // The person has to be announced before any family, note or medium, hence the empty list.
    callbacks.individualDeleted = [&](TIndividual* person) {
      EXPECT_TRUE(announced.empty());
      announced.push_back(person);
    };
    callbacks.familyDeleted = [&](TFamily* family) {
      EXPECT_TRUE(tree.families.Contains(family));
      announced.push_back(family);
    };
    // A note is announced when its last use is gone but while the tree still holds it, so a
    // listener can still find it there.
    callbacks.noteDeleted = [&](TNote* note) {
      EXPECT_EQ(note->UseCount(), 0);
      EXPECT_TRUE(tree.notes.Contains(note));
      announced.push_back(note);
    };
    callbacks.mediumDeleted = [&](TMultimedia* medium) {
      EXPECT_EQ(medium->UseCount(), 0);
      EXPECT_TRUE(tree.media.Contains(medium));
      announced.push_back(medium);
    };
    const int notesBefore = tree.notes.Count(), mediaBefore = tree.media.Count();
    // Clears whatever building the case left set, so that Modified() below proves the merge set
    // it.
    tree.SetModified(false);
    {
      // With no current tree, execution has to work through the tree it is given as an argument.
      TCurrentTreeScope none(nullptr);
      ExecuteMergePlan(tree, plan, setup.K, setup.M, callbacks);
    }
    EXPECT_TRUE(tree.Modified());
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced.front(), setup.M);
    for (TFamily* family : familiesOfM)
      EXPECT_NE(std::find(announced.begin(), announced.end(), family), announced.end());
    // Every note and medium freed was announced.
    std::size_t freed = static_cast<std::size_t>((notesBefore - tree.notes.Count()) + (mediaBefore - tree.media.Count()));
    // With two families and one freed note the list must hold 1 + 2 + 1 = 4 entries; a repeated
    // announcement would break the sum.
    EXPECT_EQ(announced.size(), 1 + familiesOfM.size() + freed);
    EXPECT_FALSE(tree.individuals.Contains(setup.M));
    EXPECT_TRUE(tree.individuals.Contains(setup.K));
    merge_cases::ExpectTreeIntact(tree);
    if (c.check) c.check(setup);
  }
}

TEST_F(MergePlanTest, NoPlanWithoutTwoPersons) {
  TFamTree tree;
  TCurrentTreeScope scope(&tree);
  TIndividual* person = merge_cases::Person("Hans", "Meier", SexMale);
  TMergePlan plan;
  // The plan starts with an item so that Empty() below shows a refused build clears old content.
  AddMergeItem(plan, MergeGUID, "x", {}, {}, nullptr);
  EXPECT_FALSE(BuildMergePlan(plan, person, person));
  EXPECT_TRUE(plan.Empty());
  EXPECT_FALSE(BuildMergePlan(plan, person, nullptr));
  EXPECT_FALSE(BuildMergePlan(plan, nullptr, person));
}

// The refusals, each with its reason; a grandparent and a grandchild are refused both ways.
TEST_F(MergePlanTest, RefusalsSayWhy) {
  TFamTree tree;
  TCurrentTreeScope scope(&tree);
  TIndividual* grandfather = merge_cases::Person("Karl", "Meier", SexMale);
  TIndividual* father = merge_cases::Person("Hans", "Meier", SexMale);
  TIndividual* mother = merge_cases::Person("Anna", "Berg", SexFemale);
  TIndividual* child = merge_cases::Person("Hans", "Meier", SexMale);
  TIndividual* stranger = merge_cases::Person("Hans", "Meier", SexMale);
  // Links are set in both directions, from the family to its persons and back; a null parent is
  // skipped.
  auto family = [](TIndividual* husband, TIndividual* wife, TIndividual* kid) {
    TFamily* made = NewFamily();
    made->husband = husband;
    made->wife = wife;
    if (husband) husband->AddFamily(made);
    if (wife) wife->AddFamily(made);
    made->children.Add(kid, 1, 1);
    kid->parentFamilies.Add(made);
  };
  family(grandfather, nullptr, father);
  family(father, mother, child);
  struct Case {
    TIndividual* keep;
    TIndividual* merge;
    TMergeRefusal refusal;
  };
  // The stranger shares name and sex with the child but has no family, so that pair is accepted.
  // BuildMergePlan must succeed exactly where MergeRefusal gives None.
  for (const Case& c : {Case{nullptr, child, TMergeRefusal::MissingPerson}, Case{child, child, TMergeRefusal::SameRecord},
                        Case{father, mother, TMergeRefusal::Partner}, Case{mother, father, TMergeRefusal::Partner},
                        Case{grandfather, child, TMergeRefusal::KeepIsAncestor},
                        Case{mother, child, TMergeRefusal::KeepIsAncestor},
                        Case{child, grandfather, TMergeRefusal::KeepIsDescendant},
                        Case{child, stranger, TMergeRefusal::None}}) {
    EXPECT_EQ(MergeRefusal(c.keep, c.merge), c.refusal);
    TMergePlan plan;
    EXPECT_EQ(BuildMergePlan(plan, c.keep, c.merge), c.refusal == TMergeRefusal::None);
  }
}
