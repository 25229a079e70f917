// Building the tree charts: rows, couples, numberings, siblings, generation headers, limits.
#include "TreeTestSupport.h"

#include "chart/RenderContent.h"
#include "model/GEDCOMclasses.h"

#include <filesystem>
#include <map>
#include <set>

namespace {

// Keeps the order of the reps, so comparing the result with a literal list checks the order in the
// row as well as its members. A rep without an individual becomes "none" and shows up in that
// comparison instead of dereferencing null.
std::vector<AnsiString> Names(const std::vector<TIndiRep*>& reps) {
  std::vector<AnsiString> names;
  for (TIndiRep* rep : reps) names.push_back(rep->Individual() ? rep->Individual()->FirstNames() : "none");
  return names;
}

}  // namespace

TEST_F(TreeTest, OneBoxTreeOfAPersonWithoutParents) {
  Read(FixturePath("families.ged"));
  auto output = Make(1, Person(1));  // Adam has no parents
  // Layout settings are changed between Make and Lay: the sizes and positions read below come from
  // Lay, so a later change would not show in them.
  output->Layout()->Contents(TRenderSettings::KindHeader).Clear();  // no header wider than the box
  Lay(*output);
  // The cast to a reference throws std::bad_cast if Make returned another kind of output, so the
  // test fails here and not on a null pointer further down.
  auto& tree = dynamic_cast<TGraphTree&>(*output);
  EXPECT_EQ(tree.LowestGeneration(), 0);
  EXPECT_EQ(tree.HighestGeneration(), 0);
  // ASSERT and not EXPECT, because the next statement indexes the row and must not run on an empty
  // one.
  ASSERT_EQ(tree.PersonRow(0).size(), 1u);
  const TRep& box = *tree.PersonRow(0)[0];
  const TRenderSettings& layout = *tree.Layout();
  const TRenderFrame& background = layout.Contents(TRenderSettings::KindBackground).frame1;
  // The page is the box with the margins; the footer sits right below the box.
  EXPECT_DOUBLE_EQ(box.left, layout.pageMarginLeft + background.marginLeft.mm);
  EXPECT_DOUBLE_EQ(box.top, layout.pageMarginTop + background.marginTop.mm);
  EXPECT_NEAR(tree.FooterRep()->top, box.top + box.height + background.marginBottom.mm, 1e-4);
  EXPECT_NEAR(tree.chartHeight, tree.FooterRep()->top + tree.FooterRep()->height + layout.pageMarginBottom, 1e-4);
  EXPECT_NEAR(tree.chartWidth, box.left + box.width + background.marginRight.mm + layout.pageMarginRight, 1e-4);
  EXPECT_EQ(tree.pageCount, 1);
  EXPECT_EQ(tree.Caption(1), "Ancestors of Adam Moss");
}

TEST_F(TreeTest, AHeaderWiderThanTheTreeWidensThePageAndCentresTheTree) {
  Read(FixturePath("families.ged"));
  auto narrow = Make(1, Person(1));
  narrow->Layout()->Contents(TRenderSettings::KindHeader).Clear();
  Lay(*narrow);
  auto wide = Tree(1, Person(1));  // the title is wider than Adam's box
  const TRenderSettings& layout = *wide->Layout();
  // Both widths include the left page margin and leave out the right one, so they can be compared
  // directly. With margins of 10, a narrow chart of 100 gives 90, and a header of 130 gives 140.
  // The wide chart must then measure 150.
  const double treeWidth = narrow->chartWidth - layout.pageMarginRight;
  const double headerWidth = wide->HeaderRep()->width + layout.pageMarginLeft;
  // Guards the premise of the test: with a header no wider than the tree, the checks below would
  // say nothing about widening.
  ASSERT_GT(headerWidth, treeWidth);
  EXPECT_NEAR(wide->chartWidth, headerWidth + layout.pageMarginRight, 1e-4);
  const TRep& before = *dynamic_cast<TGraphTree&>(*narrow).PersonRow(0)[0];
  const TRep& after = *wide->PersonRow(0)[0];
  // Half of the surplus goes to each side. For widths of 90 and 140 the box moves right by 25.
  EXPECT_NEAR(after.left - before.left, (headerWidth - treeWidth) / 2, 1e-4);
  EXPECT_NEAR(wide->FooterRep()->width, wide->HeaderRep()->width, 1e-9);
}

