/*
 * Merges persons within a family tree, saves the result as GEDCOM, reads it back and compares
 * dumps of the two trees. The first test walks through the shared table of merge cases with a
 * fresh tree for each planned case. The second reads one large corpus file twice into a single
 * tree and merges every person with its double, which has to lead back to the counts of the file
 * read once. The fixture holds the clock, the locale and the date format fixed for both.
 */
#include "../MergeCases.h"

#include "gedcom/GEDCOMfile.h"
#include "gedcom/GEDCOMwrite.h"
#include "model/DateFormat.h"
#include "model/DuplicateFinder.h"
#include "model/Islands.h"
#include "model/Platform.h"

#include <algorithm>
#include <filesystem>

namespace {

class MergeRoundTripTest : public ::testing::Test {
 protected:
  MergeRoundTripTest() : clock_(EncodeDate(2026, 6, 1)), clockScope_(clock_), localeScope_(locale_) {
    SetDateFormat("dd.MM.yyyy");
  }
  // The reads in these tests share these options, so two trees cannot differ through the way they
  // were read.
  static TGedcomReadOptions ReadOptions() {
    TGedcomReadOptions options;
    options.keepUnknownAsNotes = false;
    return options;
  }
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }
  static std::vector<int> IslandCounts(TFamTree& tree) {
    std::vector<int> counts;
    for (const TIsland& island : FindIslands(tree)) counts.push_back(island.count);
    return counts;
  }
  // The counts {3, 5} become {3, 3, 5, 5}: what FindIslands should report when everything is there
  // twice.
  static std::vector<int> Twice(const std::vector<int>& counts) {
    std::vector<int> doubled;
    for (int count : counts) doubled.insert(doubled.end(), {count, count});
    return doubled;
  }

  // The order of these members matters: they are constructed as declared and destroyed in reverse,
  // so each scope starts with a finished object and ends before that object goes.
  FixedClock clock_;
  ScopedClock clockScope_;
  FixedLocale locale_;
  ScopedLocale localeScope_;
};

}  // namespace

TEST_F(MergeRoundTripTest, EveryMergedFixtureSurvivesASave) {
  // The table checks what each checked action moved onto K; the equal dumps say that all of
  // it is read back from the written file.
  for (const merge_cases::TCase& c : merge_cases::Cases()) {
    if (!c.planned) continue;
    SCOPED_TRACE(c.name);
    TFamTree tree;
    // Neither the setup nor build is handed the tree, so the current tree has to be named before
    // they run.
    TCurrentTreeScope scope(&tree);
    merge_cases::TSetup setup;
    c.build(setup);
    TMergePlan plan;
    ASSERT_TRUE(BuildMergePlan(plan, setup.K, setup.M));
    // The indexes point into the actions of the plan, so they can be cleared only after it is
    // built, and must be before it is executed.
    for (int index : setup.uncheck) plan.Action(index).Checked = false;
    ExecuteMergePlan(tree, plan, setup.K, setup.M);
    if (c.check) c.check(setup);
    const AnsiString written = WriteGEDCOMToString(tree, "merged.ged", TGedcomWriteOptions{});
    TFamTree copy;
    ASSERT_TRUE(TGedcomReader(copy, ReadOptions()).ReadBytes(written));
    TDumpComparison comparison = CompareRoundTripDumps(DumpFamTree(tree), DumpFamTree(copy));
    EXPECT_TRUE(comparison.Same()) << Joined(comparison.differences);
  }
}

TEST_F(MergeRoundTripTest, RoyalFamiliesMergedIntoThemselves) {
  const std::filesystem::path file = std::filesystem::path(ZELM_CORPUS_DIR) / "gedcom" / "royal92.ged";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus";
  AnsiString saved;
  std::vector<int> islands;
  int persons = 0;
  {
    // Only the saved text, the island counts and the number of persons outlive this block; the
    // tree itself is gone before the doubled one is built.
    TFamTree original;
    ASSERT_TRUE(TGedcomReader(original, ReadOptions()).ReadFile(file));
    islands = IslandCounts(original);
    persons = original.individuals.Count();
    // Saved once, so that every person has a GUID.
    saved = WriteGEDCOMToString(original, "royal92.ged", TGedcomWriteOptions{});
  }
  // An almost empty read would let the later comparisons pass for nothing, since 0 equals 2 * 0.
  ASSERT_GT(persons, 1000);
  TFamTree tree;
  TCurrentTreeScope scope(&tree);
  ASSERT_TRUE(TGedcomReader(tree, ReadOptions()).ReadBytes(saved));
  // The second read adds to the first instead of replacing it. The same bytes carry the same
  // GUIDs, so each person now has exactly one partner to be found by GUID.
  ASSERT_TRUE(TGedcomReader(tree, ReadOptions()).ReadBytes(saved));
  ASSERT_EQ(tree.individuals.Count(), 2 * persons);
  // Every island is there twice, with its count.
  std::vector<int> doubled = IslandCounts(tree);
  std::vector<int> expected = Twice(islands);
  std::sort(doubled.begin(), doubled.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(doubled, expected);

  TMergeCouples couples;
  bool guid = false;
  ASSERT_TRUE(SearchDuplicates(tree, couples, guid));
  EXPECT_TRUE(guid);
  ASSERT_EQ(static_cast<int>(couples.size()), persons);
  int announced = 0;
  TMergeCallbacks callbacks;
  // The callback edits the very list that MergeAllCouples is working through, so that no remaining
  // couple names a deleted person.
  callbacks.individualDeleted = [&](TIndividual* person) {
    ++announced;
    RemoveCouplesWith(couples, person);
  };
  const int merges = MergeAllCouples(tree, couples, callbacks);
  EXPECT_EQ(merges, persons);
  EXPECT_EQ(announced, merges);
  EXPECT_EQ(tree.individuals.Count(), persons);
  merge_cases::ExpectTreeIntact(tree);
  std::vector<int> merged = IslandCounts(tree);
  std::sort(merged.begin(), merged.end());
  // The order in which islands are found is not part of the check, only their sizes, so both lists
  // are sorted.
  std::sort(islands.begin(), islands.end());
  EXPECT_EQ(merged, islands);
  // The merged tree survives a save too.
  const AnsiString written = WriteGEDCOMToString(tree, "merged.ged", TGedcomWriteOptions{});
  TFamTree copy;
  ASSERT_TRUE(TGedcomReader(copy, ReadOptions()).ReadBytes(written));
  TDumpComparison comparison = CompareRoundTripDumps(DumpFamTree(tree), DumpFamTree(copy));
  EXPECT_TRUE(comparison.Same()) << Joined(comparison.differences);
  // No GUID is shared any more (the search goes on to the scored pairs).
  SearchDuplicates(tree, couples, guid);
  EXPECT_FALSE(guid);
}
