// The content editor's field tree: building blocks, caption numbers, field flags, the event
// sets and expansion.
#include "chartwindow/GraphContent_Fields.h"

#include "model/GEDCOMclasses.h"
#include "model/GEDCOMclasses_Individual.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The child of the caption number; null when none.
TFieldNode* Child(std::vector<TFieldNode>& nodes, int caption) {
  // Looks at one level and returns the first match. The pointer leads into the vector itself, so
  // it holds only until that vector is changed or destroyed.
  for (TFieldNode& node : nodes)
    if (node.caption == caption) return &node;
  return nullptr;
}

// Compares the whole path, prefixes included, so a field below the father is found as
// "FATHER.LASTNAME" and not as "LASTNAME". Nodes without a line are passed over.
TFieldNode* ChildByPath(std::vector<TFieldNode>& nodes, const std::string& path) {
  for (TFieldNode& node : nodes)
    if (node.Line() && node.Line()->path == path) return &node;
  return nullptr;
}

// An empty list for a node without a line makes a comparison fail instead of reading through a
// null pointer.
std::vector<int> Numbers(const TFieldNode& node) {
  const TContentNodeLine* line = node.Line();
  return line ? std::vector<int>{line->lng1, line->lng2, line->lng3} : std::vector<int>{};
}

// Unless a test passes the sets of a real tree, every event type that the editor offers counts as
// used.
TFieldTreeOptions Options(std::uint8_t flags, TContentEventTypes events = AllContentEventTypes()) {
  TFieldTreeOptions options;
  options.fieldFlags = flags;
  options.events = events;
  return options;
}

}  // namespace

// Follows the facts group of a person down to single fields. Each field's path joins the steps
// that lead to it, and its line carries the caption numbers of the groups around it, outermost
// first.
TEST(GraphContentFieldsTest, PersonFactsAndTheirCaptionNumbers) {
  const TFieldTreeOptions options = Options(0);
  auto root = BuildFieldTreeRoot(0, options);
  ASSERT_GE(root.size(), 3u);
  EXPECT_EQ(root[0].Line()->path, "<NEWLINE>");
  EXPECT_EQ(root[0].picture, FieldPictureLineBreak);
  EXPECT_EQ(root[1].Line()->path, "<USER>");
  EXPECT_EQ(root[1].picture, FieldPictureUserText);
  ASSERT_NE(ChildByPath(root, "LASTNAME"), nullptr);
  EXPECT_EQ(ChildByPath(root, "KEKULE"), nullptr);  // no field flag

  TFieldNode* facts = Child(root, 5050);
  ASSERT_NE(facts, nullptr);
  // This group holds no pending expansion: its children are built together with the root, unlike
  // the father's node in the next test.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(facts->data));
  ASSERT_FALSE(facts->children.empty());
  EXPECT_EQ(facts->children[0].caption, 9100);  // "all events" first
  TFieldNode* death = Child(facts->children, 9114);
  ASSERT_NE(death, nullptr);
  TFieldNode* age = Child(death->children, 8160);
  ASSERT_NE(age, nullptr);
  TFieldNode* years = ChildByPath(age->children, "DEAT.AGE.YEARS");
  ASSERT_NE(years, nullptr);
  EXPECT_TRUE(years->IsField());
  // Death, then age, then the field's own caption: three levels fill all three numbers exactly.
  EXPECT_EQ(Numbers(*years), (std::vector<int>{9114, 8160, 5923}));
  EXPECT_FALSE(age->IsField());  // a group line cannot be added
  EXPECT_NE(ChildByPath(death->children, "DEAT.CAUSE"), nullptr);

  TFieldNode* birth = Child(facts->children, 9104);
  ASSERT_NE(birth, nullptr);
  // Birth is the counterpart to death: the age group and the cause, both present there, must be
  // missing here.
  EXPECT_EQ(Child(birth->children, 8160), nullptr);
  EXPECT_EQ(Child(birth->children, 8166), nullptr);
  EXPECT_EQ(ChildByPath(birth->children, "BIRT.CAUSE"), nullptr);
  // The caption for all events of one type is the single event's caption plus 300, here 9104 and
  // 9404.
  EXPECT_NE(Child(facts->children, 9404), nullptr);  // "all Births" with show unused
  EXPECT_EQ(Child(facts->children, 9146), nullptr);  // a witness's mirror event never

  // Deeper than three groups the first three numbers are kept.
  TFieldNode* sources = Child(death->children, 5150);
  ASSERT_NE(sources, nullptr);
  TFieldNode* notes = Child(sources->children, 5200);
  ASSERT_NE(notes, nullptr);
  // The text lies below death, sources and notes, which already take the three places, so its own
  // caption has no room.
  EXPECT_EQ(Numbers(*ChildByPath(notes->children, "DEAT.SOURCES[ALL].NOTES[ALL].TEXT")),
            (std::vector<int>{9114, 5150, 5200}));
}