TEST_F(TreeTest, PedigreeCollapseGivesOneRepWithConnectorsFromBothFamilies) {
  Read(FixturePath("pedigree.ged"));
  auto tree = Tree(1, Person(1));
  TIndividual* hans = Person(10);
  TIndiRep* rep = tree->FindIndiRep(hans);
  ASSERT_TRUE(rep);
  // Hans would stand in row 2 as Mary's father but in row 3 as Otto's. The farther row wins, so he
  // stands above both of his children.
  EXPECT_EQ(rep->generation, 3);
  // FindIndiRep returns a single rep and could not reveal a second one, so the rows are counted
  // one by one. Each comparison adds 1 or 0.
  int repsOfHans = 0;
  for (std::int32_t g = tree->LowestGeneration(); g <= tree->HighestGeneration(); ++g)
    for (TIndiRep* person : PersonsOf(*tree, g)) repsOfHans += person->Individual() == hans;
  EXPECT_EQ(repsOfHans, 1);
  // The grandparents' partnership leads to Otto (row 2) and, jumping, to Mary (row 1).
  ASSERT_FALSE(tree->PartnershipRow(3).empty());
  auto* partnership = static_cast<TFamRep*>(tree->PartnershipRow(3)[0]);
  // Compares pointers, not persons: the partnership has to use the very rep found above. It is an
  // ASSERT because the connectors checked next belong to this couple.
  ASSERT_EQ(partnership->husbandRep, rep);
  EXPECT_EQ(tree->FindFamRep(partnership->Family()), partnership);
  std::vector<TIndividual*> children;
  std::vector<bool> jumps;
  // The list holds connectors as plain TRep pointers, hence the cast. Connectors of other types
  // are skipped, and the two vectors stay parallel: jumps[i] belongs to children[i].
  for (TRep* item : *partnership->connectorList) {
    auto* connector = static_cast<TConnectorRep*>(item);
    if (connector->connectorType != ConnectorChild) continue;
    children.push_back(IndividualOf(connector->endRep));
    jumps.push_back(connector->jump);
  }
  EXPECT_EQ(children, (std::vector<TIndividual*>{Person(4), Person(3)}));
  EXPECT_EQ(jumps, (std::vector<bool>{false, true}));
}

TEST_F(TreeTest, CoupleOrderFromTheDescendantSide) {
  Read(FixturePath("families.ged"));
  // Adam is the husband: his wives stand after him in family order.
  auto husband = Tree(2, Person(1));
  EXPECT_EQ(Names(PersonsOf(*husband, 0)), (std::vector<AnsiString>{"Adam", "Beth", "Cleo"}));
  // Jane is the wife: each husband stands before her, the later one nearer to her.
  auto wife = Tree(2, Person(10));
  EXPECT_EQ(Names(PersonsOf(*wife, 0)), (std::vector<AnsiString>{"Karl", "Leo", "Jane"}));
  // In every partnership box the husband stands left of the wife.
  for (auto* tree : {husband.get(), wife.get()})
    for (TRep* rep : tree->PartnershipRow(0)) {
      auto* family = static_cast<TFamRep*>(rep);
      // Reads the positions after layout, which covers both cases: the start person as husband and
      // the start person as wife.
      EXPECT_LT(family->husbandRep->left, family->wifeRep->left);
    }
}

TEST_F(TreeTest, DescendantNumberingRunsAcrossFamilies) {
  Read(FixturePath("families.ged"));
  auto tree = Tree(2, Person(1));
  std::vector<std::pair<AnsiString, AnsiString>> numbers;
  // Generations count downwards from the start person, so -1 is the row of the children. The
  // filter drops reps without a number, yet a child that lost its number would still fail the
  // comparison, as its entry would be missing. A count restarted in each family would repeat 1.1.
  for (TIndiRep* rep : PersonsOf(*tree, -1))
    if (!rep->numbering.empty()) numbers.emplace_back(rep->Individual()->FirstNames(), rep->numbering);
  EXPECT_EQ(numbers, (std::vector<std::pair<AnsiString, AnsiString>>{{"Dan", "1.1"}, {"Eve", "1.2"}, {"Finn", "1.3"}}));
  // Partners have no numbering.
  for (TIndiRep* rep : PersonsOf(*tree, 0))
    if (rep->Individual() != Person(1)) {
      EXPECT_TRUE(rep->numbering.empty());
    }
}

