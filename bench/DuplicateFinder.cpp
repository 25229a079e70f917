// The duplicate search and the islands of the 100,000-person synthetic family file, and the
// merge of all GUID couples of the 10,000-person file saved once and merged into itself.
// Each time is the median of three runs, beside its target.
//   bench_DuplicateFinder [PERSONS] [MERGE_PERSONS]   (default 100000 10000)
#include "BenchTargets.h"
#include "SyntheticTree.h"

#include "gedcom/GEDCOMwrite.h"
#include "model/DuplicateFinder.h"
#include "model/Islands.h"
#include "model/Platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Sorts its own copy, so the caller's order stays. Needs at least one value: {3.1, 2.9, 3.0} gives
// 3.0, and an even count gives the upper of the two middle values.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int persons = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int mergePersons = argc > 2 ? std::atoi(argv[2]) : 10000;
  // A fixed date keeps whatever reads this clock the same from run to run.
  FixedClock clock(EncodeDate(2026, 12, 15));
  ScopedClock clockScope(clock);
  // The process number keeps two runs at the same time out of each other's files.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zelm-bench-duplicates-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string generator = DefaultGenerator().string();
  TBenchTargets targets;

  // The search over the large file, written and read back.
  {
    const auto generated = folder / "synthetic.ged";
    const auto saved = folder / "saved.ged";
    if (!WriteSyntheticFile(generator, persons, generated)) {
      std::fprintf(stderr, "cannot run %s\n", generator.c_str());
      return 1;
    }
    {
      // This tree lives just long enough to be saved. It is freed before the saved file is read,
      // so the search below has one large tree in memory and works on what the program itself
      // wrote.
      TFamTree first;
      if (!ReadBenchmarkFile(first, generated)) return 1;
      WriteGEDCOM(first, saved, TGedcomWriteOptions{});
    }
    TFamTree tree;
    if (!ReadBenchmarkFile(tree, saved)) return 1;
    TCurrentTreeScope scope(&tree);
    std::printf("%d persons, %d families\n", tree.individuals.Count(), tree.families.Count());

    TDuplicateSearchStatistics counts;
    std::vector<double> searches;
    std::size_t found = 0;
    int siblings = 0, reports = 0;
    for (int run = 0; run < 3; ++run) {
      // A new list for each run, so that couples don't add up over the three.
      TMergeCouples couples;
      reports = 0;
      auto started = std::chrono::steady_clock::now();
      FindDuplicates(tree, couples, [&](int) { ++reports; }, nullptr, &counts);
      // The time is taken before the couples are counted, which keeps the counting loop out of it.
      searches.push_back(Seconds(started));
      found = couples.size();
      siblings = 0;
      for (const TMergeCouple& couple : couples) siblings += couple.siblings;
    }
    std::printf("FindDuplicates: %lld words, %lld estimates, %lld compared pairs, %lld couples (%d siblings), "
                "%lld sorted, %d progress reports\n",
                counts.words, counts.estimates, counts.comparedPairs, counts.couples, siblings, counts.sorted, reports);
    // Without this check a search that found nothing would pass the time target easily.
    targets.Holds("FindDuplicates found couples", found > 0);
    targets.AtMost("FindDuplicates over " + std::to_string(persons) + " persons (median of 3)", Median(searches), 10.0,
                   "s");

    std::vector<double> islandTimes;
    std::vector<TIsland> islands;
    // Five runs here; the median is the third of the sorted times. From the second run on, each
    // time includes freeing the previous result.
    for (int run = 0; run < 5; ++run) {
      auto started = std::chrono::steady_clock::now();
      islands = FindIslands(tree);
      islandTimes.push_back(Seconds(started));
    }
    // Takes the first island as the largest, so this line relies on the order FindIslands returns.
    std::printf("FindIslands: %zu islands, the largest of %d persons\n", islands.size(),
                islands.empty() ? 0 : islands.front().count);
    targets.AtMost("FindIslands over " + std::to_string(persons) + " persons (median of 5)", Median(islandTimes), 0.2,
                   "s");
  }

  // Merge all GUID couples of a file saved once and merged into itself.
  {
    const auto generated = folder / "merge.ged";
    const auto saved = folder / "merge-saved.ged";
    if (!WriteSyntheticFile(generator, mergePersons, generated)) return 1;
    {
      TFamTree first;
      if (!ReadBenchmarkFile(first, generated)) return 1;
      WriteGEDCOM(first, saved, TGedcomWriteOptions{});
    }
    TFamTree tree;
    // Reading the same file twice into one tree gives each person a twin with the same GUID:
    // 10,000 persons in the file become 20,000 in the tree, with a couple for each pair.
    if (!ReadBenchmarkFile(tree, saved) || !ReadBenchmarkFile(tree, saved)) return 1;
    TCurrentTreeScope scope(&tree);
    auto started = std::chrono::steady_clock::now();
    TMergeCouples couples;
    FindSameIdDuplicates(tree, couples);
    SortCouples(tree, couples);
    // Covers the search by GUID and the sorting; the merge gets a clock of its own.
    const double find = Seconds(started);
    // Taken now because the merge shrinks the tree; the report shows it beside what is left.
    const int before = tree.individuals.Count();
    started = std::chrono::steady_clock::now();
    // Timed once, not as a median: the merge uses up the couples, and another run would need a
    // newly read tree.
    const int merges = MergeAllCouples(tree, couples);
    const double merge = Seconds(started);
    std::printf("merge all: %d persons, %zu GUID couples found in %.3f s, %d merged, %d persons and %d families left\n",
                before, couples.size(), find, merges, tree.individuals.Count(), tree.families.Count());
    targets.AtMost("merge of all " + std::to_string(merges) + " GUID couples", merge, 10.0, "s");
  }
  std::filesystem::remove_all(folder);
  return targets.Finish();
}