TEST(GraphContentFieldsTest, FieldFlagsAndExpansion) {
  // The flags are combined bit by bit; GENERATION and SARAGOSSA below stay out because their flags
  // are not among these three.
  const TFieldTreeOptions options = Options(FieldFlagKekule | FieldFlagParents | FieldFlagIndiNo);
  auto root = BuildFieldTreeRoot(0, options);
  EXPECT_EQ(ChildByPath(root, "KEKULE")->picture, FieldPictureNumber);
  EXPECT_NE(ChildByPath(root, "INDI_NO"), nullptr);
  EXPECT_EQ(ChildByPath(root, "GENERATION"), nullptr);
  EXPECT_EQ(ChildByPath(root, "SARAGOSSA"), nullptr);

  TFieldNode* father = Child(root, 5000);
  ASSERT_NE(father, nullptr);
  // The father's branch is built on demand. Until ExpandFieldNode runs, the node merely knows that
  // it can be expanded, so reading its children earlier finds none.
  EXPECT_TRUE(father->HasChildrenToBuild());
  EXPECT_TRUE(father->children.empty());
  ExpandFieldNode(*father, options);
  // Expansion replaces the node's data: the pending expansion gives way to a TTempID holding the
  // node's caption number. That change is what makes the second call below do nothing.
  ASSERT_TRUE(std::holds_alternative<TTempID>(father->data));
  EXPECT_EQ(std::get<TTempID>(father->data).number, 5000);
  TFieldNode* lastName = ChildByPath(father->children, "FATHER.LASTNAME");
  ASSERT_NE(lastName, nullptr);
  // The father's caption comes before the field's own, and the unused third place stays 0.
  EXPECT_EQ(Numbers(*lastName), (std::vector<int>{5000, 5011, 0}));
  // Under the father no father and mother again; his parents are still offered.
  EXPECT_EQ(Child(father->children, 5000), nullptr);
  EXPECT_NE(Child(father->children, 9006), nullptr);
  // The options are passed on to the expansion, so the Kekule flag works below the father too.
  EXPECT_NE(ChildByPath(father->children, "FATHER.KEKULE"), nullptr);
  ExpandFieldNode(*father, options);  // no longer an expansion: nothing changes
  EXPECT_NE(ChildByPath(father->children, "FATHER.LASTNAME"), nullptr);

  // The partnerships of a person: the own partnership with field flag 32, else all marriages.
  EXPECT_EQ(std::get<TExpandTree>(Child(root, 5020)->data).prefix, "MARRIAGES[ALL].");
  auto own = BuildFieldTreeRoot(0, Options(FieldFlagPartnership));
  EXPECT_EQ(std::get<TExpandTree>(Child(own, 5020)->data).prefix, "PARTNERSHIP.");
  EXPECT_EQ(Child(own, 5000), nullptr);

  // Partnerships: the husband's number only with field flag 8, none for the wife.
  auto families = BuildFieldTreeRoot(1, Options(FieldFlagIndiNo | FieldFlagFamNo));
  EXPECT_NE(ChildByPath(families, "FAM_NO"), nullptr);
  EXPECT_EQ(ChildByPath(families, "PARTNER_NO"), nullptr);
  TFieldNode* husband = Child(families, 5021);
  TFieldNode* wife = Child(families, 5022);
  // Both pointers are read without further checks below, so the test must stop here if either is
  // null.
  ASSERT_TRUE(husband && wife);
  EXPECT_NE(ChildByPath(husband->children, "HUSB.INDI_NO"), nullptr);
  EXPECT_EQ(ChildByPath(wife->children, "WIFE.INDI_NO"), nullptr);
  EXPECT_EQ(Numbers(*ChildByPath(wife->children, "WIFE.LASTNAME")), (std::vector<int>{5022, 5011, 0}));
  TFieldNode* otherMarriages = Child(husband->children, 8222);
  ASSERT_NE(otherMarriages, nullptr);
  // The prefix names the husband's side, so that the branch leads to his other partnerships.
  // std::get throws if the node is not waiting for expansion.
  EXPECT_EQ(std::get<TExpandTree>(otherMarriages->data).prefix, "HUSBPARTNERSHIPS[ALL].");
  TFieldNode* familyFacts = Child(families, 5050);
  ASSERT_NE(familyFacts, nullptr);
  EXPECT_NE(Child(familyFacts->children, 9144), nullptr);  // marriage
  EXPECT_EQ(Child(familyFacts->children, 9104), nullptr);  // no births of families
}