TEST_F(TreeTest, DescendantLineNumbersEveryGeneration) {
  Read(FixturePath("lines.ged"));
  auto tree = Tree(2, Person(71));  // the first of the descendant line
  // The start person is generation 0, so -19 means twenty generations in one line.
  EXPECT_EQ(tree->LowestGeneration(), -19);
  ASSERT_EQ(PersonsOf(*tree, -19).size(), 1u);
  // One part for each generation: "1" for the start person, "1.1" for the child, and nineteen
  // times ".1" at the end of the line.
  AnsiString expected = "1";
  for (int i = 0; i < 19; ++i) expected += ".1";
  EXPECT_EQ(PersonsOf(*tree, -19)[0]->numbering, expected);
}

TEST_F(TreeTest, KekuleNumbersStopDoublingAt2To62) {
  Read(FixturePath("lines.ged"));
  auto tree = Tree(1, Person(1));
  EXPECT_EQ(tree->HighestGeneration(), 69);
  // A father's number is twice that of his child, so the first person of row g has 2 to the power
  // g, for example 8 in row 3. The cast to 64 bits is needed because shifting a plain int this far
  // is undefined.
  EXPECT_EQ(PersonsOf(*tree, 61)[0]->kekuleNumber, std::int64_t(1) << 61);
  EXPECT_EQ(PersonsOf(*tree, 62)[0]->kekuleNumber, std::int64_t(1) << 62);
  // 2 to the power 63 does not fit into a signed 64-bit integer. From this row on the number is 0,
  // standing for no number, while the persons themselves are still shown.
  EXPECT_EQ(PersonsOf(*tree, 63)[0]->kekuleNumber, 0);
  EXPECT_EQ(PersonsOf(*tree, 69)[0]->kekuleNumber, 0);
}

TEST_F(TreeTest, SingleFamilyTreeShowsParentsAndChildrenAndKeepsTheLimits) {
  Read(FixturePath("pedigree.ged"));
  auto output = Make(4, Person(2));  // Paul: parents Otto and Anna, child Carl
  // Limits far beyond one generation show that this type of tree restricts itself to the rows -1
  // to 1 whatever the layout allows.
  output->Layout()->limitGenerationsAncestors = 99;
  output->Layout()->limitGenerationsDescendents = 99;
  Lay(*output);
  auto& tree = dynamic_cast<TGraphTree&>(*output);
  EXPECT_EQ(tree.LowestGeneration(), -1);
  EXPECT_EQ(tree.HighestGeneration(), 1);
  EXPECT_EQ(Names(PersonsOf(tree, 1)), (std::vector<AnsiString>{"Otto", "Anna"}));
  EXPECT_EQ(Names(PersonsOf(tree, -1)), (std::vector<AnsiString>{"Carl"}));
  EXPECT_TRUE(tree.PersonRow(2).empty());
  // The restriction must not be left behind in the layout, where it would cut down a later tree
  // that uses the same settings.
  EXPECT_EQ(output->Layout()->limitGenerationsAncestors, 99);
  EXPECT_EQ(output->Layout()->limitGenerationsDescendents, 99);
}

TEST_F(TreeTest, GenerationHeadersStandFirstInTheirRows) {
  Read(FixturePath("families.ged"));
  auto output = Make(2, Person(1));
  output->Layout()->optionGenerationHeaders = true;
  Lay(*output);
  auto& tree = dynamic_cast<TGraphTree&>(*output);
  for (std::int32_t g = tree.LowestGeneration(); g <= tree.HighestGeneration(); ++g) {
    ASSERT_FALSE(tree.PersonRow(g).empty());
    // The pointer form of the cast yields null if the row starts with a person, and the assertion
    // then reports the generation.
    auto* header = dynamic_cast<TSubHeaderRep*>(tree.PersonRow(g)[0]);
    ASSERT_TRUE(header) << g;
    EXPECT_EQ(header->numberText, std::to_string(g));
    EXPECT_EQ(header->value, g);
    // The expected title comes from the same formatter, so the test does not depend on the wording
    // of generation names.
    EXPECT_EQ(header->title, ApplyContentFormat(std::to_string(g), "GENERATIONNAME"));
    EXPECT_EQ(header->page, 1);
  }
  // The search for persons skips the headers.
  EXPECT_EQ(tree.FindIndiRep(Person(1)), PersonsOf(tree, 0)[0]);
}

