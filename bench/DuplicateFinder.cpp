// The duplicate search and the islands of the 100,000-person synthetic family file, and the
// merge of all GUID couples of the 10,000-person file saved once and merged into itself.
//   bench_DuplicateFinder [PERSONS] [MERGE_PERSONS]   (default 100000 10000)
#include "SyntheticTree.h"

#include "gedcom/GEDCOMwrite.h"
#include "model/DuplicateFinder.h"
#include "model/Islands.h"
#include "model/Platform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int persons = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int mergePersons = argc > 2 ? std::atoi(argv[2]) : 10000;
  FixedClock clock(EncodeDate(2026, 12, 15));
  ScopedClock clockScope(clock);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zelm-bench-duplicates-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string generator = DefaultGenerator().string();

  // The search over the large file, written and read back.
  {
    const auto generated = folder / "synthetic.ged";
    const auto saved = folder / "saved.ged";
    if (!WriteSyntheticFile(generator, persons, generated)) {
      std::fprintf(stderr, "cannot run %s\n", generator.c_str());
      return 1;
    }
    {
      TFamTree first;
      if (!ReadBenchmarkFile(first, generated)) return 1;
      WriteGEDCOM(first, saved, TGedcomWriteOptions{});
    }
    TFamTree tree;
    if (!ReadBenchmarkFile(tree, saved)) return 1;
    TCurrentTreeScope scope(&tree);
    std::printf("%d persons, %d families\n", tree.individuals.Count(), tree.families.Count());

    TMergeCouples couples;
    TDuplicateSearchStatistics counts;
    int reports = 0;
    auto started = std::chrono::steady_clock::now();
    FindDuplicates(tree, couples, [&](int) { ++reports; }, nullptr, &counts);
    const double search = Seconds(started);
    int siblings = 0;
    for (const TMergeCouple& couple : couples) siblings += couple.siblings;
    std::printf("FindDuplicates: %.3f s (target < 10 s): %lld words, %lld estimates, %lld compared pairs, "
                "%lld couples (%d siblings), %lld sorted, %d progress reports\n",
                search, counts.words, counts.estimates, counts.comparedPairs, counts.couples, siblings, counts.sorted,
                reports);

    started = std::chrono::steady_clock::now();
    std::vector<TIsland> islands = FindIslands(tree);
    const double islandTime = Seconds(started);
    std::printf("FindIslands: %.3f s (target < 0.2 s): %zu islands, the largest of %d persons\n", islandTime,
                islands.size(), islands.empty() ? 0 : islands.front().count);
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
    if (!ReadBenchmarkFile(tree, saved) || !ReadBenchmarkFile(tree, saved)) return 1;
    TCurrentTreeScope scope(&tree);
    auto started = std::chrono::steady_clock::now();
    TMergeCouples couples;
    FindSameIdDuplicates(tree, couples);
    SortCouples(tree, couples);
    const double find = Seconds(started);
    const int before = tree.individuals.Count();
    started = std::chrono::steady_clock::now();
    const int merges = MergeAllCouples(tree, couples);
    const double merge = Seconds(started);
    std::printf("merge all: %d persons, %zu GUID couples found in %.3f s, %d merged in %.3f s (target < 10 s), "
                "%d persons and %d families left\n",
                before, couples.size(), find, merges, merge, tree.individuals.Count(), tree.families.Count());
  }
  std::filesystem::remove_all(folder);
  return 0;
}