// The first argument picks the kind of record whose tree is built; each kind is sampled by a few
// fields of its own.
TEST(GraphContentFieldsTest, OtherKindsAndTheirGroups) {
  auto sources = BuildFieldTreeRoot(3, Options(0));
  TFieldNode* repository = Child(sources, 5130);
  ASSERT_NE(repository, nullptr);
  // The group is found under caption 5130, but its fields carry 5131 as the group's number. The
  // submitter below uses 5850 for both, so the two numbers must not be taken as always equal.
  EXPECT_EQ(Numbers(*ChildByPath(repository->children, "REPOSITORY.NAME")), (std::vector<int>{5131, 5134, 0}));
  EXPECT_NE(ChildByPath(sources, "PICTURES[1].PICTURE"), nullptr);

  auto pages = BuildFieldTreeRoot(7, Options(0));
  TFieldNode* submitter = Child(pages, 5850);
  ASSERT_NE(submitter, nullptr);
  EXPECT_EQ(Numbers(*ChildByPath(submitter->children, "SUBM.NAME")), (std::vector<int>{5850, 5851, 0}));
  EXPECT_EQ(ChildByPath(pages, "PAGENO")->picture, FieldPictureNumber);

  auto events = BuildFieldTreeRoot(2, Options(0));
  EXPECT_NE(ChildByPath(events, "CAUSE"), nullptr);  // event type 0
  EXPECT_NE(Child(events, 5500), nullptr);           // attendants with detail
  EXPECT_EQ(Child(events, 8160), nullptr);
  auto tasks = BuildFieldTreeRoot(5, Options(0));
  EXPECT_NE(ChildByPath(tasks, "EXPENSES"), nullptr);
  // A kind without fields of its own still yields a root of two nodes rather than an empty one.
  EXPECT_EQ(BuildFieldTreeRoot(9, Options(0)).size(), 2u);
}

// Being used twice is counted within one record, not over the tree: two persons with one
// occupation each do not count, one person with two deaths does.
TEST(GraphContentFieldsTest, EventSetsOfATree) {
  TFamTree tree;
  auto* first = tree.individuals.Add(std::make_unique<TIndividual>());
  first->events.AddNew(EventOccupation);
  first->events.AddNew(EventBirth);
  // Added so that its absence from the used set below shows a deliberate exclusion and not just
  // missing data.
  first->events.AddNew(EventWitnessLink);
  auto* second = tree.individuals.Add(std::make_unique<TIndividual>());
  second->events.AddNew(EventOccupation);
  second->events.AddNew(EventDeath);
  second->events.AddNew(EventDeath);
  auto* family = tree.families.Add(std::make_unique<TFamily>());
  family->events.AddNew(EventMarriage);

  // The sets are taken after all events have been added; later additions to the tree would not
  // show in them.
  const TContentEventTypes sets = UsedContentEventTypes(tree);
  EXPECT_TRUE(sets.personUsed.test(EventOccupation));
  EXPECT_FALSE(sets.personUsedTwice.test(EventOccupation));  // once in each person
  EXPECT_TRUE(sets.personUsedTwice.test(EventDeath));
  EXPECT_FALSE(sets.personUsed.test(EventWitnessLink));
  EXPECT_TRUE(sets.familyUsed.test(EventMarriage));
  EXPECT_FALSE(sets.familyUsedTwice.test(EventMarriage));

  auto root = BuildFieldTreeRoot(0, Options(0, sets));
  TFieldNode* facts = Child(root, 5050);
  ASSERT_NE(facts, nullptr);
  EXPECT_NE(Child(facts->children, 9131), nullptr);
  // The entry for all events of a type needs that type twice in one record. Occupation gets 9131
  // but not 9431, while the double death brings 9414.
  EXPECT_EQ(Child(facts->children, 9431), nullptr);
  EXPECT_NE(Child(facts->children, 9414), nullptr);
  EXPECT_EQ(Child(facts->children, 9110), nullptr);  // nobody christened
  auto unused = BuildFieldTreeRoot(0, Options(0));
  // With the full sets the entry for all occupations is back, so its absence above comes from the
  // tree's data.
  EXPECT_NE(Child(Child(unused, 5050)->children, 9431), nullptr);

  const TContentEventTypes all = AllContentEventTypes();
  // The person types have gaps: 36, 47 and 50 are in, 37 and 46 are out, and 0 is no type at all.
  // The family types are sampled in the same way.
  EXPECT_TRUE(all.personUsed.test(36) && all.personUsed.test(47) && all.personUsed.test(50));
  EXPECT_FALSE(all.personUsed.test(37) || all.personUsed.test(46) || all.personUsed.test(0));
  EXPECT_TRUE(all.familyUsed.test(1) && all.familyUsed.test(45) && all.familyUsed.test(51));
  EXPECT_FALSE(all.familyUsed.test(3) || all.familyUsed.test(46));
}