TEST_F(TreeTest, SiblingsGetSuffixLettersInFamilyOrder) {
  Read(FixturePath("siblings.ged"));
  auto output = Make(1, Person(1));  // Tom, the second of three
  output->Layout()->optionGeneration0Siblings = true;
  Lay(*output);
  auto& tree = dynamic_cast<TGraphTree&>(*output);
  std::vector<std::pair<AnsiString, AnsiString>> row;
  for (TIndiRep* rep : PersonsOf(tree, 0)) row.emplace_back(rep->Individual()->FirstNames(), rep->kekuleSuffix);
  // The letters follow the order of the children in the family, not the start person: Tom is the
  // start person and still gets "b".
  EXPECT_EQ(row, (std::vector<std::pair<AnsiString, AnsiString>>{{"Sue", "a"}, {"Tom", "b"}, {"Ray", "c"}}));
  // Siblings share the start person's number and differ only in the suffix, giving 1a, 1b and 1c.
  for (TIndiRep* rep : PersonsOf(tree, 0)) EXPECT_EQ(rep->kekuleNumber, 1);

  // An only child gets no suffix.
  auto only = Make(1, Person(6));
  only->Layout()->optionGeneration0Siblings = true;
  Lay(*only);
  auto persons = PersonsOf(dynamic_cast<TGraphTree&>(*only), 0);
  ASSERT_EQ(persons.size(), 1u);
  EXPECT_EQ(persons[0]->kekuleSuffix, "");
}

TEST_F(TreeTest, FullFamilyTreeShowsSiblingsAndRelatives) {
  Read(FixturePath("siblings.ged"));
  auto tree = Tree(5, Person(1));
  EXPECT_EQ(PersonsOf(*tree, 0).size(), 3u);
  EXPECT_EQ(tree->Caption(0), "All Relatives of Tom Gray");
  EXPECT_EQ(dynamic_cast<TAncDescTree&>(*tree).Mode(), ModeFullFamily);
}

TEST_F(TreeTest, DamagedDataAndHugeLimitsStayInsideTheRows) {
  Read(FixturePath("damaged.ged"));
  // The types used in these tests are 1 ancestors, 2 descendants, 3 hourglass, 4 single family and
  // 5 full family. Each is tried from each of the four persons, which makes twenty trees.
  for (int type = 1; type <= 5; ++type)
    for (int start = 1; start <= 4; ++start) {
      auto output = Make(type, Person(start));
      output->Layout()->limitGenerationsAncestors = 1000;
      output->Layout()->limitGenerationsDescendents = 1000;
      Lay(*output);
      auto& tree = dynamic_cast<TGraphTree&>(*output);
      EXPECT_GE(tree.LowestGeneration(), LowestTreeGeneration);
      EXPECT_LE(tree.HighestGeneration(), HighestTreeGeneration);
      EXPECT_EQ(output->pageCount, 1);
      // Each individual has one rep at most.
      for (int i = 1; i <= 4; ++i) {
        int reps = 0;
        for (std::int32_t g = tree.LowestGeneration(); g <= tree.HighestGeneration(); ++g)
          for (TIndiRep* rep : PersonsOf(tree, g)) reps += rep->Individual() == Person(i);
        // At most one and not exactly one, since a person need not be related to the start person
        // in a way that this type of tree shows.
        EXPECT_LE(reps, 1);
      }
      EXPECT_EQ(output->Layout()->limitGenerationsAncestors, 1000);  // the stored value is kept
    }
}

TEST_F(TreeTest, ATreeWithoutStartPersonHasNoReps) {
  Read(FixturePath("families.ged"));
  auto tree = Tree(2, nullptr);
  ASSERT_TRUE(tree);
  // Walks the full range of rows and not just the tree's own lowest to highest, so a stray rep
  // anywhere would be found.
  for (std::int32_t g = LowestTreeGeneration; g <= HighestTreeGeneration; ++g) EXPECT_TRUE(tree->PersonRow(g).empty());
  EXPECT_EQ(tree->Caption(0), "Descendants of");
}

