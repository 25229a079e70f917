// The people an export takes: ancestors, descendants and relatives of a chosen person.
#include "RecordsTestSupport.h"

#include "model/GEDCOMclasses_Export.h"

#include <chrono>
#include <random>
#include <set>

namespace {

class ExportRelativesTest : public RecordsTest {
 protected:
  TFamily* Parents(TIndividual* father, TIndividual* mother, std::initializer_list<TIndividual*> children) {
    TFamily* family = Couple(father, mother);
    for (TIndividual* child : children) AddChild(family, child);
    return family;
  }
  std::set<const TIndividual*> Marked() const {
    std::set<const TIndividual*> marked;
    for (const TIndividual* individual : tree_.individuals)
      if (individual->exportMark) marked.insert(individual);
    return marked;
  }
  void Unmark() {
    for (TIndividual* individual : tree_.individuals) individual->exportMark = false;
  }
  // The walk without memory, as the export describes it.
  static void PlainDescendants(TIndividual* person, int levelsLeft) {
    person->exportMark = true;
    if (levelsLeft <= 0) return;
    for (int i = 0; i < person->Families().Count(); ++i) {
      TFamily* family = person->Families().GetItem(i);
      TIndividual* partner = family->husband == person ? family->wife : family->husband;
      if (partner) partner->exportMark = true;
      for (int c = 0; c < family->children.GetCount(); ++c) PlainDescendants(family->children.GetChild(c), levelsLeft - 1);
    }
  }
};

TEST_F(ExportRelativesTest, AncestorsMarkEachAncestorOnceAndNoOneElse) {
  // Cousins marry: the great-grandparents are reached through both of them.
  TIndividual* greatFather = Person("G", "A", SexMale);
  TIndividual* greatMother = Person("G", "B", SexFemale);
  TIndividual* brother = Person("B", "A", SexMale);
  TIndividual* sister = Person("S", "A", SexFemale);
  Parents(greatFather, greatMother, {brother, sister});
  TIndividual* brotherWife = Person("W", "C", SexFemale);
  TIndividual* sisterHusband = Person("H", "D", SexMale);
  TIndividual* cousin1 = Person("C1", "A", SexMale);
  TIndividual* cousin2 = Person("C2", "D", SexFemale);
  TIndividual* uncleChild = Person("U", "A", SexMale);
  Parents(brother, brotherWife, {cousin1, uncleChild});
  Parents(sisterHusband, sister, {cousin2});
  TIndividual* person = Person("P", "A", SexMale);
  TIndividual* sibling = Person("Q", "A", SexFemale);
  Parents(cousin1, cousin2, {person, sibling});
  TIndividual* spouse = Person("X", "Y", SexFemale);
  Couple(person, spouse);
  // A second family as a child (adoption) counts too.
  TIndividual* adoptiveMother = Person("M", "Z", SexFemale);
  Parents(nullptr, adoptiveMother, {person});

  MarkAncestorsForExport(person);
  EXPECT_EQ(Marked(), (std::set<const TIndividual*>{person, cousin1, cousin2, brother, brotherWife, sister, sisterHusband,
                                                    greatFather, greatMother, adoptiveMother}));
  MarkAncestorsForExport(nullptr);  // nothing happens
}

TEST_F(ExportRelativesTest, DescendantsReachHundredLevelsWithPartners) {
  std::vector<TIndividual*> line{Person("0", "Line", SexMale)};
  std::vector<TIndividual*> partners;
  for (int i = 1; i < 120; ++i) {
    TIndividual* child = Person(AnsiString(std::to_string(i)), "Line", SexMale);
    partners.push_back(Person("Partner", "Other", SexFemale));
    Parents(line.back(), partners.back(), {child});
    line.push_back(child);
  }
  TIndividual* parent = Person("Parent", "Line", SexMale);
  Parents(parent, nullptr, {line.front()});

  MarkDescendantsForExport(line.front());
  for (int i = 0; i < 120; ++i) EXPECT_EQ(line[i]->exportMark, i <= 100) << i;
  // The partners of the first 100 (whose families are walked) and no more; no parent.
  for (int i = 0; i < 119; ++i) EXPECT_EQ(partners[i]->exportMark, i < 100) << i;
  EXPECT_FALSE(parent->exportMark);

  Unmark();
  MarkDescendantsForExport(line[10], 0);
  EXPECT_EQ(Marked(), (std::set<const TIndividual*>{line[10]}));
}

TEST_F(ExportRelativesTest, APersonReachedAgainWithMoreLevelsIsWalkedFurther) {
  // Z is a grandchild of R, X a child; their child Q is first reached through Z at the last
  // level, then through X with one level more, which takes Q's child but not its grandchild.
  TIndividual* root = Person("R", "A", SexMale);
  TIndividual* y = Person("Y", "A", SexMale);
  TIndividual* x = Person("X", "A", SexFemale);
  Parents(root, nullptr, {y, x});
  TIndividual* z = Person("Z", "A", SexMale);
  Parents(y, nullptr, {z});
  TIndividual* q = Person("Q", "A", SexMale);
  Parents(z, x, {q});
  TIndividual* q1 = Person("Q1", "A", SexMale);
  TIndividual* q2 = Person("Q2", "A", SexMale);
  Parents(q, nullptr, {q1});
  Parents(q1, nullptr, {q2});

  MarkDescendantsForExport(root, 3);
  EXPECT_EQ(Marked(), (std::set<const TIndividual*>{root, y, x, z, q, q1}));
}

TEST_F(ExportRelativesTest, RememberedWalksMarkWhatThePlainWalkMarks) {
  // Random families over generations, partners chosen among the generation before and the
  // same one, so that lines of descent meet and persons are reached at different depths.
  std::mt19937 random(40);
  std::vector<std::vector<TIndividual*>> generations{{Person("A", "0", SexMale), Person("B", "0", SexFemale)}};
  for (int g = 1; g < 9; ++g) {
    std::vector<TIndividual*> next;
    const auto& last = generations.back();
    for (int f = 0; f < 4; ++f) {
      TIndividual* father = last[random() % last.size()];
      const auto& pool = generations[random() % generations.size()];
      TIndividual* mother = pool[random() % pool.size()];
      if (father == mother) continue;
      TFamily* family = Couple(father, mother);
      for (int c = 0; c < 2; ++c) {
        TIndividual* child = Person("C", AnsiString(std::to_string(g)), c ? SexFemale : SexMale);
        AddChild(family, child);
        next.push_back(child);
      }
    }
    if (next.empty()) break;
    generations.push_back(next);
  }
  for (int levels : {0, 1, 2, 3, 5, 100}) {
    for (TIndividual* start : {generations[0][0], generations[1][0], generations[2][1]}) {
      Unmark();
      PlainDescendants(start, levels);
      const auto expected = Marked();
      Unmark();
      MarkDescendantsForExport(start, levels);
      EXPECT_EQ(Marked(), expected) << "levels " << levels;
    }
  }
}

TEST_F(ExportRelativesTest, LinesMeetingInEveryGenerationAreMarkedQuickly) {
  // In each of 60 generations a brother and a sister of the line marry: 2^60 paths of descent.
  TIndividual* a = Person("A", "0", SexMale);
  TIndividual* b = Person("B", "0", SexFemale);
  TIndividual* first = a;
  std::vector<TIndividual*> all{a, b};
  for (int g = 1; g < 60; ++g) {
    TIndividual* nextA = Person("A", AnsiString(std::to_string(g)), SexMale);
    TIndividual* nextB = Person("B", AnsiString(std::to_string(g)), SexFemale);
    Parents(a, b, {nextA, nextB});
    all.insert(all.end(), {nextA, nextB});
    a = nextA;
    b = nextB;
  }
  const auto start = std::chrono::steady_clock::now();
  MarkRelativesForExport(tree_, first);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_LT(elapsed, std::chrono::seconds(1));
  EXPECT_EQ(Marked(), std::set<const TIndividual*>(all.begin(), all.end()));
}

// The partner of a cousin has a child of another family. The partner's descendants are taken
// when the partner stands after the cousin in the list, not when before.
class RelativesOrderTest : public ExportRelativesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RelativesOrderTest, PartnersDescendantsDependOnTheListOrder) {
  const bool partnerLater = GetParam();
  TIndividual* earlyPartner = partnerLater ? nullptr : Person("Partner", "P", SexFemale);
  TIndividual* grandFather = Person("G", "A", SexMale);
  TIndividual* grandMother = Person("H", "B", SexFemale);
  TIndividual* father = Person("F", "A", SexMale);
  TIndividual* uncle = Person("U", "A", SexMale);
  Parents(grandFather, grandMother, {father, uncle});
  TIndividual* person = Person("P", "A", SexMale);
  Parents(father, nullptr, {person});
  TIndividual* cousin = Person("C", "A", SexMale);
  TIndividual* aunt = Person("Aunt", "C", SexFemale);
  Parents(uncle, aunt, {cousin});
  TIndividual* partner = partnerLater ? Person("Partner", "P", SexFemale) : earlyPartner;
  TIndividual* cousinChild = Person("K", "A", SexMale);
  Parents(cousin, partner, {cousinChild});
  TIndividual* partnerOwnChild = Person("O", "P", SexFemale);
  TIndividual* otherFather = Person("O", "Q", SexMale);
  Parents(otherFather, partner, {partnerOwnChild});
  TIndividual* stranger = Person("S", "S", SexMale);

  MarkRelativesForExport(tree_, person);
  std::set<const TIndividual*> expected{grandFather, grandMother, father, uncle, person, cousin, aunt, partner, cousinChild};
  if (partnerLater) expected.insert({partnerOwnChild, otherFather});
  EXPECT_EQ(Marked(), expected);
  EXPECT_FALSE(stranger->exportMark);
}

INSTANTIATE_TEST_SUITE_P(PartnerEarlierOrLater, RelativesOrderTest, ::testing::Bool());

}  // namespace