namespace {

// Every individual of the tree with the number of its person reps.
std::map<const TIndividual*, int> RepCounts(const TGraphTree& tree) {
  std::map<const TIndividual*, int> counts;
  for (std::int32_t g = tree.LowestGeneration(); g <= tree.HighestGeneration(); ++g)
    for (TIndiRep* rep : PersonsOf(tree, g)) ++counts[rep->Individual()];
  return counts;
}

// The descendants of a person within a number of generations.
void CollectDescendants(TIndividual* person, int generations, std::set<const TIndividual*>& into) {
  if (!person || !into.insert(person).second || generations == 0) return;
  for (TFamily* family : person->Families())
    for (int i = 0; i < family->children.GetCount(); ++i)
      CollectDescendants(family->children.GetChild(i), generations - 1, into);
}

}  // namespace

TEST_F(TreeTest, ADescendantFirstPlacedAsAPartnerGetsTheirOwnFamiliesInTheSameBox) {
  // Dirk (8) marries his cousin Clara (6), whose line is placed first, and then Erna (10),
  // the mother of Fritz (11).
  Read(FixturePath("cousins.ged"));
  for (int type : {2, 3}) {
    auto tree = Tree(type, Person(1));
    const std::map<const TIndividual*, int> counts = RepCounts(*tree);
    // A missing person counts as 0, so both a gap and a duplicate fail, and at() is not called for
    // an absent key, where it would throw.
    for (int i = 1; i <= 11; ++i) EXPECT_EQ(counts.count(Person(i)) ? counts.at(Person(i)) : 0, 1) << type << " " << i;
    TIndiRep* dirk = tree->FindIndiRep(Person(8));
    ASSERT_TRUE(dirk);
    std::vector<const TFamily*> partnerships;
    // Takes only connectors that start at Dirk's own box and lead to a family in which he is the
    // husband. Both marriages must hang on this one box, in family order, with Erna's second.
    for (TRep* item : *dirk->connectorList) {
      auto* connector = static_cast<TConnectorRep*>(item);
      if (connector->startRep == dirk && connector->connectorType == ConnectorHusband)
        partnerships.push_back(static_cast<TFamRep*>(connector->endRep)->Family());
    }
    ASSERT_EQ(partnerships.size(), 2u) << type;
    EXPECT_EQ(partnerships[1]->wife, Person(10));
    TFamRep* second = tree->FindFamRep(partnerships[1]);
    ASSERT_TRUE(second);
    bool fritzLinked = false;
    for (TRep* item : *second->connectorList) {
      auto* connector = static_cast<TConnectorRep*>(item);
      fritzLinked |= connector->connectorType == ConnectorChild && IndividualOf(connector->endRep) == Person(11);
    }
    EXPECT_TRUE(fritzLinked) << type;
  }
}

TEST_F(TreeTest, TheDescendantTreeOfTheRoyalFileShowsEveryDescendantOnce) {
  const std::string royal = std::string(ZELM_CORPUS_DIR) + "/gedcom/royal92.ged";
  // The corpus is optional: without the file the test is reported as skipped and ends here.
  if (!std::filesystem::exists(royal)) GTEST_SKIP() << "no corpus";
  Read(royal);
  // The descendant tree and the hourglass of Queen Victoria and of Louis XIV.
  for (int type : {2, 3})
    for (int position : {1, 1341}) {
      auto tree = Tree(type, Person(position));
      std::set<const TIndividual*> descendants;
      // The limit counts generations beyond the children, hence the added one: with a limit of 2
      // the tree has to reach row -3.
      CollectDescendants(Person(position), tree->Layout()->limitGenerationsDescendents + 1, descendants);
      const std::map<const TIndividual*, int> counts = RepCounts(*tree);
      std::vector<AnsiString> missing;
      // Checked in one direction only, because the trees also hold partners, and the hourglass
      // ancestors, who are not in the set. Collecting names makes a failure list exactly who is
      // missing.
      for (const TIndividual* individual : descendants)
        if (!counts.count(individual)) missing.push_back(individual->GetFullName());
      EXPECT_EQ(missing, std::vector<AnsiString>()) << type << " " << position;
      for (const auto& [individual, count] : counts) EXPECT_EQ(count, 1) << individual->GetFullName();
    }
}
